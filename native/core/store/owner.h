// Whether a store file is this store's own. SQLite replays any write-ahead log whose own
// checksums hold, so a log (or a whole file) of another database put beside the store would
// otherwise be taken for it. The file is stamped at creation with the store's application id
// and a random store id (kv "store:id"); a copy of the id lives outside the file, in
// "<database>.id" beside the key file. Blocking; called on the store's open and by its diagnosis.
#pragma once

#include "core/error.h"

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <optional>
#include <string>

namespace velto::core {

// "VELT": PRAGMA application_id of every store file.
constexpr int32_t kStoreApplicationId = 0x56454C54;

struct StoreOwner
{
    bool empty = false;                   // no table yet: a new store
    bool stamped = false;                 // the file carries the application id and its id
    std::optional<std::string> stored_id; // kv "store:id"
    std::optional<std::string> kept_id;   // the copy in "<database>.id"
};

// "<database path>.id".
[[nodiscard]] std::string store_id_path_for(const std::string &db_path);

// Reads what the file at `db_path`, open on `db`, says about its owner, and refuses a file that
// holds tables yet is not this store: another program's application id, no key-value table, or a
// store id other than the kept copy. The refusal is Internal "db: the file
// \"…\" belongs to another database: …". Reads only.
[[nodiscard]] CoreResult<StoreOwner> store_check_owner(SQLite::Database &db,
                                                       const std::string &db_path);

// Stamps a new or older unstamped store (after its schema exists) and keeps the id's copy
// beside it; rewrites a missing copy of a stamped one. A failed copy is reported but leaves the
// stamp: the next open writes the copy again.
[[nodiscard]] CoreResult<void> store_stamp_owner(SQLite::Database &db, const std::string &db_path,
                                                 const StoreOwner &owner);

} // namespace velto::core
