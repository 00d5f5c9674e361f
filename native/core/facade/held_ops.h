// Held orders ("held:mirror"), the floor tables they sit on ("floor:tables") and the table holds
// queued for the service. Each operation works on a connection the caller holds, inside the
// caller's transaction, so a cart's hold and everything it changes commit together or not at
// all; the Store forms run one operation in a transaction of its own. Store failures are thrown
// by the database and reported by store_transaction. Any thread.
#pragma once

#include "core/error.h"
#include "core/facade/floor_mirror.h"
#include "core/store/store.h"
#include "core/sync/held_wire.h"

#include <functional>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::core {

// Refusals of a park or a finish, as the field "draft".
inline constexpr std::string_view kHeldEditedElsewhere
    = "held order is being edited on another till";

// The mirror's orders; an unreadable mirror is set aside (see held_quarantine) and reads empty.
[[nodiscard]] std::vector<HeldWire> held_mirror_load(Store::Lock &l);
[[nodiscard]] CoreResult<std::vector<HeldWire>> held_mirror_load(Store &store);
// Writes the orders whole, leaving out finished ones a day after their last change.
void held_mirror_store(Store::Lock &l, const std::vector<HeldWire> &orders);
[[nodiscard]] CoreResult<void> held_mirror_store(Store &store, const std::vector<HeldWire> &orders);
// Loads the orders, lets `change` edit them and stores them when it says they changed, in one
// transaction, so no other change to the mirror is lost in between.
[[nodiscard]] CoreResult<void>
held_mirror_update(Store &store, const std::function<bool(std::vector<HeldWire> &orders)> &change);

[[nodiscard]] std::optional<HeldWire> held_find(Store::Lock &l, std::string_view id);
[[nodiscard]] CoreResult<std::optional<HeldWire>> held_find(Store &store, std::string_view id);
// The first live ("held" or "resumed") order on the table other than `skip`.
[[nodiscard]] std::optional<HeldWire> held_live_on_table(Store::Lock &l, std::string_view table_id,
                                                         const std::optional<std::string> &skip);
[[nodiscard]] const HeldWire *held_live_on_table(const std::vector<HeldWire> &orders,
                                                 std::string_view table_id,
                                                 const std::optional<std::string> &skip);

// Puts the held order `id` back to "held" when this device has it resumed; otherwise writes
// nothing.
[[nodiscard]] CoreResult<void> held_release_claim(Store &store, std::string_view id,
                                                  std::string_view device_id,
                                                  std::string_view time);

struct HeldParkArgs
{
    std::string id;
    std::string branch_id;
    std::string name;
    boost::json::value cart;
    std::optional<std::string> table_id;
    std::string device_id;
    std::string time;
    // When a park again changes the order; `time` when none.
    std::optional<std::string> updated_at;
};

struct HeldParked
{
    HeldWire order;
    bool table_dropped = false;
    bool table_seated = false; // the floor changed
};

// Parks (creates, or parks again) the order and seats its table when it keeps one. Refused as
// Invalid "draft" when the order is final or resumed on another device; nothing is written then.
[[nodiscard]] CoreResult<HeldParked> held_park(Store::Lock &l, const HeldParkArgs &args);
// The same on lists the caller loaded and writes back: the orders, and the floor (read only
// when a table is asked for; `table_seated` says whether it changed).
[[nodiscard]] CoreResult<HeldParked>
held_park(std::vector<HeldWire> &orders, std::vector<TableWire> &tables, const HeldParkArgs &args);
[[nodiscard]] CoreResult<HeldParked> held_park(Store &store, const HeldParkArgs &args);

// Records who created the order once; an empty user id or an unknown order writes nothing.
void held_record_creator(Store::Lock &l, std::string_view id, const std::string &user_id,
                         const std::string &name);
// The same on loaded orders; whether it changed them.
bool held_record_creator(std::vector<HeldWire> &orders, std::string_view id,
                         const std::string &user_id, const std::string &name);
[[nodiscard]] CoreResult<void> held_record_creator(Store &store, std::string_view id,
                                                   const std::string &user_id,
                                                   const std::string &name);

// Makes a live order "discarded" or "completed", frees ("discarded") or marks for clearing
// ("completed") its table and cancels the transfers waiting for it, together. Refused as Invalid
// "draft" when it is already final otherwise, or when another device has it resumed and it is
// discarded; an unknown order, or one already so, writes nothing.
[[nodiscard]] CoreResult<void> held_finish(Store::Lock &l, std::string_view id,
                                           std::string_view final_status,
                                           const std::optional<std::string> &device_id,
                                           const std::string &time);
[[nodiscard]] CoreResult<void> held_finish(Store &store, std::string_view id,
                                           std::string_view final_status,
                                           const std::optional<std::string> &device_id,
                                           const std::string &time);

// What a queued table op carries besides its table.
struct TableOpStamp
{
    std::optional<std::string> user_id;
    int64_t clock_offset_ms = 0;
    std::string event_at;
};

// Queues "release_table" for a previous table left and "hold_table" for a new one taken; equal
// tables queue nothing.
[[nodiscard]] CoreResult<void> table_hold_sync(Store::Lock &l,
                                               const std::optional<std::string> &previous,
                                               const std::optional<std::string> &next, bool bus,
                                               const TableOpStamp &stamp);
[[nodiscard]] CoreResult<void> table_hold_sync(Store &store,
                                               const std::optional<std::string> &previous,
                                               const std::optional<std::string> &next, bool bus,
                                               const TableOpStamp &stamp);

} // namespace velto::core
