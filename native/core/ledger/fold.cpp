/*
 * Folds the service's answer to a replayed command into the ledger, so the row shows the outcome
 * before the feed brings it. ledger_fold_replay_outcomes picks a branch by command type, finds the
 * row's key, and lays the answer over the stored row, which is written as acknowledged. Order and
 * till opening answers then have the commands still pending for that row replayed on top. A
 * command without a usable answer mostly just marks its row acknowledged. The result is the list
 * of topics whose data may have changed, and an error from a row read or write ends the fold.
 */
#include "core/ledger/fold.h"

#include "core/ledger/replay.h"
#include "core/ledger/rows_json.h"
#include "core/store/outbox_ops.h"

#include <SQLiteCpp/Statement.h>

#include <boost/json.hpp>

namespace velto::core {

namespace {

namespace json = boost::json;

// "outbox" is left out because the list being extended already starts with it.
void fold_append_op_topics(std::vector<std::string> &topics, const std::string &op_type)
{
    for (const auto topic : outbox_op_topics(op_type))
        if (topic != "outbox")
            topics.emplace_back(topic);
}

// The stored row's JSON, none when there is no row; `unreadable` when there is one whose text
// does not read, which is then never written over.
struct FoldStored
{
    std::optional<json::value> raw;
    bool unreadable = false;
};

// Gives three outcomes besides an error: no row, a row with its JSON, or a row that cannot be
// read, which is logged and flagged so that callers leave it alone.
CoreResult<FoldStored> fold_stored_raw(LedgerDb &db, std::string_view type, const std::string &key)
{
    auto row = ledger_read_row(db, type, key);
    if (!row)
        return tl::unexpected(row.error());
    if (!*row)
        return FoldStored{};
    if (!(*row)->readable) {
        db.log("warn", ledger_unreadable_row_note(type, key));
        return FoldStored{std::nullopt, true};
    }
    return FoldStored{std::move((*row)->raw), false};
}

// No feed sequence is passed here, unlike the write of a feed row: an answer confirms the command
// but has no place in the feed's order.
CoreResult<void> fold_write_acked(LedgerDb &db, std::string_view type, const std::string &key,
                                  const json::value &value)
{
    auto written = ledger_write_row(db, type, key, value, WriteOrigin::Acked);
    if (!written)
        return tl::unexpected(written.error());
    return {};
}

// The answer over the stored row, written as acknowledged.
CoreResult<void> fold_overlay_write(LedgerDb &db, std::string_view type, const std::string &key,
                                    const json::value &answer)
{
    auto stored = fold_stored_raw(db, type, key);
    if (!stored)
        return tl::unexpected(stored.error());
    // Success without a write: the unreadable text is kept, and the command's outcome still counts
    // as folded.
    if (stored->unreadable)
        return {};
    return fold_write_acked(db, type, key, json_overlay_members(stored->raw, answer));
}

// One member of the order's stored view set, when no command of the order is still queued.
CoreResult<void> fold_order_member(LedgerDb &db, const std::string &key, const char *name,
                                   const json::value &value)
{
    auto pending = ledger_has_pending_ops(db, "order", key);
    if (!pending)
        return tl::unexpected(pending.error());
    // While commands are pending the row holds the device's own view, so the member is not written
    // into it.
    if (*pending)
        return {};
    auto found = fold_stored_raw(db, "order", key);
    if (!found)
        return tl::unexpected(found.error());
    const auto &stored = found->raw;
    // Changes an existing order only; a row made from this one member would be an order without
    // its other data.
    if (!stored || !stored->is_object())
        return {};
    json::value changed = *stored;
    changed.get_object()[name] = value;
    return fold_write_acked(db, "order", key, changed);
}

// Used when there is no answer to lay over the row. A command without an entity id, or of a type
// with no ledger table, changes nothing and adds no topics.
CoreResult<void> fold_plain_ack(LedgerDb &db, const OutboxRow &op, std::vector<std::string> &topics)
{
    if (!op.entity_id || op.entity_id->empty() || !op.entity_type)
        return {};
    const auto table = ledger_table_of(*op.entity_type);
    if (!table)
        return {};
    try {
        // The srv_seq=0 condition leaves rows the feed has already brought untouched. The new
        // local_updated_at also restarts the ten minutes that ledger_may_drop_row counts when it
        // has no sequence marks to compare.
        auto &st = db.statement(std::string("UPDATE ") + table->table
                                + " SET acked=1, local_updated_at=?1 WHERE " + table->key
                                + "=?2 AND srv_seq=0");
        st.bind(1, ledger_now_ms());
        st.bind(2, *op.entity_id);
        st.exec();
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
    fold_append_op_topics(topics, op.op_type);
    return {};
}

} // namespace

// Works on the top level only, and a null in the overlay replaces a value: {"a":1,"b":2} under
// {"b":null,"c":3} gives {"a":1,"b":null,"c":3}. A nested object or array is replaced whole. A
// base that is not an object comes back unchanged.
json::value json_overlay_members(const std::optional<json::value> &base, const json::value &overlay)
{
    json::value out = base ? *base : json::value(json::object());
    if (!out.is_object())
        return out;
    if (overlay.is_object())
        for (const auto &member : overlay.get_object())
            out.get_object()[member.key()] = member.value();
    return out;
}

// Keeps one answer per order id: a later one replaces both the text and the fetch time.
CoreResult<void> order_details_put(LedgerDb &db, const std::string &order_id,
                                   const json::value &answer)
{
    try {
        auto &st = db.statement("INSERT INTO order_details(order_id, raw, fetched_at) "
                                "VALUES(?1, ?2, ?3) ON CONFLICT(order_id) DO UPDATE SET "
                                "raw=excluded.raw, fetched_at=excluded.fetched_at");
        st.bind(1, order_id);
        st.bind(2, json::serialize(answer));
        st.bind(3, ledger_now_ms());
        st.exec();
        return {};
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

// Merges an order answer into the row and fills in the cash flags the answer may leave out. An
// explicit flag in the answer wins, then what the device had stored, then the payment method
// looked up in the table.
CoreResult<void> ledger_fold_order_answer(LedgerDb &db, const std::string &key,
                                          const json::value &answer,
                                          const std::vector<CashMethod> &methods)
{
    auto found = fold_stored_raw(db, "order", key);
    if (!found)
        return tl::unexpected(found.error());
    if (found->unreadable)
        return {};
    const std::optional<json::value> *stored = &found->raw;
    json::value merged = json_overlay_members(*stored, answer);
    if (!merged.is_object())
        merged = json::object();
    auto &m = merged.get_object();
    // Set after the overlay so that the row's JSON carries the key it is stored under, whatever
    // the answer holds.
    m["idempotency_key"] = key;

    // A named value, because stored_list below is a reference and needs something that outlives
    // its own statement.
    const json::value empty = json::array();
    const auto *answer_legs = ledger_json_member(answer, "payment_legs");
    const auto *stored_legs = *stored ? ledger_json_member(**stored, "payment_legs") : nullptr;
    const auto &stored_list
        = stored_legs && stored_legs->is_array() ? stored_legs->get_array() : empty.get_array();
    json::array legs
        = answer_legs && answer_legs->is_array() ? answer_legs->get_array() : json::array();
    // Legs are matched by position, and the stored flag is used only if the method at that
    // position is the same. If leg 0 was "card" and is now "wallet", its old flag says nothing and
    // the table decides.
    for (std::size_t i = 0; i < legs.size(); ++i) {
        if (!legs[i].is_object())
            continue;
        auto &leg = legs[i].get_object();
        // A null flag counts as missing and is worked out below.
        if (const auto *flag = leg.if_contains("is_cash"); flag && !flag->is_null())
            continue;
        const std::string method = ledger_json_string(legs[i], "method").value_or("");
        std::optional<bool> known;
        if (i < stored_list.size()) {
            const auto &before = stored_list[i];
            if (ledger_json_text_member(before, "method") == method && !method.empty())
                if (const auto flag = ledger_json_bool(before, "is_cash"))
                    known = *flag == 1;
        }
        leg["is_cash"] = known ? *known : method_is_cash(methods, method);
    }
    m["payment_legs"] = std::move(legs);

    // The overlay already kept a stored flag the answer omitted, but a null in the answer has
    // replaced it, so the stored row is asked again first. After that comes the tip's own method,
    // then the order's. A tip of zero gets no flag.
    const auto *tip_flag = m.if_contains("tip_is_cash");
    if ((!tip_flag || tip_flag->is_null())
        && ledger_json_int(merged, "tip_amount").value_or(0) > 0) {
        bool tip_cash = false;
        if (const auto flag = *stored ? ledger_json_bool(**stored, "tip_is_cash") : std::nullopt)
            tip_cash = *flag == 1;
        else if (const auto method = ledger_json_text_member(merged, "tip_payment_method"))
            tip_cash = method_is_cash(methods, *method);
        else if (const auto paid = ledger_json_text_member(merged, "payment_method"))
            tip_cash = method_is_cash(methods, *paid);
        m["tip_is_cash"] = tip_cash;
    }
    // An answer without legs has just left an empty array here, which would erase the known
    // payments; the stored legs are put back instead.
    const auto &now_legs = m["payment_legs"];
    if ((!now_legs.is_array() || now_legs.get_array().empty()) && *stored)
        if (const auto *kept = ledger_json_member(**stored, "payment_legs"))
            m["payment_legs"] = *kept;

    // The details are filed under the service's order id, not the ledger key, and only when the
    // answer lists items, so a shorter answer does not replace a full one.
    if (const auto id = ledger_json_text_member(answer, "id"))
        if (const auto *items = ledger_json_member(answer, "items"); items && items->is_array())
            if (auto put = order_details_put(db, *id, answer); !put)
                return put;
    // The write must come before the replay, which puts the effect of still pending commands back
    // on top of the service's version.
    if (auto written = fold_write_acked(db, "order", key, merged); !written)
        return written;
    return ledger_replay_pending_ops(db, "order", key);
}

// Each typed branch needs its answer to carry what it reads, mostly an id. If that is missing,
// control falls through to the plain acknowledgement at the end.
CoreResult<std::vector<std::string>>
ledger_fold_replay_outcomes(LedgerDb &db, const OutboxRow &op,
                            const std::optional<json::value> &answer,
                            const std::vector<CashMethod> &methods)
{
    std::vector<std::string> topics{"outbox"};
    const std::string entity = op.entity_id.value_or("");
    const auto answer_id
        = answer ? ledger_json_text_member(*answer, "id") : std::optional<std::string>{};
    auto done
        = [&](std::initializer_list<const char *> added) -> CoreResult<std::vector<std::string>> {
        for (const char *topic : added)
            topics.emplace_back(topic);
        return topics;
    };
    auto fail = [](const CoreError &error) -> CoreResult<std::vector<std::string>> {
        return tl::unexpected(error);
    };
    const std::string &type = op.op_type;
    if (type == "create_order" && answer_id) {
        // Without an entity id the sale is keyed as the feed will key the service's row (by its
        // idempotency key): keyed by the command's own id it would show twice once the feed
        // brings it.
        const std::string key = !entity.empty()               ? entity
                                : !op.idempotency_key.empty() ? op.idempotency_key
                                                              : op.id;
        if (auto folded = ledger_fold_order_answer(db, key, *answer, methods); !folded)
            return fail(folded.error());
        return done({"orders", "tills"});
    }
    // Without an entity id the order is looked up by the service's id. If no key is found nothing
    // is written, yet the topics are still reported.
    if (type == "void_order" && answer_id) {
        std::optional<std::string> key;
        if (!entity.empty()) {
            key = entity;
        } else if (auto found = ledger_order_key_of(db, *answer_id); found) {
            key = *found; // a failed lookup writes nothing
        }
        if (key)
            if (auto folded = ledger_fold_order_answer(db, *key, *answer, methods); !folded)
                return fail(folded.error());
        return done({"orders", "tills"});
    }
    if (type == "settle_open_ticket" && answer_id) {
        // The ticket's id is preferred to the order's own id, so that the answer lands on the row
        // the ticket already has.
        const std::string key
            = !entity.empty()
                  ? entity
                  : ledger_json_text_member(*answer, "open_ticket_id").value_or(*answer_id);
        if (auto folded = ledger_fold_order_answer(db, key, *answer, methods); !folded)
            return fail(folded.error());
        return done({"orders", "tills", "open_tickets"});
    }
    if (type == "refund_order" && answer_id) {
        const std::string key
            = !entity.empty() ? entity : ledger_client_key_of("refund", *answer).value_or("");
        if (auto written = fold_overlay_write(db, "refund", key, *answer); !written)
            return fail(written.error());
        // A refund also changes its order, so the new status is copied there. The answer names the
        // order by the service's id, which is first turned into the ledger key; an order the
        // device does not hold is no error.
        const auto status = ledger_json_text_member(*answer, "order_status");
        const auto order_id = ledger_json_text_member(*answer, "order_id");
        if (status && order_id) {
            auto order_key = ledger_order_key_of(db, *order_id);
            if (!order_key)
                return fail(order_key.error());
            if (*order_key)
                if (auto set = fold_order_member(db, **order_key, "status", json::value(*status));
                    !set)
                    return fail(set.error());
        }
        return done({"refunds", "orders", "tills"});
    }
    if (type == "cash_movement" && answer_id) {
        const std::string key = !entity.empty()
                                    ? entity
                                    : ledger_client_key_of("cash_movement", *answer).value_or("");
        if (auto written = fold_overlay_write(db, "cash_movement", key, *answer); !written)
            return fail(written.error());
        return done({"cash_movements", "tills"});
    }
    if (type == "attach_customer" && answer && ledger_json_member(*answer, "customer_id")) {
        if (!entity.empty()) {
            auto key = ledger_order_key_of(db, entity);
            if (!key)
                return fail(key.error());
            // The entity may be the service's id or already the ledger key: when the lookup finds
            // no order, it is used as it stands.
            if (auto set = fold_order_member(db, key->value_or(entity), "customer_id",
                                             *ledger_json_member(*answer, "customer_id"));
                !set)
                return fail(set.error());
        }
        return done({"orders"});
    }
    if ((type == "open_till" || type == "open_shift") && answer_id) {
        // A till is keyed by the id in the answer; the command's entity id is not consulted.
        auto found = fold_stored_raw(db, "till", *answer_id);
        if (!found)
            return fail(found.error());
        if (found->unreadable)
            return done({"tills"});
        const std::optional<json::value> *stored = &found->raw;
        json::value merged = json_overlay_members(*stored, *answer);
        // The overlay keeps a stored verification the answer omits, but a null in the answer would
        // wipe it, so the stored one is put back.
        if (*stored && merged.is_object()) {
            const auto *verification = merged.get_object().if_contains("verification");
            if (!verification || verification->is_null())
                if (const auto *kept = ledger_json_member(**stored, "verification"))
                    merged.get_object()["verification"] = *kept;
        }
        if (auto written = fold_write_acked(db, "till", *answer_id, merged); !written)
            return fail(written.error());
        if (auto replayed = ledger_replay_pending_ops(db, "till", *answer_id); !replayed)
            return fail(replayed.error());
        return done({"tills"});
    }
    // The closed till comes nested under "till" or "shift". An answer with neither, or with a till
    // that has no id, writes nothing; no answer at all goes on to the plain acknowledgement.
    if (type == "close_till" || type == "close_shift") {
        if (answer) {
            const auto *till = ledger_json_member(*answer, "till");
            if (!till)
                till = ledger_json_member(*answer, "shift");
            if (!till)
                return done({"tills"});
            if (const auto id = ledger_json_text_member(*till, "id"))
                if (auto written = fold_overlay_write(db, "till", *id, *till); !written)
                    return fail(written.error());
            return done({"tills"});
        }
    }
    // Adds the topics itself, by command type, and only when it ran its update; otherwise the list
    // holds just "outbox".
    if (auto acked = fold_plain_ack(db, op, topics); !acked)
        return fail(acked.error());
    return topics;
}

} // namespace velto::core
