// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/game_controller.h"

namespace valence {

// Gives the language records their font size and title picture, and shows the picture of the
// current language. SetLocalizedFontSizes and SetLocalizedTitleObjects write through the record
// pointers unchecked, so all fourteen records must exist before they run. ChangeTitleImage only
// reads titleObject, so it has nothing to show until SetLocalizedTitleObjects has filled it.
void GameController::SetLocalizedFontSizes() {
  for (GameLanguage* language : {english.get(), french.get(), spanish.get(), portuguese.get(), german.get(),
                                 japanese.get(), russian.get(), italian.get(), indonesian.get(), arabic.get(),
                                 englishAmerican.get()}) {
    language->fontSize = 45;
  }
  // Chinese characters and Hangul read well only larger.
  chineseSimplified->fontSize = 80;
  chineseTraditional->fontSize = 80;
  korean->fontSize = 80;
}

void GameController::SetLocalizedTitleObjects() {
  for (GameLanguage* language : {chineseSimplified.get(), chineseTraditional.get(), japanese.get(), russian.get(),
                                 korean.get(), arabic.get(), englishAmerican.get()}) {
    // These seven have no picture of their own and borrow the English one.
    language->titleObject = title_Obj_English;
  }
  english->titleObject = title_Obj_English;
  french->titleObject = title_Obj_French;
  spanish->titleObject = title_Obj_Spanish;
  portuguese->titleObject = title_Obj_Portuguese;
  german->titleObject = title_Obj_German;
  italian->titleObject = title_Obj_Italian;
  indonesian->titleObject = title_Obj_Indonesian;
}

void GameController::ChangeTitleImage() {
  // Languages share pictures, so every picture goes off before the current one comes on.
  for (GameLanguage* language : gameLanguages) {
    if (language && language->titleObject) language->titleObject->SetActive(false);
  }
  // With no current language, or one without a picture, every title picture stays off.
  if (currentLanguage && currentLanguage->titleObject) currentLanguage->titleObject->SetActive(true);
}

}  // namespace valence
