// SPDX-License-Identifier: GPL-3.0-or-later
// The preferences store of the page: the same keys and values as the desktop's, kept in IndexedDB.
// The page reads the whole store before the game starts, so reads are answered from memory; every write
// goes to IndexedDB at once, one after another, and the page's automation answers a request only once the
// writes it caused have committed (see store.js). What other tabs commit is taken in before each call.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "platform/store/preferences_store.h"

// clang-format off
EM_JS(int, vs_available, (), { return ValenceStore.available() ? 1 : 0; });
EM_JS(int, vs_count, (), { return ValenceStore.snapshot.length; });
EM_JS(char*, vs_key, (int i), { return valenceNewString(ValenceStore.snapshot[i].key); });
EM_JS(int, vs_is_int, (int i), { return typeof ValenceStore.snapshot[i].value === 'number' ? 1 : 0; });
EM_JS(double, vs_number, (int i), { return ValenceStore.snapshot[i].value; });
EM_JS(char*, vs_string, (int i), { return valenceNewString(String(ValenceStore.snapshot[i].value)); });
EM_JS(void, vs_put_int, (const char* key, int value), { ValenceStore.put(UTF8ToString(key), value); });
EM_JS(void, vs_put_string, (const char* key, const char* value), {
  ValenceStore.put(UTF8ToString(key), UTF8ToString(value));
});
EM_JS(void, vs_update_int, (const char* key, int value, void* owner, int id), {
  ValenceStore.update(UTF8ToString(key), value, owner, id);
});
EM_JS(void, vs_update_string, (const char* key, const char* value, void* owner, int id), {
  ValenceStore.update(UTF8ToString(key), UTF8ToString(value), owner, id);
});
EM_JS(void, vs_rebased_int, (int value), { ValenceStore.rebased = value; });
EM_JS(void, vs_rebased_string, (const char* value), { ValenceStore.rebased = UTF8ToString(value); });
EM_JS(void, vs_delete, (const char* key), { ValenceStore.remove(UTF8ToString(key)); });
EM_JS(char*, vs_problem, (), { return valenceNewString(ValenceStore.problem || ""); });
// Writes that did not last, counting a database that could not be opened again as one.
EM_JS(double, vs_unsaved, (), { return ValenceStore.failures(); });
EM_JS(void, vs_attach, (void* owner), { ValenceStore.attach(owner); });
EM_JS(void, vs_detach, (void* owner), { ValenceStore.detach(owner); });
// What other tabs committed: 0 deleted, 1 a number, 2 a string.
EM_JS(int, vs_incoming_count, (), { return ValenceStore.incoming.length; });
EM_JS(char*, vs_incoming_key, (int i), { return valenceNewString(ValenceStore.incoming[i].key); });
EM_JS(int, vs_incoming_kind, (int i), {
  const v = ValenceStore.incoming[i].value;
  return v === null ? 0 : typeof v === 'number' ? 1 : 2;
});
EM_JS(double, vs_incoming_number, (int i), { return ValenceStore.incoming[i].value; });
EM_JS(char*, vs_incoming_string, (int i), { return valenceNewString(String(ValenceStore.incoming[i].value)); });
EM_JS(void, vs_incoming_clear, (), { ValenceStore.incoming.length = 0; });
// clang-format on

namespace valence::platform {
namespace {

std::string TakeString(char* raw) {
  std::string s = raw ? raw : "";
  std::free(raw);
  return s;
}

std::string NumberText(double value) {
  if (std::fabs(value) < 9e18) return std::to_string(static_cast<std::int64_t>(value));
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// The part of a store the page's transactions call back into; its address names the store on the page.
struct Rebasing {
  Log* log = nullptr;
  // Changes whose transaction has not run yet, with their keys, by the number the page knows them by.
  std::map<int, std::pair<std::string, PreferencesStore::Change>> changes;
  int lastChange = 0;
  std::set<std::string> reportedKeys;

  // A stored number as an int: the nearest one, as the desktop reads an integer out of range, with one
  // line per key and run.
  int IntFromStored(const std::string& key, double value) {
    if (value >= INT_MIN && value <= INT_MAX) return static_cast<int>(value);
    const int nearest = value < INT_MIN ? INT_MIN : INT_MAX;
    if (reportedKeys.insert(key).second) {
      log->Write("Preferences store: key \"" + key + "\" holds " + NumberText(value) +
                 ", outside the range of an int; read as " + std::to_string(nearest));
    }
    return nearest;
  }
};

}  // namespace

struct PreferencesStore::Impl {
  std::string path;  // empty in memory
  bool fellBack = false;  // asked for the database but runs in memory
  std::map<std::string, Entry> entries;
  Rebasing rebasing;

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() {
    if (!path.empty()) vs_detach(&rebasing);
  }

  // Takes in what other tabs have committed since the last call.
  void Refresh() {
    if (path.empty()) return;
    const int count = vs_incoming_count();
    for (int i = 0; i < count; ++i) {
      Entry e;
      e.key = TakeString(vs_incoming_key(i));
      const int kind = vs_incoming_kind(i);
      if (kind == 0) {
        entries.erase(e.key);
        continue;
      }
      e.isInt = kind == 1;
      if (e.isInt) e.intValue = rebasing.IntFromStored(e.key, vs_incoming_number(i));
      else e.stringValue = TakeString(vs_incoming_string(i));
      entries[e.key] = std::move(e);
    }
    if (count > 0) vs_incoming_clear();
  }
};

PreferencesStore::PreferencesStore(Token, std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PreferencesStore::~PreferencesStore() = default;

std::unique_ptr<PreferencesStore> PreferencesStore::OpenInMemory(Log& log) {
  auto impl = std::make_unique<Impl>();
  impl->rebasing.log = &log;
  return std::make_unique<PreferencesStore>(Token{}, std::move(impl));
}

std::unique_ptr<PreferencesStore> PreferencesStore::Open(const std::string& path, Log& log) {
  if (!vs_available()) {
    const std::string why = TakeString(vs_problem());
    log.Write("The preferences store cannot be used (" + why + "): nothing is kept after this visit");
    auto store = OpenInMemory(log);
    store->impl_->fellBack = true;
    return store;
  }
  auto impl = std::make_unique<Impl>();
  impl->rebasing.log = &log;
  impl->path = path;
  const int count = vs_count();
  for (int i = 0; i < count; ++i) {
    Entry e;
    e.key = TakeString(vs_key(i));
    e.isInt = vs_is_int(i) != 0;
    if (e.isInt) e.intValue = impl->rebasing.IntFromStored(e.key, vs_number(i));
    else e.stringValue = TakeString(vs_string(i));
    impl->entries[e.key] = std::move(e);
  }
  if (const std::string problem = TakeString(vs_problem()); !problem.empty()) log.Write(problem);
  vs_attach(&impl->rebasing);
  impl->Refresh();
  return std::make_unique<PreferencesStore>(Token{}, std::move(impl));
}

std::string PreferencesStore::DefaultPath() { return "valence/preferences"; }
std::string PreferencesStore::DefaultPath(const std::function<const char*(const char*)>&) { return DefaultPath(); }

int PreferencesStore::GetInt(const std::string& key, int defaultValue) const {
  impl_->Refresh();
  const auto it = impl_->entries.find(key);
  return it != impl_->entries.end() && it->second.isInt ? it->second.intValue : defaultValue;
}

std::string PreferencesStore::GetString(const std::string& key, std::string defaultValue) const {
  impl_->Refresh();
  const auto it = impl_->entries.find(key);
  return it != impl_->entries.end() && !it->second.isInt ? it->second.stringValue : defaultValue;
}

bool PreferencesStore::HasKey(const std::string& key) const {
  impl_->Refresh();
  return impl_->entries.contains(key);
}

void PreferencesStore::SetInt(const std::string& key, int value) {
  impl_->Refresh();
  impl_->entries[key] = Entry{key, true, value, {}};
  if (IsPersistent()) vs_put_int(key.c_str(), value);
}

void PreferencesStore::SetString(const std::string& key, const std::string& value) {
  impl_->Refresh();
  impl_->entries[key] = Entry{key, false, 0, value};
  if (IsPersistent()) vs_put_string(key.c_str(), value.c_str());
}

void PreferencesStore::DeleteKey(const std::string& key) {
  impl_->Refresh();
  impl_->entries.erase(key);
  if (IsPersistent()) vs_delete(key.c_str());
}

void PreferencesStore::Update(const std::string& key, const Change& change) {
  impl_->Refresh();
  const auto it = impl_->entries.find(key);
  Entry next = change(it == impl_->entries.end() ? std::nullopt : std::optional<Entry>(it->second));
  next.key = key;
  impl_->entries[key] = next;
  if (!IsPersistent()) return;
  Rebasing& rebasing = impl_->rebasing;
  const int id = ++rebasing.lastChange;
  rebasing.changes.emplace(id, std::make_pair(key, change));
  if (next.isInt) vs_update_int(key.c_str(), next.intValue, &rebasing, id);
  else vs_update_string(key.c_str(), next.stringValue.c_str(), &rebasing, id);
}

bool PreferencesStore::SavesChanges() const { return !impl_->fellBack && (!IsPersistent() || vs_unsaved() == 0); }
std::uint64_t PreferencesStore::UnsavedWrites() const {
  return IsPersistent() ? static_cast<std::uint64_t>(vs_unsaved()) : 0;
}

std::vector<PreferencesStore::Entry> PreferencesStore::All() const {
  impl_->Refresh();
  std::vector<Entry> all;
  all.reserve(impl_->entries.size());
  for (const auto& [key, entry] : impl_->entries) all.push_back(entry);
  return all;  // std::map keeps byte order
}

bool PreferencesStore::IsPersistent() const { return !impl_->path.empty(); }
const std::string& PreferencesStore::Path() const { return impl_->path; }

}  // namespace valence::platform

namespace valence::platform {
// The values live in IndexedDB, not in files.
std::vector<std::string> PreferencesStore::Files() const { return {}; }
}  // namespace valence::platform

namespace valence::platform {
// The page has no files to name: every name is the page's one store.
std::unique_ptr<PreferencesStore> PreferencesStore::OpenNamed(const std::string& path, Log& log, std::string*) {
  return Open(path, log);
}
// Reads come from the page's copy and each write is queued at once, so an update is its change run as is;
// a change that must see what another tab stored meanwhile is a keyed Update.
void PreferencesStore::Update(const std::function<void()>& change) { change(); }
}  // namespace valence::platform

extern "C" {

// The page's transaction runs change `id` of store `owner` again on the stored entry (kind 0 none, 1 the
// number, 2 the text) and writes what it gives.
EMSCRIPTEN_KEEPALIVE void valence_store_rebase(void* owner, int id, int kind, double number, const char* text) {
  using valence::platform::PreferencesStore;
  auto& rebasing = *static_cast<valence::platform::Rebasing*>(owner);
  const auto it = rebasing.changes.find(id);
  if (it == rebasing.changes.end()) return;
  const auto& [key, change] = it->second;
  std::optional<PreferencesStore::Entry> stored;
  if (kind != 0) {
    PreferencesStore::Entry e;
    e.key = key;
    e.isInt = kind == 1;
    if (e.isInt) e.intValue = rebasing.IntFromStored(key, number);
    else e.stringValue = text ? text : "";
    stored = std::move(e);
  }
  const PreferencesStore::Entry next = change(stored);
  if (next.isInt) vs_rebased_int(next.intValue);
  else vs_rebased_string(next.stringValue.c_str());
}

EMSCRIPTEN_KEEPALIVE void valence_store_forget(void* owner, int id) {
  static_cast<valence::platform::Rebasing*>(owner)->changes.erase(id);
}

}  // extern "C"
