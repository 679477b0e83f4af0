// The SDL side of the debug overlay: feeds window events, sizes and time to Dear ImGui. The
// drawing side lives with the renderer.
#pragma once

namespace eng {

class GlWindow;
struct WindowEvent;

namespace imgui_platform {
/// Needs an ImGui context made by the caller; false when the backend refuses.
bool Init(GlWindow& window);
void NewFrame();
/// Feeds ImGui. True when the event is a press, motion, wheel or text that ImGui wants for
/// itself (the caller then keeps it from the game); releases are never claimed, so no game key
/// or button stays held.
bool ProcessEvent(const WindowEvent& event, bool overlayShown);
void Shutdown();
}  // namespace imgui_platform

}  // namespace eng
