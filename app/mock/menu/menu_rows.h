// Small readers the menu mocks share: live rows (no "deleted_at"), a field's value or null, the
// translation maps the handlers build, and the organisation a request must name.
#pragma once

#include "mock/db.h"
#include "mock/request.h"

#include <QString>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <optional>
#include <string_view>

namespace velto::mock::menu {

// Whether the row has no "deleted_at" (or a null one).
[[nodiscard]] bool isLive(const boost::json::object &row);
// The live row of that id, else a 404 "Not found: " + what.
boost::json::object &liveRow(MockTable &table, const QString &id, const QString &what);
// The field's value, or null when absent.
[[nodiscard]] boost::json::value valueAt(const boost::json::object &row, std::string_view key);
// The text, or null.
[[nodiscard]] boost::json::value nullable(const std::optional<QString> &value);
// A number's integer part; nullopt when the value is not a number.
[[nodiscard]] std::optional<qint64> wholeNumber(const boost::json::value *value);
// base's entries, then overlay's (each only when an object), then "en" set to en when given.
[[nodiscard]] boost::json::object translations(const boost::json::value *base,
                                               const boost::json::value *overlay,
                                               const std::optional<QString> &en);
// The request's organisation; 403 "A super admin must scope this to an org" when it has none.
[[nodiscard]] QString claimsOrg(const MockRequest &request);
// The body's "org_id", which the request must be allowed; 400 when absent (the platform persona
// must name one).
[[nodiscard]] QString bodyOrgOf(const MockRequest &request, const boost::json::object &body);
// The query's "org_id"; 400 "Query deserialize error: missing field `org_id`" when absent.
[[nodiscard]] QString requiredQuery(const MockRequest &request, const QString &key);
// "sort" as an int, a missing value counting 0.
[[nodiscard]] qint64 sortOf(const boost::json::object &row);
// The option objects of a group's "options" list.
[[nodiscard]] boost::json::array &optionsOf(boost::json::object &group);

} // namespace velto::mock::menu
