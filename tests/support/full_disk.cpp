// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/full_disk.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <stdexcept>

namespace valence::testing {
namespace {

// One flag for every file opened through the wrapper. Write reads it on each call, so filling the
// disk also affects files that are already open.
std::atomic<bool> full{false};
sqlite3_vfs* real = nullptr;
// Static, because SQLite keeps the pointer it is given at registration instead of a copy.
sqlite3_vfs wrapper{};

// The real file follows the wrapper in the memory SQLite gives per open file.
struct WrappedFile {
  // Must stay the first member: SQLite hands out a sqlite3_file pointer, which Real casts to a
  // WrappedFile.
  sqlite3_file base;
};
// Adding 1 steps over one whole WrappedFile: if that is 8 bytes, the real file starts at byte 8 of
// the block.
sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<sqlite3_file*>(reinterpret_cast<WrappedFile*>(file) + 1); }
const sqlite3_io_methods& RealMethods(sqlite3_file* file) { return *Real(file)->pMethods; }

int Close(sqlite3_file* f) { return RealMethods(f).xClose(Real(f)); }
int Read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
  return RealMethods(f).xRead(Real(f), data, amount, offset);
}
int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
  // Refused before the real file is touched, so nothing is half written. The other calls still go
  // through, and what is already stored stays readable.
  if (full) return SQLITE_FULL;
  return RealMethods(f).xWrite(Real(f), data, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return RealMethods(f).xTruncate(Real(f), size); }
int Sync(sqlite3_file* f, int flags) { return RealMethods(f).xSync(Real(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return RealMethods(f).xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return RealMethods(f).xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return RealMethods(f).xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return RealMethods(f).xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return RealMethods(f).xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return RealMethods(f).xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return RealMethods(f).xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return RealMethods(f).xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return RealMethods(f).xShmLock(Real(f), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { RealMethods(f).xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return RealMethods(f).xShmUnmap(Real(f), deleteFlag); }
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  return RealMethods(f).xFetch(Real(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) { return RealMethods(f).xUnfetch(Real(f), offset, page); }

// The leading 3 is the version of the method table, which tells SQLite that the shared memory and
// fetch entries are present. The order is that of SQLite's struct.
const sqlite3_io_methods kMethods = {3,        Close,     Read,        Write,     Truncate,    Sync,
                                     FileSize, Lock,      Unlock,      CheckReservedLock, FileControl,
                                     SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier,
                                     ShmUnmap, Fetch,     Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  // The real system gets itself as the first argument, not the wrapper, and its own part of the
  // block as the file.
  const int rc = real->xOpen(real, name, Real(file), flags, outFlags);
  // A file the real system could not open has no methods, and SQLite closes none.
  file->pMethods = Real(file)->pMethods != nullptr ? &kMethods : nullptr;
  return rc;
}

}  // namespace

FullDisk::FullDisk() {
  // Null asks for the default file system. Only one FullDisk may exist at a time: during a second
  // one the default would be the wrapper, which would then forward to itself.
  real = sqlite3_vfs_find(nullptr);
  if (real == nullptr) throw std::runtime_error("no SQLite file system");
  // The copy keeps the real functions for deleting, path names, time and the rest; only the fields
  // set below differ.
  wrapper = *real;
  wrapper.zName = "valence-full-disk";
  // SQLite allocates this many bytes per open file, so it must cover both parts: 8 for the wrapper
  // and 120 for the real file would make 128.
  wrapper.szOsFile = static_cast<int>(sizeof(WrappedFile)) + real->szOsFile;
  wrapper.xOpen = Open;
  wrapper.pNext = nullptr;
  // The 1 makes the wrapper the default, so databases opened from now on without naming a file
  // system pass through it.
  if (sqlite3_vfs_register(&wrapper, 1) != SQLITE_OK) throw std::runtime_error("could not register the full disk");
}

FullDisk::~FullDisk() {
  // The flag outlives this object, so it is cleared for the next one.
  full = false;
  sqlite3_vfs_unregister(&wrapper);
}

void FullDisk::Fill(bool isFull) { full = isFull; }

}  // namespace valence::testing
