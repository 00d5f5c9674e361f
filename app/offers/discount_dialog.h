// The dialog that creates or edits a discount: name, Arabic name, kind, value and the active
// switch, its declared form (discountForm) on the page layer's form dialog. It saves the form's
// body, marking "/discounts" stale, and tells the outcome on the page that opened it when it has
// closed meanwhile. While it edits a listed discount it follows the list: a newer record refills
// an untouched form; typing in progress is kept.
#pragma once

#include "api/client/discounts.h"

#include "pages/form_dialog.h"

#include "platform/provider_container.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
class DashSelectField;
class DashSwitchField;
class DashTextField;
} // namespace velto::kit

namespace velto::offers {

class DiscountDialog : public pages::FormDialog
{
public:
    DiscountDialog(platform::ProviderContainer &container, QString orgId,
                   std::optional<api::Discount> discount, kit::DashOverlayRoute *route,
                   QPointer<QWidget> opener = {}, QWidget *parent = nullptr);
    ~DiscountDialog() override;

    // The form's edits, as its controls make them.
    void editName(const QString &text);
    void editArabicName(const QString &text);
    void editKind(const QString &dtype);
    // Arabic digits are read as Latin; an edit with anything but digits, "." and "-" is refused.
    void editValue(const QString &typed);
    void editActive(bool on);
    void submit() { save(); }
    // Closes once; later calls do nothing.
    void closeDialog();

    [[nodiscard]] kit::DashTextField *nameField() const;
    [[nodiscard]] kit::DashTextField *arabicField() const;
    [[nodiscard]] kit::DashSelectField *kindField() const;
    [[nodiscard]] kit::DashTextField *valueField() const;
    [[nodiscard]] kit::DashSwitchField *activeField() const;
    [[nodiscard]] kit::DashButton *submitButton() const { return saveButton(); }
    [[nodiscard]] bool saving() const { return busy(); }

protected:
    void follow() override;

private:
    QString m_orgId;
    std::optional<api::Discount> m_discount;
    bool m_closing = false;
};

kit::DashOverlayRoute *showDiscountDialog(QWidget *context, platform::ProviderContainer &container,
                                          const QString &orgId,
                                          const std::optional<api::Discount> &discount,
                                          QPointer<DiscountDialog> *made = nullptr);

} // namespace velto::offers
