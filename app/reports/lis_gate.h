// The gate of the loyalty, inventory and staff discipline reports: whether the page may show its
// content, and what stands in its place when not. One capability test, nothing of the module,
// scope or period.
#pragma once

#include "state/authz/authz.h"
#include "state/i18n/strings.h"

#include "platform/provider_container.h"

#include <QWidget>

#include <functional>

namespace velto::reports {

// Null when the page may show its content; else, owned by parent: an empty box of no size while
// the access loads, the access panel with a retry when it failed to load, or Restricted with the
// title and "reports.noAccess". Names: "<name>-access-pending", "-access-error", "-restricted".
[[nodiscard]] QWidget *lisGate(platform::ProviderContainer &container, const state::Authz &authz,
                               const std::function<bool(const state::Authz &)> &allowed,
                               const QString &title, const state::Translator &t,
                               const QString &name, QWidget *parent);

} // namespace velto::reports
