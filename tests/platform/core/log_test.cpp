// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace valence::platform {
namespace {

// Checks that TakeNew hands out each written line once, empty lines included, and that an untaken
// backlog stays bounded.
TEST(Log, TakeNewReturnsOnlyLinesSinceTheLastCall) {
  Log log(false);
  EXPECT_TRUE(log.TakeNew().empty());
  log.Write("PT:NZ:26:Ans    1:");
  log.Write("");
  EXPECT_EQ(log.TakeNew(), (std::vector<std::string>{"PT:NZ:26:Ans    1:", ""}));
  EXPECT_TRUE(log.TakeNew().empty());
  log.Write("third");
  EXPECT_EQ(log.TakeNew(), std::vector<std::string>{"third"});
}

TEST(Log, UntakenBacklogKeepsTheNewestLines) {
  Log log(false);
  // Five lines past the limit push out the five oldest, "0" to "4", so the backlog starts at "5",
  // ends at total - 1 and DroppedCount reads 5.
  const int total = static_cast<int>(Log::kMaxPendingLines) + 5;
  for (int i = 0; i < total; ++i) log.Write(std::to_string(i));
  const std::vector<std::string> lines = log.TakeNew();
  ASSERT_EQ(lines.size(), Log::kMaxPendingLines);
  EXPECT_EQ(lines.front(), "5");
  EXPECT_EQ(lines.back(), std::to_string(total - 1));
  EXPECT_EQ(log.DroppedCount(), 5u);
}

}  // namespace
}  // namespace valence::platform
