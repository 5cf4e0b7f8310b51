// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/shown_texts.h"

#include <array>

#include "catalogue/element_translations.h"
#include "localization/accessible_names.h"
#include "localization/look_settings_texts.h"
#include "localization/review_strings.h"
#include "localization/typed_answer_captions.h"
#include "localization/ui_strings.h"
#include "localization/unsaved_progress_notice.h"
#include "platform/text/text_services.h"

namespace valence {
namespace {

// In the order of the element lists' page numbers.
constexpr std::array<std::string_view, 14> kLanguages{
    "English", "French",   "Spanish", "Portuguese", "German",     "ChineseSimplified", "ChineseTraditional",
    "Japanese", "Russian", "Korean",  "Italian",    "Indonesian", "Arabic",            "EnglishAmerican"};

// Arabic has no row because its texts are of another type, ArabicText, which ShownTexts handles in
// its own branch. An unknown name gives null.
const UiStrings* UiStringsFor(std::string_view language) {
  const std::pair<std::string_view, const UiStrings*> tables[] = {
      {"English", &ui_strings::english},       {"EnglishAmerican", &ui_strings::english},
      {"French", &ui_strings::french},         {"Spanish", &ui_strings::spanish},
      {"Portuguese", &ui_strings::portuguese}, {"German", &ui_strings::german},
      {"ChineseSimplified", &ui_strings::chineseSimplified},
      {"ChineseTraditional", &ui_strings::chineseTraditional},
      {"Japanese", &ui_strings::japanese},     {"Russian", &ui_strings::russian},
      {"Korean", &ui_strings::korean},         {"Italian", &ui_strings::italian},
      {"Indonesian", &ui_strings::indonesian},
  };
  for (const auto& [name, table] : tables) {
    if (name == language) return table;
  }
  return nullptr;
}

}  // namespace

// Goes page by page, so the texts of one language stay together. TextServicesReport numbers the
// texts by their place within a language and depends on this; a text added in the middle shifts
// the numbers after it. The language views point at string literals and stay valid after the
// return.
std::vector<ShownText> ShownTexts() {
  std::vector<ShownText> out;
  for (std::size_t page = 1; page <= kLanguages.size(); ++page) {
    const std::string_view language = kLanguages[page - 1];
    const bool arabic = language == "Arabic";
    auto add = [&](std::string_view text) {
      out.push_back({language, arabic ? platform::ShapeArabic(text, false, true) : std::string(text)});
    };
    if (arabic) {
      // ForEachUiString walks a set of fields alongside the texts. Only the texts matter here, so
      // the ints are left alone.
      UiStringFields<int> unused{};
      ForEachUiString(unused, ui_strings::arabic, [&](std::string_view, int&, const ArabicText& t) {
        // The two parts are shaped separately and the joiner goes between them unshaped. That is
        // why this pushes the result itself: add would shape the joined text a second time. The
        // joiner is kept even when the second part is empty.
        std::string text = platform::ShapeArabic(t.first, false, true);
        text += t.joiner;
        if (!t.second.empty()) text += platform::ShapeArabic(t.second, false, true);
        out.push_back({language, std::move(text)});
      });
    } else if (const UiStrings* table = UiStringsFor(language)) {
      UiStringFields<int> unused{};
      ForEachUiString(unused, *table, [&](std::string_view, int&, std::string_view t) { add(t); });
    }
    // Page numbers start at 1, in step with kLanguages. A page with no list adds no names, and the
    // other texts still follow.
    if (const ElementTranslations::NameList* names = ElementTranslations::ListForPage(static_cast<int>(page))) {
      for (std::string_view name : *names) add(name);
    }
    const ReviewStrings& r = ReviewStringsFor(language);
    // These two texts carry a number, so they are added with 12 filled in, as a label would show
    // them.
    add(WithNumber(r.hoursUntilNext, "12"));
    add(WithNumber(r.daysUntilNext, "12"));
    // Named by hand, like the captions, settings and accessible names below: a new field in one of
    // these structs is left out until it is listed here. The menu texts come through
    // ForEachUiString instead.
    for (std::string_view t : {r.review, r.dueForReview, r.nothingDue, r.weakestOffered, r.mostOverdueAsked, r.mapButton, r.mapTitle, r.dueToday,
                               r.rightPerDay, r.today, r.lessKnown, r.wellKnown, r.notAnswered}) {
      add(t);
    }
    const TypedAnswerCaptions& c = TypedAnswerCaptionsFor(language);
    for (std::string_view t : {c.nameOrSymbol, c.elementName, c.atomicSymbol}) add(t);
    const LookSettingsTexts& look = LookSettingsTextsFor(language);
    for (std::string_view t : {look.clearerText, look.colourBlindColours}) add(t);
    const AccessibleNames& a = AccessibleNamesFor(language);
    for (std::string_view t : {a.back, a.settings, a.pastResults, a.language, a.previous, a.next, a.zoom, a.on, a.off,
                               a.right, a.wrong, a.time, a.reduceMotion}) {
      add(t);
    }
    // Shaped with the same arguments as in ShowUnsavedNotice, so the Arabic text matches what that
    // notice displays.
    add(UnsavedProgressNotice(language));
  }
  return out;
}

}  // namespace valence
