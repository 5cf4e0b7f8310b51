// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/text_services_report.h"

#include <array>
#include <string_view>

#include "catalogue/element_translations.h"
#include "platform/text/line_breaks.h"
#include "platform/text/text_services.h"
#include "tools/shown_texts.h"

namespace valence {

// Builds the report in two passes. The first takes the languages by page number, puts each element
// name through the text services and then formats the fractions; a language with no name list is
// skipped there, percentages included. The second takes ShownTexts in its own order and marks the
// possible line breaks. The loops alone fix the order of lines, so two reports can be compared as
// plain text.
std::string TextServicesReport() {
  // In the order of the lists' page numbers.
  static constexpr std::array<std::string_view, 14> kLanguages{
      "English", "French",   "Spanish", "Portuguese", "German",     "ChineseSimplified", "ChineseTraditional",
      "Japanese", "Russian", "Korean",  "Italian",    "Indonesian", "Arabic",            "EnglishAmerican"};
  // Five of these fall on half a percent, such as 0.125 for 12.5 %, where a difference in rounding
  // shows.
  static constexpr std::array<double, 8> kFractions{0, 0.005, 0.125, 0.335, 0.5, 0.875, 0.995, 1};
  std::string out;
  auto line = [&](std::string_view language, std::string_view service, const std::string& what, const std::string& result) {
    out.append(language).append("\t").append(service).append("\t").append(what).append("\t").append(result).append("\n");
  };
  const ElementTranslations::NameList& english = ElementTranslations::elementsEnglish;
  for (std::size_t page = 1; page <= kLanguages.size(); ++page) {
    const std::string_view language = kLanguages[page - 1];
    const ElementTranslations::NameList* names = ElementTranslations::ListForPage(static_cast<int>(page));
    if (names == nullptr) continue;
    for (std::size_t i = 0; i < names->size(); ++i) {
      const std::string z = std::to_string(i + 1);
      const std::string name((*names)[i]);
      line(language, "lower", z, platform::ToLowerCulture(name, language));
      // The added blanks include an ideographic space and a no-break space, so the result covers
      // blanks outside ASCII.
      line(language, "trim", z, platform::Trim("\u3000 " + name + " \t\u00A0"));
      // Each side is lowercased by the rules of its own language first. The lists are paired by
      // position, so entry i must be the same element in both.
      line(language, "sameAsEnglish", z,
           platform::EqualIgnoringAccents(platform::ToLowerCulture(name, language),
                                                  platform::ToLowerCulture(english[i], "English"))
               ? "yes"
               : "no");
      if (language == "Arabic") {
        line(language, "shaped", z, platform::ShapeArabic(name, false, true));
        line(language, "shapedWithMarks", z, platform::ShapeArabic(name + " " + z, true, false));
      }
    }
    for (const double f : kFractions) line(language, "percent", std::to_string(f), platform::FormatPercentWholeDevice(f, language));
  }
  // Where each shown text may break a line, as "a |b": both front ends must wrap alike.
  platform::LineBreaker breaker;
  std::size_t index = 0;
  std::string_view previous;
  for (const ShownText& shown : ShownTexts()) {
    // Counts from 1 again whenever the language changes, which works because ShownTexts keeps each
    // language together.
    index = shown.language == previous ? index + 1 : 1;
    previous = shown.language;
    const std::vector<std::size_t> breaks = breaker.Opportunities(shown.text, shown.language);
    std::string marked;
    std::size_t next = 0;
    // Break positions are byte offsets, matched with a single cursor, so they must ascend. One at
    // the very end of the text gets no mark.
    for (std::size_t i = 0; i < shown.text.size(); ++i) {
      if (next < breaks.size() && breaks[next] == i) {
        marked += '|';
        ++next;
      }
      // A real line feed would split the result over two lines of the report.
      if (shown.text[i] == '\n') marked += "\\n";
      else marked += shown.text[i];
    }
    line(shown.language, "lineBreaks", std::to_string(index), marked);
  }
  return out;
}

}  // namespace valence
