// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The fixed texts of the menus, one field per text, for every language.

#include <string_view>

namespace valence {

// One value per text of the menus; T is the kind of value (a constant, a stored string, a recipe).
template <class T>
struct UiStringFields {
  // All fields share one type, so a positional initializer that swaps two texts still compiles and
  // shows them in each other's place. Keep this order in step with such initializers, and with the
  // visiting order of ForEachUiString.
  T multipleChoiceCategory;
  T findElementsCategory;
  T textInputCategory;
  T language;
  T restart;
  T select;
  T start;
  T submit;
  T selectGame;
  T selectQuestions;
  T selectElements;
  T noPreviousScores;
  T previousScores;
  T gameSettings;
  T privacySettings;
  T changeLanguage;
  T sound;
  T custom;
  T newHighScore;
  // Besides its place in the menus' texts, DesktopTranslations adds this one and atomicWeight to
  // the search keywords of each language that has plain strings, so rewording either also changes
  // the desktop entry.
  T atomicNumber;
  T atomicWeight;
  // The numbers in these names are unevenly spaced (10, 18, 26, 34, 54, 72, 90, 118), so a field
  // can't be found from its number by a fixed step.
  T elements10;
  T elements18;
  T elements26;
  T elements34;
  T elements54;
  T elements72;
  T elements90;
  T elements118;
  T period3Elements;
  T period4Elements;
  T period5Elements;
  T period6Elements;
  T period7Elements;
  // The numbers jump from 2 to 13: group 13 is the third of these fields, not the thirteenth,
  // which matters to code that maps a group to its text.
  T group1Elements;
  T group2Elements;
  T group13Elements;
  T group14Elements;
  T group15Elements;
  T group16Elements;
  T group17Elements;
  T group18Elements;
  T sBlockElements;
  T pBlockElements;
  T dBlockElements;
  T fBlockElements;
  T random20Elements;
  // The pairs are not complete in both directions: a symbol leads to a name, but there is no field
  // from a symbol to a number or a weight.
  T nameToAtomicNumber;
  T nameToAtomicSymbol;
  T nameToAtomicWeight;
  T atomicNumberToName;
  T atomicSymbolToName;
  T atomicWeightToName;
  T atomicWeightToAtomicSymbol;
  T atomicNumberToAtomicSymbol;
  // A field added to this struct also needs a visit line in ForEachUiString; without it the code
  // still compiles, but the visitor never sees the new text.
  T rateTheApp;
};

// Calls visit(name, a.field, b.field) for every field, in declaration order.
template <class A, class B, class Visit>
void ForEachUiString(A& a, B& b, Visit&& visit) {
  // The two objects may hold different kinds of value: with a const UiStringFields<ArabicText> as
  // `a` and a UiStringFields<std::string> as `b`, the visitor can read each recipe and write the
  // finished string through the second reference. It must therefore accept both field types. The
  // same visitor object takes every call, so state it keeps carries over from field to field, and
  // its return value is ignored, so it can't stop the walk early.
  visit("multipleChoiceCategory", a.multipleChoiceCategory, b.multipleChoiceCategory);
  visit("findElementsCategory", a.findElementsCategory, b.findElementsCategory);
  visit("textInputCategory", a.textInputCategory, b.textInputCategory);
  visit("language", a.language, b.language);
  visit("restart", a.restart, b.restart);
  visit("select", a.select, b.select);
  visit("start", a.start, b.start);
  visit("submit", a.submit, b.submit);
  visit("selectGame", a.selectGame, b.selectGame);
  visit("selectQuestions", a.selectQuestions, b.selectQuestions);
  visit("selectElements", a.selectElements, b.selectElements);
  visit("noPreviousScores", a.noPreviousScores, b.noPreviousScores);
  visit("previousScores", a.previousScores, b.previousScores);
  visit("gameSettings", a.gameSettings, b.gameSettings);
  visit("privacySettings", a.privacySettings, b.privacySettings);
  visit("changeLanguage", a.changeLanguage, b.changeLanguage);
  visit("sound", a.sound, b.sound);
  visit("custom", a.custom, b.custom);
  visit("newHighScore", a.newHighScore, b.newHighScore);
  visit("atomicNumber", a.atomicNumber, b.atomicNumber);
  visit("atomicWeight", a.atomicWeight, b.atomicWeight);
  visit("elements10", a.elements10, b.elements10);
  visit("elements18", a.elements18, b.elements18);
  visit("elements26", a.elements26, b.elements26);
  visit("elements34", a.elements34, b.elements34);
  visit("elements54", a.elements54, b.elements54);
  visit("elements72", a.elements72, b.elements72);
  visit("elements90", a.elements90, b.elements90);
  visit("elements118", a.elements118, b.elements118);
  visit("period3Elements", a.period3Elements, b.period3Elements);
  visit("period4Elements", a.period4Elements, b.period4Elements);
  visit("period5Elements", a.period5Elements, b.period5Elements);
  visit("period6Elements", a.period6Elements, b.period6Elements);
  visit("period7Elements", a.period7Elements, b.period7Elements);
  visit("group1Elements", a.group1Elements, b.group1Elements);
  visit("group2Elements", a.group2Elements, b.group2Elements);
  visit("group13Elements", a.group13Elements, b.group13Elements);
  visit("group14Elements", a.group14Elements, b.group14Elements);
  visit("group15Elements", a.group15Elements, b.group15Elements);
  visit("group16Elements", a.group16Elements, b.group16Elements);
  visit("group17Elements", a.group17Elements, b.group17Elements);
  visit("group18Elements", a.group18Elements, b.group18Elements);
  visit("sBlockElements", a.sBlockElements, b.sBlockElements);
  visit("pBlockElements", a.pBlockElements, b.pBlockElements);
  visit("dBlockElements", a.dBlockElements, b.dBlockElements);
  visit("fBlockElements", a.fBlockElements, b.fBlockElements);
  visit("random20Elements", a.random20Elements, b.random20Elements);
  visit("nameToAtomicNumber", a.nameToAtomicNumber, b.nameToAtomicNumber);
  visit("nameToAtomicSymbol", a.nameToAtomicSymbol, b.nameToAtomicSymbol);
  visit("nameToAtomicWeight", a.nameToAtomicWeight, b.nameToAtomicWeight);
  visit("atomicNumberToName", a.atomicNumberToName, b.atomicNumberToName);
  visit("atomicSymbolToName", a.atomicSymbolToName, b.atomicSymbolToName);
  visit("atomicWeightToName", a.atomicWeightToName, b.atomicWeightToName);
  visit("atomicWeightToAtomicSymbol", a.atomicWeightToAtomicSymbol, b.atomicWeightToAtomicSymbol);
  visit("atomicNumberToAtomicSymbol", a.atomicNumberToAtomicSymbol, b.atomicNumberToAtomicSymbol);
  // The quoted name must be kept equal to the field's name by hand, as must the fields taken from
  // `a` and `b`; a mismatch between fields of the same type compiles.
  visit("rateTheApp", a.rateTheApp, b.rateTheApp);
}

// An Arabic text: shaped `first`, then `joiner` as it stands, then shaped `second`; `withBoldBlackTag` puts
// the bold black markup in front.
struct ArabicText {
  // Comes first in the aggregate, so a positional initializer has to give it before the texts.
  bool withBoldBlackTag = false;
  std::string_view first;
  // Left out of the shaping, so characters that must stay exactly as written belong here. Left
  // empty together with `second`, it reduces the recipe to one shaped text.
  std::string_view joiner;
  std::string_view second;
};

using UiStrings = UiStringFields<std::string_view>;

namespace ui_strings {
// American English uses `english`.
extern const UiStrings english, french, spanish, portuguese, german, italian, indonesian, russian, chineseSimplified, chineseTraditional, japanese, korean;
// A type of its own, so a `const UiStrings*` can't point to it; the language table in
// desktop_entry.cpp holds nullptr for Arabic instead.
extern const UiStringFields<ArabicText> arabic;
}  // namespace ui_strings

}  // namespace valence
