/*
 * Supplies what administration dialogs share: a filled-in form host, time zone options and a check
 * for a platform session.
 */
#include "admin/admin_form_host.h"

#include "admin/data/admin_errors.h"

#include "state/i18n/providers.h"
#include "state/session/state.h"

namespace velto::admin {

pages::FormHostSpec adminFormHost(platform::ProviderContainer &container, QPointer<QWidget> opener,
                                  QString name, QString fieldPrefix,
                                  decltype(pages::FormHostSpec::stale) stale)
{
    pages::FormHostSpec host;
    host.name = std::move(name);
    host.fieldPrefix = std::move(fieldPrefix);
    host.stale = std::move(stale);
    platform::ProviderContainer *held = &container;
    // The translator is read when a failure is shown, so the text follows the language of that
    // moment. The container must outlive the host.
    host.errorText = [held](const std::exception_ptr &failure) {
        return adminErrorText(failure, held->read(state::tProvider));
    };
    host.toastFallback = std::move(opener);
    return host;
}

std::vector<kit::DashOption> timezoneOptions(const QString &current, const QList<QString> *listed)
{
    std::vector<kit::DashOption> zones;
    // With "Asia/Dubai" stored and no list, the result is that one zone. If the list contains it,
    // it keeps its place there and is not added twice.
    if (!current.isEmpty() && !(listed && listed->contains(current)))
        zones.push_back(kit::dashOption(current, current));
    if (listed)
        for (const QString &zone : *listed)
            zones.push_back(kit::dashOption(zone, zone));
    return zones;
}

bool signedInAsPlatform(platform::ProviderContainer &container)
{
    const state::SessionValue session = container.read(state::currentSessionProvider);
    // With no session the answer is false.
    return session && session->isPlatform();
}

} // namespace velto::admin
