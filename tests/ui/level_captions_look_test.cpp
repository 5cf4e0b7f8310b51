// SPDX-License-Identifier: GPL-3.0-or-later
// The captions of the level pages, and the past-results button's, are set near their full size in every
// language: none shrinks to half of what its neighbours show, or to two lines of small type.

#include <gtest/gtest.h>

#include <string>

#include "app/screen_tour.h"
#include "platform/core/log.h"
#include "platform/store/preferences_store.h"
#include "support/driver_harness.h"

namespace valence {
namespace {

using testing::DriverHarness;

constexpr float kHeadingSize = 75;

class CaptionSizes : public ::testing::TestWithParam<std::string> {};

TEST_P(CaptionSizes, EveryCaptionKeepsMostOfItsSize) {
  const std::string prefs = testing::TempPath("captions.sqlite");
  {
    platform::Log quiet(false);
    platform::PreferencesStore::Open(prefs, quiet)->SetString("currentLanguage", GetParam());
  }
  DriverHarness h({"--prefs", prefs});
  h.Ok({{"cmd", "advance"}, {"seconds", testing::kSettle}});
  GameController& g = h.Game();
  ASSERT_TRUE(g.services.fittedFontSize);
  const auto fitted = [&](const platform::UiNode& node) { return g.services.fittedFontSize(*node.label(), node.Size()); };
  int captions = 0;
  const platform::UiNode* pages = g.sceneRoot->Find("m4_Content");
  ASSERT_NE(pages, nullptr);
  for (const auto& page : pages->Children()) {
    for (const auto& child : page->Children()) {
      const platform::TextLabel* label = child->label();
      if (label == nullptr || child->Name().find("Elements_Text") == std::string::npos) continue;
      ++captions;
      // Against the common heading size, which a language's layout may not lower for some of them.
      EXPECT_GE(fitted(*child), 0.78f * kHeadingSize) << child->Name() << ": \"" << label->text << "\"";
    }
  }
  EXPECT_GE(captions, 18);
  const platform::UiNode* pastResults = g.sceneRoot->Find("previousScores_Button");
  ASSERT_NE(pastResults, nullptr);
  EXPECT_GE(fitted(*pastResults), 0.7f * pastResults->label()->fontSizeMax) << pastResults->label()->text;
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, CaptionSizes, ::testing::ValuesIn(app::TourLanguages()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

}  // namespace
}  // namespace valence
