// The dialog that makes or edits one payment method: its identifier (fixed once stored), its
// English and Arabic labels, icon, colour and switches. Untouched, it follows the stored method.
#pragma once

#include "settings/data/payment_methods.h"

#include "pages/form_dialog.h"

#include <QPointer>

#include <optional>

namespace velto::settings {

class PaymentMethodDialog : public pages::FormDialog
{
public:
    PaymentMethodDialog(platform::ProviderContainer &container,
                        std::optional<api::OrgPaymentMethod> method, kit::DashOverlayRoute *route,
                        QPointer<QWidget> opener);

protected:
    void follow() override;

private:
    std::optional<api::OrgPaymentMethod> m_method;
    std::optional<QString> m_orgId;
};

// Opens the dialog over `context`; the route ends when it closes.
kit::DashOverlayRoute *showPaymentMethodDialog(QWidget *context,
                                               platform::ProviderContainer &container,
                                               std::optional<api::OrgPaymentMethod> method);

} // namespace velto::settings
