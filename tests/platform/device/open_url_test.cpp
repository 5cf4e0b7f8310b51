// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device/open_url.h"

namespace valence::platform {
namespace {

TEST(OpenUrl, MalformedAddressesAreRefusedWithOneLogLine) {
  // Each would be a second argument or a command to a careless launcher.
  for (const std::string& url : {std::string(), std::string("market://details?id=a b"),
                                std::string("https://x\n--help"), std::string("a\tb"), std::string("x\x7F")}) {
    std::vector<std::string> log;
    EXPECT_FALSE(OpenUrl(url, [&log](std::string_view line) { log.emplace_back(line); })) << url;
    ASSERT_EQ(log.size(), 1u) << url;
    EXPECT_NE(log[0].find("Could not open"), std::string::npos);
  }
  EXPECT_FALSE(OpenUrl("", {}));  // no logger: still a defined outcome
}

}  // namespace
}  // namespace valence::platform
