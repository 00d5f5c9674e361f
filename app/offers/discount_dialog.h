// The dialog that creates or edits a discount: name, Arabic name, kind, value and the active
// switch, declared once (discountForm). It saves through the discounts writes, which announce
// "/discounts", and reports on the page through the toast it is handed. While it edits a listed
// discount it follows the list: a newer record refills an untouched form; typing in progress is
// kept.
#pragma once

#include "api/client/discounts.h"

#include "platform/widgets/providers.h"

#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace velto::state {
class FormDraft;
} // namespace velto::state

namespace velto::pages {
class FormView;
} // namespace velto::pages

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
    ~DiscountDialog() override;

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

    [[nodiscard]] kit::DashTextField *nameField() const;
    [[nodiscard]] kit::DashTextField *arabicField() const;
    [[nodiscard]] kit::DashSelectField *kindField() const;
    [[nodiscard]] kit::DashTextField *valueField() const;
    [[nodiscard]] kit::DashSwitchField *activeField() const;
    [[nodiscard]] kit::DashButton *submitButton() const { return m_submit; }
    [[nodiscard]] bool saving() const;

private:
    void followList();
    void refresh();
    void finishSave(std::exception_ptr failure);

    platform::ProviderContainer &m_container;
    QString m_orgId;
    std::optional<api::Discount> m_discount;
    DiscountToastFn m_toast;
    QPointer<kit::DashOverlayRoute> m_route;
    std::unique_ptr<state::FormDraft> m_draft;
    platform::widgets::ProviderWatcher m_watcher;
    bool m_closing = false;
    pages::FormView *m_form = nullptr;
    kit::DashButton *m_submit = nullptr;
};

kit::DashOverlayRoute *showDiscountDialog(QWidget *context, platform::ProviderContainer &container,
                                          const QString &orgId,
                                          const std::optional<api::Discount> &discount,
                                          DiscountToastFn toast,
                                          QPointer<DiscountDialog> *made = nullptr);

} // namespace velto::offers
