// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Owning handles for SQLite connections and prepared statements, and a scoped use of a statement that
// leaves it reset and unbound however the use ends.

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace valence::platform {

struct SqliteCloser {
  // close_v2 defers the close until every statement is finalized, so no order of destruction leaks.
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using SqliteDb = std::unique_ptr<sqlite3, SqliteCloser>;

struct SqliteFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteFinalizer>;

// Prepares one statement; on failure the result is empty and `rc` holds the error.
inline SqliteStatement PrepareStatement(sqlite3* db, std::string_view sql, int& rc) {
  sqlite3_stmt* raw = nullptr;
  rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &raw,
                          nullptr);
  SqliteStatement statement(raw);
  if (rc != SQLITE_OK) statement.reset();
  return statement;
}

class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementUse() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

  // Text is bound with its byte length and copied, so any bytes survive unchanged.
  int BindText(int index, std::string_view text) {
    return sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }
  int BindInt(int index, std::int64_t value) { return sqlite3_bind_int64(statement_, index, value); }
  int Step() { return sqlite3_step(statement_); }

  int ColumnType(int column) const { return sqlite3_column_type(statement_, column); }
  std::int64_t ColumnInt(int column) const { return sqlite3_column_int64(statement_, column); }
  std::string ColumnText(int column) const {
    const auto* text = sqlite3_column_text(statement_, column);
    const int bytes = sqlite3_column_bytes(statement_, column);
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes));
  }

 private:
  sqlite3_stmt* statement_;
};

}  // namespace valence::platform
