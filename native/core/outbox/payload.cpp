/*
 * Reduces queued payloads and stored records to a few typed facts. Raw text is parsed first, then
 * each member is looked up and its type tested before it is read, so a wrong type counts the same
 * as an absent member. Transfer payloads go through the typed command parser instead. The row walk
 * alone keeps state between calls: the statement's position and a flag that ends it for good.
 */
#include "core/outbox/payload.h"

#include "core/store/outbox_queue.h"
#include "core/store/stored_json.h"

#include "sulvane/pay.h"

#include <boost/json.hpp>

namespace velto::core {

namespace json = boost::json;

namespace {

std::optional<json::value> payload_parse(std::string_view text)
{
    return stored_json_read(text);
}

// Null covers both a value that is not an object and an object without the key. The pointer refers
// into v, so v must outlive it.
const json::value *payload_member(const json::value &v, std::string_view key)
{
    return v.is_object() ? v.get_object().if_contains(key) : nullptr;
}

} // namespace

PayloadCustomer op_payload_customer_id(std::optional<std::string> payload)
{
    if (!payload)
        return {};
    const auto parsed = payload_parse(*payload);
    if (!parsed)
        return {};
    const auto *id = payload_member(*parsed, "customer_id");
    // Valid JSON without a usable id ends here: an array, an object lacking the key, or a number
    // such as 7. An empty string is still a customer, with an empty id.
    if (!id || !id->is_string())
        return {PayloadCustomer::Kind::no_customer, {}};
    return {PayloadCustomer::Kind::customer, std::string(id->get_string())};
}

std::optional<TransferOpCommand> parse_transfer_op_command(std::string_view payload)
{
    auto command = parse_command<TransferOpCommand>(payload);
    if (!command)
        return std::nullopt;
    return std::move(*command);
}

// A transfer row whose payload does not parse adds nothing, and ids are not made unique: a queued
// create and cancel of one transfer give its id twice.
std::vector<std::string> pending_transfer_ids(const std::vector<OutboxRow> &rows)
{
    std::vector<std::string> ids;
    for (const auto &row : rows) {
        if (row.op_type != "create_table_transfer" && row.op_type != "cancel_table_transfer"
            && row.op_type != "fulfill_table_transfer")
            continue;
        if (auto command = parse_transfer_op_command(row.payload))
            ids.push_back(std::move(command->transfer_id));
    }
    return ids;
}

std::vector<PaymentMethodBrief> payment_method_brief_from_value(const json::array &methods)
{
    std::vector<PaymentMethodBrief> briefs;
    for (const auto &element : methods) {
        const auto *id = payload_member(element, "id");
        const auto *name = payload_member(element, "name");
        if (!id || !id->is_string() || id->get_string().empty() || !name || !name->is_string()
            || name->get_string().empty())
            continue;
        PaymentMethodBrief brief;
        brief.id = std::string(id->get_string());
        brief.name = std::string(name->get_string());
        // Optional members never reject the element. A wrong type leaves the default, so
        // "is_active": "false" (a text) keeps is_active true.
        if (const auto *created = payload_member(element, "created_at");
            created && created->is_string() && !created->get_string().empty())
            brief.created_at = std::string(created->get_string());
        if (const auto *cash = payload_member(element, "is_cash"); cash && cash->is_bool())
            brief.is_cash = cash->get_bool();
        if (const auto *active = payload_member(element, "is_active"); active && active->is_bool())
            brief.is_active = active->get_bool();
        briefs.push_back(std::move(brief));
    }
    return briefs;
}

std::optional<json::value> JsonRows::next()
{
    while (!done_) {
        bool has_row = false;
        try {
            has_row = statement_.executeStep();
        } catch (const std::exception &) {
            // A step that throws ends the walk like the last row does, so a caller cannot tell a
            // failed read from a shorter table.
            has_row = false;
        }
        if (!has_row) {
            // Latched so that further calls return none without stepping the finished statement
            // again.
            done_ = true;
            break;
        }
        const SQLite::Column column = statement_.getColumn(0);
        if (!column.isText())
            continue;
        if (auto parsed = payload_parse(column.getString()))
            return parsed;
    }
    return std::nullopt;
}

std::optional<int64_t> anchor_value_of(std::string_view token)
{
    if (auto anchor = sulvane::sulvane_parse_anchor(token))
        return anchor->value;
    return std::nullopt;
}

} // namespace velto::core
