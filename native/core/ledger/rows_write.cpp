/*
 * Takes one till, order, refund or cash movement as JSON and writes it to its ledger table, the
 * whole text in raw and chosen members in typed columns. ledger_write_row drives the work: it
 * checks a peer's amounts, settles the key, reads the stored row's state, derives the sync columns
 * from the write's origin and passes them to the type's upsert in a RowWrite. After the upsert it
 * stores a till's spot views and adjusts the ack and peer sequence marks. The amount checks share
 * one list of member names per type, and an order's payment legs are checked and stored along with
 * the order.
 */
#include "core/ledger/rows.h"

#include "core/ledger/rows_json.h"
#include "core/ledger/spot_views.h"

#include <SQLiteCpp/Statement.h>

#include <boost/json.hpp>

#include <array>

namespace velto::core {

namespace {

namespace json = boost::json;

// Names the money members to check, which is a wider set than the columns. closing_cash_declared,
// for example, has no column in ledger_tills and stays in raw alone, yet a bad value there still
// gets a peer's copy refused.
constexpr const char *kTillAmounts[]
    = {"opening_cash", "closing_cash_system", "closing_cash_declared", "opening_cash_original",
       "held_orders_left_open_total"};
constexpr const char *kOrderAmounts[] = {"total_amount",
                                         "tip_amount",
                                         "amount",
                                         "tax_amount",
                                         "service_charge_amount",
                                         "service_charge_waived_amount",
                                         "discount_amount"};
constexpr const char *kRefundAmounts[] = {"amount", "tax_amount", "service_charge_amount"};
constexpr const char *kCashAmounts[] = {"amount"};

// A member that is there, not null and not a JSON integer within the signed 64-bit range.
bool rows_amount_unreadable(const json::value &row, const char *name)
{
    const auto *v = ledger_json_member(row, name);
    return v && !v->is_null() && !ledger_json_int(row, name);
}

// A peer's amounts are whole piastres within the limit, either sign; an absent or null
// member is left to the column's default.
bool rows_peer_amount_ok(const json::value &payload, const char *name)
{
    const auto *v = ledger_json_member(payload, name);
    if (!v || v->is_null())
        return true;
    // The optional is tested before it is read, so a value that is no integer, such as the string
    // "1250" or 12.5, is refused here and never compared with the limit.
    const auto amount = ledger_json_int(payload, name);
    return amount && *amount <= kLedgerPeerAmountLimit && *amount >= -kLedgerPeerAmountLimit;
}

// Gives null for other types and for an order whose payment_legs is absent or no array, so callers
// treat all of these as "no legs to check". The pointer refers into row and is good only while row
// lives unchanged.
const json::array *rows_legs(std::string_view type, const json::value &row)
{
    if (type != "order")
        return nullptr;
    const auto *legs = ledger_json_member(row, "payment_legs");
    return legs && legs->is_array() ? &legs->get_array() : nullptr;
}

// One bad amount, in the row or in one of its legs, fails the whole payload. A type without listed
// amounts passes.
bool rows_peer_amounts_ok(std::string_view type, const json::value &payload)
{
    for (const char *name : ledger_amount_members(type))
        if (!rows_peer_amount_ok(payload, name))
            return false;
    if (const auto *legs = rows_legs(type, payload))
        for (const auto &leg : *legs)
            if (!rows_peer_amount_ok(leg, "amount"))
                return false;
    return true;
}

template<class T>
void rows_bind_opt(SQLite::Statement &st, int index, const std::optional<T> &value)
{
    // An empty optional has to bind NULL explicitly: resetting a SQLite statement keeps its
    // earlier bindings, so skipping the bind on a reused statement would store the previous row's
    // value.
    if (value)
        st.bind(index, *value);
    else
        st.bind(index);
}

// The column list leaves out complete, ack_seq and peer_seq, so an update keeps what the row has
// in them and a new row gets the table's defaults. srv_raw is replaced even by NULL: a write that
// brings no server version clears the stored one.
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

// COALESCE keeps a server_id already learned when the new write brings none, as a local write
// does. The conflict clause covers okey alone, so a server_id already held by a row under another
// okey still raises a constraint error.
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

namespace {

// Supplies text for the NOT NULL columns: a member that yields no text becomes the fallback
// instead of failing the insert. Nullable columns are bound from the optional directly, so that
// absence stays NULL.
std::string rows_text(const json::value &payload, const char *name, const char *fallback = "")
{
    return ledger_json_text_member(payload, name).value_or(fallback);
}

// An absent amount and an unreadable one both become 0 here, so the stored column cannot tell them
// from a real zero. The text in raw still can.
int64_t rows_integer(const json::value &payload, const char *name)
{
    return ledger_json_int(payload, name).value_or(0);
}

// The columns every ledger row carries beside its own, as one write makes them.
struct RowWrite
{
    // These four members are references to locals of ledger_write_row, which keeps the copies of
    // large texts down but means a RowWrite must not outlive the call that built it.
    const std::string &key;
    const std::string &raw;
    const std::optional<std::string> &srv_raw;
    const std::optional<std::string> &server_id;
    const char *origin_text;
    int64_t srv_seq;
    int64_t acked;
    int64_t now;
};

// Each upsert throws what the database throws.
void rows_upsert_till(LedgerDb &db, const json::value &payload, const RowWrite &w)
{
    auto &st = db.statement(kUpsertTill);
    st.bind(1, w.key);
    st.bind(2, rows_text(payload, "branch_id"));
    st.bind(3, rows_text(payload, "teller_id"));
    st.bind(4, rows_text(payload, "status", "open"));
    st.bind(5, rows_integer(payload, "opening_cash"));
    // Left NULL when there is no figure yet, unlike opening_cash, so that a till without a system
    // closing amount is not read as one that closed at 0.
    rows_bind_opt(st, 6, ledger_json_int(payload, "closing_cash_system"));
    st.bind(7, rows_text(payload, "opened_at"));
    rows_bind_opt(st, 8, ledger_json_text_member(payload, "closed_at"));
    st.bind(9, w.raw);
    rows_bind_opt(st, 10, w.srv_raw);
    st.bind(11, w.srv_seq);
    st.bind(12, w.origin_text);
    st.bind(13, w.now);
    st.bind(14, w.acked);
    st.exec();
}

// The order and its payment legs, which replace the ones stored.
void rows_upsert_order(LedgerDb &db, const json::value &payload, const RowWrite &w)
{
    auto &st = db.statement(kUpsertOrder);
    st.bind(1, w.key);
    rows_bind_opt(st, 2, w.server_id);
    rows_bind_opt(st, 3, ledger_json_text_member(payload, "order_ref"));
    st.bind(4, rows_text(payload, "branch_id"));
    st.bind(5, rows_text(payload, "till_id"));
    st.bind(6, rows_text(payload, "status", "completed"));
    st.bind(7, rows_text(payload, "payment_method"));
    st.bind(8, rows_integer(payload, "total_amount"));
    st.bind(9, rows_integer(payload, "tip_amount"));
    rows_bind_opt(st, 10, ledger_json_bool(payload, "tip_is_cash"));
    rows_bind_opt(st, 11, ledger_json_text_member(payload, "tip_payment_method"));
    st.bind(12, rows_text(payload, "created_at"));
    st.bind(13, w.raw);
    rows_bind_opt(st, 14, w.srv_raw);
    st.bind(15, w.srv_seq);
    st.bind(16, w.origin_text);
    st.bind(17, w.acked);
    st.bind(18, w.now);
    rows_bind_opt(st, 19, ledger_json_int(payload, "order_number"));
    rows_bind_opt(st, 20, ledger_json_text_member(payload, "device_code"));
    st.exec();
    // The stored legs go first because an upsert by index would leave extras behind: an order that
    // had legs 0, 1 and 2 and now has one would keep 1 and 2. A payload without payment_legs
    // therefore ends with no legs stored. The order row is written before this, since
    // ledger_payments.okey refers to it.
    auto &clear = db.statement("DELETE FROM ledger_payments WHERE okey=?1");
    clear.bind(1, w.key);
    clear.exec();
    const auto *legs
        = payload.is_object() ? payload.get_object().if_contains("payment_legs") : nullptr;
    if (legs && legs->is_array()) {
        auto &leg = db.statement("INSERT INTO ledger_payments(okey, idx, method, amount, "
                                 "is_cash) VALUES(?1,?2,?3,?4,?5)");
        int64_t idx = 0;
        for (const auto &item : legs->get_array()) {
            // SQLite refuses new bindings on a statement that has been stepped and not reset, so
            // each leg starts with a reset. idx is the leg's position in the array and completes
            // the primary key, which lets two legs share a method.
            leg.reset();
            leg.bind(1, w.key);
            leg.bind(2, idx++);
            leg.bind(3, ledger_json_text_member(item, "method").value_or(""));
            leg.bind(4, ledger_json_int(item, "amount").value_or(0));
            rows_bind_opt(leg, 5, ledger_json_bool(item, "is_cash"));
            leg.exec();
        }
    }
}

void rows_upsert_refund(LedgerDb &db, const json::value &payload, const RowWrite &w)
{
    auto &st = db.statement(kUpsertRefund);
    st.bind(1, w.key);
    rows_bind_opt(st, 2, w.server_id);
    st.bind(3, rows_text(payload, "order_id"));
    st.bind(4, rows_text(payload, "till_id"));
    st.bind(5, rows_integer(payload, "amount"));
    st.bind(6, rows_text(payload, "method"));
    // ledger_refunds.is_cash is NOT NULL, so an absent or unreadable flag counts as not cash. For
    // an order's tip and its legs the same flag is nullable and an unknown stays NULL.
    st.bind(7, ledger_json_bool(payload, "is_cash").value_or(0) == 1 ? 1 : 0);
    st.bind(8, rows_text(payload, "issued_at"));
    st.bind(9, w.raw);
    rows_bind_opt(st, 10, w.srv_raw);
    st.bind(11, w.srv_seq);
    st.bind(12, w.origin_text);
    st.bind(13, w.acked);
    st.bind(14, w.now);
    st.exec();
}

void rows_upsert_cash(LedgerDb &db, const json::value &payload, const RowWrite &w)
{
    auto &st = db.statement(kUpsertCash);
    st.bind(1, w.key);
    rows_bind_opt(st, 2, w.server_id);
    st.bind(3, rows_text(payload, "till_id"));
    st.bind(4, rows_integer(payload, "amount"));
    st.bind(5, rows_text(payload, "kind"));
    rows_bind_opt(st, 6, ledger_json_text_member(payload, "corrects_id"));
    st.bind(7, rows_text(payload, "created_at"));
    st.bind(8, w.raw);
    rows_bind_opt(st, 9, w.srv_raw);
    st.bind(10, w.srv_seq);
    st.bind(11, w.origin_text);
    st.bind(12, w.acked);
    st.bind(13, w.now);
    st.exec();
}

} // namespace

// The spans refer to static arrays, so callers may keep them. An unknown type gets an empty span,
// which makes the amount checks find nothing wrong; ledger_write_row rejects unknown types by
// table lookup before it depends on this.
std::span<const char *const> ledger_amount_members(std::string_view type)
{
    if (type == "till")
        return kTillAmounts;
    if (type == "order")
        return kOrderAmounts;
    if (type == "refund")
        return kRefundAmounts;
    if (type == "cash_movement")
        return kCashAmounts;
    return {};
}

// Stops at the first unreadable amount, row members before legs, and returns its path for the log.
// An order whose own amounts are fine but whose third leg has 12.5 gives "payment_legs[2].amount".
std::optional<std::string> ledger_unreadable_amount(std::string_view type, const json::value &row)
{
    for (const char *name : ledger_amount_members(type))
        if (rows_amount_unreadable(row, name))
            return std::string(name);
    if (const auto *legs = rows_legs(type, row))
        for (std::size_t i = 0; i < legs->size(); ++i)
            if (rows_amount_unreadable((*legs)[i], "amount"))
                return "payment_legs[" + std::to_string(i) + "].amount";
    return std::nullopt;
}

// Returns the key the row is stored under, which can differ from given_key. No transaction is
// opened here and the row, the spot views and the sequence marks are separate statements, so a
// caller that needs all or nothing must hold a transaction around the call, as the schema steps
// do.
CoreResult<std::string> ledger_write_row(LedgerDb &db, std::string_view type,
                                         const std::string &given_key, const json::value &payload,
                                         WriteOrigin origin, int64_t origin_seq,
                                         const std::optional<json::value> &server_version)
{
    const auto table = ledger_table_of(type);
    if (!table)
        return tl::unexpected(CoreError::internal("ledger type"));
    // Done before the key is adopted and before any row is written, so a refused copy reaches
    // neither step. Other origins are not held to the limit; their unreadable amounts are only
    // logged below.
    if (origin == WriteOrigin::Peer && !rows_peer_amounts_ok(type, payload))
        return tl::unexpected(CoreError::invalid(
            "amount", "peer copy of a " + std::string(type) + " carries an amount out of range"));
    auto adopted = ledger_adopt_server_key(db, type, payload, given_key, origin);
    if (!adopted)
        return tl::unexpected(adopted.error());
    // From here on this key is used for the state lookup, the upsert and the updates. Going back
    // to given_key could address a different row once a server key has been adopted.
    const std::string key = *adopted;
    // Kept as it came, but no total is made of it: its columns would read 0.
    if (const auto member = ledger_unreadable_amount(type, payload))
        db.log("warn", "ledger: " + std::string(type) + " " + key + " keeps its " + *member
                           + " unread: not a whole number of piastres");
    // Must be read before the upsert, which overwrites origin, srv_seq and acked. If a peer's copy
    // meets a local row, the call ends below as a success with nothing written, not even peer_seq.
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
    // Only the feed brings a new server sequence. With 40 stored, a local or acked write keeps 40,
    // a feed write at 57 stores 57, and a peer copy stores 0.
    const int64_t srv_seq = origin == WriteOrigin::Feed   ? origin_seq
                            : origin == WriteOrigin::Peer ? 0
                                                          : stored_seq;
    // An acknowledgement sets the flag and a later local edit keeps it as stored. Feed and peer
    // writes clear it, so acked = 1 tells a row confirmed by a direct reply from one that came
    // through the feed, although both have origin "server".
    const int64_t acked = origin == WriteOrigin::Acked ? 1
                          : origin == WriteOrigin::Feed || origin == WriteOrigin::Peer
                              ? 0
                              : stored_acked;
    const std::string raw = ledger_json_text(payload);
    const std::optional<std::string> srv_raw
        = server_version ? std::optional<std::string>(ledger_json_text(*server_version))
                         : std::nullopt;
    const int64_t now = ledger_now_ms();
    // A local payload's id is not taken as a server id. The null passed instead leaves a server_id
    // learned earlier in place, through the COALESCE in the upserts.
    const auto server_id
        = origin == WriteOrigin::Local ? std::nullopt : ledger_json_text_member(payload, "id");
    const RowWrite w{key, raw, srv_raw, server_id, origin_text, srv_seq, acked, now};
    try {
        // The last branch has no test of its own: it takes whatever ledger_table_of accepted
        // besides the three named types. A new ledger type needs its own branch here, or it would
        // be written as a cash movement.
        if (type == "till")
            rows_upsert_till(db, payload, w);
        else if (type == "order")
            rows_upsert_order(db, payload, w);
        else if (type == "refund")
            rows_upsert_refund(db, payload, w);
        else
            rows_upsert_cash(db, payload, w);
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
    // Runs after the till row is written and skips local writes. A failure here is returned
    // although the upsert has already run.
    if (type == "till" && origin != WriteOrigin::Local)
        if (auto views = ledger_put_till_spot_views(db, payload); !views)
            return tl::unexpected(views.error());
    try {
        if (origin == WriteOrigin::Feed) {
            // Table and column names cannot be bound as parameters, so they are joined in, taken
            // from the ledger_table_of entry and not from the payload. The feed's version replaces
            // both marks; the IS NOT NULL test spares rows that have nothing to clear.
            auto &st = db.statement(std::string("UPDATE ") + table->table
                                    + " SET ack_seq=NULL, peer_seq=NULL WHERE " + table->key
                                    + "=?1 AND (ack_seq IS NOT NULL OR peer_seq IS NOT NULL)");
            st.bind(1, key);
            st.exec();
        } else if (origin == WriteOrigin::Peer) {
            // The peer's sequence is kept apart from srv_seq, which was stored as 0 for this row,
            // so the two numberings are never mixed in one column.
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
