// SPDX-License-Identifier: GPL-3.0-or-later
#include "localization/look_settings_texts.h"

#include <array>
#include <utility>

namespace valence {

namespace {
// Looks up the captions of the two look switches by language name. The texts are compile-time
// constants, so the returned reference stays valid for the whole run.
constexpr LookSettingsTexts kLookSettingsEnglish{"Clearer text", "Colour-blind colours"};

// The size must match the number of rows: a row too many does not compile, and one too few leaves
// a blank record at the end.
constexpr std::array<std::pair<std::string_view, LookSettingsTexts>, 14> kTexts{{
    {"English", kLookSettingsEnglish},
    {"EnglishAmerican", {"Clearer text", "Color-blind colors"}},
    {"French", {"Texte plus lisible", "Couleurs pour daltoniens"}},
    {"Spanish", {"Texto más legible", "Colores para daltónicos"}},
    {"Portuguese", {"Texto mais legível", "Cores para daltónicos"}},
    {"German", {"Deutlichere Schrift", "Farben für Farbenblinde"}},
    {"ChineseSimplified", {"更清晰的文字", "色盲友好配色"}},
    {"ChineseTraditional", {"更清晰的文字", "色盲友善配色"}},
    {"Japanese", {"文字を見やすく", "色覚に配慮した配色"}},
    {"Russian", {"Более чёткий текст", "Цвета для дальтоников"}},
    {"Korean", {"더 선명한 글자", "색각 이상자용 색상"}},
    {"Italian", {"Testo più leggibile", "Colori per daltonici"}},
    {"Indonesian", {"Teks lebih jelas", "Warna ramah buta warna"}},
    {"Arabic", {"نص أوضح", "ألوان لعمى الألوان"}},
}};
}  // namespace

// Compares names exactly, including case, so "english" matches no row and gets the fallback.
const LookSettingsTexts& LookSettingsTextsFor(std::string_view languageName) {
  for (const auto& [name, texts] : kTexts) {
    if (name == languageName) return texts;
  }
  // Returning the separate English constant spares callers a check for a missing language.
  return kLookSettingsEnglish;
}

}  // namespace valence
