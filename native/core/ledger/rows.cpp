/*
 * Reads, marks, deletes and re-keys ledger rows of the four entity types through one mapping from
 * type to table and key column. Statement text is put together from those constants, while keys
 * and values are bound. The small functions each run one statement and turn a thrown database
 * error into a CoreResult. The larger part is ledger_adopt_server_key, which settles the key an
 * incoming version should be stored under: it collects stored rows that are the same entity, picks
 * one key, and merges the other rows and their queued commands into it. It does not store the
 * incoming payload itself.
 */
#include "core/ledger/rows.h"

#include "core/ledger/rows_json.h"

#include <SQLiteCpp/Statement.h>

#include <boost/json.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <vector>

namespace velto::core {

namespace {

namespace json = boost::json;

// Paired with kLedgerTypes by position, so both lists must keep the same order and length:
// "refund" is at index 2 there and finds ledger_refunds with rkey here.
constexpr LedgerTable kLedgerTables[] = {
    {"ledger_tills", "id"},
    {"ledger_orders", "okey"},
    {"ledger_refunds", "rkey"},
    {"ledger_cash", "ckey"},
};
constexpr std::string_view kLedgerTypes[] = {"till", "order", "refund", "cash_movement"};

// For callers that cannot go on without a table: an unknown type becomes an internal error and not
// an empty result.
CoreResult<LedgerTable> rows_require_table(std::string_view type)
{
    if (auto table = ledger_table_of(type))
        return *table;
    return tl::unexpected(CoreError::internal("ledger type"));
}

// Table and column names cannot be bound as parameters, so they are joined in as text. For cash
// movements, "DELETE FROM ", " WHERE " and "=?1" give "DELETE FROM ledger_cash WHERE ckey=?1". The
// spaces must come from the pieces, as none are added.
std::string rows_sql(const LedgerTable &t, std::string_view before_table,
                     std::string_view before_key, std::string_view after_key)
{
    std::string sql(before_table);
    sql += t.table;
    sql += before_key;
    sql += t.key;
    sql += after_key;
    return sql;
}

// Ends a cached statement's read when the scope ends, so no read snapshot stays open.
struct RowsReset
{
    SQLite::Statement &st;
    // tryReset reports failure by its return value and does not throw, which a destructor running
    // during an exception depends on.
    ~RowsReset() { (void)st.tryReset(); }
};

// Sorts object members by name at every depth and keeps arrays in their order:
// {"b":1,"a":[{"d":2,"c":3}]} becomes {"a":[{"c":3,"d":2}],"b":1}.
json::value rows_sorted(const json::value &value)
{
    if (value.is_object()) {
        // Holds views and pointers into `value`, so nothing is copied until the sorted object is
        // built.
        std::vector<std::pair<std::string_view, const json::value *>> members;
        for (const auto &member : value.get_object())
            members.emplace_back(member.key(), &member.value());
        std::stable_sort(members.begin(), members.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        json::object sorted;
        sorted.reserve(members.size());
        for (const auto &[key, member] : members)
            sorted[key] = rows_sorted(*member);
        return sorted;
    }
    if (value.is_array()) {
        json::array sorted;
        sorted.reserve(value.get_array().size());
        for (const auto &item : value.get_array())
            sorted.push_back(rows_sorted(item));
        return sorted;
    }
    return value;
}

// The statement must take the type as ?1 and the id as ?2; the answer is just whether it yields a
// row.
CoreResult<bool> rows_ops_exist(LedgerDb &db, const char *sql, std::string_view entity_type,
                                const std::string &entity_id)
{
    try {
        auto &st = db.statement(sql);
        RowsReset reset{st};
        st.bind(1, std::string(entity_type));
        st.bind(2, entity_id);
        return st.executeStep();
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

// The row of that key read by `read` from `select` ("SELECT ... FROM "); none when there is none.
template<class Row, class Read>
CoreResult<std::optional<Row>> rows_read_by_key(LedgerDb &db, std::string_view type,
                                                const std::string &key, std::string_view select,
                                                Read read)
{
    // The type is checked before any SQL is built, so an unknown one does not reach the database.
    auto table = rows_require_table(type);
    if (!table)
        return tl::unexpected(table.error());
    try {
        auto &st = db.statement(rows_sql(*table, select, " WHERE ", "=?1"));
        RowsReset reset{st};
        st.bind(1, key);
        if (!st.executeStep())
            return std::optional<Row>{};
        // The row is built before `reset` goes out of scope, so `read` can use the columns but
        // must copy out what it keeps.
        return std::optional<Row>(read(st));
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

// One seek of the entity's few rows; the index does not hold their statuses, which are only
// compared (no table of them is built).
constexpr const char *kPendingOps
    = "SELECT 1 FROM outbox WHERE entity_type=?1 AND entity_id=?2 AND status IN "
      "('pending','inflight') LIMIT 1";
// Differs from kPendingOps by 'dead': a refused command no longer shapes the row, yet it still
// names it and counts as work the device holds.
constexpr const char *kQueuedOps
    = "SELECT 1 FROM outbox WHERE entity_type=?1 AND entity_id=?2 AND status IN "
      "('pending','inflight','dead') LIMIT 1";

} // namespace

// Answers a statement ready for binding, from the lock's cache when there is a lock and otherwise
// from this object's own map. In the own map the same text gives the same statement, so asking for
// it again resets a read still under way through the first reference.
SQLite::Statement &LedgerDb::statement(std::string_view sql)
{
    if (lock_)
        return lock_->cached(sql);
    auto found = own_.find(sql);
    if (found == own_.end()) {
        std::string text(sql);
        // Prepared before it is put in the map, so text that SQLite rejects throws and leaves no
        // empty entry behind.
        auto st = std::make_unique<SQLite::Statement>(*db_, text);
        found = own_.emplace(std::move(text), std::move(st)).first;
    }
    auto &st = *found->second;
    (void)st.tryReset();
    // A reset keeps the old bindings; without this, a parameter the caller leaves out would carry
    // the value of an earlier use.
    st.clearBindings();
    return st;
}

// Sorting first makes the text independent of member order, so two values with the same members in
// a different order give the same text.
std::string ledger_json_text(const json::value &value)
{
    return json::serialize(rows_sorted(value));
}

std::string ledger_unreadable_row_note(std::string_view type, std::string_view key)
{
    return "ledger: " + std::string(type) + " " + std::string(key)
           + " left as stored: its stored text does not read";
}

int64_t ledger_now_ms()
{
    // Wall-clock time, which can jump when the system clock is set, so it does not suit measuring
    // short spans.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::optional<LedgerTable> ledger_table_of(std::string_view type)
{
    // Names are compared exactly; a type outside the list, such as one whose commands have no
    // ledger row, gives none.
    for (std::size_t i = 0; i < std::size(kLedgerTypes); ++i)
        if (type == kLedgerTypes[i])
            return kLedgerTables[i];
    return std::nullopt;
}

CoreResult<std::optional<LedgerRow>> ledger_read_row(LedgerDb &db, std::string_view type,
                                                     const std::string &key)
{
    return rows_read_by_key<LedgerRow>(
        db, type, key, "SELECT raw, srv_raw, srv_seq, origin, acked FROM ",
        [](SQLite::Statement &st) {
            LedgerRow row;
            auto raw = ledger_json_read(st.getColumn(0).getString());
            // Tells unreadable text from a stored JSON null, since `raw` is null in both cases.
            // Code that rewrites the row has to look at this flag first.
            row.readable = raw.has_value();
            row.raw = raw ? std::move(*raw) : json::value(nullptr);
            // Stays none when the column is null, and also when its text does not read; the flag
            // above covers `raw` alone.
            if (!st.getColumn(1).isNull())
                row.srv = ledger_json_read(st.getColumn(1).getString());
            row.srv_seq = st.getColumn(2).getInt64();
            row.origin = st.getColumn(3).getString();
            row.acked = st.getColumn(4).getInt64() != 0;
            return row;
        });
}

// Fetches the bookkeeping columns without touching the JSON, so it also works for a row whose text
// does not read. ack_seq and peer_seq stay none when null, which keeps "not set" apart from 0.
CoreResult<std::optional<LedgerRowState>> ledger_row_state(LedgerDb &db, std::string_view type,
                                                           const std::string &key)
{
    return rows_read_by_key<LedgerRowState>(
        db, type, key, "SELECT srv_seq, origin, acked, ack_seq, peer_seq FROM ",
        [](SQLite::Statement &st) {
            LedgerRowState state;
            state.srv_seq = st.getColumn(0).getInt64();
            state.origin = st.getColumn(1).getString();
            state.acked = st.getColumn(2).getInt64() != 0;
            if (!st.getColumn(3).isNull())
                state.ack_seq = st.getColumn(3).getInt64();
            if (!st.getColumn(4).isNull())
                state.peer_seq = st.getColumn(4).getInt64();
            return state;
        });
}

CoreResult<int64_t> ledger_delete_row(LedgerDb &db, std::string_view type, const std::string &key)
{
    auto table = rows_require_table(type);
    if (!table)
        return tl::unexpected(table.error());
    try {
        SQLite::Statement st(db.db(), rows_sql(*table, "DELETE FROM ", " WHERE ", "=?1"));
        st.bind(1, key);
        // 0 when no row has the key, which is not an error.
        return static_cast<int64_t>(st.exec());
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

CoreResult<void> ledger_stash_server_version(LedgerDb &db, std::string_view type,
                                             const std::string &key, const json::value &server,
                                             int64_t seq)
{
    auto table = rows_require_table(type);
    if (!table)
        return tl::unexpected(table.error());
    try {
        // `raw`, the version on view, is left alone. MAX keeps the sequence from going back: with
        // 40 stored, a call with 35 replaces srv_raw but leaves 40. When no row has the key
        // nothing changes, and the call still succeeds.
        auto &st = db.statement(
            rows_sql(*table, "UPDATE ", " SET srv_raw=?1, srv_seq=MAX(srv_seq, ?2) WHERE ", "=?3"));
        st.bind(1, ledger_json_text(server));
        st.bind(2, seq);
        st.bind(3, key);
        st.exec();
        return {};
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

CoreResult<void> ledger_note_ack_seq(LedgerDb &db, std::string_view entity_type,
                                     const std::string &entity_id, int64_t sync_seq)
{
    // Unlike the other writes, an unknown type is a success here: acknowledgements can come for
    // entities without a ledger table.
    const auto table = ledger_table_of(entity_type);
    if (!table)
        return {};
    try {
        // Cached: every acknowledgement of a ledger entity runs it.
        auto &st = db.statement(rows_sql(*table, "UPDATE ",
                                         " SET ack_seq=MAX(COALESCE(ack_seq, 0), ?1) WHERE ",
                                         "=?2 AND acked=1 AND srv_seq=0"));
        st.bind(1, sync_seq);
        st.bind(2, entity_id);
        st.exec();
        return {};
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

CoreResult<bool> ledger_has_pending_ops(LedgerDb &db, std::string_view entity_type,
                                        const std::string &entity_id)
{
    return rows_ops_exist(db, kPendingOps, entity_type, entity_id);
}

CoreResult<bool> ledger_has_queued_ops(LedgerDb &db, std::string_view entity_type,
                                       const std::string &entity_id)
{
    return rows_ops_exist(db, kQueuedOps, entity_type, entity_id);
}

CoreResult<std::optional<std::string>> ledger_order_key_of(LedgerDb &db,
                                                           const std::string &order_id)
{
    try {
        // The id may be the local key or the service's id, so the one bound value is tried against
        // both columns.
        SQLite::Statement st(
            db.db(), "SELECT okey FROM ledger_orders WHERE okey=?1 OR server_id=?1 LIMIT 1");
        st.bind(1, order_id);
        if (!st.executeStep())
            return std::optional<std::string>{};
        return std::optional<std::string>(st.getColumn(0).getString());
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

// Picks the client's own reference by type and falls back to "id" when it is missing; a till or
// any other type goes straight to "id".
std::optional<std::string> ledger_client_key_of(std::string_view type, const json::value &payload)
{
    std::optional<std::string> key;
    if (type == "cash_movement" || type == "refund")
        key = ledger_json_text_member(payload, "client_ref");
    else if (type == "order")
        key = ledger_json_text_member(payload, "idempotency_key");
    return key ? key : ledger_json_text_member(payload, "id");
}

CoreResult<int64_t> sync_next_seq(LedgerDb &db, const std::string &stream)
{
    std::string text;
    try {
        SQLite::Statement st(db.db(), "SELECT v FROM kv WHERE k=?1");
        st.bind(1, "sync:next:" + stream);
        if (!st.executeStep() || st.getColumn(0).isNull())
            return 0;
        // Copied while the statement is alive, because the column's text does not outlast it.
        text = st.getColumn(0).getString();
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
    std::string_view digits(text);
    bool negative = false;
    // The sign is taken off by hand because std::from_chars accepts a leading minus but not a
    // plus; "+12" has to read as 12.
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // Refuses a second sign. Without this, "+-5" would lose its plus and read as -5.
    if (digits.empty() || digits.front() == '+' || digits.front() == '-')
        return 0;
    // Parsed with its sign so that the minimum value fits.
    const std::string signed_digits = (negative ? "-" : "") + std::string(digits);
    int64_t value = 0;
    const auto [end, ec]
        = std::from_chars(signed_digits.data(), signed_digits.data() + signed_digits.size(), value);
    // The whole text must be used up: "12a" stops early and an overlong number sets ec, and both
    // give 0.
    if (ec != std::errc() || end != signed_digits.data() + signed_digits.size())
        return 0;
    return value;
}

namespace {

// What a written row says about which stored rows are the same entity.
struct AdoptKeys
{
    std::optional<std::string> client_key;
    std::optional<std::string> server_id;
    // Set for orders alone, like order_ref; for refunds and cash movements both stay none, which
    // also switches off the search by reference.
    std::optional<std::string> ticket_id;
    std::optional<std::string> order_ref;
};

// `order` chooses the client key's member name: "idempotency_key" for orders, "client_ref" for the
// other types.
AdoptKeys adopt_keys_of(const json::value &payload, bool order)
{
    AdoptKeys keys;
    keys.client_key = ledger_json_text_member(payload, order ? "idempotency_key" : "client_ref");
    keys.server_id = ledger_json_text_member(payload, "id");
    if (order) {
        keys.ticket_id = ledger_json_text_member(payload, "open_ticket_id");
        keys.order_ref = ledger_json_text_member(payload, "order_ref");
    }
    return keys;
}

// The stored rows that are the same entity: by key, client key, service id or ticket, by the
// service id they hold, and for an order by its reference on the same till and branch. Throws
// what the database throws.
std::vector<std::string> adopt_matches(LedgerDb &db, const LedgerTable &table,
                                       const std::string &key, const AdoptKeys &keys,
                                       const json::value &payload)
{
    const auto &[client_key, server_id, ticket_id, order_ref] = keys;
    std::vector<std::string> matches;
    // Keeps each key once, in the order found. That order matters later: adopt_peer_landing and
    // adopt_target take the first fitting match.
    auto add = [&](std::string found) {
        if (std::find(matches.begin(), matches.end(), found) == matches.end())
            matches.push_back(std::move(found));
    };
    // The written key comes first, so a row already stored under it heads the matches.
    std::vector<std::string> candidates{key};
    // A key named twice (a sale keyed by its idempotency key) is looked up once.
    for (const auto *candidate : {&client_key, &server_id, &ticket_id})
        if (*candidate
            && std::find(candidates.begin(), candidates.end(), **candidate) == candidates.end())
            candidates.push_back(**candidate);
    {
        auto &find = db.statement(std::string("SELECT ") + table.key + " FROM " + table.table
                                  + " WHERE " + table.key + "=?1");
        for (const auto &candidate : candidates) {
            // One statement serves every candidate, so it must be reset before the next key is
            // bound.
            find.reset();
            find.bind(1, candidate);
            if (find.executeStep())
                add(find.getColumn(0).getString());
        }
        (void)find.tryReset();
    }
    // Catches a row kept under a local key that already carries the service's id in its server_id
    // column, which the key lookup above cannot find.
    if (server_id) {
        auto &by_server = db.statement(std::string("SELECT ") + table.key + " FROM " + table.table
                                       + " WHERE server_id=?1");
        RowsReset reset{by_server};
        by_server.bind(1, *server_id);
        if (by_server.executeStep())
            add(by_server.getColumn(0).getString());
    }
    if (!order_ref)
        return matches;
    // The same reference on another till or branch is another sale, and a row that names
    // another client key or server id is another order.
    auto &by_ref = db.statement(
        "SELECT okey, server_id, json_extract(raw, '$.idempotency_key'), "
        "EXISTS(SELECT 1 FROM outbox WHERE entity_type='order' AND entity_id=okey AND "
        "status IN ('pending','inflight','dead')) "
        "FROM ledger_orders WHERE order_ref=?1 AND branch_id=?2 AND till_id=?3");
    RowsReset reset{by_ref};
    by_ref.bind(1, *order_ref);
    by_ref.bind(2, ledger_json_text_member(payload, "branch_id").value_or(""));
    by_ref.bind(3, ledger_json_text_member(payload, "till_id").value_or(""));
    while (by_ref.executeStep()) {
        std::string okey = by_ref.getColumn(0).getString();
        if (std::find(matches.begin(), matches.end(), okey) != matches.end())
            continue;
        const auto &row_server = by_ref.getColumn(1);
        // A row with no service id may match. A row with one needs the payload to name the same
        // id; a payload without an id does not match it.
        if (!row_server.isNull() && (!server_id || row_server.getString() != *server_id))
            continue;
        const auto &row_client = by_ref.getColumn(2);
        // The same rule for the client key: a row naming "c1" is passed over when the payload
        // names "c2" or no client key at all.
        if (row_client.isText() && !row_client.getString().empty()
            && (!client_key || row_client.getString() != *client_key))
            continue;
        // An equal reference is the weakest evidence, so it does not claim a row that still has
        // commands in the outbox, refused ones included. Such a row can still match by key or
        // service id above.
        if (by_ref.getColumn(3).getInt64() != 0)
            continue;
        matches.push_back(std::move(okey));
    }
    return matches;
}

// A peer's copy never merges away the device's own rows or queued work: it lands on the first
// such row, whose write then keeps what the device holds. None when no match is one.
CoreResult<std::optional<std::string>> adopt_peer_landing(LedgerDb &db, std::string_view type,
                                                          const LedgerTable &table,
                                                          const std::vector<std::string> &matches)
{
    auto &marks = db.statement(std::string("SELECT origin FROM ") + table.table + " WHERE "
                               + table.key + "=?1");
    for (const auto &m : matches) {
        // Reset before each bind, and again after the read, so this statement is not left open
        // while the outbox is queried.
        marks.reset();
        marks.bind(1, m);
        const bool local = marks.executeStep() && marks.getColumn(0).getString() == "local";
        (void)marks.tryReset();
        auto queued = ledger_has_queued_ops(db, type, m);
        if (!queued)
            return tl::unexpected(queued.error());
        // Either mark is enough: a row of server origin with a queued command is protected just
        // like a local one.
        if (local || *queued)
            return std::optional<std::string>(m);
    }
    return std::optional<std::string>{};
}

// The key the entity keeps: the client key, else the written key when it matched, else the
// first match that is not the service id.
std::string adopt_target(const std::vector<std::string> &matches, const std::string &key,
                         const AdoptKeys &keys)
{
    // Wins even when no stored row has it. With matches {"s9"} and client key "c1" the target is
    // "c1", and adopt_merge then renames the "s9" row.
    if (keys.client_key)
        return *keys.client_key;
    if (std::find(matches.begin(), matches.end(), key) != matches.end())
        return key;
    // Prefers a local key over the service's id. If the service id is the sole match it is kept,
    // and with no match at all the written key stands.
    auto differs = std::find_if(matches.begin(), matches.end(), [&](const std::string &m) {
        return !keys.server_id || m != *keys.server_id;
    });
    return differs != matches.end() ? *differs : !matches.empty() ? matches.front() : key;
}

// The other matches merged into the target: the newest of them renamed to the target when the
// target has no row, the rest deleted, their unsettled commands moved over, and the target
// raised to the highest sequence and acknowledgement among them. Throws what the database
// throws.
CoreResult<void> adopt_merge(LedgerDb &db, std::string_view type, const LedgerTable &table,
                             const std::vector<std::string> &matches,
                             const std::vector<std::string> &others, const std::string &target)
{
    const std::string type_text(type);
    int64_t top_seq = 0, top_acked = 0;
    std::optional<std::string> first_server;
    // Runs parallel to `others`: both walk `matches` in order and leave out the target, so seqs[i]
    // belongs to others[i]. A change to either filter must be made to both.
    std::vector<int64_t> seqs;
    {
        auto &marks = db.statement(std::string("SELECT srv_seq, acked, server_id FROM ")
                                   + table.table + " WHERE " + table.key + "=?1");
        for (const auto &m : matches) {
            marks.reset();
            marks.bind(1, m);
            // Every match was read from the table moments before, so a missing row means that the
            // state is not what the merge relies on; it stops before changing anything.
            if (!marks.executeStep())
                return tl::unexpected(CoreError::db("ledger row vanished during adoption"));
            const int64_t seq = marks.getColumn(0).getInt64();
            top_seq = std::max(top_seq, seq);
            top_acked = std::max(top_acked, marks.getColumn(1).getInt64());
            // The first service id in match order is remembered, because the row holding it may be
            // among those deleted below.
            if (!first_server && !marks.getColumn(2).isNull())
                first_server = marks.getColumn(2).getString();
            if (m != target)
                seqs.push_back(seq);
        }
        (void)marks.tryReset();
    }
    const std::string del = rows_sql(table, "DELETE FROM ", " WHERE ", "=?1");
    // Settled commands stay where they were: moving them made every merge cost every command
    // the entity ever had, so a service repeating one id made each acknowledgement slower
    // than the last. One acknowledged in the transaction under way (its synced_at not yet
    // set, or the one the connection is acknowledging) still follows its entity.
    const std::string move_ops
        = "UPDATE outbox SET entity_id=?1 WHERE entity_type=?2 AND entity_id=?3 AND "
          "(status<>'acked' OR synced_at IS NULL OR seq=?4)";
    const auto acknowledging = db.acknowledging();
    // Binds the texts in order from ?1. The move statement alone has a fourth parameter: the
    // command being acknowledged, or null when there is none, and a comparison with null picks no
    // command.
    auto run = [&](const std::string &sql, std::initializer_list<std::string> binds) {
        SQLite::Statement st(db.db(), sql);
        int i = 1;
        for (const auto &b : binds)
            st.bind(i++, b);
        if (sql == move_ops) {
            if (acknowledging)
                st.bind(i, *acknowledging);
            else
                st.bind(i);
        }
        st.exec();
    };
    std::optional<std::string> source;
    // The target has no row, so one of the others has to become it. `others` must not be empty
    // here, which the caller ensures by returning early.
    if (std::find(matches.begin(), matches.end(), target) == matches.end()) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < others.size(); ++i)
            if (seqs[i] > seqs[best])
                best = i;
        source = others[best];
        for (const auto &other : others)
            if (other != *source)
                run(del, {other});
        // Renaming keeps the row's content and its remaining columns; just the key changes.
        run(std::string("UPDATE ") + table.table + " SET " + table.key + "=?1 WHERE " + table.key
                + "=?2",
            {target, *source});
        run(move_ops, {target, type_text, *source});
    } else {
        // The target's own content stays, even if a deleted row had a higher sequence. What
        // survives of the others is what the update at the end carries over.
        for (const auto &other : others)
            run(del, {other});
    }
    // The renamed row's commands have already been moved, so it is passed over here.
    for (const auto &other : others)
        if (!source || other != *source)
            run(move_ops, {target, type_text, other});
    // Raises and fills, but does not lower or replace: a target with sequence 4, not acknowledged,
    // merged with one at 9 and acknowledged ends at 9 and acknowledged. A service id it already
    // has is kept.
    SQLite::Statement raise(db.db(),
                            rows_sql(table, "UPDATE ",
                                     " SET srv_seq=MAX(srv_seq, ?1), acked=MAX(acked, ?2), "
                                     "server_id=COALESCE(server_id, ?3) WHERE ",
                                     "=?4"));
    raise.bind(1, top_seq);
    raise.bind(2, top_acked);
    if (first_server)
        raise.bind(3, *first_server);
    else
        raise.bind(3);
    raise.bind(4, target);
    raise.exec();
    return {};
}

} // namespace

// Answers the key the caller should write under. It may already have deleted or renamed rows and
// moved commands by then, in several statements, so it belongs inside the caller's transaction.
CoreResult<std::string> ledger_adopt_server_key(LedgerDb &db, std::string_view type,
                                                const json::value &payload, const std::string &key,
                                                WriteOrigin origin)
{
    const auto table = ledger_table_of(type);
    // Tills are not re-keyed, and a type without a table has nothing to match, so both keep the
    // key they came with.
    if (type == "till" || !table)
        return key;
    const AdoptKeys keys = adopt_keys_of(payload, type == "order");
    try {
        const auto matches = adopt_matches(db, *table, key, keys, payload);
        // Must come before the target is chosen, since the merge below could delete a local row. A
        // landing key ends the call with nothing changed; without one, a peer's copy merges like
        // any other.
        if (origin == WriteOrigin::Peer) {
            auto landing = adopt_peer_landing(db, type, *table, matches);
            if (!landing)
                return tl::unexpected(landing.error());
            if (*landing)
                return **landing;
        }
        const std::string target = adopt_target(matches, key, keys);
        std::vector<std::string> others;
        for (const auto &m : matches)
            if (m != target)
                others.push_back(m);
        // Covers a lone match that already has the target key, and no match at all; in the latter
        // case the answer can be a client key under which nothing is stored yet.
        if (others.empty())
            return target;
        if (auto merged = adopt_merge(db, type, *table, matches, others, target); !merged)
            return tl::unexpected(merged.error());
        // Each matched row now lives under this key, so a write with it updates the merged row and
        // does not add a second one.
        return target;
    } catch (const std::exception &e) {
        // The helpers let database exceptions pass, so this is where they become a CoreResult;
        // statements that ran before the failure are not undone here.
        return tl::unexpected(core_error_from_db(e));
    }
}

} // namespace velto::core
