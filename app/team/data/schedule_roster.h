// One branch's week of the schedule: the roster answer indexed per person and date,
// the shift times the clash checks compare (a shift whose end is not after its start ends the
// next day), and the roster read of a branch and dates.
#pragma once

#include "api/client/staff_roster.h"
#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>

namespace velto::team {

// A run of one list's entries of a person-day, in answer order, read in place: the index keeps the
// answer's list (shared, never copied) and the entries' places in it.
template<class T> class RosterRange
{
public:
    class Iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T *;
        using reference = const T &;

        Iterator() = default;
        Iterator(const QList<T> *items, const int *order, int at)
            : m_items(items)
            , m_order(order)
            , m_at(at)
        {}
        reference operator*() const { return (*m_items)[m_order ? m_order[m_at] : m_at]; }
        pointer operator->() const { return &**this; }
        Iterator &operator++()
        {
            ++m_at;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator was = *this;
            ++m_at;
            return was;
        }
        bool operator==(const Iterator &other) const { return m_at == other.m_at; }

    private:
        const QList<T> *m_items = nullptr;
        const int *m_order = nullptr;
        int m_at = 0;
    };

    RosterRange() = default;
    // The entries at order[first] to order[last - 1], or at first to last - 1 without an order.
    RosterRange(const QList<T> *items, const int *order, int first, int last)
        : m_items(items)
        , m_order(order)
        , m_first(first)
        , m_last(last)
    {}

    [[nodiscard]] Iterator begin() const { return {m_items, m_order, m_first}; }
    [[nodiscard]] Iterator end() const { return {m_items, m_order, m_last}; }
    [[nodiscard]] qsizetype size() const { return m_last - m_first; }
    [[nodiscard]] bool isEmpty() const { return m_first == m_last; }
    [[nodiscard]] const T &operator[](qsizetype at) const
    {
        return *Iterator(m_items, m_order, m_first + int(at));
    }
    [[nodiscard]] const T &back() const { return (*this)[size() - 1]; }
    [[nodiscard]] QList<T> toList() const { return QList<T>(begin(), end()); }

private:
    const QList<T> *m_items = nullptr;
    const int *m_order = nullptr;
    int m_first = 0;
    int m_last = 0;
};

// A person-day as the index numbers them: -1 for a person or date the answer does not hold.
struct RosterCell
{
    int person = -1;
    int date = -1;
};

// The answer's lists by person and date. People and dates are numbered once, and each list is kept
// as its entries' places ordered by (person, date) with each person's days found from one offset,
// so indexing a week is a few passes over plain integers and copies of the index share all of it.
class RosterIndex
{
public:
    // An absent roster (still loading) gives empty lookups.
    RosterIndex(const api::RosterView *roster, const QString &branchId);

    // The work shifts of the branch or of every branch, in answer order.
    QList<api::WorkShiftBrief> workShifts;
    // Person-days with at least one shift changed after publishing.
    int changedDays = 0;

    [[nodiscard]] int personOf(const QString &employeeId) const;
    // personOf() of the team member at that place in the answer's staff, read off the place when
    // the id is the one there: no lookup.
    [[nodiscard]] int personAt(int place, const QString &employeeId) const;
    [[nodiscard]] int dateOf(const QString &date) const;
    [[nodiscard]] RosterCell cellOf(const QString &employeeId, const QString &date) const
    {
        return {personOf(employeeId), dateOf(date)};
    }

    [[nodiscard]] RosterRange<api::RosterShift> shiftsAt(RosterCell cell) const;
    [[nodiscard]] RosterRange<api::ElsewhereShift> elsewhereAt(RosterCell cell) const;
    [[nodiscard]] RosterRange<api::LabourWarning> warningsAt(RosterCell cell) const;
    // Present when the date is set by date; true for a day off. The last date set wins.
    [[nodiscard]] std::optional<bool> dateSetAt(RosterCell cell) const;

    [[nodiscard]] RosterRange<api::RosterShift> shiftsOf(const QString &employeeId,
                                                         const QString &date) const
    {
        return shiftsAt(cellOf(employeeId, date));
    }
    [[nodiscard]] RosterRange<api::ElsewhereShift> elsewhereOf(const QString &employeeId,
                                                               const QString &date) const
    {
        return elsewhereAt(cellOf(employeeId, date));
    }
    [[nodiscard]] std::optional<bool> dateSetOf(const QString &employeeId,
                                                const QString &date) const
    {
        return dateSetAt(cellOf(employeeId, date));
    }

private:
    // The lists, of a type the source file keeps to itself.
    std::shared_ptr<const void> m_lists;
};

// Minutes past midnight of a text starting "H:MM" or "HH:MM" (no range check: 24:00 is 1440).
[[nodiscard]] std::optional<int> toMinutes(const QString &time);
// "HH:MM" of a stored time; a shorter text is kept.
[[nodiscard]] QString hhmm(const QString &time);

struct TimedBlock
{
    QString name;
    QString start;
    QString end;
    bool operator==(const TimedBlock &) const = default;
};

[[nodiscard]] TimedBlock timedOf(const QString &name, const QString &start, const QString &end);
// Pairs of the day's blocks that overlap; touching blocks do not, an unreadable one never does.
[[nodiscard]] QList<std::pair<qsizetype, qsizetype>> overlapsOf(const QList<TimedBlock> &blocks);
// The members of others that overlap the block.
[[nodiscard]] QList<TimedBlock> clashesWith(const QList<TimedBlock> &others,
                                            const TimedBlock &block);
// The work shifts whose valid days hold the weekday, in order.
[[nodiscard]] QList<api::WorkShiftBrief> blocksOn(const QList<api::WorkShiftBrief> &workShifts,
                                                  int weekday);
// The work shift's start and end on the weekday: its own hours that day, else its standard ones.
[[nodiscard]] std::pair<QString, QString> blockTimesOn(const api::WorkShiftBrief &shift,
                                                       int weekday);

struct ScheduleRosterKey
{
    QString branchId;
    QString from;
    QString to;
    bool operator==(const ScheduleRosterKey &) const = default;
};

[[nodiscard]] ScheduleRosterKey weekKey(const QString &branchId, const QString &weekStart);

} // namespace velto::team

template<> struct std::hash<velto::team::ScheduleRosterKey>
{
    std::size_t operator()(const velto::team::ScheduleRosterKey &key) const noexcept;
};

namespace velto::team {

// The roster of a branch's dates, run again when "/staff/roster" is bumped.
extern const platform::Family<platform::FutureProvider<api::RosterView>, ScheduleRosterKey>
    scheduleRosterProvider;

} // namespace velto::team
