// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop store's changes from the stored value, made of its plain calls inside one transaction (the
// browser's are in web/preferences_store_web.cpp).

#include "platform/store/preferences_store.h"

namespace valence::platform {

void PreferencesStore::Update(const std::string& key, const Change& change) {
  Update([&] {
    std::optional<Entry> stored;
    if (HasKey(key)) {
      Entry e;
      e.key = key;
      e.intValue = GetInt(key, 0);
      // No int can read as both defaults: a key that does is a string.
      e.isInt = GetInt(key, 1) == e.intValue;
      if (!e.isInt) e.stringValue = GetString(key, "");
      stored = std::move(e);
    }
    const Entry next = change(stored);
    if (next.isInt) SetInt(key, next.intValue);
    else SetString(key, next.stringValue);
  });
}

}  // namespace valence::platform
