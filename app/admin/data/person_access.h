// The pure parts of a person's access sheet: the sentence of an explanation step, the branches of
// an assignment in words, and the bodies of the override and assignment writes.
#pragma once

#include "api/client/authz.h"
#include "api/client/branches.h"
#include "state/i18n/strings.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace velto::admin {

// One role of the assignments editor's working copy.
struct RoleChoice
{
    QString roleId;
    bool all = false;
    QStringList branches;
};

[[nodiscard]] QString whyStepText(const api::ExplainStep &step, const state::Translator &t);
// "All branches", or the branch names joined by "، " ("—" for a branch not listed).
[[nodiscard]] QString assignmentPlaces(const api::AssignmentView &assignment,
                                       const QList<api::Branch> &branches,
                                       const state::Translator &t);
// The place, the effect, the limits and the reason (trimmed; blank is none), each always sent.
[[nodiscard]] api::SetOverrideRequest overrideRequest(const std::optional<QString> &place,
                                                      const QString &capability,
                                                      const QString &effect,
                                                      const std::optional<api::LimitsView> &limits,
                                                      const QString &reason);
// The working copy, in order; a role in all branches sends no branch ids.
[[nodiscard]] api::SetAssignmentsRequest assignmentsRequest(const std::vector<RoleChoice> &roles);
[[nodiscard]] std::vector<RoleChoice> workingCopyOf(const api::UserAccess &access);

} // namespace velto::admin
