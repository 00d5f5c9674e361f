#include "core/ledger/legacy_fold.h"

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

int64_t fold_now_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

json::value fold_parse(const std::string &text)
{
    return ledger_json_parse(text);
}

const json::value *fold_member(const json::value &v, const char *name)
{
    return v.is_object() ? v.get_object().if_contains(name) : nullptr;
}

json::value fold_copy(const json::value &v, const char *name)
{
    const auto *m = fold_member(v, name);
    return m ? *m : json::value(nullptr);
}

json::value fold_opt(const std::optional<std::string> &text)
{
    return text ? json::value(*text) : json::value(nullptr);
}

// Builds a record from the legacy item: each (record member, item member) pair copied, null
// when the item lacks it.
json::object fold_record(const json::value &item,
                         std::initializer_list<std::pair<const char *, const char *>> names)
{
    json::object record;
    for (const auto &[to, from] : names)
        record[to] = fold_copy(item, from);
    return record;
}

CoreResult<bool> fold_has_row(LedgerDb &ledger, const char *type, const std::string &key)
{
    auto row = ledger_read_row(ledger, type, key);
    if (!row)
        return tl::unexpected(row.error());
    return row->has_value();
}

CoreResult<void> fold_write(LedgerDb &ledger, const char *type, const std::string &key,
                            json::value record, WriteOrigin origin)
{
    auto written = ledger_write_row(ledger, type, key, record, origin);
    if (!written)
        return tl::unexpected(written.error());
    return {};
}

// Adopts with the probe, then writes the record unless the ledger already holds the entity.
CoreResult<void> fold_add_if_missing(LedgerDb &ledger, const char *type, const json::value &probe,
                                     const std::string &key, const std::string &write_key,
                                     json::value record)
{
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

CoreResult<Pairs> fold_scan(LedgerDb &ledger, const std::string &prefix)
{
    auto &db = ledger.db();
    return Store::kv_prefix_scan(db, prefix);
}

CoreResult<void> fold_tills(LedgerDb &ledger, const std::string &device_branch)
{
    auto &db = ledger.db();
    auto cached = migrate_kv_get(db, "cache:tills");
    if (!cached)
        return tl::unexpected(cached.error());
    if (!*cached)
        return {};
    for (const auto &item : json_as_list(**cached)) {
        const auto id = ledger_json_text_member(item, "id");
        if (!item.is_object() || !id)
            continue;
        auto held = fold_has_row(ledger, "till", *id);
        if (!held)
            return tl::unexpected(held.error());
        if (*held)
            continue;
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
        record["id"] = *id;
        record["branch_id"] = device_branch;
        record["teller_id"] = "";
        if (auto done = fold_write(ledger, "till", *id, std::move(record), WriteOrigin::Fetched);
            !done)
            return done;
    }
    return {};
}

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

CoreResult<void> fold_orders(LedgerDb &ledger, const std::string &device_branch)
{
    for (const std::string prefix : {"cache:till_orders:", "cache:shift_orders:"}) {
        auto keys = fold_scan(ledger, prefix);
        if (!keys)
            return tl::unexpected(keys.error());
        for (const auto &[key, value] : *keys) {
            const std::string till_id = key.substr(prefix.size());
            if (till_id == "old" || till_id == "fresh")
                continue;
            auto branch = fold_till_branch(ledger, till_id, device_branch);
            if (!branch)
                return tl::unexpected(branch.error());
            for (const auto &item : json_as_list(value)) {
                const auto id = ledger_json_text_member(item, "id");
                if (!item.is_object() || !id)
                    continue;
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
        const std::string order_id = key.substr(prefix.size());
        auto list = json_as_list(value);
        // A document that is not an object is no order: it is left to go with the cache.
        if (list.empty() || !list.front().is_object())
            continue;
        const json::value &document = list.front();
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
        if (auto done = fold_write(ledger, "order", *adopted, document, WriteOrigin::Fetched);
            !done)
            return done;
    }
    return {};
}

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
    const std::string shift_prefix = "cache:refunds:shift:";
    auto keys = fold_scan(ledger, prefix);
    if (!keys)
        return tl::unexpected(keys.error());
    for (const auto &[key, value] : *keys) {
        std::optional<std::string> till_id;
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
                if (const auto *queued = fold_member(refund, "queued");
                    queued && queued->is_bool() && queued->get_bool())
                    continue;
                const json::object probe{{"id", *id},
                                         {"client_ref", fold_copy(refund, "client_ref")}};
                auto adopted
                    = ledger_adopt_server_key(ledger, "refund", probe, *id, WriteOrigin::Fetched);
                if (!adopted)
                    return tl::unexpected(adopted.error());
                auto held = fold_has_row(ledger, "refund", *adopted);
                if (!held)
                    return tl::unexpected(held.error());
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

// --- queued commands ---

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

std::string teller_name_of(const std::map<std::string, std::string> &names,
                           const std::optional<std::string> &user)
{
    if (!user)
        return {};
    auto it = names.find(*user);
    return it == names.end() ? std::string() : it->second;
}

CoreResult<void> fold_exec(LedgerDb &ledger, const char *sql,
                           std::initializer_list<std::string> texts,
                           std::optional<int64_t> last_int = std::nullopt)
{
    auto &db = ledger.db();
    try {
        SQLite::Statement st(db, sql);
        int i = 1;
        for (const auto &t : texts)
            st.bind(i++, t);
        if (last_int)
            st.bind(i, *last_int);
        st.exec();
        return {};
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
}

std::string cash_movement_default_kind(int64_t amount)
{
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
    if (tickets_text && *tickets_text) {
        for (auto &ticket : json_as_list(**tickets_text)) {
            if (ledger_json_text_member(ticket, "id") != ticket_id)
                continue;
            const auto *bill = fold_member(ticket, "bill");
            int64_t total = ledger_json_int(ticket, "subtotal").value_or(0);
            const auto *bill_total = bill ? fold_member(*bill, "total") : nullptr;
            if (bill_total
                && (bill_total->is_int64()
                    || (bill_total->is_uint64()
                        && bill_total->get_uint64() <= uint64_t(INT64_MAX))))
                total = ledger_json_int(*bill, "total").value_or(0);
            totals = ledger_bill_summary(bill ? std::optional<json::value>(*bill) : std::nullopt,
                                         total);
            break;
        }
    }
    TicketSale sale;
    sale.key = ticket_id;
    sale.branch_id = device_branch;
    sale.till_id
        = ledger_json_text_member(request, "till_id")
              .value_or(
                  ledger_json_text_member(request, "shift_id").value_or(op.till_id.value_or("")));
    sale.teller_id = op.user_id.value_or("");
    sale.teller_name = teller_name;
    sale.payment_method = ledger_json_text_member(request, "payment_method").value_or("");
    if (const auto *splits = fold_member(request, "payment_splits"); splits && splits->is_array())
        for (const auto &split : splits->get_array())
            sale.splits.push_back({ledger_json_text_member(split, "method").value_or(""),
                                   ledger_json_int(split, "amount").value_or(0)});
    sale.totals = totals;
    sale.tip_amount = ledger_json_int(request, "tip_amount").value_or(0);
    sale.tip_payment_method = ledger_json_text_member(request, "tip_payment_method");
    sale.created_at = op.event_at;
    return ledger_local_ticket_order(sale, methods);
}

} // namespace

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

std::vector<json::value> json_as_list(const std::string &text)
{
    auto value = fold_parse(text);
    if (value.is_null())
        return {};
    if (value.is_array())
        return {value.get_array().begin(), value.get_array().end()};
    return {std::move(value)};
}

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
        if (record.is_null())
            continue;
        auto held = fold_has_row(ledger, "till", till_id);
        if (!held)
            return tl::unexpected(held.error());
        if (*held)
            continue;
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
        if (queued)
            if (auto done
                = fold_exec(ledger, "UPDATE ledger_tills SET complete=1 WHERE id=?1", {till_id});
                !done)
                return done;
    }
    return {};
}

CoreResult<void> ledger_fold_queued_ops(LedgerDb &ledger, const std::string &device_branch,
                                        const std::vector<CashMethod> &methods,
                                        const std::map<std::string, std::string> &teller_names)
{
    auto &db = ledger.db();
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
            op.seq = st.getColumn(0).getInt64();
            op.id = st.getColumn(1).getString();
            op.op_type = st.getColumn(2).getString();
            op.idempotency_key = st.getColumn(3).getString();
            op.payload = st.getColumn(4).getString();
            op.event_at = st.getColumn(5).getString();
            if (st.getColumn(12).isText())
                op.user_id = st.getColumn(12).getString();
            if (st.getColumn(14).isText())
                op.till_id = st.getColumn(14).getString();
            ops.push_back(std::move(op));
        }
    } catch (const std::exception &e) {
        return tl::unexpected(core_error_from_db(e));
    }
    std::optional<CoreResult<std::optional<std::string>>> tickets;
    for (const auto &op : ops) {
        const json::value payload = fold_parse(op.payload);
        const json::value request = fold_copy(payload, "request");
        const std::string teller = op.user_id.value_or("");
        const std::string teller_name = teller_name_of(teller_names, op.user_id);
        std::string type;
        std::string entity;
        std::optional<json::value> create; // the row to make when the ledger lacks the entity
        bool mark_complete = false;
        const auto &t = op.op_type;
        if (t == "open_till" || t == "open_shift") {
            type = "till";
            entity = ledger_json_text_member(request, "id").value_or(op.id);
            mark_complete = true;
            json::object till;
            till["id"] = entity;
            till["branch_id"]
                = ledger_json_text_member(payload, "branch_id").value_or(device_branch);
            till["teller_id"] = teller;
            till["teller_name"] = teller_name;
            till["status"] = "open";
            const auto *cash = fold_member(request, "opening_cash");
            till["opening_cash"] = cash ? *cash : json::value(0);
            const auto reason = ledger_json_text_member(request, "edit_reason");
            till["opening_cash_was_edited"] = reason.has_value();
            till["opening_cash_edit_reason"] = fold_opt(reason);
            till["opened_at"] = ledger_json_text_member(request, "opened_at").value_or(op.event_at);
            till["device_id"] = fold_opt(ledger_json_text_member(payload, "device_id"));
            till["device_code"] = fold_opt(ledger_json_text_member(payload, "device_code"));
            till["verification"] = fold_opt(ledger_json_text_member(payload, "verification"));
            create = json::value(std::move(till));
        } else if (t == "close_till" || t == "close_shift") {
            auto till = ledger_json_text_member(payload, "till_id");
            if (!till)
                till = ledger_json_text_member(payload, "shift_id");
            if (!till)
                till = op.till_id;
            if (!till)
                continue;
            type = "till";
            entity = *till;
        } else if (t == "create_order") {
            type = "order";
            entity = op.id;
            auto known = ledger_order_key_of(ledger, op.id);
            if (!known)
                return tl::unexpected(known.error());
            if (!*known)
                create = ledger_local_order_view(payload, op.id, teller, teller_name, methods);
        } else if (t == "void_order") {
            type = "order";
            const std::string order_id = ledger_json_text_member(payload, "order_id").value_or("");
            auto known = ledger_order_key_of(ledger, order_id);
            if (!known)
                return tl::unexpected(known.error());
            entity = known->value_or(order_id);
        } else if (t == "refund_order") {
            type = "refund";
            entity = ledger_json_text_member(request, "client_ref").value_or(op.idempotency_key);
            auto held = fold_has_row(ledger, "refund", entity);
            if (!held)
                return tl::unexpected(held.error());
            if (!*held) {
                const std::string method = ledger_json_text_member(request, "method").value_or("");
                json::object refund;
                refund["id"] = entity;
                refund["client_ref"] = entity;
                refund["order_id"] = fold_opt(ledger_json_text_member(request, "order_id"));
                auto till = ledger_json_text_member(request, "till_id");
                if (!till)
                    till = ledger_json_text_member(request, "shift_id");
                if (!till)
                    till = op.till_id;
                refund["till_id"] = fold_opt(till);
                const auto *amount = fold_member(request, "amount");
                refund["amount"] = amount ? *amount : json::value(0);
                refund["method"] = method;
                refund["is_cash"] = method_is_cash(methods, method);
                refund["reason"] = fold_opt(ledger_json_text_member(request, "reason"));
                refund["note"] = fold_opt(ledger_json_text_member(request, "note"));
                refund["issued_by_name"] = teller_name;
                refund["issued_at"]
                    = ledger_json_text_member(request, "issued_at").value_or(op.event_at);
                refund["lines"] = json::array();
                create = json::value(std::move(refund));
            }
        } else if (t == "cash_movement") {
            type = "cash_movement";
            entity = ledger_json_text_member(request, "client_ref").value_or(op.id);
            auto held = fold_has_row(ledger, "cash_movement", entity);
            if (!held)
                return tl::unexpected(held.error());
            if (!*held) {
                const int64_t amount = ledger_json_int(request, "amount").value_or(0);
                json::object cash;
                cash["id"] = entity;
                cash["client_ref"] = entity;
                auto till = ledger_json_text_member(payload, "till_id");
                if (!till)
                    till = ledger_json_text_member(payload, "shift_id");
                if (!till)
                    till = op.till_id;
                cash["till_id"] = fold_opt(till);
                cash["amount"] = amount;
                cash["kind"] = ledger_json_text_member(request, "kind")
                                   .value_or(cash_movement_default_kind(amount));
                cash["corrects_id"] = fold_opt(ledger_json_text_member(request, "corrects_id"));
                cash["note"] = fold_opt(ledger_json_text_member(request, "note"));
                cash["moved_by_name"] = teller_name;
                cash["created_at"]
                    = ledger_json_text_member(request, "created_at").value_or(op.event_at);
                create = json::value(std::move(cash));
            }
        } else if (t == "settle_open_ticket") {
            const auto ticket = ledger_json_text_member(payload, "ticket_id");
            if (!ticket)
                continue;
            type = "order";
            entity = *ticket;
            auto known = ledger_order_key_of(ledger, *ticket);
            if (!known)
                return tl::unexpected(known.error());
            if (!*known) {
                if (!tickets)
                    tickets = migrate_kv_get(db, "cache:open_tickets");
                if (!*tickets)
                    return tl::unexpected(tickets->error());
                create = fold_ticket_order(op, request, *ticket, device_branch, methods,
                                           teller_name, *tickets);
            }
        } else {
            continue;
        }
        if (create && type == "till") {
            auto held = fold_has_row(ledger, "till", entity);
            if (!held)
                return tl::unexpected(held.error());
            if (*held)
                create.reset();
        }
        if (create)
            if (auto done
                = fold_write(ledger, type.c_str(), entity, std::move(*create), WriteOrigin::Local);
                !done)
                return done;
        if (mark_complete)
            if (auto done
                = fold_exec(ledger, "UPDATE ledger_tills SET complete=1 WHERE id=?1", {entity});
                !done)
                return done;
        if (auto done
            = fold_exec(ledger, "UPDATE outbox SET entity_type=?1, entity_id=?2 WHERE seq=?3",
                        {type, entity}, op.seq);
            !done)
            return done;
        if (auto replayed = ledger_replay_pending_ops(ledger, type, entity); !replayed)
            return replayed;
    }
    return {};
}

} // namespace velto::core
