// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/device/device_info.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace valence::platform {
namespace {

// Finds out how much memory the device has and which language it is set to, keeping no state
// between calls. Memory comes from the text of /proc/meminfo, read whole and then parsed, with
// sysconf as the second source and a constant as the last. Language goes from environment
// variables through one locale name to a lower-case code, which is looked up in a table of English
// names.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

constexpr std::int64_t kBytesPerMb = 1024 * 1024;

// Negative values become 0 and values above INT_MAX become INT_MAX, so the narrowing cast cannot
// change the number.
int ClampToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, 0, INT_MAX));
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // std::tolower is undefined for negative values other than EOF, which a plain char above 0x7F
  // may be, hence the unsigned char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Language codes (ISO 639-1, a few ISO 639-2 and legacy ones) and their English names. Chinese is decided
// separately from its script or region.
constexpr std::pair<std::string_view, std::string_view> kLanguageNames[] = {
    {"af", "Afrikaans"},  {"am", "Amharic"},     {"ar", "Arabic"},     {"az", "Azerbaijani"},
    {"be", "Belarusian"}, {"bg", "Bulgarian"},   {"bn", "Bengali"},    {"bs", "Bosnian"},
    {"ca", "Catalan"},    {"cs", "Czech"},       {"cy", "Welsh"},      {"da", "Danish"},
    {"de", "German"},     {"el", "Greek"},       {"en", "English"},    {"eo", "Esperanto"},
    {"es", "Spanish"},    {"et", "Estonian"},    {"eu", "Basque"},     {"fa", "Persian"},
    {"fi", "Finnish"},    {"fil", "Filipino"},   {"fo", "Faroese"},    {"fr", "French"},
    {"ga", "Irish"},      {"gl", "Galician"},    {"gu", "Gujarati"},   {"he", "Hebrew"},
    {"hi", "Hindi"},      {"hr", "Croatian"},    {"hu", "Hungarian"},  {"hy", "Armenian"},
    {"id", "Indonesian"}, {"in", "Indonesian"},  {"is", "Icelandic"},  {"it", "Italian"},
    {"iw", "Hebrew"},     {"ja", "Japanese"},    {"ka", "Georgian"},   {"kk", "Kazakh"},
    {"km", "Khmer"},      {"kn", "Kannada"},     {"ko", "Korean"},     {"lt", "Lithuanian"},
    {"lv", "Latvian"},    {"mk", "Macedonian"},  {"ml", "Malayalam"},  {"mn", "Mongolian"},
    {"mr", "Marathi"},    {"ms", "Malay"},       {"mt", "Maltese"},    {"my", "Burmese"},
    {"nb", "Norwegian"},  {"ne", "Nepali"},      {"nl", "Dutch"},      {"nn", "Norwegian"},
    {"no", "Norwegian"},  {"pa", "Punjabi"},     {"pl", "Polish"},     {"pt", "Portuguese"},
    {"ro", "Romanian"},   {"ru", "Russian"},     {"sk", "Slovak"},     {"sl", "Slovenian"},
    {"sq", "Albanian"},   {"sr", "Serbian"},     {"sv", "Swedish"},    {"sw", "Swahili"},
    {"ta", "Tamil"},      {"te", "Telugu"},      {"th", "Thai"},       {"tl", "Filipino"},
    {"tr", "Turkish"},    {"uk", "Ukrainian"},   {"ur", "Urdu"},       {"uz", "Uzbek"},
    {"vi", "Vietnamese"},
};

// Matches exactly, so the code must already be lower case; "zh" is not in the table and needs
// handling before this call.
std::string_view NameOfCode(std::string_view code) {
  for (const auto& [key, name] : kLanguageNames) {
    if (key == code) return name;
  }
  return "Unknown";
}

bool IsNeutralLocale(std::string_view locale) {
  // "C", "POSIX" and their codeset forms such as "C.UTF-8" name no language.
  const std::string_view base = locale.substr(0, locale.find_first_of(".@"));
  return base == "C" || base == "POSIX";
}

}  // namespace

std::optional<int> DeviceInfo::ParseMemTotalMb(std::string_view meminfo) {
  constexpr std::string_view kLabel = "MemTotal:";
  std::size_t lineStart = 0;
  while (lineStart < meminfo.size()) {
    // On a last line without a newline, find gives npos and min turns it into the text's end;
    // lineStart then passes the size and the loop stops.
    const std::size_t lineEnd = std::min(meminfo.find('\n', lineStart), meminfo.size());
    std::string_view line = meminfo.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;
    if (!line.starts_with(kLabel)) continue;
    line.remove_prefix(kLabel.size());
    const std::size_t digits = line.find_first_not_of(' ');
    if (digits == std::string_view::npos) return std::nullopt;
    line.remove_prefix(digits);
    std::int64_t kb = 0;
    // from_chars skips no blanks, so they are removed above; a number too large for 64 bits comes
    // back as an error.
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), kb);
    if (error != std::errc() || kb < 0) return std::nullopt;
    // What follows the number must be exactly " kB": a missing unit or a trailing blank makes the
    // line malformed.
    if (std::string_view(end, static_cast<std::size_t>(line.data() + line.size() - end)) != " kB") return std::nullopt;
    // Rounds down: 16303428 kB gives 15921.
    return ClampToInt(kb / 1024);
  }
  return std::nullopt;
}

int DeviceInfo::ReadSystemMemoryMb() {
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen("/proc/meminfo", "r"));
  if (file) {
    std::string text;
    char buffer[4096];
    // Read until nothing more comes, since files under /proc do not report their length
    // beforehand.
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, got);
    if (const auto mb = ParseMemTotalMb(text)) return *mb;
  }
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages > 0 && pageSize > 0) {
    // Dividing by pages per megabyte avoids the product pages * pageSize, which can overflow a
    // 32-bit long. With 4096-byte pages the divisor is 256, so 1048576 pages give 4096. The lower
    // bound of 1 prevents a division by zero for pages larger than a megabyte.
    const std::int64_t pagesPerMb = std::max<std::int64_t>(1, kBytesPerMb / pageSize);
    return ClampToInt(pages / pagesPerMb);
  }
  return kUnknownSystemMemoryMb;
}

std::string DeviceInfo::LanguageNameFromLocale(std::string_view locale) {
  // language[_-]Script-or-Region...[.codeset][@modifier]
  locale = locale.substr(0, locale.find_first_of(".@"));
  std::vector<std::string> parts;
  std::size_t start = 0;
  // With <=, an empty locale still yields one empty part, which is answered with "Unknown" below.
  // "zh_Hant_TW" becomes "zh", "hant", "tw".
  while (start <= locale.size()) {
    const std::size_t end = std::min(locale.find_first_of("_-", start), locale.size());
    parts.push_back(Lower(locale.substr(start, end - start)));
    start = end + 1;
  }
  if (parts.empty() || parts[0].empty()) return "Unknown";
  if (parts[0] == "zh") {
    // The first telling part decides, so a script wins over the region after it: "zh_Hans_HK" is
    // simplified. With no telling part, as in plain "zh", simplified is the default.
    for (std::size_t i = 1; i < parts.size(); ++i) {
      const std::string& part = parts[i];
      if (part == "hant" || part == "tw" || part == "hk" || part == "mo") return "ChineseTraditional";
      if (part == "hans" || part == "cn" || part == "sg") return "ChineseSimplified";
    }
    return "ChineseSimplified";
  }
  return std::string(NameOfCode(parts[0]));
}

bool DeviceInfo::IsSystemLanguageName(std::string_view name) {
  // These three are results that the table does not hold.
  if (name == "Unknown" || name == "ChineseSimplified" || name == "ChineseTraditional") return true;
  for (const auto& [code, known] : kLanguageNames) {
    if (known == name) return true;
  }
  return false;
}

// `getenv` must hold a callable, as calling an empty std::function throws.
std::string DeviceInfo::SystemLanguageFromEnvironment(const std::function<const char*(const char*)>& getenv) {
  for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* raw = getenv(variable);
    if (raw == nullptr) continue;
    std::string_view value(raw);
    if (std::string_view(variable) == "LANGUAGE") {
      // A priority list such as "fr_CA:fr:en"; empty entries are skipped.
      std::size_t start = 0;
      while (start < value.size() && value[start] == ':') ++start;
      // Leading colons are dropped first: ":fr_CA:fr" gives "fr_CA", while "::" leaves nothing and
      // the next variable is tried.
      value = value.substr(start);
      value = value.substr(0, value.find(':'));
    }
    if (value.empty() || IsNeutralLocale(value)) continue;
    // The first usable value ends the search even if its language is not in the table, giving
    // "Unknown" without trying later variables.
    return LanguageNameFromLocale(value);
  }
  return "Unknown";
}

}  // namespace valence::platform
