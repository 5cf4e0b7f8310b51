// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "localization/game_translations.h"
#include "platform/store/preferences_store.h"
#include "platform/text/text_services.h"
#include "platform/text/rich_text_markup.h"
#include "support/game_fixture.h"

namespace valence {
namespace {

using platform::TextAlignment;
using platform::UiNode;
using testing::GameFixture;

// The game's scene with the labels and pictures of screens not built yet added.
class ChangeGameLanguage : public ::testing::Test {
 protected:
  // Each test calls f.Start() itself, after SetUp has run, so the nodes added here are already in
  // the scene when the game starts. They all sit below one "labels" node, but Node() finds them by
  // name alone.
  void SetUp() override {
    UiNode& root = *f.scene;
    UiNode& labels = root.CreateChild("labels");
    for (const char* name :
         {"multipleChoiceCategory_Text", "findElementsCategory_Text", "textInputCategory_Text", "language_Text",
          "restart_Text", "start_Text", "m10_start_Text", "m2_select_Text",
          "m2_textInput_submitExample_Text", "m1_rateTheApp_Text", "e_rateTheApp_Text", "e_newHighScore_Text",
          "elements10_Text", "period3Elements_Text", "period4Elements_Text", "period5Elements_Text",
          "period6Elements_Text", "period7Elements_Text", "fBlockElements_Text", "random20Elements_Text",
          "nameToAtomicNumber_Text", "atomicNumberToName_Text", "atomicWeightToName_Text", "m2_selectGame_title",
          "m4_custom", "m10_selectElements_title", "m11_noPreviousScores", "m8_settings_privacy_title", "m8_sound",
          "m2_textInput_nameExample_Text"}) {
      Label(labels, name);
    }
    // The level menu's captions spelled with capitals, and one label that is a button's caption.
    Label(labels, "m4_Select_Text");
    // This node has a button but no label of its own; the text belongs to its child "Caption".
    // LabelOf("previousScores_Button") therefore takes its second path and finds the label among
    // the children.
    Label(Button(labels, "previousScores_Button"), "Caption");
    // The pictures have to exist before the next loop, which looks each one up by name and
    // dereferences the result.
    for (const char* picture : {"nameToAtomicNumber", "nameToAtomicSymbol", "nameToAtomicWeight",
                                "atomicNumberToName", "atomicSymbolToName", "atomicWeightToName"}) {
      labels.CreateChild(picture).AddImage("panel");
    }
    for (const char* sample : {"nameToAtomicNumber_AtomicNumber_Text", "nameToAtomicWeight_AtomicWeight_Text",
                               "atomicSymbolToName_AtomicName_Text", "atomicSymbolToName_AtomicSymbol_Text",
                               "atomicNumberToName_AtomicName_Text", "atomicWeightToName_AtomicName_Text",
                               "atomicNumberToName_AtomicSymbol_Text", "atomicWeightToName_AtomicSymbol_Text"}) {
      // The parent's name is the part before the first underscore:
      // "nameToAtomicNumber_AtomicNumber_Text" goes below "nameToAtomicNumber". As a child, the
      // sample takes on the picture's scale, which the mirroring test depends on.
      Label(*root.Find(std::string(sample).substr(0, std::string(sample).find('_'))), sample);
    }
  }

  // The text "authored" matches no string the tests expect, so a label that the language change
  // passes over fails its comparison.
  static UiNode& Label(UiNode& parent, const std::string& name) {
    UiNode& node = parent.CreateChild(name);
    node.AddLabel().text = "authored";
    return node;
  }
  static UiNode& Button(UiNode& parent, const std::string& name) {
    UiNode& node = parent.CreateChild(name);
    node.AddButton();
    return node;
  }
  // The name must be in the scene, because the result of Find is dereferenced at once.
  UiNode& Node(const std::string& name) { return *f.scene->Find(name); }
  // Prefers the label on the node itself and otherwise takes one from its children, so that a test
  // can name either a plain label or a button with a caption.
  platform::TextLabel& LabelOf(const std::string& name) {
    UiNode& node = Node(name);
    return node.label() ? *node.label() : *node.RichLabelInChildren(true);
  }
  // The field is set as well as the argument passed, because lookups such as
  // GetLocalizedElementName take no language and go by currentLanguage. Expected values built from
  // those lookups must therefore be computed after Apply.
  void Apply(GameLanguage* language) {
    g().currentLanguage = language;
    t().ChangeGameLanguage(language);
  }
  GameController& g() { return *f.game; }
  GameTranslations& t() { return *g().gameTranslations; }

  // The device language is fixed here because the game picks its first language from it: every
  // test starts from German unless it applies another one. The lambda fills in the device before
  // the fixture is constructed with it.
  GameFixture f{[] {
    platform::DeviceInfo device;
    device.systemLanguage = "German";
    return device;
  }()};
};

TEST_F(ChangeGameLanguage, StartUpAppliesAndStoresTheDeviceLanguage) {
  f.Start();
  f.Frames(3);  // the title's entrance applies it after a frame
  // Compares pointers: currentLanguage must be the game's own German object, not merely one with
  // the same name.
  EXPECT_EQ(g().currentLanguage, g().german.get());
  EXPECT_EQ(f.prefs->GetString("currentLanguage", ""), "German");
  EXPECT_EQ(LabelOf("start_Text").text, "Starten");
}

TEST_F(ChangeGameLanguage, StoresTheNameOfTheLanguage) {
  f.Start();
  // English comes last on purpose: the check after the null call below expects "English" to be
  // still stored. It also shows that "English" and "EnglishAmerican" are stored as separate names.
  for (GameLanguage* language : {g().englishAmerican.get(), g().arabic.get(), g().english.get()}) {
    Apply(language);
    EXPECT_EQ(f.prefs->GetString("currentLanguage", ""), language->name);
  }
  t().ChangeGameLanguage(nullptr);  // nothing to apply: nothing changes
  EXPECT_EQ(f.prefs->GetString("currentLanguage", ""), "English");
}

TEST_F(ChangeGameLanguage, EveryLabelGetsItsString) {
  f.Start();
  Apply(g().french.get());
  struct Case {
    const char* label;
    const char* expected;
  };
  // The names cover several kinds of lookup. m7_select_Text and q_submit_Text are not added by
  // SetUp but belong to the game's scene, m4_Select_Text is spelled with a capital, and
  // previousScores_Button reaches its label through a child. Strings with <sprite=0> must keep the
  // tag, since it stands between the two halves of the caption.
  const Case cases[] = {
      {"multipleChoiceCategory_Text", "Choix Multiple"},
      {"findElementsCategory_Text", "Trouver L'élément"},
      {"textInputCategory_Text", "Saisie de Texte"},
      {"language_Text", "Langue"},
      {"restart_Text", "Redémarrer"},
      {"start_Text", "Commencer"},
      {"m10_start_Text", "Commencer"},
      {"m2_select_Text", "Sélectionner"},
      {"m7_select_Text", "Sélectionner"},
      {"m4_Select_Text", "Sélectionner"},
      {"q_submit_Text", "Envoyer"},
      {"m2_textInput_submitExample_Text", "Envoyer"},
      {"m1_rateTheApp_Text", "Évaluer l'application !"},
      {"e_rateTheApp_Text", "Évaluer l'application !"},
      {"e_newHighScore_Text", "Meilleur \nScore !"},
      {"elements10_Text", "10  Éléments"},
      {"period3Elements_Text", "Période 3"},
      {"fBlockElements_Text", "Bloc f"},
      {"random20Elements_Text", "20 Éléments Aléatoires"},
      {"nameToAtomicNumber_Text", "Nom <sprite=0> Numéro Atomique"},
      {"atomicWeightToName_Text", "Masse Atomique <sprite=0> Nom"},
      {"m2_selectGame_title", "Sélectionner un Jeu"},
      {"m4_custom", "Personnalisé"},
      {"m10_selectElements_title", "Sélectionner des Éléments"},
      {"m11_noPreviousScores", "Pas de scores précédents"},
      {"previousScores_Button", "Résultats Précédents"},
      {"m8_settings_privacy_title", "Paramètres de Confidentialité"},
      {"m8_sound", "Son"},
  };
  for (const Case& c : cases) EXPECT_EQ(LabelOf(c.label).text, c.expected) << c.label;
}

TEST_F(ChangeGameLanguage, LabelsTheSceneLacksAreReportedAndSkipped) {
  f.Start();
  // The rename comes after f.Start(), so the game itself started with the label in place. Only the
  // second Start below, which searches the scene again and returns the names it could not find,
  // meets the gap.
  f.scene->Find("m8_changeLanguage")->SetName("renamed");
  const std::vector<std::string> missing = t().Start(*f.scene);
  EXPECT_NE(std::find(missing.begin(), missing.end(), "m8_changeLanguage"), missing.end());
  // These must not be reported: m4_select_Text although SetUp spells its node m4_Select_Text,
  // previousScores_Button although its label is in a child, and nameToAtomicNumber although it is
  // a picture without a label of its own.
  for (const char* present : {"start_Text", "m4_select_Text", "m4_start_Text", "m3_select_Text",
                              "previousScores_Button", "nameToAtomicNumber"}) {
    EXPECT_EQ(std::find(missing.begin(), missing.end(), present), missing.end()) << present;
  }
  // With one label missing, a language change must still get through to the others.
  Apply(g().korean.get());
  EXPECT_EQ(LabelOf("m8_sound").text, "소리");
}

TEST_F(ChangeGameLanguage, FormatAndQuestionTypeRecordsTakeTheirLocalizedNames) {
  f.Start();
  Apply(g().spanish.get());
  // The records are static members of GameController, so what one test writes is still there for
  // the next. This test applies Spanish itself before reading them and relies on no value left
  // behind.
  EXPECT_EQ(GameController::periodicTableGameFormat.localizedString, "Encuentra el Elemento");
  EXPECT_EQ(GameController::multipleChoiceGameFormat.localizedString, "Opción Múltiple");
  EXPECT_EQ(GameController::textInputGameFormat.localizedString, "Entrada de Texto");
  EXPECT_EQ(GameController::nameToAtomicSymbol.localizedString, "Nombre <sprite=0> Símbolo");
  EXPECT_EQ(GameController::atomicWeightToName.localizedString, "Masa Atómica <sprite=0> Nombre");
}

TEST_F(ChangeGameLanguage, PeriodNamesKeepTheCommonSizeInEveryLanguage) {
  f.Start();
  struct Step {
    GameLanguage* language;
    float period;
  };
  // German and Russian name their periods as briefly as the others, so none is set smaller.
  for (const Step& step : {Step{g().german.get(), 75}, Step{g().english.get(), 75}, Step{g().russian.get(), 75},
                           Step{g().japanese.get(), 75}}) {
    // The languages are applied one after another in the same game, so a size left over from the
    // previous language would show up in the next step.
    Apply(step.language);
    for (const char* name : {"period3Elements_Text", "period5Elements_Text", "period7Elements_Text"}) {
      // Both the upper limit and the current size are compared, because a label could keep its
      // limit and still be drawn smaller.
      EXPECT_EQ(LabelOf(name).fontSizeMax, step.period) << step.language->name << " " << name;
      EXPECT_EQ(LabelOf(name).fontSize, step.period);
    }
    // Labels that name no period are checked alongside, so that a change of size meant for the
    // periods cannot spread to them.
    for (const char* name : {"elements10_Text", "start_Text", "language_Text", "atomicNumberToName_Text"}) {
      EXPECT_EQ(LabelOf(name).fontSize, 75) << step.language->name << " " << name;
    }
  }
  // Each period label carries its own number within the same phrase, so the first and the last are
  // compared.
  Apply(g().english.get());
  EXPECT_EQ(LabelOf("period3Elements_Text").text, "Period 3 Elements");
  EXPECT_EQ(LabelOf("period7Elements_Text").text, "Period 7 Elements");
}

TEST_F(ChangeGameLanguage, TheTitlePictureFollowsTheLanguage) {
  f.Start();
  struct Case {
    GameLanguage* language;
    UiNode* shown;
  };
  // Japanese and Arabic have no picture among the seven and fall back to the English one. Placing
  // them after German and Italian also checks that the earlier picture is switched off again.
  for (const Case& c : {Case{g().german.get(), g().title_Obj_German}, Case{g().japanese.get(), g().title_Obj_English},
                        Case{g().italian.get(), g().title_Obj_Italian}, Case{g().arabic.get(), g().title_Obj_English}}) {
    Apply(c.language);
    for (UiNode* title : {g().title_Obj_English, g().title_Obj_French, g().title_Obj_Spanish, g().title_Obj_Portuguese,
                          g().title_Obj_German, g().title_Obj_Italian, g().title_Obj_Indonesian}) {
      // Compares each picture's state with whether it is the expected one, which demands that this
      // one is on and the other six are off.
      EXPECT_EQ(title->ActiveSelf(), title == c.shown) << c.language->name << " " << title->Name();
    }
  }
}

TEST_F(ChangeGameLanguage, TheNameExamplePointsTowardsTheAnswer) {
  f.Start();
  Apply(g().english.get());
  // The sprite follows the name in English, where the label is aligned left. In Arabic it comes
  // before the name and the label is aligned right, so text and alignment have to change together.
  EXPECT_EQ(LabelOf("m2_textInput_nameExample_Text").text, "Hydrogen <sprite=0>");
  EXPECT_EQ(LabelOf("m2_textInput_nameExample_Text").alignment, TextAlignment::Left);
  Apply(g().arabic.get());
  // Atomic number 1 is hydrogen. The lookup goes by currentLanguage, so it gives the Arabic name
  // only because Arabic was applied first.
  EXPECT_EQ(LabelOf("m2_textInput_nameExample_Text").text, "<sprite=0>" + g().GetLocalizedElementName(1, false));
  EXPECT_EQ(LabelOf("m2_textInput_nameExample_Text").alignment, TextAlignment::Right);
}

TEST_F(ChangeGameLanguage, ArabicTypesIntoItsOwnLabelFromTheRight) {
  f.Start();
  platform::InputField& field = *Node("q_TextInput_InputField_Rich").inputField();
  Apply(g().arabic.get());
  // In Arabic the field types into a label of its own, while q_TextInput_Text_Rich shows the
  // shaped form of the answer, as the test of shaped answers checks.
  EXPECT_EQ(field.textComponent, &Node("q_TextInput_Text_Rich_Arabic"));
  EXPECT_EQ(LabelOf("q_TextInput_Text_Rich").alignment, TextAlignment::Right);
  EXPECT_EQ(LabelOf("q_TextInput_Placeholder_Rich").alignment, TextAlignment::Right);
  // The result mark moves to the opposite side, from x = 320 to x = -320, because Arabic text
  // starts at the right.
  EXPECT_EQ(Node("q_TextInput_ResultMark").LocalPosition().x, -320);
  // Going back to French must undo all four changes: the field's label, both alignments and the
  // mark's position.
  Apply(g().french.get());
  EXPECT_EQ(field.textComponent, &Node("q_TextInput_Text_Rich"));
  EXPECT_EQ(LabelOf("q_TextInput_Text_Rich").alignment, TextAlignment::Left);
  EXPECT_EQ(LabelOf("q_TextInput_Placeholder_Rich").alignment, TextAlignment::Left);
  EXPECT_EQ(Node("q_TextInput_ResultMark").LocalPosition().x, 320);
}

TEST_F(ChangeGameLanguage, ChineseAndJapaneseUseTheBasicField) {
  f.Start();
  for (GameLanguage* language : g().gameLanguages) {
    Apply(language);
    // Three languages use the basic field and the rest the rich one. The two checks below use
    // opposite conditions, so exactly one field is active after each change.
    const bool rich = language != g().chineseSimplified.get() && language != g().chineseTraditional.get() &&
                      language != g().japanese.get();
    EXPECT_EQ(Node("q_TextInput_InputField_Rich").ActiveSelf(), rich) << language->name;
    EXPECT_EQ(Node("q_TextInput_InputField_Basic").ActiveSelf(), !rich) << language->name;
  }
}

TEST_F(ChangeGameLanguage, ArabicMirrorsTheQuestionTypePicturesButNotTheirLabels) {
  f.Start();
  Apply(g().arabic.get());
  EXPECT_EQ(Node("nameToAtomicNumber").localScale.x, -1);
  EXPECT_EQ(Node("atomicWeightToName").localScale.x, -1);
  EXPECT_EQ(Node("nameToAtomicNumber_AtomicNumber_Text").localScale.x, -1);  // mirrored twice reads normally
  EXPECT_EQ(LabelOf("nameToAtomicNumber_AtomicNumber_Text").text, "٧٩");
  // Leaving Arabic has to restore the scale of the picture and of its label; if only one were
  // reset, the number would appear mirrored.
  Apply(g().german.get());
  EXPECT_EQ(Node("nameToAtomicNumber").localScale.x, 1);
  EXPECT_EQ(Node("nameToAtomicNumber_AtomicNumber_Text").localScale.x, 1);
  // Depth is checked too, because a reset that gave only x and y could leave z at another value.
  EXPECT_EQ(Node("nameToAtomicNumber_AtomicNumber_Text").localScale.z, 1);
}

TEST_F(ChangeGameLanguage, TheQuestionTypePicturesShowGold) {
  f.Start();
  Apply(g().german.get());
  // Gold has atomic number 79 and weighs about 196.97, which to four significant digits is 197.0;
  // German writes it with a comma. The zero after the comma has to stay.
  EXPECT_EQ(LabelOf("nameToAtomicNumber_AtomicNumber_Text").text, "79");
  EXPECT_EQ(LabelOf("nameToAtomicWeight_AtomicWeight_Text").text, "197,0");
  EXPECT_EQ(LabelOf("atomicSymbolToName_AtomicSymbol_Text").text, "Au");
  EXPECT_EQ(LabelOf("atomicSymbolToName_AtomicName_Text").text, "Gold");
  Apply(g().french.get());
  EXPECT_EQ(LabelOf("atomicSymbolToName_AtomicName_Text").text, "Or");
}

TEST_F(ChangeGameLanguage, TheTableFormatAsksForSymbolsOnTwoPages) {
  f.Start();
  Apply(g().english.get());
  // Called without applying the language again, so the option texts must change with the format
  // alone.
  t().ChangeQuestionTypeOptions(&GameController::periodicTableGameFormat);
  EXPECT_EQ(LabelOf("atomicNumberToName_Text").text, "Atomic Number <sprite=0> Symbol");
  EXPECT_EQ(LabelOf("atomicWeightToName_Text").text, "Atomic Weight <sprite=0> Symbol");
  // The name sample is switched off and the symbol sample moves to y = 17. Multiple choice brings
  // the name back and returns the symbol to 35.7, so the two settings belong together.
  EXPECT_FALSE(LabelOf("atomicNumberToName_AtomicName_Text").enabled);
  EXPECT_FALSE(LabelOf("atomicWeightToName_AtomicName_Text").enabled);
  EXPECT_FLOAT_EQ(Node("atomicNumberToName_AtomicSymbol_Text").LocalPosition().y, 17);
  // The record must carry the same text as the label, or other readers of localizedString would
  // still announce a name where a symbol is asked for.
  EXPECT_EQ(GameController::atomicNumberToName.localizedString, "Atomic Number <sprite=0> Symbol");
  t().ChangeQuestionTypeOptions(&GameController::multipleChoiceGameFormat);
  EXPECT_EQ(LabelOf("atomicNumberToName_Text").text, "Atomic Number <sprite=0> Name");
  EXPECT_EQ(LabelOf("atomicWeightToName_Text").text, "Atomic Weight <sprite=0> Name");
  EXPECT_TRUE(LabelOf("atomicNumberToName_AtomicName_Text").enabled);
  EXPECT_FLOAT_EQ(Node("atomicWeightToName_AtomicSymbol_Text").LocalPosition().y, 35.7f);
  EXPECT_EQ(GameController::atomicWeightToName.localizedString, "Atomic Weight <sprite=0> Name");
}

TEST_F(ChangeGameLanguage, ArabicAnswersAreShapedUnlessTheyHoldMarkup) {
  f.Start();
  platform::InputField& field = *Node("q_TextInput_InputField_Rich").inputField();
  Apply(g().arabic.get());
  // Setting the field's text is enough to update the visible label; no frame has to pass first.
  field.SetText("ذهب");
  EXPECT_EQ(LabelOf("q_TextInput_Text_Rich").text, platform::ShapeArabic("ذهب", false, true));
  // Shaping puts letters in visual order, which would break up a tag, so an answer with markup is
  // escaped and left in typing order.
  field.SetText("<b>ذهب");
  EXPECT_EQ(LabelOf("q_TextInput_Text_Rich").text, platform::EscapeRichText("<b>ذهب")) << "unshaped, as text";
  // In the quiz the caret stays at the end of what was typed.
  g().currentMenu = 0;
  field.caretPosition = 0;
  f.Frames(1);
  EXPECT_EQ(field.caretPosition, static_cast<int>(field.text.size()));
  // Other languages leave both alone.
  Apply(g().english.get());
  field.SetText("gold");
  // The label still holds the last Arabic answer, which shows that typing "gold" in English does
  // not write to it.
  EXPECT_EQ(LabelOf("q_TextInput_Text_Rich").text, platform::EscapeRichText("<b>ذهب"));
  // currentMenu is still 0 here, so the caret staying at 1 is due to the language and not to the
  // menu.
  field.caretPosition = 1;
  f.Frames(1);
  EXPECT_EQ(field.caretPosition, 1);
}

TEST_F(ChangeGameLanguage, BackgroundSquaresShowNamesAndNumbersOfTheLanguage) {
  f.Start();
  UiNode& square = f.scene->CreateChild("square");
  UiNode& nameNode = square.CreateChild("name");
  UiNode& numberNode = square.CreateChild("number");
  platform::TextLabel& name = nameNode.AddLabel();
  platform::TextLabel& number = numberNode.AddLabel();
  GameController::BackgroundElement element(&square);
  // The list starts with hydrogen at index 0, so index 25 is iron, atomic number 26.
  element.Element = &g().periodicTable.Elements[25];
  element.SecondaryText = &nameNode;
  element.AtomicNumberText = &numberNode;
  // push_back stores a copy, so the element's pointers have to be set before this line. The copy
  // points to the same nodes, which is why the name and number references above see the new texts.
  g().backgroundElements.push_back(element);
  Apply(g().german.get());
  EXPECT_EQ(name.text, "Eisen");
  EXPECT_EQ(number.text, "26");
  Apply(g().arabic.get());
  EXPECT_EQ(name.text, g().GetLocalizedElementName(26, false));
  EXPECT_EQ(number.text, "٢٦");
}

}  // namespace
}  // namespace valence
