#include "inventory/transfer_dialogs.h"

#include "inventory/data/ingredients_data.h"
#include "inventory/data/inventory_queries.h"
#include "inventory/data/transfers_data.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/l10n.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "pages/dialog_frame.h"
#include "state/authz/gates.h"
#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"
#include "state/errors/request_error.h"
#include "state/format/dash_format.h"
#include "state/format/number_kinds.h"
#include "state/format/typed_number.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/scope/state.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/colors.h"
#include "design/tokens/typography.h"

#include "api/client/facade.h"
#include "api/client/inventory.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QHash>
#include <QPointer>
#include <QVBoxLayout>

#include <functional>

namespace velto::inventory {

namespace {

using TransferCall = std::function<QCoro::Task<api::StockTransfer>(const api::InventoryApi &)>;

// The pattern of both dialogs: the call, every stock read stale after it (or after a refusal
// that says the transfer changed), then the toast and the answer while the dialog stands.
QCoro::Task<> runTransferCall(QPointer<QWidget> dialog, QPointer<kit::DashOverlayRoute> route,
                              platform::ProviderContainer *container, TransferCall call,
                              QString toast, std::function<void()> failed)
{
    const state::Translator t = container->read(state::tProvider);
    const state::StaleMarker marks(*container, stale::stock());
    const auto api = container->read(state::apiProvider);
    try {
        api::StockTransfer answer = co_await call(api->inventory());
        marks();
        if (!dialog || !route)
            co_return;
        kit::DashToast::success(dialog, toast);
        route->pop(QVariant::fromValue(answer));
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (state::isStaleRefusal(failure))
            marks();
        pages::dialogFailed(dialog, state::requestErrorText(failure, t), failed);
    }
}

state::TranslateOptions oneArg(const char *name, const QString &value)
{
    state::TranslateOptions options;
    options.args[name] = value.toStdString();
    return options;
}

class ReceiveTransferDialog : public QWidget
{
public:
    ReceiveTransferDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                          api::StockTransfer transfer)
        : m_container(container)
        , m_route(route)
        , m_transfer(std::move(transfer))
        , m_rules(container.read(state::catalogPortProvider))
    {
        setObjectName(QStringLiteral("transfer-receive"));
        const state::Translator t = container.read(state::tProvider);
        const state::DashFormat format = container.read(state::formatProvider);
        pages::DialogFrameSpec spec;
        spec.title = t(QStringLiteral("inventory.transfers.receiveTitle"),
                       oneArg("ref", m_transfer.reference));
        spec.description = t(QStringLiteral("inventory.transfers.receiveHint"));
        spec.cancelLabel = t(QStringLiteral("common.cancel"));
        spec.submitLabel = t(QStringLiteral("inventory.transfers.receive"));
        spec.submitKey = QStringLiteral("receive-submit");
        spec.onSubmit = [this] { submit(); };
        const pages::DialogFrame frame = pages::buildDialogFrame(this, route, std::move(spec));
        frame.column->setSpacing(12);
        m_submit = frame.submit;
        if (frame.cancel)
            frame.cancel->setObjectName(QStringLiteral("receive-cancel"));
        for (const api::StockTransferLine &line : m_transfer.lines) {
            // Everything arrived as sent until the user says otherwise.
            m_typed.insert(line.id, state::numberFieldText(line.qtySent));
            auto *card = new QWidget(frame.body);
            card->setObjectName(QStringLiteral("receive-line-") + line.id);
            auto *column = new QVBoxLayout(card);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(6);
            auto *row = new QHBoxLayout;
            auto *names = new QVBoxLayout;
            auto *name = new design::VeltoClippedText(line.ingredientName, card);
            name->setTextStyle(design::DashType::bodyMedium());
            names->addWidget(name);
            auto *sent = new design::VeltoClippedText(
                t(QStringLiteral("inventory.transfers.sentQty"),
                  oneArg("qty", kit::dashFigure(quantityText(format, t, line.qtySent, line.unit)))),
                card);
            sent->setTextStyle(design::DashType::small());
            sent->setColor(design::VeltoTheme::of(this).colors().textMuted);
            names->addWidget(sent);
            row->addLayout(names, 1);
            auto *qty = new kit::DashTextField(card);
            qty->setObjectName(QStringLiteral("receive-qty-") + line.id);
            qty->setFixedWidth(112);
            qty->input()->setTextDirection(Qt::LeftToRight);
            qty->input()->setAccessibleName(t(QStringLiteral("inventory.transfers.received")));
            qty->setValue(m_typed.value(line.id));
            const QString id = line.id;
            qty->setOnChanged([this, id, qty](const QString &typed) {
                // The field holds only what could still read as a quantity.
                if (!state::typableQuantity(typed)) {
                    qty->setValue(m_typed.value(id));
                    return;
                }
                m_typed.insert(id, typed);
                shape();
            });
            row->addWidget(qty, 0, Qt::AlignTop);
            column->addLayout(row);
            auto *shortBy = new design::VeltoClippedText(QString(), card);
            shortBy->setObjectName(QStringLiteral("receive-short-") + line.id);
            shortBy->setTextStyle(design::DashType::small());
            const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
            shortBy->setColor(design::lerpColor(colors.danger, colors.text, 0.5));
            column->addWidget(shortBy);
            auto *note = new kit::DashTextField(card);
            note->setObjectName(QStringLiteral("receive-note-") + line.id);
            note->setOnChanged([this, id](const QString &typed) {
                m_notes.insert(id, typed);
                shape();
            });
            column->addWidget(note);
            m_lines.insert(line.id, {shortBy, note});
            frame.column->addWidget(card);
        }
        shape();
    }

private:
    struct LineWidgets
    {
        design::VeltoClippedText *shortBy = nullptr;
        kit::DashTextField *note = nullptr;
    };

    void shape()
    {
        const state::Translator t = m_container.read(state::tProvider);
        const state::DashFormat format = m_container.read(state::formatProvider);
        if (!m_rules)
            return;
        for (const api::StockTransferLine &line : m_transfer.lines) {
            const std::optional<QString> note = m_notes.contains(line.id)
                                                    ? std::optional<QString>(m_notes.value(line.id))
                                                    : std::nullopt;
            const ReceivedLine checked
                = checkReceivedLine(*m_rules, line, m_typed.value(line.id), note);
            const LineWidgets widgets = m_lines.value(line.id);
            widgets.shortBy->setVisible(checked.shortfall);
            if (checked.shortfall && checked.got)
                widgets.shortBy->setText(t(
                    QStringLiteral("inventory.transfers.shortBy"),
                    oneArg("qty", kit::dashFigure(format.fmtNumber(line.qtySent - *checked.got)))));
            widgets.note->setVisible(checked.over || checked.shortfall);
            const QString hint = t(checked.over ? QStringLiteral("inventory.transfers.overNote")
                                                : QStringLiteral("inventory.transfers.shortNote"));
            widgets.note->setPlaceholder(hint);
            widgets.note->input()->setAccessibleName(hint);
            widgets.note->setErrorText(checked.needsNote ? std::optional<QString>(hint)
                                                         : std::nullopt);
        }
        if (!m_busy)
            m_submit->setPressEnabled(
                receiveRequest(*m_rules, m_transfer, m_typed, m_notes).has_value());
    }

    void submit()
    {
        if (m_busy || !m_rules)
            return;
        const std::optional<api::ReceiveTransferRequest> request
            = receiveRequest(*m_rules, m_transfer, m_typed, m_notes);
        if (!request)
            return;
        m_busy = true;
        m_submit->setLoading(true);
        const QString id = m_transfer.id;
        const api::ReceiveTransferRequest body = *request;
        QPointer<ReceiveTransferDialog> self(this);
        (void)runTransferCall(
            this, m_route, &m_container,
            [id, body](const api::InventoryApi &api) { return api.receiveTransfer(body, id); },
            m_container.read(state::tProvider)(QStringLiteral("inventory.transfers.receivedToast")),
            [self] {
                if (!self)
                    return;
                self->m_busy = false;
                self->m_submit->setLoading(false);
                self->shape();
            });
    }

    platform::ProviderContainer &m_container;
    QPointer<kit::DashOverlayRoute> m_route;
    api::StockTransfer m_transfer;
    std::shared_ptr<state::CatalogPort> m_rules;
    QHash<QString, QString> m_typed;
    QHash<QString, QString> m_notes;
    QHash<QString, LineWidgets> m_lines;
    kit::DashButton *m_submit = nullptr;
    bool m_busy = false;
};

class CloseTransferDialog : public QWidget
{
public:
    CloseTransferDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                        api::StockTransfer transfer, bool decline)
        : m_container(container)
        , m_route(route)
        , m_transfer(std::move(transfer))
        , m_decline(decline)
    {
        setObjectName(QStringLiteral("transfer-close"));
        const state::Translator t = container.read(state::tProvider);
        pages::DialogFrameSpec spec;
        const auto ref = oneArg("ref", m_transfer.reference);
        if (m_decline) {
            spec.title = t(QStringLiteral("inventory.transfers.declineTitle"), ref);
            spec.description = t(QStringLiteral("inventory.transfers.declineHint"),
                                 oneArg("to", m_transfer.destinationBranchName));
        } else {
            spec.title = t(QStringLiteral("inventory.transfers.cancelTitle"), ref);
            spec.description = m_transfer.status == "dispatched"
                                   ? t(QStringLiteral("inventory.transfers.cancelInTransitHint"),
                                       oneArg("from", m_transfer.sourceBranchName))
                                   : t(QStringLiteral("inventory.transfers.cancelHint"));
        }
        spec.cancelLabel = t(QStringLiteral("common.back"));
        spec.submitLabel = t(m_decline ? QStringLiteral("inventory.transfers.decline")
                                       : QStringLiteral("inventory.transfers.cancel"));
        spec.submitKey = QStringLiteral("transfer-close-submit");
        spec.submitVariant = kit::DashButtonVariant::Destructive;
        spec.onSubmit = [this] { submit(); };
        const pages::DialogFrame frame = pages::buildDialogFrame(this, route, std::move(spec));
        m_submit = frame.submit;
        if (frame.cancel)
            frame.cancel->setObjectName(QStringLiteral("transfer-close-back"));
        m_reason = new kit::DashTextField(frame.body);
        m_reason->setObjectName(QStringLiteral("transfer-close-reason"));
        m_reason->setLabel(t(QStringLiteral("inventory.transfers.reason")));
        if (!m_decline)
            m_reason->setLabelNote(QStringLiteral("(") + t(QStringLiteral("common.optional"))
                                   + QLatin1Char(')'));
        m_reason->setMultiline(2, 4);
        m_reason->input()->setAccessibleName(t(QStringLiteral("inventory.transfers.reason")));
        m_reason->setOnChanged([this](const QString &typed) {
            m_text = typed;
            shape();
        });
        frame.column->addWidget(m_reason);
        shape();
    }

private:
    void shape()
    {
        // A decline says why; a cancel may go without a reason.
        if (!m_busy)
            m_submit->setPressEnabled(!m_decline || !m_text.trimmed().isEmpty());
    }

    void submit()
    {
        if (m_busy || (m_decline && m_text.trimmed().isEmpty()))
            return;
        m_busy = true;
        m_submit->setLoading(true);
        const QString id = m_transfer.id;
        const api::CloseTransferRequest body = closeRequest(m_text);
        const bool decline = m_decline;
        QPointer<CloseTransferDialog> self(this);
        const state::Translator t = m_container.read(state::tProvider);
        (void)runTransferCall(
            this, m_route, &m_container,
            [id, body, decline](const api::InventoryApi &api) {
                // Named apart: GCC 12 mishandles a task chosen inside ?:.
                if (decline)
                    return api.declineTransfer(body, id);
                return api.cancelStockTransfer(body, id);
            },
            t(decline ? QStringLiteral("inventory.transfers.declinedToast")
                      : QStringLiteral("inventory.transfers.cancelledToast")),
            [self] {
                if (!self)
                    return;
                self->m_busy = false;
                self->m_submit->setLoading(false);
                self->shape();
            });
    }

    platform::ProviderContainer &m_container;
    QPointer<kit::DashOverlayRoute> m_route;
    api::StockTransfer m_transfer;
    bool m_decline = false;
    kit::DashTextField *m_reason = nullptr;
    kit::DashButton *m_submit = nullptr;
    QString m_text;
    bool m_busy = false;
};

} // namespace

kit::DashOverlayRoute *showReceiveTransferDialog(QWidget *context,
                                                 platform::ProviderContainer &container,
                                                 api::StockTransfer transfer)
{
    return kit::showDashDialog(context, [&container, transfer](kit::DashOverlayRoute *route) {
        return new ReceiveTransferDialog(container, route, transfer);
    });
}

kit::DashOverlayRoute *showCloseTransferDialog(QWidget *context,
                                               platform::ProviderContainer &container,
                                               api::StockTransfer transfer, bool decline)
{
    return kit::showDashDialog(
        context, [&container, transfer, decline](kit::DashOverlayRoute *route) {
            return new CloseTransferDialog(container, route, transfer, decline);
        });
}

} // namespace velto::inventory
