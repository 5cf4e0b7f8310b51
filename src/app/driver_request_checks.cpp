// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/driver_request_checks.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string_view>
#include <system_error>

namespace valence::app {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The deepest nesting of arrays and objects outside strings; stops counting past `limit`.
int NestingDepth(std::string_view text, int limit) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      if (deepest > limit) return deepest;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

std::string TooLongMessage() {
  return "a request is one line of at most " + std::to_string(kMaxRequestBytes) + " bytes (1 MiB); this one is longer";
}

bool ReadRequestLine(std::istream& in, std::string& line, LineRead& read) {
  line.clear();
  read = {};
  std::streambuf* buffer = in.rdbuf();
  if (buffer == nullptr) return false;
  bool any = false;
  for (int c = buffer->sbumpc(); c != std::char_traits<char>::eof(); c = buffer->sbumpc()) {
    any = true;
    if (c == '\n') return true;
    if (line.size() < kMaxRequestBytes) {
      line.push_back(static_cast<char>(c));
    } else {
      read.tooLong = true;
    }
  }
  in.setstate(std::ios::eofbit);
  return any;
}

json ParseRequest(const std::string& line) {
  if (line.find_first_not_of(" \t\r") == std::string::npos) {
    throw RequestRefused{"an empty line is no request: send one JSON object per line"};
  }
  if (line.size() > kMaxRequestBytes) throw RequestRefused{TooLongMessage()};
  if (NestingDepth(line, kMaxRequestDepth) > kMaxRequestDepth) {
    throw RequestRefused{"a request nests at most " + std::to_string(kMaxRequestDepth) +
                         " arrays and objects deep; this one goes deeper"};
  }
  std::vector<std::set<std::string>> openObjects;
  std::string repeated;
  bool hasRepeat = false;
  const json::parser_callback_t callback = [&](int, json::parse_event_t event, json& parsed) {
    if (event == json::parse_event_t::object_start) {
      openObjects.emplace_back();
    } else if (event == json::parse_event_t::object_end) {
      if (!openObjects.empty()) openObjects.pop_back();
    } else if (event == json::parse_event_t::key && !openObjects.empty()) {
      const std::string key = parsed.get<std::string>();
      if (!openObjects.back().insert(key).second && !hasRepeat) {
        hasRepeat = true;
        repeated = key;
      }
    }
    return true;
  };
  json request = json::parse(line, callback, true);
  if (hasRepeat) throw RequestRefused{"key '" + repeated + "' appears more than once in the request"};
  return request;
}

namespace {

std::string CapText() { return "one request runs at most " + std::to_string(kMaxFramesPerRequest) + " frames"; }

}  // namespace

void CheckFrameCount(double frames, const char* request) {
  if (frames > kMaxFramesPerRequest) {
    throw RequestRefused{std::string(request) + " asks for " + std::to_string(std::llround(frames)) + " frames; " +
                         CapText() + ": split it into shorter requests"};
  }
}

int FramesFor(double seconds, double frameTime, const char* request) {
  const double frames = std::ceil(seconds / frameTime - 1e-6);
  CheckFrameCount(frames, request);
  return frames <= 0 ? 0 : static_cast<int>(frames);
}

namespace {

bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code error;
  if (fs::equivalent(a, b, error)) return true;
  const fs::path ca = fs::weakly_canonical(a, error);
  if (error) return false;
  const fs::path cb = fs::weakly_canonical(b, error);
  return !error && ca == cb;
}

// A new file beside `target`, created exclusively so nothing else is ever opened; -1 when none can be.
int CreateTemporaryBeside(const fs::path& target, std::string* made) {
  static std::atomic<unsigned> counter{0};
  std::random_device entropy;
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string name = "." + target.filename().string() + ".tmp-" + std::to_string(getpid()) + "-" +
                             std::to_string(counter++) + "-" + std::to_string(entropy() % 1000000);
    const std::string candidate = (folder / name).string();
    const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      *made = candidate;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

void WriteScreenshot(const std::string& path, const std::vector<std::string>& protectedFiles, const CaptureTo& capture) {
  if (path.find('\0') != std::string::npos) throw RequestRefused{"path must not contain a NUL character"};
  if (path.empty()) throw RequestRefused{"path must not be empty"};
  const fs::path target(path);
  std::error_code error;
  const fs::file_status status = fs::status(target, error);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    throw RequestRefused{"'" + path + "' exists and is not a regular file"};
  }
  for (const std::string& file : protectedFiles) {
    if (!file.empty() && SameFile(target, file)) throw RequestRefused{"'" + path + "' is the game's store"};
  }

  if (!capture) throw RequestRefused{"this front end takes no screenshots"};
  std::string temporary;
  const int fd = CreateTemporaryBeside(target, &temporary);
  if (fd < 0) throw RequestRefused{"cannot write the screenshot '" + path + "': " + std::strerror(errno)};
  close(fd);
  std::string ignoredWhy;  // it names the temporary file
  if (!capture(temporary, &ignoredWhy)) {
    fs::remove(temporary, error);
    throw RequestRefused{"cannot write the screenshot '" + path + "'"};
  }
  fs::rename(temporary, target, error);
  if (error) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw RequestRefused{"cannot write the screenshot '" + path + "': " + error.message()};
  }
}

}  // namespace valence::app
