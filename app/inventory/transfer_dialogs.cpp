#include "inventory/transfer_dialogs.h"

#include "inventory/data/ingredients_data.h"
#include "inventory/data/inventory_queries.h"
#include "inventory/data/transfers_data.h"
#include "pages/declared_dialogs.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/l10n.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "pages/dialog_frame.h"
#include "pages/form_dialog.h"
#include "pages/form_view.h"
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

state::TranslateOptions oneArg(const char *name, const QString &value)
{
    state::TranslateOptions options;
    options.args[name] = value.toStdString();
    return options;
}

QCoro::Task<pages::FormSaved> sendReceive(std::shared_ptr<api::DashboardApi> api,
                                          platform::ProviderContainer *container, QString id,
                                          api::ReceiveTransferRequest request)
{
    const api::StockTransfer answer = co_await api->inventory().receiveTransfer(request, id);
    const state::Translator t = container->read(state::tProvider);
    pages::FormSaved saved;
    saved.toast
        = t(QStringLiteral("inventory.transfers.receivedToast"), oneArg("ref", answer.reference));
    saved.result = QVariant::fromValue(answer);
    co_return saved;
}

// What a refusal saying the transfer changed meanwhile needs: the reads show what it is now.
std::function<QString(const std::exception_ptr &)>
transferErrorText(platform::ProviderContainer *container)
{
    return [container](const std::exception_ptr &failure) {
        if (state::isStaleRefusal(failure))
            state::markStale(*container, stale::stock());
        return state::requestErrorText(failure, container->read(state::tProvider));
    };
}

// The lines' typing as the form's one value ("lines", the dialog's own rows show it): each
// change of a quantity or a note is a change of the form.
state::FormSpec receiveForm()
{
    state::FormSpec spec;
    spec.fields = {state::textField(QStringLiteral("lines"), QString()).notSent()};
    return spec;
}

pages::FormHostSpec receiveHost(platform::ProviderContainer &container, QPointer<QWidget> opener)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("transfer-receive");
    host.fieldPrefix = QStringLiteral("transfer-receive");
    host.stale = stale::stock();
    host.toastFallback = std::move(opener);
    host.errorText = transferErrorText(&container);
    return host;
}

pages::FormDialogSpec receiveFrame(const state::Translator &t, const api::StockTransfer &transfer)
{
    pages::FormDialogSpec frame;
    frame.title
        = t(QStringLiteral("inventory.transfers.receiveTitle"), oneArg("ref", transfer.reference));
    frame.description = t(QStringLiteral("inventory.transfers.receiveHint"));
    frame.saveLabel = t(QStringLiteral("inventory.transfers.receive"));
    frame.saveKey = QStringLiteral("receive-submit");
    frame.spacing = 12;
    return frame;
}

class ReceiveTransferDialog : public pages::FormDialog
{
public:
    ReceiveTransferDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                          api::StockTransfer transfer, QPointer<QWidget> opener)
        : FormDialog(container, route, receiveForm(), receiveHost(container, std::move(opener)),
                     receiveFrame(container.read(state::tProvider), transfer))
        , m_transfer(std::move(transfer))
        , m_rules(container.read(state::catalogPortProvider))
    {
        const state::Translator t = container.read(state::tProvider);
        const state::DashFormat format = container.read(state::formatProvider);
        form()->setFieldVisible(QStringLiteral("lines"), false);
        if (cancelButton())
            cancelButton()->setObjectName(QStringLiteral("receive-cancel"));
        QWidget *body = this;
        for (const api::StockTransferLine &line : m_transfer.lines) {
            // Everything arrived as sent until the user says otherwise.
            m_typed.insert(line.id, state::numberFieldText(line.qtySent));
            auto *card = new QWidget(body);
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
                edited();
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
                edited();
            });
            column->addWidget(note);
            m_lines.insert(line.id, {shortBy, note});
            this->column()->addWidget(card);
        }
        shape();
    }

private:
    // The user's typing, kept in the form so leaving asks and a refused receipt may go again.
    void edited()
    {
        QStringList parts;
        for (const api::StockTransferLine &line : m_transfer.lines)
            parts << m_typed.value(line.id) << m_notes.value(line.id);
        (void)draft().setValue(QStringLiteral("lines"), parts.join(QChar(0x1f)));
        shape();
    }

    // A line over or under what was sent says why under it: nothing goes until it may.
    [[nodiscard]] bool prepare() override
    {
        return m_rules && receiveRequest(*m_rules, m_transfer, m_typed, m_notes).has_value();
    }

    [[nodiscard]] std::optional<pages::FormSave> saving() override
    {
        const std::optional<api::ReceiveTransferRequest> request
            = receiveRequest(*m_rules, m_transfer, m_typed, m_notes);
        if (!request)
            return std::nullopt;
        return [container = &m_container, id = m_transfer.id,
                request = *request](std::shared_ptr<api::DashboardApi> api, boost::json::object) {
            return sendReceive(std::move(api), container, id, request);
        };
    }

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
    }

    api::StockTransfer m_transfer;
    std::shared_ptr<state::CatalogPort> m_rules;
    QHash<QString, QString> m_typed;
    QHash<QString, QString> m_notes;
    QHash<QString, LineWidgets> m_lines;
};

QCoro::Task<pages::FormSaved> sendClose(std::shared_ptr<api::DashboardApi> api,
                                        platform::ProviderContainer *container, QString id,
                                        bool decline, boost::json::object body)
{
    const api::CloseTransferRequest request
        = closeRequest(body.contains("reason") && body.at("reason").is_string()
                           ? QString::fromUtf8(body.at("reason").as_string().data(),
                                               qsizetype(body.at("reason").as_string().size()))
                           : QString());
    // Named apart: GCC 12 mishandles a task chosen inside ?:.
    api::StockTransfer answer;
    if (decline)
        answer = co_await api->inventory().declineTransfer(request, id);
    else
        answer = co_await api->inventory().cancelStockTransfer(request, id);
    const state::Translator t = container->read(state::tProvider);
    pages::FormSaved saved;
    saved.toast = t(decline ? QStringLiteral("inventory.transfers.declinedToast")
                            : QStringLiteral("inventory.transfers.cancelledToast"),
                    oneArg("ref", answer.reference));
    saved.result = QVariant::fromValue(answer);
    co_return saved;
}

pages::FormHostSpec closeHost(platform::ProviderContainer &container,
                              const api::StockTransfer &transfer, bool decline,
                              QPointer<QWidget> opener)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("transfer-close");
    host.fieldPrefix = QStringLiteral("transfer-close");
    host.stale = stale::stock();
    host.toastFallback = std::move(opener);
    host.errorText = transferErrorText(&container);
    host.save = [container = &container, id = transfer.id,
                 decline](std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
        return sendClose(std::move(api), container, id, decline, std::move(body));
    };
    return host;
}

pages::FormDialogSpec closeFrame(const state::Translator &t, const api::StockTransfer &transfer,
                                 bool decline)
{
    pages::FormDialogSpec frame;
    const auto ref = oneArg("ref", transfer.reference);
    if (decline) {
        frame.title = t(QStringLiteral("inventory.transfers.declineTitle"), ref);
        frame.description = t(QStringLiteral("inventory.transfers.declineHint"),
                              oneArg("to", transfer.destinationBranchName));
    } else {
        frame.title = t(QStringLiteral("inventory.transfers.cancelTitle"), ref);
        frame.description = transfer.status == "dispatched"
                                ? t(QStringLiteral("inventory.transfers.cancelInTransitHint"),
                                    oneArg("from", transfer.sourceBranchName))
                                : t(QStringLiteral("inventory.transfers.cancelHint"));
    }
    frame.cancelLabel = t(QStringLiteral("common.back"));
    frame.saveLabel = t(decline ? QStringLiteral("inventory.transfers.decline")
                                : QStringLiteral("inventory.transfers.cancel"));
    frame.saveKey = QStringLiteral("transfer-close-submit");
    frame.destructive = true;
    return frame;
}

// A decline says why; a cancel may go without a reason.
state::FormSpec closeForm(bool decline)
{
    state::FormSpec spec;
    state::FormField reason
        = state::textField(QStringLiteral("reason"), QStringLiteral("inventory.transfers.reason"))
              .required(decline)
              .lines(2, 4);
    if (!decline)
        reason.markedOptional();
    spec.fields = {std::move(reason)};
    return spec;
}

class CloseTransferDialog : public pages::FormDialog
{
public:
    CloseTransferDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                        const api::StockTransfer &transfer, bool decline, QPointer<QWidget> opener)
        : FormDialog(container, route, closeForm(decline),
                     closeHost(container, transfer, decline, std::move(opener)),
                     closeFrame(container.read(state::tProvider), transfer, decline))
    {
        if (cancelButton())
            cancelButton()->setObjectName(QStringLiteral("transfer-close-back"));
    }
};

} // namespace

kit::DashOverlayRoute *showReceiveTransferDialog(QWidget *context,
                                                 platform::ProviderContainer &container,
                                                 api::StockTransfer transfer)
{
    QPointer<QWidget> opener(context);
    return pages::showFormDialog(
        context, [&container, transfer, opener](kit::DashOverlayRoute *route) {
            return new ReceiveTransferDialog(container, route, transfer, opener);
        });
}

kit::DashOverlayRoute *showCloseTransferDialog(QWidget *context,
                                               platform::ProviderContainer &container,
                                               api::StockTransfer transfer, bool decline)
{
    QPointer<QWidget> opener(context);
    return pages::showFormDialog(
        context, [&container, transfer, decline, opener](kit::DashOverlayRoute *route) {
            return new CloseTransferDialog(container, route, transfer, decline, opener);
        });
}

} // namespace velto::inventory

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kCloseTransferOpens("transfer-close", "/inventory/transfers",
                                                       "row:transfers-table", "all-branches",
                                                       "transfer-step-cancel");
const velto::pages::DeclaredDialog kReceiveTransferOpens("transfer-receive", "/inventory/transfers",
                                                         "row:transfers-table", "all-branches",
                                                         "transfer-step-receive");

} // namespace
