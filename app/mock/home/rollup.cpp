#include "mock/home/rollup.h"

#include <algorithm>
#include <set>

namespace velto::mock::home {

namespace {

bool within(qint64 at, Bound from, Bound to)
{
    return (!from || at >= *from) && (!to || at <= *to);
}

} // namespace

SalesRollup::SalesRollup(const MockRows &orders, MockSeed &seed,
                         const std::function<QString(const QString &)> &zoneOf)
    : m_seed(&seed)
{
    std::map<QString, std::map<QString, Day>> days;
    std::map<QString, QTimeZone> zones;
    for (std::size_t position = 0; position < orders.size(); ++position) {
        const MockRow &row = orders[position];
        const QString branchId = rowText(*row, "branch_id");
        auto branch = m_branches.find(branchId);
        if (branch == m_branches.end())
            branch = m_branches.emplace(branchId, Branch{zoneOf(branchId), {}, {}}).first;
        const auto at = createdAtOf(*row);
        if (!at) {
            branch->second.undated.add(*row, position, m_seed);
            continue;
        }
        const QString &zone = branch->second.zone;
        auto timeZone = zones.find(zone);
        if (timeZone == zones.end())
            timeZone = zones.emplace(zone, reportTimeZone(zone)).first;
        const QString period = periodIn(*at, QStringLiteral("daily"), timeZone->second);
        Day &day = days[branchId][period];
        if (day.orders.empty()) {
            day.period = period;
            day.first = day.last = *at;
        }
        day.first = std::min(day.first, *at);
        day.last = std::max(day.last, *at);
        day.sums.add(*row, position, m_seed);
        day.orders.push_back({position, *at, row});
    }
    for (auto &[branchId, byPeriod] : days) {
        std::vector<Day> &list = m_branches[branchId].days;
        for (auto &[period, day] : byPeriod)
            list.push_back(std::move(day));
        std::sort(list.begin(), list.end(),
                  [](const Day &a, const Day &b) { return a.first < b.first; });
    }
}

std::vector<const SalesRollup::Branch *>
SalesRollup::branchesOf(const std::vector<QString> &ids) const
{
    // A branch named twice is still one branch's orders, as in ordersIn.
    std::set<QString> seen;
    std::vector<const Branch *> out;
    for (const QString &id : ids) {
        if (!seen.insert(id).second)
            continue;
        if (const auto found = m_branches.find(id); found != m_branches.end())
            out.push_back(&found->second);
    }
    return out;
}

SalesSums SalesRollup::sumsIn(const std::vector<QString> &branchIds, Bound from, Bound to) const
{
    SalesSums sums;
    for (const Branch *branch : branchesOf(branchIds)) {
        if (!from && !to)
            sums.add(branch->undated);
        for (const Day &day : branch->days) {
            if ((from && day.last < *from) || (to && day.first > *to))
                continue;
            if (within(day.first, from, to) && within(day.last, from, to)) {
                sums.add(day.sums);
                continue;
            }
            for (const Entry &entry : day.orders)
                if (within(entry.at, from, to))
                    sums.add(*entry.row, entry.position, m_seed);
        }
    }
    sums.sortByFirstSeen();
    return sums;
}

std::map<QString, SalesSums> SalesRollup::periodsIn(const std::vector<QString> &branchIds,
                                                    Bound from, Bound to,
                                                    const QString &granularity,
                                                    const QString &zone) const
{
    const QTimeZone timeZone = reportTimeZone(zone);
    const bool hourly = granularity == QLatin1String("hourly");
    const bool monthly = granularity == QLatin1String("monthly");
    std::map<QString, SalesSums> periods;
    for (const Branch *branch : branchesOf(branchIds)) {
        // A day in the report's own zone is one daily period, or part of one monthly period.
        const bool sameDays = !hourly && branch->zone == zone;
        for (const Day &day : branch->days) {
            if ((from && day.last < *from) || (to && day.first > *to))
                continue;
            if (sameDays && within(day.first, from, to) && within(day.last, from, to)) {
                // "YYYY-MM-DDT00:00:00" → "YYYY-MM-01T00:00:00"
                const QString period
                    = monthly ? day.period.chopped(11) + QStringLiteral("01T00:00:00") : day.period;
                periods[period].add(day.sums);
                continue;
            }
            for (const Entry &entry : day.orders)
                if (within(entry.at, from, to))
                    periods[periodIn(entry.at, granularity, timeZone)].add(*entry.row,
                                                                           entry.position, m_seed);
        }
    }
    for (auto &[period, sums] : periods)
        sums.sortByFirstSeen();
    return periods;
}

std::shared_ptr<const SalesRollup> SalesRollupCache::of(MockDb &db)
{
    MockTable &orders = db.table(QStringLiteral("orders"));
    const MockRows &rows = orders.rows();
    if (m_rollup && m_revision == orders.revision())
        return m_rollup;
    m_revision = orders.revision();
    m_rollup = std::make_shared<const SalesRollup>(rows, db.seed(), [&db](const QString &branchId) {
        return scopeZone(db, branchId, QString());
    });
    return m_rollup;
}

} // namespace velto::mock::home
