/*
 * Patches queued closes and voids back into the stored JSON of a till or an order. The unsettled
 * commands are first copied out of the outbox and sorted, then taken one at a time: the row is
 * read, a copy of its JSON is changed by one of the two apply functions, and the copy is written
 * back under the origin the row had. Since each round reads the row anew, a later command builds
 * on what the earlier one wrote. The acknowledged mark is set again after each write from the
 * value read before it.
 */
#include "core/ledger/replay.h"

#include "core/ledger/rows.h"
#include "core/ledger/rows_json.h"
#include "core/store/store.h"

#include <SQLiteCpp/Statement.h>

#include <boost/json.hpp>

#include <algorithm>
#include <vector>

namespace velto::core {

namespace {

namespace json = boost::json;

struct QueuedOp
{
    int64_t seq = 0;
    std::string op_type;
    std::string payload;
    std::string event_at;
};

} // namespace

void till_json_apply_close(json::value &raw, const std::string &closed_at,
                           int64_t closing_cash_declared, const json::value &request)
{
    if (!raw.is_object())
        return;
    auto &till = raw.get_object();
    // A figure that is missing or null in the request leaves the till's own figure alone; a
    // request that is not an object skips both.
    if (request.is_object())
        for (const char *name : {"held_orders_left_open", "held_orders_left_open_total"})
            if (const auto *v = request.get_object().if_contains(name); v && !v->is_null())
                till[name] = *v;
    till["status"] = "closed";
    // A close time the till already holds wins, so replaying the same close does not move it; a
    // null counts as unset.
    if (const auto *at = till.if_contains("closed_at"); !at || at->is_null())
        till["closed_at"] = closed_at;
    till["closing_cash_declared"] = closing_cash_declared;
}

void order_json_apply_void(json::value &raw, const std::string &voided_at,
                           const std::string &reason, const std::optional<std::string> &note)
{
    if (!raw.is_object())
        return;
    auto &order = raw.get_object();
    order["status"] = "voided";
    order["voided_at"] = voided_at;
    order["void_reason"] = reason;
    // Without a note an explicit null is stored, which also clears a note left by an earlier void.
    order["void_note"] = note ? json::value(*note) : json::value(nullptr);
}

CoreResult<void> ledger_replay_pending_ops(LedgerDb &db, std::string_view entity_type,
                                           const std::string &entity_id)
{
    std::vector<QueuedOp> ops;
    try {
        // Cached: the feed apply and every acknowledgement ask for every row they write. One
        // seek of the entity's rows, whose statuses are only compared (the index does not hold
        // them), and no order in the statement (the ops are put in queue order here): an order
        // built a table each time it ran, though it mostly finds nothing.
        auto &st = db.statement("SELECT seq, op_type, payload, event_at FROM outbox\n"
                                "WHERE entity_type=?1 AND entity_id=?2 AND status IN "
                                "('pending','inflight')");
        st.bind(1, std::string(entity_type));
        st.bind(2, entity_id);
        while (st.executeStep())
            ops.push_back({st.getColumn(0).getInt64(), st.getColumn(1).getString(),
                           st.getColumn(2).getString(), st.getColumn(3).getString()});
        st.reset();
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
    std::sort(ops.begin(), ops.end(),
              [](const QueuedOp &a, const QueuedOp &b) { return a.seq < b.seq; });
    // None for an unknown type, but it is used only after the filter below has let a till or an
    // order through, and both have a table.
    const auto table = ledger_table_of(entity_type);
    for (const auto &op : ops) {
        const bool close
            = entity_type == "till" && (op.op_type == "close_till" || op.op_type == "close_shift");
        const bool void_order = entity_type == "order" && op.op_type == "void_order";
        if (!close && !void_order)
            continue;
        const auto payload = ledger_json_parse(op.payload);
        json::value request = nullptr;
        if (const auto *r = ledger_json_member(payload, "request"))
            request = *r;
        auto row = ledger_read_row(db, entity_type, entity_id);
        if (!row)
            return tl::unexpected(row.error());
        // Without a row there is nothing to lay the command over, and none is created here.
        if (!*row)
            continue;
        // An unreadable row comes back with a null raw value, so writing it would replace the
        // stored text.
        if (!(*row)->readable) {
            db.log("warn", ledger_unreadable_row_note(entity_type, entity_id));
            continue;
        }
        json::value changed = (*row)->raw;
        if (close) {
            till_json_apply_close(
                changed, ledger_json_text_member(request, "closed_at").value_or(op.event_at),
                ledger_json_int(request, "closing_cash_declared").value_or(0), request);
        } else {
            order_json_apply_void(
                changed, ledger_json_text_member(request, "voided_at").value_or(op.event_at),
                ledger_json_text_member(request, "reason").value_or("other"),
                ledger_json_text_member(request, "note"));
        }
        // A server row with no copy beside it is itself the service's version, so its JSON as
        // read, without the patch, is passed on as that copy.
        std::optional<json::value> server = (*row)->srv;
        if (!server && (*row)->origin == "server")
            server = (*row)->raw;
        WriteOrigin origin = WriteOrigin::Fetched;
        int64_t peer_seq = 0;
        // ledger_read_row does not select the peer sequence, so a peer row needs this second read;
        // a null one is passed on as 0.
        if ((*row)->origin == "peer") {
            auto state = ledger_row_state(db, entity_type, entity_id);
            if (!state)
                return tl::unexpected(state.error());
            origin = WriteOrigin::Peer;
            peer_seq = *state && (*state)->peer_seq ? *(*state)->peer_seq : 0;
        } else if ((*row)->origin == "local") {
            origin = WriteOrigin::Local;
        }
        auto written
            = ledger_write_row(db, entity_type, entity_id, changed, origin, peer_seq, server);
        if (!written)
            return tl::unexpected(written.error());
        try {
            auto &st = db.statement(std::string("UPDATE ") + table->table + " SET acked=?1 WHERE "
                                    + table->key + "=?2");
            st.bind(1, (*row)->acked ? 1 : 0);
            // The key answered by the write is matched here, not entity_id.
            st.bind(2, *written);
            st.exec();
        } catch (const std::exception &e) {
            return tl::unexpected(core_error_from_db(e));
        }
    }
    return {};
}

} // namespace velto::core
