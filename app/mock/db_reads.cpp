// The small readers of a stored row's fields that every area's demo answers share.
#include "mock/db.h"

#include <boost/json/string.hpp>

namespace velto::mock {

// Takes a null pointer, so the result of if_contains can be passed straight in.
QString mockTextOf(const boost::json::value *value)
{
    return value && value->is_string() ? mockText(value->get_string()) : QString();
}

QString mockField(const boost::json::object &row, std::string_view key)
{
    return mockText(mockTextView(row, key));
}

// Only a JSON true counts; the number 1 and the text "true" both read as false.
bool mockTrue(const boost::json::object &row, std::string_view key)
{
    const boost::json::value *value = row.if_contains(key);
    return value && value->is_bool() && value->get_bool();
}

// A stored 0 is a filled optional, while numeric text such as "3" gives nullopt.
std::optional<double> mockNumber(const boost::json::object &row, std::string_view key)
{
    const boost::json::value *value = row.if_contains(key);
    return value && value->is_number() ? std::optional<double>(value->to_number<double>())
                                       : std::nullopt;
}

// A missing key and a stored null look the same to the caller.
boost::json::value mockValueOrNull(const boost::json::object &row, std::string_view key)
{
    const boost::json::value *value = row.if_contains(key);
    return value ? *value : boost::json::value(nullptr);
}

// An integer comes back as a double: a stored 5 is answered as 5.0.
boost::json::value mockNumberOrNull(const boost::json::object &row, std::string_view key)
{
    const std::optional<double> number = mockNumber(row, key);
    return number ? boost::json::value(*number) : boost::json::value(nullptr);
}

// The text is copied, so the view need not outlive the call.
boost::json::value mockTextOrNull(std::string_view text)
{
    return text.empty() ? boost::json::value(nullptr)
                        : boost::json::value(boost::json::string(text));
}

} // namespace velto::mock
