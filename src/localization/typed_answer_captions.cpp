// SPDX-License-Identifier: GPL-3.0-or-later
#include "localization/typed_answer_captions.h"

#include <array>
#include <utility>

namespace valence {

namespace {
// Finds the three captions of the typed answer field by language name. Arabic has its own
// constant, tested first, and the other thirteen languages sit in a table. All of it is constant
// data, so the returned references stay valid.
constexpr TypedAnswerCaptions kEnglish{"Name or Symbol", "Element Name", "Atomic Symbol"};

// Both forms of English share one set, as these captions are spelled alike in both.
constexpr std::array<std::pair<std::string_view, TypedAnswerCaptions>, 13> kCaptions{{
    {"English", kEnglish},
    {"EnglishAmerican", kEnglish},
    {"French", {"Nom ou symbole", "Nom de l’élément", "Symbole atomique"}},
    {"Spanish", {"Nombre o símbolo", "Nombre del elemento", "Símbolo atómico"}},
    {"Portuguese", {"Nome ou símbolo", "Nome do elemento", "Símbolo atómico"}},
    {"German", {"Name oder Symbol", "Elementname", "Elementsymbol"}},
    {"ChineseSimplified", {"名称或符号", "元素名称", "元素符号"}},
    {"ChineseTraditional", {"名稱或符號", "元素名稱", "元素符號"}},
    {"Japanese", {"名前または記号", "元素名", "元素記号"}},
    {"Russian", {"Название или символ", "Название элемента", "Символ элемента"}},
    {"Korean", {"이름 또는 기호", "원소 이름", "원소 기호"}},
    {"Italian", {"Nome o simbolo", "Nome dell’elemento", "Simbolo atomico"}},
    {"Indonesian", {"Nama atau simbol", "Nama unsur", "Simbol atom"}},
}};
// Kept in logical order, so it still has to be shaped before it is drawn.
constexpr TypedAnswerCaptions kArabic{"الاسم أو الرمز", "اسم العنصر", "رمز العنصر"};
}  // namespace

const TypedAnswerCaptions& TypedAnswerCaptionsFor(std::string_view languageName) {
  if (languageName == "Arabic") return kArabic;
  for (const auto& [name, captions] : kCaptions) {
    if (name == languageName) return captions;
  }
  // Names found in neither place get the English captions.
  return kEnglish;
}

}  // namespace valence
