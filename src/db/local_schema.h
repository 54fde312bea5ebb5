#pragma once

#include "db/sqlite_database.h"

#include <optional>
#include <string>

namespace pos {

// The schema version this program writes into the local file.
int localSchemaVersion();

// Brings the local file to the current schema: each migration newer than the file's
// user_version runs in order, in a transaction of its own that also records its number.
// Rows already in the file (bills waiting for upload) stay. A file newer than this
// program is refused with DbError.
void migrateLocalSchema(SqliteDatabase& local);

// Whether the file holds no table at all: made just now, or emptied.
bool holdsNoTables(SqliteDatabase& local);

// Reads every row and index entry of the tables that hold bills (waiting, held) and the
// counter, so a damaged page among them shows at start-up and not at a sale; only
// reads. The engine's text of the first damage, none when they read whole.
std::optional<std::string> billTablesDamage(SqliteDatabase& local);

}  // namespace pos
