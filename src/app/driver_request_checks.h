// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What keeps one automation request from doing harm: a request with a repeated key is refused (which of
// the two was meant cannot be known), a request asks for a bounded number of frames (so a client's timeout
// never meets a driver that is still busy), and a screenshot goes only to a regular file that is not the
// store's, through a temporary file beside it, so a special file never blocks the driver.
//
//   json request = ParseRequest(line);                      // throws RequestRefused on a repeated key, a
//                                                           // blank line, one too long or nested too deep
//   const int frames = FramesFor(seconds, frameTime);       // throws RequestRefused past kMaxFramesPerRequest
//   WriteScreenshot(path, {storePath}, capture);            // throws RequestRefused when refused or failed

#include <cstddef>
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace valence::app {

struct RequestRefused {
  std::string message;
};

// A request is one line of at most 1 MiB, nested at most kMaxRequestDepth arrays and objects deep: enough
// for every request, and a bound on what one line can make the parser build.
constexpr std::size_t kMaxRequestBytes = std::size_t{1} << 20;
constexpr int kMaxRequestDepth = 32;

// Parses one request line (nlohmann's exceptions for text that is not JSON); refuses a blank line, one
// past the bounds above, and an object, at any depth, that names a key twice.
nlohmann::json ParseRequest(const std::string& line);

// Reads one line into `line` (without its end) from `in`, never holding more than kMaxRequestBytes of it:
// the rest of a longer line is read and dropped. False at the end of the input.
struct LineRead {
  bool tooLong = false;
};
bool ReadRequestLine(std::istream& in, std::string& line, LineRead& read);
// The error a line past the length bound is answered with.
std::string TooLongMessage();

// About two seconds of work on a desktop (longer under the sanitizers); five minutes of play at 60 frames a
// second fit in one request.
constexpr int kMaxFramesPerRequest = 20000;

// The frames that `seconds` of play take at `frameTime` (rounded up); refused past the cap, with the
// cap in the message.
int FramesFor(double seconds, double frameTime, const char* request);
// Refuses a frame count past the cap.
void CheckFrameCount(double frames, const char* request);

// Captures to a new temporary file in the target's folder, then renames it over `path`. Refuses a path
// with a NUL, an existing target that is not a regular file, and any of `protectedFiles` (compared after
// resolving links).
using CaptureTo = std::function<bool(const std::string& path, std::string* error)>;
void WriteScreenshot(const std::string& path, const std::vector<std::string>& protectedFiles, const CaptureTo& capture);

}  // namespace valence::app
