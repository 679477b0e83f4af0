// The editor panel's character switches that the models read. EditCanvas publishes them as
// EditCanvas::bHairPhysics and EditCanvas::bOutline (references to these), under the same
// "EditCanvas.*" names; the models include this small header instead of the whole editor.
#pragma once

namespace EditorSwitches {
/// Hair with swinging bones in the "world" scene (menu scenes always swing).
inline bool bHairPhysics = false;
/// Characters drawn with an outline.
inline bool bOutline = true;
/// Blood effects, splashes and spots are shown (the editor's blood toggle).
inline bool Blood = true;
}  // namespace EditorSwitches
