// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/core/log.h"
#include "platform/store/preferences_store.h"

namespace valence::platform {
namespace {

using Entry = PreferencesStore::Entry;

// What a change is given for each kind of stored entry, and what it writes stays, of either kind.
TEST(StoreUpdate, ChangeSeesTheStoredEntryAndItsResultIsKept) {
  // Each row names the setter to use through `before` and the callback's answer through `after`.
  // The key inside `after` is left empty, so the result has to be filed under the key passed to
  // Update.
  struct Case {
    const char* name;
    std::optional<Entry> before;
    Entry after;
  };
  const Case cases[] = {
      {"absent", std::nullopt, {{}, true, 1, {}}},
      {"int", Entry{"k", true, 41, {}}, {{}, true, 42, {}}},
      {"negative int", Entry{"k", true, -1, {}}, {{}, false, 0, "text now"}},
      {"int that reads as the default of GetInt", Entry{"k", true, 0, {}}, {{}, true, 5, {}}},
      {"string", Entry{"k", false, 0, "1:0:"}, {{}, false, 0, "1:1:0:"}},
      {"empty string", Entry{"k", false, 0, ""}, {{}, true, 3, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log log(false);
    auto store = PreferencesStore::OpenInMemory(log);
    if (c.before && c.before->isInt) store->SetInt("k", c.before->intValue);
    if (c.before && !c.before->isInt) store->SetString("k", c.before->stringValue);
    std::optional<Entry> seen;
    // `seen` alone would hide a second call by being overwritten, so the calls are counted too.
    int calls = 0;
    store->Update("k", [&](const std::optional<Entry>& stored) {
      ++calls;
      seen = stored;
      return c.after;
    });
    EXPECT_EQ(calls, 1);
    // Stops here on a mismatch, because the checks below dereference c.before whenever `seen`
    // holds a value.
    ASSERT_EQ(seen.has_value(), c.before.has_value());
    if (seen) {
      EXPECT_EQ(seen->isInt, c.before->isInt);
      // The number is compared for int entries alone; a text entry counts as 0 on both sides.
      EXPECT_EQ(seen->isInt ? seen->intValue : 0, c.before->isInt ? c.before->intValue : 0);
      EXPECT_EQ(seen->stringValue, c.before->stringValue);
    }
    // No row writes -7 or "none", so a getter that falls back to its default cannot pass for the
    // stored value.
    if (c.after.isInt) EXPECT_EQ(store->GetInt("k", -7), c.after.intValue);
    else EXPECT_EQ(store->GetString("k", "none"), c.after.stringValue);
  }
}

}  // namespace
}  // namespace valence::platform
