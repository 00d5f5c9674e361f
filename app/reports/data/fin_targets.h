// The margin target form: the organisation default and, with a branch in scope, the branch's
// override, typed as percents; what a save writes and the writes themselves.
#pragma once

#include "api/client/insights.h"
#include "state/forms/form_spec.h"

#include "platform/provider_container.h"

#include <QString>

#include <QCoroTask>

#include <optional>

namespace velto::reports {

// The fields "org" and, with a branch, "branch": texts kept as typed, each valid when empty or a
// number strictly between 0 and 100. They are read from a record made by finTargetRecord; the
// body holds the ones that differ from it as typed, a cleared one never.
[[nodiscard]] state::FormSpec finTargetForm(bool withBranch);
// What the form loads: the organisation's own default and the branch's override as the form
// writes them, empty where there is none.
[[nodiscard]] boost::json::object finTargetRecord(const api::MarginTargets &targets,
                                                  const std::optional<QString> &branchId);

struct FinTargetWrites
{
    std::optional<double> org;
    std::optional<double> branch;
    [[nodiscard]] bool any() const { return org || branch; }
};

// A field is written when its text is not blank and differs from the stored value as typed; a
// cleared field is never a change. None while a text is not a valid percent.
[[nodiscard]] std::optional<FinTargetWrites>
finTargetWrites(const QString &orgText, const QString &orgStored,
                const std::optional<QString> &branchText, const QString &branchStored);

// What a body of the form writes (finTargetWrites of the texts it holds); none while a text is not
// a valid percent.
[[nodiscard]] std::optional<FinTargetWrites> finTargetWritesOf(const boost::json::object &body);

// The organisation default first, then the branch's override. Marks the insights reads stale
// once anything was written, also when the branch write then fails (which it throws on).
[[nodiscard]] QCoro::Task<> finSaveTargets(platform::ProviderContainer &container, QString orgId,
                                           std::optional<QString> branchId, FinTargetWrites writes);

} // namespace velto::reports
