// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts of the current language beside the controller: one string field per text, the labels that
// show them, and the language-dependent layout that goes with a change of language.

#include <string>
#include <string_view>
#include <vector>

#include "localization/ui_strings.h"
#include "platform/scene/ui_node.h"

namespace valence {

class GameController;
struct Element;
struct GameFormat;
struct GameLanguage;

class GameTranslations : public UiStringFields<std::string> {
 public:
  using UiNode = platform::UiNode;

  // Switches the renderer to the bold material in black; the Arabic texts that must not take a label's
  // own colour start with it.
  static constexpr std::string_view blackRichTextTag = "<material=\"Cambay Bold TMP\"><color=\"black\">";

  explicit GameTranslations(GameController& controller) : gameController(controller) {}
  GameTranslations(const GameTranslations&) = delete;
  GameTranslations& operator=(const GameTranslations&) = delete;

  // Scene start: binds the labels by name and listens to the controller's rich answer field. Screens are
  // authored piece by piece, so a name the scene lacks leaves its reference null; the result lists them.
  std::vector<std::string> Start(UiNode& sceneRoot);
  // The per-frame step: keeps the caret of an Arabic answer at its visual end.
  void Update();

  // Applies a language to every text; stores it as the chosen one. Null does nothing.
  void ChangeGameLanguage(GameLanguage* lang);
  // Fills every string field for `newGameLanguage`; a record that is none of the fourteen changes nothing.
  void ChangeLanguageStrings();

  // --- language layout
  void UpdateMenuThreeGraphics();
  void ChangeGraphicsTextDirection(bool isRTL);
  void AdjustSizeAndBoldText();
  void ChangeBackgroundElementsLanguage();
  void AdjustTextInputForLanguage();
  void TextInputArabicOnValueChanged();
  // Relabels the question-type pages for the chosen answer format; null changes nothing.
  void ChangeQuestionTypeOptions(const GameFormat* gameFormat);

  // The atomic number as the question-type picture shows it in the current language.
  std::string GetLocalizedAtomicNumberForGraphic(const Element& thisElement) const;

  GameController& gameController;
  GameLanguage* newGameLanguage = nullptr;

  // Captions of the empty answer field that the menu texts lack (see typed_answer_captions.h).
  std::string nameOrSymbol, elementName, atomicSymbol;

  // --- labels that show the strings
  UiNode *multipleChoiceCategory_Text = nullptr, *findElementsCategory_Text = nullptr,
         *textInputCategory_Text = nullptr, *language_Text = nullptr, *restart_Text = nullptr, *start_Text = nullptr,
         *m4_start_Text = nullptr, *m10_start_Text = nullptr, *m2_select_Text = nullptr, *m3_select_Text = nullptr,
         *m4_select_Text = nullptr, *m7_select_Text = nullptr, *q_submit_Text = nullptr,
         *m2_textInput_submitExample_Text = nullptr, *m1_rateTheApp_Text = nullptr, *e_rateTheApp_Text = nullptr,
         *e_newHighScore_Text = nullptr, *elements10_Text = nullptr, *elements18_Text = nullptr,
         *elements26_Text = nullptr, *elements34_Text = nullptr, *elements54_Text = nullptr,
         *elements72_Text = nullptr, *elements90_Text = nullptr, *elements118_Text = nullptr,
         *period3Elements_Text = nullptr, *period4Elements_Text = nullptr, *period5Elements_Text = nullptr,
         *period6Elements_Text = nullptr, *period7Elements_Text = nullptr, *group1Elements_Text = nullptr,
         *group2Elements_Text = nullptr, *group13Elements_Text = nullptr, *group14Elements_Text = nullptr,
         *group15Elements_Text = nullptr, *group16Elements_Text = nullptr, *group17Elements_Text = nullptr,
         *group18Elements_Text = nullptr, *sBlockElements_Text = nullptr, *pBlockElements_Text = nullptr,
         *dBlockElements_Text = nullptr, *fBlockElements_Text = nullptr, *random20Elements_Text = nullptr,
         *nameToAtomicNumber_Text = nullptr, *nameToAtomicSymbol_Text = nullptr, *nameToAtomicWeight_Text = nullptr,
         *atomicNumberToName_Text = nullptr, *atomicSymbolToName_Text = nullptr, *atomicWeightToName_Text = nullptr,
         *m2_selectGame_title = nullptr, *m3_selectQuestions_title = nullptr, *m4_custom = nullptr,
         *m4_selectElements_title = nullptr, *m10_selectElements_title = nullptr, *m11_atomicNumber = nullptr,
         *m11_atomicWeight = nullptr, *m11_noPreviousScores = nullptr, *previousScores_Button = nullptr,
         *m8_settings_title = nullptr, *m8_settings_privacy_title = nullptr, *m8_changeLanguage = nullptr,
         *m8_sound = nullptr;
  // --- the question-type pictures of menu 3 and their sample labels
  std::vector<UiNode*> menu3ImgObjs;
  UiNode *nameToAtomicNumber_AtomicSymbol_Text = nullptr, *nameToAtomicNumber_AtomicName_Text = nullptr,
         *nameToAtomicNumber_AtomicNumber_Text = nullptr, *nameToAtomicSymbol_AtomicName_Text = nullptr,
         *nameToAtomicSymbol_AtomicSymbol_Text = nullptr, *nameToAtomicWeight_AtomicSymbol_Text = nullptr,
         *nameToAtomicWeight_AtomicName_Text = nullptr, *nameToAtomicWeight_AtomicWeight_Text = nullptr,
         *atomicNumberToName_AtomicNumber_Text = nullptr, *atomicNumberToName_AtomicSymbol_Text = nullptr,
         *atomicNumberToName_AtomicName_Text = nullptr, *atomicSymbolToName_AtomicSymbol_Text = nullptr,
         *atomicSymbolToName_AtomicName_Text = nullptr, *atomicWeightToName_AtomicWeight_Text = nullptr,
         *atomicWeightToName_AtomicSymbol_Text = nullptr, *atomicWeightToName_AtomicName_Text = nullptr;
  // --- the examples of menu 2's format pictures, in the current language
  UiNode* m2_textInput_nameExample_Text = nullptr;
  UiNode* m2_textInput_numberExample_Text = nullptr;
  UiNode* m2_multipleChoice_questionExample_Text = nullptr;
};

}  // namespace valence
