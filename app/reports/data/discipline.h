// What the staff discipline report reads and how it groups it: the key of its read (the branch
// or none for the organisation, the period as business dates), the read, and the rows gathered
// by department in the answer's order.
#pragma once

#include "reports/data/financial.h"

#include "api/client/staff_reports.h"
#include "state/format/dash_format.h"
#include "state/scope/state.h"

#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QList>
#include <QString>

#include <optional>

namespace velto::reports {

struct DisciplineKey
{
    std::optional<QString> branchId;
    QString from;
    QString to;
    bool operator==(const DisciplineKey &) const = default;
};

// The realtime path of the read; a refresh of "/staff/" reaches it.
[[nodiscard]] QString disciplinePath();
// Throws std::invalid_argument for a period end that does not read as an instant.
[[nodiscard]] DisciplineKey disciplineKeyOf(const state::Scope &scope,
                                            const state::DashFormat &format);
extern const platform::Family<FinFuture<api::DisciplineReport>, DisciplineKey> disciplineProvider;

struct DisciplineGroup
{
    std::optional<QString> id;
    QString name;
    QList<api::DisciplineRow> rows;
};

// Groups by department id in the order of their first rows (the rows without one are a group of
// their own); rows keep the answer's order. Two departments of one name stay two groups.
[[nodiscard]] QList<DisciplineGroup> groupByDepartment(const QList<api::DisciplineRow> &rows);

} // namespace velto::reports

template<> struct std::hash<velto::reports::DisciplineKey>
{
    std::size_t operator()(const velto::reports::DisciplineKey &key) const noexcept;
};
