/*
 * Brings a database up to the schema version of this build, one numbered step at a time.
 * ledger_migrate reads user_version and runs each later step through ledger_schema_step, in its
 * own transaction together with the new version number. Most steps just create tables; step 4
 * moves older data into the ledger through ledger_write_row and the fold functions, and step 5
 * turns cached reports into till_reports rows and deletes the old cache keys. The order matters:
 * step 4 fills tables made by steps 1 and 2, and step 5 fills one made by step 3.
 */
#include "core/ledger/schema.h"

#include "core/ledger/cash_methods.h"
#include "core/ledger/legacy_fold.h"
#include "core/ledger/rows.h"
#include "core/ledger/rows_json.h"
#include "core/store/store.h"

#include "base/time_rfc3339.h"

#include <SQLiteCpp/Statement.h>

#include <boost/json.hpp>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace velto::core {

namespace {

namespace json = boost::json;

// Needs sync_rows to exist already. SQLite's ADD COLUMN has no IF NOT EXISTS form, so unlike the
// CREATE statements around it the ALTER fails on a second run; the version check inside the
// transaction in ledger_migrate prevents that.
constexpr const char *kLedgerSchemaV1 = R"sql(
CREATE TABLE IF NOT EXISTS sync_streams (
    stream TEXT PRIMARY KEY,
    scope_key TEXT NOT NULL,
    state TEXT NOT NULL DEFAULT 'bootstrapping',
    last_ok_at INTEGER,
    last_attempt_at INTEGER,
    last_err TEXT,
    last_err_kind TEXT,
    window_from TEXT);
ALTER TABLE sync_rows ADD COLUMN peer_seq INTEGER;
CREATE TABLE IF NOT EXISTS sync_tombstones (
    branch_id TEXT NOT NULL,
    type TEXT NOT NULL,
    id TEXT NOT NULL,
    seq INTEGER NOT NULL,
    peer INTEGER NOT NULL DEFAULT 0,
    recorded_at INTEGER NOT NULL,
    PRIMARY KEY (branch_id, type, id));
CREATE TABLE IF NOT EXISTS lan_log (
    key TEXT PRIMARY KEY,
    branch_id TEXT NOT NULL,
    topic TEXT NOT NULL,
    event_type TEXT NOT NULL,
    data TEXT NOT NULL,
    replay_op TEXT,
    origin TEXT NOT NULL,
    sent_at_ms INTEGER NOT NULL,
    received_at_ms INTEGER NOT NULL,
    hash INTEGER NOT NULL,
    ver INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS lan_log_branch ON lan_log(branch_id, received_at_ms);
)sql";

// The columns must match the upserts in rows_write.cpp. server_id is UNIQUE yet nullable, and
// SQLite lets many NULLs stand side by side, so rows not yet known to the server do not clash. The
// cascades on ledger_payments make legs follow an order whose okey changes or that is deleted, as
// long as foreign keys are enforced on the connection.
constexpr const char *kLedgerSchemaV2 = R"sql(
CREATE TABLE IF NOT EXISTS ledger_tills (
    id TEXT PRIMARY KEY,
    branch_id TEXT NOT NULL,
    teller_id TEXT NOT NULL,
    status TEXT NOT NULL,
    opening_cash INTEGER NOT NULL DEFAULT 0,
    closing_cash_system INTEGER,
    opened_at TEXT NOT NULL,
    closed_at TEXT,
    raw TEXT NOT NULL,
    srv_raw TEXT,
    srv_seq INTEGER NOT NULL DEFAULT 0,
    origin TEXT NOT NULL,
    acked INTEGER NOT NULL DEFAULT 0,
    ack_seq INTEGER,
    peer_seq INTEGER,
    complete INTEGER NOT NULL DEFAULT 0,
    local_updated_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS ledger_tills_branch ON ledger_tills(branch_id, opened_at DESC);
CREATE TABLE IF NOT EXISTS ledger_orders (
    okey TEXT PRIMARY KEY,
    server_id TEXT UNIQUE,
    order_ref TEXT,
    branch_id TEXT NOT NULL,
    till_id TEXT NOT NULL,
    status TEXT NOT NULL,
    payment_method TEXT NOT NULL,
    total_amount INTEGER NOT NULL DEFAULT 0,
    tip_amount INTEGER NOT NULL DEFAULT 0,
    tip_is_cash INTEGER,
    tip_payment_method TEXT,
    created_at TEXT NOT NULL,
    order_number INTEGER,
    device_code TEXT,
    raw TEXT NOT NULL,
    srv_raw TEXT,
    srv_seq INTEGER NOT NULL DEFAULT 0,
    origin TEXT NOT NULL,
    acked INTEGER NOT NULL DEFAULT 0,
    ack_seq INTEGER,
    peer_seq INTEGER,
    local_updated_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS ledger_orders_till ON ledger_orders(till_id, created_at DESC);
CREATE INDEX IF NOT EXISTS ledger_orders_branch ON ledger_orders(branch_id, created_at DESC);
CREATE INDEX IF NOT EXISTS ledger_orders_ref ON ledger_orders(order_ref);
CREATE TABLE IF NOT EXISTS ledger_payments (
    okey TEXT NOT NULL REFERENCES ledger_orders(okey) ON DELETE CASCADE ON UPDATE CASCADE,
    idx INTEGER NOT NULL,
    method TEXT NOT NULL,
    amount INTEGER NOT NULL,
    is_cash INTEGER,
    PRIMARY KEY (okey, idx));
CREATE TABLE IF NOT EXISTS ledger_cash (
    ckey TEXT PRIMARY KEY,
    server_id TEXT UNIQUE,
    till_id TEXT NOT NULL,
    amount INTEGER NOT NULL,
    kind TEXT NOT NULL,
    corrects_id TEXT,
    created_at TEXT NOT NULL,
    raw TEXT NOT NULL,
    srv_raw TEXT,
    srv_seq INTEGER NOT NULL DEFAULT 0,
    origin TEXT NOT NULL,
    acked INTEGER NOT NULL DEFAULT 0,
    ack_seq INTEGER,
    peer_seq INTEGER,
    local_updated_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS ledger_cash_till ON ledger_cash(till_id, created_at);
CREATE TABLE IF NOT EXISTS ledger_refunds (
    rkey TEXT PRIMARY KEY,
    server_id TEXT UNIQUE,
    order_id TEXT NOT NULL,
    till_id TEXT NOT NULL,
    amount INTEGER NOT NULL,
    method TEXT NOT NULL,
    is_cash INTEGER NOT NULL,
    issued_at TEXT NOT NULL,
    raw TEXT NOT NULL,
    srv_raw TEXT,
    srv_seq INTEGER NOT NULL DEFAULT 0,
    origin TEXT NOT NULL,
    acked INTEGER NOT NULL DEFAULT 0,
    ack_seq INTEGER,
    peer_seq INTEGER,
    local_updated_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS ledger_refunds_till ON ledger_refunds(till_id);
CREATE INDEX IF NOT EXISTS ledger_refunds_order ON ledger_refunds(order_id);
)sql";

// One stored text per order or till, replaced as a whole. till_reports has to be there before step
// 5, which inserts into it.
constexpr const char *kLedgerSchemaV3 = R"sql(
CREATE TABLE IF NOT EXISTS order_details (order_id TEXT PRIMARY KEY, raw TEXT NOT NULL, fetched_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS till_reports (till_id TEXT PRIMARY KEY, raw TEXT NOT NULL, fetched_at INTEGER NOT NULL);
)sql";

// cell is part of the key, so one row can carry several flags, one for each cell.
constexpr const char *kLedgerSchemaV6 = R"sql(
CREATE TABLE IF NOT EXISTS lan_authz_flags (
    branch_id TEXT NOT NULL,
    type TEXT NOT NULL,
    id TEXT NOT NULL,
    author TEXT NOT NULL,
    cell TEXT NOT NULL,
    reason TEXT NOT NULL,
    recorded_at INTEGER NOT NULL,
    PRIMARY KEY (branch_id, type, id, cell));
)sql";

constexpr const char *kLedgerSchemaV7 = R"sql(
CREATE TABLE IF NOT EXISTS ledger_spot_views (
    id TEXT PRIMARY KEY,
    till_id TEXT NOT NULL,
    viewed_at TEXT NOT NULL,
    raw TEXT NOT NULL,
    origin TEXT NOT NULL,
    local_updated_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS ledger_spot_views_till ON ledger_spot_views(till_id, viewed_at);
)sql";

constexpr const char *kLedgerSchemaV8 = R"sql(
CREATE TABLE IF NOT EXISTS ledger_staff_drinks (
    id TEXT PRIMARY KEY,
    branch_id TEXT NOT NULL,
    business_date TEXT NOT NULL,
    quantity INTEGER NOT NULL DEFAULT 1,
    recorded_at TEXT NOT NULL,
    raw TEXT NOT NULL,
    origin TEXT NOT NULL,
    local_updated_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS ledger_staff_drinks_day ON ledger_staff_drinks(branch_id, business_date, recorded_at);
)sql";

// Every name here gets the same columns and one index. The list is read when step 9 runs, so a
// name added later never reaches a database already at version 9; a further table needs a new
// step.
constexpr const char *kLedgerAttendanceTables[] = {
    "sulvane_branches",    "sulvane_people",        "sulvane_work_shifts", "sulvane_roster",
    "sulvane_open_shifts", "sulvane_holidays",      "sulvane_attendance",  "sulvane_requests",
    "sulvane_swaps",       "sulvane_advances",      "sulvane_flags",       "sulvane_adjustments",
    "sulvane_expenses",    "sulvane_notifications", "sulvane_preview",     "sulvane_payslips",
    "sulvane_periods",     "sulvane_suggestions",   "sulvane_coverable",
};

// Built at run time because the tables differ in name alone. For sulvane_flags it yields that
// table and the index sulvane_flags_user on (user_id, on_date).
std::string ledger_schema_v9_text()
{
    std::string sql
        = "CREATE TABLE IF NOT EXISTS sulvane_meta (k TEXT PRIMARY KEY, data TEXT NOT NULL, "
          "fetched_at INTEGER NOT NULL);";
    for (const char *table : kLedgerAttendanceTables) {
        const std::string name(table);
        sql += "CREATE TABLE IF NOT EXISTS " + name
               + " (id TEXT PRIMARY KEY, user_id TEXT, branch_id TEXT, on_date TEXT, status TEXT, "
                 "data TEXT NOT NULL);";
        sql += "CREATE INDEX IF NOT EXISTS " + name + "_user ON " + name + "(user_id, on_date);";
    }
    return sql;
}

// Step 4, the move of the data of builds before the ledger: the change-feed stream windows are
// seeded from the last full snapshots, the ledger types leave the change-feed mirror for the
// ledger, then the legacy till records, caches and queued commands are folded in. The legacy
// keys stay for step 5.
void ledger_schema_v4(SQLite::Database &db)
{
    // Works on the migration's own connection, so everything written through it belongs to the
    // same transaction as the step.
    LedgerDb ledger(db);
    // Turns a failed result into an exception, which leaves the step and is caught in
    // ledger_schema_step. A leading "db: " is cut, so "db: disk full" travels as "disk full" into
    // core_error_from_db there.
    auto throw_on = [](const auto &result) {
        if (!result)
            throw std::runtime_error(std::string(result.error().message().rfind("db: ", 0) == 0
                                                     ? result.error().message().substr(4)
                                                     : result.error().message()));
    };
    auto parse = [](const std::string &text) { return ledger_json_parse(text); };
    // Stays empty when there is no stored config or it holds no text branch_id. The step goes on
    // in that case and hands the empty branch to the folds.
    std::string device_branch;
    auto config = migrate_kv_get(db, "device_config");
    throw_on(config);
    if (*config) {
        const auto v = parse(**config);
        if (const auto *b = v.is_object() ? v.get_object().if_contains("branch_id") : nullptr;
            b && b->is_string())
            device_branch = std::string(b->get_string());
    }
    auto methods_text = migrate_kv_get(db, "catalog:payment_methods");
    throw_on(methods_text);
    const std::vector<CashMethod> cash_methods
        = *methods_text ? ledger_cash_methods_of_list(**methods_text) : std::vector<CashMethod>{};
    auto bundle = migrate_kv_get(db, "offline_auth_bundle");
    throw_on(bundle);
    // Teller names by user id, used by the fold of queued commands. An entry lacking either member
    // is passed over, and for a repeated id the last name stands.
    std::map<std::string, std::string> tellers;
    if (*bundle) {
        const auto v = parse(**bundle);
        if (const auto *list = v.is_object() ? v.get_object().if_contains("tellers") : nullptr;
            list && list->is_array())
            for (const auto &teller : list->get_array()) {
                const auto user = ledger_json_text_member(teller, "user_id");
                const auto name = ledger_json_text_member(teller, "name");
                if (user && name)
                    tellers[*user] = *name;
            }
    }

    auto windows = Store::kv_prefix_scan(db, "sync:last_full_at:");
    throw_on(windows);
    // A new stream gets only its scope and window here, so its state is the column default
    // 'bootstrapping'. For a stream already present the window alone changes.
    SQLite::Statement put(
        db, "INSERT INTO sync_streams(stream, scope_key, window_from) VALUES(?1, ?2, ?3)\n"
            "ON CONFLICT(stream) DO UPDATE SET window_from=excluded.window_from");
    const std::string prefix = "sync:last_full_at:";
    std::map<std::string, base::Instant> window_start;
    for (const auto &[key, value] : *windows) {
        // A snapshot time that does not parse leaves the branch without a window. Its mirrored
        // closed tills are then not marked complete below.
        const auto at = base::parse_rfc3339(value);
        if (!at)
            continue;
        const std::string branch = key.substr(prefix.size());
        // The window opens two days before the last full snapshot: one taken at noon on the 10th
        // gives noon on the 8th. The same instant is stored in window_from and kept in
        // window_start, so the complete marks below agree with the stored window.
        const auto from = at->instant - std::chrono::seconds(172800);
        put.reset();
        put.bind(1, "branch:" + branch);
        put.bind(2, branch);
        put.bind(3, base::format_rfc3339(from, base::Offset::Utc, base::Fraction::Auto));
        put.exec();
        window_start[branch] = from;
    }

    for (const char *type : {"till", "order", "cash_movement", "refund"}) {
        struct Mirrored
        {
            std::string branch;
            int64_t seq;
            std::string data;
        };
        // Rows are copied out and the read statement is closed with its block before any writing
        // starts, so no open cursor on sync_rows is left when its rows are deleted. Ascending seq
        // means that if two rows lead to the same key, the newer one is written last and stands.
        std::vector<Mirrored> rows;
        {
            SQLite::Statement read(
                db, "SELECT branch_id, seq, data FROM sync_rows WHERE type=?1 ORDER BY seq");
            read.bind(1, type);
            while (read.executeStep())
                rows.push_back({read.getColumn(0).getString(), read.getColumn(1).getInt64(),
                                read.getColumn(2).getString()});
        }
        for (const auto &row : rows) {
            const auto data = parse(row.data);
            const auto key = ledger_client_key_of(type, data);
            if (!key)
                continue;
            // Written as feed rows with their mirrored seq, so srv_seq continues the numbering the
            // change feed already used.
            auto written = ledger_write_row(ledger, type, *key, data, WriteOrigin::Feed, row.seq);
            throw_on(written);
            if (std::string_view(type) != "till")
                continue;
            // An open till counts as complete at once. A closed one does only if it was opened at
            // or after the start of its branch's window: with a window from noon on the 8th, a
            // till opened on the 9th is marked and one opened on the 7th is not. A missing or
            // unreadable opened_at leaves it unmarked.
            bool complete = false;
            if (const auto *status = data.get_object().if_contains("status");
                status && status->is_string() && status->get_string() == "open") {
                complete = true;
            } else if (auto start = window_start.find(row.branch); start != window_start.end()) {
                if (const auto opened = ledger_json_text_member(data, "opened_at"))
                    if (const auto at = base::parse_rfc3339(*opened))
                        complete = at->instant >= start->second;
            }
            if (complete) {
                // A separate update, as the till upsert does not touch complete. It uses the key
                // ledger_write_row returned, since adoption may have changed the one passed in.
                SQLite::Statement mark(db, "UPDATE ledger_tills SET complete=1 WHERE id=?1");
                mark.bind(1, *written);
                mark.exec();
            }
        }
        SQLite::Statement drop(db, "DELETE FROM sync_rows WHERE type=?1");
        drop.bind(1, type);
        drop.exec();
    }

    // The folds run once the mirrored rows are in, so they meet a ledger that already holds the
    // server's rows. An error in any of them throws and ends the step.
    throw_on(ledger_fold_till_records(ledger));
    throw_on(ledger_fold_legacy_caches(ledger, device_branch));
    throw_on(ledger_fold_queued_ops(ledger, device_branch, cash_methods, tellers));
}

// A cached till report of an older build in the current shape: the first element of an array,
// "shift" renamed "till", the members added since filled in. None when it is no report (the
// text does not parse, or holds no object with a till object).
std::optional<std::string> ledger_upgrade_till_report(const std::string &text)
{
    auto value = ledger_json_parse(text);
    if (value.is_array()) {
        if (value.get_array().empty())
            return std::nullopt;
        // Copied out before the assignment, because assigning to value destroys the array that
        // owns the element.
        json::value first = value.get_array().front();
        value = std::move(first);
    }
    if (!value.is_object())
        return std::nullopt;
    auto &report = value.get_object();
    // The member is moved out before the erase, which would destroy it. If a report has both
    // names, "till" is kept and "shift" is dropped; stable_erase leaves the other members in their
    // order.
    if (auto *shift = report.if_contains("shift")) {
        json::value moved = std::move(*shift);
        report.stable_erase("shift");
        if (!report.contains("till"))
            report["till"] = std::move(moved);
    }
    // Looked up only now, since inserting "till" above can move the object's storage and spoil
    // earlier pointers.
    auto *till = report.if_contains("till");
    if (!till || !till->is_object())
        return std::nullopt;
    auto &t = till->get_object();
    if (!t.contains("verification"))
        t["verification"] = "legacy";
    if (!t.contains("opened_while_another_open"))
        t["opened_while_another_open"] = false;
    if (!t.contains("disagreement_count"))
        t["disagreement_count"] = 0;
    // The report's own members are added after the till's on purpose: an insert into report can
    // move its storage, after which t would refer to freed memory.
    if (!report.contains("reconciliation"))
        report["reconciliation"] = json::array();
    if (!report.contains("order_number_range"))
        report["order_number_range"] = json::object();
    return json::serialize(value);
}

} // namespace

// Gathers the till ids, writes one upgraded report for each and only then deletes the legacy keys,
// which are its source. A second run finds no keys and changes nothing. till_reports must exist.
CoreResult<void> fold_legacy_report_caches(SQLite::Database &db)
{
    try {
        std::set<std::string> till_ids; // byte order, each till once
        {
            // The prefixes are 18 and 19 characters long, and the same lengths cut the till id out
            // below. substr compares them exactly, whereas LIKE would treat the underscore as a
            // wildcard.
            SQLite::Statement keys(db,
                                   "SELECT k FROM kv WHERE substr(k, 1, 18) = 'cache:till_report:' "
                                   "OR substr(k, 1, 19) = 'cache:shift_report:'");
            while (keys.executeStep()) {
                const std::string k = keys.getColumn(0).getString();
                till_ids.insert(k.rfind("cache:till_report:", 0) == 0 ? k.substr(18)
                                                                      : k.substr(19));
            }
        }
        const int64_t now = ledger_now_ms();
        // Descending key order puts "cache:till_report:" before "cache:shift_report:", as t sorts
        // after s, so the newer name is tried first and the older one serves when that text is no
        // report.
        SQLite::Statement read(db, "SELECT v FROM kv WHERE k IN (?1, ?2) ORDER BY k DESC");
        // For a till that already has a report, raw is replaced and its fetched_at stays as it
        // was; now applies to new rows only.
        SQLite::Statement write(
            db, "INSERT INTO till_reports(till_id, raw, fetched_at) VALUES(?1, ?2, ?3)\n"
                "ON CONFLICT(till_id) DO UPDATE SET raw=excluded.raw");
        for (const auto &id : till_ids) {
            read.reset();
            read.bind(1, "cache:till_report:" + id);
            read.bind(2, "cache:shift_report:" + id);
            std::optional<std::string> report;
            while (!report && read.executeStep())
                report = ledger_upgrade_till_report(read.getColumn(0).getString());
            // Ends the select, which may have stopped at its first row, before the table is
            // written. A till with no usable text gets no row, and its cache keys are still
            // deleted below.
            read.reset();
            if (!report)
                continue;
            write.reset();
            write.bind(1, id);
            write.bind(2, *report);
            write.bind(3, now);
            write.exec();
        }
        // Deletes by prefix with a length taken from the bound text, so the list can change
        // without counting characters. Entries without a final colon, such as "cache:tills", match
        // the bare key and anything longer that begins with it.
        SQLite::Statement drop(
            db, "DELETE FROM kv WHERE substr(k, 1, length(?1)) = ?1 AND k <> 'cache:kds:lan'");
        for (const char *prefix :
             {"cache:till_orders:", "cache:shift_orders:", "cache:till_report:",
              "cache:shift_report:", "cache:cash:", "cache:refunds:", "cache:order:", "cache:tills",
              "cache:open_tickets", "cache:delivery:", "cache:bookings:arrivals"}) {
            drop.reset();
            drop.bind(1, prefix);
            drop.exec();
        }
        // Handled apart from the list because one key under this prefix, cache:kds:lan, has to
        // survive.
        db.exec("DELETE FROM kv WHERE substr(k, 1, 10) = 'cache:kds:' AND k <> 'cache:kds:lan'");
        return {};
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

// Runs one step and leaves the transaction and the version number to the caller. A step that has
// run on a database is not run there again, so a schema change belongs in a new case, not in an
// old one. Raising Store::kSchemaVersion without adding that case makes the migration fail in the
// default branch.
CoreResult<void> ledger_schema_step(SQLite::Database &db, int step)
{
    try {
        switch (step) {
        case 1:
            db.exec(kLedgerSchemaV1);
            break;
        case 2:
            db.exec(kLedgerSchemaV2);
            break;
        case 3:
            db.exec(kLedgerSchemaV3);
            break;
        case 4:
            ledger_schema_v4(db);
            break;
        case 5:
            return fold_legacy_report_caches(db);
        case 6:
            db.exec(kLedgerSchemaV6);
            break;
        case 7:
            db.exec(kLedgerSchemaV7);
            break;
        case 8:
            db.exec(kLedgerSchemaV8);
            break;
        case 9:
            db.exec(ledger_schema_v9_text());
            break;
        default:
            return tl::unexpected(
                CoreError::internal("db: no ledger schema step " + std::to_string(step)));
        }
        return {};
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

CoreResult<LedgerMigration> ledger_migrate(SQLite::Database &db)
{
    const auto found = store_user_version(db);
    if (!found)
        return tl::unexpected(found.error());
    const int64_t v = *found;
    // A database written by a newer build is left untouched and reported as such, since no step
    // here leads back.
    if (v > Store::kSchemaVersion)
        return LedgerMigration{.from_version = v, .to_version = v, .newer_than_build = true};
    if (v < 0 || v == Store::kSchemaVersion)
        return LedgerMigration{.from_version = v, .to_version = Store::kSchemaVersion};
    // Each step commits by itself. If step 6 fails, user_version still says 5, and the next call
    // starts again at 6 without repeating the earlier ones.
    for (int step = static_cast<int>(v) + 1; step <= Store::kSchemaVersion; ++step) {
        auto ran = store_transaction(
            db,
            [&]() -> CoreResult<void> {
                // Another process opening the same file may have run this step since the version
                // was read: its ALTERs would fail here as a second run.
                const auto now = store_user_version(db);
                if (!now)
                    return tl::unexpected(now.error());
                // Counts as success, so the loop moves on to the next step and checks the version
                // again there.
                if (*now >= step)
                    return {};
                if (auto done = ledger_schema_step(db, step); !done)
                    return done;
                db.exec("PRAGMA user_version = " + std::to_string(step));
                return {};
            },
            // Taken for writing at once, so a second opener waits for the step instead of reading
            // the old version beside it.
            "BEGIN IMMEDIATE");
        if (!ran)
            return tl::unexpected(ran.error());
    }
    return LedgerMigration{.from_version = v, .to_version = Store::kSchemaVersion};
}

} // namespace velto::core
