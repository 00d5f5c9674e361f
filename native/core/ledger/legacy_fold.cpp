/*
 * Moves JSON left in the key-value table into ledger rows and into the order_details and
 * till_reports tables, filling gaps only. Each cache step scans a key prefix, takes an id from the
 * rest of the key where it needs one, renames members with fold_record and writes through
 * fold_write as a Fetched row. The steps share no state but the ledger's own connection, so a
 * later step sees the rows an earlier one wrote and their order decides which source wins. Items
 * without a usable id are skipped, while a database or ledger error ends the run at once and goes
 * to the caller.
 */
#include "core/ledger/legacy_fold.h"

#include "core/ledger/legacy_fold_support.h"
#include "core/ledger/replay.h"
#include "core/ledger/rows.h"
#include "core/ledger/rows_json.h"
#include "core/store/store.h"

#include <SQLiteCpp/Statement.h>

#include <boost/json.hpp>

#include <chrono>

namespace velto::core {

namespace {

namespace json = boost::json;

// Wall-clock time, used here as fetched_at of copied documents, so it tells when the copy was made
// and not when the service answered.
int64_t fold_now_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Builds a record from the legacy item: each (record member, item member) pair copied, null
// when the item lacks it.
json::object fold_record(const json::value &item,
                         std::initializer_list<std::pair<const char *, const char *>> names)
{
    // Values keep their JSON type and are not converted: the pair {"amount", "amount_minor"} turns
    // {"amount_minor": 450} into {"amount": 450}. An item that is no object gives a record with
    // all members null.
    json::object record;
    for (const auto &[to, from] : names)
        record[to] = fold_copy(item, from);
    return record;
}

// Adopts with the probe, then writes the record unless the ledger already holds the entity.
CoreResult<void> fold_add_if_missing(LedgerDb &ledger, const char *type, const json::value &probe,
                                     const std::string &key, const std::string &write_key,
                                     json::value record)
{
    // Adoption comes first because the lookup goes by the key it answers, not by `key`. Asking for
    // `key` alone could miss a row held under the adopted key and add the entity a second time.
    auto adopted = ledger_adopt_server_key(ledger, type, probe, key, WriteOrigin::Fetched);
    if (!adopted)
        return tl::unexpected(adopted.error());
    auto held = fold_has_row(ledger, type, *adopted);
    if (!held)
        return tl::unexpected(held.error());
    if (*held)
        return {};
    return fold_write(ledger, type, write_key, std::move(record), WriteOrigin::Fetched);
}

// The statement must take the id, the JSON text and the time as ?1, ?2 and ?3. Both callers pass
// ON CONFLICT DO NOTHING, so a document already stored stays as it is and the call still succeeds.
CoreResult<void> fold_insert_document(LedgerDb &ledger, const char *sql, const std::string &id,
                                      const json::value &document)
{
    auto &db = ledger.db();
    try {
        SQLite::Statement st(db, sql);
        st.bind(1, id);
        st.bind(2, json::serialize(document));
        st.bind(3, fold_now_ms());
        st.exec();
        return {};
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The pairs carry the full key, prefix included, so callers cut the prefix off with substr to get
// the id.
CoreResult<Pairs> fold_scan(LedgerDb &ledger, const std::string &prefix)
{
    auto &db = ledger.db();
    return Store::kv_prefix_scan(db, prefix);
}

// Tills are matched by id alone, without the adoption step that orders, cash movements and refunds
// go through.
CoreResult<void> fold_tills(LedgerDb &ledger, const std::string &device_branch)
{
    auto &db = ledger.db();
    auto cached = migrate_kv_get(db, "cache:tills");
    if (!cached)
        return tl::unexpected(cached.error());
    // A device that never cached tills has nothing to move, which is success and not an error.
    if (!*cached)
        return {};
    for (const auto &item : json_as_list(**cached)) {
        const auto id = ledger_json_text_member(item, "id");
        if (!item.is_object() || !id)
            continue;
        // Asked anew for each item, so when an id occurs twice in the list the first item is
        // written and the second is skipped.
        auto held = fold_has_row(ledger, "till", *id);
        if (!held)
            return tl::unexpected(held.error());
        if (*held)
            continue;
        // Dropping "_minor" from a name does not scale the amount: opening_cash_minor 20000 is
        // stored as opening_cash 20000.
        auto record = fold_record(item, {{"teller_name", "teller_name"},
                                         {"status", "status"},
                                         {"opening_cash", "opening_cash_minor"},
                                         {"closing_cash_declared", "closing_declared_minor"},
                                         {"closing_cash_system", "closing_system_minor"},
                                         {"cash_discrepancy", "discrepancy_minor"},
                                         {"opened_at", "opened_at"},
                                         {"closed_at", "closed_at"},
                                         {"device_code", "device_code"},
                                         {"verification", "verification"},
                                         {"opened_while_another_open", "opened_while_another_open"},
                                         {"reconciliation_status", "reconciliation_status"}});
        // These three do not come through fold_record: the id is the text checked above, the
        // branch is the device's own, and teller_id is an empty string rather than null.
        record["id"] = *id;
        record["branch_id"] = device_branch;
        record["teller_id"] = "";
        if (auto done = fold_write(ledger, "till", *id, std::move(record), WriteOrigin::Fetched);
            !done)
            return done;
    }
    return {};
}

// Prefers the branch stored on the till's row. A till without a row, or one whose branch is NULL
// or empty, falls back to the device's branch; only a database error fails the call.
CoreResult<std::string> fold_till_branch(LedgerDb &ledger, const std::string &till_id,
                                         const std::string &device_branch)
{
    auto &db = ledger.db();
    try {
        SQLite::Statement st(db, "SELECT branch_id FROM ledger_tills WHERE id=?1");
        st.bind(1, till_id);
        if (st.executeStep() && st.getColumn(0).isText() && !st.getColumn(0).getString().empty())
            return st.getColumn(0).getString();
        return device_branch;
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

// Goes through two key families with the same item shape. An order listed under both is written
// from "cache:till_orders:" and found held when "cache:shift_orders:" is read.
CoreResult<void> fold_orders(LedgerDb &ledger, const std::string &device_branch)
{
    for (const std::string prefix : {"cache:till_orders:", "cache:shift_orders:"}) {
        auto keys = fold_scan(ledger, prefix);
        if (!keys)
            return tl::unexpected(keys.error());
        for (const auto &[key, value] : *keys) {
            // The till is known only from the key: "cache:till_orders:t7" gives "t7".
            const std::string till_id = key.substr(prefix.size());
            // Keys ending in these two words are passed over; otherwise their orders would be
            // stored with "old" or "fresh" as the till id.
            if (till_id == "old" || till_id == "fresh")
                continue;
            auto branch = fold_till_branch(ledger, till_id, device_branch);
            if (!branch)
                return tl::unexpected(branch.error());
            for (const auto &item : json_as_list(value)) {
                const auto id = ledger_json_text_member(item, "id");
                if (!item.is_object() || !id)
                    continue;
                // Adoption gets the service's id together with order_ref, which is null when the
                // item lacks it.
                const json::object probe{{"id", *id}, {"order_ref", fold_copy(item, "order_ref")}};
                auto record = fold_record(item, {{"order_number", "order_number"},
                                                 {"subtotal", "subtotal_minor"},
                                                 {"tax_amount", "tax_minor"},
                                                 {"total_amount", "total_minor"},
                                                 {"payment_method", "payment_label"},
                                                 {"status", "status"},
                                                 {"created_at", "created_at"},
                                                 {"teller_name", "teller_name"},
                                                 {"order_type", "order_type"},
                                                 {"customer_name", "customer_name"},
                                                 {"price_flagged", "price_flagged"},
                                                 {"order_ref", "order_ref"},
                                                 {"display_number", "display_number"}});
                record["id"] = *id;
                record["branch_id"] = *branch;
                record["till_id"] = till_id;
                // Legs and items start as empty arrays, not null. fold_order_documents later finds
                // this row held and does not write the fuller document over it, but keeps that
                // document in order_details.
                record["payment_legs"] = json::array();
                record["items"] = json::array();
                if (auto done
                    = fold_add_if_missing(ledger, "order", probe, *id, *id, std::move(record));
                    !done)
                    return done;
            }
        }
    }
    return {};
}

// Works like fold_orders, with client_ref as the reference for adoption and the till id again cut
// from the key, as "t7" from "cache:cash:t7".
CoreResult<void> fold_cash(LedgerDb &ledger)
{
    const std::string prefix = "cache:cash:";
    auto keys = fold_scan(ledger, prefix);
    if (!keys)
        return tl::unexpected(keys.error());
    for (const auto &[key, value] : *keys) {
        const std::string till_id = key.substr(prefix.size());
        for (const auto &item : json_as_list(value)) {
            const auto id = ledger_json_text_member(item, "id");
            if (!item.is_object() || !id)
                continue;
            const json::object probe{{"id", *id}, {"client_ref", fold_copy(item, "client_ref")}};
            auto record = fold_record(item, {{"client_ref", "client_ref"},
                                             {"amount", "amount_minor"},
                                             {"kind", "kind"},
                                             {"note", "note"},
                                             {"moved_by_name", "moved_by_name"},
                                             {"created_at", "created_at"}});
            record["id"] = *id;
            record["till_id"] = till_id;
            if (auto done
                = fold_add_if_missing(ledger, "cash_movement", probe, *id, *id, std::move(record));
                !done)
                return done;
        }
    }
    return {};
}

CoreResult<void> fold_order_documents(LedgerDb &ledger)
{
    const std::string prefix = "cache:order:";
    auto keys = fold_scan(ledger, prefix);
    if (!keys)
        return tl::unexpected(keys.error());
    for (const auto &[key, value] : *keys) {
        // The id in the key is used for both the document and the adoption; an id inside the
        // document is not compared with it.
        const std::string order_id = key.substr(prefix.size());
        auto list = json_as_list(value);
        // A document that is not an object is no order: it is left to go with the cache.
        if (list.empty() || !list.front().is_object())
            continue;
        // An object arrives here as a list of one. If the stored text is an array, only its first
        // element counts.
        const json::value &document = list.front();
        // Stored before the row is looked up, because an order already held skips the rest of the
        // loop and would otherwise lose its document.
        if (auto done = fold_insert_document(
                ledger,
                "INSERT INTO order_details(order_id, raw, fetched_at) VALUES(?1, ?2, ?3) "
                "ON CONFLICT(order_id) DO NOTHING",
                order_id, document);
            !done)
            return done;
        auto adopted
            = ledger_adopt_server_key(ledger, "order", document, order_id, WriteOrigin::Fetched);
        if (!adopted)
            return tl::unexpected(adopted.error());
        auto held = fold_has_row(ledger, "order", *adopted);
        if (!held)
            return tl::unexpected(held.error());
        if (*held)
            continue;
        // Written under the adopted key and with the document's own member names, unlike the list
        // orders, which are renamed and written under the service's id.
        if (auto done = fold_write(ledger, "order", *adopted, document, WriteOrigin::Fetched);
            !done)
            return done;
    }
    return {};
}

// Reports go into till_reports as whole documents and create no ledger row. With both
// "cache:till_report:t7" and "cache:shift_report:t7" present, the first is kept, since the second
// insert meets the conflict and does nothing.
CoreResult<void> fold_reports(LedgerDb &ledger)
{
    for (const std::string prefix : {"cache:till_report:", "cache:shift_report:"}) {
        auto keys = fold_scan(ledger, prefix);
        if (!keys)
            return tl::unexpected(keys.error());
        for (const auto &[key, value] : *keys) {
            auto list = json_as_list(value);
            if (list.empty() || !list.front().is_object())
                continue;
            if (auto done = fold_insert_document(
                    ledger,
                    "INSERT INTO till_reports(till_id, raw, fetched_at) VALUES(?1, ?2, ?3) "
                    "ON CONFLICT(till_id) DO NOTHING",
                    key.substr(prefix.size()), list.front());
                !done)
                return done;
        }
    }
    return {};
}

CoreResult<void> fold_refunds(LedgerDb &ledger)
{
    const std::string prefix = "cache:refunds:";
    // This prefix begins with the shorter one, so the single scan above returns both kinds of key.
    const std::string shift_prefix = "cache:refunds:shift:";
    auto keys = fold_scan(ledger, prefix);
    if (!keys)
        return tl::unexpected(keys.error());
    for (const auto &[key, value] : *keys) {
        std::optional<std::string> till_id;
        // "cache:refunds:shift:t7" gives till "t7"; "cache:refunds:o3" gives none. Searching with
        // rfind from position 0 matches only at the start of the key.
        if (key.size() >= shift_prefix.size() && key.rfind(shift_prefix, 0) == 0)
            till_id = key.substr(shift_prefix.size());
        for (const auto &item : json_as_list(value)) {
            const auto *refunds = fold_member(item, "refunds");
            if (!refunds || !refunds->is_array())
                continue;
            for (const auto &refund : refunds->get_array()) {
                const auto id = ledger_json_text_member(refund, "id");
                if (!id)
                    continue;
                // Skipped before adoption, so a queued refund gets neither an adopted key nor a
                // row. A missing flag, or one that is not a boolean, counts as not queued.
                if (const auto *queued = fold_member(refund, "queued");
                    queued && queued->is_bool() && queued->get_bool())
                    continue;
                const json::object probe{{"id", *id},
                                         {"client_ref", fold_copy(refund, "client_ref")}};
                // Runs even when the key names no till: a refund already in the ledger can still
                // be adopted, although no new row could be written for it.
                auto adopted
                    = ledger_adopt_server_key(ledger, "refund", probe, *id, WriteOrigin::Fetched);
                if (!adopted)
                    return tl::unexpected(adopted.error());
                auto held = fold_has_row(ledger, "refund", *adopted);
                if (!held)
                    return tl::unexpected(held.error());
                // A new row needs a till. A refund seen first without one is not lost if a shift
                // key also lists it, as that entry is handled on its own.
                if (*held || !till_id)
                    continue;
                auto record = fold_record(refund, {{"client_ref", "client_ref"},
                                                   {"order_id", "order_id"},
                                                   {"amount", "amount_minor"},
                                                   {"method", "method"},
                                                   {"is_cash", "is_cash"},
                                                   {"reason", "reason"},
                                                   {"note", "note"},
                                                   {"issued_at", "issued_at"},
                                                   {"issued_by_name", "issued_by_name"}});
                record["id"] = *id;
                record["till_id"] = *till_id;
                // Three cases: no "lines" member gives an empty array, an array is converted line
                // by line, and any other value, JSON null included, gives null.
                const auto *lines = fold_member(refund, "lines");
                record["lines"] = !lines ? json::value(json::array())
                                  : lines->is_array()
                                      ? json::value(legacy_refund_lines(lines->get_array()))
                                      : json::value(nullptr);
                if (auto done
                    = fold_write(ledger, "refund", *id, std::move(record), WriteOrigin::Fetched);
                    !done)
                    return done;
            }
        }
    }
    return {};
}

} // namespace

// Absence and failure are kept apart: an error means the read failed, an empty optional means the
// key has no row. A stored empty string is a value like any other.
CoreResult<std::optional<std::string>> migrate_kv_get(SQLite::Database &db, const std::string &key)
{
    try {
        SQLite::Statement st(db, "SELECT v FROM kv WHERE k=?1");
        st.bind(1, key);
        if (!st.executeStep())
            return std::optional<std::string>{};
        return std::optional<std::string>(st.getColumn(0).getString());
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

// The items are copies, so they outlive the parsed text. `[1, 2]` gives two items and `{"id":
// "a"}` gives one.
std::vector<json::value> json_as_list(const std::string &text)
{
    auto value = fold_parse(text);
    if (value.is_null())
        return {};
    if (value.is_array())
        return {value.get_array().begin(), value.get_array().end()};
    return {std::move(value)};
}

// Keeps order and count, since a line that is no object still yields a record of four nulls.
// {"item_name": "Tea", "qty": 2, "amount_minor": 300, "restocked": true} becomes item_name "Tea",
// quantity 2, amount 300, restock true.
json::array legacy_refund_lines(const json::array &lines)
{
    json::array out;
    for (const auto &line : lines)
        out.push_back(fold_record(line, {{"item_name", "item_name"},
                                         {"quantity", "qty"},
                                         {"amount", "amount_minor"},
                                         {"restock", "restocked"}}));
    return out;
}

std::vector<PaymentMethod> payment_methods_from_json(const std::vector<json::value> &items)
{
    std::vector<PaymentMethod> methods;
    for (const auto &item : items) {
        const auto id = ledger_json_text_member(item, "id");
        const auto name = ledger_json_text_member(item, "name");
        if (!id || !name)
            continue;
        // Starts as not cash and active. Only a real boolean changes a flag, so "is_cash": 1
        // leaves the method non-cash.
        PaymentMethod method{*id, *name, false, true, std::nullopt};
        if (const auto *cash = fold_member(item, "is_cash"); cash && cash->is_bool())
            method.is_cash = cash->get_bool();
        if (const auto *active = fold_member(item, "is_active"); active && active->is_bool())
            method.is_active = active->get_bool();
        method.created_at = ledger_json_text_member(item, "created_at");
        methods.push_back(std::move(method));
    }
    return methods;
}

// Tills must come before orders, because fold_till_branch reads their rows. Order lists come
// before order documents, so the row from a list is the one kept when both exist.
CoreResult<void> ledger_fold_legacy_caches(LedgerDb &ledger, const std::string &device_branch)
{
    if (auto done = fold_tills(ledger, device_branch); !done)
        return done;
    if (auto done = fold_orders(ledger, device_branch); !done)
        return done;
    if (auto done = fold_cash(ledger); !done)
        return done;
    if (auto done = fold_order_documents(ledger); !done)
        return done;
    if (auto done = fold_reports(ledger); !done)
        return done;
    return fold_refunds(ledger);
}

// The record is written whole, with its own member names, under the id taken from the key.
CoreResult<void> ledger_fold_till_records(LedgerDb &ledger)
{
    auto &db = ledger.db();
    const std::string prefix = "till:rec:";
    auto records = fold_scan(ledger, prefix);
    if (!records)
        return tl::unexpected(records.error());
    for (const auto &[key, value] : *records) {
        const std::string till_id = key.substr(prefix.size());
        auto record = fold_parse(value);
        // Text that cannot be parsed is skipped like a stored null, so one damaged record does not
        // stop the move.
        if (record.is_null())
            continue;
        auto held = fold_has_row(ledger, "till", till_id);
        if (!held)
            return tl::unexpected(held.error());
        if (*held)
            continue;
        // The opening command is looked up by the till's id, as the two share it. A pending,
        // inflight or dead command makes the row Local; with no such command the row is Fetched.
        bool queued = false;
        try {
            SQLite::Statement st(
                db, "SELECT 1 FROM outbox WHERE id=?1 AND op_type IN ('open_till','open_shift') "
                    "AND status IN ('pending','inflight','dead')");
            st.bind(1, till_id);
            queued = st.executeStep();
        } catch (const std::exception &e) {
            return tl::unexpected(core_error_from_db(e));
        }
        if (auto done = fold_write(ledger, "till", till_id, std::move(record),
                                   queued ? WriteOrigin::Local : WriteOrigin::Fetched);
            !done)
            return done;
        // Has to follow fold_write: before it there is no row, and the UPDATE would match nothing
        // without reporting an error. Fetched rows are left as the write made them.
        if (queued)
            if (auto done
                = fold_exec(ledger, "UPDATE ledger_tills SET complete=1 WHERE id=?1", {till_id});
                !done)
                return done;
    }
    return {};
}

} // namespace velto::core
