// Readers of one fact in a queued command's payload or in stored records: the customer of a
// command, the transfers still queued, the brief form of the catalogue's payment methods, the
// JSON rows of a table and the value of an attendance anchor token. None reports an error:
// unreadable input is skipped or gives nothing. Pure, except where a store is named; any thread.
#pragma once

#include "core/outbox/commands.h"
#include "core/store/outbox_queue.h"

#include <boost/json/value.hpp>

#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::core {

class Core;

// The customer a queued command names.
struct PayloadCustomer
{
    enum class Kind { no_payload, no_customer, customer };
    Kind kind = Kind::no_payload;
    std::string customer_id; // for Kind::customer
    bool operator==(const PayloadCustomer &) const = default;
};
// No payload (absent or not JSON), no customer ("customer_id" not a string), or its copy.
[[nodiscard]] PayloadCustomer op_payload_customer_id(std::optional<std::string> payload);

// The payload of a table-transfer command (any of the three transfer op types); none when it
// does not read as its record.
[[nodiscard]] std::optional<TransferOpCommand> parse_transfer_op_command(std::string_view payload);
// The transfer ids of the table-transfer commands among outbox rows already read (pending and
// in-flight, in queue order).
[[nodiscard]] std::vector<std::string> pending_transfer_ids(const std::vector<OutboxRow> &rows);

struct PaymentMethodBrief
{
    std::string id;
    std::string name;
    std::optional<std::string> created_at;
    bool is_cash = false;
    bool is_active = true;
    bool operator==(const PaymentMethodBrief &) const = default;
};
// One brief per element whose "id" and "name" are non-empty texts, in array order.
[[nodiscard]] std::vector<PaymentMethodBrief>
payment_method_brief_from_value(const boost::json::array &methods);

// Walks the rows of "SELECT data FROM <table> ORDER BY rowid" one at a time, skipping null
// columns and text that is not JSON. The statement must stay alive while the walk runs.
class JsonRows
{
public:
    explicit JsonRows(SQLite::Statement &statement)
        : statement_(statement)
    {}
    // The next parsed row; none after the last (or when stepping fails).
    [[nodiscard]] std::optional<boost::json::value> next();

private:
    SQLite::Statement &statement_;
    bool done_ = false;
};

// The integer of an anchor token "v1.<integer>.<64 hex digits>"; none for any other text.
[[nodiscard]] std::optional<int64_t> anchor_value_of(std::string_view token);

} // namespace velto::core
