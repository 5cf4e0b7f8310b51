// The preferences store of the page: the same keys and values as the desktop's, kept in IndexedDB.
// The page reads the whole store before the game starts, so reads are answered from memory; every write
// goes to IndexedDB in its own transaction at once, and the page's automation answers a request only
// once the writes it caused have committed (see store.js).

#include <emscripten/emscripten.h>

#include <algorithm>
#include <map>

#include "platform/preferences_store.h"

// clang-format off
EM_JS(int, vs_available, (), { return ValenceStore.available() ? 1 : 0; });
EM_JS(int, vs_count, (), { return ValenceStore.snapshot.length; });
EM_JS(char*, vs_key, (int i), { return valenceNewString(ValenceStore.snapshot[i].key); });
EM_JS(int, vs_is_int, (int i), { return typeof ValenceStore.snapshot[i].value === 'number' ? 1 : 0; });
EM_JS(int, vs_int, (int i), { return ValenceStore.snapshot[i].value | 0; });
EM_JS(char*, vs_string, (int i), { return valenceNewString(String(ValenceStore.snapshot[i].value)); });
EM_JS(void, vs_put_int, (const char* key, int value), { ValenceStore.put(UTF8ToString(key), value); });
EM_JS(void, vs_put_string, (const char* key, const char* value), {
  ValenceStore.put(UTF8ToString(key), UTF8ToString(value));
});
EM_JS(void, vs_delete, (const char* key), { ValenceStore.remove(UTF8ToString(key)); });
EM_JS(char*, vs_problem, (), { return valenceNewString(ValenceStore.problem || ""); });
// clang-format on

namespace valence::platform {
namespace {

std::string TakeString(char* raw) {
  std::string s = raw ? raw : "";
  std::free(raw);
  return s;
}

}  // namespace

struct PreferencesStore::Impl {
  std::string path;  // empty in memory
  std::map<std::string, Entry> entries;
};

PreferencesStore::PreferencesStore(Token, std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PreferencesStore::~PreferencesStore() = default;

std::unique_ptr<PreferencesStore> PreferencesStore::OpenInMemory(Log&) {
  return std::make_unique<PreferencesStore>(Token{}, std::make_unique<Impl>());
}

std::unique_ptr<PreferencesStore> PreferencesStore::Open(const std::string& path, Log& log) {
  if (!vs_available()) {
    const std::string why = TakeString(vs_problem());
    log.Write("The preferences store cannot be used (" + why + "): nothing is kept after this visit");
    return OpenInMemory(log);
  }
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  const int count = vs_count();
  for (int i = 0; i < count; ++i) {
    Entry e;
    e.key = TakeString(vs_key(i));
    e.isInt = vs_is_int(i) != 0;
    if (e.isInt) e.intValue = vs_int(i);
    else e.stringValue = TakeString(vs_string(i));
    impl->entries[e.key] = std::move(e);
  }
  if (const std::string problem = TakeString(vs_problem()); !problem.empty()) log.Write(problem);
  return std::make_unique<PreferencesStore>(Token{}, std::move(impl));
}

std::string PreferencesStore::DefaultPath() { return "valence/preferences"; }
std::string PreferencesStore::DefaultPath(const std::function<const char*(const char*)>&) { return DefaultPath(); }

int PreferencesStore::GetInt(const std::string& key, int defaultValue) const {
  const auto it = impl_->entries.find(key);
  return it != impl_->entries.end() && it->second.isInt ? it->second.intValue : defaultValue;
}

std::string PreferencesStore::GetString(const std::string& key, std::string defaultValue) const {
  const auto it = impl_->entries.find(key);
  return it != impl_->entries.end() && !it->second.isInt ? it->second.stringValue : defaultValue;
}

bool PreferencesStore::HasKey(const std::string& key) const { return impl_->entries.contains(key); }

void PreferencesStore::SetInt(const std::string& key, int value) {
  impl_->entries[key] = Entry{key, true, value, {}};
  if (IsPersistent()) vs_put_int(key.c_str(), value);
}

void PreferencesStore::SetString(const std::string& key, const std::string& value) {
  impl_->entries[key] = Entry{key, false, 0, value};
  if (IsPersistent()) vs_put_string(key.c_str(), value.c_str());
}

void PreferencesStore::DeleteKey(const std::string& key) {
  impl_->entries.erase(key);
  if (IsPersistent()) vs_delete(key.c_str());
}

std::vector<PreferencesStore::Entry> PreferencesStore::All() const {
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
// Reads come from the page's copy and each write is queued at once, so an update is its change run as is.
void PreferencesStore::Update(const std::function<void()>& change) { change(); }
// Until the page counts its failed writes, only a store that could not be opened is known not to save.
bool PreferencesStore::SavesChanges() const { return IsPersistent(); }
std::uint64_t PreferencesStore::UnsavedWrites() const { return 0; }
}  // namespace valence::platform
