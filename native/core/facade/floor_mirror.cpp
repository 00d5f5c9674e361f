/*
 * Each mirror is one JSON list under one key, so a change to a single table or booking loads the
 * whole list, edits it in memory and writes the whole list back. Loads go through mirror_load,
 * which may itself write, because a value that does not parse is copied aside first; that is why
 * even the plain loads on a Store open a write transaction. The Store forms only wrap the Lock
 * forms, and the held-order code calls the Lock forms to change orders and tables under one lock.
 */
#include "core/facade/floor_mirror.h"

#include "core/obs/obs.h"

#include <algorithm>
#include <cctype>
#include <chrono>

namespace velto::core {

namespace {

constexpr const char *kSectionsKey = "floor:sections";
constexpr const char *kTablesKey = "floor:tables";
constexpr const char *kTransfersKey = "transfers:mirror";

void kv_write(Store::Lock &l, const std::string &key, const std::string &value)
{
    Store::kv_upsert(l, key, value, now_rfc3339());
}

// Turns the tail of a set-aside key into a number. At most 18 digits are taken because those
// always fit 64 bits, so stoll cannot throw; a tail such as "12a" or an empty one gives 0, sorts
// as the oldest and is dropped first.
int64_t stamp_of(std::string_view digits)
{
    const bool number = !digits.empty() && digits.size() < 19
                        && std::all_of(digits.begin(), digits.end(), [](char c) {
                               // isdigit is undefined for a negative char, hence the cast.
                               return std::isdigit(static_cast<unsigned char>(c)) != 0;
                           });
    return number ? std::stoll(std::string(digits)) : 0;
}

void write_tables(Store::Lock &l, const std::vector<TableWire> &tables)
{
    kv_write(l, kTablesKey, table_wires_to_json(tables));
}

} // namespace

std::optional<std::string> held_kv_read(Store::Lock &l, const std::string &key)
{
    auto &read = l.cached("SELECT v FROM kv WHERE k=?1");
    read.bind(1, key);
    std::optional<std::string> text;
    if (read.executeStep())
        text = read.getColumn(0).getString();
    // The cached statement is made ready for its next use; the text was already copied into a
    // string of its own.
    read.reset();
    return text;
}

void held_quarantine(Store::Lock &l, const std::string &key, const std::string &text)
{
    const std::string prefix = key + ":unreadable:";
    auto kept = Store::kv_prefix_scan(l.db(), prefix);
    // A scan that fails does not stop the copy: it then goes ahead without the check for an equal
    // text.
    if (kept && std::any_of(kept->begin(), kept->end(), [&](const auto &entry) {
            return entry.second == text;
        }))
        return;
    int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    // Two values set aside within one millisecond keep a copy each.
    while (held_kv_read(l, prefix + std::to_string(ms)))
        ++ms;
    const std::string aside = prefix + std::to_string(ms);
    kv_write(l, aside, text);
    kept = Store::kv_prefix_scan(l.db(), prefix);
    if (kept && kept->size() > kQuarantineKept) {
        // Newest by time, not by key text: the stamps may differ in length.
        std::vector<std::pair<int64_t, std::string>> stamps;
        for (const auto &[k, v] : *kept)
            stamps.emplace_back(stamp_of(std::string_view(k).substr(prefix.size())), k);
        std::sort(stamps.begin(), stamps.end());
        auto &drop = l.cached("DELETE FROM kv WHERE k=?1");
        // With five copies and three kept, i takes 0 and 1, so the two oldest go.
        for (std::size_t i = 0; i + kQuarantineKept < stamps.size(); ++i) {
            drop.bind(1, stamps[i].second);
            drop.exec();
            drop.reset();
        }
    }
    l.store().log("warn", "unreadable " + key + " set aside as " + aside);
    (void)obs_record_event("selling.unreadable_record", 2,
                           "unreadable " + key + " set aside as " + aside);
}

CoreResult<void> floor_mirror_rebuild(Store::Lock &l, std::string_view sections,
                                      std::string_view tables)
{
    // Both texts are parsed before the first write, so a bad table list cannot leave new sections
    // beside old tables.
    auto section_list = section_wire_from_json(sections);
    if (!section_list)
        return tl::unexpected(
            CoreError::internal("floor sections: " + section_list.error().message()));
    auto table_list = table_wire_from_json(tables);
    if (!table_list)
        return tl::unexpected(CoreError::internal("floor tables: " + table_list.error().message()));
    // What is stored is the parsed lists written out again, not the incoming text.
    kv_write(l, kSectionsKey, section_wires_to_json(*section_list));
    write_tables(l, *table_list);
    return {};
}

std::vector<TableWire> floor_tables_load(Store::Lock &l)
{
    return mirror_load<TableWire>(
        l, kTablesKey, [](const std::string &text) { return table_wire_from_json(text); });
}

CoreResult<std::vector<TableWire>> floor_tables_load(Store &store)
{
    return mirror_transaction(store, [](Store::Lock &l) -> CoreResult<std::vector<TableWire>> {
        return floor_tables_load(l);
    });
}

std::optional<std::string> floor_table_label(Store::Lock &l, std::string_view id)
{
    // The loaded list belongs to this loop alone, so the label can be moved out of it.
    for (auto &table : floor_tables_load(l))
        if (table.id == id)
            return std::move(table.label);
    return std::nullopt;
}

bool floor_table_set_state(std::vector<TableWire> &tables, std::string_view table_id,
                           std::string_view status, const std::optional<std::string> &seated_at)
{
    auto table = std::find_if(tables.begin(), tables.end(),
                              [&](const TableWire &t) { return t.id == table_id; });
    if (table == tables.end())
        return false;
    if (status == "seated") {
        // A table seated at 18:00 and set to "seated" again at 19:00 stays at 18:00; a seated
        // table without a time takes the given one.
        if (table->status != "seated" || !table->seated_at)
            table->seated_at = seated_at;
    } else {
        table->seated_at.reset();
        table->party_size.reset();
    }
    // Assigned last, since the test above needs the status the table had before.
    table->status = std::string(status);
    return true;
}

// For callers that changed the loaded tables themselves with floor_table_set_state, as held_park
// does.
void floor_tables_store(Store::Lock &l, const std::vector<TableWire> &tables)
{
    write_tables(l, tables);
}

void floor_table_update_state(Store::Lock &l, std::string_view table_id, std::string_view status,
                              const std::optional<std::string> &seated_at)
{
    auto tables = floor_tables_load(l);
    if (floor_table_set_state(tables, table_id, status, seated_at))
        write_tables(l, tables);
}

void floor_booking_status_apply(Store::Lock &l, std::string_view booking_id,
                                std::string_view status)
{
    auto tables = floor_tables_load(l);
    const bool shown = status == "seated" || status == "confirmed";
    for (TableWire &table : tables) {
        if (!table.next_booking || table.next_booking->booking_id != booking_id)
            continue;
        // The booking's copy on the table is edited in place, so its other fields stay as they
        // were.
        if (shown)
            table.next_booking->status = std::string(status);
        else
            table.next_booking.reset();
    }
    write_tables(l, tables);
}

std::vector<TransferWire> transfers_mirror_load(Store::Lock &l)
{
    return mirror_load<TransferWire>(
        l, kTransfersKey, [](const std::string &text) { return transfer_wire_from_json(text); });
}

CoreResult<std::vector<TransferWire>> transfers_mirror_load(Store &store)
{
    return mirror_transaction(store, [](Store::Lock &l) -> CoreResult<std::vector<TransferWire>> {
        return transfers_mirror_load(l);
    });
}

void transfers_mirror_store(Store::Lock &l, const std::vector<TransferWire> &transfers)
{
    kv_write(l, kTransfersKey, transfer_wire_list_to_json(transfers));
}

CoreResult<void> transfers_mirror_store(Store &store, const std::vector<TransferWire> &transfers)
{
    return mirror_transaction(store, [&](Store::Lock &l) -> CoreResult<void> {
        transfers_mirror_store(l, transfers);
        return {};
    });
}

} // namespace velto::core
