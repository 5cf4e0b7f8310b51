// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/input/ui_scene.h"

namespace valence::platform {
namespace {

using testing::Box;
using testing::Scene;

// Every change of a tree's shape moves its version on, wherever in the tree it happens: a list kept in
// step with the version never misses a node added, removed, moved or given a per-frame component.
TEST(PerFrameLists, EveryChangeOfATreesShapeMovesItsVersionOn) {
  struct Case {
    const char* name;
    std::function<void(UiNode& root, UiNode& deep, UiNode& other)> change;
  };
  const std::vector<Case> cases{
      {"child created at the root", [](UiNode& root, UiNode&, UiNode&) { root.CreateChild("new"); }},
      {"child created deep down", [](UiNode&, UiNode& deep, UiNode&) { deep.CreateChild("new"); }},
      {"subtree built apart, then added",
       [](UiNode&, UiNode& deep, UiNode&) {
         auto subtree = std::make_unique<UiNode>("apart");
         subtree->CreateChild("field").AddInputField();
         deep.AddChild(std::move(subtree));
       }},
      {"subtree cloned", [](UiNode& root, UiNode& deep, UiNode&) { deep.CloneUnder(root); }},
      {"node destroyed", [](UiNode&, UiNode& deep, UiNode&) { deep.Destroy(); }},
      {"node moved", [](UiNode&, UiNode& deep, UiNode& other) { deep.SetParent(other); }},
      {"node reordered", [](UiNode&, UiNode&, UiNode& other) { other.SetSiblingIndex(0); }},
      {"first scroll view", [](UiNode&, UiNode& deep, UiNode&) { deep.AddScrollView(); }},
      {"first input field", [](UiNode&, UiNode& deep, UiNode&) { deep.AddInputField(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiNode root("root");
    UiNode& deep = root.CreateChild("a").CreateChild("b").CreateChild("deep");
    UiNode& other = root.CreateChild("other");
    const std::uint64_t before = root.TreeVersion();
    EXPECT_EQ(deep.TreeVersion(), before);  // any node tells its tree's version
    c.change(root, deep, other);
    EXPECT_NE(root.TreeVersion(), before);
  }
}

// A node moved from one tree to another changes both.
TEST(PerFrameLists, AMoveBetweenTreesChangesBoth) {
  UiNode first("first"), second("second");
  UiNode& node = first.CreateChild("a").CreateChild("node");
  const std::uint64_t firstBefore = first.TreeVersion(), secondBefore = second.TreeVersion();
  node.SetParent(second);
  EXPECT_NE(first.TreeVersion(), firstBefore);
  EXPECT_NE(second.TreeVersion(), secondBefore);
}

// An input field whose text the frame shows in its label: the observable part of the per-frame step.
struct Field {
  UiNode& node;
  UiNode& text;
  Field(UiNode& parent, const char* name, const std::string& value)
      : node(Box(parent, name, {500, 500}, {600, 100})), text(Box(node, "Text", {300, 50}, {580, 90})) {
    text.AddLabel();
    InputField& field = node.AddInputField();
    field.textComponent = &text;
    field.text = value;
  }
  const std::string& Shown() const { return text.label()->text; }
};

// Fields that appear, disappear, move or hide after the first frame are stepped exactly while they are
// shown, as a walk of the whole tree each frame would step them.
TEST(PerFrameLists, FieldsAddedMovedOrHiddenAfterTheFirstFrameAreSteppedWhileShown) {
  Scene s;
  UiNode& hidden = s.canvas.CreateChild("Hidden");
  hidden.SetActive(false);
  Field first(s.canvas, "First", "iron");
  s.events.Update(0.1f);
  EXPECT_EQ(first.Shown(), "iron");

  Field added(s.canvas, "Added", "gold");  // after the list was made
  auto apart = std::make_unique<UiNode>("Apart");
  Field inApart(*apart, "InApart", "tin");
  s.canvas.AddChild(std::move(apart));
  Field inHidden(hidden, "InHidden", "lead");
  UiNode& clone = inHidden.node.CloneUnder(s.canvas);  // the template stays hidden, its copy shows
  s.events.Update(0.1f);
  EXPECT_EQ(added.Shown(), "gold");
  EXPECT_EQ(inApart.Shown(), "tin");
  EXPECT_EQ(inHidden.Shown(), "");
  ASSERT_NE(clone.Find("Text"), nullptr);
  EXPECT_EQ(clone.Find("Text")->label()->text, "lead");

  // Hidden by an ancestor, or moved under a hidden node: no longer stepped.
  first.node.inputField()->text = "copper";
  added.node.inputField()->text = "silver";
  s.canvas.Find("Apart")->SetActive(false);
  inApart.node.inputField()->text = "zinc";
  added.node.SetParent(hidden);
  first.node.SetActive(false);
  s.events.Update(0.1f);
  EXPECT_EQ(first.Shown(), "iron");
  EXPECT_EQ(added.Shown(), "gold");
  EXPECT_EQ(inApart.Shown(), "tin");

  // Shown again, or moved out: stepped again. A destroyed field is simply gone.
  first.node.SetActive(true);
  inHidden.node.SetParent(s.canvas);
  clone.Destroy();
  s.events.Update(0.1f);
  EXPECT_EQ(first.Shown(), "copper");
  EXPECT_EQ(inHidden.Shown(), "lead");
  EXPECT_EQ(added.Shown(), "gold");
}

// A scroll view added after the first frame springs back from past its bounds like one that was there.
TEST(PerFrameLists, AScrollViewAddedAfterTheFirstFrameIsStepped) {
  Scene s;
  s.events.Update(0.1f);
  UiNode& view = Box(s.canvas, "View", {960, 540}, {1000, 400});
  UiNode& content = Box(view, "Content", {500, 200}, {3000, 400});
  content.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  ScrollView& sv = view.AddScrollView();
  sv.content = &content;
  sv.vertical = false;
  content.anchoredPosition = {1400, 0};  // 400 past its bound
  s.events.Update(0.1f);
  EXPECT_LT(content.anchoredPosition.x, 1400);
  EXPECT_GT(content.anchoredPosition.x, 1000 - 1);
}

}  // namespace
}  // namespace valence::platform
