// The supplier dialog: a new supplier of the organisation or an edit of one (name, contact,
// e-mail, phone and, when editing, whether it is still active), declared as a form. Every field
// is sent, an emptied one as null so the service clears it; a newer copy of the supplier refills
// the form until the user types.
#pragma once

#include "api/client/purchasing.h"
#include "pages/form_dialog.h"
#include "state/format/phone_text.h"

#include <optional>

namespace velto::inventory {

class SupplierDialog : public pages::FormDialog
{
public:
    SupplierDialog(platform::ProviderContainer &container, QString orgId,
                   std::optional<api::Supplier> supplier, kit::DashOverlayRoute *route,
                   QPointer<QWidget> opener = {});

protected:
    void follow() override;

private:
    QString m_orgId;
    std::optional<api::Supplier> m_supplier;
};

// The supplier form: "name" trimmed and required; "contact_name", "email" and "phone" null when
// empty, an e-mail held to the one address rule and a phone to `phones`; "is_active" only when
// editing.
[[nodiscard]] state::FormSpec supplierForm(bool editing, const state::PhoneRule &phones = {});

kit::DashOverlayRoute *showSupplierDialog(QWidget *context, platform::ProviderContainer &container,
                                          QString orgId,
                                          std::optional<api::Supplier> supplier = std::nullopt);

} // namespace velto::inventory
