/*
 * Answers the discount operations of the mock server from the "discounts" table. A handler checks
 * the capability, then that the caller may act for the organisation, and only then writes. Kind,
 * value and range are checked by shared helpers whose refusals do not return. The table holds the
 * rate as value_rate, and answerOf adds the older "value" figure to a copy of the row on the way
 * out. The "en" translation is kept equal to the name by both create and update.
 */
#include "mock/offers/handlers.h"
#include "mock/offers/seed.h"
#include "mock/request.h"
#include "mock/response.h"
#include "mock/selling/support.h"
#include "mock/server.h"

#include <cmath>

namespace velto::mock::offers {

namespace json = boost::json;
using selling::textAt;

namespace {

const QString kDiscounts = QStringLiteral("discounts");

// The Platform persona may act for any organisation; any other persona only for its own.
void requireOrg(const MockRequest &request, const QString &org)
{
    if (request.persona() == Persona::Platform)
        return;
    if (personaOrgId(request.persona()) != org)
        request.fail(MockResponse::forbidden(QStringLiteral("Not your org")));
}

// The text entries of a translations value; anything that is not an object gives none.
json::object textTranslations(const json::value *value)
{
    json::object out;
    if (!value || !value->is_object())
        return out;
    for (const auto &entry : value->get_object()) {
        if (entry.value().is_string())
            out[entry.key()] = entry.value();
    }
    return out;
}

// A number, or a text that reads as one; anything else is the service's decoding refusal.
double valueOf(const MockRequest &request, const json::value *value)
{
    if (value && value->is_number()) {
        const double number = value->to_number<double>();
        if (std::isfinite(number))
            return number;
    }
    if (value && value->is_string()) {
        bool ok = false;
        // textAt reads a key of an object, so the value is wrapped in one first. Blanks around the
        // number are allowed: " 0.14 " gives 0.14.
        const double number = textAt(json::object{{"v", *value}}, "v").trimmed().toDouble(&ok);
        if (ok && std::isfinite(number))
            return number;
    }
    request.badRequest(QStringLiteral("Json deserialize error: invalid value"));
}

// Accepts a null pointer and refuses it, so a caller that gets past this call may dereference
// dtype.
void requireKind(const MockRequest &request, const json::value *dtype)
{
    const bool known = dtype && dtype->is_string()
                       && (dtype->get_string() == "percentage" || dtype->get_string() == "fixed");
    if (!known)
        request.badRequest(QStringLiteral("type must be 'percentage' or 'fixed'"));
}

void checkRange(const MockRequest &request, const json::value &dtype, double value)
{
    if (value < 0)
        request.badRequest(QStringLiteral("value must be >= 0"));
    // For a percentage 0.14 and 1 pass and 14 is refused. A fixed amount has no upper limit.
    if (dtype.is_string() && dtype.get_string() == "percentage" && value > 1)
        request.badRequest(
            QStringLiteral("a percentage discount is a fraction between 0 and 1 (0.14 = 14%)"));
}

// Percentages go through here too, so 1.0 is stored as the integer 1 and 0.14 stays a double.
// Readers of value_rate must accept both, as answerOf does.
json::value rateValue(double value)
{
    // A whole rate is written as an integer so that 2500 piastres stay 2500 on the wire.
    if (value == std::floor(value) && std::fabs(value) < 9.0e15)
        return static_cast<qint64>(value);
    return value;
}

json::object answerOf(const json::object &row)
{
    // Works on a copy, so the computed "value" never enters the stored row. A missing rate counts
    // as 0.
    json::object out = row;
    const json::value *rate = row.if_contains("value_rate");
    out["value"] = legacyDiscountValue(rate && rate->is_number() ? rate->to_number<double>() : 0);
    return out;
}

// ASCII letters compare without case; the first case difference breaks a tie, upper first.
bool nameBefore(const QString &a, const QString &b)
{
    const auto fold = [](QChar c) {
        return c >= QLatin1Char('A') && c <= QLatin1Char('Z') ? QChar(c.unicode() + 32) : c;
    };
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const QChar x = fold(a[i]);
        const QChar y = fold(b[i]);
        if (x != y)
            return x < y;
    }
    // Equal up to the shorter length, so the shorter name goes first: "Sale" before "sale 2".
    if (a.size() != b.size())
        return a.size() < b.size();
    for (qsizetype i = 0; i < common; ++i) {
        if (a[i] != b[i])
            return a[i] < b[i]; // upper-case letters have the lower codes
    }
    // Identical names must give false both ways, as a sort comparison requires.
    return false;
}

MockResponse listDiscounts(const MockRequest &request)
{
    request.requireCap("discounts.read");
    const std::optional<QString> org = request.q(QStringLiteral("org_id"));
    if (!org || org->isEmpty())
        request.badRequest(QStringLiteral("Query deserialize error: missing field `org_id`"));
    // Comes before the table is read, so a foreign organisation is refused rather than given an
    // empty list.
    requireOrg(request, *org);
    MockRows rows = request.db().table(kDiscounts).where([&](const json::object &row) {
        return textAt(row, "org_id") == *org;
    });
    sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
        return nameBefore(textAt(*a, "name"), textAt(*b, "name"));
    });
    json::array out;
    for (const MockRow &row : rows)
        out.push_back(answerOf(*row));
    return MockResponse::ok(out);
}

MockResponse createDiscount(const MockRequest &request)
{
    request.requireCap("discounts.create");
    const json::object body = request.json();
    const json::value *org = body.if_contains("org_id");
    const json::value *name = body.if_contains("name");
    if (!org || !org->is_string() || !name || !name->is_string())
        request.badRequest(QStringLiteral("Json deserialize error: missing field"));
    requireOrg(request, textAt(body, "org_id"));
    const json::value *dtype = body.if_contains("dtype");
    requireKind(request, dtype);
    const double value = valueOf(request, body.if_contains("value"));
    checkRange(request, *dtype, value);
    json::object translations = textTranslations(body.if_contains("name_translations"));
    // Set after the copy, so the name wins over an "en" entry sent in the translations.
    translations["en"] = *name;
    const json::value *active = body.if_contains("is_active");
    json::object &stored
        = request.db()
              .table(kDiscounts)
              .insert(json::object{
                  {"org_id", *org},
                  {"name", *name},
                  {"name_translations", std::move(translations)},
                  {"dtype", *dtype},
                  {"value_rate", rateValue(value)},
                  {"is_active", active && !active->is_null() ? *active : json::value(true)},
              });
    return MockResponse::created(answerOf(stored));
}

MockResponse updateDiscount(const MockRequest &request)
{
    request.requireCap("discounts.edit");
    const MockRow row = request.db().table(kDiscounts).find(request.param(QStringLiteral("id")));
    if (!row)
        request.notFound(QStringLiteral("Discount not found"));
    // The organisation comes from the stored row, so the row has to be found first and an unknown
    // id is refused as not found.
    requireOrg(request, textAt(*row, "org_id"));
    const json::object body = request.json();
    const json::value *dtype = body.if_contains("dtype");
    // A dtype sent as null is refused, while a null value or is_active counts as not sent.
    if (dtype)
        requireKind(request, dtype);
    const json::value *valueField = body.if_contains("value");
    std::optional<double> value;
    if (valueField && !valueField->is_null())
        value = valueOf(request, valueField);
    if (value && dtype)
        checkRange(request, *dtype, *value);

    // A new name keeps the stored translations, replaces "en" and ignores translations in the
    // body. Translations sent without a name replace the stored set, except that "en" is taken
    // from the stored name. With neither, the stored texts are kept. Writing starts only below,
    // after the checks, so a refused edit leaves the row unchanged.
    json::object translations;
    if (const json::value *name = body.if_contains("name"); name && name->is_string()) {
        translations = textTranslations(row->if_contains("name_translations"));
        translations["en"] = *name;
        (*row)["name"] = *name;
    } else if (body.contains("name_translations")) {
        translations = textTranslations(body.if_contains("name_translations"));
        translations["en"] = jsonString(textAt(*row, "name"));
    } else {
        translations = textTranslations(row->if_contains("name_translations"));
    }
    (*row)["name_translations"] = std::move(translations);
    if (dtype)
        (*row)["dtype"] = *dtype;
    if (value)
        (*row)["value_rate"] = rateValue(*value);
    if (const json::value *active = body.if_contains("is_active"); active && !active->is_null())
        (*row)["is_active"] = *active;
    (*row)["updated_at"] = jsonString(request.db().nowIso());
    request.db().table(kDiscounts).changed();
    return MockResponse::ok(answerOf(*row));
}

MockResponse deleteDiscount(const MockRequest &request)
{
    request.requireCap("discounts.delete");
    const QString id = request.param(QStringLiteral("id"));
    const MockRow row = request.db().table(kDiscounts).find(id);
    if (!row)
        request.notFound(QStringLiteral("Discount not found"));
    requireOrg(request, textAt(*row, "org_id"));
    // Takes the row out of the table, unlike a deal, which is only marked as deleted.
    request.db().table(kDiscounts).remove(id);
    return MockResponse::empty();
}

} // namespace

void registerDiscountsMocks(MockServer &server, MockDb & /*db*/)
{
    server.onOperation("list_discounts", listDiscounts);
    server.onOperation("create_discount", createDiscount);
    server.onOperation("update_discount", updateDiscount);
    server.onOperation("delete_discount", deleteDiscount);
}

} // namespace velto::mock::offers
