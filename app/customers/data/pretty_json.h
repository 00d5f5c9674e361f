// JSON written for people to read, indented by two spaces (Qt's indented form uses four), keys in
// the order they came.
#pragma once

#include <boost/json/value.hpp>

#include <QString>

namespace velto::customers {

[[nodiscard]] QString prettyJson(const boost::json::value &value);

} // namespace velto::customers
