/*
 * Answers the staff drinks reads: a branch's pool for one day, the list of drinks in a range and
 * the totals of that list. Each handler checks the branch first and the dates after, then reads
 * the request's tables. The daily answer joins the settings in force with the quantities recorded
 * that day, while the summary adds up exactly what the list would return for the same query. Dates
 * travel as YYYY-MM-DD text, and the comparisons here rely on that form.
 */
#include "mock/reports/staff_pool.h"

#include "mock/clock.h"
#include "mock/home/handlers.h"
#include "mock/response.h"
#include "mock/seed_ids.h"
#include "mock/selling/staff_drinks_seed.h"
#include "mock/selling/support.h"
#include "mock/server.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace velto::mock::reports {

namespace json = boost::json;
using selling::boolAt;
using selling::intAt;
using selling::textAt;

namespace {

// Used both to declare the table and to read it, so the two cannot drift apart.
constexpr const char *kStaffPoolSettings = "staff_pool_settings";

// The settings area's four rows, for a demo without that area; it keeps its own when it has them.
std::vector<json::object> staffPoolSettingsRows()
{
    json::array eligible;
    for (const QString &id : selling::staffPoolEligibleItemIds())
        eligible.push_back(jsonString(id));
    // A row with a null branch_id holds the organisation's defaults, which effectiveSettings falls
    // back to.
    const auto row
        = [&](const char *key, const std::optional<QString> &branch, int allowance, bool enabled) {
              return json::object{
                  {"id", jsonString(mockUuid(QStringLiteral("staff-pool-settings:")
                                             + QString::fromLatin1(key)))},
                  {"org_id", jsonString(SeedIds::oakrunOrg())},
                  {"branch_id", branch ? json::value(jsonString(*branch)) : json::value(nullptr)},
                  {"enabled", enabled},
                  {"daily_allowance", allowance},
                  {"eligible_item_ids", eligible}};
          };
    // New Cairo's row is needed although it is off: without it the branch would take the
    // organisation's enabled row.
    return {row("oakrun", std::nullopt, 3, true), row("heliopolis", SeedIds::heliopolis(), 4, true),
            row("zamalek", SeedIds::zamalek(), 5, true),
            row("new-cairo", SeedIds::newCairo(), 3, false)};
}

// Takes the branch's own row, else the organisation's, else a pool that is off. Rows are used
// whole, not merged field by field, so a branch row must carry all the settings itself.
json::object effectiveSettings(MockDb &db, const QString &orgId, const QString &branchId)
{
    MockTable &table = db.table(QString::fromLatin1(kStaffPoolSettings));
    // A missing branch_id and a null one both read as no branch, which marks the organisation's
    // row.
    const auto branchOf = [](const json::object &row) -> std::optional<QString> {
        const json::value *branch = row.if_contains("branch_id");
        if (!branch || !branch->is_string())
            return std::nullopt;
        return textAt(row, "branch_id");
    };
    if (const MockRow own = table.firstWhere([&](const json::object &row) {
            return textAt(row, "org_id") == orgId && branchOf(row) == branchId;
        }))
        return *own;
    if (const MockRow org = table.firstWhere([&](const json::object &row) {
            return textAt(row, "org_id") == orgId && !branchOf(row);
        })) {
        // Copied so that writing the asked branch into the answer leaves the stored defaults
        // alone.
        json::object copy = *org;
        copy["branch_id"] = jsonString(branchId);
        return copy;
    }
    return {{"org_id", jsonString(orgId)},
            {"branch_id", jsonString(branchId)},
            {"enabled", false},
            {"daily_allowance", 0},
            {"eligible_item_ids", json::array{}}};
}

// The branch check of every staff drinks read, in the service's order: present, a UUID, a known
// branch, then the right and the branch's access.
QString branchOf(const MockRequest &request)
{
    // The steps below rely on badRequest not returning, since the optional is read right after the
    // test for its absence.
    const std::optional<QString> branch = request.q(QStringLiteral("branch_id"));
    if (!branch)
        request.badRequest(QStringLiteral("Query deserialize error: missing field `branch_id`"));
    if (!selling::isUuid(*branch))
        request.badRequest(QStringLiteral("Query deserialize error: UUID parsing failed"));
    requireKnownReportBranch(request, *branch);
    request.requireCap("orders.staff_drink.record", *branch);
    return *branch;
}

// Either end defaults to today in Cairo on its own. A start alone runs up to today, while an end
// alone that lies before today is refused, because the start is then today.
std::pair<QString, QString> rangeOf(const MockRequest &request)
{
    const QString today = MockClock::cairoDate(request.nowMs());
    const QString from = reportDateParam(request, QStringLiteral("from")).value_or(today);
    const QString to = reportDateParam(request, QStringLiteral("to")).value_or(today);
    // Text order equals date order here, because reportDateParam lets through only the zero-padded
    // form.
    if (to < from)
        request.badRequest(QStringLiteral("The end of the range comes before its start"));
    return {from, to};
}

bool overspentOnly(const MockRequest &request)
{
    const QString value = request.q(QStringLiteral("overspent_only")).value_or(QString());
    // Only these two spellings turn the filter on; "TRUE", "yes" or an empty value leave it off
    // without a refusal.
    return value == u"true" || value == u"1";
}

} // namespace

json::object staffPoolState(qint64 allowance, qint64 used)
{
    // Negative inputs count as 0. An allowance of 4 with 6 used gives 0 remaining and 2 over; with
    // 3 used it gives 1 remaining and 0 over, so those two are never both above 0.
    allowance = std::max<qint64>(allowance, 0);
    used = std::max<qint64>(used, 0);
    return {{"allowance", allowance},
            {"used", used},
            {"remaining", std::max<qint64>(allowance - used, 0)},
            {"over", std::max<qint64>(used - allowance, 0)}};
}

json::array staffDrinksIn(MockDb &db, const QString &branchId, const QString &from,
                          const QString &to, bool overspentOnly)
{
    std::vector<json::object> rows;
    // Held packed: only the branch's rows of the range are read whole.
    for (const MockHeldRow &held : db.table(QStringLiteral("staff_drinks")).heldRows()) {
        const QString date = mockText(held.text("business_date"));
        if (mockText(held.text("branch_id")) != branchId || date < from || date > to)
            continue;
        // The overspent flag is tested inside the read, where the whole row is at hand, and a
        // matching row is copied out for sorting.
        held.read([&](const json::object &row) {
            if (!overspentOnly || boolAt(row, "overspent"))
                rows.push_back(row);
        });
    }
    // Newest first, by business date and then by the recorded instant compared as text; rows equal
    // in both go by id upwards, so the order does not hang on the table's.
    std::stable_sort(rows.begin(), rows.end(), [](const json::object &a, const json::object &b) {
        const auto key = [](const json::object &r) {
            return std::tuple(textAt(r, "business_date"), textAt(r, "recorded_at"));
        };
        if (key(a) != key(b))
            return key(a) > key(b);
        return textAt(a, "id") < textAt(b, "id");
    });
    json::array out;
    out.reserve(rows.size());
    for (json::object &row : rows)
        out.push_back(std::move(row));
    return out;
}

json::object staffDrinksSummary(const json::array &drinks)
{
    qint64 quantity = 0, overspent = 0, comp = 0, extras = 0, cost = 0, mismatches = 0,
           unpriced = 0;
    for (const json::value &value : drinks) {
        // as_object throws on anything else, so the array must hold objects only, as staffDrinksIn
        // returns them.
        const json::object &drink = value.as_object();
        quantity += intAt(drink, "quantity");
        overspent += boolAt(drink, "overspent") ? 1 : 0;
        comp += intAt(drink, "comp_minor");
        extras += intAt(drink, "extras_minor");
        cost += intAt(drink, "cost_minor");
        const std::optional<qint64> priced = selling::optIntAt(drink, "comp_minor");
        const std::optional<qint64> reported = selling::optIntAt(drink, "comp_minor_reported");
        // Counts a reported amount that differs from the priced one: 900 against 850 counts. A
        // reported amount with no price differs as well, so that drink is counted both here and as
        // unpriced; with nothing reported there is no mismatch.
        mismatches += reported && reported != priced ? 1 : 0;
        unpriced += priced ? 0 : 1;
    }
    return {{"drinks", qint64(drinks.size())}, {"quantity", quantity},
            {"overspent", overspent},          {"comp_minor", comp},
            {"extras_minor", extras},          {"cost_minor", cost},
            {"comp_mismatches", mismatches},   {"unpriced", unpriced}};
}

// Declares the settings rows as a lazy table, then registers the three reads. The handlers take
// the tables from the request and not from `db`, so they hold no reference to it.
void registerStaffPoolReportMocks(MockServer &server, MockDb &db)
{
    // Yields to the settings area when it declares the table.
    db.lazyTableIfAbsent(QString::fromLatin1(kStaffPoolSettings),
                         [] { return staffPoolSettingsRows(); });
    server.onOperation("get_staff_pool_today", [](const MockRequest &request) {
        const QString branch = branchOf(request);
        const QString date = reportDateParam(request, QStringLiteral("business_date"))
                                 .value_or(MockClock::cairoDate(request.nowMs()));
        MockDb &db = request.db();
        const json::object settings = effectiveSettings(db, SeedIds::oakrunOrg(), branch);
        // Entries that are not texts are dropped, and the enabled flag below looks at what is
        // left.
        json::array eligible;
        if (const json::value *items = settings.if_contains("eligible_item_ids");
            items && items->is_array())
            for (const json::value &item : items->get_array())
                if (item.is_string())
                    eligible.push_back(item);
        // Adds up quantities, not rows: one record of 2 drinks and another of 1 use 3 of the
        // allowance.
        qint64 used = 0;
        for (const MockHeldRow &held : db.table(QStringLiteral("staff_drinks")).heldRows())
            if (mockText(held.text("branch_id")) == branch
                && mockText(held.text("business_date")) == date)
                held.read([&](const json::object &row) { used += intAt(row, "quantity"); });
        // A pool that is switched on but has no eligible item is reported as off.
        json::object answer{{"branch_id", jsonString(branch)},
                            {"business_date", jsonString(date)},
                            {"enabled", boolAt(settings, "enabled") && !eligible.empty()}};
        for (const auto &member : staffPoolState(intAt(settings, "daily_allowance"), used))
            answer[member.key()] = member.value();
        answer["eligible_item_ids"] = std::move(eligible);
        return MockResponse::ok(std::move(answer));
    });
    server.onOperation("list_staff_drinks", [](const MockRequest &request) {
        const QString branch = branchOf(request);
        const auto [from, to] = rangeOf(request);
        return MockResponse::ok(
            staffDrinksIn(request.db(), branch, from, to, overspentOnly(request)));
    });
    // Goes through the same checks, range and filter as the list, so the totals match its rows for
    // the same query.
    server.onOperation("summarize_staff_drinks", [](const MockRequest &request) {
        const QString branch = branchOf(request);
        const auto [from, to] = rangeOf(request);
        return MockResponse::ok(staffDrinksSummary(
            staffDrinksIn(request.db(), branch, from, to, overspentOnly(request))));
    });
}

// An absent date gives none, or a refusal when `required`; a present but malformed one is refused
// either way.
std::optional<QString> reportDateParam(const MockRequest &request, const QString &name,
                                       bool required)
{
    const std::optional<QString> text = request.q(name);
    if (!text) {
        if (required)
            request.badRequest(QStringLiteral("Query deserialize error: missing field `") + name
                               + QLatin1Char('`'));
        return std::nullopt;
    }
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QDate date = QDate::fromString(*text, Qt::ISODate);
    // The pattern holds the exact shape, and the parsed date refuses days that do not exist, such
    // as 2023-02-30. The text itself is returned, so these tests are what lets callers compare
    // dates as strings.
    if (!pattern.match(*text).hasMatch() || !date.isValid() || date.toString(Qt::ISODate) != *text)
        request.badRequest(
            QStringLiteral("Query deserialize error: input contains invalid characters"));
    return text;
}

// Knows the two seeded organisations. An Oakrun branch passes at once, an id in neither list is
// not found, and a Quarrow branch goes on to the organisation check below.
void requireKnownReportBranch(const MockRequest &request, const QString &branchId)
{
    const auto &oakrun = SeedIds::oakrunBranches();
    const auto &quarrow = SeedIds::quarrowBranches();
    if (std::find(oakrun.begin(), oakrun.end(), branchId) != oakrun.end())
        return;
    if (std::find(quarrow.begin(), quarrow.end(), branchId) == quarrow.end())
        request.notFound(QStringLiteral("Branch not found"));
    request.requireSameOrg(SeedIds::quarrowOrg());
}

} // namespace velto::mock::reports
