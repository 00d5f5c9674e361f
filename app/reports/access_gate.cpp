/*
 * Picks the widget that stands in for a report page, asking in turn whether the access read has
 * landed, whether it failed and whether the report is allowed; a null result lets the report show.
 */
#include "reports/access_gate.h"

#include "shell/access_panels.h"
#include "state/authz/state.h"
#include "state/i18n/providers.h"

#include "platform/provider_container.h"

#include <QWidget>

namespace velto::reports {

QWidget *reportAccessPanel(platform::ProviderContainer &container, const state::Authz &authz,
                           bool allowed, const state::Translator &t, const QString &titleKey,
                           const QString &name, QWidget *parent)
{
    // Asked before `allowed`, so a user whose access is still loading is not shown the no-access
    // note.
    if (!authz.loaded()) {
        if (!authz.failed())
            return new QWidget(parent);
        // The retry keeps a pointer to the container, which has to outlive the panel.
        QWidget *panel = shell::createAuthzLoadError(
            authz, t, [c = &container] { (void)c->notifier(state::authzProvider).refresh(); },
            parent);
        panel->setObjectName(name + QStringLiteral("-access-error"));
        return panel;
    }
    if (allowed)
        return nullptr;
    QWidget *panel
        = shell::createRestricted(t(titleKey), t(QStringLiteral("reports.noAccess")), t, parent);
    panel->setObjectName(name + QStringLiteral("-restricted"));
    return panel;
}

} // namespace velto::reports
