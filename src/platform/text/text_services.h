// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Text services over ICU: culture lower-casing, trimming, comparison that ignores accents, the locale's
// percent format and the Arabic shaping step. All take and return UTF-8; invalid bytes read as U+FFFD.

#include <string>
#include <string_view>

namespace valence::platform {

// The ICU locale of one of the game's language names ("English", "EnglishAmerican", "German",
// "ChineseSimplified", ...). A name that is not a game language is taken as a locale id itself
// ("fr_FR", "de-DE", "pt_BR.UTF-8"); an empty name gives the root locale "".
std::string IcuLocaleForLanguage(std::string_view languageName);

// Lower case under the culture of the game language `languageName` (see IcuLocaleForLanguage).
std::string ToLowerCulture(std::string_view utf8, std::string_view languageName);

// Removes Unicode white space (the White_Space property) from both ends.
std::string Trim(std::string_view utf8);

// True when the texts are equal after canonical decomposition, leaving out the marks that only accent a
// letter: every non-spacing mark over a Latin, Greek or Cyrillic letter ("Molybdene" for "Molybdène"),
// and the vowel and hamza marks over an Arabic letter. Any other mark counts, so the kana voicing marks
// keep カリウム and ガリウム apart. Case and different letters still differ.
bool EqualIgnoringAccents(std::string_view a, std::string_view b);

// `fraction` as a whole percentage in the percent pattern of `localeName` (a locale id or a game
// language name), rounded halves away from zero: 0.125 gives "13%" in "en", "13 %" in "fr". A value that
// is not finite gives "".
std::string FormatPercentWholeDevice(double fraction, std::string_view localeName);

// The shaping step. Turns logical-order text into the form a renderer that never reorders shows as joined
// right-to-left Arabic: letters become their presentation forms (U+FB50..U+FEFF), ASCII digits become
// Arabic-Indic digits (U+0660..U+0669) when `useHinduNumbers`, vowel marks are dropped unless
// `showTashkeel`, and the result is in visual order, left to right. Runs of digits and Latin words keep
// their own order inside it, and paired brackets are mirrored. Text without right-to-left letters keeps
// its order (only its digits change, when asked). The result carries no bidi controls: it can be
// compared and measured as it stands.
std::string ShapeArabic(std::string_view logicalUtf8, bool showTashkeel, bool useHinduNumbers);

// The shaping step undone, for text read aloud rather than drawn: one line of ShapeArabic's output back
// in logical order with plain letters (Arabic-Indic digits stay). Text without right-to-left letters is
// returned as it is.
std::string LogicalFromShapedArabic(std::string_view visualUtf8);

// Wraps every line of `text` in LEFT-TO-RIGHT OVERRIDE (U+202D) ... POP DIRECTIONAL FORMATTING (U+202C),
// so that a bidi-aware layout keeps the characters in the order given. This is where the second reordering
// is avoided: the text renderer wraps every label (rich and basic) this way before layout, because label
// texts are already in display order (shaped Arabic is visual); callers never wrap themselves.
// Line breaks ("\n") end a bidi paragraph, which is why each line gets its own pair.
std::string WrapLeftToRightOverride(std::string text);

}  // namespace valence::platform
