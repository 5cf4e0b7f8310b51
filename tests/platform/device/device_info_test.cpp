// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/device/device_info.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <optional>
#include <string>

namespace valence::platform {
namespace {

using Environment = std::map<std::string, std::string>;

// Runs the language lookup on a made-up environment, so the results do not depend on the machine's
// own variables. A name absent from the map gives null, as getenv does, which keeps an unset
// variable distinct from one set to an empty string. The returned pointer refers to the string
// inside the map, so it stays valid for the whole call.
std::string LanguageOf(const Environment& environment) {
  return DeviceInfo::SystemLanguageFromEnvironment([&](const char* name) -> const char* {
    const auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  });
}

TEST(DeviceLanguage, EnvironmentTable) {
  struct Case {
    Environment environment;
    std::string expected;
  };
  const Case cases[] = {
      // Precedence: LANGUAGE, LC_ALL, LC_MESSAGES, LANG.
      {{}, "Unknown"},
      {{{"LANG", "de_DE.UTF-8"}}, "German"},
      {{{"LANGUAGE", "fr_CA:en_US"}, {"LC_ALL", "de_DE"}, {"LC_MESSAGES", "it_IT"}, {"LANG", "ja_JP"}}, "French"},
      {{{"LC_ALL", "es_ES.UTF-8"}, {"LC_MESSAGES", "it_IT"}, {"LANG", "ja_JP"}}, "Spanish"},
      {{{"LC_MESSAGES", "it_IT"}, {"LANG", "ru_RU"}}, "Italian"},
      // Empty values and the neutral locales pass the choice on.
      {{{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "ko_KR.UTF-8"}}, "Korean"},
      {{{"LANGUAGE", "C"}, {"LC_ALL", "POSIX"}, {"LC_MESSAGES", "C.UTF-8"}, {"LANG", "pt_BR.UTF-8"}}, "Portuguese"},
      {{{"LANG", "C"}}, "Unknown"},
      {{{"LANG", "POSIX"}}, "Unknown"},
      // The colon list: its first entry counts, empty entries are skipped.
      {{{"LANGUAGE", "nl:de"}}, "Dutch"},
      {{{"LANGUAGE", ":sv_SE:de"}}, "Swedish"},
      {{{"LANGUAGE", "ar"}}, "Arabic"},
      // A language outside the table decides too; it does not fall through to the next variable.
      {{{"LANGUAGE", "xx_YY"}, {"LANG", "de_DE"}}, "Unknown"},
      {{{"LANG", "klingon"}}, "Unknown"},
      {{{"LANG", "_DE"}}, "Unknown"},
  };
  // The map holds its names in alphabetical order, so the description printed on failure does not
  // show the order of precedence.
  for (const Case& c : cases) {
    std::string description;
    for (const auto& [name, value] : c.environment) description += name + "=" + value + " ";
    EXPECT_EQ(LanguageOf(c.environment), c.expected) << description;
  }
}

TEST(DeviceLanguage, LocaleNames) {
  // The language code is matched whatever its case, the region may follow '_' or '-', and an
  // encoding after '.' or a modifier after '@' does not matter. The older codes "in" and "iw" give
  // the same names as "id" and "he" would stand for in the table's languages. For Chinese a script
  // outranks the region: zh_HK is traditional, yet zh-Hans-HK is simplified, and zh-Hant-CN is
  // traditional although zh_CN is simplified.
  const std::pair<const char*, const char*> cases[] = {
      {"en", "English"},
      {"en_US.UTF-8", "English"},
      {"en_GB", "English"},
      {"EN_us", "English"},
      {"fr_FR", "French"},
      {"es_MX", "Spanish"},
      {"pt_PT", "Portuguese"},
      {"pt-BR", "Portuguese"},
      {"de_DE.UTF-8@euro", "German"},
      {"de_AT@euro", "German"},
      {"ja_JP.eucJP", "Japanese"},
      {"ru_RU.KOI8-R", "Russian"},
      {"ko_KR", "Korean"},
      {"it_CH", "Italian"},
      {"id_ID", "Indonesian"},
      {"in_ID", "Indonesian"},
      {"ar_EG.UTF-8", "Arabic"},
      {"nl_BE", "Dutch"},
      {"nb_NO", "Norwegian"},
      {"iw_IL", "Hebrew"},
      {"sr_RS@latin", "Serbian"},
      {"fil_PH", "Filipino"},
      {"vi_VN", "Vietnamese"},
      {"zh", "ChineseSimplified"},
      {"zh_CN.UTF-8", "ChineseSimplified"},
      {"zh_SG", "ChineseSimplified"},
      {"zh_Hans", "ChineseSimplified"},
      {"zh-Hans-HK", "ChineseSimplified"},
      {"zh_TW.UTF-8", "ChineseTraditional"},
      {"zh_HK", "ChineseTraditional"},
      {"zh_MO", "ChineseTraditional"},
      {"zh_Hant", "ChineseTraditional"},
      {"zh-Hant-CN", "ChineseTraditional"},
      {"", "Unknown"},
      {"e", "Unknown"},
  };
  for (const auto& [locale, expected] : cases) {
    EXPECT_EQ(DeviceInfo::LanguageNameFromLocale(locale), expected) << locale;
  }
}

TEST(DeviceMemory, MemTotalParsing) {
  // The kB figure is divided by 1024 and rounded down: 16318412 / 1024 is 15935.9, giving 15935.
  // The line may come after others and needs no newline at its end. A total too large for an int
  // is held at INT_MAX, while a missing line, a negative or non-numeric value, or a unit other
  // than kB gives no value at all.
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"MemTotal:       16318412 kB\nMemFree:         1000 kB\n", 15935},
      {"MemFree:         1000 kB\nMemTotal:        1048576 kB\n", 1024},  // the low-quality boundary
      {"MemTotal:        1049600 kB", 1025},
      {"MemTotal: 99999999999999 kB\n", INT_MAX},
      {"MemFree:         1000 kB\n", std::nullopt},
      {"MemTotal:  lots kB\n", std::nullopt},
      {"MemTotal:  -5 kB\n", std::nullopt},
      {"MemTotal:  1024 MB\n", std::nullopt},
      {"MemTotal:\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(DeviceInfo::ParseMemTotalMb(text), expected) << text;
}

// The amount differs from one machine to another, so being positive is as much as can be asked.
TEST(DeviceMemory, ThisMachineReportsSomeMemory) { EXPECT_GT(DeviceInfo::ReadSystemMemoryMb(), 0); }

}  // namespace
}  // namespace valence::platform
