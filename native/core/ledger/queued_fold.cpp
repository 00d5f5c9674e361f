// The fold of the commands still queued into the ledger, when the ledger first comes: each
// command's till, order, refund or movement made when the ledger lacks it, the command pointed
// at its row and the row's queued commands replayed over it.
#include "core/ledger/legacy_fold.h"

#include "core/ledger/legacy_fold_support.h"
#include "core/ledger/replay.h"

#include <SQLiteCpp/Statement.h>

#include <boost/json.hpp>

namespace velto::core {

namespace {

namespace json = boost::json;

// The outbox columns the fold uses, copied out of the database. user_id and till_id stay none when
// the column holds no text, which lets later code fall back to something else.
struct FoldOp
{
    int64_t seq = 0;
    std::string id;
    std::string op_type;
    std::string idempotency_key;
    std::string payload;
    std::string event_at;
    std::optional<std::string> user_id;
    std::optional<std::string> till_id;
};

// A command without a user, or with one the map does not know, gets an empty name and does not
// stop the fold.
std::string teller_name_of(const std::map<std::string, std::string> &names,
                           const std::optional<std::string> &user)
{
    if (!user)
        return {};
    auto it = names.find(*user);
    return it == names.end() ? std::string() : it->second;
}

std::string cash_movement_default_kind(int64_t amount)
{
    // Zero counts as paid in: -500 gives pay_out, 0 and 500 give pay_in.
    return amount < 0 ? "pay_out" : "pay_in";
}

// The settled ticket's order when the ledger lacks it.
json::value fold_ticket_order(const FoldOp &op, const json::value &request,
                              const std::string &ticket_id, const std::string &device_branch,
                              const std::vector<CashMethod> &methods,
                              const std::string &teller_name,
                              const CoreResult<std::optional<std::string>> &tickets_text)
{
    // A ticket the cache no longer holds still becomes an order, with no amounts.
    BillSummary totals{};
    // A failed read is treated here like a missing cache, but fold_target_of returns that error
    // before it calls this function.
    if (tickets_text && *tickets_text) {
        for (auto &ticket : json_as_list(**tickets_text)) {
            if (ledger_json_text_member(ticket, "id") != ticket_id)
                continue;
            const auto *bill = fold_member(ticket, "bill");
            // The ticket's subtotal is the fallback, replaced only by a bill total that is a whole
            // number fitting int64_t. Subtotal 900 with bill total 1000 gives 1000; with bill
            // total 10.5 it stays 900.
            int64_t total = ledger_json_int(ticket, "subtotal").value_or(0);
            const auto *bill_total = bill ? fold_member(*bill, "total") : nullptr;
            if (bill_total
                && (bill_total->is_int64()
                    || (bill_total->is_uint64()
                        && bill_total->get_uint64() <= uint64_t(INT64_MAX))))
                total = ledger_json_int(*bill, "total").value_or(0);
            totals = ledger_bill_summary(bill ? std::optional<json::value>(*bill) : std::nullopt,
                                         total);
            // The first cached ticket with the id decides the totals; a later one with the same id
            // is not looked at.
            break;
        }
    }
    TicketSale sale;
    sale.key = ticket_id;
    sale.branch_id = device_branch;
    // The till is taken from the request's till_id, then its shift_id, then the command's own
    // till. Unlike fold_till_of, this ends in empty text rather than none.
    sale.till_id
        = ledger_json_text_member(request, "till_id")
              .value_or(
                  ledger_json_text_member(request, "shift_id").value_or(op.till_id.value_or("")));
    sale.teller_id = op.user_id.value_or("");
    sale.teller_name = teller_name;
    sale.payment_method = ledger_json_text_member(request, "payment_method").value_or("");
    // Splits that are absent or not an array leave the list empty. A split without a method is
    // kept, under an empty name.
    if (const auto *splits = fold_member(request, "payment_splits"); splits && splits->is_array())
        for (const auto &split : splits->get_array())
            sale.splits.push_back({ledger_json_text_member(split, "method").value_or(""),
                                   ledger_view_amount(split, "amount")});
    sale.totals = totals;
    sale.tip_amount = ledger_view_amount(request, "tip_amount");
    sale.tip_payment_method = ledger_json_text_member(request, "tip_payment_method");
    // The order is dated by the command's event_at; no time in the request is looked at.
    sale.created_at = op.event_at;
    return ledger_local_ticket_order(sale, methods);
}

// The queued commands still to be sent or reviewed, in queue order.
CoreResult<std::vector<FoldOp>> fold_read_queued(SQLite::Database &db)
{
    // The rows are all copied out before the fold starts, because fold_apply_target updates this
    // same table and should not do so under a running SELECT. Queue order matters too: a row made
    // by an earlier command is there when a later one looks for it.
    std::vector<FoldOp> ops;
    try {
        SQLite::Statement st(
            db,
            "SELECT seq,id,op_type,idempotency_key,payload,event_at,status,attempts,last_error,"
            "server_id,depends_on_seq,next_attempt_at,user_id,clock_offset_ms,till_id,device_id,"
            "entity_type,entity_id FROM outbox WHERE status IN ('pending','inflight','dead') "
            "ORDER BY seq");
        while (st.executeStep()) {
            FoldOp op;
            // The numbers below are positions in the SELECT list, so adding or moving a column
            // there shifts them: user_id is 12 and till_id is 14.
            op.seq = st.getColumn(0).getInt64();
            op.id = st.getColumn(1).getString();
            op.op_type = st.getColumn(2).getString();
            op.idempotency_key = st.getColumn(3).getString();
            op.payload = st.getColumn(4).getString();
            op.event_at = st.getColumn(5).getString();
            // The type is checked first because getString turns NULL into empty text, which would
            // then pass for a real user id.
            if (st.getColumn(12).isText())
                op.user_id = st.getColumn(12).getString();
            if (st.getColumn(14).isText())
                op.till_id = st.getColumn(14).getString();
            ops.push_back(std::move(op));
        }
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
    return ops;
}

// One queued command as it is read for its fold.
struct FoldInput
{
    // Members are initialised in the order they are declared, not the order written here. The
    // request is copied out of the parsed payload, so payload must stay declared before it.
    FoldInput(const FoldOp &queued, std::string name)
        : op(queued)
        , payload(fold_parse(queued.payload))
        , request(fold_copy(payload, "request"))
        , teller(queued.user_id.value_or(""))
        , teller_name(std::move(name))
    {}
    // A reference, so the input must not outlive the queued command it was built from.
    const FoldOp &op;
    json::value payload;
    json::value request;
    std::string teller;
    std::string teller_name;
};

// The ledger row a queued command touches, and the row to make when the ledger lacks it.
struct FoldTarget
{
    std::string type;
    std::string entity;
    // For an opened till this is filled whether or not the ledger has the row, and
    // fold_apply_target drops it when it does. For other types it is filled only after a lookup
    // found nothing.
    std::optional<json::value> create;
    bool mark_complete = false;
};

// What every command's fold reads besides the command.
struct FoldQueue
{
    // The references must outlive the fold, and one FoldQueue serves all its commands so that the
    // ticket cache, once read, is shared.
    LedgerDb &ledger;
    const std::string &device_branch;
    const std::vector<CashMethod> &methods;
    // The open tickets cached by builds before the ledger, read on first need.
    std::optional<CoreResult<std::optional<std::string>>> tickets;
};

// The till an open_till or open_shift command opened.
json::value fold_opened_till(const FoldInput &in, const std::string &entity,
                             const std::string &device_branch)
{
    json::object till;
    till["id"] = entity;
    till["branch_id"] = ledger_json_text_member(in.payload, "branch_id").value_or(device_branch);
    till["teller_id"] = in.teller;
    till["teller_name"] = in.teller_name;
    till["status"] = "open";
    // The amount is copied as the JSON value it is, with no conversion; only a missing member
    // becomes 0.
    const auto *cash = fold_member(in.request, "opening_cash");
    till["opening_cash"] = cash ? *cash : json::value(0);
    // The presence of a reason is what marks the opening cash as edited, so the flag and the
    // reason always agree.
    const auto reason = ledger_json_text_member(in.request, "edit_reason");
    till["opening_cash_was_edited"] = reason.has_value();
    till["opening_cash_edit_reason"] = fold_opt(reason);
    till["opened_at"] = ledger_json_text_member(in.request, "opened_at").value_or(in.op.event_at);
    till["device_id"] = fold_opt(ledger_json_text_member(in.payload, "device_id"));
    till["device_code"] = fold_opt(ledger_json_text_member(in.payload, "device_code"));
    till["verification"] = fold_opt(ledger_json_text_member(in.payload, "verification"));
    return till;
}

// The till a command names: the payload's (or `from`'s) till or shift, else the command's.
std::optional<std::string> fold_till_of(const FoldInput &in, const json::value &from)
{
    // till_id wins over shift_id when both are given. Refunds pass the request as `from`, while
    // closings and cash movements pass the payload.
    auto till = ledger_json_text_member(from, "till_id");
    if (!till)
        till = ledger_json_text_member(from, "shift_id");
    if (!till)
        till = in.op.till_id;
    return till;
}

// The refund a refund_order command issued.
json::value fold_issued_refund(const FoldInput &in, const std::string &entity,
                               const std::vector<CashMethod> &methods)
{
    const std::string method = ledger_json_text_member(in.request, "method").value_or("");
    json::object refund;
    refund["id"] = entity;
    // The same value serves as id and client_ref, so the row is stored under the reference that a
    // second look for this command would compute.
    refund["client_ref"] = entity;
    refund["order_id"] = fold_opt(ledger_json_text_member(in.request, "order_id"));
    refund["till_id"] = fold_opt(fold_till_of(in, in.request));
    const auto *amount = fold_member(in.request, "amount");
    refund["amount"] = amount ? *amount : json::value(0);
    refund["method"] = method;
    // Whether the refund is cash is worked out from the branch's methods, not read from the
    // command. A request without a method is looked up under empty text.
    refund["is_cash"] = method_is_cash(methods, method);
    refund["reason"] = fold_opt(ledger_json_text_member(in.request, "reason"));
    refund["note"] = fold_opt(ledger_json_text_member(in.request, "note"));
    refund["issued_by_name"] = in.teller_name;
    refund["issued_at"] = ledger_json_text_member(in.request, "issued_at").value_or(in.op.event_at);
    refund["lines"] = json::array();
    return refund;
}

// The movement a cash_movement command made.
json::value fold_moved_cash(const FoldInput &in, const std::string &entity)
{
    // This reading of the amount only picks the default kind, and an unreadable amount counts as
    // 0, hence pay_in. The amount stored comes from ledger_view_amount.
    const int64_t amount = ledger_json_int(in.request, "amount").value_or(0);
    json::object cash;
    cash["id"] = entity;
    cash["client_ref"] = entity;
    cash["till_id"] = fold_opt(fold_till_of(in, in.payload));
    cash["amount"] = ledger_view_amount(in.request, "amount");
    cash["kind"]
        = ledger_json_text_member(in.request, "kind").value_or(cash_movement_default_kind(amount));
    cash["corrects_id"] = fold_opt(ledger_json_text_member(in.request, "corrects_id"));
    cash["note"] = fold_opt(ledger_json_text_member(in.request, "note"));
    cash["moved_by_name"] = in.teller_name;
    cash["created_at"] = ledger_json_text_member(in.request, "created_at").value_or(in.op.event_at);
    return cash;
}

// The row a command touches and what to make of it; none for a command the ledger does not
// fold (or one that names no till or ticket).
CoreResult<std::optional<FoldTarget>> fold_target_of(FoldQueue &queue, const FoldInput &in)
{
    FoldTarget target;
    const auto &t = in.op.op_type;
    const auto &op = in.op;
    // No lookup is made here, because an opening has work to do even when the till exists: it
    // marks the row complete.
    if (t == "open_till" || t == "open_shift") {
        target.type = "till";
        target.entity = ledger_json_text_member(in.request, "id").value_or(op.id);
        target.mark_complete = true;
        target.create = fold_opened_till(in, target.entity, queue.device_branch);
    } else if (t == "close_till" || t == "close_shift") {
        // A closing never makes a till; it only names the one that its replay should touch.
        const auto till = fold_till_of(in, in.payload);
        if (!till)
            return std::optional<FoldTarget>{};
        target.type = "till";
        target.entity = *till;
    } else if (t == "create_order") {
        target.type = "order";
        target.entity = op.id;
        auto known = ledger_order_key_of(queue.ledger, op.id);
        if (!known)
            return tl::unexpected(known.error());
        // An order the ledger already has is left as it stands, and the command is then only
        // linked and replayed.
        if (!*known)
            target.create = ledger_local_order_view(in.payload, op.id, in.teller, in.teller_name,
                                                    queue.methods);
    } else if (t == "void_order") {
        target.type = "order";
        const std::string order_id = ledger_json_text_member(in.payload, "order_id").value_or("");
        auto known = ledger_order_key_of(queue.ledger, order_id);
        if (!known)
            return tl::unexpected(known.error());
        // The ledger may hold the order under another key than the id the void names, so the key
        // found is used. With no match the named id stands, and no order is made for it.
        target.entity = known->value_or(order_id);
    } else if (t == "refund_order" || t == "cash_movement") {
        const bool refund = t == "refund_order";
        target.type = refund ? "refund" : "cash_movement";
        // Without a client_ref a refund falls back to its idempotency key, but a cash movement to
        // its command id. The lookup below and the new row both use this value, so the two
        // fallbacks must not be swapped.
        target.entity = ledger_json_text_member(in.request, "client_ref")
                            .value_or(refund ? op.idempotency_key : op.id);
        auto held = fold_has_row(queue.ledger, target.type.c_str(), target.entity);
        if (!held)
            return tl::unexpected(held.error());
        if (!*held)
            target.create = refund ? fold_issued_refund(in, target.entity, queue.methods)
                                   : fold_moved_cash(in, target.entity);
    } else if (t == "settle_open_ticket") {
        const auto ticket = ledger_json_text_member(in.payload, "ticket_id");
        if (!ticket)
            return std::optional<FoldTarget>{};
        target.type = "order";
        target.entity = *ticket;
        auto known = ledger_order_key_of(queue.ledger, *ticket);
        if (!known)
            return tl::unexpected(known.error());
        if (!*known) {
            // Three layers of absence meet here: the outer optional is empty until the first read,
            // the result inside may hold an error, and the optional inside that is empty when the
            // key has no value. Testing only the outer one keeps the read from being repeated.
            if (!queue.tickets)
                queue.tickets = migrate_kv_get(queue.ledger.db(), "cache:open_tickets");
            if (!*queue.tickets)
                return tl::unexpected(queue.tickets->error());
            target.create = fold_ticket_order(op, in.request, *ticket, queue.device_branch,
                                              queue.methods, in.teller_name, *queue.tickets);
        }
    } else {
        // Other command types stay in the outbox untouched, and the fold goes on with the next
        // one.
        return std::optional<FoldTarget>{};
    }
    return std::optional<FoldTarget>(std::move(target));
}

// The target's row made when missing (a till only when the ledger has none), the till marked
// complete, the command pointed at its row and the row's queued commands replayed over it.
CoreResult<void> fold_apply_target(LedgerDb &ledger, const FoldOp &op, FoldTarget target)
{
    // Drops the row prepared for a till the ledger already has, so that its stored facts are not
    // overwritten by those of the opening command.
    if (target.create && target.type == "till") {
        auto held = fold_has_row(ledger, "till", target.entity);
        if (!held)
            return tl::unexpected(held.error());
        if (*held)
            target.create.reset();
    }
    if (target.create)
        if (auto done = fold_write(ledger, target.type.c_str(), target.entity,
                                   std::move(*target.create), WriteOrigin::Local);
            !done)
            return done;
    // Comes after the write because an UPDATE on a row not yet there would change nothing and
    // report no error.
    if (target.mark_complete)
        if (auto done
            = fold_exec(ledger, "UPDATE ledger_tills SET complete=1 WHERE id=?1", {target.entity});
            !done)
            return done;
    // The replay below is given only a type and an entity, so the command has to carry both before
    // it runs. The two texts fill ?1 and ?2, and the sequence number fills ?3.
    if (auto done = fold_exec(ledger, "UPDATE outbox SET entity_type=?1, entity_id=?2 WHERE seq=?3",
                              {target.type, target.entity}, op.seq);
        !done)
        return done;
    // This runs once per command, so an order that was queued and then voided is replayed after
    // each of the two.
    return ledger_replay_pending_ops(ledger, target.type, target.entity);
}

} // namespace

// The first error ends the fold, and commands after it are not looked at. No transaction is opened
// here, so undoing what earlier commands wrote is left to the caller.
CoreResult<void> ledger_fold_queued_ops(LedgerDb &ledger, const std::string &device_branch,
                                        const std::vector<CashMethod> &methods,
                                        const std::map<std::string, std::string> &teller_names)
{
    auto ops = fold_read_queued(ledger.db());
    if (!ops)
        return tl::unexpected(ops.error());
    FoldQueue queue{ledger, device_branch, methods, std::nullopt};
    for (const auto &op : *ops) {
        // The input refers into the list of commands, which stays unchanged until the loop ends.
        const FoldInput in{op, teller_name_of(teller_names, op.user_id)};
        auto target = fold_target_of(queue, in);
        if (!target)
            return tl::unexpected(target.error());
        if (!*target)
            continue;
        if (auto applied = fold_apply_target(ledger, op, std::move(**target)); !applied)
            return applied;
    }
    return {};
}

} // namespace velto::core
