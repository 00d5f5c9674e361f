// The behaviour a list page's state takes on to be remembered: restore at creation, write back
// after every change, fall back to defaults when the organisation changes, and keep the current
// choices (re-validated as not of this branch) when the branch changes.
#pragma once

#include "state/memory/list_memory.h"

#include "platform/provider_container.h"

#include <functional>

namespace velto::state {

class DashRememberedState
{
public:
    struct Page
    {
        QString memoryKey;
        std::function<QVariantMap()> rememberedValues;
        std::function<void(const DashMemo &)> restoreRemembered;
    };

    // Restores the page's remembered values at once and starts following scope changes; both
    // subscriptions end with this object.
    DashRememberedState(platform::ProviderContainer &container, Page page);

    // Runs the page's change, then writes its values back.
    void setState(const std::function<void()> &change);
    void rememberNow();

private:
    Page m_page;
    std::shared_ptr<DashListMemory> m_memory;
    platform::ProviderSubscription m_orgSubscription;
    platform::ProviderSubscription m_branchSubscription;
};

} // namespace velto::state
