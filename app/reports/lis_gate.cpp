#include "reports/lis_gate.h"

#include "platform/future.h"
#include "shell/access_panels.h"
#include "state/authz/state.h"

namespace velto::reports {

QWidget *lisGate(platform::ProviderContainer &container, const state::Authz &authz,
                 const std::function<bool(const state::Authz &)> &allowed, const QString &title,
                 const state::Translator &t, const QString &name, QWidget *parent)
{
    if (authz.loaded()) {
        if (allowed(authz))
            return nullptr;
        QWidget *restricted
            = shell::createRestricted(title, t(QStringLiteral("reports.noAccess")), t, parent);
        restricted->setObjectName(name + QStringLiteral("-restricted"));
        return restricted;
    }
    if (authz.failed()) {
        // The retry runs after this call has returned, so it keeps the container's address, and
        // the container must outlive the panel.
        QWidget *error = shell::createAuthzLoadError(
            authz, t,
            [c = &container] {
                platform::runDetached(c->notifier(state::authzProvider).refresh(),
                                      "refresh the access rights");
            },
            parent);
        error->setObjectName(name + QStringLiteral("-access-error"));
        return error;
    }
    // Nothing is drawn while the access loads; the page is made again when it comes.
    auto *pending = new QWidget(parent);
    pending->setObjectName(name + QStringLiteral("-access-pending"));
    pending->setFixedSize(0, 0);
    return pending;
}

} // namespace velto::reports
