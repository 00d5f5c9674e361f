// The set-up code of one device slot of the saved plan: a code that enrols a new till, waiter
// handset or kitchen screen straight into that slot, asked of the devices service and shown in
// place. Issuing one refreshes every device list, the devices page's codes included.
#pragma once

#include "api/client/devices.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QVBoxLayout;

namespace velto::platform {
class ProviderContainer;
}

namespace velto::kit {
class DashButton;
}

namespace velto::admin {

class SetupCode : public QWidget
{
    Q_OBJECT
public:
    // `enabled`: the slot is in the plan as last saved, so the service knows it.
    SetupCode(platform::ProviderContainer &container, QString branchId, QString slotId,
              bool enabled, QWidget *parent = nullptr);

    void setEnabledSlot(bool enabled);
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] const std::optional<api::ActivationCode> &code() const { return m_code; }
    [[nodiscard]] kit::DashButton *button() const;

private:
    void rebuild();
    void issue();
    static QCoro::Task<> issueTask(QPointer<SetupCode> self);

    platform::ProviderContainer &m_container;
    QString m_branchId;
    QString m_slotId;
    bool m_enabled;
    bool m_busy = false;
    std::optional<api::ActivationCode> m_code;
    QVBoxLayout *m_column;
    QPointer<kit::DashButton> m_button;
};

} // namespace velto::admin
