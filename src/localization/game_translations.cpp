// SPDX-License-Identifier: GPL-3.0-or-later
#include "localization/game_translations.h"
#include "localization/typed_answer_captions.h"
#include "ui/label_access.h"

#include <algorithm>
#include <utility>

#include "platform/store/preferences_store.h"
#include "platform/text/rich_text_markup.h"
#include "platform/text/text_services.h"
#include "quiz/game_controller.h"

namespace valence {

namespace {

using platform::TextAlignment;
using platform::TextLabel;
using platform::UiNode;

// Keeps the interface in the player's language. Start binds the scene's labels to members by name;
// ChangeGameLanguage then fills the string members for the chosen language and writes them into
// the bound labels, so Start has to come first. One constant table ties a label's name to its node
// and its text, and both steps walk it. The sample pictures are filled apart from it, with gold's
// data from the catalogue. Arabic takes its own path throughout: its text is shaped before
// display, the pictures are mirrored, and typed text is shown through a second, shaped copy.
struct LabelRef {
  std::string_view name;
  UiNode* GameTranslations::*node;
  std::string GameTranslations::*text;  // what a change of language writes into it; null for none
};

// One text may serve several labels: `start` goes to start_Text, m4_start_Text and m10_start_Text.
// The rows with nullptr are the samples in the pictures, whose content comes from element data or
// is composed during the change of language. A label without a row here is neither bound by Start
// nor reported as missing.
constexpr LabelRef kLabels[] = {
    {"multipleChoiceCategory_Text", &GameTranslations::multipleChoiceCategory_Text, &GameTranslations::multipleChoiceCategory},
    {"findElementsCategory_Text", &GameTranslations::findElementsCategory_Text, &GameTranslations::findElementsCategory},
    {"textInputCategory_Text", &GameTranslations::textInputCategory_Text, &GameTranslations::textInputCategory},
    {"language_Text", &GameTranslations::language_Text, &GameTranslations::language},
    {"restart_Text", &GameTranslations::restart_Text, &GameTranslations::restart},
    {"start_Text", &GameTranslations::start_Text, &GameTranslations::start},
    {"m4_start_Text", &GameTranslations::m4_start_Text, &GameTranslations::start},
    {"m10_start_Text", &GameTranslations::m10_start_Text, &GameTranslations::start},
    {"m2_select_Text", &GameTranslations::m2_select_Text, &GameTranslations::select},
    {"m3_select_Text", &GameTranslations::m3_select_Text, &GameTranslations::select},
    {"m4_select_Text", &GameTranslations::m4_select_Text, &GameTranslations::select},
    {"m7_select_Text", &GameTranslations::m7_select_Text, &GameTranslations::select},
    {"q_submit_Text", &GameTranslations::q_submit_Text, &GameTranslations::submit},
    {"m2_textInput_submitExample_Text", &GameTranslations::m2_textInput_submitExample_Text, &GameTranslations::submit},
    {"m1_rateTheApp_Text", &GameTranslations::m1_rateTheApp_Text, &GameTranslations::rateTheApp},
    {"e_rateTheApp_Text", &GameTranslations::e_rateTheApp_Text, &GameTranslations::rateTheApp},
    {"e_newHighScore_Text", &GameTranslations::e_newHighScore_Text, &GameTranslations::newHighScore},
    {"elements10_Text", &GameTranslations::elements10_Text, &GameTranslations::elements10},
    {"elements18_Text", &GameTranslations::elements18_Text, &GameTranslations::elements18},
    {"elements26_Text", &GameTranslations::elements26_Text, &GameTranslations::elements26},
    {"elements34_Text", &GameTranslations::elements34_Text, &GameTranslations::elements34},
    {"elements54_Text", &GameTranslations::elements54_Text, &GameTranslations::elements54},
    {"elements72_Text", &GameTranslations::elements72_Text, &GameTranslations::elements72},
    {"elements90_Text", &GameTranslations::elements90_Text, &GameTranslations::elements90},
    {"elements118_Text", &GameTranslations::elements118_Text, &GameTranslations::elements118},
    {"period3Elements_Text", &GameTranslations::period3Elements_Text, &GameTranslations::period3Elements},
    {"period4Elements_Text", &GameTranslations::period4Elements_Text, &GameTranslations::period4Elements},
    {"period5Elements_Text", &GameTranslations::period5Elements_Text, &GameTranslations::period5Elements},
    {"period6Elements_Text", &GameTranslations::period6Elements_Text, &GameTranslations::period6Elements},
    {"period7Elements_Text", &GameTranslations::period7Elements_Text, &GameTranslations::period7Elements},
    {"group1Elements_Text", &GameTranslations::group1Elements_Text, &GameTranslations::group1Elements},
    {"group2Elements_Text", &GameTranslations::group2Elements_Text, &GameTranslations::group2Elements},
    {"group13Elements_Text", &GameTranslations::group13Elements_Text, &GameTranslations::group13Elements},
    {"group14Elements_Text", &GameTranslations::group14Elements_Text, &GameTranslations::group14Elements},
    {"group15Elements_Text", &GameTranslations::group15Elements_Text, &GameTranslations::group15Elements},
    {"group16Elements_Text", &GameTranslations::group16Elements_Text, &GameTranslations::group16Elements},
    {"group17Elements_Text", &GameTranslations::group17Elements_Text, &GameTranslations::group17Elements},
    {"group18Elements_Text", &GameTranslations::group18Elements_Text, &GameTranslations::group18Elements},
    {"sBlockElements_Text", &GameTranslations::sBlockElements_Text, &GameTranslations::sBlockElements},
    {"pBlockElements_Text", &GameTranslations::pBlockElements_Text, &GameTranslations::pBlockElements},
    {"dBlockElements_Text", &GameTranslations::dBlockElements_Text, &GameTranslations::dBlockElements},
    {"fBlockElements_Text", &GameTranslations::fBlockElements_Text, &GameTranslations::fBlockElements},
    {"random20Elements_Text", &GameTranslations::random20Elements_Text, &GameTranslations::random20Elements},
    {"nameToAtomicNumber_Text", &GameTranslations::nameToAtomicNumber_Text, &GameTranslations::nameToAtomicNumber},
    {"nameToAtomicSymbol_Text", &GameTranslations::nameToAtomicSymbol_Text, &GameTranslations::nameToAtomicSymbol},
    {"nameToAtomicWeight_Text", &GameTranslations::nameToAtomicWeight_Text, &GameTranslations::nameToAtomicWeight},
    {"atomicNumberToName_Text", &GameTranslations::atomicNumberToName_Text, &GameTranslations::atomicNumberToName},
    {"atomicSymbolToName_Text", &GameTranslations::atomicSymbolToName_Text, &GameTranslations::atomicSymbolToName},
    {"atomicWeightToName_Text", &GameTranslations::atomicWeightToName_Text, &GameTranslations::atomicWeightToName},
    {"m2_selectGame_title", &GameTranslations::m2_selectGame_title, &GameTranslations::selectGame},
    {"m3_selectQuestions_title", &GameTranslations::m3_selectQuestions_title, &GameTranslations::selectQuestions},
    {"m4_custom", &GameTranslations::m4_custom, &GameTranslations::custom},
    {"m4_selectElements_title", &GameTranslations::m4_selectElements_title, &GameTranslations::selectElements},
    {"m10_selectElements_title", &GameTranslations::m10_selectElements_title, &GameTranslations::selectElements},
    {"m11_atomicNumber", &GameTranslations::m11_atomicNumber, &GameTranslations::atomicNumber},
    {"m11_atomicWeight", &GameTranslations::m11_atomicWeight, &GameTranslations::atomicWeight},
    {"m11_noPreviousScores", &GameTranslations::m11_noPreviousScores, &GameTranslations::noPreviousScores},
    {"previousScores_Button", &GameTranslations::previousScores_Button, &GameTranslations::previousScores},
    {"m8_settings_title", &GameTranslations::m8_settings_title, &GameTranslations::gameSettings},
    {"m8_settings_privacy_title", &GameTranslations::m8_settings_privacy_title, &GameTranslations::privacySettings},
    {"m8_changeLanguage", &GameTranslations::m8_changeLanguage, &GameTranslations::changeLanguage},
    {"m8_sound", &GameTranslations::m8_sound, &GameTranslations::sound},
    {"nameToAtomicNumber_AtomicSymbol_Text", &GameTranslations::nameToAtomicNumber_AtomicSymbol_Text, nullptr},
    {"nameToAtomicNumber_AtomicName_Text", &GameTranslations::nameToAtomicNumber_AtomicName_Text, nullptr},
    {"nameToAtomicNumber_AtomicNumber_Text", &GameTranslations::nameToAtomicNumber_AtomicNumber_Text, nullptr},
    {"nameToAtomicSymbol_AtomicName_Text", &GameTranslations::nameToAtomicSymbol_AtomicName_Text, nullptr},
    {"nameToAtomicSymbol_AtomicSymbol_Text", &GameTranslations::nameToAtomicSymbol_AtomicSymbol_Text, nullptr},
    {"nameToAtomicWeight_AtomicSymbol_Text", &GameTranslations::nameToAtomicWeight_AtomicSymbol_Text, nullptr},
    {"nameToAtomicWeight_AtomicName_Text", &GameTranslations::nameToAtomicWeight_AtomicName_Text, nullptr},
    {"nameToAtomicWeight_AtomicWeight_Text", &GameTranslations::nameToAtomicWeight_AtomicWeight_Text, nullptr},
    {"atomicNumberToName_AtomicNumber_Text", &GameTranslations::atomicNumberToName_AtomicNumber_Text, nullptr},
    {"atomicNumberToName_AtomicSymbol_Text", &GameTranslations::atomicNumberToName_AtomicSymbol_Text, nullptr},
    {"atomicNumberToName_AtomicName_Text", &GameTranslations::atomicNumberToName_AtomicName_Text, nullptr},
    {"atomicSymbolToName_AtomicSymbol_Text", &GameTranslations::atomicSymbolToName_AtomicSymbol_Text, nullptr},
    {"atomicSymbolToName_AtomicName_Text", &GameTranslations::atomicSymbolToName_AtomicName_Text, nullptr},
    {"atomicWeightToName_AtomicWeight_Text", &GameTranslations::atomicWeightToName_AtomicWeight_Text, nullptr},
    {"atomicWeightToName_AtomicSymbol_Text", &GameTranslations::atomicWeightToName_AtomicSymbol_Text, nullptr},
    {"atomicWeightToName_AtomicName_Text", &GameTranslations::atomicWeightToName_AtomicName_Text, nullptr},
    {"m2_textInput_nameExample_Text", &GameTranslations::m2_textInput_nameExample_Text, nullptr},
    {"m2_textInput_numberExample_Text", &GameTranslations::m2_textInput_numberExample_Text, nullptr},
    {"m2_multipleChoice_questionExample_Text", &GameTranslations::m2_multipleChoice_questionExample_Text, nullptr},
};

// Two captions are spelled with capitals in places; either spelling binds.
constexpr std::pair<std::string_view, std::string_view> kAlternateNames[] = {
    {"m4_select_Text", "m4_Select_Text"},
    {"m4_start_Text", "m4_Start_Text"},
};

// Node names of the six example pictures, which are mirrored as a whole for Arabic. The string
// members of the same names hold the captions, not the pictures.
constexpr std::string_view kMenu3Pictures[] = {"nameToAtomicNumber", "nameToAtomicSymbol", "nameToAtomicWeight",
                                               "atomicNumberToName", "atomicSymbolToName", "atomicWeightToName"};

// Gold's atomic number. It is also the smallest catalogue size the pictures can use, because
// element Z is at index Z - 1 and gold therefore at 78.
constexpr int kGold = 79;

// An auto-sized label shrinks from its maximum, so that is the size that counts.
void SetFontSize(UiNode* node, float size) {
  TextLabel* label = LabelOf(node);
  // A node without a label is left as it is.
  if (label == nullptr) return;
  label->fontSize = size;
  label->fontSizeMax = size;
  // Keeps the minimum from exceeding the maximum: with a size of 75 a minimum of 80 drops to 75,
  // while one of 20 stays.
  if (label->fontSizeMin > size) label->fontSizeMin = size;
}

// Does nothing when the node yields no label, so callers can pass optional nodes.
void SetAlignment(UiNode* node, TextAlignment alignment) {
  if (TextLabel* label = LabelOf(node)) label->alignment = alignment;
}

// Switches only the label; the node itself stays active and keeps its place.
void SetLabelEnabled(UiNode* node, bool enabled) {
  if (TextLabel* label = LabelOf(node)) label->enabled = enabled;
}

// Sets the scale outright instead of multiplying it, so mirroring twice in a row still leaves the
// node mirrored once.
void SetScale(UiNode* node, platform::Vector3 scale) {
  if (node) node->localScale = scale;
}

// Looks for the usual spelling first and tries the alternate only when that fails: m4_select_Text,
// if absent, is sought again as m4_Select_Text. Null means that neither exists.
UiNode* FindTolerant(UiNode& root, std::string_view name) {
  if (UiNode* node = root.Find(name)) return node;
  for (const auto& [usual, alternate] : kAlternateNames) {
    // A usual name has a single alternate, so the result of this search is final even when it is
    // null.
    if (usual == name) return root.Find(alternate);
  }
  return nullptr;
}

// Builds one displayable string from the parts of an Arabic entry. The two halves are shaped
// separately, and the tag and the joiner are added around them unshaped, so the shaper never sees
// their characters.
std::string ShapedArabic(const ArabicText& value) {
  std::string text = value.withBoldBlackTag ? std::string(GameTranslations::blackRichTextTag) : std::string();
  text += platform::ShapeArabic(value.first, false, true);
  text += value.joiner;
  // An entry may consist of a first half only; the joiner is appended either way.
  if (!value.second.empty()) text += platform::ShapeArabic(value.second, false, true);
  return text;
}

}  // namespace

// Binds every label and picture and returns the names that were not found, carrying on past each
// gap so that the caller gets the whole list at once. No caption is written here; that waits for
// ChangeGameLanguage. Meant to be called once, as each call adds another listener to the input
// field.
std::vector<std::string> GameTranslations::Start(UiNode& sceneRoot) {
  std::vector<std::string> missing;
  for (const LabelRef& ref : kLabels) {
    // The result is stored even when it is null, so a member never keeps a node from an earlier
    // binding.
    this->*ref.node = FindTolerant(sceneRoot, ref.name);
    if (this->*ref.node == nullptr) missing.emplace_back(ref.name);
  }
  // Without this a repeated call would list the pictures twice.
  menu3ImgObjs.clear();
  for (std::string_view name : kMenu3Pictures) {
    if (UiNode* picture = sceneRoot.Find(name)) {
      // Only pictures that were found go in, so the list holds no null.
      menu3ImgObjs.push_back(picture);
    } else {
      missing.emplace_back(name);
    }
  }
  // The controller must have its rich field by now; otherwise no listener is added, and the
  // returned list does not mention it.
  UiNode* richField = gameController.q_TextInput_InputField_Rich;
  if (richField && richField->inputField()) {
    // The listener is added whatever the language is, and the method it calls returns at once
    // unless Arabic is current. It captures `this`, so this object has to outlive the field's list
    // of listeners.
    richField->inputField()->onValueChanged.push_back(
        [this](const std::string&) { TextInputArabicOnValueChanged(); });
  }
  return missing;
}

// Puts the caret back at the end of the typed text while Arabic is current and the menu number is
// 0. The player thus goes on typing at the end, wherever the caret had been moved.
void GameTranslations::Update() {
  const GameController& g = gameController;
  // Languages are compared by the address of the controller's record, not by name. The null test
  // comes first so that an unset language cannot equal an unset Arabic record.
  if (g.currentMenu != 0 || g.currentLanguage == nullptr || g.currentLanguage != g.arabic.get()) return;
  if (g.q_TextInput_InputField_Rich == nullptr) return;
  platform::InputField* field = g.q_TextInput_InputField_Rich->inputField();
  // The caret counts bytes of the typed text; its end is where the shaped copy ends on screen.
  if (field) field->caretPosition = static_cast<int>(field->text.size());
}

// Applies a language to everything on screen; null changes nothing. The strings come from
// `newGameLanguage`, but the sides, the background and the choice of input field follow the
// controller's `currentLanguage`. Both must therefore name the same record, or the captions would
// be in one language and the layout in that of another.
void GameTranslations::ChangeGameLanguage(GameLanguage* lang) {
  if (lang == nullptr) return;
  GameController& g = gameController;
  // 1, 2.
  newGameLanguage = lang;
  // The name is stored because the record's address means nothing in a later run.
  g.services.prefs.SetString("currentLanguage", lang->name);
  // 3 to 5.
  g.ChangeTitleImage();
  // Has to precede steps 6 and 8, which hand out the strings filled here; the other way round they
  // would pass on the previous language's.
  ChangeLanguageStrings();
  UpdateMenuThreeGraphics();
  AdjustSizeAndBoldText();
  ChangeBackgroundElementsLanguage();
  AdjustTextInputForLanguage();
  // 6.
  for (const LabelRef& ref : kLabels) {
    // The rows without a text are skipped: reading through a null member pointer is undefined, and
    // their labels get their samples elsewhere.
    if (ref.text) SetLabelText(this->*ref.node, this->*ref.text);
  }
  // 7. The arrow points at where the answer goes, which is the other side for Arabic.
  const bool isArabic = g.currentLanguage != nullptr && g.currentLanguage == g.arabic.get();
  const std::string hydrogen = g.GetLocalizedElementName(1, false);
  SetLabelText(m2_textInput_nameExample_Text, isArabic ? "<sprite=0>" + hydrogen : hydrogen + " <sprite=0>");
  SetAlignment(m2_textInput_nameExample_Text, isArabic ? TextAlignment::Right : TextAlignment::Left);
  // The pictures' other samples speak the language too: the asked gold and hydrogen's number.
  SetLabelText(m2_multipleChoice_questionExample_Text, g.GetLocalizedElementName(79, false));
  // front() is undefined on an empty vector. Hydrogen, with atomic number 1, is at index 0.
  if (!g.periodicTable.Elements.empty()) {
    SetLabelText(m2_textInput_numberExample_Text, GetLocalizedAtomicNumberForGraphic(g.periodicTable.Elements.front()));
  }
  // 8.
  GameController::periodicTableGameFormat.localizedString = findElementsCategory;
  GameController::multipleChoiceGameFormat.localizedString = multipleChoiceCategory;
  GameController::textInputGameFormat.localizedString = textInputCategory;
  GameController::nameToAtomicNumber.localizedString = nameToAtomicNumber;
  GameController::nameToAtomicSymbol.localizedString = nameToAtomicSymbol;
  GameController::nameToAtomicWeight.localizedString = nameToAtomicWeight;
  // This is the by-name wording. ChangeQuestionTypeOptions replaces it, and that of
  // atomicWeightToName, for the table format, so it has to run after a change of language to have
  // effect.
  GameController::atomicNumberToName.localizedString = atomicNumberToName;
  GameController::atomicSymbolToName.localizedString = atomicSymbolToName;
  GameController::atomicWeightToName.localizedString = atomicWeightToName;
  // 9. Arabic is typed into a label of its own; the visible one gets the shaped copy.
  platform::InputField* field = g.q_TextInput_InputField_Rich ? g.q_TextInput_InputField_Rich->inputField() : nullptr;
  UiNode* drawnInto = isArabic ? g.q_TextInput_Text_Rich_Arabic : g.q_TextInput_Text_Rich;
  // If either the field or the label is absent, the field keeps drawing where it did before.
  if (field && drawnInto) field->textComponent = drawnInto;
  const TextAlignment side = isArabic ? TextAlignment::Right : TextAlignment::Left;
  SetAlignment(g.q_TextInput_Text_Rich, side);
  SetAlignment(g.q_TextInput_Placeholder_Rich, side);
  // The wide margin keeps the text clear of the result mark, which changes sides with the text.
  for (UiNode* node : {g.q_TextInput_Text_Rich, g.q_TextInput_Placeholder_Rich}) {
    // Either node may be absent or carry no label; the other is still adjusted.
    if (node == nullptr || node->label() == nullptr) continue;
    platform::Margins& m = node->label()->margin;
    // Sorting the two margins instead of swapping them makes the step repeatable. Margins of 20
    // and 80 become left 80 and right 20 for Arabic, and a second Arabic call gives the same,
    // where a swap would undo the first.
    const float narrow = std::min(m.left, m.right), wide = std::max(m.left, m.right);
    m.left = isArabic ? wide : narrow;
    m.right = isArabic ? narrow : wide;
  }
  // The mark sits opposite the side the text is aligned to: Arabic text is on the right, so the
  // mark goes to x = -320.
  if (g.q_TextInput_ResultMark) g.q_TextInput_ResultMark->SetLocalPosition({isArabic ? -320.0f : 320.0f, 0, 0});
  g.ArrangePastResultsInfo(isArabic);
  // Han characters differ between the languages that write them: every text takes the language's face.
  g.MarkTextLanguages(lang->name);
}

// Fills the string members for `newGameLanguage` and touches no label. A record that matches none
// of the controller's languages still changes the three typed-answer captions, but leaves the
// other strings as they were.
void GameTranslations::ChangeLanguageStrings() {
  const GameController& g = gameController;
  const GameLanguage* lang = newGameLanguage;
  if (lang == nullptr) return;
  // These captions are chosen by the language's name, whereas the tables below are chosen by the
  // record's address.
  const TypedAnswerCaptions& captions = TypedAnswerCaptionsFor(lang->name);
  const bool rightToLeft = lang == g.arabic.get();
  // Arabic captions are shaped and then given the black tag in front; for the other languages the
  // text is copied unchanged.
  auto caption = [&](std::string_view text) {
    return rightToLeft ? std::string(blackRichTextTag) + platform::ShapeArabic(text, false, true) : std::string(text);
  };
  nameOrSymbol = caption(captions.nameOrSymbol);
  elementName = caption(captions.elementName);
  atomicSymbol = caption(captions.atomicSymbol);
  // Views this object as its set of string fields, so what ForEachUiString assigns lands in the
  // members that kLabels points at.
  UiStringFields<std::string>& fields = *this;
  // Arabic is handled apart because its values are ArabicText entries, with halves, joiner and
  // tag, and not plain strings.
  if (lang == g.arabic.get()) {
    ForEachUiString(fields, ui_strings::arabic,
                    [](std::string_view, std::string& field, const ArabicText& value) { field = ShapedArabic(value); });
    return;
  }
  // Built on each call because the records' addresses are known only at run time. Both English
  // records share one table. A new language needs a row here, or its captions would stay in the
  // language shown before.
  const std::pair<const GameLanguage*, const UiStrings*> tables[] = {
      {g.english.get(), &ui_strings::english},
      {g.englishAmerican.get(), &ui_strings::english},
      {g.french.get(), &ui_strings::french},
      {g.spanish.get(), &ui_strings::spanish},
      {g.portuguese.get(), &ui_strings::portuguese},
      {g.german.get(), &ui_strings::german},
      {g.chineseSimplified.get(), &ui_strings::chineseSimplified},
      {g.chineseTraditional.get(), &ui_strings::chineseTraditional},
      {g.japanese.get(), &ui_strings::japanese},
      {g.russian.get(), &ui_strings::russian},
      {g.korean.get(), &ui_strings::korean},
      {g.italian.get(), &ui_strings::italian},
      {g.indonesian.get(), &ui_strings::indonesian},
  };
  for (const auto& [record, strings] : tables) {
    // Identity decides: a copy of a record with the same name would not match.
    if (record != lang) continue;
    ForEachUiString(fields, *strings,
                    [](std::string_view, std::string& field, std::string_view value) { field = std::string(value); });
    return;
  }
}

// Turns the example pictures to the reading direction and fills them with gold's symbol, name,
// number and weight. The direction comes from `newGameLanguage`, while the words are fetched
// through the controller.
void GameTranslations::UpdateMenuThreeGraphics() {
  const GameController& g = gameController;
  const bool isRTL = newGameLanguage != nullptr && newGameLanguage == g.arabic.get();
  ChangeGraphicsTextDirection(isRTL);
  // A scale of -1 in x flips a picture so that it runs from right to left. The labels inside flip
  // with it, which ChangeGraphicsTextDirection undoes: -1 times -1 is 1.
  for (UiNode* picture : menu3ImgObjs) SetScale(picture, isRTL ? platform::Vector3{-1, 1, 0} : platform::Vector3{1, 1, 0});
  // Checked after the mirroring, so the direction is right even when the catalogue is still too
  // short to supply gold. 79 elements are just enough.
  if (g.periodicTable.Elements.size() < static_cast<std::size_t>(kGold)) return;
  const Element& gold = g.periodicTable.Elements[kGold - 1];
  // The symbol is the same in every language and is taken straight from the element; the other
  // three values are localized.
  const std::string& symbol = gold.AtomicSymbol;
  const std::string name = g.GetLocalizedElementName(kGold, false);
  const std::string number = GetLocalizedAtomicNumberForGraphic(gold);
  const std::string weight = g.GetLocalizedAtomicWeightString(gold, false);
  // In these label names the part before the underscore is the picture and the part after it the
  // value shown, so the same four values are spread over all six pictures.
  SetLabelText(nameToAtomicNumber_AtomicSymbol_Text, symbol);
  SetLabelText(nameToAtomicNumber_AtomicName_Text, name);
  SetLabelText(nameToAtomicNumber_AtomicNumber_Text, number);
  SetLabelText(nameToAtomicSymbol_AtomicName_Text, name);
  SetLabelText(nameToAtomicSymbol_AtomicSymbol_Text, symbol);
  SetLabelText(nameToAtomicWeight_AtomicSymbol_Text, symbol);
  SetLabelText(nameToAtomicWeight_AtomicName_Text, name);
  SetLabelText(nameToAtomicWeight_AtomicWeight_Text, weight);
  SetLabelText(atomicNumberToName_AtomicNumber_Text, number);
  SetLabelText(atomicNumberToName_AtomicSymbol_Text, symbol);
  SetLabelText(atomicNumberToName_AtomicName_Text, name);
  SetLabelText(atomicSymbolToName_AtomicSymbol_Text, symbol);
  SetLabelText(atomicSymbolToName_AtomicName_Text, name);
  SetLabelText(atomicWeightToName_AtomicWeight_Text, weight);
  SetLabelText(atomicWeightToName_AtomicSymbol_Text, symbol);
  SetLabelText(atomicWeightToName_AtomicName_Text, name);
}

// Works only together with the scale of the pictures: called alone for Arabic, it would turn the
// labels backwards.
void GameTranslations::ChangeGraphicsTextDirection(bool isRTL) {
  // Inside a mirrored picture a mirrored label reads the right way round again.
  const platform::Vector3 scale = isRTL ? platform::Vector3{-1, 1, 0} : platform::Vector3{1, 1, 1};
  // This list has to cover every label inside the mirrored pictures. One that is left out would
  // read backwards in Arabic.
  for (UiNode* label :
       {nameToAtomicNumber_AtomicSymbol_Text, nameToAtomicNumber_AtomicName_Text, nameToAtomicNumber_AtomicNumber_Text,
        nameToAtomicSymbol_AtomicName_Text, nameToAtomicSymbol_AtomicSymbol_Text, nameToAtomicWeight_AtomicSymbol_Text,
        nameToAtomicWeight_AtomicName_Text, nameToAtomicWeight_AtomicWeight_Text, atomicNumberToName_AtomicNumber_Text,
        atomicNumberToName_AtomicSymbol_Text, atomicNumberToName_AtomicName_Text, atomicSymbolToName_AtomicSymbol_Text,
        atomicSymbolToName_AtomicName_Text, atomicWeightToName_AtomicWeight_Text, atomicWeightToName_AtomicSymbol_Text,
        atomicWeightToName_AtomicName_Text}) {
    SetScale(label, scale);
  }
}

// Gives the menu captions one common size after each change of language. Labels that are not
// listed, such as restart_Text, keep the size they have.
void GameTranslations::AdjustSizeAndBoldText() {
  for (UiNode* label :
       {multipleChoiceCategory_Text, findElementsCategory_Text, textInputCategory_Text, language_Text, start_Text,
        elements10_Text, elements18_Text, elements26_Text, elements34_Text, elements54_Text, elements72_Text,
        elements90_Text, elements118_Text, period3Elements_Text, period4Elements_Text, period5Elements_Text,
        period6Elements_Text, period7Elements_Text, group1Elements_Text, group2Elements_Text, group13Elements_Text,
        group14Elements_Text, group15Elements_Text, group16Elements_Text, group17Elements_Text, group18Elements_Text,
        sBlockElements_Text, pBlockElements_Text, dBlockElements_Text, fBlockElements_Text, random20Elements_Text,
        nameToAtomicNumber_Text, nameToAtomicSymbol_Text, nameToAtomicWeight_Text, atomicNumberToName_Text,
        atomicSymbolToName_Text, atomicWeightToName_Text}) {
    // For an auto-sized label 75 is the upper limit, so a long translation can still shrink below
    // it, down to the label's minimum.
    SetFontSize(label, 75);
  }
  // Every language's period names are short enough for the common size, so none is set smaller.
}

// Rewrites the name and number on the background squares. Only the number is shaped here; the name
// is used as the controller returns it.
void GameTranslations::ChangeBackgroundElementsLanguage() {
  const GameController& g = gameController;
  const bool isArabic = g.currentLanguage != nullptr && g.currentLanguage == g.arabic.get();
  for (const auto& square : g.backgroundElements) {
    // A square with no element assigned keeps its present text.
    if (square.Element == nullptr) continue;
    const int number = square.Element->AtomicNumber;
    SetLabelText(square.SecondaryText, g.GetLocalizedElementName(number, false));
    const std::string digits = std::to_string(number);
    // For gold the digits are "79": Arabic shows them as the shaper returns them, any other
    // language as they are.
    SetLabelText(square.AtomicNumberText, isArabic ? platform::ShapeArabic(digits, true, true) : digits);
  }
}

// Shows exactly one of the two input fields, as the language's record asks, by giving them
// opposite states. With no current language both stay as they are.
void GameTranslations::AdjustTextInputForLanguage() {
  const GameLanguage* current = gameController.currentLanguage;
  if (current == nullptr) return;
  if (UiNode* rich = gameController.q_TextInput_InputField_Rich) rich->SetActive(current->usesRichInputField);
  if (UiNode* basic = gameController.q_TextInput_InputField_Basic) basic->SetActive(!current->usesRichInputField);
}

// Runs on each change of the rich field and writes a display copy of the typed text into the
// visible label. The field's own text is left unshaped, so the next change starts again from what
// the player typed and not from text that has been shaped already.
void GameTranslations::TextInputArabicOnValueChanged() {
  const GameController& g = gameController;
  // In other languages the field draws into the visible label itself and needs no copy.
  if (g.currentLanguage == nullptr || g.currentLanguage != g.arabic.get()) return;
  UiNode* richField = g.q_TextInput_InputField_Rich;
  if (richField == nullptr || richField->inputField() == nullptr) return;
  const std::string& typed = richField->inputField()->text;
  // Markup typed by the player is shown as it stands rather than shaped into nonsense, and as text.
  SetLabelText(g.q_TextInput_Text_Rich, typed.find('<') != std::string::npos
                                            ? platform::EscapeRichText(typed)
                                            : platform::ShapeArabic(typed, false, true));
}

// Adapts the six question types to the chosen game format, in both their captions and their
// pictures. It uses the strings of the last change of language, so they must be filled first. Null
// changes nothing.
void GameTranslations::ChangeQuestionTypeOptions(const GameFormat* gameFormat) {
  // The format is recognised by the address of the controller's static object, so a copy of it
  // would count as another format.
  if (gameFormat == nullptr) return;
  // The table format answers these two by the symbol, so their pictures show no name.
  const bool bySymbol = gameFormat == &GameController::periodicTableGameFormat;
  SetLabelEnabled(atomicWeightToName_AtomicName_Text, !bySymbol);
  SetLabelEnabled(atomicNumberToName_AtomicName_Text, !bySymbol);
  // These three captions read the same in every format; only the number and weight questions below
  // have a by-symbol wording.
  SetLabelText(nameToAtomicNumber_Text, nameToAtomicNumber);
  SetLabelText(nameToAtomicSymbol_Text, nameToAtomicSymbol);
  SetLabelText(nameToAtomicWeight_Text, nameToAtomicWeight);
  SetLabelText(atomicNumberToName_Text, bySymbol ? atomicNumberToAtomicSymbol : atomicNumberToName);
  SetLabelText(atomicSymbolToName_Text, atomicSymbolToName);
  SetLabelText(atomicWeightToName_Text, bySymbol ? atomicWeightToAtomicSymbol : atomicWeightToName);
  // With the name hidden, the symbol moves from y = 35.7 to 17; x stays at 214. Both values are
  // set outright, so going back to another format restores the first position.
  const platform::Vector3 symbolPosition{214, bySymbol ? 17.0f : 35.7f, 0};
  if (atomicNumberToName_AtomicSymbol_Text) atomicNumberToName_AtomicSymbol_Text->SetLocalPosition(symbolPosition);
  if (atomicWeightToName_AtomicSymbol_Text) atomicWeightToName_AtomicSymbol_Text->SetLocalPosition(symbolPosition);
  // The shared question types get the same wording as the labels above, so that text taken from
  // them agrees with the menu.
  GameController::atomicNumberToName.localizedString = bySymbol ? atomicNumberToAtomicSymbol : atomicNumberToName;
  GameController::atomicWeightToName.localizedString = bySymbol ? atomicWeightToAtomicSymbol : atomicWeightToName;
}

// Turns the number into decimal digits, "79" for gold, and leaves it to the controller to shape
// them for the current language. Both the gold pictures and the hydrogen sample use it.
std::string GameTranslations::GetLocalizedAtomicNumberForGraphic(const Element& thisElement) const {
  return gameController.ShapeForCurrentLanguage(std::to_string(thisElement.AtomicNumber));
}

}  // namespace valence
