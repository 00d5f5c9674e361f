// Who covers an absent employee's shift on a day, from the attendance records.
#pragma once

#include "api/client/staff_attendance.h"

#include <QList>
#include <QString>

#include <optional>

namespace velto::team {

// The name of the first colleague whose pending or confirmed cover record takes the employee's
// shift that day ("—" when the record has no name). With a shift given (nothing means records
// without a shift), only that shift's covers count; without the argument any shift does.
[[nodiscard]] std::optional<QString>
coveredBy(const QList<api::AttendanceRecord> &records, const QString &employeeId,
          const QString &date, std::optional<std::optional<QString>> workShiftId = std::nullopt);

} // namespace velto::team
