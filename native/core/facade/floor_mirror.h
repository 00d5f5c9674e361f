// The floor's mirrors in the key-value table: "floor:sections", "floor:tables" and
// "transfers:mirror". The Lock forms work on a connection the caller holds, inside its
// transaction, so a read, its change and its write commit together; the Store forms run one
// operation in a BEGIN IMMEDIATE transaction of their own. A stored value that does not read is
// set aside (see held_quarantine) and reads as an empty list. Lock forms throw what the database
// throws. Any thread.
#pragma once

#include "core/error.h"
#include "core/store/store.h"
#include "core/sync/floor_wire.h"
#include "core/sync/transfer.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::core {

inline constexpr std::size_t kQuarantineKept = 3;

// The text of `key` on a held connection; none when absent.
[[nodiscard]] std::optional<std::string> held_kv_read(Store::Lock &l, const std::string &key);

// Copies an unreadable value of `key` to "<key>:unreadable:<ms>", keeping the newest three, and
// logs it, so the next write of `key` loses nothing for good. A text already kept aside is not
// copied again: reading the same bad value twice makes one copy.
void held_quarantine(Store::Lock &l, const std::string &key, const std::string &text);

// Replaces both floor mirrors with the sections and tables of these JSON arrays; Internal with
// the reader's message, and nothing written, when either does not read.
[[nodiscard]] CoreResult<void> floor_mirror_rebuild(Store::Lock &l, std::string_view sections,
                                                    std::string_view tables);

[[nodiscard]] std::vector<TableWire> floor_tables_load(Store::Lock &l);
[[nodiscard]] CoreResult<std::vector<TableWire>> floor_tables_load(Store &store);
// The label of the first table with this id.
[[nodiscard]] std::optional<std::string> floor_table_label(Store::Lock &l, std::string_view id);

// Sets a floor table's status ("seated" keeps an earlier seating time; any other clears the
// seating and the party); an unknown table or an empty floor changes nothing.
void floor_table_update_state(Store::Lock &l, std::string_view table_id, std::string_view status,
                              const std::optional<std::string> &seated_at);
// The same on loaded tables; whether the table was found.
bool floor_table_set_state(std::vector<TableWire> &tables, std::string_view table_id,
                           std::string_view status, const std::optional<std::string> &seated_at);
void floor_tables_store(Store::Lock &l, const std::vector<TableWire> &tables);
// Every table showing this booking shows its new status ("seated", "confirmed"), or drops it for
// any other status; the tables are written even when none matched.
void floor_booking_status_apply(Store::Lock &l, std::string_view booking_id,
                                std::string_view status);

[[nodiscard]] std::vector<TransferWire> transfers_mirror_load(Store::Lock &l);
[[nodiscard]] CoreResult<std::vector<TransferWire>> transfers_mirror_load(Store &store);
void transfers_mirror_store(Store::Lock &l, const std::vector<TransferWire> &transfers);
[[nodiscard]] CoreResult<void> transfers_mirror_store(Store &store,
                                                      const std::vector<TransferWire> &transfers);

// The value of `key` read on a held connection: an absent key is an empty list, an unreadable
// one is set aside and is an empty list.
template<class T, class Read>
std::vector<T> mirror_load(Store::Lock &l, const std::string &key, Read read)
{
    auto text = held_kv_read(l, key);
    if (!text)
        return {};
    auto list = read(*text);
    if (!list) {
        held_quarantine(l, key, *text);
        return {};
    }
    return std::move(*list);
}

// Runs `fn(lock)` in one BEGIN IMMEDIATE transaction under the store's lock.
template<class Fn> auto mirror_transaction(Store &store, Fn &&fn)
{
    auto l = store.lock();
    return store_transaction(
        l.db(), [&] { return fn(l); }, "BEGIN IMMEDIATE");
}

} // namespace velto::core
