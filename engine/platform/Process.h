// The running process and others on the same machine, by process number.
#pragma once

namespace eng {

/// This process's number.
long CurrentProcessId();
/// Whether a process with this number exists now (also one owned by another user). False for
/// numbers that cannot name a process (0 and below, or beyond the system's range).
bool ProcessRunning(long pid);

}  // namespace eng
