// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/device_info.h"
#include "platform/input/event_system.h"
#include "platform/core/frame_tasks.h"
#include "platform/core/log.h"
#include "platform/scene/scene_binder.h"
#include "quiz/game_controller.h"

namespace valence {

// Turns a loaded scene into a running quiz and then feeds it each frame. BindScene looks up nodes
// by name, keeps borrowed pointers to them in the controller and attaches click handlers; Start
// reads those pointers to build the canvases, tables, languages and translations and to open menu
// 1, so BindScene has to come first. Update then runs once a frame, doing background work before
// it hands keys on. A node that is not found is held as null, and the code here tests for that
// before it dereferences one.
std::string GameController::BindScene(UiNode& root) {
  sceneRoot = &root;
  platform::SceneBinder binder(root);
  // The lookup goes through one binder that lives to the end of the method, because its Problems
  // report is returned after the last lookup. The pointers stored below are borrowed from the tree
  // under root and are good only while those nodes exist.
  auto require = [&](const std::string& name) { return binder.Require(name); };

  menu0_quiz = require("menu0_quiz");
  menu1 = require("menu1");
  menu2 = require("menu2");
  menu3 = require("menu3");
  menu4 = require("menu4");
  menu6_end = require("menu6_end");
  menu7_languageSettings = require("menu7_languageSettings");
  menu8_settings = require("menu8_settings");
  menu10_custom = require("menu10_custom");
  m11_pastResultsCanvas = require("m11_pastResultsCanvas");
  q_Objects = require("q_Objects");
  m7_EditorTools = require("m7_EditorTools");
  questionElement = require("questionElement");
  // The list is rebuilt from empty, so binding again leaves no pointers from an earlier scene.
  // Index 0 holds q_Option_1 and index 5 holds q_Option_6. A missing option still takes its place
  // as null, which BuildMultipleChoiceOptions skips later.
  multipleChoiceObjects.clear();
  for (int i = 1; i <= 6; ++i) {
    multipleChoiceObjects.push_back(require("q_Option_" + std::to_string(i)));
  }
  m7_english = require("m7_english");
  m7_french = require("m7_french");
  m7_spanish = require("m7_spanish");
  m7_portuguese = require("m7_portuguese");
  m7_german = require("m7_german");
  m7_chineseSimplified = require("m7_chineseSimplified");
  m7_chineseTraditional = require("m7_chineseTraditional");
  m7_japanese = require("m7_japanese");
  m7_russian = require("m7_russian");
  m7_korean = require("m7_korean");
  m7_italian = require("m7_italian");
  m7_indonesian = require("m7_indonesian");
  m7_arabic = require("m7_arabic");
  m7_englishAmerican = require("m7_englishAmerican");
  title_Obj_English = require("title_Obj_English");
  title_Obj_French = require("title_Obj_French");
  title_Obj_Spanish = require("title_Obj_Spanish");
  title_Obj_Portuguese = require("title_Obj_Portuguese");
  title_Obj_German = require("title_Obj_German");
  title_Obj_Italian = require("title_Obj_Italian");
  title_Obj_Indonesian = require("title_Obj_Indonesian");

  // The quiz screen.
  score = require("score");
  timer = require("timer");
  multipleChoice = require("multipleChoice");
  q_textInputQuiz = require("q_textInputQuiz");
  q_ZoomButton = require("q_ZoomButton");
  q_quizTableParent = require("q_quizTableParent");
  q_TextInput = require("q_TextInput");
  q_TextInput_InputField_Rich = require("q_TextInput_InputField_Rich");
  q_TextInput_Placeholder_Rich = require("q_TextInput_Placeholder_Rich");
  q_TextInput_Text_Rich = require("q_TextInput_Text_Rich");
  q_TextInput_Text_Rich_Arabic = require("q_TextInput_Text_Rich_Arabic");
  q_TextInput_InputField_Basic = require("q_TextInput_InputField_Basic");
  q_TextInput_Placeholder_Basic = require("q_TextInput_Placeholder_Basic");
  q_TextInput_Text_Basic = require("q_TextInput_Text_Basic");
  q_TextInput_ResultMark = require("q_TextInput_ResultMark");
  q_TextInput_ResultBackground = require("q_TextInput_ResultBackground");
  q_TextInput_Submit_Button = require("q_TextInput_Submit_Button");
  m1_RateApp = require("m1_RateApp");

  // Menu navigation and settings.
  backButton = require("backButton");
  settingsButton = require("settingsButton");
  pastResultsButton = require("pastResultsButton");
  m1_Start_Button = require("m1_Start_Button");
  m2_Select_Button = require("m2_Select_Button");
  m3_Select_Button = require("m3_Select_Button");
  m4_Start_Button = require("m4_Start_Button");
  m7_Select_Button = require("m7_Select_Button");
  m8_Scaler = require("m8_Scaler");
  m8_Sound_On = require("m8_Sound_On");
  m8_Sound_Off = require("m8_Sound_Off");
  m8_Analytics = require("m8_Analytics");
  m8_ChangeLanguage = require("m8_ChangeLanguage");
  // Paged scrollers and the best score of the level menu.
  m2_Scroller = require("m2_Scroller");
  m3_Scroller = require("m3_Scroller");
  m4_Scroller = require("m4_Scroller");
  m2_Prev_Button = require("m2_Prev_Button");
  m2_Next_Button = require("m2_Next_Button");
  m3_Prev_Button = require("m3_Prev_Button");
  m3_Next_Button = require("m3_Next_Button");
  m4_Prev_Button = require("m4_Prev_Button");
  m4_Next_Button = require("m4_Next_Button");
  m2_PageSelectionIcons = require("m2_PageSelectionIcons");
  m3_PageSelectionIcons = require("m3_PageSelectionIcons");
  m4_PageSelectionIcons = require("m4_PageSelectionIcons");
  m4_HighScore = require("m4_HighScore");
  m4_HighScore_Percent = require("m4_HighScore_Percent");
  m4_HighScore_Time = require("m4_HighScore_Time");
  m4_Select_Text = require("m4_Select_Text");
  m4_Start_Text = require("m4_Start_Text");
  WireScrollSnapRects();
  // Objects of screens still being built: bound when the scene has them, every use tolerates their absence.
  const auto optional = [&root](std::string_view name) { return root.Find(name); };
  // These lookups go straight to root and around the binder, so an absent node leaves a null
  // pointer and adds nothing to the report that BindScene returns.
  m2_Scaler = optional("m2_Scaler");
  m3_Scaler = optional("m3_Scaler");
  m4_Scaler = optional("m4_Scaler");
  m7_Scaler = optional("m7_Scaler");
  m10_Scaler = optional("m10_Scaler");
  m10_BackFade = optional("m10_BackFade");
  // Title screen background and start-up animation; screen adaptation.
  mainCanvas = &root;
  menu_background = require("menu_background");
  backgroundElementsObjects.clear();
  // The child nodes stay owned by their parent and only raw pointers are copied, so removing a
  // square from the scene would leave a dangling entry here.
  if (UiNode* squares = require("backgroundElementsObjects")) {
    for (const auto& square : squares->Children()) backgroundElementsObjects.push_back(square.get());
  }
  m1_Title_Image = require("m1_Title_Image");
  m1_BackgroundFade_1 = require("m1_BackgroundFade_1");
  m1_BackgroundFade_2 = require("m1_BackgroundFade_2");
  parentWidthScalers.clear();
  m1_CategoryRibbon = require("m1_CategoryRibbon");
  // The scaler is built from a reference to the ribbon, so it can be made only when the ribbon was
  // found. The vector owns the scaler, and clearing it above drops those of an earlier binding.
  if (m1_CategoryRibbon) {
    parentWidthScalers.push_back(std::make_unique<ParentWidthScaler>(*m1_CategoryRibbon, services.tasks));
  }
  // The HUD keeps to the screen's safe edges: the corner buttons' and the quiz score's canvases whole,
  // and the corner buttons of the title and of the quiz's table.
  safeArea = std::make_unique<SafeAreaFitter>();
  // The sharedButtons canvas is looked up just for this registration and is not kept in a field.
  // The new fitter starts without registrations, so canvases, edge objects and the clear content
  // further down all have to be added after this point.
  for (UiNode* canvas : {require("sharedButtons"), menu0_quiz}) {
    if (canvas) safeArea->AddCanvas(*canvas);
  }
  // q_ZoomButton is reused from the quiz screen lookups above, so this loop has to stay below
  // them; moved higher, it would see whatever the field held before binding.
  for (UiNode* node : {require("m1_Language_Button"), require("m1_KnowledgeMap_Button"), q_ZoomButton}) {
    if (node) safeArea->AddEdgeObject(*node);
  }

  // End screen.
  e_score = require("e_score");
  e_WhiteFade = require("e_WhiteFade");
  e_BackFade = require("e_BackFade");
  e_Scroller = require("e_Scroller");
  e_Scroll_Content = require("e_Scroll_Content");
  e_newHighScore = require("e_newHighScore");
  e_newHighScore_Text = require("e_newHighScore_Text");
  e_RateApp = require("e_RateApp");
  e_Restart = require("e_Restart");
  endElementTemplate = require("endElementTemplate");
  // The handler captures the controller by raw pointer, as the other click handlers here do, so
  // the controller must outlive the buttons that hold them.
  if (e_Restart && e_Restart->button()) e_Restart->button()->AddListener([this] { ClickRestart(); });
  // Both rate buttons, the title's and the end screen's, rate the game.
  for (UiNode* rate : {m1_RateApp, e_RateApp}) {
    // This loop waits until both pointers are bound: the title's button comes with the quiz screen
    // lookups and the end screen's just above.
    if (rate && rate->button()) rate->button()->AddListener([this] { RateUs(); });
  }

  // Custom quiz and past results.
  m10_StartQuiz_Button = require("m10_StartQuiz_Button");
  m4_Custom_Button = optional("m4_Custom_Button");
  m11_pastResults_BackgroundBox = require("m11_pastResults_BackgroundBox");
  m11_pastResults_TransitionScaler = require("m11_pastResults_TransitionScaler");
  m11_pastResults_TitleBox_Game_Text = require("m11_pastResults_TitleBox_Game_Text");
  m11_pastResults_TitleBox_Questions_Text = require("m11_pastResults_TitleBox_Questions_Text");
  m11_pastResults_MoreInfo = require("m11_pastResults_MoreInfo");
  m11_pastResults_MoreInfo_AtomicSymbol = require("m11_pastResults_MoreInfo_AtomicSymbol");
  m11_pastResults_MoreInfo_AtomicName = require("m11_pastResults_MoreInfo_AtomicName");
  m11_pastResults_MoreInfo_AtomicNumber = require("m11_pastResults_MoreInfo_AtomicNumber");
  m11_pastResults_MoreInfo_AtomicWeight = require("m11_pastResults_MoreInfo_AtomicWeight");
  m11_pastResults_MoreInfo_ScorePercent = require("m11_pastResults_MoreInfo_ScorePercent");
  m11_pastResults_MoreInfo_LastTenResults = require("m11_pastResults_MoreInfo_LastTenResults");
  m11_pastResults_MoreInfo_NoPastResults_Text = require("m11_pastResults_MoreInfo_NoPastResults_Text");
  m11_pastResults_MoreInfo_Selection = require("m11_pastResults_MoreInfo_Selection");
  m11_pastResults_Cancel_Button = require("m11_pastResults_Cancel_Button");
  // The boxes are listed in child order, so reordering the children in the scene changes which
  // index refers to which box.
  m11_pastResults_MoreInfo_Boxes.clear();
  if (UiNode* boxes = require("m11_pastResults_MoreInfo_Boxes")) {
    for (const auto& box : boxes->Children()) m11_pastResults_MoreInfo_Boxes.push_back(box.get());
  }
  // Does nothing for a null node or for a node without a button component. That is why the
  // optional m4_Custom_Button can be passed below without a test of its own.
  const auto onClick = [](UiNode* node, std::function<void()> handler) {
    if (node && node->button()) node->button()->AddListener(std::move(handler));
  };
  onClick(m10_StartQuiz_Button, [this] { ClickSelectMenu10(); });
  onClick(m4_Custom_Button, [this] { ClickCustomQuiz(); });
  onClick(pastResultsButton, [this] { ClickPastResultsButton(); });
  onClick(m11_pastResults_Cancel_Button, [this] { ClickPastResultsCancel(); });

  // language menu
  WireLanguageMenu();

  // Periodic-table views and answers.
  periodicTableTemplate = require("periodicTableTemplate");
  periodicTableBackgroundTemplate = require("periodicTableBackgroundTemplate");
  pastScoreTemplate = require("pastScoreTemplate");
  m4_periodicTableMenuStandardParent = require("m4_periodicTableMenuStandardParent");
  m4_periodicTableMenuCustomParent = require("m4_periodicTableMenuCustomParent");
  if (q_ZoomButton && q_ZoomButton->button()) q_ZoomButton->button()->AddListener([this] { ClickZoomButton(); });
  // Where the insets bring the HUD onto the quiz table, the table gives way. Its area is the template's
  // grid: the whole table at its smallest cells, as large as a level's layout makes it.
  if (safeArea && q_quizTableParent && periodicTableTemplate && periodicTableTemplate->ChildCount() > 0) {
    // The grid is the template's first child by position, not by name, so another child placed
    // before it would be measured instead.
    const UiNode& grid = *periodicTableTemplate->Child(0);
    // LocalRect is relative to the grid itself, and adding the grid's local position expresses it
    // in the template's coordinates. A rectangle starting at x = -50 in a grid placed at x = 20
    // starts at -30. Scale and rotation of the grid are not taken into account.
    platform::Rect area = grid.LocalRect();
    area.x += grid.LocalPosition().x;
    area.y += grid.LocalPosition().y;
    std::vector<const UiNode*> hud;
    // Nodes that were not found are left out, so the fitter receives no null entries. The two
    // backdrops are needed only for this list and have no field.
    for (const UiNode* node : {backButton, settingsButton, require("score_Backdrop"), require("timer_Backdrop"), q_ZoomButton}) {
      if (node) hud.push_back(node);
    }
    safeArea->AddClearContent(*q_quizTableParent, area, std::move(hud));
  }

  BindMenuTitles(root);
  InitializeMotionSettings(root);
  focusRing = optional("focusRing");
  // The ring starts switched off, whatever state the scene was saved in.
  if (focusRing) focusRing->SetActive(false);
  unsavedNotice = optional("unsavedNotice");

  // Autoplay: developer wiring, absent from the shipped scene.
  appPreviewRecorder = root.Find("appPreviewRecorder");
  BindReviewScene(root);
  return binder.Problems();
}

// Relies on BindScene having filled the node pointers. The canvases vector is indexed by menu
// number, so the null entries at 5 and 9 must stay: without them menu10_custom would move from
// index 10 to 8. The past results canvas sits at 11 and q_Objects at 12. Languages exist only from
// step 4 on, and canStartQuiz is set last, when the other steps have been called.
void GameController::Start() {
  // Scene wiring: the click handlers the screens are authored with.
  InitializeMenuButtons();
  // 1.
  DestroyEditorTools();
  // 2. Menu numbers 5 and 9 are unused and keep no canvas.
  canvases = {menu0_quiz, menu1, menu2, menu3, menu4, nullptr, menu6_end, menu7_languageSettings,
              menu8_settings, nullptr, menu10_custom, m11_pastResultsCanvas, q_Objects};
  // 3.
  periodicTable.gameController = this;
  // The back pointer to the controller is set just before this call, so the tables can reach the
  // controller while they are being built.
  periodicTable.InitalizePeriodicTables(periodicTableTemplate, m4_periodicTableMenuStandardParent,
                                        m4_periodicTableMenuCustomParent, q_quizTableParent,
                                        periodicTableBackgroundTemplate);
  // 4.
  CreateGameLanguages();
  // 5.
  SetLocalizedFontSizes();
  SetLocalizedTitleObjects();
  AdjustForTallAspectRatio();
  // 6.
  gameTranslations = std::make_unique<GameTranslations>(*this);
  if (sceneRoot) {
    // Labels that were not found do not stop start-up. Their names are joined to one log line,
    // each after a space, and the line is written only when at least one is missing.
    const std::vector<std::string> missing = gameTranslations->Start(*sceneRoot);
    std::string line = "GameTranslations: labels not in the scene:";
    for (const std::string& name : missing) line += " " + name;
    if (!missing.empty()) services.log.Write(line);
  }
  // 7.
  if (questionElement && questionElement->image()) {
    // Both colours begin as the one the scene gives the image, read before the first menu is
    // started.
    questionElementColor = questionElement->image()->color;
    questionElementBackgroundColor = questionElementColor;
  }
  // 8. The squares must know whether they may move before the title sets them moving in step 9;
  // step 13 decides the same again.
  SetIsLowQualityDevice();
  InitializeBackgroundElements();
  // 9. The first step switches the title menu on before start-up goes on.
  services.tasks.Start(ShowMenu(1, ButtonTransition::None, nullptr, true));
  // 10.
  InitializeGameLanguagesArray();
  // Comes after the languages array is filled and after step 4 has created the language objects.
  SetSavedGameLanguage();
  // 11.
  BuildMultipleChoiceOptions();
  // 12.
  currentMenu = 1;
  // Both fields name the title menu started in step 9. They are written after its first step has
  // run, so they hold 1 whatever that step left in them.
  previousMenu = 1;
  // 13.
  SetIsLowQualityDevice();
  // 14.
  InitializeCurrentSelectedLanguageSquare();
  AddSoundsToButtons();
  InitializeIsSoundOn();
  if (sceneRoot) InitializeLookSettings(*sceneRoot);
  // 15.
  currentPastResultsElementNumber = 1;
  // 16.
  InitializeInputFields();
  // 17.
  canStartQuiz = true;
}

// Nothing is freed here: the node is switched off and stays in the tree, so m7_EditorTools remains
// a usable pointer.
void GameController::DestroyEditorTools() {
  if (m7_EditorTools) m7_EditorTools->SetActive(false);
}

// The limit is inclusive: a device reporting 1024 MB counts as low quality, one reporting 1025 MB
// does not. The result depends on that figure alone, so calling this twice during start-up does no
// harm.
void GameController::SetIsLowQualityDevice() { isLowQualityDevice = services.device.systemMemoryMb <= 1024; }

// Needs the m7_ language nodes to be bound, since each object is built with its node. Calling it
// again would destroy the old objects and leave a stale currentLanguage, because the language in
// use is compared by address, as in the Arabic test of ParseTextInputString.
void GameController::CreateGameLanguages() {
  using D = DecimalCategory;
  // The numbers run from 1 to 14 without gaps or repeats. The last argument selects the decimal
  // mark: a weight of 1.008 reads 1.008 with point and 1,008 with comma.
  english = std::make_unique<GameLanguage>(m7_english, "English", 1, D::point);
  french = std::make_unique<GameLanguage>(m7_french, "French", 2, D::comma);
  spanish = std::make_unique<GameLanguage>(m7_spanish, "Spanish", 3, D::comma);
  portuguese = std::make_unique<GameLanguage>(m7_portuguese, "Portuguese", 4, D::comma);
  german = std::make_unique<GameLanguage>(m7_german, "German", 5, D::comma);
  chineseSimplified = std::make_unique<GameLanguage>(m7_chineseSimplified, "ChineseSimplified", 6, D::point);
  chineseTraditional = std::make_unique<GameLanguage>(m7_chineseTraditional, "ChineseTraditional", 7, D::point);
  japanese = std::make_unique<GameLanguage>(m7_japanese, "Japanese", 8, D::point);
  russian = std::make_unique<GameLanguage>(m7_russian, "Russian", 9, D::comma);
  korean = std::make_unique<GameLanguage>(m7_korean, "Korean", 10, D::point);
  italian = std::make_unique<GameLanguage>(m7_italian, "Italian", 11, D::comma);
  indonesian = std::make_unique<GameLanguage>(m7_indonesian, "Indonesian", 12, D::point);
  arabic = std::make_unique<GameLanguage>(m7_arabic, "Arabic", 13, D::arabicComma);
  englishAmerican = std::make_unique<GameLanguage>(m7_englishAmerican, "EnglishAmerican", 14, D::point);
  // Chinese and Japanese are typed through an input method into the basic field.
  chineseSimplified->usesRichInputField = false;
  chineseTraditional->usesRichInputField = false;
  japanese->usesRichInputField = false;
}

void GameController::BuildMultipleChoiceOptions() {
  multipleChoiceOptions.clear();
  for (UiNode* object : multipleChoiceObjects) {
    // Skipping nulls closes the gaps, so positions here can differ from those in
    // multipleChoiceObjects: with q_Option_3 missing, q_Option_4 lands at index 2 and the list has
    // five entries.
    if (!object) continue;
    MultipleChoiceOption option;
    option.OptionObject = object;
    // The angle is read from the parent, taken as the option's frame; an option without a parent
    // supplies its own angle.
    UiNode* frame = object->Parent() ? object->Parent() : object;
    option.Rotation = frame->localEulerAngles.z;
    multipleChoiceOptions.push_back(option);
  }
  // The option list is fixed from here on, so the handlers may address its entries.
  AddMultipleChoiceClickHandlers();
}

// Translations and the store watch come first because the input part can return early, and they
// must run on each frame even when there is no input source or the platform is Android.
void GameController::Update() {
  if (gameTranslations) gameTranslations->Update();
  WatchStoreSaving();
  if (!services.input) return;
  if (services.device.platform == platform::PlatformKind::Android) {
    // The phone's back key; the phone has no keyboard play.
    if (services.input->BackKeyDownThisFrame()) ClickBackButton();
    return;
  }
  // Reached only on platforms other than Android and with an input source present, so the keys can
  // be read without a further null test.
  HandleDesktopKeys(services.input->KeysThisFrame());
}

}  // namespace valence
