/*
 * Answers a batch of widget queries over dine-in table sittings. metricsQuery checks the request,
 * settles which branches and period apply, and loads the facts once; tablesWidget then groups,
 * measures, sorts and cuts that shared list for each widget. Groups point into the list, so it
 * must stay unchanged while a widget is computed. A faulty spec yields an error entry for that
 * widget alone, while a fault in the request as a whole, such as too many widgets, refuses it all.
 */
#include "mock/reports/metrics.h"

#include "mock/clock.h"
#include "mock/home/handlers.h"
#include "mock/home/sales.h"
#include "mock/seed.h"
#include "mock/seed_tables.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>

namespace velto::mock::reports {

namespace json = boost::json;

namespace {

// A field a spec may ask for: name is matched against the spec and becomes the key in each row,
// while label and kind go out in the column list.
struct Column
{
    std::string_view name;
    const char *label;
    const char *kind;
};

// The dimensions a spec may name. A new one needs its own case in dimensionOf too, or it would be
// grouped by weekday.
constexpr std::array<Column, 6> kDimensions{{{"table", "Table", "label"},
                                             {"section", "Section", "label"},
                                             {"branch", "Branch", "label"},
                                             {"hour", "Hour", "label"},
                                             {"day", "Day", "date"},
                                             {"weekday", "Weekday", "label"}}};
// The measures a spec may name. Each must also be a key that measuresOf writes, because
// tablesWidget reads it with at(), which throws when the key is absent.
constexpr std::array<Column, 8> kMeasures{{{"turns", "Turns", "count"},
                                           {"turns_per_day", "Turns per day", "number"},
                                           {"covers", "Covers", "count"},
                                           {"table_revenue", "Revenue", "money"},
                                           {"revenue_per_table", "Revenue per table", "money"},
                                           {"revenue_per_cover", "Revenue per cover", "money"},
                                           {"avg_dwell_minutes", "Avg minutes seated", "minutes"},
                                           {"active_tables", "Tables used", "count"}}};
// Monday comes first so that the ISO weekday, 1 to 7, less one is the index.
constexpr std::array<const char *, 7> kWeekdays{"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                "Friday", "Saturday", "Sunday"};
// The refusal text in metricsQuery spells this number out, so change both together.
constexpr qint64 kMaxWidgets = 24;

// Returns a pointer into the constant array, or null for an unknown name; tablesWidget uses it
// first to validate, then to describe the columns.
template<std::size_t N>
const Column *columnOf(const std::array<Column, N> &columns, const QString &name)
{
    const std::string wanted = name.toStdString();
    for (const Column &column : columns)
        if (column.name == wanted)
            return &column;
    return nullptr;
}

// Accepts values of any JSON type, so a wrongly typed dataset can still be named in the error
// message.
QString textOf(const json::value &value)
{
    return value.is_string() ? mockTextOf(&value) : mockValueText(value);
}

// A missing value or one that isn't an array gives an empty list. Entries that aren't strings are
// turned into text, not dropped, so they fail the name check later instead of vanishing silently.
QStringList textList(const json::value *value)
{
    QStringList out;
    if (value && value->is_array())
        for (const json::value &entry : value->get_array())
            out << textOf(entry);
    return out;
}

// Weekday is the fallback for any other name, so names must have passed columnOf before they get
// here.
QString dimensionOf(const MockTableFact &fact, const QString &dimension)
{
    if (dimension == u"table")
        return fact.table;
    if (dimension == u"section")
        return fact.section;
    if (dimension == u"branch")
        return fact.branchName;
    if (dimension == u"hour")
        return fact.hour;
    if (dimension == u"day")
        return fact.day;
    return fact.weekday;
}

// Rounds halves away from zero: 1.666 to 2 decimals becomes 166.6, then 167, then 1.67.
double roundTo(int decimals, double value)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// Every measure of a group of facts, in one pass.
json::object measuresOf(const std::vector<const MockTableFact *> &facts)
{
    qint64 covers = 0, revenue = 0, dwell = 0;
    QSet<QString> tables, tableDays;
    for (const MockTableFact *fact : facts) {
        covers += fact->covers;
        revenue += fact->revenue;
        dwell += fact->dwellMinutes;
        tables.insert(fact->tableId);
        // A pair of table and day, so several sittings at one table on one day count once. Three
        // turns over two such pairs give 1.5 turns per day.
        tableDays.insert(fact->tableId + u'|' + fact->day);
    }
    const auto turns = static_cast<qint64>(facts.size());
    // Money stays a whole number: 1000 over 3 gives 333. A zero divisor gives 0, as when the
    // sittings record no covers.
    const auto wholeRatio
        = [](qint64 a, qint64 b) { return b > 0 ? std::llround(double(a) / double(b)) : 0LL; };
    json::object out;
    out["turns"] = turns;
    // Null only when the group has no facts, where a rate has no meaning; the other measures are 0
    // then.
    out["turns_per_day"] = tableDays.isEmpty()
                               ? json::value(nullptr)
                               : json::value(roundTo(2, double(turns) / double(tableDays.size())));
    out["covers"] = covers;
    out["table_revenue"] = revenue;
    out["revenue_per_table"] = wholeRatio(revenue, tables.size());
    out["revenue_per_cover"] = wholeRatio(revenue, covers);
    out["avg_dwell_minutes"] = turns > 0 ? roundTo(1, double(dwell) / double(turns)) : 0.0;
    out["active_tables"] = static_cast<qint64>(tables.size());
    return out;
}

json::object widgetError(const QString &message)
{
    return json::object{{"status", "error"}, {"error", jsonString(message)}};
}

// A missing or null measure counts as 0. Sorting by an unknown measure is therefore no error: all
// groups tie and their keys decide the order.
double sortValue(const json::object &measures, const QString &measure)
{
    const json::value *value = measures.if_contains(measure.toStdString());
    return value && value->is_number() ? value->to_number<double>() : 0.0;
}

// One result row in the making: values holds the dimension texts in the order the spec asked for
// them, and key is those texts joined.
struct Group
{
    QString key;
    QStringList values;
    // Borrowed from the caller's list of facts, which must outlive the group.
    std::vector<const MockTableFact *> facts;
    json::object measures;
};

// The period's bound: a readable time text, else none.
std::optional<qint64> boundOf(const json::object &period, std::string_view key)
{
    // A bound that is absent or not a string is left out instead of failing the request.
    const json::value *value = period.if_contains(key);
    if (!value || !value->is_string())
        return std::nullopt;
    return parseIsoMillis(mockTextOf(value));
}

// Falls back to the key itself, so a branch the seed doesn't list still gets a text to group by.
QString seedBranchName(const QString &key)
{
    for (const seed::SeedBranch &branch : seed::branches())
        if (seedText(branch.key) == key)
            return seedText(branch.name);
    return key;
}

} // namespace

// Joins two sources: the table, section, covers and seating time come from the seed's sitting, the
// money and the creation time from the order. An order without a sitting or a table gives no fact,
// so the revenue here can be lower than that of all orders.
std::vector<MockTableFact> mockTableFacts(MockDb &db, const std::vector<QString> &branchIds,
                                          std::optional<qint64> from, std::optional<qint64> to)
{
    MockSeed &seed = db.seed();
    std::vector<MockTableFact> out;
    for (const MockHeldRow &held : home::ordersIn(db, branchIds, from, to)) {
        // Picked by their stored texts first: only a dine-in order with its sitting is unpacked,
        // and for the call alone.
        if (held.text("order_type") != "dine_in")
            continue;
        const SeedSitting *sitting = seed.sittingOf(mockText(held.text("id")));
        if (!sitting || !sitting->table)
            continue;
        held.readInPassing([&](const json::object &order) {
            // Both tests need the unpacked row: an order without a creation time can't be put in
            // an hour or day, and one that isCounted rejects adds nothing to the figures.
            const std::optional<qint64> created = home::createdAtOf(order);
            if (!created || !home::isCounted(order))
                return;
            const seed::SeedFloorTable &table = *sitting->table;
            const QString branchKey = seedText(table.branch);
            const QString label = seedText(table.label);
            const QString section = seedText(table.sectionName);
            const qint64 wall = MockClock::wallMs(*created);
            MockTableFact fact;
            fact.branchId = home::rowText(order, "branch_id");
            fact.branchName = seedBranchName(branchKey);
            // Tables are counted by this id, made from branch and label, whereas the table
            // dimension groups by the label alone.
            fact.tableId = MockSeed::floorTableId(branchKey, label);
            fact.table = label;
            fact.section = section.isEmpty() ? QStringLiteral("No section") : section;
            // Hours since the epoch on the wall clock, modulo 24: an order at 09:45 falls under
            // "09:00". The leading zero makes text order match time order, which the default sort
            // in tablesWidget relies on.
            fact.hour = QStringLiteral("%1:00").arg((wall / kMillisPerHour) % 24, 2, 10,
                                                    QLatin1Char('0'));
            fact.day = MockClock::cairoDate(*created);
            // The ISO weekday less one is the index, so Monday's 1 reads entry 0 and Sunday's 7
            // reads entry 6; the modulo keeps it within the seven names.
            fact.weekday = QString::fromLatin1(
                kWeekdays[std::size_t(isoWeekdayOfDays(daysOfMillis(wall)) - 1) % 7]);
            fact.covers = sitting->covers;
            fact.revenue = home::moneyOf(order, "total_amount");
            // The time from seating to the order's creation, in whole minutes with the rest
            // dropped: 59 minutes 59 seconds counts as 59. An order created before the seating
            // time gives 0, so it can't pull the average down with a negative value.
            fact.dwellMinutes = std::max<qint64>(0, *created - sitting->seatedAtMs) / 60'000;
            out.push_back(std::move(fact));
        });
    }
    return out;
}

// Names are checked before any grouping, and the first problem found is the one returned. Later
// steps depend on those checks: dimensionOf, at() and the column list would go wrong on an unknown
// name.
json::object tablesWidget(const json::object &spec, const std::vector<MockTableFact> &facts,
                          const json::object &period)
{
    const json::value dataset = mockValueOrNull(spec, "dataset");
    if (!dataset.is_string() || mockTextOf(&dataset) != u"tables")
        return widgetError(QStringLiteral("Unknown dataset '%1'").arg(textOf(dataset)));
    const QStringList dimensions = textList(spec.if_contains("dimensions"));
    // The three default measures apply only when the spec has no measures field at all. An empty
    // array is taken at its word and gives rows without measures.
    const QStringList measures
        = spec.contains("measures") ? textList(spec.if_contains("measures"))
                                    : QStringList{QStringLiteral("turns"), QStringLiteral("covers"),
                                                  QStringLiteral("table_revenue")};
    if (dimensions.size() > 2)
        return widgetError(QStringLiteral("At most 2 dimensions per query"));
    for (const QString &dimension : dimensions)
        if (!columnOf(kDimensions, dimension))
            return widgetError(QStringLiteral("Unknown dimension '%1' for tables").arg(dimension));
    for (const QString &measure : measures)
        if (!columnOf(kMeasures, measure))
            return widgetError(QStringLiteral("Unknown measure '%1' for tables").arg(measure));
    // Beyond the dataset's rules: a spec naming a branch (as the service's query may, and the
    // operations report does for its chosen branch) reads that branch's facts only.
    const QString branch = mockField(spec, "branch");

    std::vector<Group> groups;
    // Maps a key to its position in groups. Positions are used, not pointers, because adding a
    // group can move the others in memory.
    QHash<QString, std::size_t> at;
    // A query without dimensions gets its single group up front, so a period with no facts still
    // answers with one row, not none.
    if (dimensions.isEmpty())
        groups.push_back(Group{});
    for (const MockTableFact &fact : facts) {
        if (!branch.isEmpty() && fact.branchId != branch)
            continue;
        if (dimensions.isEmpty()) {
            groups.front().facts.push_back(&fact);
            continue;
        }
        QStringList values;
        for (const QString &dimension : dimensions)
            values << dimensionOf(fact, dimension);
        // The null character keeps pairs apart that would otherwise join alike, such as "A" with
        // "BC" and "AB" with "C".
        const QString key = values.join(QChar(0));
        auto found = at.constFind(key);
        if (found == at.constEnd()) {
            // The size before the push is the index the new group is about to take, so insert must
            // come first.
            found = at.insert(key, groups.size());
            groups.push_back(Group{key, values, {}, {}});
        }
        groups[*found].facts.push_back(&fact);
    }
    // Must run before sorting, which reads the measures.
    for (Group &group : groups)
        group.measures = measuresOf(group.facts);

    const json::value *sort = spec.if_contains("sort");
    const json::value *sortMeasure
        = sort && sort->is_object() ? sort->get_object().if_contains("measure") : nullptr;
    if (sortMeasure && sortMeasure->is_string()) {
        const QString measure = mockTextOf(sortMeasure);
        // Any direction other than "asc", a missing one included, sorts from high to low.
        const bool ascending = mockField(sort->get_object(), "dir") == u"asc";
        std::stable_sort(groups.begin(), groups.end(), [&](const Group &a, const Group &b) {
            const double x = sortValue(a.measures, measure);
            const double y = sortValue(b.measures, measure);
            if (x != y)
                return ascending ? x < y : x > y;
            // Equal measures fall back to the key in ascending order, whatever the direction, so
            // the rows kept by the limit don't depend on the order of the facts.
            return a.key < b.key;
        });
    } else if (!dimensions.isEmpty()) {
        // Orders by the first dimension only. Groups that share it keep the order in which their
        // first facts came, as the sort is stable.
        std::stable_sort(groups.begin(), groups.end(), [](const Group &a, const Group &b) {
            return a.values.front() < b.values.front();
        });
    }
    const json::value *limitValue = spec.if_contains("limit");
    // A limit of 0 becomes 1 and one of 9000 becomes 5000; with no number given it is 200.
    const qint64 limit = limitValue && limitValue->is_number()
                             ? std::clamp<qint64>(mockIntOf(limitValue), 1, 5000)
                             : 200;
    // Taken before the cut, so that truncated can tell whether rows were left out: 300 groups at a
    // limit of 200 give a row_count of 200 and truncated true.
    const auto total = static_cast<qint64>(groups.size());
    const qint64 kept = std::min(total, limit);

    json::array rows;
    for (qint64 i = 0; i < kept; ++i) {
        const Group &group = groups[std::size_t(i)];
        json::object row;
        for (qsizetype d = 0; d < dimensions.size(); ++d)
            row[dimensions[d].toStdString()] = jsonString(group.values[d]);
        for (const QString &measure : measures)
            row[measure.toStdString()] = group.measures.at(measure.toStdString());
        rows.push_back(std::move(row));
    }
    json::array columns;
    bool series = false;
    for (const QString &dimension : dimensions) {
        const Column *column = columnOf(kDimensions, dimension);
        // One time dimension is enough to make the result a series, even beside a table or branch.
        series = series || dimension == u"hour" || dimension == u"day" || dimension == u"weekday";
        columns.push_back(
            json::object{{"key", column->name}, {"kind", column->kind}, {"label", column->label}});
    }
    for (const QString &measure : measures) {
        const Column *column = columnOf(kMeasures, measure);
        columns.push_back(
            json::object{{"key", column->name}, {"kind", column->kind}, {"label", column->label}});
    }
    json::object echoed;
    // Sends back the caller's own text, and only for bounds given as strings, so an absent bound
    // stays absent in the answer.
    for (const std::string_view key : {"from", "to"})
        if (const json::value *bound = period.if_contains(key); bound && bound->is_string())
            echoed[key] = *bound;
    json::object out;
    out["status"] = "ok";
    out["columns"] = std::move(columns);
    out["grain"] = dimensions.isEmpty() ? "scalar" : (series ? "series" : "categorical");
    out["period"] = std::move(echoed);
    out["row_count"] = kept;
    out["rows"] = std::move(rows);
    out["truncated"] = total > limit;
    out["viz"] = dimensions.isEmpty() ? "kpi" : "bar";
    return out;
}

// The capability, the widget count and the named branches are checked before any fact is loaded,
// so a refused request costs no work on orders.
MockResponse metricsQuery(const MockRequest &request, MockDb &db)
{
    request.requireCap("reports.read");
    const json::object &body = request.json();
    const json::value *given = body.if_contains("widgets");
    // Anything but an array is treated as an empty list and refused just below.
    const json::array widgets = given && given->is_array() ? given->get_array() : json::array{};
    if (widgets.empty())
        request.badRequest(QStringLiteral("no widgets requested"));
    if (static_cast<qint64>(widgets.size()) > kMaxWidgets)
        request.badRequest(QStringLiteral("too many widgets in one request (max 24)"));
    // A widget naming a branch must name one the persona sees.
    for (const json::value &widget : widgets) {
        const json::value *spec
            = widget.is_object() ? widget.get_object().if_contains("spec") : nullptr;
        // The returned list is thrown away; the call is made for its check. Widgets without a
        // proper spec are passed over here and get their error entry later.
        if (spec && spec->is_object() && !mockField(spec->get_object(), "branch").isEmpty())
            (void)home::reportBranches(request, db, mockField(spec->get_object(), "branch"));
    }

    std::vector<QString> branches = home::reportBranches(request, db, home::kAllBranches);
    const std::optional<QString> header = request.branchHeader();
    // The header narrows the scope only if it names a branch already in the persona's list; any
    // other value is ignored, not refused.
    const bool narrowed = header && *header != home::kAllBranches
                          && std::find(branches.begin(), branches.end(), *header) != branches.end();
    if (narrowed)
        branches = {*header};

    const json::value *periodValue = body.if_contains("period");
    const json::object period
        = periodValue && periodValue->is_object() ? periodValue->get_object() : json::object{};
    // Loaded once for all widgets. A branch named in a spec then filters within this list, so it
    // can't bring back a branch that the header has narrowed away.
    const std::vector<MockTableFact> facts
        = mockTableFacts(db, branches, boundOf(period, "from"), boundOf(period, "to"));

    json::object results;
    // An entry that isn't an object has no key to answer under and is skipped. If two widgets
    // share a key, the later result replaces the earlier one.
    for (const json::value &widget : widgets) {
        if (!widget.is_object())
            continue;
        const json::object &entry = widget.get_object();
        const std::string key = textOf(mockValueOrNull(entry, "key")).toStdString();
        const json::value *spec = entry.if_contains("spec");
        results[key] = spec && spec->is_object()
                           ? tablesWidget(spec->get_object(), facts, period)
                           : widgetError(QStringLiteral("widget has no spec"));
    }

    MockTable &rows = db.table(QStringLiteral("branches"));
    json::array names;
    for (const QString &id : branches) {
        const MockRow row = rows.find(id);
        QString name = row ? mockField(*row, "name") : QString();
        // A branch with no row or no name in the table takes its name from the seed, matched by
        // the id derived from the seed key; if that fails too, the name stays empty.
        if (name.isEmpty())
            for (const seed::SeedBranch &seedBranch : seed::branches())
                if (MockSeed::branchIdOf(seedText(seedBranch.key)) == id)
                    name = seedText(seedBranch.name);
        names.push_back(jsonString(name));
    }
    // Must be built before names is moved into the scope below. One branch shows its own name,
    // none gives "No branches", and three give "All branches (3)".
    QString label;
    if (names.size() == 1)
        label = mockTextOf(&names.front());
    else
        label = names.empty() ? QStringLiteral("No branches")
                              : QStringLiteral("All branches (%1)").arg(names.size());
    json::object out;
    // all_branches says that no header narrowed the scope; a persona limited to a few branches
    // gets true as well.
    out["scope"] = json::object{
        {"all_branches", !narrowed}, {"branches", std::move(names)}, {"label", jsonString(label)}};
    out["timezone"] = "Africa/Cairo";
    out["results"] = std::move(results);
    return MockResponse::ok(out);
}

} // namespace velto::mock::reports
