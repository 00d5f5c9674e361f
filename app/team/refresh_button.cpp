/*
 * Wires a press to the marking of the given paths and then to the optional callback, and reads
 * both button texts from the translator at construction and again on a language change.
 */
#include "team/refresh_button.h"

#include "state/data/stale_paths.h"
#include "state/i18n/providers.h"

#include "platform/provider_container.h"

#include <QEvent>

namespace velto::team {

SulvaneRefreshButton::SulvaneRefreshButton(platform::ProviderContainer &container,
                                           QStringList stalePaths, std::function<void()> onRefresh,
                                           QWidget *parent)
    : kit::DashRefreshButton(parent)
    , m_container(container)
    , m_keys(std::move(stalePaths))
    , m_onRefresh(std::move(onRefresh))
{
    setObjectName(QStringLiteral("sulvane-refresh"));
    setOnRefresh([this] {
        // Marking comes first, so the callback already runs with the paths stale.
        state::markStale(m_container, state::StalePaths(m_keys.cbegin(), m_keys.cend()));
        if (m_onRefresh)
            m_onRefresh();
    });
    applyTexts();
}

void SulvaneRefreshButton::changeEvent(QEvent *event)
{
    kit::DashRefreshButton::changeEvent(event);
    // The texts are read as plain strings, so a new language shows only once they are set again.
    if (event->type() == QEvent::LanguageChange)
        applyTexts();
}

void SulvaneRefreshButton::applyTexts()
{
    const state::Translator t = m_container.read(state::tProvider);
    setTexts(t(QStringLiteral("common.refresh")), t(QStringLiteral("common.refreshing")));
}

} // namespace velto::team
