// The access section's tab strip (users, roles and, for reviewers, review): a move keeps the
// branch and period of the address and drops the page's own keys; pointing at a tab warms its
// page.
#pragma once

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include "kit/tabs.h"

#include <memory>

namespace velto::admin {

class AccessSectionTabs : public kit::DashSectionTabs
{
public:
    AccessSectionTabs(platform::ProviderContainer &container,
                      std::shared_ptr<platform::widgets::PageNavigator> navigator,
                      QWidget *parent = nullptr);

private:
    void apply();

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
};

} // namespace velto::admin
