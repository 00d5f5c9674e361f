// The dialog that creates or edits a discount: name, Arabic name, kind, value and the active
// switch. It saves through the discounts writes, which announce "/discounts", and reports on the
// page through the toast it is handed. While it edits a listed discount it follows the list:
// a newer record refills an untouched form; typing in progress is kept.
#pragma once

#include "api/client/discounts.h"

#include "platform/widgets/providers.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
class DashSelectField;
class DashSwitchField;
class DashTextField;
} // namespace velto::kit

namespace velto::offers {

enum class DiscountToast { Success, Error };
using DiscountToastFn = std::function<void(DiscountToast kind, const QString &message)>;

class DiscountDialog : public QWidget
{
public:
    DiscountDialog(platform::ProviderContainer &container, QString orgId,
                   std::optional<api::Discount> discount, DiscountToastFn toast,
                   kit::DashOverlayRoute *route, QWidget *parent = nullptr);

    // The form's edits, as its controls make them.
    void editName(const QString &text);
    void editArabicName(const QString &text);
    void editKind(const QString &dtype);
    // Arabic digits are read as Latin; an edit with anything but digits, "." and "-" is refused.
    void editValue(const QString &typed);
    void editActive(bool on);
    void submit();
    // Closes once; later calls do nothing.
    void closeDialog();

    [[nodiscard]] kit::DashTextField *nameField() const { return m_nameField; }
    [[nodiscard]] kit::DashTextField *arabicField() const { return m_arabicField; }
    [[nodiscard]] kit::DashSelectField *kindField() const { return m_kindField; }
    [[nodiscard]] kit::DashTextField *valueField() const { return m_valueField; }
    [[nodiscard]] kit::DashSwitchField *activeField() const { return m_activeField; }
    [[nodiscard]] kit::DashButton *submitButton() const { return m_submit; }
    [[nodiscard]] bool saving() const { return m_saving; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Form
    {
        QString name;
        QString nameAr;
        QString dtype;
        QString value;
        bool active = true;
        bool operator==(const Form &) const = default;
    };

    [[nodiscard]] static Form formOf(const std::optional<api::Discount> &discount);
    void fill(const Form &form);
    void reseed(const api::Discount &discount);
    void followList();
    void refresh();
    void finishSave(bool succeeded, const QString &message);

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    QString m_orgId;
    std::optional<api::Discount> m_discount;
    QString m_seed;
    // A newer record met while the form had unsaved input: kept aside, the input kept.
    std::optional<api::Discount> m_newer;
    Form m_form;
    DiscountToastFn m_toast;
    QPointer<kit::DashOverlayRoute> m_route;
    bool m_showErrors = false;
    bool m_saving = false;
    bool m_closing = false;
    QBoxLayout *m_names = nullptr;
    kit::DashTextField *m_nameField = nullptr;
    kit::DashTextField *m_arabicField = nullptr;
    kit::DashSelectField *m_kindField = nullptr;
    kit::DashTextField *m_valueField = nullptr;
    kit::DashSwitchField *m_activeField = nullptr;
    kit::DashButton *m_submit = nullptr;
};

kit::DashOverlayRoute *showDiscountDialog(QWidget *context, platform::ProviderContainer &container,
                                          const QString &orgId,
                                          const std::optional<api::Discount> &discount,
                                          DiscountToastFn toast,
                                          QPointer<DiscountDialog> *made = nullptr);

} // namespace velto::offers
