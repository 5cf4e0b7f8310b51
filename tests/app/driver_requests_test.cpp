// SPDX-License-Identifier: GPL-3.0-or-later
// The driver answers every request through its table: each entry is reached by its name, and a name the
// table lacks is refused as unknown.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/driver_requests.h"
#include "support/driver_harness.h"

namespace valence {
namespace {

using nlohmann::json;
using testing::DriverHarness;

TEST(DriverRequests, EveryEntryIsReachedByItsNameAndNoOtherNameIs) {
  DriverHarness h;
  std::set<std::string> names;
  for (const app::NamedRequest& r : app::DriverRequests()) {
    const std::string name(r.cmd);
    EXPECT_TRUE(names.insert(name).second) << name << " twice in the table";
    if (name == "quit") continue;
    // With no fields a request may refuse, but as itself: never as an unknown command.
    const json reply = h.Send({{"cmd", name}});
    EXPECT_EQ(reply.value("error", "").find("unknown command"), std::string::npos) << name << ": " << reply.dump();
  }
  EXPECT_EQ(h.Send({{"cmd", "teleport"}})["error"], "unknown command 'teleport'");
  EXPECT_EQ(h.Send({{"cmd", 3}})["error"], "field 'cmd' must be a string");
  EXPECT_EQ(h.Send(json::object())["error"], "missing field 'cmd'");
  EXPECT_EQ(h.Send({{"cmd", "quit"}})["ok"], true);
}

}  // namespace
}  // namespace valence
