// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/ui_scene.h"

namespace valence::platform {
namespace {

using testing::Box;
using testing::Scene;

// An answer field at (500, 500) with its text label and placeholder, the way a screen wires them.
struct FieldScene : Scene {
  UiNode& node;
  InputField& field;
  UiNode& textLabel;
  UiNode& placeholder;
  std::vector<std::string> changes;
  std::vector<bool> textInputStates;

  FieldScene()
      : node(Box(canvas, "Field", {500, 500}, {600, 100})),
        field(node.AddInputField()),
        textLabel(Box(node, "Text", {300, 50}, {580, 90})),
        placeholder(Box(node, "Placeholder", {300, 50}, {580, 90})) {
    node.AddImage();
    textLabel.AddLabel();
    placeholder.AddLabel().text = "Type the name";
    field.textComponent = &textLabel;
    field.placeholder = &placeholder;
    field.onValueChanged.push_back([this](const std::string& t) { changes.push_back(t); });
    events.SetTextInputHandler([this](bool active) { textInputStates.push_back(active); });
  }
  const std::string& Shown() const { return textLabel.label()->text; }
  void Type(std::initializer_list<const char*> pieces) {
    for (const char* p : pieces) events.TextInput(p);
  }
};

TEST(TextInput, ClickingAFieldFocusesItAndTypedTextShowsInItsLabel) {
  FieldScene s;
  s.Type({"x"});  // nothing is focused yet
  EXPECT_EQ(s.field.text, "");
  EXPECT_EQ(s.Tap({500, 500}), &s.node);
  EXPECT_TRUE(s.field.focused);
  EXPECT_EQ(s.textInputStates, std::vector<bool>{true});
  EXPECT_TRUE(s.placeholder.ActiveSelf());

  s.Type({"F", "e"});
  EXPECT_EQ(s.field.text, "Fe");
  EXPECT_EQ(s.Shown(), "Fe");
  EXPECT_FALSE(s.placeholder.ActiveSelf());
  EXPECT_EQ(s.changes, (std::vector<std::string>{"F", "Fe"}));

  // A second field takes the focus away.
  UiNode& other = Box(s.canvas, "Other", {500, 800}, {600, 100});
  other.AddImage();
  other.AddInputField();
  s.Tap({500, 800});
  EXPECT_FALSE(s.field.focused);
  EXPECT_TRUE(other.inputField()->focused);
  EXPECT_EQ(s.events.FocusedField(), &other);
  s.events.Focus(nullptr);
  EXPECT_EQ(s.textInputStates, (std::vector<bool>{true, true, false}));
}

TEST(TextInput, BackspaceRemovesWholeCodePoints) {
  FieldScene s;
  s.events.Focus(&s.node);
  s.Type({"a", "ü", "日本", "\xF0\x9F\x9C\x81"});  // 1-, 2-, 3- and 4-byte characters
  EXPECT_EQ(s.field.text, "aü日本\xF0\x9F\x9C\x81");
  const std::vector<std::string> afterEachBackspace{"aü日本", "aü日", "aü", "a", "", ""};
  for (const std::string& expected : afterEachBackspace) {
    s.events.KeyDown(Key::Backspace);
    EXPECT_EQ(s.field.text, expected);
    EXPECT_EQ(s.Shown(), expected);
    EXPECT_EQ(s.field.caretPosition, static_cast<int>(expected.size()));
  }
  EXPECT_TRUE(s.placeholder.ActiveSelf());
}

TEST(TextInput, EditsHappenAtTheCaretWhichNeverSplitsACharacter) {
  struct Case {
    int caret;
    const char* typed;
    bool backspace;
    const char* text;
    int caretAfter;
  };
  // The field holds "aüc" (bytes a, ü ü, c); caret 2 lies inside ü and counts as 1.
  const Case cases[] = {
      {0, "x", false, "xaüc", 1},    {1, "x", false, "axüc", 2},  {2, "x", false, "axüc", 2},
      {3, "x", false, "aüxc", 4},    {99, "x", false, "aücx", 5}, {-4, "x", false, "xaüc", 1},
      {3, nullptr, true, "ac", 1},   {2, nullptr, true, "üc", 0}, {0, nullptr, true, "aüc", 0},
  };
  for (const Case& c : cases) {
    FieldScene s;
    s.events.Focus(&s.node);
    s.Type({"aüc"});
    s.field.caretPosition = c.caret;
    if (c.backspace) {
      s.events.KeyDown(Key::Backspace);
    } else {
      s.events.TextInput(c.typed);
    }
    EXPECT_EQ(s.field.text, c.text) << "caret " << c.caret;
    EXPECT_EQ(s.field.caretPosition, c.caretAfter) << "caret " << c.caret;
  }
}

TEST(TextInput, CompositionShowsAtTheCaretUntilCommitted) {
  FieldScene s;
  s.events.Focus(&s.node);
  s.Type({"ab"});
  s.field.caretPosition = 1;
  s.events.TextEditing("にほ");
  EXPECT_EQ(s.field.text, "ab");
  EXPECT_EQ(s.Shown(), "aにほb");
  s.events.KeyDown(Key::Backspace);  // belongs to the input method while it composes
  EXPECT_EQ(s.field.text, "ab");
  s.events.TextInput("日本");
  s.events.TextEditing("");
  EXPECT_EQ(s.field.text, "a日本b");
  EXPECT_EQ(s.Shown(), "a日本b");
  EXPECT_EQ(s.field.composition, "");
  EXPECT_EQ(s.changes, (std::vector<std::string>{"ab", "a日本b"}));

  // A composition alone already hides the placeholder.
  FieldScene t;
  t.events.Focus(&t.node);
  t.events.TextEditing("か");
  EXPECT_FALSE(t.placeholder.ActiveSelf());
  t.events.TextEditing("");
  EXPECT_TRUE(t.placeholder.ActiveSelf());
}

TEST(TextInput, BrokenAndControlBytesAreDropped) {
  FieldScene s;
  s.events.Focus(&s.node);
  s.events.TextInput("a\nb\t\xFF\xC0\xAF\xE6\x97" "c\x7F\xED\xA0\x80" "d");
  EXPECT_EQ(s.field.text, "abcd");
}

TEST(TextInput, AFieldThatCannotBeEditedTakesNothing) {
  struct Case {
    const char* what;
    void (*freeze)(FieldScene&);
  };
  const Case cases[] = {
      {"not interactable", [](FieldScene& s) { s.field.interactable = false; }},
      {"disabled", [](FieldScene& s) { s.field.enabled = false; }},
      {"hidden", [](FieldScene& s) { s.node.SetActive(false); }},
  };
  for (const Case& c : cases) {
    FieldScene s;
    s.events.Focus(&s.node);
    s.Type({"ok"});
    c.freeze(s);
    s.Type({"x"});
    s.events.TextEditing("y");
    s.events.KeyDown(Key::Backspace);
    EXPECT_EQ(s.field.text, "ok") << c.what;
    EXPECT_EQ(s.Shown(), "ok") << c.what;
  }
  // Clicking a field that cannot be edited does not focus it.
  FieldScene f;
  f.field.interactable = false;
  EXPECT_EQ(f.Tap({500, 500}), nullptr);
  EXPECT_FALSE(f.field.focused);
}

TEST(TextInput, TextSetByTheGameReachesTheLabelAtTheNextFrame) {
  FieldScene s;
  s.events.Focus(&s.node);
  s.Type({"iron"});
  s.field.SetText("");
  s.events.Update(0.1f);
  EXPECT_EQ(s.Shown(), "");
  EXPECT_TRUE(s.placeholder.ActiveSelf());

  // A label the game rewrites itself stays until the field's text changes again.
  s.field.SetText("gold");
  s.events.Update(0.1f);
  s.textLabel.label()->text = "<alpha=#88>gold<alpha=#FF>   Au";
  s.placeholder.SetActive(true);
  s.events.Update(0.1f);
  EXPECT_EQ(s.Shown(), "<alpha=#88>gold<alpha=#FF>   Au");
  EXPECT_TRUE(s.placeholder.ActiveSelf());
  s.field.SetText("");
  s.events.Update(0.1f);
  EXPECT_EQ(s.Shown(), "");

  // A swapped label shows the text at once.
  UiNode& arabic = Box(s.node, "TextArabic", {300, 50}, {580, 90});
  arabic.AddLabel();
  s.Type({"fe"});
  s.field.textComponent = &arabic;
  s.events.Update(0.1f);
  EXPECT_EQ(arabic.label()->text, "fe");
}

TEST(Keyboard, EnterAndEscapeHoldForExactlyTheNextFrame) {
  FieldScene s;
  s.events.KeyDown(Key::Return);  // no field is focused: no keyboard to be done with
  s.events.Update(0.1f);
  EXPECT_FALSE(s.events.KeyboardDoneThisFrame());

  s.events.Focus(&s.node);
  s.events.KeyDown(Key::Return);
  EXPECT_FALSE(s.events.KeyboardDoneThisFrame());  // seen from the frame that follows
  s.events.Update(0.1f);
  EXPECT_TRUE(s.events.KeyboardDoneThisFrame());
  EXPECT_FALSE(s.events.BackKeyDownThisFrame());
  s.events.Update(0.1f);
  EXPECT_FALSE(s.events.KeyboardDoneThisFrame());

  s.events.KeyDown(Key::Escape);
  s.events.KeyDown(Key::Other);
  s.events.Update(0.1f);
  EXPECT_TRUE(s.events.BackKeyDownThisFrame());
  EXPECT_FALSE(s.events.KeyboardDoneThisFrame());
  s.events.Update(0.1f);
  EXPECT_FALSE(s.events.BackKeyDownThisFrame());
  EXPECT_EQ(s.field.text, "");
}

}  // namespace
}  // namespace valence::platform
