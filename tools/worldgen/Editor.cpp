// The sandbox editor of the play scene.
#include "tools/worldgen/Editor.h"

namespace worldgen {

void AddEditor(Json& objects) {
  Json canvas = {{"template", "UI/EditCanvas"},
                 {"name", "CanvasScript"},
                 {"components", Json::array({{{"type", "EditCanvas"}, {"PhoneCanvasPrefub", "UI/Phone"}}})}};
  objects.push_back(canvas);
  // What the editor's Add object button throws, in turn: built from primitives (content/templates/Objects).
  Json mgr = Object("ObjectMgr");
  AddComponent(mgr, {{"type", "ObjectMgr"},
                     {"ObjectList", Json::array({"Objects/Ball", "Objects/Crate", "Objects/Cone", "Objects/Chair",
                                                 "Objects/BeachBall"})}});
  objects.push_back(mgr);
}

}  // namespace worldgen
