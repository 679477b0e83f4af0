#include "tools/worldgen/Props.h"

namespace worldgen {

void AddProps(Json& objects) { (void)objects; }

}  // namespace worldgen
