// The editor panel's character switches that the models read.
// hook: the sandbox editor panel (EditCanvas) will own these as EditCanvas::bHairPhysics and
// EditCanvas::bOutline; until it does they live here, registered under the same "EditCanvas.*" names.
#pragma once

namespace EditorSwitches {
/// Hair with swinging bones in the "world" scene (menu scenes always swing).
inline bool bHairPhysics = false;
/// Characters drawn with an outline.
inline bool bOutline = true;
/// Blood effects are shown (the editor's blood toggle).
inline bool Blood = true;
}  // namespace EditorSwitches
