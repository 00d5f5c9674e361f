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
    int64_t from_version = 0;      // user_version before
    int64_t to_version = 0;        // user_version after
    bool newer_than_build = false; // written by a newer build; nothing ran
};

// Brings the file from its version to Store::kSchemaVersion. A failing step is rolled back and
// returned; user_version keeps the last step that committed.
[[nodiscard]] CoreResult<LedgerMigration> ledger_migrate(SQLite::Database &db);

// Step 5: the till reports that builds before the ledger cached in kv move into till_reports
// (the first that reads of "cache:till_report:<id>" and "cache:shift_report:<id>"), then the
// caches the ledger replaces are deleted ("cache:kds:lan" stays). A cached text that is no
// report is skipped; only engine errors fail the step.
[[nodiscard]] CoreResult<void> fold_legacy_report_caches(SQLite::Database &db);

// One step by number (1..9), inside a transaction the caller holds.
[[nodiscard]] CoreResult<void> ledger_schema_step(SQLite::Database &db, int step);

} // namespace velto::core
