// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The plain preferences store: a persistent map from string keys to int or string values, in one SQLite
// file. Every write is durable when the call returns. A key holds one kind of value at a time; reading it
// as the other kind gives the default.
//
// Opening the game's own store never fails: a damaged store is moved aside ("<path>.corrupt-YYYYMMDD-HHMMSS")
// and the store starts empty (so is any other file found in the game's folder; a file the player named
// that is not this game's store is refused instead, untouched); a store that can be read but not written
// (the file or its folder), or one made by a newer version, is copied into memory, so its values show but
// this run's changes are not kept; a path that cannot be used at all (none there and none can be made, a
// folder, a device or a pipe) gives an empty in-memory store. Each event writes one line to the log.
//
// Several processes may use one store at once: each write, and each Update, holds the file's write lock,
// waiting a few seconds for another process's.
//
// Ints are 32-bit; a stored integer outside that range reads as the nearest one, the same way in GetInt
// and All(), and the first read of it in a run writes one line to the log.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace valence::platform {

class PreferencesStore {
 public:
  struct Entry {
    std::string key;
    bool isInt = false;
    int intValue = 0;
    std::string stringValue;
  };

  // The store in the game's own folder. `log` must outlive the store.
  static std::unique_ptr<PreferencesStore> Open(const std::string& path, Log& log);
  // A store file the player named: as Open, except that a file that is not this game's store (not a SQLite
  // file, or another program's) is refused and left untouched: null, with the reason in *refusal.
  static std::unique_ptr<PreferencesStore> OpenNamed(const std::string& path, Log& log, std::string* refusal);
  // A store that lives only as long as the object (tests, and the fallback when no file can be used).
  static std::unique_ptr<PreferencesStore> OpenInMemory(Log& log);

  // $XDG_DATA_HOME/valence/preferences.sqlite, else ~/.local/share/valence/preferences.sqlite; creates the
  // folder if it can.
  static std::string DefaultPath();
  static std::string DefaultPath(const std::function<const char*(const char*)>& getenv);

  ~PreferencesStore();
  PreferencesStore(const PreferencesStore&) = delete;
  PreferencesStore& operator=(const PreferencesStore&) = delete;

  int GetInt(const std::string& key, int defaultValue) const;
  std::string GetString(const std::string& key, std::string defaultValue) const;
  bool HasKey(const std::string& key) const;
  void SetInt(const std::string& key, int value);
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);
  // Every entry, sorted by key (byte order).
  std::vector<Entry> All() const;

  // Runs `change` (reads, then writes that depend on them) as one transaction: no other process writes the
  // store in between, and the writes land together or not at all. A call inside `change` joins the outer one.
  void Update(const std::function<void()>& change);

  // A change of one key from what it holds, kept whole when another process or browser tab changes the
  // same key meanwhile: `change` gets the entry as stored (none when absent) and returns the new one. It
  // may run again later on a newer stored entry, so it only computes from its argument; the store shows its
  // first result at once. The entry's key is ignored.
  using Change = std::function<Entry(const std::optional<Entry>& stored)>;
  void Update(const std::string& key, const Change& change);

  // Whether this run's changes last: false from the start where the file could not be used (the values are
  // in memory only) and from the first write that did not reach the file. A store made in memory on
  // purpose (OpenInMemory) keeps nothing and says true. The game tells the player when this turns false.
  bool SavesChanges() const;
  // Writes so far that did not last; a caller compares it before and after its own writes.
  std::uint64_t UnsavedWrites() const;

  // False for the in-memory store: nothing written survives the run.
  bool IsPersistent() const;
  // The file in use; empty for the in-memory store.
  const std::string& Path() const;
  // The file the values come from (also for a read-only file copied into memory) and the files SQLite
  // keeps beside it; none for a store that never had a file.
  std::vector<std::string> Files() const;

 private:
  struct Impl;
  // The in-memory store that stands in for a file that could not be used.
  static std::unique_ptr<PreferencesStore> FallbackInMemory(Log& log);
  static std::unique_ptr<PreferencesStore> OpenAt(const std::string& path, Log& log, bool gameFolder,
                                                  std::string* refusal);
  struct Token {};  // only the factories make a store, but make_unique needs a public constructor

 public:
  PreferencesStore(Token, std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace valence::platform
