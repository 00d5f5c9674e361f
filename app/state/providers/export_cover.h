// What an export covers, as its file name and first rows say it: the scope's branch (or all
// branches) or the organisation, and the days of its period.
#pragma once

#include "state/exports/excel.h"
#include "state/format/dash_format.h"
#include "state/format/period_range.h"

#include "platform/provider_container.h"

#include <QCoroTask>

#include <QString>

#include <optional>

namespace velto::state {

// The first and last day of a period, "YYYY-MM-DD".
struct ExportDays
{
    QString first;
    QString last;
};

// The days a period's two instants fall on in the formatter's zone.
[[nodiscard]] ExportDays periodDays(const DashFormat &format, const PeriodRange &range);
// The scope's period, in its days.
[[nodiscard]] ExportDays scopePeriodDays(platform::ProviderContainer &container);

// The branch selected in the scope (all branches when none is) over `days`; without days the file
// is dated by the day it is made.
[[nodiscard]] ExportCover scopeCover(platform::ProviderContainer &container,
                                     const std::optional<ExportDays> &days = std::nullopt);
// The same of a branch given by its id (all branches for none or the id of them all).
[[nodiscard]] ExportCover branchCover(platform::ProviderContainer &container,
                                      const std::optional<QString> &branchId,
                                      const std::optional<ExportDays> &days = std::nullopt);
// Every branch the user reaches, for a report of the organisation the service holds to the user's
// branches whatever branch the scope picked (the legal trails, the branch comparison): the
// organisation for its owner and platform staff, the one branch of a user held to one, else all
// his branches.
[[nodiscard]] ExportCover reachCover(platform::ProviderContainer &container,
                                     const std::optional<ExportDays> &days = std::nullopt);
// The organisation as a whole, for its own records (its people, its menu, its pay).
[[nodiscard]] ExportCover organisationCover(platform::ProviderContainer &container,
                                            const std::optional<ExportDays> &days = std::nullopt);
// The same once the organisation is read: the first export after sign-in came out before its
// name was in and named none. Without its name (the read failed) the cover is as above.
[[nodiscard]] QCoro::Task<ExportCover> organisationCoverRead(platform::ProviderContainer &container,
                                                             std::optional<ExportDays> days
                                                             = std::nullopt);

} // namespace velto::state
