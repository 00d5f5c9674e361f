/*
 * Makes the controls that open and warm a customer's sheet, and the widget that shows a name with
 * one. The factories read the opener and, where it counts, the permission once, so a later change
 * reaches only a control made afterwards. The widget picks link or text in its constructor and
 * hands copies of the callbacks to its button.
 */
#include "selling/customer_link.h"

#include "kit/buttons.h"
#include "kit/foundation/l10n.h"
#include "shell/customer_sheet_opener.h"
#include "state/authz/state.h"

#include "design/clipped_text.h"

#include <QHBoxLayout>
#include <QPointer>

namespace velto::selling {

namespace {

CustomerLinkControl sheetControl(QWidget *context, platform::ProviderContainer &container,
                                 bool allowed)
{
    const std::optional<shell::CustomerSheetOpener> installed
        = container.read(shell::customerSheetOpenerProvider);
    CustomerLinkControl control;
    // With no opener the default control goes back, disabled and with empty callbacks, even when
    // `allowed` is true.
    if (!installed)
        return control;
    const shell::CustomerSheetOpener opener = *installed;
    control.enabled = allowed;
    // The callbacks can outlive the context widget; the guard turns null when it is destroyed, and
    // they then do nothing.
    QPointer<QWidget> guard(context);
    control.open = [guard, opener](const QString &customerId) {
        if (guard && opener.open)
            opener.open(guard, customerId, true, std::nullopt, {});
    };
    control.warm = [guard, opener](const QString &customerId) {
        if (guard && opener.warm)
            opener.warm(guard, customerId, std::nullopt);
    };
    return control;
}

} // namespace

CustomerLinkControl customerSheetControl(QWidget *context, platform::ProviderContainer &container)
{
    return sheetControl(context, container,
                        container.read(state::authzProvider).can(QStringLiteral("customers.view")));
}

CustomerLinkControl
customerSheetControlOr(QWidget *context, platform::ProviderContainer &container,
                       std::function<void(QWidget *context, const QString &customerId)> open,
                       std::function<void(QWidget *context, const QString &customerId)> warm)
{
    // An installed opener wins over the caller's pair. With neither, this call ends in the
    // disabled control; a `warm` alone makes no link.
    if (container.read(shell::customerSheetOpenerProvider) || !open)
        return customerSheetControl(context, container);
    CustomerLinkControl control;
    control.enabled = container.read(state::authzProvider).can(QStringLiteral("customers.view"));
    QPointer<QWidget> guard(context);
    // `open` is known to be set here, as an empty one returned above; `warm` may be empty, so it
    // is tested on each call.
    control.open = [guard, open = std::move(open)](const QString &customerId) {
        if (guard)
            open(guard, customerId);
    };
    control.warm = [guard, warm = std::move(warm)](const QString &customerId) {
        if (guard && warm)
            warm(guard, customerId);
    };
    return control;
}

CustomerLinkControl memberSheetControl(QWidget *context, platform::ProviderContainer &container)
{
    return sheetControl(context, container, true);
}

CustomerLink::CustomerLink(const QString &name, const std::optional<QString> &customerId,
                           CustomerLinkControl control, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
{
    setObjectName(QStringLiteral("customer-link"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto direction = kit::dashTextDirectionOf(name);
    // An id of "" counts as none: even with an enabled control the name becomes text and
    // `m_button` stays null.
    if (customerId && !customerId->isEmpty() && control.enabled) {
        m_button = new kit::DashButton(name, this);
        m_button->setVariant(kit::DashButtonVariant::Link);
        m_button->setAccessibleName(name);
        m_button->setMinimumHeight(44);
        if (direction)
            m_button->setLayoutDirection(*direction);
        // Copied because `customerId` is a reference that may be gone by the time of the press.
        const QString id = *customerId;
        m_button->setAction([open = control.open, id] {
            if (open)
                open(id);
        });
        m_button->setOnIntent([warm = control.warm, id] {
            if (warm)
                warm(id);
        });
        layout->addWidget(m_button);
        return;
    }
    auto *text = new design::VeltoClippedText(name, this);
    if (direction)
        text->setTextDirection(*direction);
    layout->addWidget(text);
}

} // namespace velto::selling
