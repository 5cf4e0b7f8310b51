// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs a shell command as the leader of a process group of its own and, once it has ended (by itself or
// by the `timeout` it may use), ends everything still in that group: a program the command started in the
// background outlives neither the command nor the test.

#include <string>

namespace valence::testing {

// The command's exit status, or -1 when it did not exit normally.
int RunInOwnProcessGroup(const std::string& command);

// True while `pid` is a process that has not ended (a zombie has ended).
bool ProcessIsRunning(int pid);

// Waits up to `seconds` for `pid` to end, as a killed process on a busy machine takes a moment to go;
// true once it has ended.
bool ProcessEnds(int pid, double seconds);

}  // namespace valence::testing
