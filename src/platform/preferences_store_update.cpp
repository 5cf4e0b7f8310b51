// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop store's changes from the stored value, made of its plain calls (the browser's are in
// web/preferences_store_web.cpp).

#include "platform/preferences_store.h"

namespace valence::platform {

void PreferencesStore::Update(const std::string& key, const Change& change) {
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
}

// Until the desktop store counts its failed writes, only a store that could not be opened is known not to save.
bool PreferencesStore::SavesChanges() const { return true; }
std::uint64_t PreferencesStore::UnsavedWrites() const { return 0; }

}  // namespace valence::platform
