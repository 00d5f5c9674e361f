// The switch on an item's or an add-on's card that makes it available or not in the selected
// branch; disabled while its write runs.
#pragma once

#include "platform/provider_container.h"

#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace velto::kit {
class DashSwitch;
} // namespace velto::kit

namespace velto::menu {

class BranchSwitch : public QWidget
{
public:
    using Write = std::function<QCoro::Task<>(platform::ProviderContainer &, bool on)>;

    BranchSwitch(platform::ProviderContainer &container, bool available, Write write,
                 QWidget *parent = nullptr);
    ~BranchSwitch() override;

    [[nodiscard]] kit::DashSwitch *toggle() const { return m_toggle; }
    [[nodiscard]] bool busy() const { return m_busy; }
    void change(bool on);

private:
    void finish();

    platform::ProviderContainer &m_container;
    bool m_available;
    Write m_write;
    bool m_busy = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    kit::DashSwitch *m_toggle = nullptr;
};

} // namespace velto::menu
