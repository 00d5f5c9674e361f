/*
 * Closes a till: the user enters the counted cash and answers each non-cash payment method as
 * checked or disagreed, and everything goes in one request. follow() watches the close preview and
 * picks loading, error or form; with a value it syncs the rows, then builds and refreshes their
 * widgets. The rows live in one object shared with the closures that check them and write them
 * into the request body. An edit changes that object first, then the draft through a text
 * signature. A last-till warning in the answer is kept in a shared outcome and shown after the
 * dialog finishes.
 */
#include "tills/close_dialog.h"

#include "pages/declared_dialogs.h"
#include "tills/amounts.h"
#include "tills/data/forms.h"

#include "api/client/facade.h"
#include "pages/dialog_frame.h"
#include "pages/form_view.h"
#include "state/data/stale_paths.h"
#include "state/errors/request_error.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/overlay_layer.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::tills {

namespace {

// The parameters are taken by value because the coroutine is suspended during the request:
// references to the caller's objects could be gone when it resumes. The outcome is shared for the
// same reason, as the dialog may have closed by the time it is read. It is written before the save
// returns its result.
QCoro::Task<pages::FormSaved>
sendCloseTill(std::shared_ptr<api::DashboardApi> api, QString tillId,
              std::shared_ptr<std::optional<api::LastTillWarning>> outcome,
              boost::json::object body)
{
    const api::CloseTillRequest request = state::requestOf<api::CloseTillRequest>(body);
    const api::CloseTillResponse answer = co_await api->tills().closeTill(tillId, request);
    *outcome = answer.lastTillWarning;
    pages::FormSaved saved;
    // The form's result is true when the answer carried a warning; the warning itself travels
    // through the outcome.
    saved.result = QVariant(answer.lastTillWarning.has_value());
    co_return saved;
}

// The rows' state as the draft holds it: what a row keeps that is sent, in order.
QString rowsSignature(const std::vector<CheckRow> &rows)
{
    // Four parts per row, joined by a control character, so commas or spaces in a note do not blur
    // the borders between parts. A disagreed "card" row with amount 12.5 and no note gives card,
    // 1, 12.5 and an empty part. Any edit therefore changes the text the draft compares.
    QStringList parts;
    for (const auto &row : rows)
        parts << row.method << (row.disagreed ? QStringLiteral("1") : QStringLiteral("0"))
              << row.amountText << row.noteText;
    return parts.join(QChar(0x1f));
}

} // namespace

bool CheckRow::amountTooLarge() const
{
    // An amount left behind in a row that was switched back to checked is not sent, so it does not
    // count as too large.
    return disagreed && typedPiastres(amountText, true, kMaxRowPiastres).tooLarge();
}

bool CheckRow::valid(state::TillPort &rules) const
{
    // A checked row carries neither amount nor note, so whatever text it still holds cannot block
    // the close.
    if (!disagreed)
        return true;
    // Blank is allowed here and goes out as an explicit null. Text that is present but does not
    // read as an amount is refused, because toInput would turn it into that same null and the
    // user's entry would be lost unnoticed.
    if (!amountText.trimmed().isEmpty()
        && !typedPiastres(amountText, true, kMaxRowPiastres).piastres)
        return false;
    // The shared rule is asked about this row alone: one total with the row's method against the
    // one line that would be sent. Its refusal, if any, makes the row invalid.
    ReconcileTotal total;
    total.method = method;
    return !reconcileRefusal(rules, {total}, {toInput()}).has_value();
}

api::ReconciliationInput CheckRow::toInput() const
{
    api::ReconciliationInput input;
    input.method = method;
    // Returns before amount and note are read, so text kept from an earlier disagreement stays out
    // of the request.
    if (!disagreed) {
        input.status = QStringLiteral("checked");
        return input;
    }
    input.status = QStringLiteral("disagreed");
    // A number past the row's range is never sent; the row is invalid then.
    if (const auto piastres = typedPiastres(amountText, true, kMaxRowPiastres).piastres)
        input.declaredAmount = api::Piastres(*piastres);
    else
        input.explicitNulls.append(QStringLiteral("declared_amount"));
    input.note = noteText.trimmed();
    return input;
}

// Carries the user's answers over to a new preview. The result follows the preview's order, keeps
// a known row as it was, starts a new method as checked and drops rows whose method is gone. Cash
// is left out because it has its own field. With a disagreed card row and methods cash, card,
// wallet, card, the result is the card row unchanged and a fresh wallet row.
std::vector<CheckRow> syncCheckRows(const std::vector<CheckRow> &rows,
                                    const QList<api::CloseTillMethod> &methods)
{
    std::vector<CheckRow> next;
    for (const auto &method : methods) {
        if (method.isCash)
            continue;
        const auto it = std::find_if(rows.begin(), rows.end(), [&](const CheckRow &row) {
            return row.method == method.method;
        });
        // A method listed twice gets one row: rows are looked up by method, in rowOf and in their
        // widgets' names, so a second one could not be reached.
        if (std::any_of(next.begin(), next.end(),
                        [&](const CheckRow &row) { return row.method == method.method; }))
            continue;
        next.push_back(it != rows.end() ? *it
                                        : CheckRow{method.method, false, QString(), QString()});
    }
    return next;
}

// The rows object has to exist before the base class is constructed, because the form's closures
// capture it then and m_rows is set only afterwards. Delegating creates it once and hands the same
// object to both.
CloseTillDialog::CloseTillDialog(platform::ProviderContainer &container, api::Till till,
                                 kit::DashOverlayRoute *route,
                                 std::shared_ptr<std::optional<api::LastTillWarning>> outcome,
                                 QWidget *parent)
    : CloseTillDialog(container, std::move(till), route, std::move(outcome),
                      std::make_shared<CloseRows>(), parent)
{}

CloseTillDialog::CloseTillDialog(platform::ProviderContainer &container, api::Till till,
                                 kit::DashOverlayRoute *route,
                                 std::shared_ptr<std::optional<api::LastTillWarning>> outcome,
                                 std::shared_ptr<CloseRows> rows, QWidget *parent)
    : FormDialog(
        container, route,
        closeTillForm(
            [rows]() -> std::optional<QString> {
                // The first invalid row decides the message, with a too large amount told apart
                // from the other refusals.
                for (const auto &row : rows->rows)
                    if (!row.valid(*rows->rules))
                        return row.amountTooLarge()
                                   ? QStringLiteral("tills.reconciliation.amountTooLarge")
                                   : QStringLiteral("tills.reconciliation.noteRequired");
                return std::nullopt;
            },
            [rows](boost::json::object &body) {
                // Every row is sent, checked ones too, in the order shown. The lines are made from
                // the rows themselves at save time, not from the signature held in the draft.
                boost::json::array lines;
                for (const auto &row : rows->rows)
                    lines.emplace_back(row.toInput().toJson());
                body["reconciliation"] = std::move(lines);
            }),
        [&] {
            pages::FormHostSpec host;
            host.name = QStringLiteral("close-till-dialog");
            host.fieldPrefix = QStringLiteral("close");
            host.stale = stale::tills();
            host.successText
                = container.read(state::tProvider)(QStringLiteral("tills.closedToast"));
            // The id is copied while the base class is being constructed, which comes before the
            // till is moved into m_till. The closure holds no pointer to the dialog, so a save
            // under way does not depend on it.
            host.save = [tillId = till.id, outcome](std::shared_ptr<api::DashboardApi> api,
                                                    boost::json::object body) {
                return sendCloseTill(std::move(api), tillId, outcome, std::move(body));
            };
            return host;
        }(),
        [&] {
            const state::Translator t = container.read(state::tProvider);
            pages::FormDialogSpec frame;
            frame.title = t(QStringLiteral("tills.closeTill"));
            frame.description = t(QStringLiteral("tills.closeDesc"));
            frame.saveLabel = t(QStringLiteral("tills.closeTill"));
            frame.saveKey = QStringLiteral("close-till-submit");
            return frame;
        }(),
        parent)
    , m_till(std::move(till))
    , m_rows(std::move(rows))
{
    // The check reads this pointer through the shared rows, and only when there is a row to check.
    // It must be set before follow() below can fill them.
    m_rows->rules = m_container.read(state::tillPortProvider).get();
    const state::Translator t = m_container.read(state::tProvider);
    m_rowsHost = new QWidget;
    m_rowsHost->setObjectName(QStringLiteral("reconciliation-group"));
    m_rowsHost->setAccessibleName(t(QStringLiteral("tills.reconciliation.title")));
    m_rowsLayout = new QVBoxLayout(m_rowsHost);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(12);
    // The rows are the "rows" field's editor: a refused row scrolls into view like a field.
    form()->setEditor(tillKeys::rows, {m_rowsHost, [](const QVariant &) {},
                                       [this](const std::optional<QString> &) { refreshRows(); }});
    m_rowsHost->setObjectName(QStringLiteral("reconciliation-group"));
    // Called once here to lay out the present state of the preview. The class is named because
    // virtual calls in a constructor do not reach a further derived class anyway.
    CloseTillDialog::follow();
}

kit::DashTextField *CloseTillDialog::cashField() const
{
    return form()->textField(tillKeys::cash);
}

bool CloseTillDialog::attempted() const
{
    return draft().tried();
}

// The pointer leads into the shared vector, so use it at once: follow() replaces the vector's
// contents and leaves older pointers dangling. Null means the method has no row.
CheckRow *CloseTillDialog::rowOf(const QString &method)
{
    for (auto &row : m_rows->rows) {
        if (row.method == method)
            return &row;
    }
    return nullptr;
}

// Brings the dialog in line with the preview. The placeholder is rebuilt only when its state
// changes, while the hint, the rows and the draft are updated on each run that has a value.
void CloseTillDialog::follow()
{
    if (!m_rowsHost)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    const auto preview = m_watcher.watch(closePreviewProvider(m_till.id));
    QString kind;
    // The value is tested first, so a preview that has one keeps the form on screen even while it
    // loads again or reports an error.
    if (preview.value())
        kind = QStringLiteral("close-form");
    else if (state::failedFirst(preview))
        kind = QStringLiteral("close-preview-error");
    else
        kind = QStringLiteral("close-preview-loading");
    // The loading flag is part of the signature because the error view takes it when constructed.
    // When a retry starts, "close-preview-error0" becomes "close-preview-error1" and the view is
    // built again to show it.
    const QString signature = kind + QString::number(preview.isLoading());
    if (signature != m_stateSignature || kind != m_bodyKind) {
        m_stateSignature = signature;
        m_bodyKind = kind;
        if (m_status) {
            // Deletion waits for the event loop, so the old view is hidden now to keep it from
            // showing beside its successor.
            m_status->hide();
            m_status->deleteLater();
            m_status = nullptr;
        }
        if (kind == QStringLiteral("close-preview-loading")) {
            m_status = kit::dashSkeleton(std::nullopt, 160, 12);
        } else if (kind == QStringLiteral("close-preview-error")) {
            // The retry closure copies the id and the container's pointer, so it does not reach
            // back into the dialog.
            const QString tillId = m_till.id;
            auto *container = &m_container;
            m_status = new kit::DashErrorState(
                state::requestErrorText(preview.error(), t),
                [container, tillId] { container->invalidate(closePreviewProvider(tillId)); },
                preview.isLoading(), false, nullptr, t(QStringLiteral("common.loadFailed")));
        }
        if (m_status) {
            m_status->setObjectName(kind);
            column()->insertWidget(0, m_status);
        }
    }
    const bool shown = kind == QStringLiteral("close-form");
    // The form is hidden, not destroyed, so what was typed is still there when it comes back. Its
    // buttons go with it, as there is nothing to save or cancel from them while the preview is
    // missing.
    form()->setVisible(shown);
    form()->setObjectName(shown ? kind : QStringLiteral("close-form-hidden"));
    cancelButton()->setVisible(shown);
    saveButton()->setVisible(shown);
    // Leaves before the rows are touched, so the answers given so far survive a spell without a
    // preview.
    if (!shown) {
        setHint(QString());
        return;
    }
    const state::DashFormat format = m_container.read(state::formatProvider);
    // Above the fields, so a refusal under the counted cash never hides what it is counted against.
    setHint(t(QStringLiteral("tills.expectedCash")) + QStringLiteral(": ")
            + format.fmtMoney(preview.value()->expectedCash));
    // The order from here on matters: the rows are synced first, because the signature, the
    // widgets and their refresh all read them.
    m_rows->rows = syncCheckRows(m_rows->rows, preview.value()->methods);
    // Untouched, the rows as the preview gives them are what the form compares with.
    const QString rowsState = rowsSignature(m_rows->rows);
    if (!touched())
        refill(boost::json::object{{"rows", rowsState.toStdString()}});
    else
        fill(tillKeys::rows, rowsState);
    // Widgets are made only for a new list of methods, while the refresh that follows runs either
    // way, since answers or the refusal state may have changed with the same list.
    rebuildRows(*preview.value());
    refreshRows();
}

bool CloseTillDialog::prepare()
{
    // Nothing is sent before the preview gives the rows to answer.
    return m_bodyKind == QStringLiteral("close-form");
}

void CloseTillDialog::changed(const QString &)
{
    refreshRows();
}

void CloseTillDialog::rebuildRows(const api::CloseTillPreview &preview)
{
    QStringList methods;
    for (const auto &row : m_rows->rows)
        methods.append(row.method);
    // With the same methods in the same order the existing widgets stay, so a new preview does not
    // take the focus or the caret from a field being typed in. The count test lets the first build
    // through.
    if (methods == m_rowMethods && m_rowsLayout->count() > 0)
        return;
    m_rowMethods = methods;
    // takeAt passes the item to us, but deleting a layout item does not delete its widget, so each
    // has to be released separately.
    while (auto *item = m_rowsLayout->takeAt(0)) {
        if (auto *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // With no non-cash method the whole group disappears, so its title does not stand above
    // nothing.
    m_rowsHost->setVisible(!m_rows->rows.empty());
    if (m_rows->rows.empty())
        return;
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const auto &colors = design::VeltoTheme::of(this).colors();
    m_rowsLayout->addWidget(kit::wrappedStyledLabel(t(QStringLiteral("tills.reconciliation.title")),
                                                    design::DashType::bodyStrong(), colors.text));
    for (const auto &row : m_rows->rows) {
        // The closures below keep this copy of the code and look the row up when they run. A
        // reference to the row or its index could be stale by then, since follow() replaces the
        // vector.
        const QString code = row.method;
        state::Piastres system;
        for (const auto &method : preview.methods) {
            // The first match is taken, in step with syncCheckRows, which keeps one row for a
            // repeated method.
            if (method.method == code) {
                system = method.systemTotal;
                break;
            }
        }
        auto *box = new QFrame;
        box->setObjectName(QStringLiteral("reconcile-row-") + code);
        box->setFrameShape(QFrame::StyledPanel);
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(8);
        auto *head = new QHBoxLayout;
        auto *texts = new QVBoxLayout;
        texts->addWidget(kit::wrappedStyledLabel(paymentMethodLabel(t, code),
                                                 design::DashType::bodyMedium(), colors.text));
        texts->addWidget(kit::wrappedStyledLabel(
            t(QStringLiteral("tills.reconciliation.system")) + QStringLiteral(": ")
                + kit::dashFigure(format.fmtMoney(system)),
            design::DashType::small(), colors.textMuted, QStringLiteral("reconcile-system")));
        head->addLayout(texts, 1);
        auto *checked = new kit::DashButton(t(QStringLiteral("tills.reconciliation.checked")));
        checked->setObjectName(QStringLiteral("reconcile-checked"));
        checked->setButtonSize(kit::DashButtonSize::Compact);
        checked->setAction([this, code] { setDisagreed(code, false); });
        auto *disagreed = new kit::DashButton(t(QStringLiteral("tills.reconciliation.disagreed")));
        disagreed->setObjectName(QStringLiteral("reconcile-disagreed"));
        disagreed->setButtonSize(kit::DashButtonSize::Compact);
        disagreed->setAction([this, code] { setDisagreed(code, true); });
        head->addWidget(checked, 0, Qt::AlignTop);
        head->addWidget(disagreed, 0, Qt::AlignTop);
        column->addLayout(head);
        auto *inputs = new QWidget;
        inputs->setObjectName(QStringLiteral("reconcile-inputs"));
        auto *inputColumn = new QVBoxLayout(inputs);
        inputColumn->setContentsMargins(0, 0, 0, 0);
        inputColumn->setSpacing(8);
        auto *amount = new kit::DashTextField;
        amount->setObjectName(QStringLiteral("reconcile-amount-") + code);
        amount->setLabel(t(QStringLiteral("tills.reconciliation.amount")));
        amount->setPlaceholder(t(QStringLiteral("tills.reconciliation.amount")));
        amount->input()->setMono(true);
        // Numbers are typed from left to right even when the dialog's language runs the other way.
        amount->input()->setTextDirection(Qt::LeftToRight);
        // The kept text goes in before the callback is attached, so filling the field cannot be
        // reported as the user's edit.
        amount->setValue(row.amountText);
        amount->setOnChanged([this, code](const QString &text) { setRowAmount(code, text); });
        // Submitting from the amount saves the whole form, just as its save button does.
        amount->input()->setOnSubmitted([this](const QString &) { save(); });
        inputColumn->addWidget(amount);
        auto *note = new kit::DashTextField;
        note->setObjectName(QStringLiteral("reconcile-note-") + code);
        note->setLabel(t(QStringLiteral("tills.reconciliation.note")));
        note->setPlaceholder(t(QStringLiteral("tills.reconciliation.note")));
        note->setMultiline(2, 4);
        note->setValue(row.noteText);
        note->setOnChanged([this, code](const QString &text) { setRowNote(code, text); });
        inputColumn->addWidget(note);
        // Starts without text; refreshRows chooses the words and whether the label is visible.
        auto *error
            = kit::wrappedStyledLabel(QString(), design::DashType::small(), colors.errorText(),
                                      QStringLiteral("reconcile-error"));
        error->setAccessibleDescription(QStringLiteral("live"));
        inputColumn->addWidget(error);
        column->addWidget(inputs);
        m_rowsLayout->addWidget(box);
    }
}

// Repaints the rows' buttons, inputs and errors from the shared rows without rewriting any typed
// text, so it can run on every key press. Before the form is shown there are no rows to paint, and
// it returns.
void CloseTillDialog::refreshRows()
{
    if (!m_rowsHost || m_bodyKind != QStringLiteral("close-form"))
        return;
    const state::Translator t = m_container.read(state::tProvider);
    for (const auto &row : m_rows->rows) {
        auto *box = m_rowsHost->findChild<QFrame *>(QStringLiteral("reconcile-row-") + row.method);
        if (!box)
            continue;
        // The two buttons have the same names in every row, so they are looked up inside the row's
        // own box, not in the whole group.
        auto *checked = box->findChild<kit::DashButton *>(QStringLiteral("reconcile-checked"));
        auto *disagreed = box->findChild<kit::DashButton *>(QStringLiteral("reconcile-disagreed"));
        checked->setVariant(row.disagreed ? kit::DashButtonVariant::Outline
                                          : kit::DashButtonVariant::Primary);
        checked->setChecked(!row.disagreed);
        disagreed->setVariant(row.disagreed ? kit::DashButtonVariant::Destructive
                                            : kit::DashButtonVariant::Outline);
        disagreed->setChecked(row.disagreed);
        auto *inputs = box->findChild<QWidget *>(QStringLiteral("reconcile-inputs"));
        // Switching to checked only hides the inputs. Their text stays in the row and appears
        // again if the user goes back to disagreed.
        inputs->setVisible(row.disagreed);
        // Only disagreed rows ask the rule, and only once the close was pressed.
        const bool shownInvalid = attempted() && row.disagreed && !row.valid(*m_rows->rules);
        auto *amount = box->findChild<kit::DashTextField *>(QStringLiteral("reconcile-amount-")
                                                            + row.method);
        auto *note
            = box->findChild<kit::DashTextField *>(QStringLiteral("reconcile-note-") + row.method);
        amount->input()->setInvalid(shownInvalid);
        note->input()->setInvalid(shownInvalid);
        auto *error = box->findChild<QLabel *>(QStringLiteral("reconcile-error"));
        // A too large amount is told at once, without waiting for an attempt to close. The row
        // limit is 2147483647 piastres, or 21474836.47 pounds, so typing 21474836.48 shows the
        // error straight away. Other refusals wait for the attempt, so that a row just marked
        // disagreed does not start out in error.
        error->setText(row.amountTooLarge()
                           ? t(QStringLiteral("tills.reconciliation.amountTooLarge"))
                           : t(QStringLiteral("tills.reconciliation.noteRequired")));
        error->setVisible(shownInvalid || row.amountTooLarge());
    }
}

void CloseTillDialog::rowsEdited()
{
    // Through the draft as the user's edit: the form's check runs again and leaving asks.
    (void)draft().setValue(tillKeys::rows, rowsSignature(m_rows->rows));
    refreshRows();
}

void CloseTillDialog::setCashText(const QString &text)
{
    (void)draft().setValue(tillKeys::cash, text);
}

void CloseTillDialog::setNoteText(const QString &text)
{
    (void)draft().setValue(tillKeys::note, text);
}

void CloseTillDialog::setDisagreed(const QString &method, bool disagreed)
{
    // The row is changed before rowsEdited takes the signature; the other way round the draft
    // would hold the previous answer. A method without a row leaves the rows unchanged.
    if (auto *row = rowOf(method))
        row->disagreed = disagreed;
    rowsEdited();
}

void CloseTillDialog::setRowAmount(const QString &method, const QString &text)
{
    // Every key stays; an amount that does not read is refused under its row.
    if (auto *row = rowOf(method))
        row->amountText = text;
    rowsEdited();
}

void CloseTillDialog::setRowNote(const QString &method, const QString &text)
{
    if (auto *row = rowOf(method))
        row->noteText = text;
    rowsEdited();
}

kit::DashOverlayRoute *showCloseTillDialog(QWidget *context, platform::ProviderContainer &container,
                                           const api::Till &till)
{
    // One object serves both sides: the save writes the warning into it and the finish handler
    // reads it, by which time the dialog need not exist. It stays empty when the user cancels or
    // the answer has no warning.
    auto outcome = std::make_shared<std::optional<api::LastTillWarning>>();
    auto *route
        = pages::showFormDialog(context, [&container, till, outcome](kit::DashOverlayRoute *route) {
              return new CloseTillDialog(container, till, route, outcome);
          });
    // The context may be destroyed while the dialog is open, and then the warning is skipped for
    // want of a place to show it. The container is held as a plain pointer and must outlive the
    // route.
    QPointer<QWidget> guard(context);
    route->onFinished([guard, container = &container, outcome](const std::optional<QVariant> &) {
        if (*outcome && guard)
            showLastTillWarning(guard, *container, **outcome);
    });
    return route;
}

kit::DashOverlayRoute *showLastTillWarning(QWidget *context, platform::ProviderContainer &container,
                                           const api::LastTillWarning &warning)
{
    return kit::showDashDialog(
        context, [&container, warning](kit::DashOverlayRoute *route) -> QWidget * {
            const state::Translator t = container.read(state::tProvider);
            const state::DashFormat format = container.read(state::formatProvider);
            auto *dialog = new QWidget;
            dialog->setObjectName(QStringLiteral("last-till-warning"));
            const auto &colors = design::VeltoTheme::of(dialog).colors();
            auto *body = new QWidget;
            auto *row = new QHBoxLayout(body);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(12);
            auto *icon = new kit::DashIcon(QStringLiteral("alert-triangle"), 20);
            icon->setColor(design::DashToneColors::foreground(design::DashTone::Warning, colors));
            row->addWidget(icon, 0, Qt::AlignTop);
            state::TranslateOptions options;
            // The two counts stay numbers, while the amount is formatted as money first, so the
            // translated sentence receives it ready to read.
            options.args["bills"] = warning.openBillsCount;
            options.args["amount"] = format.fmtMoney(warning.openBillsAmount).toStdString();
            options.args["tables"] = warning.seatedTablesCount;
            row->addWidget(kit::wrappedStyledLabel(t(QStringLiteral("tills.lastTillBody"), options),
                                                   design::DashType::body(), colors.text,
                                                   QStringLiteral("last-till-body")),
                           1);
            // The button's closure may run after the route has gone, so it holds a guarded
            // pointer, which turns null then.
            QPointer<kit::DashOverlayRoute> guard(route);
            pages::DialogFrameSpec spec;
            spec.title = t(QStringLiteral("tills.lastTillTitle"));
            spec.body = body;
            spec.submitLabel = t(QStringLiteral("common.ok"));
            // Confirming only closes this dialog and sends nothing: the till was already closed
            // when the warning came back.
            spec.onSubmit = [guard] {
                if (guard)
                    guard->pop();
            };
            pages::buildDialogFrame(dialog, route, std::move(spec));
            return dialog;
        });
}

} // namespace velto::tills

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kCloseTillOpens("close-till-dialog", "/tills", "till-actions",
                                                   "open-till", "till-close");

} // namespace
