// The world's sound managers: the effects and voices, and the music manager.
#pragma once

#include "tools/worldgen/Emit.h"

namespace worldgen {

/// "SoundMgr" with a clip in every slot: effects under Sounds/, the cat under Sounds/Cat/ and each
/// voice line under Sounds/Voice/ as <line>_<girl|boy>_<language>.
Json MakeSoundMgr();
/// "BgmManager" with its interface sounds, the music a little under the effects, its debug panel off.
Json MakeBgmManager();

}  // namespace worldgen
