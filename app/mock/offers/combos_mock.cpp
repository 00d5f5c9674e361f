/*
 * Answers the lists of combos, menu items and categories from the mock tables, and marks menu
 * items as deleted. The list handlers share one path: check the capability, settle the
 * organisation, filter the rows, sort them and shape the answer. Combos are also cut into pages
 * and reduced to summaries. The handlers share no state beyond the tables behind request.db(), so
 * a deleted_at written by the delete handler sits on the same menu_items rows that the item list
 * reads.
 */
#include "mock/db.h"
#include "mock/menu/menu_rows.h"
#include "mock/offers/handlers.h"
#include "mock/offers/rules.h"
#include "mock/request.h"
#include "mock/response.h"
#include "mock/selling/support.h"
#include "mock/server.h"
#include "state/format/names.h"

#include <QRegularExpression>

namespace velto::mock::offers {

namespace json = boost::json;
using selling::textAt;

namespace {

// Only an explicit false makes a combo inactive; a missing, null or non-boolean is_active counts
// as active.
bool isActive(const json::object &row)
{
    const json::value *active = row.if_contains("is_active");
    return !(active && active->is_bool() && !active->get_bool());
}

MockResponse listCombos(const MockRequest &request)
{
    request.requireCap("menu.items.read");
    const QString org = menu::claimsOrg(request);
    const std::optional<QString> category = request.q(QStringLiteral("category_id"));
    static const QRegularExpression uuid(QStringLiteral(
        "^[0-9a-fA-F]{8}-?[0-9a-fA-F]{4}-?[0-9a-fA-F]{4}-?[0-9a-fA-F]{4}-?[0-9a-fA-F]{12}$"));
    if (category && !uuid.match(*category).hasMatch())
        request.badRequest(QStringLiteral("Query deserialize error: UUID parsing failed"));
    const std::optional<QString> activeText = request.q(QStringLiteral("is_active"));
    // Only the exact lower-case words pass, so "True", "1" and an empty value are refused. Without
    // the parameter, active and inactive combos are both listed.
    if (activeText && *activeText != QLatin1String("true") && *activeText != QLatin1String("false"))
        request.badRequest(
            QStringLiteral("Query deserialize error: provided string was not `true` or `false`"));
    const QString search = request.q(QStringLiteral("q")).value_or(QString()).trimmed().toLower();

    // A blank search matches every combo. Otherwise the text may occur anywhere in the name or in
    // its Arabic translation, ignoring case; a combo without translations is judged by its name
    // alone.
    const auto hit = [&](const json::object &row) {
        if (search.isEmpty() || textAt(row, "name").toLower().contains(search))
            return true;
        const json::value *translations = row.if_contains("name_translations");
        if (!translations || !translations->is_object())
            return false;
        const json::value *ar = translations->get_object().if_contains("ar");
        return ar && ar->is_string()
               && QString::fromUtf8(ar->get_string().data(),
                                    static_cast<qsizetype>(ar->get_string().size()))
                      .toLower()
                      .contains(search);
    };
    MockRows rows;
    for (const MockRow &row : comboRows(request.db(), org)) {
        if (!hit(*row))
            continue;
        if (category && textAt(*row, "category_id") != *category)
            continue;
        if (activeText && isActive(*row) != (*activeText == QLatin1String("true")))
            continue;
        rows.push_back(row);
    }
    // The id settles equal names, giving a fixed order, so a combo can't appear on two pages or on
    // none because two namesakes swapped places between requests.
    sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
        const int byName = state::compareNames(textAt(*a, "name"), textAt(*b, "name"));
        if (byName != 0)
            return byName < 0;
        return textAt(*a, "id") < textAt(*b, "id");
    });
    // Paging comes before the summaries, so these are built just for the rows of the requested
    // page. They are collected in a separate array because the loop is still reading page["data"],
    // which is replaced once it ends.
    json::object page = pageOf(rows, request);
    json::array summaries;
    for (const json::value &row : page["data"].as_array())
        summaries.push_back(comboSummaryJson(request.db(), row.as_object()));
    page["data"] = std::move(summaries);
    return MockResponse::ok(page);
}

MockResponse listMenuItems(const MockRequest &request)
{
    request.requireCap("menu.items.read");
    const QString org = request.q(QStringLiteral("org_id")).value_or(request.orgId());
    // The organisation may come from the query, so it is checked against the caller before any row
    // is read.
    request.requireSameOrg(org);
    const std::optional<QString> category = request.q(QStringLiteral("category_id"));
    MockRows rows
        = request.db().table(QStringLiteral("menu_items")).where([&](const json::object &row) {
              return textAt(row, "org_id") == org && menu::isLive(row)
                     && (!category || textAt(row, "category_id") == *category);
          });
    // This compares code units, so upper-case names come before lower-case ones, and items with
    // equal names keep the table's order.
    sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
        return QString::compare(textAt(*a, "name"), textAt(*b, "name")) < 0;
    });
    const bool full = request.qBool(QStringLiteral("full")).value_or(false);
    json::array out;
    for (const MockRow &row : rows)
        out.push_back(full ? json::value(menuItemFullJson(request.db(), *row)) : json::value(*row));
    return MockResponse::ok(out);
}

MockResponse listCategories(const MockRequest &request)
{
    request.requireCap("menu.categories.read");
    const QString org = request.q(QStringLiteral("org_id")).value_or(request.orgId());
    request.requireSameOrg(org);
    MockRows rows
        = request.db().table(QStringLiteral("categories")).where([&](const json::object &row) {
              return textAt(row, "org_id") == org && menu::isLive(row);
          });
    // The name decides only between equal display_order values: 1 "Tea" comes before 2 "Coffee",
    // but at the same position "Coffee" leads.
    sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
        const qint64 left = mockIntOf(a->if_contains("display_order"));
        const qint64 right = mockIntOf(b->if_contains("display_order"));
        if (left != right)
            return left < right;
        return QString::compare(textAt(*a, "name"), textAt(*b, "name")) < 0;
    });
    return MockResponse::ok(jsonArrayOf(rows));
}

MockResponse deleteMenuItem(const MockRequest &request)
{
    request.requireCap("menu.items.delete");
    const MockRow row = request.db()
                            .table(QStringLiteral("menu_items"))
                            .find(request.param(QStringLiteral("id")));
    // An unknown id, a row that is no longer live and another organisation's item change nothing
    // and still get the empty success answer, so repeating a delete is harmless. The platform
    // persona may delete across organisations. The row itself stays in the table.
    if (row && menu::isLive(*row)
        && (request.persona() == Persona::Platform || textAt(*row, "org_id") == request.orgId()))
        (*row)["deleted_at"] = jsonString(request.db().nowIso());
    return MockResponse::empty();
}

} // namespace

void registerOffersSharedMocks(MockServer &server, MockDb & /*db*/)
{
    server.onOperation("list_menu_items", listMenuItems, MockRole::Fallback);
    server.onOperation("list_categories", listCategories, MockRole::Fallback);
    server.onOperation("delete_menu_item", deleteMenuItem, MockRole::Fallback);
}

void registerCombosMocks(MockServer &server, MockDb & /*db*/)
{
    server.onOperation("list_combos", listCombos);
}

} // namespace velto::mock::offers
