// The store as every caller opens it: the store's own tables, then the ledger's schema on top.
// Here, above the store, so that the store names nothing of the ledger.
#pragma once

#include "core/error.h"
#include "core/store/store.h"

#include <memory>
#include <string>

namespace velto::core::ledger {

// Opens (creating when missing) and prepares the database: pragmas, base schema, the outbox
// fix-ups and the ledger migration. An empty path opens a private database in memory. A file is
// created owner-only (0600), and so are its side files. A database written by a newer build
// opens read-only with future_schema() set. `vfs` names a registered SQLite VFS (tests inject
// faults through one); null is the default.
[[nodiscard]] CoreResult<std::shared_ptr<Store>> open_store(const std::string &path,
                                                            const char *vfs = nullptr);

} // namespace velto::core::ledger
