// Sums of a table's rows per branch and calendar day, so that a report over a window adds up a few
// dozen days instead of walking every row. A day keeps its rows with the span they were created
// in: a window that covers the span takes the day's sums, one that cuts it walks the day's own
// rows, so the answer is always the walk's. Sums must add a row (through Reading::add, given the
// row's table position) and another Sums (Sums::add).
#pragma once

#include "mock/db.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <boost/json/object.hpp>

#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace velto::mock {

// A calendar day of a zone: its text and the instants it spans, [start, end).
struct MockDaySpan
{
    QString key;
    qint64 start = 0;
    qint64 end = 0;
};

// The day an instant falls on in a zone, its text left empty: bounded by the day's first instant
// and the next day's, so a day shortened or lengthened by a clock change keeps its own span.
[[nodiscard]] inline MockDaySpan mockDaySpanOf(qint64 instant, const QTimeZone &zone)
{
    const QDate date = QDateTime::fromMSecsSinceEpoch(instant, zone).date();
    return {QString(), date.startOfDay(zone).toMSecsSinceEpoch(),
            date.addDays(1).startOfDay(zone).toMSecsSinceEpoch()};
}

template<class Sums> class MockDayRollup
{
public:
    using Bound = std::optional<qint64>;

    // Each reads what it needs out of a row and keeps no part of it (a copy of it or of a value
    // in it), as a packed row is read in scratch memory.
    struct Reading
    {
        std::function<QString(const boost::json::object &)> branchOf;
        // The row's instant; none when it does not read (only an unbounded window has the row).
        std::function<std::optional<qint64>(const boost::json::object &)> instantOf;
        std::function<QString(const QString &branchId)> zoneOf;
        // The calendar day of an instant in a zone: its text and span.
        std::function<MockDaySpan(qint64 instant, const QString &zone)> dayOf;
        std::function<void(Sums &, const boost::json::object &, std::size_t position)> add;
        // Every key the readings above read, or none when they may read any: a packed row is
        // then unpacked with those keys alone.
        std::vector<std::string_view> keys;
        // The text key branchOf reads, and on how many threads the branches' days are made side
        // by side (one: on the caller's, as without the key). With more, the rows are parted by
        // that text as stored, each part walked in table order on one thread, and the readings
        // are called on several threads at once.
        std::string_view branchKey;
        int threads = 1;
    };
    struct Entry
    {
        std::size_t position = 0;
        qint64 at = 0;
        MockHeldRow row;
    };
    struct Day
    {
        QString key;
        qint64 first = 0;
        qint64 last = 0;
        Sums sums;
        std::vector<Entry> rows;
    };
    struct Branch
    {
        QString zone;
        std::vector<Day> days; // by time
        Sums undated;
    };

    // From the rows as they are now, in table order.
    MockDayRollup(const MockRows &rows, Reading reading)
        : MockDayRollup(heldOf(rows), std::move(reading))
    {}

    // From a table's rows as it holds them (MockTable::heldRows), in table order.
    MockDayRollup(const std::vector<MockHeldRow> &rows, Reading reading)
        : m_reading(std::move(reading))
    {
        if (m_reading.branchKey.empty() || m_reading.threads <= 1) {
            addBranches(m_branches, rows, nullptr);
            return;
        }
        // Each branch's rows in table order, the parts dealt out to the threads largest first.
        std::map<std::string_view, std::vector<std::size_t>> parts;
        for (std::size_t position = 0; position < rows.size(); ++position)
            parts[rows[position].text(m_reading.branchKey)].push_back(position);
        std::vector<const std::vector<std::size_t> *> bySize;
        for (const auto &[text, positions] : parts)
            bySize.push_back(&positions);
        std::stable_sort(bySize.begin(), bySize.end(),
                         [](const auto *a, const auto *b) { return a->size() > b->size(); });
        const std::size_t threads
            = std::min<std::size_t>(std::size_t(m_reading.threads), bySize.size());
        std::vector<std::vector<const std::vector<std::size_t> *>> shares(threads);
        std::vector<std::size_t> loads(threads, 0);
        for (const auto *part : bySize) {
            const std::size_t least
                = std::size_t(std::min_element(loads.begin(), loads.end()) - loads.begin());
            shares[least].push_back(part);
            loads[least] += part->size();
        }
        std::vector<std::map<QString, Branch>> made(threads);
        const auto build = [&](std::size_t t) {
            for (const auto *part : shares[t])
                addBranches(made[t], rows, part);
        };
        std::vector<std::thread> helpers;
        for (std::size_t t = 1; t < threads; ++t) {
            try {
                helpers.emplace_back(build, t);
            } catch (const std::system_error &) {
                build(t);
            }
        }
        if (threads > 0)
            build(0);
        for (std::thread &helper : helpers)
            helper.join();
        // A branch is made on one thread alone: the parts hold different branches.
        for (std::map<QString, Branch> &branches : made)
            m_branches.merge(branches);
    }

    // The rows on the branches within [from, to]: whole(branch, day) for each day the window
    // covers, row(branch, entry) for each row in it of a day it cuts. A branch named twice counts
    // once; rows whose instant does not read are left to the caller (Branch::undated).
    template<class Whole, class Row>
    void visit(const std::vector<QString> &branchIds, Bound from, Bound to, Whole whole,
               Row row) const
    {
        const auto within = [&](qint64 at) { return (!from || at >= *from) && (!to || at <= *to); };
        for (const Branch *branch : branchesOf(branchIds)) {
            for (const Day &day : branch->days) {
                if ((from && day.last < *from) || (to && day.first > *to))
                    continue;
                if (within(day.first) && within(day.last)) {
                    whole(*branch, day);
                    continue;
                }
                for (const Entry &entry : day.rows)
                    if (within(entry.at))
                        row(*branch, entry);
            }
        }
    }

    // The sums of the rows on the branches within [from, to], undated rows with no bound.
    [[nodiscard]] Sums sumsIn(const std::vector<QString> &branchIds, Bound from, Bound to) const
    {
        Sums sums;
        if (!from && !to)
            for (const Branch *branch : branchesOf(branchIds))
                sums.add(branch->undated);
        visit(
            branchIds, from, to, [&](const Branch &, const Day &day) { sums.add(day.sums); },
            [&](const Branch &, const Entry &entry) { add(sums, entry); });
        return sums;
    }

    // Adds a visited row to sums.
    void add(Sums &sums, const Entry &entry) const
    {
        entry.row.readOnlyInPassing(m_reading.keys, [&](const boost::json::object &row) {
            m_reading.add(sums, row, entry.position);
        });
    }

private:
    // Adds the days of the rows at positions (every row when none), in that order, to branches.
    void addBranches(std::map<QString, Branch> &branches, const std::vector<MockHeldRow> &rows,
                     const std::vector<std::size_t> *positions) const
    {
        std::map<QString, std::map<QString, Day>> days;
        // A day is asked once per zone and day, not once per row: the rows are mostly in time
        // order, so the day of the row before usually holds the next one.
        struct ZoneDays
        {
            std::map<qint64, MockDaySpan> byStart;
            const MockDaySpan *last = nullptr;
        };
        std::map<QString, ZoneDays> zoneDays;
        // Each branch's day its last row fell on: the rows mostly come in time order, so a day
        // the branch has moved on from is settled (its spare room given back) then, not after the
        // walk. A late row for it is still added, as to any day.
        std::map<QString, Day *> openDays;
        const std::size_t count = positions ? positions->size() : rows.size();
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t position = positions ? (*positions)[i] : i;
            const MockHeldRow &held = rows[position];
            // The readings keep no part of a row: they read texts and numbers out of it.
            held.readOnlyInPassing(m_reading.keys, [&](const boost::json::object &row) {
                const QString branchId = m_reading.branchOf(row);
                auto branch = branches.find(branchId);
                if (branch == branches.end())
                    branch = branches.emplace(branchId, Branch{m_reading.zoneOf(branchId), {}, {}})
                                 .first;
                const std::optional<qint64> at = m_reading.instantOf(row);
                if (!at) {
                    m_reading.add(branch->second.undated, row, position);
                    return;
                }
                const QString &zone = branch->second.zone;
                const QString &key = spanOf(zoneDays[zone], *at, zone).key;
                Day &day = days[branchId][key];
                Day *&open = openDays[branchId];
                if (open != &day) {
                    if (open)
                        settle(*open);
                    open = &day;
                }
                if (day.rows.empty()) {
                    // A branch's day of orders at once, not by doubling.
                    day.rows.reserve(128);
                    day.key = key;
                    day.first = day.last = *at;
                }
                day.first = std::min(day.first, *at);
                day.last = std::max(day.last, *at);
                m_reading.add(day.sums, row, position);
                day.rows.push_back({position, *at, held});
            });
        }
        for (auto &[branchId, byKey] : days) {
            std::vector<Day> &list = branches[branchId].days;
            list.reserve(list.size() + byKey.size());
            for (auto &[key, day] : byKey) {
                settle(day);
                list.push_back(std::move(day));
            }
            std::sort(list.begin(), list.end(),
                      [](const Day &a, const Day &b) { return a.first < b.first; });
        }
    }

    // A day of a few dozen rows gives back the room reserved for a busy one, and sums that keep
    // room for adding give it back too: the rollup is kept for the rest of the run.
    static void settle(Day &day)
    {
        day.rows.shrink_to_fit();
        if constexpr (requires { day.sums.compact(); })
            day.sums.compact();
    }

    static std::vector<MockHeldRow> heldOf(const MockRows &rows)
    {
        std::vector<MockHeldRow> held;
        held.reserve(rows.size());
        for (const MockRow &row : rows)
            held.push_back({row, nullptr});
        return held;
    }

    template<class ZoneDays>
    const MockDaySpan &spanOf(ZoneDays &known, qint64 at, const QString &zone) const
    {
        const auto holds
            = [at](const MockDaySpan &span) { return span.start <= at && at < span.end; };
        if (known.last && holds(*known.last))
            return *known.last;
        auto after = known.byStart.upper_bound(at);
        if (after != known.byStart.begin() && holds(std::prev(after)->second)) {
            known.last = &std::prev(after)->second;
            return *known.last;
        }
        MockDaySpan span = m_reading.dayOf(at, zone);
        // A span that does not hold its instant would be asked again for every row: its text is
        // kept for that instant alone.
        if (!holds(span)) {
            span.start = at;
            span.end = at < std::numeric_limits<qint64>::max() ? at + 1 : at;
        }
        auto [placed, added] = known.byStart.insert_or_assign(span.start, std::move(span));
        known.last = &placed->second;
        return *known.last;
    }

    [[nodiscard]] std::vector<const Branch *> branchesOf(const std::vector<QString> &ids) const
    {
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

    Reading m_reading;
    std::map<QString, Branch> m_branches;
};

} // namespace velto::mock
