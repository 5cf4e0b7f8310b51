// SPDX-License-Identifier: GPL-3.0-or-later
// The settings panel's two buttons, "change language" and the privacy settings, say what they do on one
// line in every language: a caption that fits on one line is not broken into two of cramped type.

#include <gtest/gtest.h>

#include <string>

#include "app/screen_tour.h"
#include "platform/text/text_renderer.h"
#include "support/driver_harness.h"

namespace valence {
namespace {

class SettingsButtonCaptions : public ::testing::TestWithParam<std::string> {};

TEST_P(SettingsButtonCaptions, StayOnOneLine) {
  testing::DriverHarness h({"--lang", GetParam()});
  h.Ok({{"cmd", "advance"}, {"seconds", 0.5}});
  platform::TextRenderer renderer;
  for (const char* name : {"m8_changeLanguage", "m8_settings_privacy_title"}) {
    const platform::UiNode* node = h.Game().sceneRoot->Find(name);
    ASSERT_TRUE(node != nullptr && node->label() != nullptr) << name;
    const platform::TextMetrics m = renderer.Measure(*node->label(), node->Size(), 1);
    // One line stands well under two line heights of its own size.
    EXPECT_LT(m.extent.y, 1.8f * m.fontSize) << name << ": \"" << node->label()->text << "\" at " << m.fontSize;
    EXPECT_LE(m.extent.x, node->Size().x + 0.5f) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, SettingsButtonCaptions, ::testing::ValuesIn(app::TourLanguages()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

}  // namespace
}  // namespace valence
