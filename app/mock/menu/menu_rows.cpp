/*
 * Turns stored JSON rows and request fields into plain values, or ends the request with an HTTP
 * error when something required is missing. isLive and valueAt treat an absent key and an explicit
 * null alike, so callers need not test for presence first. No state is kept between calls.
 */
#include "mock/menu/menu_rows.h"

#include "mock/response.h"
#include "mock/selling/support.h"

#include <cstdint>
#include <limits>

namespace velto::mock::menu {

namespace json = boost::json;

bool isLive(const json::object &row)
{
    const json::value *deleted = row.if_contains("deleted_at");
    return !deleted || deleted->is_null();
}

// The result refers to the row itself, so writing through it edits the row, and it must not be
// used after the row is removed.
json::object &liveRow(MockTable &table, const QString &id, const QString &what)
{
    const MockRow row = table.find(id);
    if (!row || !isLive(*row))
        throw MockHttpError(MockResponse::notFound(what));
    return *row;
}

json::value valueAt(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    return value ? *value : json::value(nullptr);
}

json::value nullable(const std::optional<QString> &value)
{
    return value ? json::value(jsonString(*value)) : json::value(nullptr);
}

std::optional<qint64> wholeNumber(const json::value *value)
{
    if (!value || !value->is_number())
        return std::nullopt;
    // Saturated: a hostile 1e300 or an unsigned past the signed range has no integer part here.
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    if (value->is_double()) {
        const double number = value->get_double();
        // Casting a double outside the signed range is undefined, so the bound sits just under
        // 2^63, about 9.22e18. Between the bounds the cast drops the fraction: 12.9 gives 12.
        if (number >= 9.2e18)
            return kMax;
        if (number <= -9.2e18)
            return std::numeric_limits<qint64>::min();
        return static_cast<qint64>(number);
    }
    // to_number throws for a value that does not fit, so larger unsigned numbers are caught first.
    if (value->is_uint64() && value->get_uint64() > static_cast<std::uint64_t>(kMax))
        return kMax;
    return value->to_number<qint64>();
}

json::object translations(const json::value *base, const json::value *overlay,
                          const std::optional<QString> &en)
{
    json::object out;
    // Later writes win: base "en" Tea, overlay "en" Chai and en Mocha end as Mocha.
    for (const json::value *source : {base, overlay}) {
        if (source && source->is_object()) {
            for (const auto &entry : source->get_object())
                out[entry.key()] = entry.value();
        }
    }
    if (en)
        out["en"] = jsonString(*en);
    return out;
}

QString claimsOrg(const MockRequest &request)
{
    const QString org = request.orgId();
    if (org.isEmpty())
        request.fail(
            MockResponse::forbidden(QStringLiteral("A super admin must scope this to an org")));
    return org;
}

QString requiredQuery(const MockRequest &request, const QString &key)
{
    const std::optional<QString> value = request.q(key);
    if (!value)
        request.badRequest(QStringLiteral("Query deserialize error: missing field `%1`").arg(key));
    return *value;
}

qint64 sortOf(const json::object &row)
{
    return selling::intAt(row, "sort");
}

json::array &optionsOf(json::object &group)
{
    // The lookup inserts a missing key, so even a read leaves the group with an "options" array.
    json::value &options = group["options"];
    if (!options.is_array())
        options = json::array();
    return options.get_array();
}

QString bodyOrgOf(const MockRequest &request, const boost::json::object &body)
{
    const std::optional<QString> org = selling::optTextAt(body, "org_id");
    request.requireSameOrg(org);
    if (!org)
        request.badRequest(QStringLiteral("Json deserialize error: org_id"));
    return *org;
}

} // namespace velto::mock::menu
