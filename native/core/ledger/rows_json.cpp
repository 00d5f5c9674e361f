/*
 * Reads stored ledger text into JSON and picks typed members out of it. Parsing is delegated to
 * the store's own JSON reader, so both share one set of options. The typed readers all look up
 * through ledger_json_member, so a non-object value, an absent member and a mistyped one alike
 * give none.
 */
#include "core/ledger/rows_json.h"

#include "core/store/stored_json.h"

#include <boost/json.hpp>

namespace velto::core {

namespace json = boost::json;

const json::parse_options &ledger_json_options()
{
    return stored_json_options();
}

std::optional<json::value> ledger_json_read(std::string_view text, json::storage_ptr storage)
{
    return stored_json_read(text, std::move(storage));
}

json::value ledger_json_parse(std::string_view text)
{
    auto value = ledger_json_read(text);
    // Text that is literally null gives the same result as unparsable text; ledger_json_read tells
    // them apart.
    return value ? std::move(*value) : json::value(nullptr);
}

const json::value *ledger_json_member(const json::value &value, std::string_view name)
{
    if (!value.is_object())
        return nullptr;
    // The pointer refers into `value`, so it must not outlive it or a change to that object.
    return value.get_object().if_contains(name);
}

std::optional<std::string> ledger_json_text_member(const json::value &value, std::string_view name)
{
    const auto *v = ledger_json_member(value, name);
    if (!v || !v->is_string() || v->get_string().empty())
        return std::nullopt;
    return std::string(v->get_string());
}

std::optional<std::string> ledger_json_string(const json::value &value, std::string_view name)
{
    const auto *v = ledger_json_member(value, name);
    if (!v || !v->is_string())
        return std::nullopt;
    return std::string(v->get_string());
}

std::optional<int64_t> ledger_json_int(const json::value &value, std::string_view name)
{
    const auto *v = ledger_json_member(value, name);
    if (!v)
        return std::nullopt;
    if (v->is_int64())
        return v->get_int64();
    // An unsigned 5 passes as 5, while 9223372036854775808 gives none instead of wrapping
    // negative.
    if (v->is_uint64() && v->get_uint64() <= static_cast<uint64_t>(INT64_MAX))
        return static_cast<int64_t>(v->get_uint64());
    return std::nullopt;
}

std::optional<int64_t> ledger_json_bool(const json::value &value, std::string_view name)
{
    const auto *v = ledger_json_member(value, name);
    if (!v || !v->is_bool())
        return std::nullopt;
    // False gives 0, distinct from none.
    return v->get_bool() ? 1 : 0;
}

std::optional<double> ledger_json_double(const json::value &value, std::string_view name)
{
    const auto *v = ledger_json_member(value, name);
    if (!v)
        return std::nullopt;
    if (v->is_double())
        return v->get_double();
    // Integers beyond 2^53 may round: 9007199254740993 becomes 9007199254740992.
    if (v->is_int64())
        return static_cast<double>(v->get_int64());
    if (v->is_uint64())
        return static_cast<double>(v->get_uint64());
    return std::nullopt;
}

} // namespace velto::core
