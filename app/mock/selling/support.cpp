/*
 * Reads fields of loosely typed JSON rows into Qt values and turns Qt values back into JSON. A
 * field of the wrong kind reads as an absent one, so callers need no type checks: the plain
 * readers then give a neutral value, the optional ones nullopt. The export limit is built on these
 * readers: it keeps its hits as rows with a user and an ISO instant, and reads them back to count
 * the recent ones.
 */
#include "mock/selling/support.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/seed_tables.h"

#include <QRegularExpression>

#include <boost/json/string.hpp>

#include <cmath>
#include <limits>

namespace velto::mock::selling {

namespace json = boost::json;

qint64 intAt(const json::object &row, std::string_view key)
{
    return mockIntOf(row.if_contains(key));
}

std::optional<qint64> optIntAt(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    // Tested first because mockIntOf alone cannot tell an absent field from a stored 0; 2.9 gives
    // 2, the text "2" gives nullopt.
    if (!value || !value->is_number())
        return std::nullopt;
    return mockIntOf(value);
}

QString textAt(const json::object &row, std::string_view key)
{
    return optTextAt(row, key).value_or(QString());
}

std::optional<QString> optTextAt(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    if (!value || !value->is_string())
        return std::nullopt;
    const json::string &s = value->get_string();
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

bool boolAt(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    return value && value->is_bool() && value->get_bool();
}

QStringList textsAt(const json::object &row, std::string_view key)
{
    QStringList out;
    if (const json::value *value = row.if_contains(key); value && value->is_array()) {
        for (const json::value &item : value->get_array()) {
            if (item.is_string())
                out.push_back(QString::fromUtf8(item.get_string().data(),
                                                static_cast<qsizetype>(item.get_string().size())));
        }
    }
    return out;
}

json::array jsonTexts(const QStringList &texts)
{
    json::array out;
    out.reserve(static_cast<std::size_t>(texts.size()));
    for (const QString &text : texts)
        out.push_back(jsonString(text));
    return out;
}

std::optional<qint64> instantAt(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    if (!value || !value->is_string())
        return std::nullopt;
    const json::string &text = value->get_string();
    return parseIsoMillis(std::string_view(text.data(), text.size()));
}

bool has(const json::object &row, std::string_view key)
{
    // Any kind but null counts, so a field can be present here and still read as 0 or as an empty
    // text above.
    const json::value *value = row.if_contains(key);
    return value && !value->is_null();
}

json::string iso(qint64 ms)
{
    return jsonString(isoMillis(ms));
}

qint64 roundHalfAway(double value)
{
    return static_cast<qint64>(std::round(value));
}

qint64 inclusiveTax(qint64 amount)
{
    // Exact in integers: halves away from zero.
    const qint64 scaled = amount * 14;
    // Division truncates toward zero and the remainder takes the amount's sign, hence std::abs and
    // the signed step. 105 gives 1470, so 12 with 102 left, and 204 >= 114 raises it to 13; -105
    // gives -13 the same way, while 100 gives 1400, 12 with 32 left, and stays 12.
    const qint64 quotient = scaled / 114;
    const qint64 remainder = scaled % 114;
    if (2 * std::abs(remainder) >= 114)
        return quotient + (scaled < 0 ? -1 : 1);
    return quotient;
}

QString staffName(std::string_view personKey)
{
    if (const seed::SeedPerson *person = seed::personByKey(personKey))
        return QString::fromUtf8(person->fullName.data(),
                                 static_cast<qsizetype>(person->fullName.size()));
    return {};
}

const QString &nilUuid()
{
    static const QString nil = QStringLiteral("00000000-0000-0000-0000-000000000000");
    return nil;
}

bool isUuid(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    return pattern.match(text).hasMatch();
}

void throttleExport(const MockRequest &request)
{
    const api::ApiHeaders &headers = request.headers();
    auto marked = headers.constFind(QStringLiteral("X-Velto-Export"));
    if (marked == headers.constEnd())
        marked = headers.constFind(QStringLiteral("x-velto-export"));
    if (marked == headers.constEnd() || *marked != QLatin1String("1"))
        return;
    const QString user = personaUserId(request.persona());
    const qint64 now = request.nowMs();
    MockTable &hits = request.db().table(QStringLiteral("export_hits"));
    int recent = 0;
    for (const MockRow &row : hits.rows()) {
        if (textAt(*row, "user") != user)
            continue;
        // A hit 59.999 seconds old still counts and one of 60 seconds does not; a row without a
        // readable instant is passed over.
        const std::optional<qint64> at = instantAt(*row, "at");
        // Whole seconds, the difference truncated.
        if (at && (now - *at) / 1000 < 60)
            ++recent;
    }
    // The request itself has no row yet, so ten recent rows make it the eleventh.
    if (recent >= 10) {
        request.fail(MockResponse::error(429,
                                         QStringLiteral("Too many exports; try again in a minute"),
                                         QStringLiteral("EXPORT_RATE_LIMITED"), 60));
    }
    // Hits that have aged out stay in the table and merely stop counting.
    hits.insert(json::object{{"user", jsonString(user)}, {"at", iso(now)}}, false);
}

} // namespace velto::mock::selling
