/*
 * Keeps the tab strip in step with the language and the person's rights, and turns tab presses
 * into navigation. apply() builds the tabs from the two watched providers and runs again when
 * either changes.
 */
#include "admin/access_tabs.h"

#include "admin/data/admin_params.h"

#include "shell/services.h"
#include "state/authz/state.h"
#include "state/i18n/providers.h"

namespace velto::admin {

AccessSectionTabs::AccessSectionTabs(platform::ProviderContainer &container,
                                     std::shared_ptr<platform::widgets::PageNavigator> navigator,
                                     QWidget *parent)
    : kit::DashSectionTabs(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("access-tabs"));
    setOnSelect([this](const QVariant &value) {
        const platform::Location here = m_navigator->location();
        const QString path = value.toString();
        // Pressing the tab of the current page does nothing, so that page keeps its own keys in
        // the address.
        if (path != here.path())
            m_navigator->go(scopedLocation(path, here));
    });
    setOnIntent([this](const QVariant &value) {
        const QString path = value.toString();
        // The current page needs no warming.
        if (path != m_navigator->location().path())
            shell::prefetchRoute(m_container, path);
    });
    // The first call fills the strip and also starts the watching, since the watch() calls are
    // inside apply().
    apply();
}

void AccessSectionTabs::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    std::vector<kit::DashSectionTab> sections;
    for (const AccessTab &tab : accessTabs(t, authz))
        sections.push_back({tab.path, tab.label});
    setSections(std::move(sections), m_navigator->location().path());
}

} // namespace velto::admin
