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
#include <vector>

namespace valence::app {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The deepest nesting of arrays and objects outside strings; stops counting past `limit`.
int NestingDepth(std::string_view text, int limit) {
  // Works on the raw text, before anything is built. {"a":[1,"]"]} gives 2, since the bracket
  // inside the string is skipped. A stray closing bracket takes the depth below zero, which does
  // no harm, as the parser refuses the text at that point.
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      // The character after a backslash is passed over, so an escaped quote does not end the
      // string and an escaped backslash does not escape the quote behind it.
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

// The request's tree, built as the library's own parser builds it, but held where ParseRequest can empty
// it when the memory runs out part way: the library's tree, destroyed whole, first asks for a vector as
// long as its longest array, and a module without memory then stops the whole page instead of answering.
class RequestTree {
 public:
  // The names and signatures of the public methods are the ones json::sax_parse calls, so they
  // cannot be changed freely. Returning true tells the parser to go on.
  json root;
  // A flag of its own is needed because the repeated key may be the empty string.
  bool repeats = false;
  std::string repeated;  // the first key an object repeats

  bool null() { return Add(nullptr); }
  bool boolean(bool v) { return Add(v); }
  bool number_integer(json::number_integer_t v) { return Add(v); }
  bool number_unsigned(json::number_unsigned_t v) { return Add(v); }
  bool number_float(json::number_float_t v, const std::string&) { return Add(v); }
  bool string(std::string& v) { return Add(std::move(v)); }
  bool binary(json::binary_t& v) { return Add(json::binary(std::move(v))); }
  // The new object is put in its place in the tree first and filled there, so at every moment all
  // that has been built hangs from `root`, where EmptyFromLeaves can reach it.
  bool start_object(std::size_t) {
    open_.push_back(Place(json::object()));
    keys_.emplace_back();
    return true;
  }
  bool key(std::string& k) {
    if (!keys_.back().insert(k).second && !repeats) {
      repeats = true;
      repeated = k;
    }
    // One key is enough for all levels, because a container takes its slot as soon as it opens. In
    // {"a":{"b":1},"c":2} the slot for "a" exists before "b" replaces the key.
    key_ = k;
    return true;
  }
  bool end_object() {
    open_.pop_back();
    keys_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    open_.push_back(Place(json::array()));
    return true;
  }
  bool end_array() {
    open_.pop_back();
    return true;
  }
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& e) {
    // Thrown as its concrete type, so nlohmann's own exception reaches the caller of ParseRequest.
    throw e;
  }

 private:
  // These pointers survive a growing array: only the innermost open container gets new elements,
  // and by then its earlier children are closed, so no open container is among the elements that
  // may move.
  std::vector<json*> open_;  // the arrays and objects still open, innermost last
  // The keys seen so far in each open object, innermost last. Arrays push nothing here, so this
  // stack can be shorter than `open_`.
  std::vector<std::set<std::string>> keys_;
  std::string key_;

  // Stores a value as the root, as the next array element or under the pending key, and returns
  // where it now lives, so that a container can be filled in place. A repeated key overwrites the
  // earlier value; `repeats` has already noted it.
  json* Place(json&& v) {
    if (open_.empty()) {
      root = std::move(v);
      return &root;
    }
    json& parent = *open_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(v));
      return &parent.back();
    }
    json& slot = parent[key_];
    slot = std::move(v);
    return &slot;
  }
  bool Add(json v) {
    Place(std::move(v));
    return true;
  }
};

// Empties a tree from its leaves up, which asks for no memory (the nesting is bounded).
void EmptyFromLeaves(json& j) {
  // The children are emptied before their container is cleared, so each clear destroys just
  // scalars and empty containers. The recursion goes no deeper than kMaxRequestDepth, which
  // ParseRequest checks before it builds a tree.
  if (j.is_array()) {
    for (json& e : j.get_ref<json::array_t&>()) EmptyFromLeaves(e);
    j.get_ref<json::array_t&>().clear();
  } else if (j.is_object()) {
    for (auto& [k, v] : j.get_ref<json::object_t&>()) EmptyFromLeaves(v);
    j.get_ref<json::object_t&>().clear();
  }
}

}  // namespace

std::string TooLongMessage() {
  return "a request is one line of at most " + std::to_string(kMaxRequestBytes) + " bytes (1 MiB); this one is longer";
}

// Takes characters straight from the stream buffer. An empty line returns true with an empty
// `line`, and so does a last line without a line break; the call after that returns false.
bool ReadRequestLine(std::istream& in, std::string& line, LineRead& read) {
  line.clear();
  read = {};
  std::streambuf* buffer = in.rdbuf();
  if (buffer == nullptr) return false;
  bool any = false;
  for (int c = buffer->sbumpc(); c != std::char_traits<char>::eof(); c = buffer->sbumpc()) {
    any = true;
    if (c == '\n') return true;
    // A line of exactly 1048576 bytes is still whole; the next byte sets tooLong. Reading goes on
    // to the line break, so the following call starts at a new request and not in the middle of
    // this one.
    if (line.size() < kMaxRequestBytes) {
      line.push_back(static_cast<char>(c));
    } else {
      read.tooLong = true;
    }
  }
  // Reading through the buffer does not set the stream's own state, so the end is noted here for
  // callers that test the stream.
  in.setstate(std::ios::eofbit);
  return any;
}

json ParseRequest(const std::string& line) {
  // The bounds are checked before the parser runs, so a refused line costs no tree. The carriage
  // return counts as blank for input with Windows line ends.
  if (line.find_first_not_of(" \t\r") == std::string::npos) {
    throw RequestRefused{"an empty line is no request: send one JSON object per line"};
  }
  if (line.size() > kMaxRequestBytes) throw RequestRefused{TooLongMessage()};
  if (NestingDepth(line, kMaxRequestDepth) > kMaxRequestDepth) {
    throw RequestRefused{"a request nests at most " + std::to_string(kMaxRequestDepth) +
                         " arrays and objects deep; this one goes deeper"};
  }
  RequestTree tree;
  try {
    json::sax_parse(line, &tree);
  } catch (...) {
    // Emptied while the exception is in flight, before the destructor of `tree` runs, so that
    // little is left for the library to destroy.
    EmptyFromLeaves(tree.root);
    throw;
  }
  // Reached after a complete parse, so text that is both malformed and repeats a key is reported
  // as malformed.
  if (tree.repeats) throw RequestRefused{"key '" + tree.repeated + "' appears more than once in the request"};
  // A member is not moved implicitly on return; without std::move the whole tree would be copied.
  return std::move(tree.root);
}

namespace {

std::string CapText() { return "one request runs at most " + std::to_string(kMaxFramesPerRequest) + " frames"; }

}  // namespace

// The count comes as a double so that it can be compared with the cap before anyone turns it into
// an int, which is undefined for values out of range. Exactly kMaxFramesPerRequest frames are
// allowed.
void CheckFrameCount(double frames, const char* request) {
  if (frames > kMaxFramesPerRequest) {
    throw RequestRefused{std::string(request) + " asks for " + std::to_string(std::llround(frames)) + " frames; " +
                         CapText() + ": split it into shorter requests"};
  }
}

int FramesFor(double seconds, double frameTime, const char* request) {
  // 0.25 s at 0.1 s a frame is 2.5 and rounds up to 3. The small subtraction keeps a quotient such
  // as 60.0000005, which is 60 but for rounding, from becoming 61.
  const double frames = std::ceil(seconds / frameTime - 1e-6);
  CheckFrameCount(frames, request);
  return frames <= 0 ? 0 : static_cast<int>(frames);
}

namespace {

bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code error;
  // Compares the files themselves, so hard links and symbolic links to one file match. It fails
  // when a file does not exist yet; the resolved paths are compared then, as weakly_canonical
  // accepts a missing tail.
  if (fs::equivalent(a, b, error)) return true;
  const fs::path ca = fs::weakly_canonical(a, error);
  if (error) return false;
  const fs::path cb = fs::weakly_canonical(b, error);
  return !error && ca == cb;
}

// A new file beside `target`, created exclusively so nothing else is ever opened; -1 when none can be.
int CreateTemporaryBeside(const fs::path& target, std::string* made) {
  // Process number, counter and random number together make a clash unlikely: shot.png becomes
  // something like .shot.png.tmp-4321-0-57721.
  static std::atomic<unsigned> counter{0};
  std::random_device entropy;
  // A bare file name has no parent path, and its temporary file then goes to the current folder.
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string name = "." + target.filename().string() + ".tmp-" + std::to_string(getpid()) + "-" +
                             std::to_string(counter++) + "-" + std::to_string(entropy() % 1000000);
    const std::string candidate = (folder / name).string();
    // O_EXCL with O_CREAT fails if the name exists in any form, a symbolic link included, so an
    // existing file is not opened or cut short. The umask narrows the 0666.
    const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      *made = candidate;
      return fd;
    }
    // Another name helps only against a clash. Any other error, such as a missing folder, ends the
    // search with errno left for the caller's message.
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

void WriteScreenshot(const std::string& path, const std::vector<std::string>& protectedFiles, const CaptureTo& capture) {
  // System calls end a path at the first NUL, so the name checked and the name written could
  // differ.
  if (path.find('\0') != std::string::npos) throw RequestRefused{"path must not contain a NUL character"};
  if (path.empty()) throw RequestRefused{"path must not be empty"};
  const fs::path target(path);
  std::error_code error;
  // fs::status follows links, so a link is judged by what it points to. A path that does not exist
  // passes.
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
  // The empty file just holds the name; the capture opens it again by its path.
  close(fd);
  std::string ignoredWhy;  // it names the temporary file
  if (!capture(temporary, &ignoredWhy)) {
    fs::remove(temporary, error);
    throw RequestRefused{"cannot write the screenshot '" + path + "'"};
  }
  // The temporary file lies in the target's folder, so this stays within one file system and
  // replaces the target in one step: a reader finds the old picture or the complete new one.
  fs::rename(temporary, target, error);
  if (error) {
    // The removal gets its own error code, since `error` still holds the reason for the message
    // below.
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw RequestRefused{"cannot write the screenshot '" + path + "': " + error.message()};
  }
}

}  // namespace valence::app
