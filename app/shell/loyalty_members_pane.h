// The loyalty programme's members as the set-up page shows them. The customers area makes the
// pane (its list, its sheet) and fills the provider; without it the provider holds nothing and
// the page shows its restricted state instead.
#pragma once

#include "platform/provider.h"
#include "platform/provider_container.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace velto::shell {

// The pane for a branch, or for the whole organisation with none, made under its parent.
using LoyaltyMembersPaneMaker
    = std::function<QWidget *(const std::optional<QString> &branchId, QWidget *parent)>;

extern const platform::Provider<std::optional<LoyaltyMembersPaneMaker>> loyaltyMembersPaneProvider;

// Starts reading the first page the pane for the branch would show (its tab's intent).
using LoyaltyMembersWarmer = std::function<void(platform::ProviderContainer &container,
                                                const std::optional<QString> &branchId)>;

extern const platform::Provider<std::optional<LoyaltyMembersWarmer>> loyaltyMembersWarmerProvider;

} // namespace velto::shell
