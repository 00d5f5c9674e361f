/*
 * Reads the schedule's side data from the staff service and turns it into the forms the page shows
 * and sends. Each provider at the end wraps one loader from the unnamed namespace. Coverage makes
 * a round trip: toGrid spreads the whole-branch bands over hourly cells, and coverageToSave has
 * fromGrid fold the cells back into bands beside the departments' needs. The remaining functions
 * work on their arguments alone and keep nothing between calls.
 */
#include "team/data/schedule_panels.h"

#include "team/data/staff_queries.h"

#include "state/format/number_kinds.h"
#include "state/query/key_hash.h"
#include "state/query/service_read.h"

#include "api/client/staff.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace velto::team {

namespace {

// Hands on the client's task without awaiting it, as the other loaders do, so a result or failure
// of that task passes to the caller untouched.
QCoro::Task<QList<api::Suggestion>> loadSuggestions(platform::Ref ref, ScheduleSuggestionsKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/staff/roster/suggestions"));
    return api->staff().suggestions(key.branchId, key.weekStart);
}

QCoro::Task<api::CoverageView> loadCoverage(platform::Ref ref, QString branchId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/staff/roster/coverage"));
    return api->staff().getCoverage(branchId);
}

QCoro::Task<api::FairnessView> loadFairness(platform::Ref ref, QString month)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/staff/roster/fairness"));
    return api->staff().fairness(month);
}

QCoro::Task<QList<api::FairnessAudit>> loadFairnessAudits(platform::Ref ref)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/staff/roster/fairness/audits"));
    return api->staff().fairnessAudits();
}

QCoro::Task<QList<api::PreferenceChange>> loadPreferenceLog(platform::Ref ref, QString employeeId)
{
    const QString path
        = QStringLiteral("/staff/employees/") + employeeId + QStringLiteral("/preferences/log");
    const auto api = state::serviceRead(ref, path);
    return api->staff().preferenceLog(employeeId);
}

// The hour after a band's end: every hour the band touches is covered ("17:30" gives 18).
int endHour(const QString &time)
{
    const QStringList parts = time.split(QLatin1Char(':'));
    // An hour that does not parse counts as 0. Minutes or seconds other than zero push the end up
    // by one: "17:00" stays 17, "23:59:59" gives 24.
    int hour = parts.value(0).toInt();
    if ((parts.size() > 1 && parts[1].toInt() != 0) || (parts.size() > 2 && parts[2].toInt() != 0))
        ++hour;
    return hour;
}

QString hourText(int hour)
{
    // The padding matters to toGrid, which reads the first two characters: 6 must be "06:00:00",
    // as "6:" would not parse.
    return QStringLiteral("%1:00:00").arg(hour, 2, 10, QLatin1Char('0'));
}

} // namespace

QString monthOf(const QString &date)
{
    // Cuts text without checking it as a date: the first eight characters are "2025-03-", dash
    // included.
    return date.left(8) + QStringLiteral("01");
}

QString coverageKey(int day, int hour)
{
    return QString::number(day) + QLatin1Char('|') + QString::number(hour);
}

CoverageGrid toGrid(const QList<api::CoverageNeed> &needs)
{
    CoverageGrid grid;
    for (const api::CoverageNeed &need : needs) {
        if (need.departmentId)
            continue;
        bool ok = false;
        // Minutes of the start are dropped, so "17:30" to "19:15" fills the cells 17, 18 and 19.
        const int start = need.bandStart.left(2).toInt(&ok);
        // A band whose start is no hour sets nothing rather than starting at midnight.
        if (!ok)
            continue;
        // Both clamps keep the hours within 0 to 23, the range fromGrid walks.
        const int end = std::min(endHour(need.bandEnd), 24);
        for (int hour = std::max(start, 0); hour < end; ++hour)
            grid.insert(coverageKey(int(need.dayOfWeek), hour), int(need.staff));
    }
    return grid;
}

QList<api::CoverageNeed> fromGrid(const CoverageGrid &grid)
{
    QList<api::CoverageNeed> needs;
    for (int day = 0; day < 7; ++day) {
        int hour = 0;
        while (hour < 24) {
            const int value = grid.value(coverageKey(day, hour), 0);
            // A stored 0 and a missing cell read alike, and neither makes a need.
            if (value == 0) {
                ++hour;
                continue;
            }
            int end = hour + 1;
            // With 2 at hours 9 to 11 and 3 at 12, the run stops at 12: the need is "09:00:00" to
            // "12:00:00" for 2 people, and the next one starts at 12.
            while (end < 24 && grid.value(coverageKey(day, end), 0) == value)
                ++end;
            api::CoverageNeed need;
            need.dayOfWeek = day;
            need.staff = value;
            need.bandStart = hourText(hour);
            // endHour turns "23:59:59" back into 24, so a run through the last hour survives
            // toGrid unchanged.
            need.bandEnd = end >= 24 ? QStringLiteral("23:59:59") : hourText(end);
            need.explicitNulls = {QStringLiteral("department_id")};
            needs.append(need);
            hour = end;
        }
    }
    return needs;
}

QList<int> coverageHours(const QList<QString> &keys)
{
    // The start can only move earlier: keys from hour 10 on still show 6 to 23, while a key at 4
    // shows 4 to 23.
    int first = 6;
    for (const QString &key : keys) {
        bool ok = false;
        const int hour = key.section(QLatin1Char('|'), 1).toInt(&ok);
        if (ok && hour >= 0 && hour < first)
            first = hour;
    }
    QList<int> hours;
    for (int hour = first; hour <= 23; ++hour)
        hours.append(hour);
    return hours;
}

std::optional<int> readCoverageCell(const QString &text)
{
    // A head count: the whole part of a typed quantity, held at 200. Read by the quantity
    // grammar every typed count follows, which takes no exponent: "1e3" is no count.
    const state::TypedValue<double> count = state::readQuantity(text);
    // A number refused as too large is still a count, so it becomes 200 instead of clearing the
    // cell.
    if (!count.ok() && count.refusal != state::NumberRefusal::TooLarge)
        return std::nullopt;
    const double cut = count.ok() ? std::min(std::trunc(*count.value), 200.0) : 200.0;
    // Tested after the cut, so "0.7" clears the cell while "12.9" gives 12.
    if (cut == 0)
        return std::nullopt;
    return int(cut);
}

QList<api::CoverageNeed> coverageToSave(const api::CoverageView &answer, const CoverageGrid &grid)
{
    QList<api::CoverageNeed> needs;
    for (const api::CoverageNeed &need : answer.needs) {
        // toGrid skips these needs, so the grid cannot give them back; they have to come from the
        // answer.
        if (need.departmentId)
            needs.append(need);
    }
    needs.append(fromGrid(grid));
    return needs;
}

QList<api::HolidayView> mergeHolidays(const QList<api::HolidayView> *first,
                                      const QList<api::HolidayView> *second)
{
    QList<api::HolidayView> merged;
    QSet<QString> seen;
    for (const QList<api::HolidayView> *list : {first, second}) {
        // A null list adds nothing, so either answer may be absent.
        if (!list)
            continue;
        for (const api::HolidayView &holiday : *list) {
            if (!seen.contains(holiday.onDate)) {
                seen.insert(holiday.onDate);
                merged.append(holiday);
            }
        }
    }
    std::stable_sort(
        merged.begin(), merged.end(),
        [](const api::HolidayView &a, const api::HolidayView &b) { return a.onDate < b.onDate; });
    return merged;
}

QString suggestionReasonKey(const QString &reasonKey)
{
    // Six is the length of "staff.", so "staff.gap" becomes "sulvane.gap"; a key without that
    // prefix passes through as it is.
    return reasonKey.startsWith(QLatin1String("staff."))
               ? QStringLiteral("sulvane.") + reasonKey.mid(6)
               : reasonKey;
}

QString prefTimeChoice(const std::optional<QString> &prefTime)
{
    // An empty optional equals neither text, so the dereference runs only when a value is held.
    if (prefTime == QStringLiteral("morning") || prefTime == QStringLiteral("evening"))
        return *prefTime;
    return QStringLiteral("none");
}

// The header's extern declarations give these const objects external linkage; without them each
// would be local to this source.
const platform::Family<platform::FutureProvider<QList<api::Suggestion>>, ScheduleSuggestionsKey>
    scheduleSuggestionsProvider{"scheduleSuggestionsProvider", loadSuggestions,
                                platform::kAutoDispose};
const platform::Family<platform::FutureProvider<api::CoverageView>, QString>
    scheduleCoverageProvider{"scheduleCoverageProvider", loadCoverage, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<api::FairnessView>, QString>
    scheduleFairnessProvider{"scheduleFairnessProvider", loadFairness, platform::kAutoDispose};
const platform::FutureProvider<QList<api::FairnessAudit>> scheduleFairnessAuditsProvider{
    "scheduleFairnessAuditsProvider", loadFairnessAudits, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<QList<api::PreferenceChange>>, QString>
    schedulePreferenceLogProvider{"schedulePreferenceLogProvider", loadPreferenceLog,
                                  platform::kAutoDispose};

} // namespace velto::team

std::size_t std::hash<velto::team::ScheduleSuggestionsKey>::operator()(
    const velto::team::ScheduleSuggestionsKey &key) const noexcept
{
    // Hashes the same two fields that the key's equality compares, so equal keys hash alike.
    // Hashing something equality ignores would break lookups.
    return velto::state::hashKey(key.branchId, key.weekStart);
}
