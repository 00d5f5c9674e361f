#include "orders/void_dialog.h"

#include "orders/data/orders_queries.h"
#include "orders/data/orders_writes.h"

#include "pages/dialog_frame.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/overlay_layer.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "state/authz/gates.h"
#include "state/data/core_providers.h"
#include "state/data/header_transport.h"
#include "state/i18n/providers.h"

#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::orders {

namespace {

QCoro::Task<> runVoid(QPointer<VoidOrderDialog> self, platform::ProviderContainer *container,
                      std::shared_ptr<VoidDraft> draft, QString orderId, QString key,
                      QPointer<kit::DashOverlayRoute> route, api::VoidOrderRequest request)
{
    const state::Translator t = container->read(state::tProvider);
    try {
        co_await voidOrder(*container, orderId, key, std::move(request));
        draft->reason = QStringLiteral("customer_request");
        draft->note.clear();
        pages::dialogSucceeded(self.data(), route, t(QStringLiteral("orders.voidedToast")));
    } catch (...) {
        const QString error = state::errorMessage(std::current_exception(), t);
        pages::dialogFailed(self.data(), error, [self] {
            if (self)
                self->clearBusy();
        });
    }
}

} // namespace

VoidOrderDialog::VoidOrderDialog(platform::ProviderContainer &container,
                                 std::shared_ptr<VoidDraft> draft, QString orderId,
                                 QString orderLabel, kit::DashOverlayRoute *route, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_draft(std::move(draft))
    , m_orderId(std::move(orderId))
    , m_route(route)
    , m_key(state::mintIdempotencyKey())
{
    setObjectName(QStringLiteral("void-dialog"));
    const state::Translator t = container.read(state::tProvider);

    pages::DialogFrameSpec spec;
    spec.title = t(QStringLiteral("orders.voidTitle")) + QLatin1Char(' ') + orderLabel;
    spec.description = t(QStringLiteral("orders.voidDesc"));
    spec.cancelLabel = t(QStringLiteral("common.cancel"));
    spec.submitLabel = t(QStringLiteral("orders.void"));
    spec.submitKey = QStringLiteral("void-submit");
    spec.submitVariant = kit::DashButtonVariant::Destructive;
    spec.onSubmit = [this] { submit(); };
    const pages::DialogFrame frame = pages::buildDialogFrame(this, route, std::move(spec));
    m_cancel = frame.cancel;
    m_submit = frame.submit;
    QVBoxLayout *column = frame.column;

    std::vector<kit::DashOption> options;
    for (const QString &code : kVoidReasons)
        options.push_back(kit::dashOption(code, t(QStringLiteral("orders.voidReasons.") + code)));
    m_reason = new kit::DashSelectField(std::move(options), t(QStringLiteral("orders.voidReason")));
    m_reason->setObjectName(QStringLiteral("void-reason"));
    m_reason->select()->setValue(m_draft->reason);
    m_reason->select()->setOnChanged([this](const QVariant &value) {
        m_draft->reason = value.toString();
        m_reason->select()->setValue(value);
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

    refresh();
}

bool VoidOrderDialog::noteMissing() const
{
    return m_draft->reason == QStringLiteral("other") && m_draft->note.trimmed().isEmpty();
}

void VoidOrderDialog::refresh()
{
    const state::Translator t = m_container.read(state::tProvider);
    const bool missing = noteMissing();
    m_note->setRequired(m_draft->reason == QStringLiteral("other"));
    m_note->setErrorText(missing
                             ? std::optional<QString>(t(QStringLiteral("orders.voidNoteRequired")))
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
    m_busy = true;
    refresh();
    api::VoidOrderRequest request;
    const QString note = m_draft->note.trimmed();
    if (!note.isEmpty())
        request.note = note;
    request.reason = m_draft->reason;
    request.restoreInventory = m_draft->restoreInventory;
    runVoid(QPointer<VoidOrderDialog>(this), &m_container, m_draft, m_orderId, m_key, m_route,
            std::move(request));
}

kit::DashOverlayRoute *showVoidDialog(QWidget *context, platform::ProviderContainer &container,
                                      std::shared_ptr<VoidDraft> draft, const QString &orderId,
                                      const QString &orderLabel)
{
    return kit::showDashDialog(
        context, [&container, draft, orderId, orderLabel](kit::DashOverlayRoute *route) {
            return new VoidOrderDialog(container, draft, orderId, orderLabel, route);
        });
}

} // namespace velto::orders
