/*
 * Two dialogs act on an existing stock transfer: one records what arrived, the other declines or
 * cancels it. The show functions at the end build a dialog on an overlay route; its texts, host
 * settings and form come from the small builder functions above the classes. A receipt goes from
 * the line editor through the form's draft to saving(), then to sendReceive, while a close goes
 * from the form's JSON body through the host's save function to sendClose. Both coroutines answer
 * with a toast and the updated transfer as the result. The two dialogs share one error text
 * function and mark the same stock reads stale.
 */
#include "inventory/transfer_dialogs.h"

#include "inventory/data/ingredients_data.h"
#include "inventory/data/inventory_queries.h"
#include "inventory/data/transfers_data.h"
#include "pages/declared_dialogs.h"

#include "kit/buttons.h"
#include "kit/foundation/l10n.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "pages/form_dialog.h"
#include "pages/form_lines.h"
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

#include "design/tokens/colors.h"

#include "api/client/facade.h"
#include "api/client/inventory.h"

#include <QCoroTask>
#include <QPointer>

#include <functional>

namespace velto::inventory {

namespace {

// Builds the options for a text with a single placeholder. The name must be the one the translated
// text uses: "ref" with "T-7" fills the placeholder called ref with T-7.
state::TranslateOptions oneArg(const char *name, const QString &value)
{
    state::TranslateOptions options;
    options.args[name] = value.toStdString();
    return options;
}

// The id and the request are taken by value so that the coroutine's frame owns them while it is
// suspended; references could dangle once the caller has returned. The container is a raw pointer
// that is read after the await, so it has to outlive the call. An exception from the service skips
// the toast and the result and leaves through the task.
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
    // Asking for the text has a side effect: a stale refusal first marks the stock reads stale.
    // The message is returned either way, and the translator is read at the time of the failure
    // rather than when the dialog opened.
    return [container](const std::exception_ptr &failure) {
        if (state::isStaleRefusal(failure))
            state::markStale(*container, stale::stock());
        return state::requestErrorText(failure, container->read(state::tProvider));
    };
}

// Sets no save function, unlike closeHost, because ReceiveTransferDialog overrides saving() and
// supplies the task itself. The opener is a QPointer, so it turns null if that widget is destroyed
// while the dialog is up.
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

// One box per transferred line: its name, what was sent and what arrived; a line short of what
// was sent says by how much, and a line short or over takes a note (over, a note is needed).
pages::FormLinesSpec receiveLines(platform::ProviderContainer &container,
                                  const api::StockTransfer &transfer)
{
    namespace keys = receiveTransferLineKeys;
    // The callbacks below run after this function has returned, so they hold the translator, the
    // format and the rules by value.
    const state::Translator t = container.read(state::tProvider);
    const state::DashFormat format = container.read(state::formatProvider);
    const std::shared_ptr<state::CatalogPort> rules = container.read(state::catalogPortProvider);
    // Captures its own copy of the transfer, since the parameter is a reference that may be gone
    // when a callback runs. It finds the sent line by the form line's line_id and can give null,
    // which each caller checks before reading from it.
    const auto sentOf = [transfer](const pages::FormLine &line) {
        return receivedLineOf(transfer, line.value(keys::line_id));
    };
    // Judges a form line from its current received and note values, with nothing cached, so the
    // mark, the note's visibility and its placeholder follow the same verdict. Without the rules
    // or a matching sent line it gives an empty ReceivedLine.
    const auto checked = [rules, sentOf](const pages::FormLine &line) {
        const api::StockTransferLine *sent = sentOf(line);
        return rules && sent ? checkReceivedLine(*rules, *sent, line.value(keys::received),
                                                 line.value(keys::note))
                             : ReceivedLine{};
    };
    pages::FormLinesSpec spec;
    spec.fixed = true;
    spec.boxed = true;
    spec.heading = false;
    spec.checksAsTyped = true;
    // First row: the sent figure beside the received box; second row: the note. The "sent" entry
    // is not a form field but the key of the figure defined below, so the two strings must stay
    // equal.
    spec.rows = {{QStringLiteral("sent"), keys::received.name()}, {keys::note.name()}};
    spec.title = [sentOf](const pages::FormLine &line) {
        const api::StockTransferLine *sent = sentOf(line);
        return sent ? sent->ingredientName : QString();
    };
    // What was sent, under its heading as what arrived is under its own: the figure with its
    // unit a word beside it (the line host's figure, in place of one muted "sent" line).
    pages::FormLineFigure sentFigure;
    sentFigure.key = QStringLiteral("sent");
    sentFigure.labelKey = QStringLiteral("inventory.transfers.sent");
    sentFigure.text = [sentOf, format](const pages::FormLine &line) {
        const api::StockTransferLine *sent = sentOf(line);
        return sent ? kit::dashFigure(format.fmtNumber(sent->qtySent)) : QString();
    };
    sentFigure.unit = [sentOf, t](const pages::FormLine &line) {
        const api::StockTransferLine *sent = sentOf(line);
        return sent ? unitLabel(t, sent->unit) : QString();
    };
    spec.figures = {std::move(sentFigure)};
    // Gives a mark for a shortfall alone, and needs both quantities to word it. With 10 sent and 7
    // received it reports 10 - 7 = 3; a line with no readable received amount, or one received in
    // full or over, gets none.
    spec.mark = [sentOf, checked, format,
                 t](const pages::FormLine &line) -> std::optional<pages::FormLineMark> {
        const ReceivedLine check = checked(line);
        const api::StockTransferLine *sent = sentOf(line);
        if (!check.shortfall || !check.got || !sent)
            return std::nullopt;
        pages::FormLineMark mark;
        mark.text = t(QStringLiteral("inventory.transfers.shortBy"),
                      oneArg("qty", kit::dashFigure(format.fmtNumber(sent->qtySent - *check.got))));
        mark.tone = design::DashTone::Danger;
        mark.shortage = true;
        return mark;
    };
    // Every box but the note is always shown. The note appears once the received amount is over or
    // short, so a line that arrived as sent asks for nothing more.
    spec.visible = [checked](const pages::FormLine &line, const QString &key) {
        if (key != keys::note)
            return true;
        const ReceivedLine check = checked(line);
        return check.over || check.shortfall;
    };
    // The short wording serves as the fallback here: the note is visible just for a line that is
    // over or short, so one that is not over must be short when this text is seen.
    spec.placeholder = [checked, t](const pages::FormLine &line, const QString &key) {
        if (key != keys::note)
            return QString();
        return t(checked(line).over ? QStringLiteral("inventory.transfers.overNote")
                                    : QStringLiteral("inventory.transfers.shortNote"));
    };
    return spec;
}

// Holds its own copy of the transfer, against which the typed amounts are checked both while
// editing and when the receipt is built.
class ReceiveTransferDialog : public pages::FormDialog
{
public:
    // The form and the frame read the transfer parameter while the base is being built, which C++
    // does before initialising members, so moving it into m_transfer afterwards is sound. The body
    // then uses m_transfer, as the parameter has been moved from.
    ReceiveTransferDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                          api::StockTransfer transfer, QPointer<QWidget> opener)
        : FormDialog(container, route,
                     receiveTransferForm(container.read(state::catalogPortProvider), transfer),
                     receiveHost(container, std::move(opener)),
                     receiveFrame(container.read(state::tProvider), transfer))
        , m_transfer(std::move(transfer))
        , m_rules(container.read(state::catalogPortProvider))
    {
        if (cancelButton())
            cancelButton()->setObjectName(QStringLiteral("receive-cancel"));
        m_lines = new pages::FormLines(*form(), receiveTransferKeys::lines,
                                       container.read(state::tProvider),
                                       receiveLines(container, m_transfer));
        // Everything arrived as sent until the user says otherwise.
        fill(receiveTransferKeys::lines, receiveTransferLines(m_transfer));
        // Comes after the fill, so the line editor, created while the draft was still without
        // these lines, is brought up to date with them.
        m_lines->refresh();
    }

private:
    // What goes is the receipt the lines show, once their checks let it.
    [[nodiscard]] std::optional<pages::FormSave> saving() override
    {
        // Reads the draft under the same key the constructor filled and the line editor is bound
        // to. No request results when the rules are missing or receiveRequest turns the lines
        // down, and then nothing is sent.
        const std::optional<api::ReceiveTransferRequest> request
            = m_rules
                  ? receiveRequest(*m_rules, m_transfer, draft().value(receiveTransferKeys::lines))
                  : std::nullopt;
        if (!request)
            return std::nullopt;
        // The form's JSON body is ignored, because the typed request already holds the receipt; it
        // is captured by value, so later edits do not alter it. The lambda is not itself a
        // coroutine: it copies its captures into sendReceive's parameters, so the task does not
        // depend on the lambda staying alive.
        return [container = &m_container, id = m_transfer.id,
                request = *request](std::shared_ptr<api::DashboardApi> api, boost::json::object) {
            return sendReceive(std::move(api), container, id, request);
        };
    }

    api::StockTransfer m_transfer;
    // May be null; saving() then gives no request.
    std::shared_ptr<state::CatalogPort> m_rules;
    pages::FormLines *m_lines = nullptr;
};

// Serves both endings of a transfer, with decline choosing the service call and the toast.
// Parameters are by value for the same reason as in sendReceive.
QCoro::Task<pages::FormSaved> sendClose(std::shared_ptr<api::DashboardApi> api,
                                        platform::ProviderContainer *container, QString id,
                                        bool decline, boost::json::object body)
{
    // The checks run before the reads because at() throws on a missing key and as_string() on
    // another kind of value. A missing or non-string reason becomes an empty QString. The size
    // passed is in UTF-8 bytes, not characters: "é" counts as 2.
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

// The save function captures the id and the decline flag rather than the whole transfer. The same
// flag must reach closeFrame and closeForm, or the wording and the required reason would not match
// the call that is made.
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

// Picks one of three descriptions: a decline names the destination branch, a cancel of a
// dispatched transfer names the source branch, and a cancel in any other status names neither.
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
    // The dismissing button says back, since the confirming button may itself carry the cancel
    // wording.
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
    // The field's name "reason" is the key sendClose looks up in the body, so renaming one without
    // the other would silently send an empty reason.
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

// Adds no state or overrides: the form, the host's save function and the frame, each built from
// the same decline flag, define its behaviour.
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

// The builder keeps the transfer by value, so the caller's copy may go away. The container is
// captured by reference and used by the dialog afterwards, so it must outlive the dialog.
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

// Pass decline as true to refuse the transfer with a required reason, false to cancel it with an
// optional one. The container's lifetime rule is the same as for receiving.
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
// The first string repeats the host name set in receiveHost, so the two should change together.
const velto::pages::DeclaredDialog kReceiveTransferOpens("transfer-receive", "/inventory/transfers",
                                                         "row:transfers-table", "all-branches",
                                                         "transfer-step-receive");

} // namespace
