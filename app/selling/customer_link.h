// A customer's name that opens the customer's sheet: a link while the control is enabled and
// there is a customer id, plain text otherwise; and the control the orders screens make for it.
#pragma once

#include "platform/provider_container.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace velto::kit {
class DashButton;
}

namespace velto::selling {

struct CustomerLinkControl
{
    bool enabled = false;
    std::function<void(const QString &customerId)> open;
    std::function<void(const QString &customerId)> warm;
};

// Enabled when the user may view customers ("customers.view") and the app has a customer sheet to
// open; opens it read-only without a branch, and warms what it will show. The caller rebuilds it
// when the authorisation changes. The sheet's orders open through a one-sheet opener of its own
// (`customers::openCustomer`): no caller hands one in, so the control takes none.
[[nodiscard]] CustomerLinkControl customerSheetControl(QWidget *context,
                                                       platform::ProviderContainer &container);
// The same, or where the app has no customer sheet, the caller's own (`open`, `warm`; none of
// them: no link), for users who may view customers.
[[nodiscard]] CustomerLinkControl
customerSheetControlOr(QWidget *context, platform::ProviderContainer &container,
                       std::function<void(QWidget *context, const QString &customerId)> open,
                       std::function<void(QWidget *context, const QString &customerId)> warm);
// The same sheet for a loyalty member, offered whenever the sheet exists.
[[nodiscard]] CustomerLinkControl memberSheetControl(QWidget *context,
                                                     platform::ProviderContainer &container);

// No Q_OBJECT: moc cannot read the <concepts> the provider headers include. Find it by its
// object name and dynamic_cast: a lookup by its type alone takes any widget.
class CustomerLink : public QWidget
{
public:
    CustomerLink(const QString &name, const std::optional<QString> &customerId,
                 CustomerLinkControl control, QWidget *parent = nullptr);

    [[nodiscard]] bool isLink() const { return m_button != nullptr; }
    [[nodiscard]] const QString &name() const { return m_name; }
    // The link's pressable, or null for plain text.
    [[nodiscard]] kit::DashButton *button() const { return m_button; }

private:
    QString m_name;
    kit::DashButton *m_button = nullptr;
};

} // namespace velto::selling
