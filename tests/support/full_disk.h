// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A disk that fills up on request, for SQLite files opened in this process: while it exists it is SQLite's
// default file system, passing everything to the real one, except that writes fail as on a full disk
// while Fill(true) holds.
//
//   testing::FullDisk disk;           // before the store is opened
//   auto store = PreferencesStore::Open(path, log);
//   disk.Fill(true);                  // from here every write to a file fails with SQLITE_FULL

namespace valence::testing {

class FullDisk {
 public:
  FullDisk();
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  void Fill(bool full);
};

}  // namespace valence::testing
