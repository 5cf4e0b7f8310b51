// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/log_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace valence::platform {

namespace fs = std::filesystem;

// Appends stamped lines to one file and moves it aside once it reaches maxBytes_. The constructor
// makes the parent directory, opens the file and rotates at once if it is already full; Append
// writes and then checks again. size_ starts from the file's length at Open and grows only by this
// object's writes, so another process's lines count from the next Open. After a failed open fd_ is
// negative and Append does nothing.
LogFile::LogFile(std::string path, std::size_t maxBytes) : path_(std::move(path)), maxBytes_(maxBytes) {
  if (path_.empty()) return;
  std::error_code ignored;
  fs::create_directories(fs::path(path_).parent_path(), ignored);
  Open();
  if (IsOpen() && size_ >= maxBytes_) Rotate();
}

LogFile::~LogFile() {
  if (fd_ >= 0) ::close(fd_);
}

void LogFile::Open() {
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  struct stat info {};
  size_ = fd_ >= 0 && ::fstat(fd_, &info) == 0 ? static_cast<std::size_t>(info.st_size) : 0;
}

// Needs an open fd_. The rename comes before Open, so that O_CREAT makes a new file under path_
// and size_ starts again.
void LogFile::Rotate() {
  ::close(fd_);
  std::rename(path_.c_str(), (path_ + ".1").c_str());
  Open();
}

void LogFile::Append(std::string_view line) {
  if (fd_ < 0) return;
  char stamp[64];
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  const std::size_t length = std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  std::string text(stamp, length);
  text += " [" + std::to_string(::getpid()) + "] ";
  text += line;
  text += '\n';
  // One write per line keeps lines whole beside another process appending.
  if (::write(fd_, text.data(), text.size()) > 0) size_ += text.size();
  // Checked after the write, so the line that reaches the limit stays whole in the old file.
  if (size_ >= maxBytes_) Rotate();
}

std::string LogFile::DefaultPath() {
  return DefaultPath([](const char* name) { return std::getenv(name); });
}

std::string LogFile::DefaultPath(const std::function<const char*(const char*)>& getenv) {
  fs::path stateHome;
  // Relative values are ignored, as the base-directory convention asks.
  if (const char* xdg = getenv("XDG_STATE_HOME"); xdg != nullptr && xdg[0] == '/') {
    stateHome = xdg;
  } else {
    std::string home;
    if (const char* value = getenv("HOME"); value != nullptr && value[0] == '/') {
      home = value;
    } else {
      passwd entry{};
      passwd* found = nullptr;
      char buffer[4096];
      if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
          found->pw_dir != nullptr) {
        // pw_dir points into buffer, so it is copied before that array goes out of scope.
        home = found->pw_dir;
      }
    }
    // The constructor takes an empty path to mean no file.
    if (home.empty()) return {};
    stateHome = fs::path(home) / ".local/state";
  }
  return (stateHome / "valence" / "valence.log").string();
}

}  // namespace valence::platform
