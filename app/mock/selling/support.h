// Small readers and writers the selling mocks share: numbers read the way the service's handlers
// read them (truncated to integers, a missing value counting 0), texts, instants and the persona
// the request acts as.
#pragma once

#include "mock/persona.h"
#include "mock/request.h"

#include <QString>
#include <QStringList>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <optional>
#include <string_view>

namespace velto::mock::selling {

// The field as an integer, the fraction dropped; 0 when absent, null or not a number.
[[nodiscard]] qint64 intAt(const boost::json::object &row, std::string_view key);
// nullopt when absent, null or not a number.
[[nodiscard]] std::optional<qint64> optIntAt(const boost::json::object &row, std::string_view key);
// The text, or an empty text when absent or not a text.
[[nodiscard]] QString textAt(const boost::json::object &row, std::string_view key);
[[nodiscard]] std::optional<QString> optTextAt(const boost::json::object &row,
                                               std::string_view key);
[[nodiscard]] bool boolAt(const boost::json::object &row, std::string_view key);
// The texts of a list field, other entries skipped; empty when absent or not a list.
[[nodiscard]] QStringList textsAt(const boost::json::object &row, std::string_view key);
[[nodiscard]] boost::json::array jsonTexts(const QStringList &texts);
// The instant of an ISO-8601 text field; nullopt when absent or unreadable.
[[nodiscard]] std::optional<qint64> instantAt(const boost::json::object &row, std::string_view key);
// Whether the field is present and not null.
[[nodiscard]] bool has(const boost::json::object &row, std::string_view key);
[[nodiscard]] boost::json::string iso(qint64 ms);
// Rounds a real to the nearest integer, halves away from zero.
[[nodiscard]] qint64 roundHalfAway(double value);
// Tax held in a tax-inclusive amount at 14 %: amount × 14 / 114, halves away from zero.
[[nodiscard]] qint64 inclusiveTax(qint64 amount);

// The full name of a seed person by key; empty for an unknown key.
[[nodiscard]] QString staffName(std::string_view personKey);

// "00000000-0000-0000-0000-000000000000": all branches of the organisation.
[[nodiscard]] const QString &nilUuid();
// Whether the text has the form of a UUID (hyphens required, either case).
[[nodiscard]] bool isUuid(const QString &text);

// The export limit every selling export shares: only requests marked "X-Velto-Export: 1" count;
// the eleventh within 60 seconds by one user answers 429 EXPORT_RATE_LIMITED.
void throttleExport(const MockRequest &request);

} // namespace velto::mock::selling
