// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/process_group.h"

#include <errno.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace valence::testing {

int RunInOwnProcessGroup(const std::string& command) {
  const pid_t child = fork();
  if (child == -1) return -1;
  if (child == 0) {
    // Makes the child the leader of a new group whose id is its own pid.
    setpgid(0, 0);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  setpgid(child, child);  // also here, so the group exists whichever side runs first
  int status = 0;
  while (waitpid(child, &status, 0) == -1 && errno == EINTR) {
  }
  // The shell is reaped by now, but its group lasts while a background program remains in it. The
  // negative pid addresses that whole group; an empty one makes kill fail harmlessly.
  kill(-child, SIGKILL);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ProcessIsRunning(int pid) {
  if (pid <= 0 || kill(pid, 0) != 0) return false;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The program name stands in parentheses and may hold ')' itself, so the last one counts. In "7
  // (a) b) Z 1" the state letter is two places after it.
  const std::size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'Z';
}

bool ProcessEnds(int pid, double seconds) {
  for (double waited = 0; ProcessIsRunning(pid); waited += 0.05) {
    if (waited >= seconds) return false;
    usleep(50000);
  }
  return true;
}

}  // namespace valence::testing
