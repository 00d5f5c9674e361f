/*
 * Turns instants into Cairo calendar periods, adds up sold orders, looks up display names from the
 * seed data and assembles the JSON of result blocks. An answer typically takes a period, reads its
 * sales, words the figures through Words and pick, lays them out with block and wraps them with
 * answerPlan. The name tables are built on first use and then shared. Lookups that find nothing
 * give back the key they were asked for, so an unknown id shows up as itself.
 */
#include "mock/reports/orvika_blocks.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/home/sales.h"
#include "mock/seed.h"
#include "mock/seed_tables.h"

#include "state/format/dash_format.h"

#include <QDateTime>
#include <QHash>
#include <QTimeZone>

#include <cmath>

namespace velto::mock::reports::orvika {

namespace json = boost::json;

// Goes through the clock's ISO date text, so the calendar day is Cairo's and not that of the
// machine's own zone.
QDate cairoDateOf(qint64 ms)
{
    return QDate::fromString(MockClock::cairoDate(ms), Qt::ISODate);
}

qint64 cairoMidnight(const QDate &date)
{
    return MockClock::fromCairoMs(date.year(), date.month(), date.day());
}

Period today(qint64 nowMs)
{
    return {MockClock::startOfCairoDayMs(nowMs), nowMs};
}

// Ends at the present moment, not at the month's end.
Period thisMonth(qint64 nowMs)
{
    const QDate date = cairoDateOf(nowMs);
    return {cairoMidnight(QDate(date.year(), date.month(), 1)), nowMs};
}

// Stops one millisecond before this month begins, so the two months share no instant. Asked in
// October it covers 1 September 00:00 to 30 September 23:59:59.999; in January addMonths goes back
// to December of the year before.
Period lastMonth(qint64 nowMs)
{
    const QDate date = cairoDateOf(nowMs);
    const QDate first(date.year(), date.month(), 1);
    return {cairoMidnight(first.addMonths(-1)), cairoMidnight(first) - 1};
}

// Today counts as one of the days: 30 days asked on 10 October start on 11 September. Stepping by
// date instead of by 24 hours keeps the start at midnight when the clocks change.
Period lastDays(qint64 nowMs, int days)
{
    return {cairoMidnight(cairoDateOf(nowMs).addDays(-(days - 1))), nowMs};
}

// UTC with milliseconds, a fixed layout in which later instants also sort later as text; the
// conversation list relies on that.
QString isoOf(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

// Negative values are mirrored first: -2.5 gives -3, where floor(value + 0.5) alone would give -2.
qint64 roundHalfAway(double value)
{
    return qint64(value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5));
}

void forEachSold(MockDb &db, const std::vector<QString> &branchIds, const Period &period,
                 const std::function<void(const json::object &)> &visit)
{
    for (const MockHeldRow &held : home::ordersIn(db, branchIds, period.fromMs, period.toMs)) {
        // The filter and the visit both run inside the row's read.
        held.read([&visit](const json::object &order) {
            if (home::isCounted(order))
                visit(order);
        });
    }
}

// No orders gives 0 rather than a division by zero. A revenue of 1001 over 2 orders is 500.5 and
// rounds to 501.
qint64 Sales::aov() const
{
    return orders == 0 ? 0 : roundHalfAway(double(revenue) / double(orders));
}

Sales salesOf(MockDb &db, const std::vector<QString> &branchIds, const Period &period)
{
    Sales sales;
    forEachSold(db, branchIds, period, [&sales](const json::object &order) {
        ++sales.orders;
        sales.revenue += mockIntOf(order.if_contains("total_amount"));
    });
    return sales;
}

// Built once, so the returned reference stays valid for callers to keep.
const std::vector<SeedBranchName> &seedBranchNames()
{
    static const std::vector<SeedBranchName> names = [] {
        std::vector<SeedBranchName> out;
        for (const seed::SeedBranch &branch : seed::branches())
            out.push_back({MockSeed::branchIdOf(seedText(branch.key)), seedText(branch.name),
                           seedText(branch.nameAr)});
        return out;
    }();
    return names;
}

QString branchName(const QString &branchId, bool arabic)
{
    for (const SeedBranchName &branch : seedBranchNames()) {
        if (branch.id == branchId)
            return arabic ? branch.nameAr : branch.name;
    }
    return branchId;
}

namespace {

// Two steps, id to key and key to names, so that answers can group by key and look the name up
// later.
struct ItemNames
{
    QHash<QString, QString> keyById;
    // The English name first, then the Arabic one.
    QHash<QString, std::pair<QString, QString>> namesByKey;
};

const ItemNames &itemNames()
{
    static const ItemNames names = [] {
        ItemNames out;
        for (const seed::SeedItem &item : seed::items()) {
            const QString key = seedText(item.key);
            out.keyById.insert(MockSeed::menuItemId(key), key);
            // When several seed items share a key, the first one's names are kept.
            if (!out.namesByKey.contains(key))
                out.namesByKey.insert(key, {seedText(item.name), seedText(item.nameAr)});
        }
        return out;
    }();
    return names;
}

} // namespace

QString itemKeyOf(const QString &menuItemId)
{
    return itemNames().keyById.value(menuItemId, menuItemId);
}

// Expects a key from itemKeyOf, not a menu item id. An id unknown to the seed passes through both
// functions unchanged.
QString itemName(const QString &itemKey, bool arabic)
{
    const auto found = itemNames().namesByKey.constFind(itemKey);
    if (found == itemNames().namesByKey.constEnd())
        return itemKey;
    return arabic ? found->second : found->first;
}

QString methodName(const QString &methodKey, bool arabic)
{
    for (const seed::SeedPaymentMethod &method : seed::paymentMethods()) {
        if (seedText(method.key) == methodKey)
            return seedText(arabic ? method.nameAr : method.name);
    }
    return methodKey;
}

// The formatter gets the turn's language but a fixed zone.
Words::Words(const Turn &turn)
    : m_format(std::make_unique<state::DashFormat>(turn.locale, "Africa/Cairo", nullptr))
{}

// Defined here because the header just forward-declares DashFormat, and unique_ptr needs the
// complete type to delete it.
Words::~Words() = default;

QString Words::money(qint64 piastres) const
{
    return m_format->fmtMoney(state::Piastres(piastres));
}

QString Words::count(double value) const
{
    return m_format->fmtNumber(value);
}

QString Words::share(qint64 part, qint64 total) const
{
    return m_format->fmtShare(double(part), double(total));
}

QString pick(const Turn &turn, const char *english, const char *arabic)
{
    return QString::fromUtf8(turn.arabic() ? arabic : english);
}

json::object column(const char *key, const QString &label, const char *kind)
{
    return json::object{{"key", key}, {"label", label.toStdString()}, {"kind", kind}};
}

json::array names(std::initializer_list<const char *> keys)
{
    json::array out;
    for (const char *key : keys)
        out.emplace_back(key);
    return out;
}

json::object presetPeriod(const char *preset)
{
    return json::object{{"preset", preset}};
}

// JSON objects keep insertion order, so a new "branch" key lands after the spec's own keys.
json::object orderedSpec(const Scope &scope, json::object spec)
{
    if (scope.branch)
        spec["branch"] = scope.branch->toStdString();
    return spec;
}

json::object block(BlockParts parts)
{
    json::object out;
    out["title"] = parts.title.toStdString();
    // Without a preset the key is left out; storedQuery later writes it as null.
    if (parts.presetId)
        out["preset_id"] = parts.presetId->toStdString();
    json::object spec = std::move(parts.spec);
    // The viz goes into the spec as well as the block, so a stored spec carries its own chart
    // kind.
    spec["viz"] = parts.viz;
    out["spec"] = std::move(spec);
    out["columns"] = std::move(parts.columns);
    // Counted before the rows are moved out below; afterwards the size would no longer be theirs.
    const auto count = std::int64_t(parts.rows.size());
    out["rows"] = std::move(parts.rows);
    // A caller that shows 50 of 120 rows passes 120 here. It has to set truncated itself, as that
    // is not worked out from the two counts.
    out["row_count"] = parts.rowCount.value_or(count);
    out["truncated"] = parts.truncated.value_or(false);
    out["grain"] = parts.grain;
    out["viz"] = parts.viz;
    out["scope"] = std::move(parts.scope);
    out["period_from"] = isoOf(parts.period.fromMs).toStdString();
    out["period_to"] = isoOf(parts.period.toMs).toStdString();
    return out;
}

// The kind "answer" makes finish send text and results, where "clarify" sends a question.
Plan answerPlan(QString text, json::array results)
{
    return {QStringLiteral("answer"), std::move(text), std::move(results)};
}

} // namespace velto::mock::reports::orvika
