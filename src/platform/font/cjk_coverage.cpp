// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/font/cjk_coverage.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

#include "platform/font/font_configuration.h"

namespace valence::platform {
namespace {

// Lists the CJK languages without a font by asking fontconfig for the faces of one language tag at
// a time and naming those for which none come back. The release types free each fontconfig object
// when its unique_ptr ends. The overload without a parameter looks for the game's own collection
// first, then passes a null configuration, which fontconfig takes as the current one.
struct PatternRelease {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct ObjectSetRelease {
  void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
struct FontSetRelease {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

bool Covers(FcConfig* config, const char* language) {
  const std::unique_ptr<FcPattern, PatternRelease> pattern(FcPatternCreate());
  const std::unique_ptr<FcLangSet, decltype(&FcLangSetDestroy)> languages(FcLangSetCreate(), FcLangSetDestroy);
  FcLangSetAdd(languages.get(), reinterpret_cast<const FcChar8*>(language));
  // The pattern keeps its own copy of the set, so both are released here.
  FcPatternAddLangSet(pattern.get(), FC_LANG, languages.get());
  const std::unique_ptr<FcObjectSet, ObjectSetRelease> objects(FcObjectSetBuild(FC_FAMILY, nullptr));
  const std::unique_ptr<FcFontSet, FontSetRelease> fonts(FcFontList(config, pattern.get(), objects.get()));
  return fonts && fonts->nfont > 0;
}

}  // namespace

std::string MissingCjkLanguages(FcConfig* config) {
  static constexpr struct {
    std::string_view name;
    const char* languages[2];  // each must be covered
  } kLanguages[] = {{"Chinese", {"zh-cn", "zh-tw"}}, {"Japanese", {"ja", nullptr}}, {"Korean", {"ko", nullptr}}};
  std::string missing;
  for (const auto& l : kLanguages) {
    bool covered = true;
    // A null second slot counts as covered. Chinese needs both tags: with zh-cn but not zh-tw it
    // is still reported.
    for (const char* language : l.languages) covered = covered && (!language || Covers(config, language));
    if (covered) continue;
    if (!missing.empty()) missing += ", ";
    missing += l.name;
  }
  return missing;
}

std::string MissingCjkLanguages() {
  std::error_code error;
  // The CJK collection is last in the list. With the error code, a failed lookup counts as not
  // installed instead of throwing.
  if (std::filesystem::is_regular_file(GameFontFiles().back(), error)) return {};
  return MissingCjkLanguages(nullptr);
}

}  // namespace valence::platform
