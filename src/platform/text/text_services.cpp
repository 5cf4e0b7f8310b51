// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/text_services.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <unicode/ushape.h>
#include <unicode/utf16.h>

#include <array>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace valence::platform {
namespace {

// The size is narrowed to int32_t, the length type ICU takes, so the text must stay under 2^31
// bytes.
icu::UnicodeString FromUtf8(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

std::string ToUtf8(const icu::UnicodeString& u) {
  std::string out;
  u.toUTF8String(out);
  return out;
}

// Names are matched exactly, case included: "german" misses the table and is then read as a locale
// id.
constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kLanguageLocales{{
    {"English", "en_GB"},
    {"EnglishAmerican", "en_US"},
    {"French", "fr_FR"},
    {"Spanish", "es_ES"},
    {"Portuguese", "pt_PT"},
    {"German", "de_DE"},
    {"ChineseSimplified", "zh_Hans_CN"},
    {"ChineseTraditional", "zh_Hant_TW"},
    {"Japanese", "ja_JP"},
    {"Russian", "ru_RU"},
    {"Korean", "ko_KR"},
    {"Italian", "it_IT"},
    {"Indonesian", "id_ID"},
    {"Arabic", "ar"},
}};

// Canonicalizing matters because IcuLocaleForLanguage passes an unknown name through with its
// hyphens: "de-DE" becomes "de_DE" here.
icu::Locale LocaleFor(std::string_view languageName) {
  const std::string id = IcuLocaleForLanguage(languageName);
  return icu::Locale::createCanonical(id.c_str());
}

// The gaps are deliberate in effect: U+06DD, U+06DE and U+06E9 are signs and U+06E5 and U+06E6 are
// letters, none of them marks to drop. The first range includes the combining madda and hamza
// (U+0653 to U+0655), not only the short vowels. The last range also holds a format character,
// U+08E2, which the category test keeps out.
bool IsArabicVowelMark(UChar32 c) {
  return (c >= 0x064B && c <= 0x065F) || c == 0x0670 || (c >= 0x06D6 && c <= 0x06DC) ||
         (c >= 0x06DF && c <= 0x06E4) || c == 0x06E7 || c == 0x06E8 || (c >= 0x06EA && c <= 0x06ED) ||
         (c >= 0x08D3 && c <= 0x08FF && u_charType(c) == U_NON_SPACING_MARK);
}

// A mark that only accents its letter, so that a player may leave it out: any mark over a Latin, Greek
// or Cyrillic letter, and the vowel and hamza marks over an Arabic one. Elsewhere a mark makes another
// letter (the kana voicing marks turn ka into ga), so it counts.
bool IsAccentOf(UChar32 mark, UScriptCode baseScript) {
  switch (baseScript) {
    case USCRIPT_LATIN:
    case USCRIPT_GREEK:
    case USCRIPT_CYRILLIC:
      return true;
    case USCRIPT_ARABIC:
      return IsArabicVowelMark(mark);
    default:
      return false;
  }
}

// Hebrew-type and Arabic-type letters both count. Arabic-Indic digits have a bidi class of their
// own and do not, so a line of digits alone gives false and is never reordered by the callers.
bool HasRightToLeftLetter(const icu::UnicodeString& u) {
  for (int32_t i = 0; i < u.length();) {
    const UChar32 c = u.char32At(i);
    const auto dir = u_charDirection(c);
    if (dir == U_RIGHT_TO_LEFT || dir == U_RIGHT_TO_LEFT_ARABIC) return true;
    i += U16_LENGTH(c);
  }
  return false;
}

// Lets unique_ptr free ICU's C handle on each early return of the functions that open one.
struct BidiCloser {
  void operator()(UBiDi* b) const { ubidi_close(b); }
};

}  // namespace

std::string IcuLocaleForLanguage(std::string_view languageName) {
  for (const auto& [name, locale] : kLanguageLocales) {
    if (name == languageName) return std::string(locale);
  }
  // A POSIX locale ("pt_BR.UTF-8@euro") or a BCP 47 tag ("de-DE"): keep the language and region part.
  std::string id(languageName.substr(0, languageName.find_first_of(".@")));
  // Tested after the suffix is cut, so "C.UTF-8" gives "en_US" as well. Without a "." or "@" the
  // cut position is npos and the whole name is kept.
  if (id == "C" || id == "POSIX") return "en_US";
  return id;
}

std::string ToLowerCulture(std::string_view utf8, std::string_view languageName) {
  icu::UnicodeString u = FromUtf8(utf8);
  // The locale changes the result: "I" becomes a dotless "ı" under "tr" but "i" under "en_US".
  u.toLower(LocaleFor(languageName));
  return ToUtf8(u);
}

std::string Trim(std::string_view utf8) {
  const icu::UnicodeString u = FromUtf8(utf8);
  int32_t begin = 0;
  int32_t end = u.length();
  while (begin < end) {
    const UChar32 c = u.char32At(begin);
    if (!u_isUWhiteSpace(c)) break;
    begin += U16_LENGTH(c);
  }
  // Text made only of white space has already moved begin up to end, so this loop does not run and
  // the result is empty.
  while (end > begin) {
    // end - 1 may fall on the second half of a surrogate pair; char32At still returns the whole
    // code point, and U16_LENGTH then steps back over both units.
    const UChar32 c = u.char32At(end - 1);
    if (!u_isUWhiteSpace(c)) break;
    end -= U16_LENGTH(c);
  }
  // The temporary substring only aliases u's buffer, so it has to be converted while u is alive.
  return ToUtf8(u.tempSubStringBetween(begin, end));
}

bool EqualIgnoringAccents(std::string_view a, std::string_view b) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  // Without the normalizer the texts are compared byte for byte, and accents then count.
  if (U_FAILURE(status)) return a == b;
  // Decomposing first gives each accent a code point of its own: "è" becomes e and U+0300, e sets
  // the script to Latin, and the mark is dropped. "が" becomes か and U+3099, the script is
  // Hiragana, and the mark stays, so it differs from "か".
  auto strip = [&](std::string_view s) {
    UErrorCode st = U_ZERO_ERROR;
    const icu::UnicodeString decomposed = nfd->normalize(FromUtf8(s), st);
    icu::UnicodeString out;
    UScriptCode baseScript = USCRIPT_INVALID_CODE;  // a mark over no letter is kept
    for (int32_t i = 0; i < decomposed.length();) {
      const UChar32 c = decomposed.char32At(i);
      i += U16_LENGTH(c);
      // Anything but a non-spacing mark becomes the new base, spaces and digits too, so a mark
      // after a space is not judged by the letter before it. Marks leave the base alone, so both
      // marks of "ế" are judged against the same e.
      if (u_charType(c) != U_NON_SPACING_MARK) {
        UErrorCode scriptStatus = U_ZERO_ERROR;
        baseScript = uscript_getScript(c, &scriptStatus);
        out.append(c);
      } else if (!IsAccentOf(c, baseScript)) {
        out.append(c);
      }
    }
    return out;
  };
  return strip(a) == strip(b);
}

namespace {
// Shapes one line in three steps whose order matters: drop the marks, join the letters, reorder.
// Letters take their form from their logical neighbours, so joining must come before reordering.
// If shaping fails the input comes back untouched, marks included; if a later step fails the
// shaped text comes back in logical order.
std::string ShapeLine(std::string_view logicalUtf8, bool showTashkeel, bool useHinduNumbers) {
  icu::UnicodeString text = FromUtf8(logicalUtf8);
  if (!showTashkeel) {
    icu::UnicodeString kept;
    for (int32_t i = 0; i < text.length();) {
      const UChar32 c = text.char32At(i);
      if (!IsArabicVowelMark(c)) kept.append(c);
      i += U16_LENGTH(c);
    }
    text = kept;
  }
  // Also reached when a line held nothing but vowel marks that were just dropped.
  if (text.isEmpty()) return {};

  // Letter shaping works on logical order; a lam-alef pair becomes one ligature, so the length may shrink.
  const uint32_t options = U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL | U_SHAPE_LENGTH_GROW_SHRINK |
                           (useHinduNumbers ? (U_SHAPE_DIGITS_EN2AN | U_SHAPE_DIGIT_TYPE_AN) : 0u);
  UErrorCode status = U_ZERO_ERROR;
  // With no buffer the call only measures, so U_BUFFER_OVERFLOW_ERROR is the expected answer here
  // and not a failure. Lam and alef (U+0644 U+0627) measure as one unit, U+FEFB.
  const int32_t needed = u_shapeArabic(text.getBuffer(), text.length(), nullptr, 0, options, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::string(logicalUtf8);
  // One unit more than measured leaves room for the terminating zero.
  std::vector<UChar> shaped(static_cast<size_t>(needed) + 1);
  // ICU calls return at once when handed a failing status, so the overflow from measuring must be
  // cleared before the real call.
  status = U_ZERO_ERROR;
  const int32_t shapedLength =
      u_shapeArabic(text.getBuffer(), text.length(), shaped.data(), needed + 1, options, &status);
  if (U_FAILURE(status)) return std::string(logicalUtf8);
  const icu::UnicodeString shapedText(shaped.data(), shapedLength);
  // Must come before the reordering, whose right-to-left base would move neutral characters:
  // "Hello!" would turn into "!Hello".
  if (!HasRightToLeftLetter(shapedText)) return ToUtf8(shapedText);

  std::unique_ptr<UBiDi, BidiCloser> bidi(ubidi_open());
  if (!bidi) return ToUtf8(shapedText);
  // The bidi object refers to the text in shaped without copying it, so shaped must stay alive and
  // unchanged until the last ubidi_writeReordered. The base direction is forced, so a line that
  // opens with a Latin word is still laid out from the right.
  ubidi_setPara(bidi.get(), shaped.data(), shapedLength, UBIDI_RTL, nullptr, &status);
  if (U_FAILURE(status)) return ToUtf8(shapedText);
  // Reversing a run would put each vowel mark before its letter; UBIDI_KEEP_BASE_COMBINING keeps
  // it after, which matters when showTashkeel left marks in.
  const uint16_t reorderOptions = UBIDI_DO_MIRRORING | UBIDI_KEEP_BASE_COMBINING | UBIDI_REMOVE_BIDI_CONTROLS;
  const int32_t visualNeeded = ubidi_writeReordered(bidi.get(), nullptr, 0, reorderOptions, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return ToUtf8(shapedText);
  std::vector<UChar> visual(static_cast<size_t>(visualNeeded) + 1);
  status = U_ZERO_ERROR;
  const int32_t visualLength =
      ubidi_writeReordered(bidi.get(), visual.data(), visualNeeded + 1, reorderOptions, &status);
  if (U_FAILURE(status)) return ToUtf8(shapedText);
  return ToUtf8(icu::UnicodeString(visual.data(), visualLength));
}
}  // namespace

std::string ShapeArabic(std::string_view logicalUtf8, bool showTashkeel, bool useHinduNumbers) {
  // Each line is its own paragraph with its own direction: a Latin-only line keeps its order.
  std::string out;
  size_t start = 0;
  // Empty lines survive: for "a\n" the second pass starts at 2, the text's size, where substr is
  // still valid and gives an empty line, so the result ends in "\n" too.
  while (true) {
    const size_t end = logicalUtf8.find('\n', start);
    out += ShapeLine(logicalUtf8.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start),
                     showTashkeel, useHinduNumbers);
    if (end == std::string_view::npos) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

std::string LogicalFromShapedArabic(std::string_view visualUtf8) {
  const icu::UnicodeString visual = FromUtf8(visualUtf8);
  if (!HasRightToLeftLetter(visual)) return std::string(visualUtf8);
  // Back to logical order first (the inverse of the shaping step's reordering), then to plain letters.
  std::unique_ptr<UBiDi, BidiCloser> bidi(ubidi_open());
  if (!bidi) return std::string(visualUtf8);
  // The mode has to be set before ubidi_setPara, which does the analysis that uses it.
  ubidi_setReorderingMode(bidi.get(), UBIDI_REORDER_INVERSE_LIKE_DIRECT);
  UErrorCode status = U_ZERO_ERROR;
  ubidi_setPara(bidi.get(), visual.getBuffer(), visual.length(), UBIDI_RTL, nullptr, &status);
  if (U_FAILURE(status)) return std::string(visualUtf8);
  const uint16_t reorderOptions = UBIDI_DO_MIRRORING | UBIDI_REMOVE_BIDI_CONTROLS;
  // Sized with slack instead of being measured first as in ShapeLine. Too small a buffer would
  // show as a failing status, and the visual text would be returned.
  std::vector<UChar> logical(static_cast<size_t>(visual.length()) * 2 + 8);
  const int32_t logicalLength = ubidi_writeReordered(bidi.get(), logical.data(), static_cast<int32_t>(logical.size()),
                                                     reorderOptions, &status);
  if (U_FAILURE(status)) return std::string(visualUtf8);
  const uint32_t options = U_SHAPE_LETTERS_UNSHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL | U_SHAPE_LENGTH_GROW_SHRINK;
  // Unshaping can lengthen the text, since one lam-alef ligature becomes two letters; twice the
  // length covers a line made only of ligatures.
  std::vector<UChar> plain(static_cast<size_t>(logicalLength) * 2 + 8);
  const int32_t plainLength = u_shapeArabic(logical.data(), logicalLength, plain.data(),
                                            static_cast<int32_t>(plain.size()), options, &status);
  // The order is already restored at this point, so the fallback keeps that and only leaves the
  // letters in their presentation forms.
  if (U_FAILURE(status)) return ToUtf8(icu::UnicodeString(logical.data(), logicalLength));
  return ToUtf8(icu::UnicodeString(plain.data(), plainLength));
}

std::string WrapLeftToRightOverride(std::string text) {
  static constexpr std::string_view kOverride = "\u202D";
  static constexpr std::string_view kPop = "\u202C";
  std::string out;
  // Each control takes three bytes in UTF-8, so the 8 spare bytes cover the pair of a single line;
  // each line break adds six more.
  out.reserve(text.size() + 8);
  out += kOverride;
  // Going byte by byte is enough because 0x0A never occurs inside a multi-byte UTF-8 sequence.
  // "a\nb" becomes override, a, pop, line break, override, b, pop; empty text still gets one pair.
  for (const char c : text) {
    if (c == '\n') {
      out += kPop;
      out += '\n';
      out += kOverride;
    } else {
      out += c;
    }
  }
  out += kPop;
  return out;
}

}  // namespace valence::platform
