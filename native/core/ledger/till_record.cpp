/*
 * Moves a TillRecord between JSON and its typed form by way of one field table; a refused read
 * goes back to the caller as a Result, and writing passes through text.
 */
#include "core/ledger/till_record.h"
#include "core/store/stored_json.h"

#include <boost/json.hpp>

namespace velto::core {

base::Result<TillRecord> till_record_from_value(const boost::json::value &value)
{
    return base::json::read_value<TillRecord>(value);
}

base::Result<TillRecord> till_record_from_text(std::string_view text)
{
    return base::json::read_text<TillRecord>(text);
}

boost::json::value till_record_to_value(const TillRecord &record)
{
    // The writer's compact text always parses.
    return stored_json_parse(base::json::write_text(record));
}

} // namespace velto::core
