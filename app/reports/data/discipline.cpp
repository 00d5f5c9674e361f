/*
 * Loads the discipline report for a scope's branch and days, and arranges its rows by department.
 * The scope is first reduced to a key, which the provider passes to the loader; grouping is a
 * separate step over the rows of an answer.
 */
#include "reports/data/discipline.h"

#include "reports/data/foundations.h"

#include "state/data/stale_paths.h"
#include "state/query/key_hash.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "api/client/staff.h"

#include <algorithm>

namespace velto::reports {

namespace {

QCoro::Task<api::DisciplineReport> loadDiscipline(platform::Ref ref, DisciplineKey key)
{
    const auto api = state::serviceRead(ref, disciplinePath());
    // Each row names its employee and department, and lateness is counted by the attendance
    // rules.
    state::readsPaths(ref,
                      {QStringLiteral("/staff/employees"), QStringLiteral("/staff/departments"),
                       QStringLiteral("/staff/attendance")});
    return api->staff().disciplineReport(key.branchId, key.from, key.to);
}

} // namespace

QString disciplinePath()
{
    return QStringLiteral("/staff/discipline-report");
}

DisciplineKey disciplineKeyOf(const state::Scope &scope, const state::DashFormat &format)
{
    // The key holds what localDateParam makes of each end, not the range itself, so ranges whose
    // ends come out the same share one key.
    return {scope.branchId, localDateParam(format, scope.range.from()),
            localDateParam(format, scope.range.to())};
}

const platform::Family<FinFuture<api::DisciplineReport>, DisciplineKey> disciplineProvider{
    "disciplineProvider", loadDiscipline, platform::kAutoDispose};

// Groups appear in the order their departments first occur, and rows keep their order within each:
// departments A, B, A give A with two rows, then B with one. The first row met names the group,
// with an empty text when it has no name.
QList<DisciplineGroup> groupByDepartment(const QList<api::DisciplineRow> &rows)
{
    QList<DisciplineGroup> groups;
    for (const api::DisciplineRow &row : rows) {
        auto group = std::find_if(groups.begin(), groups.end(), [&](const DisciplineGroup &each) {
            return each.id == row.departmentId;
        });
        if (group == groups.end()) {
            groups.append({row.departmentId, row.departmentName.value_or(QString()), {}});
            // Appending may move the list's storage and invalidate the iterator, so it is taken
            // again, at the group just added.
            group = groups.end() - 1;
        }
        group->rows.append(row);
    }
    return groups;
}

} // namespace velto::reports

std::size_t std::hash<velto::reports::DisciplineKey>::operator()(
    const velto::reports::DisciplineKey &key) const noexcept
{
    return velto::state::hashKey(key.branchId, key.from, key.to);
}
