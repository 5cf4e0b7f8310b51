// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/store/preferences_store.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/full_disk.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace valence::platform {
namespace {

namespace fs = std::filesystem;

// Owns a fresh folder and deletes it with everything inside when it goes out of scope. It cannot
// be copied, since two owners would delete the same folder.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "valence-store-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so the pattern must be a writable string and
    // path_ can only be taken from it afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempFolder() {
    // The error_code form keeps the destructor from throwing. A folder left without write
    // permission would not be emptied, so tests that remove that permission give it back before
    // they end.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// Reads byte by byte in binary mode. A file that cannot be opened gives an empty string, the same
// as an empty file, so a caller that has to tell them apart must check for existence itself.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  char c;
  while (in.get(c)) bytes.push_back(c);
  return bytes;
}

// Replaces whatever the file held; nothing of a longer earlier content remains after the new
// bytes.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Files that were moved aside next to the store.
std::vector<fs::path> AsideFiles(const fs::path& store) {
  std::vector<fs::path> found;
  const std::string prefix = store.filename().string() + ".corrupt-";
  for (const auto& entry : fs::directory_iterator(store.parent_path())) {
    const std::string name = entry.path().filename().string();
    // Companion files moved along with a store share its prefix. Leaving them out makes the result
    // count stores, so one store set aside with its log still counts as one.
    if (name.starts_with(prefix) && !name.ends_with("-wal") && !name.ends_with("-shm") &&
        !name.ends_with("-journal")) {
      found.push_back(entry.path());
    }
  }
  // directory_iterator promises no order, so sorting gives callers a repeatable one.
  std::sort(found.begin(), found.end());
  return found;
}

// Gives each test its own folder, store path and log. The order of the members matters: path_ is
// built from folder_, so folder_ has to be declared first.
class StoreTest : public ::testing::Test {
 protected:
  // Each call makes a separate store on the same path and reports to the shared log_. A test that
  // wants to see what reached the file closes the first store, or opens a second one beside it.
  std::unique_ptr<PreferencesStore> Open() { return PreferencesStore::Open(path_.string(), log_); }

  TempFolder folder_;
  fs::path path_ = folder_.Path() / "preferences.sqlite";
  Log log_{false};
};

TEST_F(StoreTest, ValuesSurviveCloseAndReopen) {
  {
    // The inner block destroys this store before the next Open, so the values below come from the
    // file and not from memory.
    auto store = Open();
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->Path(), path_.string());
    store->SetInt("NumOfGamesPlayed", 6);
    store->SetString("PT:NZ:26:Ans", "1:0:1:");
    store->SetString("currentLevel", "5");
    store->SetInt("isSoundEnabled", 0);
    store->SetInt("NumOfGamesPlayed", 7);  // overwrite
  }
  auto store = Open();
  EXPECT_EQ(store->GetInt("NumOfGamesPlayed", 0), 7);
  EXPECT_EQ(store->GetString("PT:NZ:26:Ans", ""), "1:0:1:");
  EXPECT_EQ(store->GetInt("isSoundEnabled", 1), 0);
  // A string of digits stays a string.
  EXPECT_EQ(store->GetString("currentLevel", ""), "5");
  EXPECT_EQ(store->GetInt("currentLevel", -1), -1);

  const std::vector<PreferencesStore::Entry> all = store->All();
  // Five writes leave four entries, because the second NumOfGamesPlayed replaced the first. Keys
  // come in byte order, which puts the capitals N and P before the lowercase c and i.
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].key, "NumOfGamesPlayed");
  EXPECT_TRUE(all[0].isInt);
  EXPECT_EQ(all[0].intValue, 7);
  EXPECT_EQ(all[1].key, "PT:NZ:26:Ans");
  EXPECT_FALSE(all[1].isInt);
  EXPECT_EQ(all[1].stringValue, "1:0:1:");
  EXPECT_EQ(all[2].key, "currentLevel");
  EXPECT_EQ(all[3].key, "isSoundEnabled");
  // A sound store is never reported, and nothing was moved aside.
  EXPECT_TRUE(log_.TakeNew().empty());
  EXPECT_TRUE(AsideFiles(path_).empty());
}

// Setting a key with the other type replaces its value and its kind. A read of the wrong kind
// gives the caller's default and converts nothing, and the key remains a single entry throughout.
TEST_F(StoreTest, KeyHoldsOneKindAtATime) {
  auto store = Open();
  store->SetString("k", "text");
  EXPECT_EQ(store->GetInt("k", 42), 42);
  EXPECT_EQ(store->GetString("k", "none"), "text");

  store->SetInt("k", 3);
  EXPECT_EQ(store->GetString("k", "none"), "none");
  EXPECT_EQ(store->GetInt("k", 42), 3);

  store->SetString("k", "again");
  EXPECT_EQ(store->GetInt("k", 42), 42);
  ASSERT_EQ(store->All().size(), 1u);
  EXPECT_FALSE(store->All()[0].isInt);
}

TEST_F(StoreTest, DefaultsHasKeyAndDelete) {
  auto store = Open();
  EXPECT_FALSE(store->HasKey("absent"));
  EXPECT_EQ(store->GetInt("absent", -7), -7);
  EXPECT_EQ(store->GetString("absent", "0:0:0"), "0:0:0");

  store->SetString("empty", "");
  EXPECT_TRUE(store->HasKey("empty"));  // an empty string is a value, not an absence
  EXPECT_EQ(store->GetString("empty", "default"), "");

  store->SetInt("zero", 0);
  EXPECT_TRUE(store->HasKey("zero"));
  store->DeleteKey("zero");
  EXPECT_FALSE(store->HasKey("zero"));
  EXPECT_EQ(store->GetInt("zero", 9), 9);
  // Deleting an absent key must be harmless. Only "empty" is left afterwards, because "zero" was
  // deleted above.
  store->DeleteKey("never there");
  EXPECT_EQ(store->All().size(), 1u);
}

TEST_F(StoreTest, ExtremeIntsRoundTrip) {
  // The two ends of the int range plus the values around zero. Each gets its own key, such as
  // "v-1", and the default 12345 is not among them, so a lost value cannot pass for a stored one.
  const int values[] = {INT_MIN, -1, 0, 1, INT_MAX};
  {
    auto store = Open();
    for (int v : values) store->SetInt("v" + std::to_string(v), v);
  }
  auto store = Open();
  for (int v : values) EXPECT_EQ(store->GetInt("v" + std::to_string(v), 12345), v);
}

TEST_F(StoreTest, OddTextIsStoredVerbatim) {
  const std::vector<std::string> texts = {
      "it's",
      "\"quoted\"",
      "100%",
      "%s%n%d",
      "_",
      "'); DROP TABLE preferences; --",
      "\" OR 1=1 --",
      "?1 ?2 :name @x $y",
      "back\\slash",
      "tab\tnew\nline",
      "   padded   ",
      "\xC3\xB1 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xF0\x9F\xA7\xAA",  // n-tilde, Japanese, an emoji
      "\xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9",        // Arabic
      "a\xCC\x81\xCC\xA7",                                             // combining marks
      "\xEF\xBB\xBF" "BOM",
      std::string(100000, 'x'),
  };
  {
    auto store = Open();
    for (std::size_t i = 0; i < texts.size(); ++i) {
      // Each text serves once as a key and once as a value under a plain key, so both paths into
      // the database are covered. The 16 texts give 32 entries.
      store->SetString(texts[i], texts[i]);
      store->SetString("value:" + std::to_string(i), texts[i]);
    }
  }
  auto store = Open();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_TRUE(store->HasKey(texts[i])) << i;
    EXPECT_EQ(store->GetString(texts[i], "<absent>"), texts[i]) << i;
    EXPECT_EQ(store->GetString("value:" + std::to_string(i), "<absent>"), texts[i]) << i;
  }
  // Only these keys exist (nothing matched like a pattern, no table was dropped) and they come in byte order.
  const auto all = store->All();
  ASSERT_EQ(all.size(), 2 * texts.size());
  for (std::size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].key, all[i].key);
  // As SQL LIKE patterns, "%" would match everything and "it_s" would match "it's". Both must be
  // absent, which shows that keys are compared literally.
  EXPECT_FALSE(store->HasKey("%"));
  EXPECT_FALSE(store->HasKey("it_s"));
}

TEST_F(StoreTest, KilledRightAfterWritesKeepsThem) {
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // The child opens its own log and store after the fork. An SQLite connection must not be
    // carried across a fork, so the parent has none open at this point.
    Log log(false);
    auto store = PreferencesStore::Open(path_.string(), log);
    for (int i = 0; i < 30; ++i) store->SetInt("k" + std::to_string(i), i * i);
    store->SetString("kind", "first a string");
    store->SetInt("kind", 5);
    store->SetString("last", "written");
    // SIGKILL cannot be caught, so no destructor runs and the store is never closed. The _exit
    // after it would show up in the parent as a normal exit and fail the WIFSIGNALED check.
    raise(SIGKILL);
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(WTERMSIG(status), SIGKILL);
  // The killed writer never folded its log back: reopening has to recover from it.
  EXPECT_TRUE(fs::exists(path_.string() + "-wal"));

  auto store = Open();
  for (int i = 0; i < 30; ++i) EXPECT_EQ(store->GetInt("k" + std::to_string(i), -1), i * i) << i;
  EXPECT_EQ(store->GetInt("kind", -1), 5);
  EXPECT_EQ(store->GetString("last", ""), "written");
  EXPECT_TRUE(log_.TakeNew().empty());
  EXPECT_TRUE(AsideFiles(path_).empty());
}

// A writer killed at random moments, again and again on the same file: every write it reported done is
// there after each kill. VALENCE_KILL_ROUNDS sets the rounds (default 20).
TEST_F(StoreTest, RandomKillsLoseNoAcknowledgedWrite) {
  const char* rounds = std::getenv("VALENCE_KILL_ROUNDS");
  // Unset, non-numeric, zero and negative settings all fall back to 20 rounds.
  const int count = rounds && std::atoi(rounds) > 0 ? std::atoi(rounds) : 20;
  // The fixed seed repeats the same series of delays on every run, though where a kill lands in
  // the child's work still depends on scheduling.
  std::mt19937 engine(7);
  std::map<std::string, int> acknowledged;
  int lost = 0;
  for (int round = 0; round < count; ++round) {
    int ack[2];
    ASSERT_EQ(pipe(ack), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      close(ack[0]);
      Log log(false);
      auto store = PreferencesStore::Open(path_.string(), log);
      for (int i = 0;; ++i) {
        const int key = i % 50;
        // Values for one key only grow, so a smaller value on reading means a lost write. In round
        // 2, step 53 writes 200053 to k3. This holds as long as a round makes fewer than 100000
        // writes.
        const int value = round * 100000 + i;
        store->SetInt("k" + std::to_string(key), value);
        // Sent only after SetInt has returned, so a pair in the pipe stands for a write the store
        // reported done. A pair is far smaller than PIPE_BUF, so the pipe takes it whole or not at
        // all and the parent never reads half of one.
        const int done[2] = {key, value};
        if (write(ack[1], done, sizeof done) != static_cast<ssize_t>(sizeof done)) _exit(2);
      }
    }
    // The parent must drop its copy of the write end. Otherwise the read loop below would wait
    // forever instead of reaching end of file once the child is dead.
    close(ack[1]);
    // Waits 1 to 40 ms. A short wait may kill the child before its first write or even while it
    // opens the store; such a round adds no acknowledgements but still checks those of earlier
    // rounds.
    usleep(std::uniform_int_distribution<useconds_t>(1000, 40000)(engine));
    kill(child, SIGKILL);
    int status = 0;
    // Once the child is reaped, its file locks are gone and its end of the pipe is closed. The
    // pairs it had already sent stay in the pipe and are read next.
    waitpid(child, &status, 0);
    int done[2];
    while (read(ack[0], done, sizeof done) == static_cast<ssize_t>(sizeof done)) {
      // Pairs arrive in the order they were written, so the last one for a key wins. The map is
      // kept across rounds, so old keys are checked again after each new kill.
      acknowledged["k" + std::to_string(done[0])] = done[1];
    }
    close(ack[0]);
    auto store = Open();
    for (const auto& [key, value] : acknowledged) {
      // A write may land after its acknowledgement was lost with the kill, so a later value is fine.
      if (store->GetInt(key, -1) < value) ++lost;
    }
  }
  EXPECT_EQ(lost, 0);
  EXPECT_TRUE(log_.TakeNew().empty());
  EXPECT_TRUE(AsideFiles(path_).empty());
  std::printf("store kills: %d rounds, %zu keys checked after each, %d writes lost\n", count, acknowledged.size(), lost);
}

// Forks `count` children that each wait for the parent's signal and then run `body` on their own store
// connection; the children's exit statuses (-1 for one that did not exit).
template <typename Body>
std::vector<int> AtTheSameTime(int count, Body body) {
  int go[2];
  if (pipe(go) != 0) return {};
  std::vector<pid_t> children;
  for (int i = 0; i < count; ++i) {
    const pid_t child = fork();
    if (child == 0) {
      // The child closes its own copy of the write end, since holding it would keep the end of
      // file it waits for from ever coming.
      close(go[1]);
      char signal = 0;
      if (read(go[0], &signal, 1) != 0) _exit(20);  // end of file is the signal
      // _exit ends the child without returning into the test runner or destroying its copy of the
      // fixture, which would delete the folder the parent still uses. Stores local to the body are
      // closed when the body returns.
      _exit(body(i));
    }
    children.push_back(child);
  }
  close(go[0]);
  close(go[1]);  // end of file releases every child at once
  std::vector<int> statuses;
  for (const pid_t child : children) {
    int status = 0;
    // A failed fork left -1 in the list. It must not reach waitpid, where -1 means any child and
    // would take the status of another one.
    const bool exited = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status);
    statuses.push_back(exited ? WEXITSTATUS(status) : -1);
  }
  return statuses;
}

// Processes opening one new file at once: each one checks it or lays it out alone, so every one gets the
// file, and none takes another's brand-new store for a bad one.
TEST_F(StoreTest, ProcessesOpeningANewFileTogetherAllShareIt) {
  constexpr int kRounds = 30;
  constexpr int kProcesses = 4;
  int failures = 0;
  for (int round = 0; round < kRounds; ++round) {
    // A new name each round, so every round repeats the race to create the file. Reusing one name
    // would test creation only once.
    const fs::path path = folder_.Path() / ("new-" + std::to_string(round) + ".sqlite");
    const std::vector<int> statuses = AtTheSameTime(kProcesses, [&](int i) {
      Log log(false);
      auto store = PreferencesStore::Open(path.string(), log);
      // Different exit codes tell the causes apart: 11 means the process got no saving store, 12
      // means it got one but something was logged.
      if (!store->IsPersistent() || !store->SavesChanges()) return 11;
      store->SetInt("process" + std::to_string(i), i);
      if (!log.TakeNew().empty()) return 12;
      return 0;
    });
    for (const int status : statuses) failures += status != 0;
    Log log(false);
    // Reads through a fresh store after all the children have ended. Process i wrote the value i,
    // so a missing or foreign value adds to failures.
    auto store = PreferencesStore::Open(path.string(), log);
    for (int i = 0; i < kProcesses; ++i) failures += store->GetInt("process" + std::to_string(i), -1) != i;
    EXPECT_TRUE(AsideFiles(path).empty()) << round;
  }
  EXPECT_EQ(failures, 0);
}

// Processes counting on one store at once, each count a read and a write: none is lost.
TEST_F(StoreTest, UpdatesFromProcessesAtTheSameTimeLoseNothing) {
  // Creates the file beforehand, so the children compete over updates and not over laying it out.
  Open().reset();
  constexpr int kProcesses = 4;
  constexpr int kUpdates = 150;
  const std::vector<int> statuses = AtTheSameTime(kProcesses, [&](int i) {
    Log log(false);
    auto store = PreferencesStore::Open(path_.string(), log);
    if (!store->IsPersistent()) return 11;
    const std::string own = "answers" + std::to_string(i);
    for (int n = 0; n < kUpdates; ++n) {
      // The read and the write have to sit in one Update. Done separately, two processes could
      // both read 7 and both write 8, and one count would be gone.
      store->Update([&] {
        store->SetInt("games", store->GetInt("games", 0) + 1);
        store->SetString(own, store->GetString(own, "") + "1:");
      });
    }
    return store->SavesChanges() && store->UnsavedWrites() == 0 ? 0 : 12;
  });
  EXPECT_EQ(statuses, std::vector<int>(kProcesses, 0));
  auto store = Open();
  // 4 processes times 150 updates makes 600. Each update also appends the two characters "1:" to
  // the process's own key, which gives 300 characters there.
  EXPECT_EQ(store->GetInt("games", 0), kProcesses * kUpdates);
  for (int i = 0; i < kProcesses; ++i) {
    EXPECT_EQ(store->GetString("answers" + std::to_string(i), "").size(), 2u * kUpdates) << i;
  }
  EXPECT_TRUE(log_.TakeNew().empty());
}

// A process that cannot get the store within the wait runs without saving and says so, and the store is
// left to the process holding it.
TEST_F(StoreTest, AStoreHeldTooLongByAnotherProcessIsLeftToIt) {
  // The temporary store is closed at the end of this statement, so it holds nothing when the other
  // connection takes its lock.
  Open()->SetInt("NumOfGamesPlayed", 5);
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &holder), SQLITE_OK);
  // The -wal files seen in these tests show that the store uses write-ahead mode. There this lock
  // shuts out other writers but not readers, which is why the stored 5 can still be shown.
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  // Opening waits for the lock before giving up, so this test can take the five seconds that the
  // log line names.
  auto store = Open();
  EXPECT_FALSE(store->SavesChanges());
  EXPECT_EQ(store->GetInt("NumOfGamesPlayed", 0), 5) << "what the store held still shows";
  const std::vector<std::string> lines = log_.TakeNew();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("another process kept it locked for 5 s"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("kept in memory only"), std::string::npos) << lines[0];
  // The lock must be released before the last Open below, which would otherwise run into it as
  // well.
  sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  EXPECT_TRUE(AsideFiles(path_).empty());
  EXPECT_EQ(Open()->GetInt("NumOfGamesPlayed", 0), 5);
}

// An update whose change throws leaves nothing of it behind; a nested one joins its outer one.
TEST_F(StoreTest, UpdateLandsWholeOrNotAtAll) {
  auto store = Open();
  store->SetInt("games", 1);
  EXPECT_THROW(store->Update([&] {
    store->SetInt("games", 2);
    // The inner update finishes before the throw, yet its write has to vanish too, because it
    // belongs to the outer one. That makes two undone writes, "games" and "best", which is the
    // count expected from UnsavedWrites.
    store->Update([&] { store->SetString("best", "10:0:30"); });
    throw std::runtime_error("interrupted");
  }), std::runtime_error);
  EXPECT_EQ(store->GetInt("games", 0), 1);
  EXPECT_FALSE(store->HasKey("best"));
  EXPECT_EQ(store->UnsavedWrites(), 2u);
  // Shows that the store is still usable after the undone update: it reads 1, not the discarded 2,
  // and stores 2.
  store->Update([&] { store->SetInt("games", store->GetInt("games", 0) + 1); });
  // A second store, opened while the first is still alive, sees only what was committed to the
  // file.
  EXPECT_EQ(Open()->GetInt("games", 0), 2);
}

// A full disk: what did not reach the file is counted, the store says it no longer saves, and what the
// file holds is what was last stored.
TEST_F(StoreTest, WritesThatFailOnAFullDiskAreCounted) {
  // Declared before the stores, so it is destroyed after both of them.
  valence::testing::FullDisk disk;
  auto store = Open();
  store->SetInt("NumOfGamesPlayed", 1);
  EXPECT_TRUE(store->SavesChanges());
  EXPECT_EQ(store->UnsavedWrites(), 0u);

  disk.Fill(true);
  store->SetInt("NumOfGamesPlayed", 2);
  EXPECT_EQ(store->UnsavedWrites(), 1u);
  EXPECT_FALSE(store->SavesChanges());
  store->Update([&] {
    store->SetString("MC:NZ:1:Ans", "1:");
    store->SetInt("NumOfGamesPlayed", 3);
  });
  // One write was already counted, so 2 or more means the update added at least one. The exact
  // number depends on whether it failed at its start or at its writes.
  EXPECT_GE(store->UnsavedWrites(), 2u) << "an update that could not begin, or whose writes failed";
  const std::vector<std::string> lines = log_.TakeNew();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find("could not write key \"NumOfGamesPlayed\""), std::string::npos) << lines[0];

  disk.Fill(false);
  // Closes the store that hit the full disk, so that what follows depends on the file alone. Only
  // the 1 written before the disk filled is there; the 2 and the 3 are not.
  store.reset();
  auto reopened = Open();
  EXPECT_EQ(reopened->GetInt("NumOfGamesPlayed", 0), 1);
  EXPECT_FALSE(reopened->HasKey("MC:NZ:1:Ans"));
  EXPECT_TRUE(reopened->SavesChanges()) << "a new run starts saving again";
}

// A store kept in memory because its file cannot be used does not save from the start; one made in
// memory on purpose keeps nothing by design and says so by saving.
TEST_F(StoreTest, AStoreInMemoryInsteadOfItsFileDoesNotSave) {
  // A folder where the file should be makes the path unusable, which forces the fallback to
  // memory.
  fs::create_directory(path_);
  auto fallback = Open();
  EXPECT_FALSE(fallback->SavesChanges());
  fallback->SetInt("isSoundEnabled", 0);
  EXPECT_EQ(fallback->UnsavedWrites(), 1u);
  auto onPurpose = PreferencesStore::OpenInMemory(log_);
  onPurpose->SetInt("isSoundEnabled", 0);
  EXPECT_TRUE(onPurpose->SavesChanges());
  EXPECT_EQ(onPurpose->UnsavedWrites(), 0u);
}

// Builds a real store with enough entries to span many pages, closed cleanly.
std::string StoreBytes(const fs::path& path) {
  {
    Log log(false);
    auto store = PreferencesStore::Open(path.string(), log);
    // The values alone take 400 * 200 = 80000 bytes, close to twenty pages of 4096 bytes. The
    // damage done further down at offset 12288 therefore falls well inside the file.
    for (int i = 0; i < 400; ++i) store->SetString("key" + std::to_string(i), std::string(200, 'v'));
  }
  // Read only after the block above has closed the store, because SQLite folds the write-ahead log
  // into the main file on the last close. Read earlier, these bytes could lack entries.
  std::string bytes = ReadFile(path);
  fs::remove(path);
  return bytes;
}

// Runs a script on a database at a scratch path and returns the finished file as bytes. The close
// comes before the read so that the file is complete, and the scratch file is removed so that only
// the returned bytes remain.
std::string SqliteFileBytes(const fs::path& path, const char* script) {
  sqlite3* db = nullptr;
  sqlite3_open(path.string().c_str(), &db);
  sqlite3_exec(db, script, nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::string bytes = ReadFile(path);
  fs::remove(path);
  return bytes;
}

// A named recipe for file contents. make receives a scratch path it may use for building and
// returns the bytes. It is a plain function pointer, so the lambdas in the tables cannot capture
// anything.
struct BadFile {
  const char* name;
  std::string (*make)(const fs::path& scratch);
};

// The order of this table matters. kForeignFiles takes entries 0 to 6 by index, and
// NamedDamagedStoreIsMovedAside takes 7 and 9, so add new entries at the end or update those
// indices.
const BadFile kBadFiles[] = {
    {"random bytes",
     [](const fs::path&) {
       // The fixed seed makes the same bytes on every run, so a failure can be repeated.
       std::mt19937 engine(99);
       std::string bytes;
       for (int i = 0; i < 8192; ++i) bytes.push_back(static_cast<char>(engine() & 0xff));
       return bytes;
     }},
    {"plain text", [](const fs::path&) { return std::string("currentLanguage=French\n"); }},
    // Files shorter than SQLite's header, which SQLite itself takes for empty databases.
    {"one byte", [](const fs::path&) { return std::string("x"); }},
    {"header cut short", [](const fs::path&) { return std::string("SQLite format 3\0", 16) + std::string(40, '\0'); }},
    {"foreign schema",
     [](const fs::path& scratch) {
       return SqliteFileBytes(scratch, "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT);"
                                       "INSERT INTO notes (body) VALUES ('hello');");
     }},
    {"foreign table of the same name",
     [](const fs::path& scratch) {
       // The table name matches the store's own but the columns were declared by someone else, so
       // a check of the name alone would wrongly accept this file.
       return SqliteFileBytes(scratch, "CREATE TABLE preferences (key TEXT, value BLOB);");
     }},
    {"other program's empty file", [](const fs::path& scratch) { return SqliteFileBytes(scratch, "PRAGMA user_version = 3;"); }},
    {"store cut in half",
     [](const fs::path& scratch) {
       const std::string bytes = StoreBytes(scratch);
       // The first half keeps the SQLite header and the first pages, so the file still looks like
       // a store at its start while later pages are missing.
       return bytes.substr(0, bytes.size() / 2);
     }},
    {"store cut inside its first page",
     [](const fs::path& scratch) { return StoreBytes(scratch).substr(0, 60); }},
    {"store with a damaged page",
     [](const fs::path& scratch) {
       std::string bytes = StoreBytes(scratch);
       // With pages of 4096 bytes, offset 12288 is the start of the fourth page. Overwriting its
       // first 64 bytes destroys that page's header and leaves the file's own header and its
       // length intact.
       for (std::size_t i = 4096 * 3; i < 4096 * 3 + 64 && i < bytes.size(); ++i) bytes[i] = '\xff';
       return bytes;
     }},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const BadFile& file, std::ostream* out) { *out << file.name; }

class BadFileTest : public StoreTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFileTest, IsMovedAsideAndStoreStartsEmpty) {
  // The scratch file sits in the same folder but is gone again before the store opens. Its name
  // also lacks the prefix that AsideFiles looks for, so it could not be counted.
  const std::string original = GetParam().make(folder_.Path() / "scratch.sqlite");
  ASSERT_FALSE(original.empty());
  WriteFile(path_, original);

  auto store = Open();
  const std::vector<std::string> lines = log_.TakeNew();
  ASSERT_EQ(lines.size(), 1u) << GetParam().name;
  const std::vector<fs::path> aside = AsideFiles(path_);
  ASSERT_EQ(aside.size(), 1u);
  // The set-aside copy must match byte for byte, so nothing may write to the file before it is
  // moved.
  EXPECT_EQ(ReadFile(aside[0]), original);
  EXPECT_NE(lines[0].find(path_.string()), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(aside[0].string()), std::string::npos) << lines[0];

  EXPECT_TRUE(store->IsPersistent());
  EXPECT_TRUE(store->All().empty());
  store->SetString("currentLanguage", "German");
  store.reset();

  auto reopened = Open();
  EXPECT_EQ(reopened->GetString("currentLanguage", ""), "German");
  EXPECT_TRUE(log_.TakeNew().empty());
  // Still one copy: the store that replaced the bad file is accepted on the next open and not set
  // aside in turn.
  EXPECT_EQ(AsideFiles(path_).size(), 1u);
}

// GoogleTest allows only letters, digits and underscores in these names, so others are replaced:
// "one byte" becomes "one_byte". Two case names must not become equal this way, since test names
// have to be unique.
INSTANTIATE_TEST_SUITE_P(Files, BadFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile>& param) {
                           std::string name = param.param.name;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// Companion files SQLite may leave beside a file it opened.
std::vector<std::string> CompanionsOf(const fs::path& path) {
  std::vector<std::string> found;
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    if (fs::exists(path.string() + suffix)) found.push_back(path.string() + suffix);
  }
  return found;
}

// Files that belong to someone else, as opposed to damaged stores of the game's own. Entries are
// copied from kBadFiles by index, and the comment beside each one has to follow any change of
// order there.
const BadFile kForeignFiles[] = {
    kBadFiles[0],  // random bytes
    kBadFiles[1],  // plain text
    kBadFiles[2],  // one byte
    kBadFiles[3],  // header cut short
    kBadFiles[4],  // foreign schema
    kBadFiles[5],  // foreign table of the same name
    kBadFiles[6],  // other program's empty file
    {"other program's marked file",
     [](const fs::path& scratch) {
       // The table name and its column names look right here, but the file carries another
       // application id in its header.
       return SqliteFileBytes(scratch, "PRAGMA application_id = 1234; CREATE TABLE preferences (key, value);");
     }},
    {"other program's file in write-ahead mode",
     [](const fs::path& scratch) {
       // Even reading a database in write-ahead mode can make SQLite create -wal and -shm files
       // beside it. This case gives the CompanionsOf check something to catch.
       return SqliteFileBytes(scratch, "PRAGMA journal_mode = WAL; CREATE TABLE t (x); INSERT INTO t VALUES (1);");
     }},
};

class NamedForeignFileTest : public StoreTest, public ::testing::WithParamInterface<BadFile> {};

// A file the player named that is not this game's store is refused, and neither moved nor changed.
TEST_P(NamedForeignFileTest, IsRefusedAndLeftAsItIs) {
  const std::string original = GetParam().make(folder_.Path() / "scratch.sqlite");
  ASSERT_FALSE(original.empty());
  WriteFile(path_, original);

  std::string refusal;
  auto store = PreferencesStore::OpenNamed(path_.string(), log_, &refusal);
  // Refusal shows as a null store with the reason in the string, unlike Open, which in these tests
  // hands back a store in memory when it cannot use the path.
  EXPECT_EQ(store, nullptr);
  EXPECT_NE(refusal.find(path_.string()), std::string::npos) << refusal;
  EXPECT_NE(refusal.find("not a Valence preferences store"), std::string::npos) << refusal;
  EXPECT_EQ(ReadFile(path_), original);
  EXPECT_TRUE(AsideFiles(path_).empty());
  EXPECT_TRUE(CompanionsOf(path_).empty());
}

INSTANTIATE_TEST_SUITE_P(Files, NamedForeignFileTest, ::testing::ValuesIn(kForeignFiles),
                         [](const ::testing::TestParamInfo<BadFile>& param) {
                           std::string name = param.param.name;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// Only a damaged store of the game's own is moved aside, also where the player named it.
TEST_F(StoreTest, NamedDamagedStoreIsMovedAside) {
  // Entry 7 is the store cut in half and entry 9 the one with a damaged page. Both still begin
  // with the header of a real store, by which they can be told from foreign files.
  for (const BadFile& damaged : {kBadFiles[7], kBadFiles[9]}) {
    const std::string original = damaged.make(folder_.Path() / "scratch.sqlite");
    WriteFile(path_, original);
    std::string refusal;
    auto store = PreferencesStore::OpenNamed(path_.string(), log_, &refusal);
    ASSERT_NE(store, nullptr) << damaged.name << ": " << refusal;
    EXPECT_TRUE(store->IsPersistent()) << damaged.name;
    EXPECT_TRUE(store->All().empty()) << damaged.name;
    const std::vector<fs::path> aside = AsideFiles(path_);
    ASSERT_EQ(aside.size(), 1u) << damaged.name;
    EXPECT_EQ(ReadFile(aside[0]), original) << damaged.name;
    // The loop reuses one path, so the store is closed first, then both files and the log lines
    // are cleared. Without that, the second pass would find two set-aside copies.
    store.reset();
    fs::remove(aside[0]);
    fs::remove(path_);
    log_.TakeNew();
  }
}

// A store of the game's own that this build does not know is only read: its values show, this run's
// changes stay in memory, and the file stays as it was, whichever way it was opened.
TEST_F(StoreTest, UnfamiliarStoreOfOurOwnIsShownButNotChanged) {
  const struct {
    const char* name;
    const char* script;
    const char* line;
  } cases[] = {
      {"newer version", "PRAGMA user_version = 2", "made by a newer Valence; results are shown but not changed"},
      {"newer version with another table", "PRAGMA user_version = 7; CREATE TABLE reviews (key TEXT, due INTEGER)",
       "made by a newer Valence; results are shown but not changed"},
      {"unknown table at this version", "CREATE TABLE reviews (key TEXT, due INTEGER)",
       "laid out in a way this Valence does not know; results are shown but not changed"},
  };
  for (const auto& c : cases) {
    // Each of the three scripts runs once through Open and once through OpenNamed, six passes in
    // all, and both ways must behave alike.
    for (const bool named : {false, true}) {
      {
        auto store = Open();
        store->SetInt("NumOfGamesPlayed", 12);
        store->SetString("MC:NZ:1:Ans", "1:1:0:");
      }
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
      // The script alters a store that was just made by the game's own code, so everything but the
      // version or the extra table is genuine.
      ASSERT_EQ(sqlite3_exec(db, c.script, nullptr, nullptr, nullptr), SQLITE_OK) << c.name;
      sqlite3_close(db);
      // Taken after the script's connection has closed, so it already contains the change. The
      // later comparison then shows only what opening, writing and closing the store did to the
      // file.
      const std::string before = ReadFile(path_);

      std::string refusal;
      auto store = named ? PreferencesStore::OpenNamed(path_.string(), log_, &refusal) : Open();
      ASSERT_NE(store, nullptr) << c.name << ": " << refusal;
      const std::vector<std::string> lines = log_.TakeNew();
      ASSERT_EQ(lines.size(), 1u) << c.name;
      EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
      EXPECT_EQ(store->GetInt("NumOfGamesPlayed", 0), 12) << c.name;
      EXPECT_EQ(store->GetString("MC:NZ:1:Ans", ""), "1:1:0:") << c.name;
      EXPECT_FALSE(store->SavesChanges()) << c.name;
      store->SetInt("NumOfGamesPlayed", 13);
      EXPECT_EQ(store->GetInt("NumOfGamesPlayed", 0), 13) << c.name;
      // The store is closed before the comparison, so a write made only on closing would be
      // noticed as well.
      store.reset();
      EXPECT_EQ(ReadFile(path_), before) << c.name;
      EXPECT_TRUE(AsideFiles(path_).empty()) << c.name;
      // The next pass needs a new ordinary store at this path; the altered one would not save the
      // values that pass starts with.
      fs::remove(path_);
    }
  }
}

// An index someone added changes nothing stored: the store is used as it is.
TEST_F(StoreTest, StoreWithAnAddedIndexIsUsedAsItIs) {
  Open()->SetInt("NumOfGamesPlayed", 3);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
  // The index adds an entry to the schema, as the unknown table in the test before does, but it
  // must not stop the store from saving.
  ASSERT_EQ(sqlite3_exec(db, "CREATE INDEX by_value ON preferences (value)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  {
    auto store = Open();
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_TRUE(store->SavesChanges());
    // Reads 3 and writes 4, so the final check needs both the old value to be visible and the new
    // one to reach the file.
    store->SetInt("NumOfGamesPlayed", store->GetInt("NumOfGamesPlayed", 0) + 1);
  }
  EXPECT_EQ(Open()->GetInt("NumOfGamesPlayed", 0), 4);
  EXPECT_TRUE(log_.TakeNew().empty());
  EXPECT_TRUE(AsideFiles(path_).empty());
}

TEST_F(StoreTest, RepeatedCorruptionNeverOverwritesAnEarlierCopy) {
  WriteFile(path_, "first bad file");
  Open().reset();
  // The first Open left a new store at the path. Overwriting it makes a second bad file within
  // moments of the first, so the names of the copies must differ even when made in quick
  // succession.
  WriteFile(path_, "second bad file");
  Open().reset();
  const std::vector<fs::path> aside = AsideFiles(path_);
  ASSERT_EQ(aside.size(), 2u);
  std::vector<std::string> contents = {ReadFile(aside[0]), ReadFile(aside[1])};
  // The names of the copies need not sort in the order they were made, so the contents are
  // compared after sorting.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first bad file", "second bad file"}));
  EXPECT_EQ(log_.TakeNew().size(), 2u);
}

TEST_F(StoreTest, ImpossiblePathFallsBackToMemory) {
  // A path that leads through a regular file can never be created, whatever the permissions, so
  // this also works when the tests run as root.
  WriteFile(folder_.Path() / "a-file", "not a folder");
  const fs::path impossible = folder_.Path() / "a-file" / "preferences.sqlite";
  auto store = PreferencesStore::Open(impossible.string(), log_);
  const std::vector<std::string> lines = log_.TakeNew();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(impossible.string()), std::string::npos) << lines[0];
  EXPECT_FALSE(store->IsPersistent());
  // An empty path is how a store in memory shows that no file stands behind it.
  EXPECT_TRUE(store->Path().empty());

  store->SetInt("isSoundEnabled", 0);
  store->SetString("currentLanguage", "Arabic");
  EXPECT_EQ(store->GetInt("isSoundEnabled", 1), 0);
  EXPECT_EQ(store->GetString("currentLanguage", ""), "Arabic");
  EXPECT_EQ(ReadFile(folder_.Path() / "a-file"), "not a folder");
  // The fallback was logged once at opening; the writes made since then must not add a line each.
  EXPECT_TRUE(log_.TakeNew().empty());
}

TEST_F(StoreTest, ReadOnlyFileIsReadButChangesStayInMemory) {
  {
    auto store = Open();
    store->SetInt("NumOfGamesPlayed", 41);
    store->SetString("currentLanguage", "German");
  }
  const std::string before = ReadFile(path_);
  // Root writes anywhere, so a child gives up root; otherwise the permission bits are enough.
  const bool root = geteuid() == 0;
  // mkdtemp makes the folder for its owner alone. When the child gives up root it is neither owner
  // nor group, so 0755 and 0644 let it read but not write. Without root the child stays the owner,
  // and the write bits themselves must go.
  fs::permissions(folder_.Path(), root ? fs::perms(0755) : fs::perms(0555));
  fs::permissions(path_, root ? fs::perms(0644) : fs::perms(0444));
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    if (root && setuid(65534) != 0) _exit(10);
    Log log(false);
    auto store = PreferencesStore::Open(path_.string(), log);
    if (store->IsPersistent()) _exit(11);
    if (store->GetInt("NumOfGamesPlayed", 0) != 41 || store->GetString("currentLanguage", "") != "German") _exit(12);
    store->SetInt("NumOfGamesPlayed", 42);
    if (store->GetInt("NumOfGamesPlayed", 0) != 42) _exit(13);
    // Exactly one line, so opening reported the state and the later write added nothing.
    if (log.TakeNew().size() != 1) _exit(14);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Permissions come back before the checks, since a failing ASSERT returns at once and the folder
  // could then not be deleted.
  fs::permissions(folder_.Path(), fs::perms(0700));
  fs::permissions(path_, fs::perms(0600));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10 setuid, 11 persistent, 12 values lost, 13 write, 14 log";
  EXPECT_EQ(ReadFile(path_), before);
  EXPECT_TRUE(AsideFiles(path_).empty());
}

// Runs `body` in a child that cannot write what root could (root writes anywhere, so the child gives up
// root); the child's exit status, or -1 when it did not exit.
template <typename Body>
int InChildWithoutRoot(Body body) {
  const pid_t child = fork();
  if (child == -1) return -1;
  if (child == 0) {
    // Root has to be given up before the body opens the store, or the permission bits would not
    // hold it back. Exit status 10 is used here, so bodies should return other values.
    if (geteuid() == 0 && setuid(65534) != 0) _exit(10);
    // Ends the child here with the body's result as its status. An exit status carries only eight
    // bits, so the body should return 0 to 255.
    _exit(body());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(StoreTest, WritableFileInAReadOnlyFolderIsReadAndChangesStayInMemory) {
  {
    auto store = Open();
    store->SetInt("NumOfGamesPlayed", 41);
    store->SetString("currentLanguage", "German");
  }
  const std::string before = ReadFile(path_);
  // The file itself stays writable, but SQLite cannot create its -wal and -shm files in a folder
  // without write permission, so write-ahead mode cannot work here.
  fs::permissions(folder_.Path(), fs::perms(0555));
  fs::permissions(path_, fs::perms(0666));
  const int status = InChildWithoutRoot([&] {
    Log log(false);
    auto store = PreferencesStore::Open(path_.string(), log);
    if (store->IsPersistent()) return 11;
    if (store->GetInt("NumOfGamesPlayed", 0) != 41 || store->GetString("currentLanguage", "") != "German") return 12;
    store->SetInt("NumOfGamesPlayed", 42);
    if (store->GetInt("NumOfGamesPlayed", 0) != 42) return 13;
    const std::vector<std::string> lines = log.TakeNew();
    if (lines.size() != 1 || lines[0].find("kept in memory only") == std::string::npos) return 14;
    return 0;
  });
  fs::permissions(folder_.Path(), fs::perms(0700));
  EXPECT_EQ(status, 0) << "10 setuid, 11 persistent, 12 values lost, 13 write, 14 log";
  EXPECT_EQ(ReadFile(path_), before);
  EXPECT_FALSE(fs::exists(path_.string() + "-wal"));
}

// A run killed before it folded its log back, then a store that can only be read: what only the log
// holds still shows, with or without the log's index beside it.
TEST_F(StoreTest, ReadOnlyStoreShowsWhatOnlyItsLogHolds) {
  // Each pass uses its own file name, so files left by the first pass do not affect the second,
  // though they do appear in its folder listings.
  for (const bool keepIndex : {true, false}) {
    const fs::path path = folder_.Path() / (keepIndex ? "with-index.sqlite" : "without-index.sqlite");
    const pid_t writer = fork();
    ASSERT_NE(writer, -1);
    if (writer == 0) {
      Log log(false);
      auto store = PreferencesStore::Open(path.string(), log);
      store->SetInt("NumOfGamesPlayed", 41);
      store->SetString("MC:NZ:8:Ans", "1:0:");
      // Killed before closing, so the values stay in the -wal file instead of being folded into
      // the main one.
      raise(SIGKILL);
      _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    const std::string log = path.string() + "-wal";
    ASSERT_TRUE(fs::exists(log));
    // SQLite can normally rebuild the -shm index from the log, but the child may not create files
    // in this folder, so the values have to be reached without it.
    if (!keepIndex) fs::remove(path.string() + "-shm");
    const std::string before = ReadFile(path), logBefore = ReadFile(log);
    std::vector<fs::path> filesBefore;
    for (const auto& entry : fs::directory_iterator(folder_.Path())) filesBefore.push_back(entry.path());
    std::sort(filesBefore.begin(), filesBefore.end());

    // Readable by the child, which cannot write them (nor anything in the folder).
    for (const auto& file : filesBefore) fs::permissions(file, fs::perms(0644));
    // The folder is locked only after the files have been made readable. New stores are readable
    // by their owner alone, so without that step a child that gave up root could not open them.
    fs::permissions(folder_.Path(), fs::perms(0555));
    const int result = InChildWithoutRoot([&] {
      Log childLog(false);
      auto store = PreferencesStore::Open(path.string(), childLog);
      if (store->IsPersistent() || store->SavesChanges()) return 11;
      if (store->GetInt("NumOfGamesPlayed", 0) != 41) return 12;
      if (store->GetString("MC:NZ:8:Ans", "") != "1:0:") return 13;
      return 0;
    });
    // Write permission must return before the next pass, which creates another store in this
    // folder.
    fs::permissions(folder_.Path(), fs::perms(0700));
    EXPECT_EQ(result, 0) << (keepIndex ? "with" : "without") << " the index: 11 saves, 12 and 13 values lost";
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(ReadFile(log), logBefore);
    std::vector<fs::path> filesAfter;
    for (const auto& entry : fs::directory_iterator(folder_.Path())) filesAfter.push_back(entry.path());
    std::sort(filesAfter.begin(), filesAfter.end());
    // The same names before and after, so reading the log neither left a helper file behind nor
    // removed one.
    EXPECT_EQ(filesAfter, filesBefore);
  }
}

// A new store, its log and its index are readable by their owner alone; a file already there keeps its
// own permissions.
TEST_F(StoreTest, ANewStoreIsTheOwnersAlone) {
  const auto mode = [](const fs::path& p) {
    struct stat info {};
    // Only the nine permission bits are kept. A missing file gives -1, which equals no real mode,
    // so an absent log or index fails the check.
    return stat(p.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
  };
  {
    auto store = Open();
    store->SetInt("NumOfGamesPlayed", 1);
    // The modes are checked while the store is open, because SQLite deletes the -wal and -shm
    // files on a clean last close.
    EXPECT_EQ(mode(path_), 0600);
    EXPECT_EQ(mode(path_.string() + "-wal"), 0600);
    EXPECT_EQ(mode(path_.string() + "-shm"), 0600);
  }
  const fs::path shared = folder_.Path() / "shared.sqlite";
  // An empty file made beforehand with wider permissions: opening it as a store must not narrow
  // them to 0600.
  WriteFile(shared, "");
  fs::permissions(shared, fs::perms(0644));
  auto store = PreferencesStore::Open(shared.string(), log_);
  store->SetInt("NumOfGamesPlayed", 1);
  EXPECT_EQ(mode(shared), 0644);
}

// SQLite opens a device like a file and would leave its journal beside it.
TEST_F(StoreTest, ADeviceOrPipeAtThePathIsLeftAlone) {
  // SQLite follows the link, so a journal would land beside /dev/null itself and not in the test's
  // folder. Whether one existed already is noted first, so that it is not blamed on this run or
  // deleted.
  const bool journalWasThere = fs::exists("/dev/null-journal");
  const fs::path device = folder_.Path() / "device.sqlite";
  fs::create_symlink("/dev/null", device);
  const fs::path pipe = folder_.Path() / "pipe.sqlite";
  // Opening a pipe for reading normally blocks until something opens it for writing, so a store
  // that simply opened this path could hang the test.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  for (const fs::path& odd : {device, pipe}) {
    auto store = PreferencesStore::Open(odd.string(), log_);
    EXPECT_EQ(log_.TakeNew().size(), 1u) << odd;
    EXPECT_FALSE(store->IsPersistent());
    store->SetInt("isSoundEnabled", 0);
    EXPECT_EQ(store->GetInt("isSoundEnabled", 1), 0);
  }
  EXPECT_FALSE(fs::exists(device.string() + "-journal"));
  EXPECT_FALSE(fs::exists(pipe.string() + "-journal"));
  if (!journalWasThere) {
    EXPECT_FALSE(fs::exists("/dev/null-journal"));
    std::error_code ignored;
    // Removed even when the check above failed, so a stray journal neither stays on the machine
    // nor hides the same failure next time.
    fs::remove("/dev/null-journal", ignored);
  }
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_TRUE(AsideFiles(device).empty());
}

TEST_F(StoreTest, IntsOutsideTheirRangeReadTheSameEverywhereAndAreLoggedOnce) {
  // Lets the store create its table, which the direct INSERT below needs.
  Open().reset();
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    // 1099511627776 is 2 to the power 40. SQLite keeps 64-bit integers, so it fits in the file but
    // not in an int, and it can only get there by going around SetInt.
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO preferences VALUES ('big', 1099511627776), ('small', -1099511627776)",
                           nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  auto store = Open();
  const struct {
    const char* key;
    int reads;
  } cases[] = {{"big", INT_MAX}, {"small", INT_MIN}};
  for (const auto& c : cases) {
    // Values beyond the range read as the nearest limit. Cutting off the high bits instead would
    // turn 2 to the power 40 into 0.
    EXPECT_EQ(store->GetInt(c.key, 0), c.reads) << c.key;
    EXPECT_EQ(store->GetInt(c.key, 0), c.reads) << c.key;
  }
  const std::vector<PreferencesStore::Entry> all = store->All();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].key, "big");
  EXPECT_EQ(all[0].intValue, INT_MAX);
  EXPECT_EQ(all[1].intValue, INT_MIN);
  const std::vector<std::string> lines = log_.TakeNew();
  // Each key was read twice with GetInt and once through All, six reads in total, yet there is one
  // line per key.
  ASSERT_EQ(lines.size(), 2u);
  // The line gives the number as stored, not the limit it was read as.
  EXPECT_NE(lines[0].find("\"big\" holds 1099511627776"), std::string::npos) << lines[0];
}

TEST_F(StoreTest, AFolderAtThePathIsLeftAlone) {
  fs::create_directory(path_);
  auto store = Open();
  EXPECT_EQ(log_.TakeNew().size(), 1u);
  EXPECT_FALSE(store->IsPersistent());
  EXPECT_TRUE(fs::is_directory(path_));
  EXPECT_TRUE(AsideFiles(path_).empty());
}

// The lookup is passed in as a function, so the test supplies its own environment and leaves that
// of the process alone. An empty or relative XDG_DATA_HOME counts as unset, and HOME is used
// instead.
TEST(StoreDefaultPath, FollowsDataHomeThenHome) {
  TempFolder folder;
  const std::string root = folder.Path().string();
  const std::string dataHome = root + "/data";
  const std::string home = root + "/home";
  struct Case {
    std::map<std::string, std::string> environment;
    std::string expected;
  };
  const Case cases[] = {
      {{{"XDG_DATA_HOME", dataHome}, {"HOME", home}}, dataHome + "/valence/preferences.sqlite"},
      {{{"HOME", home}}, home + "/.local/share/valence/preferences.sqlite"},
      {{{"XDG_DATA_HOME", ""}, {"HOME", home}}, home + "/.local/share/valence/preferences.sqlite"},
      {{{"XDG_DATA_HOME", "relative/data"}, {"HOME", home}}, home + "/.local/share/valence/preferences.sqlite"},
  };
  for (const Case& c : cases) {
    const std::string path = PreferencesStore::DefaultPath([&](const char* name) -> const char* {
      const auto found = c.environment.find(name);
      // The pointer refers to a string inside the case's map, which outlives the call. A variable
      // that is not listed gives null, as getenv does.
      return found == c.environment.end() ? nullptr : found->second.c_str();
    });
    EXPECT_EQ(path, c.expected);
    // Neither the data folder nor the home folder was created above, so DefaultPath has to make
    // the whole chain of parents itself.
    EXPECT_TRUE(fs::is_directory(fs::path(path).parent_path())) << path;
  }
}

}  // namespace
}  // namespace valence::platform
