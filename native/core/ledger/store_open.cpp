// The store as every caller opens it: its own tables, then the ledger's schema on top.
#include "core/ledger/schema.h"
#include "core/store/store.h"

namespace velto::core {

namespace {

CoreResult<bool> store_open_ledger_upgrade(SQLite::Database &db)
{
    auto migrated = ledger_migrate(db);
    if (!migrated)
        return tl::unexpected(migrated.error());
    return migrated->newer_than_build;
}

} // namespace

CoreResult<std::shared_ptr<Store>> Store::open(const std::string &path, const char *vfs)
{
    return open_upgraded(path, vfs, &store_open_ledger_upgrade);
}

} // namespace velto::core
