/*
 * Opens the store with the ledger migration passed in as a callback, which keeps the store itself
 * free of any ledger dependency.
 */
#include "core/ledger/store_open.h"

#include "core/ledger/schema.h"

namespace velto::core::ledger {

namespace {

CoreResult<bool> store_open_ledger_upgrade(SQLite::Database &db)
{
    auto migrated = ledger_migrate(db);
    if (!migrated)
        return tl::unexpected(migrated.error());
    // True tells the store that a newer build wrote the file.
    return migrated->newer_than_build;
}

} // namespace

CoreResult<std::shared_ptr<Store>> open_store(const std::string &path, const char *vfs)
{
    return Store::open_upgraded(path, vfs, &store_open_ledger_upgrade);
}

} // namespace velto::core::ledger
