/*
 * Asks for a reason, a note and a stock choice, then voids an order through the API. The widgets
 * write straight into a shared VoidDraft, and refresh() derives the error text and button state
 * from it. submit() copies the draft into a request and starts runVoid(), a coroutine that can
 * outlive the dialog. Success resets the reason and note and closes the dialog; failure keeps the
 * draft and unlocks the button for another try.
 */
#include "dashboard_orders/orders_void_dialog.h"

#include "dashboard_orders/orders_providers.h"
#include "dashboard_orders/orders_sell.h"

#include "dashboard_core/authz/authz_gates.h"
#include "dashboard_core/data/data_core_providers.h"
#include "dashboard_core/i18n/i18n_providers.h"
#include "dashboard_kit/buttons.h"
#include "dashboard_kit/controls.h"
#include "dashboard_kit/fields.h"
#include "dashboard_kit/form_fields.h"
#include "dashboard_kit/foundation/overlay_layer.h"
#include "dashboard_kit/overlays.h"
#include "dashboard_kit/select.h"
#include "dashboard_kit/toast.h"

#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::orders {

namespace {

// Parameters are taken by value because the coroutine can go on after submit() has returned. The
// QPointers turn null when the dialog or its route is destroyed; container is a raw pointer and is
// used only before the first suspension.
QCoro::Task<> runVoid(QPointer<VoidOrderDialog> self, platform::ProviderContainer *container,
                      std::shared_ptr<VoidDraft> draft, QString orderId, QString key,
                      QPointer<kit::DashOverlayRoute> route, api::VoidOrderRequest request)
{
    const core::Translator t = container->read(core::tProvider);
    const auto bus = container->read(core::realtimeBusProvider);
    try {
        const auto api = apiWithIdempotencyKey(container->read(core::transportProvider), key);
        (void) co_await api->orders().voidOrder(orderId, request);
        // Invalidation and the draft reset come before the check on self, since the order is
        // voided even if the dialog was closed during the call.
        bus->invalidate(SellInvalidate::orderVoided(orderId));
        draft->reason = QStringLiteral("customer_request");
        draft->note.clear();
        if (!self)
            co_return;
        kit::DashToast::success(self, t(QStringLiteral("orders.voided")));
        if (route)
            route->pop();
    } catch (...) {
        const auto error = std::current_exception();
        if (!self)
            co_return;
        kit::DashToast::error(self, core::errorMessage(error, t));
        self->clearBusy();
    }
}

} // namespace

// The idempotency key is minted once per dialog, so a retry after a failed call sends the same key
// and a server that honours it can recognise the repeat. A dialog opened later mints its own key.
VoidOrderDialog::VoidOrderDialog(platform::ProviderContainer &container, std::shared_ptr<VoidDraft> draft,
                                 QString orderId, QString orderLabel, kit::DashOverlayRoute *route, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_draft(std::move(draft))
    , m_orderId(std::move(orderId))
    , m_route(route)
    , m_key(mintIdempotencyKey())
{
    setObjectName(QStringLiteral("void-dialog"));
    const core::Translator t = container.read(core::tProvider);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    std::vector<kit::DashOption> options;
    for (const QString &code : kVoidReasons)
        options.push_back(dashOption(code, t(QStringLiteral("orders.voidReasons.") + code)));
    m_reason = new kit::DashSelectField(std::move(options), t(QStringLiteral("orders.voidReason")));
    m_reason->setObjectName(QStringLiteral("void-reason"));
    // The draft value goes in before the handler is attached, because the handler calls refresh(),
    // which uses m_note and m_submit, and neither has been created yet.
    m_reason->select()->setValue(m_draft->reason);
    m_reason->select()->setOnChanged([this](const QVariant &value) {
        m_draft->reason = value.toString();
        refresh();
    });
    column->addWidget(m_reason);

    m_note = new kit::DashTextField;
    m_note->setObjectName(QStringLiteral("void-note"));
    m_note->setLabel(t(QStringLiteral("orders.voidNote")));
    m_note->setPlaceholder(t(QStringLiteral("orders.voidNotePh")));
    m_note->setMultiline(3, 3);
    m_note->setValue(m_draft->note);
    m_note->setOnChanged([this](const QString &text) {
        m_draft->note = text;
        refresh();
    });
    column->addWidget(m_note);

    m_restore = new kit::DashSwitchField(t(QStringLiteral("orders.restoreInventory")));
    m_restore->setObjectName(QStringLiteral("void-restore"));
    m_restore->toggle()->setValue(m_draft->restoreInventory);
    m_restore->toggle()->setOnChanged([this](bool value) {
        m_draft->restoreInventory = value;
        m_restore->toggle()->setValue(value);
    });
    column->addWidget(m_restore);

    m_cancel = new kit::DashButton(t(QStringLiteral("common.cancel")));
    m_cancel->setVariant(kit::DashButtonVariant::Outline);
    m_cancel->setAction([this] {
        if (m_route)
            m_route->pop();
    });
    m_submit = new kit::DashButton(t(QStringLiteral("orders.void")));
    m_submit->setObjectName(QStringLiteral("void-submit"));
    m_submit->setVariant(kit::DashButtonVariant::Destructive);
    m_submit->setAction([this] { submit(); });

    kit::DashSurfaceSpec spec;
    spec.title = t(QStringLiteral("orders.voidTitle")) + QLatin1Char(' ') + orderLabel;
    spec.subtitle = t(QStringLiteral("orders.voidDesc"));
    spec.body = body;
    spec.actions = {m_cancel, m_submit};
    auto *surface = new kit::DashSurface(std::move(spec), route, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(surface);
    refresh();
}

// Only the reason "other" demands a note, and blanks do not count: a note of two spaces trims to
// nothing and is missing.
bool VoidOrderDialog::noteMissing() const
{
    return m_draft->reason == QStringLiteral("other") && m_draft->note.trimmed().isEmpty();
}

void VoidOrderDialog::refresh()
{
    const core::Translator t = m_container.read(core::tProvider);
    const bool missing = noteMissing();
    m_note->setRequired(m_draft->reason == QStringLiteral("other"));
    m_note->setErrorText(missing ? std::optional<QString>(t(QStringLiteral("orders.voidNoteRequired")))
                                 : std::nullopt);
    m_submit->setEnabled(!missing);
    m_submit->setLoading(m_busy);
}

void VoidOrderDialog::clearBusy()
{
    m_busy = false;
    refresh();
}

void VoidOrderDialog::submit()
{
    if (noteMissing() || m_busy)
        return;
    // Set before the call because runVoid() starts running at once and may fail before it
    // suspends; clearBusy() must then be the last to touch the flag.
    m_busy = true;
    refresh();
    api::VoidOrderRequest request;
    const QString note = m_draft->note.trimmed();
    // A blank note is left out of the request rather than sent as an empty string.
    if (!note.isEmpty())
        request.note = note;
    request.reason = m_draft->reason;
    request.restoreInventory = m_draft->restoreInventory;
    runVoid(QPointer<VoidOrderDialog>(this), &m_container, m_draft, m_orderId, m_key, m_route, std::move(request));
}

// The builder holds container by reference, so it must outlive the overlay. The caller's draft is
// shared, so text typed before a cancel is there when the dialog opens again with the same draft.
kit::DashOverlayRoute *showVoidDialog(QWidget *context, platform::ProviderContainer &container,
                                      std::shared_ptr<VoidDraft> draft, const QString &orderId,
                                      const QString &orderLabel)
{
    return kit::showDashDialog(context, [&container, draft, orderId, orderLabel](kit::DashOverlayRoute *route) {
        return new VoidOrderDialog(container, draft, orderId, orderLabel, route);
    });
}

} // namespace velto::orders
