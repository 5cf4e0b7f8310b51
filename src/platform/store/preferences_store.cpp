// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/store/preferences_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/store/sqlite_handles.h"

namespace valence::platform {
namespace {

namespace fs = std::filesystem;

// Marks a file as this game's store ("VALE"), so a SQLite file of any other program is never taken for one.
constexpr std::int64_t kApplicationId = 0x56414C45;
constexpr std::int64_t kSchemaVersion = 1;

// STRICT keeps every value exactly as bound: an int stays an integer, a string of digits stays text.
constexpr std::string_view kCreateTable =
    "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL, "
    "CHECK (typeof(value) IN ('integer', 'text'))) STRICT, WITHOUT ROWID";

constexpr std::string_view kSelectValue = "SELECT value FROM preferences WHERE key = ?1";
constexpr std::string_view kUpsertValue =
    "INSERT INTO preferences (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr std::string_view kDeleteValue = "DELETE FROM preferences WHERE key = ?1";
constexpr std::string_view kSelectAll = "SELECT key, value FROM preferences ORDER BY key";

// Long enough for another process's commits (each one fsync) to pass; short enough not to look hung.
constexpr int kBusyTimeoutMs = 5000;

// NotAStore: damaged; Foreign: another program's SQLite file (as a connection finds it); Unfamiliar: this
// game's, in a layout this build does not know (a newer one), so it is only read.
enum class OpenOutcome { Ready, NotAStore, Foreign, Unfamiliar, Unusable };

struct OpenAttempt {
  OpenOutcome outcome = OpenOutcome::Unusable;
  std::string reason;
};

std::string ErrorText(sqlite3* db, int rc) {
  std::string text = sqlite3_errstr(rc);
  if (db != nullptr) {
    const std::string detail = sqlite3_errmsg(db);
    if (!detail.empty() && detail != text) text += ": " + detail;
  }
  return text;
}

bool IsContentError(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Runs one fixed statement and returns the first column of its first row, if any.
struct QueryResult {
  int rc = SQLITE_OK;
  std::optional<std::string> text;
  std::int64_t number = 0;
};

QueryResult QueryOne(sqlite3* db, std::string_view sql) {
  QueryResult result;
  SqliteStatement statement = PrepareStatement(db, sql, result.rc);
  if (!statement) return result;
  StatementUse use(statement.get());
  const int step = use.Step();
  if (step == SQLITE_ROW) {
    result.text = use.ColumnText(0);
    result.number = use.ColumnInt(0);
    result.rc = SQLITE_OK;
  } else {
    result.rc = step == SQLITE_DONE ? SQLITE_OK : step;
  }
  return result;
}

std::string ImmutableUri(const std::string& path) {
  std::string uri = "file:";
  constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri.push_back(c);
    } else {
      uri += {'%', kHex[byte >> 4], kHex[byte & 0xf]};
    }
  }
  return uri + "?immutable=1";
}

std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return std::string(text, length);
}

std::string AsideName(const std::string& path) {
  const std::string base = path + ".corrupt-" + Timestamp();
  std::error_code ignored;
  if (!fs::exists(base, ignored)) return base;
  for (int counter = 2;; ++counter) {
    std::string candidate = base + "-" + std::to_string(counter);
    if (!fs::exists(candidate, ignored)) return candidate;
  }
}

// SQLite's companion files belong to the file they sit beside; left behind, a journal or log of the bad
// file could be replayed into the fresh store.
constexpr std::string_view kCompanionSuffixes[] = {"-wal", "-journal", "-shm"};

std::error_code MoveAside(const std::string& path, const std::string& target) {
  std::error_code error;
  fs::rename(path, target, error);
  if (error) return error;
  for (std::string_view suffix : kCompanionSuffixes) {
    const std::string companion = path + std::string(suffix);
    std::error_code ignored;
    if (fs::exists(companion, ignored)) fs::rename(companion, target + std::string(suffix), ignored);
  }
  return {};
}

bool IsRegularFile(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

// Why an existing path is no place for a store file; nothing for a regular file or a path not there yet.
std::optional<std::string> NotARegularFile(const std::string& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (!fs::exists(status) || fs::is_regular_file(status)) return std::nullopt;
  return fs::is_directory(status) ? "a folder" : "not a regular file";
}

// What a file at the store's path is, told from its header before any connection could change it.
enum class FileKind { New, Ours, Foreign, NotSqlite };

struct FileVerdict {
  FileKind kind = FileKind::New;
  std::string reason;
};

std::uint32_t BigEndian32(const unsigned char* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
         std::uint32_t{bytes[3]};
}

// A SQLite file without an application id is this game's only while it is still empty: every store is
// marked in the transaction that lays it out. Read as immutable, so the file and its folder stay as they are.
FileVerdict ExamineUnmarked(const std::string& path) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(ImmutableUri(path).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  const SqliteDb db(raw);
  if (rc != SQLITE_OK) return {FileKind::New, {}};  // the connection reports what is wrong
  const QueryResult version = QueryOne(db.get(), "PRAGMA user_version");
  const QueryResult objects = QueryOne(db.get(), "SELECT count(*) FROM sqlite_schema");
  if (version.rc != SQLITE_OK || objects.rc != SQLITE_OK) {
    return {FileKind::NotSqlite, "a damaged SQLite file without this game's mark"};
  }
  if (version.number == 0 && objects.number == 0) return {FileKind::New, {}};
  return {FileKind::Foreign, "a SQLite file of another program"};
}

// SQLite takes a file shorter than its header for an empty database and would write a new store over it;
// such a file (or any without SQLite's header) is not a store. An empty file is a new store.
FileVerdict ExamineFile(const std::string& path) {
  constexpr std::string_view kMagic("SQLite format 3\0", 16);
  constexpr std::size_t kHeaderSize = 100;
  constexpr std::size_t kApplicationIdOffset = 68;
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error || size == 0) return {FileKind::New, {}};
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return {FileKind::New, {}};  // the connection reports what is wrong
  unsigned char header[kHeaderSize] = {};
  const std::size_t got = std::fread(header, 1, sizeof header, file);
  std::fclose(file);
  if (got < kMagic.size() || std::string_view(reinterpret_cast<const char*>(header), kMagic.size()) != kMagic) {
    return {FileKind::NotSqlite, "not a SQLite file"};
  }
  if (got < kHeaderSize) return {FileKind::NotSqlite, "a SQLite file cut short"};
  const std::uint32_t applicationId = BigEndian32(header + kApplicationIdOffset);
  if (applicationId == kApplicationId) return {FileKind::Ours, {}};
  if (applicationId != 0) {
    return {FileKind::Foreign, "a SQLite file of another program, application id " + std::to_string(applicationId)};
  }
  return ExamineUnmarked(path);
}

// A private folder removed with everything in it when the object goes.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path(error_) / "valence-store-XXXXXX").string();
    if (!error_ && mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  std::error_code error_;
  fs::path path_;
};

}  // namespace

struct PreferencesStore::Impl {
  Log* log = nullptr;
  std::string path;  // empty in memory
  std::string sourcePath;  // the read-only file an in-memory copy was made from
  bool readOnly = false;
  std::unique_ptr<ScratchFolder> scratch;  // a read-only file's copy, declared first so it goes last
  SqliteDb db;       // declared before the statements, so they are finalized first
  SqliteStatement selectValue, upsertValue, deleteValue, selectAll;

  // Opens `target` (a file, or ":memory:") and makes it ready, or says why it cannot be.
  OpenAttempt Connect(const std::string& target);
  // Opens the file only for reading, with what its log holds, and checks it.
  OpenAttempt ConnectReadOnly(const std::string& target);
  OpenAttempt CheckOrCreateSchema();
  OpenAttempt CheckOrCreateInTransaction();
  OpenAttempt SetDurability(bool inMemory);
  OpenAttempt PrepareAll();

  // The one reading of a stored integer as an int, for GetInt and All() alike.
  int IntFromStored(const std::string& key, std::int64_t value) {
    if (value >= INT_MIN && value <= INT_MAX) return static_cast<int>(value);
    const int nearest = value < INT_MIN ? INT_MIN : INT_MAX;
    if (reportedKeys.insert(key).second) {
      log->Write("Preferences store: key \"" + key + "\" holds " + std::to_string(value) +
                 ", outside the range of an int; read as " + std::to_string(nearest));
    }
    return nearest;
  }
  std::set<std::string> reportedKeys;

  void ReportWriteFailure(std::string_view action, const std::string& key, int rc) const {
    log->Write("Preferences store: could not " + std::string(action) + " key \"" + key + "\" in " +
               (path.empty() ? std::string("memory") : path) + ": " + ErrorText(db.get(), rc));
  }

  // False where the values live in memory only because the file could not be used.
  bool keepsChanges = true;
  std::uint64_t unsavedWrites = 0;
  int updateDepth = 0;
  int writesInUpdate = 0;  // done inside the open transaction, so lost with it if it does not commit

  // Counts one write that went through (`done`) or not.
  void CountWrite(bool done) {
    if (!done || !keepsChanges) {
      ++unsavedWrites;
    } else if (updateDepth > 0) {
      ++writesInUpdate;
    }
  }
};

OpenAttempt PreferencesStore::Impl::Connect(const std::string& target) {
  if (target != ":memory:") {
    // The player's results are theirs alone; SQLite would make the file readable by all, and its log and
    // index take the file's permissions. A file already there keeps its own.
    const int made = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (made >= 0) ::close(made);
  }
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(target.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  db.reset(raw);
  if (rc != SQLITE_OK) return {OpenOutcome::Unusable, ErrorText(db.get(), rc)};
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  if (sqlite3_db_readonly(db.get(), "main") == 1) return ConnectReadOnly(target);

  const bool inMemory = target == ":memory:";
  OpenAttempt attempt = CheckOrCreateSchema();
  if (attempt.outcome != OpenOutcome::Ready) return attempt;
  attempt = SetDurability(inMemory);
  if (attempt.outcome != OpenOutcome::Ready) return attempt;
  return PrepareAll();
}

// Writes that a run made last may still be only in the write-ahead log beside the file. A read-only
// connection reads them through the log's index (-shm), which must be there or be creatable; where it
// cannot be, the file and its log are copied to a private folder and read there. Without a log, reading
// the file as immutable needs nothing and loses nothing.
OpenAttempt PreferencesStore::Impl::ConnectReadOnly(const std::string& target) {
  readOnly = true;
  const auto open = [&](const std::string& name, int flags) -> OpenAttempt {
    db.reset();
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    db.reset(raw);
    if (rc != SQLITE_OK) return {OpenOutcome::Unusable, ErrorText(db.get(), rc)};
    sqlite3_extended_result_codes(db.get(), 1);
    return CheckOrCreateSchema();
  };
  std::error_code error;
  const std::string walFile = target + "-wal";
  const bool hasLog = fs::file_size(walFile, error) > 0 && !error;
  OpenAttempt attempt = open(target, SQLITE_OPEN_READONLY);
  if (attempt.outcome == OpenOutcome::Unusable && hasLog) {
    auto folder = std::make_unique<ScratchFolder>();
    const fs::path copy = folder->Path() / "preferences.sqlite";
    if (!folder->Path().empty() && fs::copy_file(target, copy, error) && fs::copy_file(walFile, copy.string() + "-wal", error)) {
      // The copy is this run's own: opening it for writing replays its log.
      attempt = open(copy.string(), SQLITE_OPEN_READWRITE);
      scratch = std::move(folder);
    }
  }
  if (attempt.outcome == OpenOutcome::Unusable && !hasLog) {
    attempt = open(ImmutableUri(target), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
  }
  if (attempt.outcome == OpenOutcome::Unfamiliar) {
    // Only the listing is needed to copy what can be read; a layout without it shows nothing.
    int prepared = SQLITE_OK;
    selectAll = PrepareStatement(db.get(), kSelectAll, prepared);
    return attempt;
  }
  if (attempt.outcome != OpenOutcome::Ready) return attempt;
  return PrepareAll();
}

// Another process may be laying out the same new file, or writing to it: the check and the layout run in
// one transaction that holds the write lock (a read-only connection takes a read snapshot), so what is
// read is one state of the file and only one process ever lays it out.
OpenAttempt PreferencesStore::Impl::CheckOrCreateSchema() {
  sqlite3* handle = db.get();
  const int begun = sqlite3_exec(handle, readOnly ? "BEGIN" : "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (begun != SQLITE_OK) {
    const std::string reason = (begun & 0xff) == SQLITE_BUSY
                                   ? "another process kept it locked for " + std::to_string(kBusyTimeoutMs / 1000) + " s"
                                   : ErrorText(handle, begun);
    return {IsContentError(begun) ? OpenOutcome::NotAStore : OpenOutcome::Unusable, reason};
  }
  OpenAttempt attempt = CheckOrCreateInTransaction();
  if (attempt.outcome != OpenOutcome::Ready) {
    sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    return attempt;
  }
  const int committed = sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
  if (committed != SQLITE_OK) {
    const std::string reason = ErrorText(handle, committed);
    sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    return {IsContentError(committed) ? OpenOutcome::NotAStore : OpenOutcome::Unusable, reason};
  }
  return attempt;
}

OpenAttempt PreferencesStore::Impl::CheckOrCreateInTransaction() {
  sqlite3* handle = db.get();
  // The first read of the header is where random bytes and truncated files show.
  const QueryResult applicationId = QueryOne(handle, "PRAGMA application_id");
  if (applicationId.rc != SQLITE_OK) {
    return {IsContentError(applicationId.rc) ? OpenOutcome::NotAStore : OpenOutcome::Unusable,
            ErrorText(handle, applicationId.rc)};
  }
  const QueryResult version = QueryOne(handle, "PRAGMA user_version");
  const QueryResult objects = QueryOne(handle, "SELECT count(*) FROM sqlite_schema");
  for (const QueryResult* result : {&version, &objects}) {
    if (result->rc != SQLITE_OK) {
      return {IsContentError(result->rc) ? OpenOutcome::NotAStore : OpenOutcome::Unusable,
              ErrorText(handle, result->rc)};
    }
  }

  if (applicationId.number == 0 && version.number == 0 && objects.number == 0) {
    if (readOnly) return {OpenOutcome::Unusable, "an empty file that cannot be written"};
    // A new (or empty) file, laid out inside the caller's transaction, so a half-made store never exists.
    std::string script = std::string(kCreateTable) + "; PRAGMA application_id = " + std::to_string(kApplicationId) +
                         "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";
    const int rc = sqlite3_exec(handle, script.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      return {IsContentError(rc) ? OpenOutcome::NotAStore : OpenOutcome::Unusable, ErrorText(handle, rc)};
    }
    return {OpenOutcome::Ready, {}};
  }

  if (applicationId.number != kApplicationId) {
    return {OpenOutcome::Foreign, applicationId.number == 0 ? std::string("a SQLite file of another program")
                                                            : "a SQLite file of another program, application id " +
                                                                  std::to_string(applicationId.number)};
  }
  if (version.number > kSchemaVersion) return {OpenOutcome::Unfamiliar, "made by a newer Valence"};
  if (version.number != kSchemaVersion) {
    return {OpenOutcome::Unfamiliar, "store version " + std::to_string(version.number) + ", unknown to this Valence"};
  }
  // An index someone added changes nothing stored; any other object may change what a write does.
  const QueryResult table = QueryOne(handle, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'preferences'");
  const QueryResult others = QueryOne(handle, "SELECT count(*) FROM sqlite_schema WHERE type <> 'index'");
  for (const QueryResult* result : {&table, &others}) {
    if (result->rc != SQLITE_OK) {
      return {IsContentError(result->rc) ? OpenOutcome::NotAStore : OpenOutcome::Unusable,
              ErrorText(handle, result->rc)};
    }
  }
  if (others.number != 1 || table.text != std::string(kCreateTable)) {
    return {OpenOutcome::Unfamiliar, "laid out in a way this Valence does not know"};
  }
  const QueryResult check = QueryOne(handle, "PRAGMA quick_check");
  if (check.rc != SQLITE_OK) {
    return {IsContentError(check.rc) ? OpenOutcome::NotAStore : OpenOutcome::Unusable, ErrorText(handle, check.rc)};
  }
  if (check.text != std::string("ok")) return {OpenOutcome::NotAStore, "damaged: " + check.text.value_or("")};
  return {OpenOutcome::Ready, {}};
}

// Write-ahead logging with synchronous=FULL: a commit is one append to the log and one fsync of it, so a
// write is on disk when the call returns, and the commit does not hinge on a journal file's deletion
// reaching the directory (which rollback journals only guarantee with synchronous=EXTRA). The log is
// folded back into the file when the store closes, so between runs the store is a single file. Where the
// file system cannot do write-ahead logging, a rollback journal with EXTRA gives the same guarantee.
OpenAttempt PreferencesStore::Impl::SetDurability(bool inMemory) {
  sqlite3* handle = db.get();
  if (inMemory) return {OpenOutcome::Ready, {}};
  // Switching a new file to the log takes a lock that SQLite does not wait for: another process checking
  // the same new file holds it for a moment.
  QueryResult mode = QueryOne(handle, "PRAGMA journal_mode = WAL");
  for (int waitedMs = 0; (mode.rc & 0xff) == SQLITE_BUSY && waitedMs < kBusyTimeoutMs; waitedMs += 5) {
    sqlite3_sleep(5);
    mode = QueryOne(handle, "PRAGMA journal_mode = WAL");
  }
  if (mode.rc != SQLITE_OK) return {OpenOutcome::Unusable, ErrorText(handle, mode.rc)};
  const char* synchronous = mode.text == std::string("wal") ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = EXTRA";
  const int rc = sqlite3_exec(handle, synchronous, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return {OpenOutcome::Unusable, ErrorText(handle, rc)};
  return {OpenOutcome::Ready, {}};
}

OpenAttempt PreferencesStore::Impl::PrepareAll() {
  const std::pair<SqliteStatement*, std::string_view> statements[] = {
      {&selectValue, kSelectValue}, {&upsertValue, kUpsertValue}, {&deleteValue, kDeleteValue}, {&selectAll, kSelectAll}};
  for (const auto& [statement, sql] : statements) {
    int rc = SQLITE_OK;
    *statement = PrepareStatement(db.get(), sql, rc);
    // The layout was checked already, so only damage is a reason to move the file.
    if (!*statement) {
      return {IsContentError(rc) ? OpenOutcome::NotAStore : OpenOutcome::Unusable, ErrorText(db.get(), rc)};
    }
  }
  return {OpenOutcome::Ready, {}};
}

PreferencesStore::PreferencesStore(Token, std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PreferencesStore::~PreferencesStore() = default;

std::unique_ptr<PreferencesStore> PreferencesStore::OpenInMemory(Log& log) {
  auto impl = std::make_unique<Impl>();
  impl->log = &log;
  const OpenAttempt attempt = impl->Connect(":memory:");
  if (attempt.outcome != OpenOutcome::Ready) {
    // Only an exhausted process gets here; a store that reads as empty keeps the game going.
    log.Write("Preferences store: could not create an in-memory store: " + attempt.reason);
  }
  return std::make_unique<PreferencesStore>(Token{}, std::move(impl));
}

std::unique_ptr<PreferencesStore> PreferencesStore::FallbackInMemory(Log& log) {
  auto store = OpenInMemory(log);
  store->impl_->keepsChanges = false;
  return store;
}

std::unique_ptr<PreferencesStore> PreferencesStore::Open(const std::string& path, Log& log) {
  return OpenAt(path, log, true, nullptr);
}

std::unique_ptr<PreferencesStore> PreferencesStore::OpenNamed(const std::string& path, Log& log, std::string* refusal) {
  return OpenAt(path, log, false, refusal);
}

std::unique_ptr<PreferencesStore> PreferencesStore::OpenAt(const std::string& path, Log& log, bool gameFolder,
                                                           std::string* refusal) {
  const std::string memoryOnly = "; this run keeps its preferences in memory only";
  // SQLite would open a device or a pipe as a file (and leave a journal beside it), or wait on a pipe.
  if (const std::optional<std::string> odd = NotARegularFile(path)) {
    log.Write("Preferences store: cannot use " + path + " (" + *odd + ")" + memoryOnly);
    return FallbackInMemory(log);
  }
  // A file the player named that is not this game's is theirs to keep as it is; in the game's own folder
  // nothing else belongs, so it is moved aside like a damaged store.
  const auto refuse = [&](const std::string& reason) {
    if (refusal) *refusal = path + " is not a Valence preferences store (" + reason + "); it was left as it is";
    return std::unique_ptr<PreferencesStore>();
  };
  const FileVerdict verdict = ExamineFile(path);
  const bool notOurs = verdict.kind == FileKind::Foreign || verdict.kind == FileKind::NotSqlite;
  if (notOurs && !gameFolder) return refuse(verdict.reason);

  auto impl = std::make_unique<Impl>();
  impl->log = &log;
  impl->path = path;
  OpenAttempt attempt = notOurs ? OpenAttempt{OpenOutcome::NotAStore, verdict.reason} : impl->Connect(path);
  if (attempt.outcome == OpenOutcome::Foreign && !gameFolder) {
    impl.reset();
    return refuse(attempt.reason);
  }
  if (attempt.outcome == OpenOutcome::NotAStore || attempt.outcome == OpenOutcome::Foreign) {
    impl = std::make_unique<Impl>();  // closes the bad file before it moves
    impl->log = &log;
    impl->path = path;
    const std::string target = AsideName(path);
    if (const std::error_code error = MoveAside(path, target)) {
      log.Write("Preferences store: " + path + " is not a valid store (" + attempt.reason +
                ") and could not be moved to " + target + " (" + error.message() + ")" + memoryOnly);
      return FallbackInMemory(log);
    }
    log.Write("Preferences store: " + path + " is not a valid store (" + attempt.reason + "); moved it to " +
              target + " and started with an empty store");
    attempt = impl->Connect(path);
  }
  std::string whyReadOnly = "is read-only";
  if ((attempt.outcome == OpenOutcome::Unusable && IsRegularFile(path)) || attempt.outcome == OpenOutcome::Unfamiliar) {
    // A file that cannot be written (or whose folder cannot be), or one in a layout this build does not
    // know, may still be read: the player's values are worth showing.
    if (attempt.outcome == OpenOutcome::Unusable) whyReadOnly = "cannot be written (" + attempt.reason + ")";
    impl = std::make_unique<Impl>();
    impl->log = &log;
    impl->path = path;
    attempt = impl->ConnectReadOnly(path);
  }
  const bool unfamiliar = attempt.outcome == OpenOutcome::Unfamiliar;
  if ((attempt.outcome == OpenOutcome::Ready && impl->readOnly) || unfamiliar) {
    PreferencesStore readOnlyFile(Token{}, std::move(impl));
    auto copy = OpenInMemory(log);
    copy->impl_->sourcePath = path;
    for (const Entry& entry : readOnlyFile.All()) {
      if (entry.isInt) {
        copy->SetInt(entry.key, entry.intValue);
      } else {
        copy->SetString(entry.key, entry.stringValue);
      }
    }
    copy->impl_->keepsChanges = false;
    if (unfamiliar) {
      log.Write("Preferences store: " + path + ": " + attempt.reason + "; results are shown but not changed");
    } else {
      log.Write("Preferences store: " + path + " " + whyReadOnly +
                "; its values are used, but this run's changes are kept in memory only");
    }
    return copy;
  }
  if (attempt.outcome != OpenOutcome::Ready) {
    log.Write("Preferences store: cannot use " + path + " (" + attempt.reason + ")" + memoryOnly);
    return FallbackInMemory(log);
  }
  return std::make_unique<PreferencesStore>(Token{}, std::move(impl));
}

std::string PreferencesStore::DefaultPath() {
  return DefaultPath([](const char* name) { return std::getenv(name); });
}

std::string PreferencesStore::DefaultPath(const std::function<const char*(const char*)>& getenv) {
  fs::path dataHome;
  // Relative values are ignored, as the base-directory convention asks.
  if (const char* xdg = getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    dataHome = xdg;
  } else {
    std::string home;
    if (const char* value = getenv("HOME"); value != nullptr && value[0] != '\0') {
      home = value;
    } else {
      passwd entry{};
      passwd* found = nullptr;
      char buffer[4096];
      if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
          found->pw_dir != nullptr) {
        home = found->pw_dir;
      }
    }
    dataHome = home.empty() ? fs::path(".") : fs::path(home) / ".local" / "share";
  }
  const fs::path folder = dataHome / "valence";
  std::error_code ignored;  // Open reports a folder that cannot be used
  fs::create_directories(folder, ignored);
  return (folder / "preferences.sqlite").string();
}

int PreferencesStore::GetInt(const std::string& key, int defaultValue) const {
  if (!impl_->selectValue) return defaultValue;
  StatementUse use(impl_->selectValue.get());
  use.BindText(1, key);
  const int rc = use.Step();
  if (rc == SQLITE_ROW && use.ColumnType(0) == SQLITE_INTEGER) {
    return impl_->IntFromStored(key, use.ColumnInt(0));
  } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    impl_->ReportWriteFailure("read", key, rc);
  }
  return defaultValue;
}

std::string PreferencesStore::GetString(const std::string& key, std::string defaultValue) const {
  if (!impl_->selectValue) return defaultValue;
  StatementUse use(impl_->selectValue.get());
  use.BindText(1, key);
  const int rc = use.Step();
  if (rc == SQLITE_ROW && use.ColumnType(0) == SQLITE_TEXT) return use.ColumnText(0);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) impl_->ReportWriteFailure("read", key, rc);
  return defaultValue;
}

bool PreferencesStore::HasKey(const std::string& key) const {
  if (!impl_->selectValue) return false;
  StatementUse use(impl_->selectValue.get());
  use.BindText(1, key);
  const int rc = use.Step();
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) impl_->ReportWriteFailure("read", key, rc);
  return rc == SQLITE_ROW;
}

void PreferencesStore::SetInt(const std::string& key, int value) {
  if (!impl_->upsertValue) return impl_->CountWrite(false);
  StatementUse use(impl_->upsertValue.get());
  use.BindText(1, key);
  use.BindInt(2, value);
  const int rc = use.Step();
  if (rc != SQLITE_DONE) impl_->ReportWriteFailure("write", key, rc);
  impl_->CountWrite(rc == SQLITE_DONE);
}

void PreferencesStore::SetString(const std::string& key, const std::string& value) {
  if (!impl_->upsertValue) return impl_->CountWrite(false);
  StatementUse use(impl_->upsertValue.get());
  use.BindText(1, key);
  use.BindText(2, value);
  const int rc = use.Step();
  if (rc != SQLITE_DONE) impl_->ReportWriteFailure("write", key, rc);
  impl_->CountWrite(rc == SQLITE_DONE);
}

void PreferencesStore::DeleteKey(const std::string& key) {
  if (!impl_->deleteValue) return impl_->CountWrite(false);
  StatementUse use(impl_->deleteValue.get());
  use.BindText(1, key);
  const int rc = use.Step();
  if (rc != SQLITE_DONE) impl_->ReportWriteFailure("delete", key, rc);
  impl_->CountWrite(rc == SQLITE_DONE);
}

void PreferencesStore::Update(const std::function<void()>& change) {
  Impl& impl = *impl_;
  sqlite3* handle = impl.db.get();
  const bool outermost = impl.updateDepth == 0 && handle != nullptr;
  // Without the lock the writes still go through one by one, each counted if it fails.
  int begun = SQLITE_MISUSE;
  if (outermost) {
    begun = sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (begun != SQLITE_OK) impl.ReportWriteFailure("lock the store to update", "*", begun);
    impl.writesInUpdate = 0;
  }
  const bool inTransaction = outermost && begun == SQLITE_OK;
  // Ends the transaction however `change` ends; writes made in one that does not commit are counted as lost.
  struct Finish {
    Impl& impl;
    sqlite3* handle;
    bool inTransaction;
    bool commit = false;
    ~Finish() {
      --impl.updateDepth;
      if (!inTransaction) return;
      bool lost = sqlite3_get_autocommit(handle) != 0;  // an error inside already rolled it back
      if (!lost && commit) {
        const int rc = sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
          impl.ReportWriteFailure("commit an update of", "*", rc);
          lost = true;
        }
      } else if (!lost) {
        lost = true;
      }
      if (lost) {
        if (sqlite3_get_autocommit(handle) == 0) sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
        impl.unsavedWrites += static_cast<std::uint64_t>(impl.writesInUpdate);
      }
      impl.writesInUpdate = 0;
    }
  };
  ++impl.updateDepth;
  Finish finish{impl, handle, inTransaction};
  change();
  finish.commit = true;
}

bool PreferencesStore::SavesChanges() const { return impl_->keepsChanges && impl_->unsavedWrites == 0; }
std::uint64_t PreferencesStore::UnsavedWrites() const { return impl_->unsavedWrites; }

std::vector<PreferencesStore::Entry> PreferencesStore::All() const {
  std::vector<Entry> entries;
  if (!impl_->selectAll) return entries;
  StatementUse use(impl_->selectAll.get());
  int rc;
  while ((rc = use.Step()) == SQLITE_ROW) {
    Entry entry;
    entry.key = use.ColumnText(0);
    if (use.ColumnType(1) == SQLITE_INTEGER) {
      entry.isInt = true;
      entry.intValue = impl_->IntFromStored(entry.key, use.ColumnInt(1));
    } else {
      entry.stringValue = use.ColumnText(1);
    }
    entries.push_back(std::move(entry));
  }
  if (rc != SQLITE_DONE) impl_->ReportWriteFailure("list", "*", rc);
  return entries;
}

bool PreferencesStore::IsPersistent() const { return !impl_->path.empty(); }
const std::string& PreferencesStore::Path() const { return impl_->path; }

std::vector<std::string> PreferencesStore::Files() const {
  const std::string& file = impl_->path.empty() ? impl_->sourcePath : impl_->path;
  if (file.empty()) return {};
  std::vector<std::string> files = {file};
  for (std::string_view suffix : kCompanionSuffixes) files.push_back(file + std::string(suffix));
  return files;
}

}  // namespace valence::platform
