// What the schedule shows around its grid: the coverage needs as a weekday-by-hour grid of head
// counts and back, the holidays of two roster answers merged, the month of a week, a suggestion's
// reason key and a person's preferences as sent; and the reads of suggestions, coverage, fairness,
// its audits and a person's preference log.
#pragma once

#include "api/client/staff_people.h"
#include "api/client/staff_roster.h"
#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace velto::team {

// The first day of the date's month: "2025-03-29" gives "2025-03-01".
[[nodiscard]] QString monthOf(const QString &date);

// Head counts by "day|hour" (weekday 0 = Sunday, hour 0 to 23, no leading zeros); a missing key
// needs nobody.
using CoverageGrid = QHash<QString, int>;

[[nodiscard]] QString coverageKey(int day, int hour);
// The needs of the whole branch on their hours; a band covers every hour it touches, a later need
// wins a cell, a department's need is left out.
[[nodiscard]] CoverageGrid toGrid(const QList<api::CoverageNeed> &needs);
// One need per run of equal counts in a day, by day then hour; a run to the last hour ends at
// "23:59:59". The department is sent as null.
[[nodiscard]] QList<api::CoverageNeed> fromGrid(const CoverageGrid &grid);
// The hours shown: from 6, or an earlier hour a key names, to 23.
[[nodiscard]] QList<int> coverageHours(const QList<QString> &keys);
// A typed head count cut toward zero and held to 200; none clears the cell (not a number, 0 or
// less).
[[nodiscard]] std::optional<int> readCoverageCell(const QString &text);
// What a save sends: the departments' needs as they came, then the grid's.
[[nodiscard]] QList<api::CoverageNeed> coverageToSave(const api::CoverageView &answer,
                                                      const CoverageGrid &grid);

// The first list's holidays then the second's, one per date (the first seen), by date.
[[nodiscard]] QList<api::HolidayView> mergeHolidays(const QList<api::HolidayView> *first,
                                                    const QList<api::HolidayView> *second);

// The text key of a suggestion's reason: the service's "staff." keys live under "sulvane.".
[[nodiscard]] QString suggestionReasonKey(const QString &reasonKey);
inline constexpr const char *kPatternSuggestionPrefix = "pattern|";

// The longest note a person's preferences keep, in UTF-16 code units as typed.
inline constexpr int kPreferenceNoteLimit = 300;
// "none", "morning" or "evening" as the form holds it.
[[nodiscard]] QString prefTimeChoice(const std::optional<QString> &prefTime);

struct ScheduleSuggestionsKey
{
    QString branchId;
    QString weekStart;
    bool operator==(const ScheduleSuggestionsKey &) const = default;
};

} // namespace velto::team

template<> struct std::hash<velto::team::ScheduleSuggestionsKey>
{
    std::size_t operator()(const velto::team::ScheduleSuggestionsKey &key) const noexcept;
};

namespace velto::team {

extern const platform::Family<platform::FutureProvider<QList<api::Suggestion>>,
                              ScheduleSuggestionsKey>
    scheduleSuggestionsProvider;
// By branch id.
extern const platform::Family<platform::FutureProvider<api::CoverageView>, QString>
    scheduleCoverageProvider;
// By the first day of a month.
extern const platform::Family<platform::FutureProvider<api::FairnessView>, QString>
    scheduleFairnessProvider;
extern const platform::FutureProvider<QList<api::FairnessAudit>> scheduleFairnessAuditsProvider;
// By employee id.
extern const platform::Family<platform::FutureProvider<QList<api::PreferenceChange>>, QString>
    schedulePreferenceLogProvider;

} // namespace velto::team
