// The versioned ledger schema on top of the base tables: nine steps, each applied once in its
// own transaction with PRAGMA user_version committed in it, so an interrupted upgrade resumes
// at the first step that did not commit. Runs on the store's connection while it opens.
#pragma once

#include "core/error.h"

#include <SQLiteCpp/Database.h>

#include <cstdint>

namespace velto::core {

struct LedgerMigration
{
    int64_t found = 0;  // user_version before
    int64_t now = 0;    // user_version after
    bool newer = false; // written by a newer build; nothing ran
};

// PRAGMA user_version as a signed 64-bit number.
[[nodiscard]] CoreResult<int64_t> store_user_version(SQLite::Database &db);

// Brings the file from its version to Store::kSchemaVersion. A failing step is rolled back and
// returned; user_version keeps the last step that committed.
[[nodiscard]] CoreResult<LedgerMigration> ledger_migrate(SQLite::Database &db);

// One step by number (1..9), inside a transaction the caller holds.
[[nodiscard]] CoreResult<void> ledger_schema_step(SQLite::Database &db, int step);

} // namespace velto::core
