// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one controller of the game: it owns the quiz state and holds a reference to every menu and UI
// object it touches. Members are declared here and defined in the file of their subsystem.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/periodic_table.h"
#include "localization/game_translations.h"
#include "platform/core/decimal.h"
#include "platform/input/event_system.h"
#include "platform/core/frame_tasks.h"
#include "platform/core/geometry.h"
#include "platform/scene/ui_node.h"
#include "quiz/game_services.h"
#include "quiz/quiz_records.h"
#include "results/review_scheduler.h"
#include "ui/scroll_snap_rect.h"
#include "ui/audio_source.h"
#include "ui/parent_width_scaler.h"
#include "ui/safe_area_fitter.h"

namespace valence {

class GameController {
 public:
  using Color = platform::Color;
  using UiNode = platform::UiNode;
  using Task = platform::Task;

  // --- static catalogue
  static constexpr Color black{0, 0, 0, 1};
  static constexpr Color white{1, 1, 1, 1};
  static constexpr Color zeroAlpha{1, 1, 1, 0};
  static constexpr Color fadedBlack{0, 0, 0, 0.33f};
  static constexpr Color inactiveBlack{0, 0, 0, 0.25f};
  static constexpr Color inactiveGrey{0.9f, 0.9f, 0.9f, 1};
  static constexpr Color lightGrey{0.4f, 0.4f, 0.4f, 1};
  static constexpr Color activeGrey{0.781f, 0.781f, 0.781f, 1};
  static constexpr Color lightRed{1, 0.6f, 0.5f, 1};
  static constexpr Color lightGreen{0.6f, 1, 0.5f, 1};
  // Tints of the result marks: dark enough to stand out on white, lightGreen and lightRed alike.
  static constexpr Color rightMarkTint{0.118f, 0.420f, 0.184f, 1};
  static constexpr Color wrongMarkTint{0.639f, 0.125f, 0.110f, 1};
  static constexpr Color colourBlindMarkTint{0.169f, 0.204f, 0.251f, 1};
  // Shows the tick or the cross in its tint, keeping the mark's opacity (fades drive it).
  void SetResultMark(platform::Image* mark, bool right) const;

  static GameFormat periodicTableGameFormat, multipleChoiceGameFormat, textInputGameFormat;
  static GameType nameToAtomicNumber, nameToAtomicSymbol, nameToAtomicWeight, atomicNumberToName,
      atomicSymbolToName, atomicWeightToName;
  static const PeriodicTableSpecs level0, level1, level2, level3, level4, level5, level6, level7, level8, level9,
      level10, level11, level12, level13, level14, level15, level16, level17, level18, level19, level20, level21,
      level22, level23, level24, level25, level26;

  enum class ButtonTransition { None = 0, Small = 1, Large = 2 };

  explicit GameController(GameServices services);
  ~GameController();
  GameController(const GameController&) = delete;
  GameController& operator=(const GameController&) = delete;

  // The single controller; set when it is created.
  static GameController& Instance();
  static bool HasInstance();

  GameServices services;
  PeriodicTable periodicTable;

  // --- start-up and catalogue
  // Binds the scene's objects by name; returns one message listing every missing or repeated name.
  std::string BindScene(UiNode& sceneRoot);
  // The start-up sequence at scene start.
  void Start();
  // The per-frame step: the back key on Android; on a desktop also the mouse's back button and keyboard
  // play.
  void Update();

  // --- keyboard play (desktop)
  void HandleDesktopKeys(const std::vector<platform::Key>& keys);
  // Clicks the button as a tap would, if it is shown and takes presses; false otherwise.
  bool PressButton(UiNode* node);
  // The buttons of the screen that take presses, in reading order.
  std::vector<UiNode*> FocusableButtons() const;
  UiNode* MainButtonOf(int menu) const;
  void MoveKeyboardFocus(int step);
  void UpdateFocusRing();
  UiNode* keyboardFocus = nullptr;  // the button Tab moved to, or none
  int keyboardFocusMenu = -1;       // the menu it was given on
  UiNode* focusRing = nullptr;      // drawn around keyboardFocus
  // --- the notice that progress is not being saved (results/unsaved_notice.cpp)
  // Shows the notice the first frame the store says it does not keep changes; once a run.
  void WatchStoreSaving();
  Task ShowUnsavedNotice();
  UiNode* unsavedNotice = nullptr;
  bool unsavedNoticeShown = false;
  // The window's title: the game's name and what the screen shows, in the current language.
  std::string WindowTitle() const;
  void BindMenuTitles(UiNode& root);
  std::vector<std::pair<int, UiNode*>> menuTitleLabels;  // the label heading each menu that has one
  void DestroyEditorTools();
  void SetIsLowQualityDevice();

  std::array<const PeriodicTableSpecs*, 27> levels{};
  bool isSoundOn = true;
  // --- look settings (settings screen, stored): faded texts drawn at full strength; colours apart for
  // colour-blind players. Both off by default.
  bool clearerText = false;
  bool colourBlindColours = false;
  UiNode* m8_ClearerText = nullptr;
  UiNode* m8_ColourBlind = nullptr;
  void InitializeLookSettings(UiNode& root);
  void ShowLookSettings();
  void ClickClearerText();
  void ClickColourBlindColours();
  Task ClickLookSwitchIE(UiNode* button);
  Task FlashWrongCell(platform::Image* cell);
  // Right and wrong, as fills of boxes, rows and cells.
  Color RightColor() const;
  Color WrongColor() const;
  // Opens a faded run of markup at `alpha` (two hex digits), or at full strength with clearer text.
  std::string FadeTag(const char* alpha) const;
  std::array<UiNode*, 13> canvases{};

  std::unique_ptr<GameLanguage> english, french, spanish, portuguese, german, chineseSimplified,
      chineseTraditional, japanese, russian, korean, italian, indonesian, arabic, englishAmerican;
  GameLanguage* currentLanguage = nullptr;
  std::vector<GameLanguage*> gameLanguages;

  std::vector<MultipleChoiceOption> multipleChoiceOptions;
  Color questionElementColor, questionElementBackgroundColor;
  int currentMenu = 0, previousMenu = 0;
  // The menu a running switch is leaving, until it has switched; -1 when none. Its pagers ignore drags.
  int menuBeingLeft = -1;
  bool isLowQualityDevice = false;
  // Less motion (src/ui/motion_settings.cpp): the stored switch, or the system's wish.
  bool reduceMotion = false;
  bool systemReducedMotion = false;
  bool MotionReduced() const { return reduceMotion || systemReducedMotion; }
  UiNode* m8_ReduceMotion = nullptr;
  void InitializeMotionSettings(UiNode& root);
  void ShowMotionSetting();
  void ClickReduceMotion();
  Task ClickMotionSwitchIE();
  int currentPastResultsElementNumber = 0;
  bool canStartQuiz = false;
  bool canClickButtons = false;
  // Whether a handler must refuse a press: `canClickButtons` is false, or with `orQuizStart` also
  // `canStartQuiz`. A refusal is noted in `refusedPress`, so that the automation driver can tell a tap
  // that was taken from one that was swallowed.
  bool InputLocked(bool orQuizStart = false);
  std::string refusedPress;

  // --- multiple choice
  // The answer-mark pictures (scene assets).
  std::string correctSprite = "tick";
  std::string incorrectSprite = "cross";
  // The markup that draws a primary label in the thick bold face while its answer is shown.
  static constexpr const char* thickBoldTag = "<material=\"Cambay Bold TMP - Thick\">";
  // The numbers of the current level, fixed for the whole run; all 118 for the random-20 level.
  std::vector<int> currentQuestionListTruncated;

  void UpdateMultipleChoiceTextFormats();
  void SetMultipleChoiceOptionScaleToZero();
  Task InitializeMultipleChoiceOptions();
  std::vector<int> SupplementaryElementNumbers(const std::vector<int>& questionElements);
  void NewMultipleChoiceOptions();
  void ClickMultipleChoiceOption(MultipleChoiceOption* thisMultipleChoiceOption);
  Task MultipleChoiceAnswerTransition(UiNode* endObj, bool correct);
  // Gives every button of each option's frame the click handler of its option.
  void AddMultipleChoiceClickHandlers();

  // Tree-order addressing inside an option frame (the box's parent).
  static UiNode* MultipleChoiceFrame(const MultipleChoiceOption& option);
  static UiNode* MultipleChoiceAnswerMark(UiNode* frame);  // the second image, or null
  // Primary, secondary and caption label, inactive ones included; null where the frame has fewer.
  static std::array<UiNode*, 3> MultipleChoiceLabels(UiNode* frame);

  // --- language selection
  void InitializeGameLanguagesArray();
  void SetSavedGameLanguage();
  GameLanguage* StringToGameLanguage(const std::string& languageString);
  // At start-up: the scrollers, then every text in the start-up language.
  Task ChangeLanguageAndInitializeScrollers();
  void InitializeCurrentSelectedLanguageSquare();
  void ClickLanguageOption(const std::string& languageName);
  void ClickSelectLanguageMenu7();
  void ClickChangeLanguageButton();
  void ButtonLanguageSettings();
  // Gives the language menu's buttons their handlers and the Arabic tile its shaped name.
  void WireLanguageMenu();
  // Marks every label as text of `languageName`, and each language tile as text of its own language,
  // so that each is set in the face of its language.
  void MarkTextLanguages(const std::string& languageName);

  UiNode* currentSelectedLanguageSquare = nullptr;

  // --- language layout
  void SetLocalizedFontSizes();
  void SetLocalizedTitleObjects();
  void ChangeTitleImage();

  // --- UI strings
  // The texts of the current language; made at start-up step 6.
  std::unique_ptr<GameTranslations> gameTranslations;

  // --- menu navigation
  // The only way to change the current menu; input stays locked until it ends.
  Task ShowMenu(int nextMenu, ButtonTransition thisButtonTransition, UiNode* thisButton, bool isStart);
  Task MenuButtonClick(UiNode* clickedButton, ButtonTransition thisButtonTransition);
  Task MenuButtonTransitionOut(UiNode* clickedButton);
  // Fades and scales a button with all its images and rich labels (those of active nodes).
  Task MenuButtonFade(UiNode* buttonObj, bool isFadeIn, bool isInstant);
  // The entrance of the current menu's main button.
  Task MenuButtonTransitionIn();
  Task ClickSmallButtonLerp(UiNode* obj, float pressScale, float speed);
  void BackButtonTransition(bool isBackButtonOn);
  void ClickBackButton();
  Task ClickBackButtonIE();
  // Where the back button leads from `menu`; kNoBackTarget on the title, where it does nothing.
  int BackTarget(int menu) const;
  // Whether the way back from settings or the past results may lead to `menu`: a menu, but never the
  // quiz, which would start a run from whatever happens to be chosen.
  bool CanReturnTo(int menu) const;
  static constexpr int kNoBackTarget = -1;
  void ClickStartMenu1();
  void ClickSelectMenu2();
  void ClickSelectMenu3();
  void ClickSelectMenu4();
  void ClickSettingsButton();
  void AdjustMenuLayout();
  // Gives the menu buttons, the shared buttons and the settings buttons their click handlers.
  void InitializeMenuButtons();

  // The title until a way into settings or the past results records where the player came from.
  int previousMenuBeforeSettingsMenu = 1;
  int previousMenuBeforePastResultsMenu = 1;
  platform::TaskHandle backButtonTransitionIE;
  bool hasAdjustedMenuLayout = false;
  UiNode* backButton = nullptr;
  UiNode* settingsButton = nullptr;
  UiNode* pastResultsButton = nullptr;
  UiNode* m1_Start_Button = nullptr;
  UiNode* m2_Select_Button = nullptr;
  UiNode* m3_Select_Button = nullptr;
  UiNode* m4_Start_Button = nullptr;
  UiNode* m7_Select_Button = nullptr;
  UiNode* m10_StartQuiz_Button = nullptr;
  UiNode* m4_HighScore = nullptr;
  UiNode* e_newHighScore = nullptr;
  UiNode *m2_Scaler = nullptr, *m3_Scaler = nullptr, *m4_Scaler = nullptr, *m7_Scaler = nullptr,
         *m8_Scaler = nullptr, *m10_Scaler = nullptr;
  UiNode* m10_BackFade = nullptr;
  UiNode* e_Scroller = nullptr;

  // --- sound and settings
  void AddSoundsToButtons();
  void InitializeIsSoundOn();
  void PlayChangeMenuAudio();
  void PlayChangeButtonActivityAudio();
  void PlayBackButtonAudio();
  void PlayAnswerFeedbackAudio(bool isCorrect);
  void SoundOnOffSwitch(bool isSwitchOn);
  // objToActivate is the button of the current setting: opaque and not clickable; the other faded.
  static void ChangeSoundSwitchButtonColor(UiNode* objToInactivate, UiNode* objToActivate);
  void ClickSoundOnButton();
  void ClickSoundOffButton();
  void ClickAnalyticsButton();
  Task ClickSoundOnButtonIE();
  Task ClickSoundOffButtonIE();
  Task ClickAnalyticsButtonIE();

  // The clips, by the platform's cue names.
  std::string changeMenuPageButtonSound = "menu";
  std::string changeSmallButtonActivitySound = "button";
  std::string clickBackButtonSound = "back";
  std::string correctAnswerSound = "right";
  std::string incorrectAnswerSound = "wrong";
  std::string changeScrollerPageButtonSound = "page";
  AudioSource changeMenuAudioSource, changeButtonActivityAudioSource, backButtonAudioSource, correctAudioSource,
      incorrectAudioSource;
  UiNode* m8_Sound_On = nullptr;
  UiNode* m8_Sound_Off = nullptr;
  UiNode* m8_Analytics = nullptr;
  UiNode* m8_ChangeLanguage = nullptr;

  // --- scores on the menus
  void UpdateMenuDisplayedHighScore();
  // Each element's share of right answers for the current format and type, on the standard table's cells.
  void UpdateHighScoresOnPeriodicTable(int periodicTableIndex);
  UiNode* m4_HighScore_Percent = nullptr;
  UiNode* m4_HighScore_Time = nullptr;
  UiNode* m4_Select_Text = nullptr;  // the start button's caption on the custom level's page
  UiNode* m4_Start_Text = nullptr;   // and on every other page
  Color defaultPeriodicTableColor{0.93f, 0.94f, 0.96f, 1};  // a cell whose element has no history

  // --- custom quiz
  // The selection of one element for the current format and type, as stored.
  std::string GetPreviousElementActivityKey(const Element& thisElement) const;
  int GetPreviousElementActivity(const Element& thisElement) const;
  void SetPreviousElementActivity();
  void UpdateElementActivity(Element& thisElement, bool changeActivity);
  void UpdateAllElementActivity();
  void ChangeElementActivity(Element& clickedElement);
  // Tap handler of the cells of the custom-choice table.
  void ClickElementToChangeActivityCustomMenu(Element* thisElement);
  void ClickCustomQuiz();
  void ClickSelectMenu10();
  // The selected elements in order of atomic number become the current level, number 0.
  void GenerateCustomQuestionList();

  // A level built from the selection; owns the numbers its questions refer to.
  struct CustomLevel {
    std::vector<int> numbers;
    PeriodicTableSpecs record{0, {}};
  };
  std::unique_ptr<CustomLevel> customLevel;
  std::string activeBoxSpriteCustom = "custom_box_selected";
  std::string inactiveBoxSpriteCustom = "custom_box";
  UiNode* m4_Custom_Button = nullptr;  // only where the scene has one

  // --- past results
  // Red through yellow to green for a share of right answers in [0, 1].
  static Color ColorDependingOnPercent(float deci);
  // The fill of a cell for its share of right answers, in the colours the player chose.
  Color PercentColor(float deci) const;
  // The percentage shown on a cell; empty for -1 (no history).
  std::string GetDisplayedPercentString(float fractionCorrect, bool isFaded) const;
  void ClickPastResultsButton();
  void ClickPastResultsCancel();
  // Tap handler of the cells of the standard table.
  void ClickPastResultsMoreInfoElement(Element* thisElement);
  void UpdatePastResultsMoreInfo(Element& thisElement);
  void ResetPastResultMoreInfoHighlightedText();
  void ChangePastResultsSelectedElementHighlight(Element& thisElement);
  void UpdateProgressBar(Element& thisElement);
  Task PastResultsTransition();
  Task PastResultsMoreInfoTransition();

  Color backgroundColor{0.91f, 0.93f, 0.95f, 1};  // an answer box that holds no answer
  UiNode* m11_pastResults_BackgroundBox = nullptr;
  UiNode* m11_pastResults_TransitionScaler = nullptr;
  UiNode* m11_pastResults_TitleBox_Game_Text = nullptr;
  UiNode* m11_pastResults_TitleBox_Questions_Text = nullptr;
  UiNode* m11_pastResults_MoreInfo = nullptr;
  // Lays the information panel out for the reading direction: right to left puts captions right of their
  // values and the newest answer box on the right.
  void ArrangePastResultsInfo(bool rightToLeft);
  bool pastResultsInfoRightToLeft = false;
  UiNode* m11_pastResults_MoreInfo_AtomicSymbol = nullptr;
  UiNode* m11_pastResults_MoreInfo_AtomicName = nullptr;
  UiNode* m11_pastResults_MoreInfo_AtomicNumber = nullptr;
  UiNode* m11_pastResults_MoreInfo_AtomicWeight = nullptr;
  UiNode* m11_pastResults_MoreInfo_ScorePercent = nullptr;
  UiNode* m11_pastResults_MoreInfo_LastTenResults = nullptr;
  UiNode* m11_pastResults_MoreInfo_NoPastResults_Text = nullptr;
  std::vector<UiNode*> m11_pastResults_MoreInfo_Boxes;  // box 0 holds the newest answer
  UiNode* m11_pastResults_MoreInfo_Selection = nullptr;
  UiNode* m11_pastResults_Cancel_Button = nullptr;

  // --- paged scrollers
  // One pager per paged menu, wired to its scroll view by BindScene and started by InitializeScrollers.
  ScrollSnapRect m2_ScrollSnapRect, m3_ScrollSnapRect, m4_ScrollSnapRect;
  UiNode *m2_Scroller = nullptr, *m3_Scroller = nullptr, *m4_Scroller = nullptr;
  UiNode *m2_Prev_Button = nullptr, *m2_Next_Button = nullptr, *m3_Prev_Button = nullptr,
         *m3_Next_Button = nullptr, *m4_Prev_Button = nullptr, *m4_Next_Button = nullptr;
  UiNode *m2_PageSelectionIcons = nullptr, *m3_PageSelectionIcons = nullptr, *m4_PageSelectionIcons = nullptr;
  // The level pages' miniature tables are filled in here, then the three pagers start.
  void InitializeScrollers();
  Task ShowPreviousQuestionAnswerConfig_IE();
  void SaveScrollerPositions();
  // Gives each pager its scroll view, buttons and page dots (the authored part of a pager).
  void WireScrollSnapRects();
  // The `_currentPage` of the scroller of menu 2, 3 or 4; 0 for any other menu.
  int ScrollerCurrentPage(int menu) const;

  // --- scene wiring
  UiNode* sceneRoot = nullptr;
  UiNode* menu0_quiz = nullptr;
  UiNode* menu1 = nullptr;
  UiNode* menu2 = nullptr;
  UiNode* menu3 = nullptr;
  UiNode* menu4 = nullptr;
  UiNode* menu6_end = nullptr;
  UiNode* menu7_languageSettings = nullptr;
  UiNode* menu8_settings = nullptr;
  UiNode* menu10_custom = nullptr;
  UiNode* m11_pastResultsCanvas = nullptr;
  UiNode* q_Objects = nullptr;
  UiNode* m7_EditorTools = nullptr;
  UiNode* questionElement = nullptr;
  std::vector<UiNode*> multipleChoiceObjects;
  UiNode *m7_english = nullptr, *m7_french = nullptr, *m7_spanish = nullptr, *m7_portuguese = nullptr,
         *m7_german = nullptr, *m7_chineseSimplified = nullptr, *m7_chineseTraditional = nullptr,
         *m7_japanese = nullptr, *m7_russian = nullptr, *m7_korean = nullptr, *m7_italian = nullptr,
         *m7_indonesian = nullptr, *m7_arabic = nullptr, *m7_englishAmerican = nullptr;
  UiNode *title_Obj_English = nullptr, *title_Obj_French = nullptr, *title_Obj_Spanish = nullptr,
         *title_Obj_Portuguese = nullptr, *title_Obj_German = nullptr, *title_Obj_Italian = nullptr,
         *title_Obj_Indonesian = nullptr;

  // --- quiz run
  std::string currentGameMode;  // first part of every best-score key; "Standard Mode" once the player starts
  GameFormat* currentGameFormat = nullptr;
  GameType* currentGameType = nullptr;
  const PeriodicTableSpecs* currentLevel = nullptr;
  Element* currentElement = nullptr;
  std::vector<int> questionListShuffled;
  int numOfQuestions = 0;
  int currentQuestionNum = 0;
  int correctVal = 0;
  int incorrectVal = 0;
  int timerVal = 0;
  bool timerOn = false;
  platform::TaskHandle timerIE;
  int endTimerVal = 0;  // the run's time in whole seconds, copied from the clock by the end screen
  bool isNewHighScore = false;
  MultipleChoiceOption* selectedMultipleChoiceOption = nullptr;  // points into multipleChoiceOptions

  Task StartQuiz();
  Task StartQuizMultipleChoice();
  Task StartQuizTextInput();
  void InitializeQuestionElement();
  void InitializeQuestionParameters();
  std::vector<int>& ShuffleNumbers(std::vector<int>& nums);
  void NewQuestion();
  void UpdateScore(bool addCorrectPoint);
  std::string UpdateScoreText();
  Task startTimer();
  void StopTimer();
  std::string ConvertSecToMinSec(int timeInSeconds) const;
  Task QuestionElementFadeInOut(UiNode* obj, bool isFadeIn, float speed);
  Task AnswerTransition(const Element* selectedElement);
  Task PressButtonInward(UiNode* obj, bool correct);
  void ClickRestart();
  // The question element's primary, secondary and caption labels, in tree order.
  std::array<UiNode*, 3> QuestionLabels() const;

  UiNode* score = nullptr;
  UiNode* timer = nullptr;
  UiNode* multipleChoice = nullptr;
  UiNode* q_textInputQuiz = nullptr;
  UiNode* q_ZoomButton = nullptr;
  UiNode* q_quizTableParent = nullptr;
  UiNode* e_Restart = nullptr;

  // --- owned by screens still to come; their owners replace these declarations
  // The translation strings `atomicNumber` and `atomicWeight` (empty before a language is applied).
  std::string AtomicNumberCaption() const;
  std::string AtomicWeightCaption() const;

  // --- localized numbers and names
  // The weight with `numberOfDigits` significant digits, trailing zeros kept, and the separator of the category.
  static std::string StringByNumberOfDigits(const platform::Decimal& weight, DecimalCategory decimalCategory,
                                            int numberOfDigits);
  // Four significant digits, or the mass number in parentheses for an element without a standard weight.
  std::string GetLocalizedAtomicWeightString(const Element& thisElement, bool isAdjustMargins) const;
  // The name in the current language; the flag adds the atomic symbol in parentheses. Empty for an atomic
  // number outside 1..118 and for a language without a name list.
  std::string GetLocalizedElementName(int atomicNumber, bool includeAtomicNumber) const;
  std::string GetLocalizedNumberString(float thisNumber) const;
  // The shaping step: Arabic-Indic digits and right-to-left display form when the language is Arabic,
  // the text unchanged otherwise.
  std::string ShapeForCurrentLanguage(std::string text) const;

  // --- stored results
  std::string getCurrentHighScoreID(const PeriodicTableSpecs& thisLevel);
  // [correct, incorrect, seconds]; a value not in the stored form reads as [0, 0, 0].
  std::array<int, 3> getHighScore(const std::string& scoreID) const;
  // One log line per key and run for a stored value found out of its form: the key, the value, and how
  // it is read.
  void ReportStoredValue(const std::string& key, std::string_view value, std::string_view reading) const;
  mutable std::set<std::string> reportedStoredKeys;
  bool UpdateHighScore();
  std::string GetPreviousAnsKey(const Element& thisElement) const;
  void UpdatePreviousAnswersScores(bool isCorrect);
  // The share of right answers in a history, or -1 when it holds no answer.
  static float ConvertPreviousAnsStrToDecimal(std::string_view previousAnsStr);
  void IncreaseNumOfGamesPlayed();
  void ShowRateApp();
  void RateUs();
  // The store page the rate buttons open.
  static std::string RateAppAddress();

  bool showRateAppButton = false;
  UiNode* m1_RateApp = nullptr;
  UiNode* e_RateApp = nullptr;

  // --- end screen
  // Ends the run: counts the game, stops the clock, fills the results list and opens the end screen.
  void DisplayEndScreen();
  // One row per question of the run just ended, in asking order; sizes the list's content to them.
  void PopulateEndResultsScroller();
  void UniformEndColumnSizes();
  // The list's panel and view hug a list shorter than the room they were authored with, centred in it.
  void FitEndListPanel(float contentHeight);
  // The score's band makes room at its end for the new-best badge, which sits on it (at the left end
  // in a language read from the right), or takes the band alone again.
  void FitScoreBandToBadge(bool badge);
  struct EndScoreBand {
    bool recorded = false;
    float bandWidth = 0, scoreX = 0, scoreWidth = 0, badgeX = 0, badgeRotation = 0;  // as authored
  } endScoreBand;
  struct EndListFrame {
    bool recorded = false;
    platform::Vector2 panelMin, panelMax, viewMin, viewMax;  // as authored
  } endListFrame;
  // The end screen's entrance; it also compares and stores the best score, once per end screen.
  Task EndScoreTransition();
  // What a row shows for element `e` of the run just ended.
  std::string EndResultQuestionText(const Element& e) const;
  std::string EndResultAnswerText(const Element& e) const;

  bool hasShownEndScoreTransition = false;
  UiNode* e_score = nullptr;
  UiNode* e_WhiteFade = nullptr;
  UiNode* e_BackFade = nullptr;
  UiNode* e_Scroll_Content = nullptr;
  UiNode* e_newHighScore_Text = nullptr;
  UiNode* endElementTemplate = nullptr;

  // --- text-input answers
  // Judges a typed answer to the current question: the current element when right, else a placeholder
  // element (atomic number -1). Both get the typed word as their MostRecentTextInput.
  Element& ParseTextInputString(std::string_view typedText);
  // True when the typed text has no word to judge: empty, or blanks alone.
  static bool IsBlankAnswer(std::string_view typedText);
  static bool EqualWithoutDiacritics(std::string_view input1, std::string_view input2);
  // The expected answer shown after a wrong typed answer.
  std::string GetCurrentAnswerStringTextInputQuiz(const Element& thisElement) const;
  // Wrong typed answers resolve to these: one per asked element (index Z; 0 when nothing is asked), so that
  // each element keeps the word typed for it while it records the placeholder as its wrong answer. Made
  // when first needed, reused afterwards.
  std::array<std::unique_ptr<Element>, 119> textInputPlaceholders;

  void InitializeInputFields();
  Task InitializeTextInput();
  void ClickTextInputSubmit(bool showButtonLerp);
  Task TextInputAnswerTransition(bool correct, const Element* selectedElement, const Element* correctElement);
  // The answer field the current language uses, and the label it shows its text in.
  UiNode* TextInputFieldInUse() const;
  UiNode* TextInputTextLabelInUse() const;
  // The label the player sees: for Arabic the shaped copy, not the label the field types into.
  UiNode* TextInputShownLabel() const;
  // The caption shown in the empty field for the current question type.
  std::string TextInputPlaceholderCaption() const;

  std::string correctWhiteImageFaded = "tick_white_faded";
  std::string incorrectWhiteImageFaded = "cross_white_faded";
  UiNode* q_TextInput = nullptr;
  UiNode* q_TextInput_InputField_Rich = nullptr;
  UiNode* q_TextInput_Placeholder_Rich = nullptr;
  UiNode* q_TextInput_Text_Rich = nullptr;
  UiNode* q_TextInput_Text_Rich_Arabic = nullptr;
  UiNode* q_TextInput_InputField_Basic = nullptr;
  UiNode* q_TextInput_Placeholder_Basic = nullptr;
  UiNode* q_TextInput_Text_Basic = nullptr;
  UiNode* q_TextInput_ResultMark = nullptr;
  UiNode* q_TextInput_ResultBackground = nullptr;
  UiNode* q_TextInput_Submit_Button = nullptr;
  int textInputDoneStep = 0;  // the per-frame step that submits on the keyboard's Done key
  // A Done typed into the field before its question takes answers (while it comes in); submitted then.
  bool textInputSubmitPending = false;

  // --- title screen background and start-up animation
  // One decorative square behind the menus: its object, the element it shows and its three labels
  // (symbol, name, atomic number as authored, in tree order).
  struct BackgroundElement {
    UiNode* Object = nullptr;
    valence::Element* Element = nullptr;  // none when the authored number is not an atomic number
    UiNode* PrimaryText = nullptr;
    UiNode* SecondaryText = nullptr;
    UiNode* AtomicNumberText = nullptr;
    explicit BackgroundElement(UiNode* object) : Object(object) {}
  };
  void InitializeBackgroundElements();
  void MoveBackgroundElementsDown(bool isStart);
  void StopMovingElementsDown();
  void HideBackgroundElementSquareValues(bool hide, bool isStart);
  // After the last answer: the squares' names and numbers, faded out behind the quiz, are laid out while
  // its feedback plays, not all on the end screen's first frame.
  void LayOutBackgroundSquaresAhead();
  Task MoveBackElementsDownMoreEfficiently(BackgroundElement backgroundElement);
  void HideObjectsForDelayedStart(bool isHide);
  Task DelayedStartLerps();
  Task DelayedShowOtherButtons();

  std::vector<UiNode*> backgroundElementsObjects;
  std::vector<BackgroundElement> backgroundElements;
  bool moveBackgroundElementsDown = false;
  UiNode* m1_Title_Image = nullptr;
  UiNode* m1_BackgroundFade_1 = nullptr;
  UiNode* m1_BackgroundFade_2 = nullptr;

  // --- screen adaptation
  // Runs at start-up and again whenever the screen's size changes, before that frame's steps.
  void AdjustForTallAspectRatio();
  void FitContentToScreen();
  UiNode* mainCanvas = nullptr;       // the root; its canvas scaler scales the whole interface
  UiNode* m1_CategoryRibbon = nullptr;  // the title's colour band, kept on the window's bottom edge
  struct WindowEdgeObject {
    UiNode* node = nullptr;
    platform::Vector2 authoredPosition;  // its anchored position as authored, against the bottom edge
  };
  struct ScreenAdaptationState {
    bool recorded = false;
    platform::Vector3 backgroundScale{1, 1, 1};
    std::vector<WindowEdgeObject> windowEdgeObjects;
  } screenAdaptation;
  UiNode* menu_background = nullptr;  // the canvas of the squares behind the menus
  std::vector<std::unique_ptr<ParentWidthScaler>> parentWidthScalers;
  std::unique_ptr<SafeAreaFitter> safeArea;

  // --- periodic-table views
  // The two templates the four views are copied from (their cells are made at start-up), the past-score
  // label of the standard table's cells, and the views' parents on menus 11 and 10.
  UiNode* periodicTableTemplate = nullptr;
  UiNode* periodicTableBackgroundTemplate = nullptr;
  UiNode* pastScoreTemplate = nullptr;
  UiNode* m4_periodicTableMenuStandardParent = nullptr;
  UiNode* m4_periodicTableMenuCustomParent = nullptr;
  std::string backgroundBoxSpriteCustom = "custom_box";

  // --- periodic-table answers
  Task StartQuizPeriodicTable();
  Task InitializePeriodicTable();
  void InitializeElementsForQuizTable();
  void ChangeDisplayedValuesPT();
  void FormatPeriodicTable(const PeriodicTableSpecs& lvl);
  void HideElementsOnPeriodicTable(const PeriodicTableSpecs& lvl);
  bool GetZoomSetting();
  void ChangeZoomInButtonImg();
  void ClickZoomButton();
  Task ClickZoomButtonIE();
  void ShowFullPT(bool show);
  Task PeriodicTableQuestionElementFadeIn();
  // Tap handler of every element box of the quiz table; the box's name carries the atomic number.
  void ClickElement(UiNode* thisElementObj);
  Task PeriodicTableAnswerTransition(const Element* selectedElement, const Element* correctElement, bool correct);
  // The stored key of the zoom setting of a level.
  static std::string ZoomSettingKey(const PeriodicTableSpecs& lvl);

  bool currentlyShowingFullPT = true;
  platform::Image* previousAnswerElementImage = nullptr;
  std::string zoomIn = "zoom_in";
  std::string zoomOut = "zoom_out";
  std::string activeBoxSprite = "cell_thin";
  std::string inactiveBoxSprite = "cell_thin";
  std::string periodicTableBlockSprite = "cell_thin";
  std::string periodicTableMediumBlockSprite = "cell_medium";
  std::string periodicTableThickBlockSprite = "cell_thick";
  std::string periodicTableBlockSpriteHighlighted = "cell_thin_highlight";
  std::string periodicTableMediumBlockSpriteHighlighted = "cell_medium_highlight";
  std::string periodicTableThickBlockSpriteHighlighted = "cell_thick_highlight";
  std::string textCambayBoldMaterial = "Cambay Bold TMP";
  std::string textCambayBoldOutlineMaterial = "Cambay Bold TMP - Outline 2";

  // --- review mode: what the answers given say is about to be forgotten, and a map of what is known
  static constexpr const char* kReviewMode = "Review Mode";
  static constexpr const char* kStandardMode = "Standard Mode";
  // The level menu's page after the 27 level pages; also the number of the level a review quiz is.
  static constexpr int kReviewPage = 27;
  static constexpr std::size_t kReviewQuizLength = 20;
  static constexpr std::size_t kWeakestOffered = 10;
  // Beside the history ("Review:MC:NZ:26" beside "MC:NZ:26:Ans"): the element's memory for a format and
  // type, as the scheduler stores it.
  static std::string GetReviewKey(const Element& thisElement, const GameFormat& format, const GameType& type);
  // The right answers given on a local day (days since 1970-01-01).
  static std::string RightAnswersOnDayKey(std::int64_t day);
  // The stored memory, else the one the history seeds; none for an element never answered.
  std::optional<review::MemoryState> ReviewState(const Element& thisElement, const GameFormat& format,
                                                 const GameType& type, double now) const;
  std::vector<review::Item> ReviewItems(const GameFormat& format, const GameType& type, double now) const;
  // Called for every answer, before the history takes it in.
  void RecordReviewAnswer(bool isCorrect);
  // What a review quiz of the current format and type asks now: the due ones (most overdue first, at most
  // a quiz's worth), else the weakest ten, topped up from the start of the table.
  struct ReviewChoice {
    std::vector<int> elements;
    std::size_t dueCount = 0;
    std::optional<double> nextDue;  // when nothing is due
  };
  ReviewChoice ChooseReviewElements(double now) const;
  double ReviewNow() const;
  bool IsReviewPage(int page) const;
  // Builds the review level from the current choice; false when there is no format or type yet.
  bool PrepareReviewLevel();
  // The Review page joins the level menu once anything has been answered; true when it is there.
  bool AttachReviewPage();
  bool HasAnyAnswer() const;
  void UpdateReviewPage();
  std::unique_ptr<CustomLevel> reviewLevel;
  bool reviewPageAttached = false;
  UiNode* m4_Page_Review = nullptr;
  UiNode* m4_Review_Title = nullptr;
  UiNode* m4_Review_Count = nullptr;
  UiNode* m4_Review_Status = nullptr;
  UiNode* m4_Review_Detail = nullptr;
  UiNode* m4_Review_MiniTable = nullptr;
  // Finds review mode's objects where the scene has them.
  void BindReviewScene(UiNode& root);

  // The map of what the player knows (menu 12), reached from the title.
  static constexpr int kKnowledgeMapMenu = 12;
  static constexpr int kChartDays = 30;
  // How well an element is known over every format and type: the mean chance of a right answer a week
  // from now, or -1 when it was never answered.
  float KnowledgeOf(const Element& thisElement, double now) const;
  // Right answers per local day, the oldest of the last kChartDays first and today last.
  std::vector<int> RightAnswersPerDay(double now) const;
  // Element, format and type combinations due by the end of today.
  int DueToday(double now) const;
  void ClickKnowledgeMapButton();
  void ShowKnowledgeMap();
  UiNode* menu12_knowledgeMap = nullptr;
  bool knowledgeMapRightToLeft = false;  // the side the colour key is laid out for
  UiNode* m1_KnowledgeMap_Button = nullptr;

  // --- autoplay
  // Plays the scripted quizzes once per language by itself, for store screenshots or a preview video.
  void ClickAutoPlay(bool isCaptureScreenshot);
  void AutoPlay();
  Task MenuAutoPlay();
  Task AutoClickAnswer();
  void SetPastResultsForAutoPlay();
  void AutoCaptureScreenshot(std::string customSuffix);
  // The file a screenshot with this suffix goes to, relative to the working folder.
  std::string AutoPlayScreenshotPath(const std::string& customSuffix) const;
  // True once the script has played its last language.
  bool AutoPlayHasEnded() const;

  bool isAutoPlay = false;
  bool allowScreeshots = false;
  bool allowRecordings = false;
  int autoPlayGameNum = -1;
  int autoPlayQuestionNum = 0;
  int autoPlayQuestionNumMax = 4;
  int autoPlayLanguageNum = 0;
  std::string autoPlayScreenshotSuffix;
  int screenshotCount = 0;
  // How many languages of gameLanguages a run plays before it ends; 0 plays them all.
  int autoPlayLanguageLimit = 0;
  UiNode* appPreviewRecorder = nullptr;

 private:
  void CreateGameLanguages();
  void BuildMultipleChoiceOptions();
};

}  // namespace valence
