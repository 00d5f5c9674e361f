#include "core/ledger/rows.h"

#include "core/store/store.h"

#include <SQLiteCpp/Statement.h>

#include <boost/json.hpp>

#include <algorithm>
#include <chrono>
#include <string_view>
#include <vector>

namespace velto::core {

namespace {

namespace json = boost::json;

constexpr LedgerTable kLedgerTables[] = {
    {"ledger_tills", "id"},
    {"ledger_orders", "okey"},
    {"ledger_refunds", "rkey"},
    {"ledger_cash", "ckey"},
};
constexpr const char *kLedgerTypes[] = {"till", "order", "refund", "cash_movement"};

CoreResult<LedgerTable> ledger_require_table(const std::string &type)
{
    if (auto table = ledger_table_of(type))
        return *table;
    return tl::unexpected(CoreError::internal("ledger type"));
}

std::string ledger_sql(const LedgerTable &t, std::string_view before_table,
                       std::string_view before_key, std::string_view after_key)
{
    std::string sql(before_table);
    sql += t.table;
    sql += before_key;
    sql += t.key;
    sql += after_key;
    return sql;
}

json::value ledger_sorted(const json::value &value)
{
    if (value.is_object()) {
        std::vector<std::pair<std::string_view, const json::value *>> members;
        for (const auto &member : value.get_object())
            members.emplace_back(member.key(), &member.value());
        std::stable_sort(members.begin(), members.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        json::object sorted;
        for (const auto &[key, member] : members)
            sorted[key] = ledger_sorted(*member);
        return sorted;
    }
    if (value.is_array()) {
        json::array sorted;
        for (const auto &item : value.get_array())
            sorted.push_back(ledger_sorted(item));
        return sorted;
    }
    return value;
}

std::optional<std::string> ledger_text_member(const json::value &payload, const char *name)
{
    if (!payload.is_object())
        return std::nullopt;
    const auto *v = payload.get_object().if_contains(name);
    if (!v || !v->is_string() || v->get_string().empty())
        return std::nullopt;
    return std::string(v->get_string());
}

std::optional<int64_t> ledger_int_member(const json::value &payload, const char *name)
{
    if (!payload.is_object())
        return std::nullopt;
    const auto *v = payload.get_object().if_contains(name);
    if (!v)
        return std::nullopt;
    if (v->is_int64())
        return v->get_int64();
    if (v->is_uint64() && v->get_uint64() <= static_cast<uint64_t>(INT64_MAX))
        return static_cast<int64_t>(v->get_uint64());
    return std::nullopt;
}

std::optional<int64_t> ledger_bool_member(const json::value &payload, const char *name)
{
    if (!payload.is_object())
        return std::nullopt;
    const auto *v = payload.get_object().if_contains(name);
    if (!v || !v->is_bool())
        return std::nullopt;
    return v->get_bool() ? 1 : 0;
}

template<class T>
void ledger_bind_opt(SQLite::Statement &st, int index, const std::optional<T> &value)
{
    if (value)
        st.bind(index, *value);
    else
        st.bind(index);
}

int64_t ledger_now_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

std::string ledger_json_text(const json::value &value)
{
    return json::serialize(ledger_sorted(value));
}

std::optional<LedgerTable> ledger_table_of(const std::string &type)
{
    for (std::size_t i = 0; i < std::size(kLedgerTypes); ++i)
        if (type == kLedgerTypes[i])
            return kLedgerTables[i];
    return std::nullopt;
}

CoreResult<std::optional<LedgerRow>> ledger_read_row(SQLite::Database &db, const std::string &type,
                                                     const std::string &key)
{
    auto table = ledger_require_table(type);
    if (!table)
        return tl::unexpected(table.error());
    try {
        SQLite::Statement st(db,
                             ledger_sql(*table, "SELECT raw, srv_raw, srv_seq, origin, acked FROM ",
                                        " WHERE ", "=?1"));
        st.bind(1, key);
        if (!st.executeStep())
            return std::optional<LedgerRow>{};
        LedgerRow row;
        json::error_code ec;
        row.raw = json::parse(st.getColumn(0).getString(), ec);
        if (ec)
            row.raw = nullptr;
        if (!st.getColumn(1).isNull()) {
            json::error_code srv_ec;
            auto srv = json::parse(st.getColumn(1).getString(), srv_ec);
            if (!srv_ec)
                row.srv = std::move(srv);
        }
        row.srv_seq = st.getColumn(2).getInt64();
        row.origin = st.getColumn(3).getString();
        row.acked = st.getColumn(4).getInt64() != 0;
        return std::optional<LedgerRow>(std::move(row));
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

CoreResult<std::optional<LedgerRowState>>
ledger_row_state(SQLite::Database &db, const std::string &type, const std::string &key)
{
    auto table = ledger_require_table(type);
    if (!table)
        return tl::unexpected(table.error());
    try {
        SQLite::Statement st(
            db, ledger_sql(*table, "SELECT srv_seq, origin, acked, ack_seq, peer_seq FROM ",
                           " WHERE ", "=?1"));
        st.bind(1, key);
        if (!st.executeStep())
            return std::optional<LedgerRowState>{};
        LedgerRowState state;
        state.srv_seq = st.getColumn(0).getInt64();
        state.origin = st.getColumn(1).getString();
        state.acked = st.getColumn(2).getInt64() != 0;
        if (!st.getColumn(3).isNull())
            state.ack_seq = st.getColumn(3).getInt64();
        if (!st.getColumn(4).isNull())
            state.peer_seq = st.getColumn(4).getInt64();
        return std::optional<LedgerRowState>(std::move(state));
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

CoreResult<int64_t> ledger_delete_row(SQLite::Database &db, const std::string &type,
                                      const std::string &key)
{
    auto table = ledger_require_table(type);
    if (!table)
        return tl::unexpected(table.error());
    try {
        SQLite::Statement st(db, ledger_sql(*table, "DELETE FROM ", " WHERE ", "=?1"));
        st.bind(1, key);
        return static_cast<int64_t>(st.exec());
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

CoreResult<void> ledger_note_ack_seq(Store::Lock &l, const std::string &entity_type,
                                     const std::string &entity_id, int64_t sync_seq)
{
    const auto table = ledger_table_of(entity_type);
    if (!table)
        return {};
    try {
        // Cached: every acknowledgement of a ledger entity runs it.
        auto &st = l.cached(ledger_sql(*table, "UPDATE ",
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

CoreResult<bool> ledger_has_pending_ops(SQLite::Database &db, const std::string &entity_type,
                                        const std::string &entity_id)
{
    try {
        SQLite::Statement st(
            db, "SELECT 1 FROM outbox WHERE entity_type=?1 AND entity_id=?2 AND status IN "
                "('pending','inflight','dead') LIMIT 1");
        st.bind(1, entity_type);
        st.bind(2, entity_id);
        return st.executeStep();
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

CoreResult<std::optional<std::string>> ledger_order_key_of(SQLite::Database &db,
                                                           const std::string &order_id)
{
    try {
        SQLite::Statement st(
            db, "SELECT okey FROM ledger_orders WHERE okey=?1 OR server_id=?1 LIMIT 1");
        st.bind(1, order_id);
        if (!st.executeStep())
            return std::optional<std::string>{};
        return std::optional<std::string>(st.getColumn(0).getString());
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

std::optional<std::string> ledger_client_key_of(const std::string &type, const json::value &payload)
{
    std::optional<std::string> key;
    if (type == "cash_movement" || type == "refund")
        key = ledger_text_member(payload, "client_ref");
    else if (type == "order")
        key = ledger_text_member(payload, "idempotency_key");
    return key ? key : ledger_text_member(payload, "id");
}

CoreResult<std::string> ledger_adopt_server_key(SQLite::Database &db, const std::string &type,
                                                const json::value &payload, const std::string &key)
{
    const auto table = ledger_table_of(type);
    if (type == "till" || !table)
        return key;
    const bool order = type == "order";
    const auto client_key = ledger_text_member(payload, order ? "idempotency_key" : "client_ref");
    const auto server_id = ledger_text_member(payload, "id");
    const auto ticket_id = order ? ledger_text_member(payload, "open_ticket_id") : std::nullopt;
    const auto order_ref = order ? ledger_text_member(payload, "order_ref") : std::nullopt;
    try {
        std::vector<std::string> matches;
        auto add = [&](std::string found) {
            if (std::find(matches.begin(), matches.end(), found) == matches.end())
                matches.push_back(std::move(found));
        };
        std::vector<std::string> candidates{key};
        for (const auto *candidate : {&client_key, &server_id, &ticket_id})
            if (*candidate)
                candidates.push_back(**candidate);
        SQLite::Statement find(db, std::string("SELECT ") + table->key + " FROM " + table->table
                                       + " WHERE " + table->key + "=?1");
        for (const auto &candidate : candidates) {
            find.reset();
            find.bind(1, candidate);
            if (find.executeStep())
                add(find.getColumn(0).getString());
        }
        if (server_id) {
            SQLite::Statement by_server(db, std::string("SELECT ") + table->key + " FROM "
                                                + table->table + " WHERE server_id=?1");
            by_server.bind(1, *server_id);
            if (by_server.executeStep())
                add(by_server.getColumn(0).getString());
        }
        if (order_ref) {
            SQLite::Statement by_ref(db, "SELECT okey FROM ledger_orders WHERE order_ref=?1");
            by_ref.bind(1, *order_ref);
            while (by_ref.executeStep())
                add(by_ref.getColumn(0).getString());
        }
        const bool key_matched = std::find(matches.begin(), matches.end(), key) != matches.end();
        std::string target;
        if (client_key) {
            target = *client_key;
        } else if (key_matched) {
            target = key;
        } else {
            auto differs = std::find_if(matches.begin(), matches.end(), [&](const std::string &m) {
                return !server_id || m != *server_id;
            });
            target = differs != matches.end() ? *differs : !matches.empty() ? matches.front() : key;
        }
        std::vector<std::string> others;
        for (const auto &m : matches)
            if (m != target)
                others.push_back(m);
        if (others.empty())
            return target;

        int64_t top_seq = 0, top_acked = 0;
        std::optional<std::string> first_server;
        SQLite::Statement marks(db, std::string("SELECT srv_seq, acked, server_id FROM ")
                                        + table->table + " WHERE " + table->key + "=?1");
        std::vector<int64_t> seqs;
        for (const auto &m : matches) {
            marks.reset();
            marks.bind(1, m);
            if (!marks.executeStep())
                return tl::unexpected(CoreError::db("ledger row vanished during adoption"));
            const int64_t seq = marks.getColumn(0).getInt64();
            top_seq = std::max(top_seq, seq);
            top_acked = std::max(top_acked, marks.getColumn(1).getInt64());
            if (!first_server && !marks.getColumn(2).isNull())
                first_server = marks.getColumn(2).getString();
            if (m != target)
                seqs.push_back(seq);
        }
        const std::string del = ledger_sql(*table, "DELETE FROM ", " WHERE ", "=?1");
        const std::string move_ops
            = "UPDATE outbox SET entity_id=?1 WHERE entity_type=?2 AND entity_id=?3";
        auto run = [&](const std::string &sql, std::initializer_list<std::string> binds) {
            SQLite::Statement st(db, sql);
            int i = 1;
            for (const auto &b : binds)
                st.bind(i++, b);
            st.exec();
        };
        std::optional<std::string> source;
        if (std::find(matches.begin(), matches.end(), target) == matches.end()) {
            std::size_t best = 0;
            for (std::size_t i = 1; i < others.size(); ++i)
                if (seqs[i] > seqs[best])
                    best = i;
            source = others[best];
            for (const auto &other : others)
                if (other != *source)
                    run(del, {other});
            run(std::string("UPDATE ") + table->table + " SET " + table->key + "=?1 WHERE "
                    + table->key + "=?2",
                {target, *source});
            run(move_ops, {target, type, *source});
        } else {
            for (const auto &other : others)
                run(del, {other});
        }
        for (const auto &other : others)
            if (!source || other != *source)
                run(move_ops, {target, type, other});
        SQLite::Statement raise(db,
                                ledger_sql(*table, "UPDATE ",
                                           " SET srv_seq=MAX(srv_seq, ?1), acked=MAX(acked, ?2), "
                                           "server_id=COALESCE(server_id, ?3) WHERE ",
                                           "=?4"));
        raise.bind(1, top_seq);
        raise.bind(2, top_acked);
        ledger_bind_opt(raise, 3, first_server);
        raise.bind(4, target);
        raise.exec();
        return target;
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

CoreResult<std::string> ledger_write_row(SQLite::Database &db, const std::string &type,
                                         const std::string &given_key, const json::value &payload,
                                         LedgerWriteOrigin origin,
                                         const std::optional<json::value> &server_version)
{
    auto adopted = ledger_adopt_server_key(db, type, payload, given_key);
    if (!adopted)
        return tl::unexpected(adopted.error());
    const std::string key = *adopted;
    auto state = ledger_row_state(db, type, key);
    if (!state)
        return tl::unexpected(state.error());
    const int64_t stored_seq = *state ? (*state)->srv_seq : 0;
    const int64_t stored_acked = *state && (*state)->acked ? 1 : 0;
    using K = LedgerWriteOrigin::Kind;
    const char *origin_text = origin.kind == K::local  ? "local"
                              : origin.kind == K::peer ? "peer"
                                                       : "server";
    const int64_t srv_seq = origin.kind == K::synced ? origin.seq
                            : origin.kind == K::peer ? 0
                                                     : stored_seq;
    const int64_t acked = origin.kind == K::acked                              ? 1
                          : origin.kind == K::synced || origin.kind == K::peer ? 0
                                                                               : stored_acked;
    const std::string raw = ledger_json_text(payload);
    const std::optional<std::string> srv_raw
        = server_version ? std::optional<std::string>(ledger_json_text(*server_version))
                         : std::nullopt;
    const int64_t now = ledger_now_ms();
    const auto server_id
        = origin.kind == K::local ? std::nullopt : ledger_text_member(payload, "id");
    auto text = [&](const char *name, const char *fallback = "") {
        return ledger_text_member(payload, name).value_or(fallback);
    };
    auto integer = [&](const char *name) { return ledger_int_member(payload, name).value_or(0); };
    try {
        if (type == "till") {
            SQLite::Statement st(
                db,
                "INSERT INTO ledger_tills(id, branch_id, teller_id, status, opening_cash, "
                "closing_cash_system, opened_at, closed_at, raw, srv_raw, srv_seq, origin, "
                "local_updated_at, acked) VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14)\n"
                "ON CONFLICT(id) DO UPDATE SET branch_id=excluded.branch_id, "
                "teller_id=excluded.teller_id, status=excluded.status, "
                "opening_cash=excluded.opening_cash, "
                "closing_cash_system=excluded.closing_cash_system, "
                "opened_at=excluded.opened_at, closed_at=excluded.closed_at, raw=excluded.raw, "
                "srv_raw=excluded.srv_raw, srv_seq=excluded.srv_seq, origin=excluded.origin, "
                "local_updated_at=excluded.local_updated_at, acked=excluded.acked");
            st.bind(1, key);
            st.bind(2, text("branch_id"));
            st.bind(3, text("teller_id"));
            st.bind(4, text("status", "open"));
            st.bind(5, integer("opening_cash"));
            ledger_bind_opt(st, 6, ledger_int_member(payload, "closing_cash_system"));
            st.bind(7, text("opened_at"));
            ledger_bind_opt(st, 8, ledger_text_member(payload, "closed_at"));
            st.bind(9, raw);
            ledger_bind_opt(st, 10, srv_raw);
            st.bind(11, srv_seq);
            st.bind(12, origin_text);
            st.bind(13, now);
            st.bind(14, acked);
            st.exec();
        } else if (type == "order") {
            SQLite::Statement st(
                db,
                "INSERT INTO ledger_orders(okey, server_id, order_ref, branch_id, till_id, "
                "status, payment_method, total_amount, tip_amount, tip_is_cash, "
                "tip_payment_method, "
                "created_at, raw, srv_raw, srv_seq, origin, acked, local_updated_at, order_number, "
                "device_code) VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,"
                "?18,?19,?20)\n"
                "ON CONFLICT(okey) DO UPDATE SET "
                "server_id=COALESCE(excluded.server_id, ledger_orders.server_id), "
                "order_ref=excluded.order_ref, branch_id=excluded.branch_id, "
                "till_id=excluded.till_id, status=excluded.status, "
                "payment_method=excluded.payment_method, total_amount=excluded.total_amount, "
                "tip_amount=excluded.tip_amount, tip_is_cash=excluded.tip_is_cash, "
                "tip_payment_method=excluded.tip_payment_method, created_at=excluded.created_at, "
                "raw=excluded.raw, srv_raw=excluded.srv_raw, srv_seq=excluded.srv_seq, "
                "origin=excluded.origin, acked=excluded.acked, "
                "local_updated_at=excluded.local_updated_at, order_number=excluded.order_number, "
                "device_code=excluded.device_code");
            st.bind(1, key);
            ledger_bind_opt(st, 2, server_id);
            ledger_bind_opt(st, 3, ledger_text_member(payload, "order_ref"));
            st.bind(4, text("branch_id"));
            st.bind(5, text("till_id"));
            st.bind(6, text("status", "completed"));
            st.bind(7, text("payment_method"));
            st.bind(8, integer("total_amount"));
            st.bind(9, integer("tip_amount"));
            ledger_bind_opt(st, 10, ledger_bool_member(payload, "tip_is_cash"));
            ledger_bind_opt(st, 11, ledger_text_member(payload, "tip_payment_method"));
            st.bind(12, text("created_at"));
            st.bind(13, raw);
            ledger_bind_opt(st, 14, srv_raw);
            st.bind(15, srv_seq);
            st.bind(16, origin_text);
            st.bind(17, acked);
            st.bind(18, now);
            ledger_bind_opt(st, 19, ledger_int_member(payload, "order_number"));
            ledger_bind_opt(st, 20, ledger_text_member(payload, "device_code"));
            st.exec();
            SQLite::Statement clear(db, "DELETE FROM ledger_payments WHERE okey=?1");
            clear.bind(1, key);
            clear.exec();
            const auto *legs
                = payload.is_object() ? payload.get_object().if_contains("payment_legs") : nullptr;
            if (legs && legs->is_array()) {
                SQLite::Statement leg(
                    db, "INSERT INTO ledger_payments(okey, idx, method, amount, is_cash) "
                        "VALUES(?1,?2,?3,?4,?5)");
                int64_t idx = 0;
                for (const auto &item : legs->get_array()) {
                    leg.reset();
                    leg.bind(1, key);
                    leg.bind(2, idx++);
                    leg.bind(3, ledger_text_member(item, "method").value_or(""));
                    leg.bind(4, ledger_int_member(item, "amount").value_or(0));
                    ledger_bind_opt(leg, 5, ledger_bool_member(item, "is_cash"));
                    leg.exec();
                }
            }
        } else if (type == "refund") {
            SQLite::Statement st(
                db,
                "INSERT INTO ledger_refunds(rkey, server_id, order_id, till_id, amount, method, "
                "is_cash, issued_at, raw, srv_raw, srv_seq, origin, acked, local_updated_at) "
                "VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14)\n"
                "ON CONFLICT(rkey) DO UPDATE SET "
                "server_id=COALESCE(excluded.server_id, ledger_refunds.server_id), "
                "order_id=excluded.order_id, till_id=excluded.till_id, amount=excluded.amount, "
                "method=excluded.method, is_cash=excluded.is_cash, issued_at=excluded.issued_at, "
                "raw=excluded.raw, srv_raw=excluded.srv_raw, srv_seq=excluded.srv_seq, "
                "origin=excluded.origin, acked=excluded.acked, "
                "local_updated_at=excluded.local_updated_at");
            st.bind(1, key);
            ledger_bind_opt(st, 2, server_id);
            st.bind(3, text("order_id"));
            st.bind(4, text("till_id"));
            st.bind(5, integer("amount"));
            st.bind(6, text("method"));
            st.bind(7, ledger_bool_member(payload, "is_cash").value_or(0) == 1 ? 1 : 0);
            st.bind(8, text("issued_at"));
            st.bind(9, raw);
            ledger_bind_opt(st, 10, srv_raw);
            st.bind(11, srv_seq);
            st.bind(12, origin_text);
            st.bind(13, acked);
            st.bind(14, now);
            st.exec();
        } else if (type == "cash_movement") {
            SQLite::Statement st(
                db, "INSERT INTO ledger_cash(ckey, server_id, till_id, amount, kind, corrects_id, "
                    "created_at, raw, srv_raw, srv_seq, origin, acked, local_updated_at) "
                    "VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13)\n"
                    "ON CONFLICT(ckey) DO UPDATE SET "
                    "server_id=COALESCE(excluded.server_id, ledger_cash.server_id), "
                    "till_id=excluded.till_id, amount=excluded.amount, kind=excluded.kind, "
                    "corrects_id=excluded.corrects_id, created_at=excluded.created_at, "
                    "raw=excluded.raw, srv_raw=excluded.srv_raw, srv_seq=excluded.srv_seq, "
                    "origin=excluded.origin, acked=excluded.acked, "
                    "local_updated_at=excluded.local_updated_at");
            st.bind(1, key);
            ledger_bind_opt(st, 2, server_id);
            st.bind(3, text("till_id"));
            st.bind(4, integer("amount"));
            st.bind(5, text("kind"));
            ledger_bind_opt(st, 6, ledger_text_member(payload, "corrects_id"));
            st.bind(7, text("created_at"));
            st.bind(8, raw);
            ledger_bind_opt(st, 9, srv_raw);
            st.bind(10, srv_seq);
            st.bind(11, origin_text);
            st.bind(12, acked);
            st.bind(13, now);
            st.exec();
        } else {
            return tl::unexpected(CoreError::internal("ledger type"));
        }
        const auto table = *ledger_table_of(type);
        if (origin.kind == K::synced) {
            SQLite::Statement st(
                db, ledger_sql(table, "UPDATE ", " SET ack_seq=NULL, peer_seq=NULL WHERE ",
                               "=?1 AND (ack_seq IS NOT NULL OR peer_seq IS NOT NULL)"));
            st.bind(1, key);
            st.exec();
        } else if (origin.kind == K::peer) {
            SQLite::Statement st(db,
                                 ledger_sql(table, "UPDATE ", " SET peer_seq=?1 WHERE ", "=?2"));
            st.bind(1, origin.seq);
            st.bind(2, key);
            st.exec();
        }
        return key;
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

} // namespace velto::core
