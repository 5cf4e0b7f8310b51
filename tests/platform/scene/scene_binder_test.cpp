// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/scene/scene_binder.h"

#include <gtest/gtest.h>

namespace valence::platform {
namespace {

// Checks that a binder looks names up in a node tree, hands back the node when exactly one
// matches, and otherwise returns null and keeps the problem for one closing message. The tree
// repeats Title and dup on purpose, so the same name is ambiguous from the root but unique under
// one menu.
class SceneBinderTest : public ::testing::Test {
 protected:
  SceneBinderTest() {
    UiNode& menu = root.CreateChild("menu1");
    menu.CreateChild("Title");
    menu.CreateChild("dup");
    root.CreateChild("menu2").CreateChild("dup").SetActive(false);
    root.CreateChild("Title");
  }
  UiNode root{"Canvas"};
};

TEST_F(SceneBinderTest, FindsEachNameOnceAndNothingIsReported) {
  SceneBinder binder(root);
  UiNode* menu = binder.Require("menu1");
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->Name(), "menu1");
  UiNode* title = binder.Require("Title", menu);  // the name is also elsewhere, but once in menu1
  ASSERT_TRUE(title);
  EXPECT_EQ(title->Parent(), menu);
  EXPECT_EQ(binder.Require("dup", root.Find("menu2")), root.Find("menu2")->Child(0));  // inactive counts
  EXPECT_TRUE(binder.Ok());
  EXPECT_EQ(binder.Problems(), "");
}

TEST_F(SceneBinderTest, ReportsMissingAndRepeatedNamesInOneMessage) {
  SceneBinder binder(root);
  // A failed lookup returns null and does not stop the binder, so a single run can gather all the
  // problems below.
  EXPECT_EQ(binder.Require("m1_Start_Button"), nullptr);
  EXPECT_EQ(binder.Require("dup"), nullptr);
  EXPECT_EQ(binder.Require("Title"), nullptr);
  // A name sought under a given parent is reported with that parent in front, as menu1/Logo.
  EXPECT_EQ(binder.Require("Logo", root.Find("menu1")), nullptr);
  EXPECT_EQ(binder.Require("m1_Start_Button"), nullptr);  // asked twice, reported once
  EXPECT_EQ(binder.Require("anything", nullptr), nullptr);  // its parent's problem is already recorded
  EXPECT_TRUE(binder.Require("menu2"));
  EXPECT_FALSE(binder.Ok());
  const std::string message = binder.Problems();
  // Repeated names list the path of each match. Title comes before dup although dup was asked for
  // first, so the message does not follow the order of the calls.
  EXPECT_EQ(message,
            "the scene does not fit: missing m1_Start_Button, menu1/Logo; more than once "
            "Title (Canvas/menu1/Title | Canvas/Title), dup (Canvas/menu1/dup | Canvas/menu2/dup)");
}

}  // namespace
}  // namespace valence::platform
