/*
 * Builds a bare interface tree in code, without reading the game's own scene. The canvases are
 * hung under a 1920 by 1080 root first, and three of them are then found again by name to receive
 * the quiz, language and title nodes. The names are therefore the contract: a canvas has to be in
 * the first list before its children can be added. The caller owns the whole tree through the
 * returned root.
 */
#include "support/test_scene.h"

#include <string>

namespace valence::testing {

using platform::UiNode;

std::unique_ptr<UiNode> MakeStartUpScene() {
  auto root = std::make_unique<UiNode>("Scene");
  root->sizeDelta = {1920, 1080};
  for (const char* name : {"menu0_quiz", "menu1", "menu2", "menu3", "menu4", "menu6_end", "menu7_languageSettings",
                           "menu8_settings", "menu10_custom", "m11_pastResultsCanvas", "q_Objects"}) {
    UiNode& canvas = root->CreateChild(name);
    canvas.Stretch();
    canvas.AddCanvas();
  }
  UiNode& quiz = *root->Find("q_Objects");
  quiz.CreateChild("questionElement").AddImage("cell_thick").color = {0.9f, 0.8f, 0.7f, 1};
  // Each frame gets a different tilt from its neighbour, none of them zero. The array counts from
  // 0 and the frames from 1, so frame 1 takes -4.
  const float tilts[] = {-4, 3, -2, 5, -3, 2};
  for (int i = 1; i <= 6; ++i) {
    UiNode& frame = quiz.CreateChild("q_OptionFrame_" + std::to_string(i));
    frame.localEulerAngles.z = tilts[i - 1];
    UiNode& box = frame.CreateChild("q_Option_" + std::to_string(i));
    box.AddImage("cell_medium");
    box.AddButton();
    // In tree order: the answer mark is the frame's second image; then primary, secondary and caption.
    box.CreateChild("q_Option_" + std::to_string(i) + "_Mark").AddImage("tick").enabled = false;
    // The suffix completes the box's name, so the first box gets "q_Option_1_Primary" and so on.
    for (const char* part : {"_Primary", "_Secondary", "_Caption"}) {
      UiNode& label = box.CreateChild("q_Option_" + std::to_string(i) + part);
      label.AddLabel().autoSize = true;
    }
  }
  UiNode& languages = *root->Find("menu7_languageSettings");
  languages.CreateChild("m7_EditorTools");
  for (const char* name : {"m7_english", "m7_french", "m7_spanish", "m7_portuguese", "m7_german",
                           "m7_chineseSimplified", "m7_chineseTraditional", "m7_japanese", "m7_russian",
                           "m7_korean", "m7_italian", "m7_indonesian", "m7_arabic", "m7_englishAmerican"}) {
    UiNode& tile = languages.CreateChild(name);
    tile.AddImage("panel");
    tile.CreateChild("Frame").AddImage("cell_thin");
    tile.CreateChild("Shade").AddImage("square");
    tile.AddButton();
  }
  UiNode& title = *root->Find("menu1");
  for (const char* name : {"title_Obj_English", "title_Obj_French", "title_Obj_Spanish", "title_Obj_Portuguese",
                           "title_Obj_German", "title_Obj_Italian", "title_Obj_Indonesian"}) {
    title.CreateChild(name);
  }
  return root;
}

}  // namespace valence::testing
