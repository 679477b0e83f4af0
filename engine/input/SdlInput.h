// The bridge from SDL's event queue to Input: keyboard, mouse, game controllers and touches.
// Only the window's event loop includes this; the rest of the game reads Input.
#pragma once

union SDL_Event;

namespace eng {

struct WindowEvent;

/// Feeds one SDL event into Input. Call it for every event the window's loop polls, before
/// Input::BeginFrame of the frame that should see it. Events that are not input are ignored.
/// The first call starts SDL's game-controller subsystem if nobody has, so pads plugged in
/// before start-up arrive as device-added events.
void HandleSdlEvent(const SDL_Event& event);
/// As HandleSdlEvent, for an event of the window's listeners; returns false (never takes it).
bool HandleWindowEvent(const WindowEvent& event);

/// Closes every opened game controller; call before SDL_Quit.
void ShutdownSdlInput();

}  // namespace eng
