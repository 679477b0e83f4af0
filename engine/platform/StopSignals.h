// Ctrl+C and SIGTERM as a request to stop: the program ends between two frames, so a save that
// is being written finishes first and the preferences are stored on the way out.
#pragma once

namespace eng::stop_signals {

/// From now on SIGINT and SIGTERM only note the request (see Requested); a second signal of
/// either kind ends the program at once, for a loop that never looks.
void Install();
/// The signal that asked to stop (SIGINT, SIGTERM), or 0 when none came. Safe to ask every frame.
int Requested();
/// Forgets a request (tests send themselves signals).
void Clear();

}  // namespace eng::stop_signals
