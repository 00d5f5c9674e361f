#include "core/ledger/rows.h"

#include "core/ledger/rows_json.h"
#include "core/ledger/spot_views.h"

#include <SQLiteCpp/Statement.h>

#include <boost/json.hpp>

#include <array>

namespace velto::core {

namespace {

namespace json = boost::json;

// A peer's amounts are whole piastres within the limit, either sign; an absent or null
// member is left to the column's default.
bool rows_peer_amount_ok(const json::value &payload, const char *name)
{
    if (!payload.is_object())
        return true;
    const auto *v = payload.get_object().if_contains(name);
    if (!v || v->is_null())
        return true;
    const auto amount = ledger_json_int(payload, name);
    return amount && *amount <= kLedgerPeerAmountLimit && *amount >= -kLedgerPeerAmountLimit;
}

bool rows_peer_amounts_ok(std::string_view type, const json::value &payload)
{
    static constexpr std::array<const char *, 3> kTill
        = {"opening_cash", "closing_cash_system", "closing_cash_declared"};
    static constexpr std::array<const char *, 3> kOrder = {"total_amount", "tip_amount", "amount"};
    static constexpr std::array<const char *, 3> kOther = {"amount", "amount", "amount"};
    const auto &names = type == "till" ? kTill : type == "order" ? kOrder : kOther;
    for (const char *name : names)
        if (!rows_peer_amount_ok(payload, name))
            return false;
    if (type == "order" && payload.is_object())
        if (const auto *legs = payload.get_object().if_contains("payment_legs");
            legs && legs->is_array())
            for (const auto &leg : legs->get_array())
                if (!rows_peer_amount_ok(leg, "amount"))
                    return false;
    return true;
}

template<class T>
void rows_bind_opt(SQLite::Statement &st, int index, const std::optional<T> &value)
{
    if (value)
        st.bind(index, *value);
    else
        st.bind(index);
}

constexpr const char *kUpsertTill
    = "INSERT INTO ledger_tills(id, branch_id, teller_id, status, opening_cash, "
      "closing_cash_system, opened_at, closed_at, raw, srv_raw, srv_seq, origin, "
      "local_updated_at, acked) VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14)\n"
      "ON CONFLICT(id) DO UPDATE SET branch_id=excluded.branch_id, "
      "teller_id=excluded.teller_id, status=excluded.status, "
      "opening_cash=excluded.opening_cash, closing_cash_system=excluded.closing_cash_system, "
      "opened_at=excluded.opened_at, closed_at=excluded.closed_at, raw=excluded.raw, "
      "srv_raw=excluded.srv_raw, srv_seq=excluded.srv_seq, origin=excluded.origin, "
      "local_updated_at=excluded.local_updated_at, acked=excluded.acked";

constexpr const char *kUpsertOrder
    = "INSERT INTO ledger_orders(okey, server_id, order_ref, branch_id, till_id, status, "
      "payment_method, total_amount, tip_amount, tip_is_cash, tip_payment_method, created_at, "
      "raw, srv_raw, srv_seq, origin, acked, local_updated_at, order_number, device_code) "
      "VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,?20)\n"
      "ON CONFLICT(okey) DO UPDATE SET "
      "server_id=COALESCE(excluded.server_id, ledger_orders.server_id), "
      "order_ref=excluded.order_ref, branch_id=excluded.branch_id, till_id=excluded.till_id, "
      "status=excluded.status, payment_method=excluded.payment_method, "
      "total_amount=excluded.total_amount, tip_amount=excluded.tip_amount, "
      "tip_is_cash=excluded.tip_is_cash, tip_payment_method=excluded.tip_payment_method, "
      "created_at=excluded.created_at, raw=excluded.raw, srv_raw=excluded.srv_raw, "
      "srv_seq=excluded.srv_seq, origin=excluded.origin, acked=excluded.acked, "
      "local_updated_at=excluded.local_updated_at, order_number=excluded.order_number, "
      "device_code=excluded.device_code";

constexpr const char *kUpsertRefund
    = "INSERT INTO ledger_refunds(rkey, server_id, order_id, till_id, amount, method, is_cash, "
      "issued_at, raw, srv_raw, srv_seq, origin, acked, local_updated_at) "
      "VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14)\n"
      "ON CONFLICT(rkey) DO UPDATE SET "
      "server_id=COALESCE(excluded.server_id, ledger_refunds.server_id), "
      "order_id=excluded.order_id, till_id=excluded.till_id, amount=excluded.amount, "
      "method=excluded.method, is_cash=excluded.is_cash, issued_at=excluded.issued_at, "
      "raw=excluded.raw, srv_raw=excluded.srv_raw, srv_seq=excluded.srv_seq, "
      "origin=excluded.origin, acked=excluded.acked, local_updated_at=excluded.local_updated_at";

constexpr const char *kUpsertCash
    = "INSERT INTO ledger_cash(ckey, server_id, till_id, amount, kind, corrects_id, created_at, "
      "raw, srv_raw, srv_seq, origin, acked, local_updated_at) "
      "VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13)\n"
      "ON CONFLICT(ckey) DO UPDATE SET "
      "server_id=COALESCE(excluded.server_id, ledger_cash.server_id), "
      "till_id=excluded.till_id, amount=excluded.amount, kind=excluded.kind, "
      "corrects_id=excluded.corrects_id, created_at=excluded.created_at, raw=excluded.raw, "
      "srv_raw=excluded.srv_raw, srv_seq=excluded.srv_seq, origin=excluded.origin, "
      "acked=excluded.acked, local_updated_at=excluded.local_updated_at";

} // namespace

CoreResult<std::string> ledger_write_row(LedgerDb &db, std::string_view type,
                                         const std::string &given_key, const json::value &payload,
                                         WriteOrigin origin, int64_t origin_seq,
                                         const std::optional<json::value> &server_version)
{
    const auto table = ledger_table_of(type);
    if (!table)
        return tl::unexpected(CoreError::internal("ledger type"));
    if (origin == WriteOrigin::Peer && !rows_peer_amounts_ok(type, payload))
        return tl::unexpected(CoreError::invalid(
            "amount", "peer copy of a " + std::string(type) + " carries an amount out of range"));
    auto adopted = ledger_adopt_server_key(db, type, payload, given_key, origin);
    if (!adopted)
        return tl::unexpected(adopted.error());
    const std::string key = *adopted;
    auto state = ledger_row_state(db, type, key);
    if (!state)
        return tl::unexpected(state.error());
    // The device's own view outranks a peer's copy until the service confirms it.
    if (origin == WriteOrigin::Peer && *state && (*state)->origin == "local")
        return key;
    const int64_t stored_seq = *state ? (*state)->srv_seq : 0;
    const int64_t stored_acked = *state && (*state)->acked ? 1 : 0;
    const char *origin_text = origin == WriteOrigin::Local  ? "local"
                              : origin == WriteOrigin::Peer ? "peer"
                                                            : "server";
    const int64_t srv_seq = origin == WriteOrigin::Feed   ? origin_seq
                            : origin == WriteOrigin::Peer ? 0
                                                          : stored_seq;
    const int64_t acked = origin == WriteOrigin::Acked ? 1
                          : origin == WriteOrigin::Feed || origin == WriteOrigin::Peer
                              ? 0
                              : stored_acked;
    const std::string raw = ledger_json_text(payload);
    const std::optional<std::string> srv_raw
        = server_version ? std::optional<std::string>(ledger_json_text(*server_version))
                         : std::nullopt;
    const int64_t now = ledger_now_ms();
    const auto server_id
        = origin == WriteOrigin::Local ? std::nullopt : ledger_json_text_member(payload, "id");
    auto text = [&](const char *name, const char *fallback = "") {
        return ledger_json_text_member(payload, name).value_or(fallback);
    };
    auto integer = [&](const char *name) { return ledger_json_int(payload, name).value_or(0); };
    try {
        if (type == "till") {
            auto &st = db.statement(kUpsertTill);
            st.bind(1, key);
            st.bind(2, text("branch_id"));
            st.bind(3, text("teller_id"));
            st.bind(4, text("status", "open"));
            st.bind(5, integer("opening_cash"));
            rows_bind_opt(st, 6, ledger_json_int(payload, "closing_cash_system"));
            st.bind(7, text("opened_at"));
            rows_bind_opt(st, 8, ledger_json_text_member(payload, "closed_at"));
            st.bind(9, raw);
            rows_bind_opt(st, 10, srv_raw);
            st.bind(11, srv_seq);
            st.bind(12, origin_text);
            st.bind(13, now);
            st.bind(14, acked);
            st.exec();
        } else if (type == "order") {
            auto &st = db.statement(kUpsertOrder);
            st.bind(1, key);
            rows_bind_opt(st, 2, server_id);
            rows_bind_opt(st, 3, ledger_json_text_member(payload, "order_ref"));
            st.bind(4, text("branch_id"));
            st.bind(5, text("till_id"));
            st.bind(6, text("status", "completed"));
            st.bind(7, text("payment_method"));
            st.bind(8, integer("total_amount"));
            st.bind(9, integer("tip_amount"));
            rows_bind_opt(st, 10, ledger_json_bool(payload, "tip_is_cash"));
            rows_bind_opt(st, 11, ledger_json_text_member(payload, "tip_payment_method"));
            st.bind(12, text("created_at"));
            st.bind(13, raw);
            rows_bind_opt(st, 14, srv_raw);
            st.bind(15, srv_seq);
            st.bind(16, origin_text);
            st.bind(17, acked);
            st.bind(18, now);
            rows_bind_opt(st, 19, ledger_json_int(payload, "order_number"));
            rows_bind_opt(st, 20, ledger_json_text_member(payload, "device_code"));
            st.exec();
            auto &clear = db.statement("DELETE FROM ledger_payments WHERE okey=?1");
            clear.bind(1, key);
            clear.exec();
            const auto *legs
                = payload.is_object() ? payload.get_object().if_contains("payment_legs") : nullptr;
            if (legs && legs->is_array()) {
                auto &leg = db.statement("INSERT INTO ledger_payments(okey, idx, method, amount, "
                                         "is_cash) VALUES(?1,?2,?3,?4,?5)");
                int64_t idx = 0;
                for (const auto &item : legs->get_array()) {
                    leg.reset();
                    leg.bind(1, key);
                    leg.bind(2, idx++);
                    leg.bind(3, ledger_json_text_member(item, "method").value_or(""));
                    leg.bind(4, ledger_json_int(item, "amount").value_or(0));
                    rows_bind_opt(leg, 5, ledger_json_bool(item, "is_cash"));
                    leg.exec();
                }
            }
        } else if (type == "refund") {
            auto &st = db.statement(kUpsertRefund);
            st.bind(1, key);
            rows_bind_opt(st, 2, server_id);
            st.bind(3, text("order_id"));
            st.bind(4, text("till_id"));
            st.bind(5, integer("amount"));
            st.bind(6, text("method"));
            st.bind(7, ledger_json_bool(payload, "is_cash").value_or(0) == 1 ? 1 : 0);
            st.bind(8, text("issued_at"));
            st.bind(9, raw);
            rows_bind_opt(st, 10, srv_raw);
            st.bind(11, srv_seq);
            st.bind(12, origin_text);
            st.bind(13, acked);
            st.bind(14, now);
            st.exec();
        } else {
            auto &st = db.statement(kUpsertCash);
            st.bind(1, key);
            rows_bind_opt(st, 2, server_id);
            st.bind(3, text("till_id"));
            st.bind(4, integer("amount"));
            st.bind(5, text("kind"));
            rows_bind_opt(st, 6, ledger_json_text_member(payload, "corrects_id"));
            st.bind(7, text("created_at"));
            st.bind(8, raw);
            rows_bind_opt(st, 9, srv_raw);
            st.bind(10, srv_seq);
            st.bind(11, origin_text);
            st.bind(12, acked);
            st.bind(13, now);
            st.exec();
        }
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
    if (type == "till" && origin != WriteOrigin::Local)
        if (auto views = ledger_put_till_spot_views(db, payload); !views)
            return tl::unexpected(views.error());
    try {
        if (origin == WriteOrigin::Feed) {
            auto &st = db.statement(std::string("UPDATE ") + table->table
                                    + " SET ack_seq=NULL, peer_seq=NULL WHERE " + table->key
                                    + "=?1 AND (ack_seq IS NOT NULL OR peer_seq IS NOT NULL)");
            st.bind(1, key);
            st.exec();
        } else if (origin == WriteOrigin::Peer) {
            auto &st = db.statement(std::string("UPDATE ") + table->table
                                    + " SET peer_seq=?1 WHERE " + table->key + "=?2");
            st.bind(1, origin_seq);
            st.bind(2, key);
            st.exec();
        }
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
    return key;
}

} // namespace velto::core
