// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The diagnostic log on disk: where a run's lines go when they are not shown on stderr.
//
//   LogFile file(LogFile::DefaultPath());  // $XDG_STATE_HOME/valence/valence.log
//   if (file.IsOpen()) file.Append("a line");
//
// Each line is stamped with the time and the process, and written at once with O_APPEND, so two games
// running together interleave whole lines. A file past `maxBytes` becomes valence.log.1 (replacing the
// one before) and a new file starts, on opening and while writing: the two never hold much more than
// twice the limit. A file that cannot be made leaves the log without one; nothing else fails.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace valence::platform {

class LogFile {
 public:
  static constexpr std::size_t kDefaultMaxBytes = 512 * 1024;

  explicit LogFile(std::string path, std::size_t maxBytes = kDefaultMaxBytes);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }
  void Append(std::string_view line);

  // valence/valence.log under $XDG_STATE_HOME, or ~/.local/state when it is unset or not absolute.
  static std::string DefaultPath();
  static std::string DefaultPath(const std::function<const char*(const char*)>& getenv);

 private:
  void Open();
  void Rotate();

  std::string path_;
  std::size_t maxBytes_;
  int fd_ = -1;
  std::size_t size_ = 0;
};

}  // namespace valence::platform
