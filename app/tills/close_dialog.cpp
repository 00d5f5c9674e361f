#include "tills/close_dialog.h"

#include "tills/amounts.h"
#include "tills/data/tills_writes.h"

#include "pages/dialog_frame.h"
#include "state/data/header_transport.h"
#include "state/errors/request_error.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/overlay_layer.h"
#include "kit/foundation/styled_label.h"
#include "kit/misc.h"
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

QCoro::Task<> runCloseTill(QPointer<CloseTillDialog> self, platform::ProviderContainer *container,
                           QString tillId, QString key, QPointer<kit::DashOverlayRoute> route,
                           std::shared_ptr<std::optional<api::LastTillWarning>> outcome,
                           api::CloseTillRequest request)
{
    const state::Translator t = container->read(state::tProvider);
    try {
        const api::CloseTillResponse answer
            = co_await closeTill(*container, tillId, key, std::move(request));
        if (!self)
            co_return;
        kit::DashToast::success(self, t(QStringLiteral("tills.closedToast")));
        *outcome = answer.lastTillWarning;
        if (route)
            route->pop(QVariant(answer.lastTillWarning.has_value()));
    } catch (...) {
        const QString error = state::requestErrorText(std::current_exception(), t);
        pages::dialogFailed(self.data(), error, [self] {
            if (self)
                self->clearBusy();
        });
    }
}

void setLabelColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

bool CheckRow::amountTooLarge() const
{
    return disagreed && typedPiastres(amountText, true, kMaxRowPiastres).tooLarge();
}

bool CheckRow::valid(state::TillPort &rules) const
{
    if (!disagreed)
        return true;
    if (!amountText.trimmed().isEmpty()
        && !typedPiastres(amountText, true, kMaxRowPiastres).piastres)
        return false;
    ReconcileTotal total;
    total.method = method;
    return !reconcileRefusal(rules, {total}, {toInput()}).has_value();
}

api::ReconciliationInput CheckRow::toInput() const
{
    api::ReconciliationInput input;
    input.method = method;
    if (!disagreed) {
        input.status = QStringLiteral("checked");
        return input;
    }
    input.status = QStringLiteral("disagreed");
    // A number past the row's range is never sent; the row is invalid then.
    if (const auto piastres = typedPiastres(amountText, true, kMaxRowPiastres).piastres)
        input.declaredAmount = *piastres;
    else
        input.explicitNulls.append(QStringLiteral("declared_amount"));
    input.note = noteText.trimmed();
    return input;
}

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
        if (std::any_of(next.begin(), next.end(),
                        [&](const CheckRow &row) { return row.method == method.method; }))
            continue;
        next.push_back(it != rows.end() ? *it
                                        : CheckRow{method.method, false, QString(), QString()});
    }
    return next;
}

CloseTillDialog::CloseTillDialog(platform::ProviderContainer &container, api::Till till,
                                 kit::DashOverlayRoute *route,
                                 std::shared_ptr<std::optional<api::LastTillWarning>> outcome,
                                 QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_till(std::move(till))
    , m_route(route)
    , m_outcome(std::move(outcome))
    , m_watcher(this, container, [this] { apply(); })
    , m_key(state::mintIdempotencyKey())
{
    setObjectName(QStringLiteral("close-till-dialog"));
    const state::Translator t = container.read(state::tProvider);
    auto *host = new QWidget;
    m_bodyLayout = new QVBoxLayout(host);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    pages::DialogFrameSpec spec;
    spec.title = t(QStringLiteral("tills.closeTill"));
    spec.description = t(QStringLiteral("tills.closeDesc"));
    spec.body = host;
    spec.cancelLabel = t(QStringLiteral("common.cancel"));
    spec.submitLabel = t(QStringLiteral("tills.closeTill"));
    spec.submitKey = QStringLiteral("close-till-submit");
    spec.onSubmit = [this] { submit(); };
    const pages::DialogFrame frame = pages::buildDialogFrame(this, route, std::move(spec));
    m_cancel = frame.cancel;
    m_submit = frame.submit;
    apply();
}

bool CloseTillDialog::cashValid() const
{
    return typedPiastres(m_cashText, true).piastres.has_value();
}

CheckRow *CloseTillDialog::rowOf(const QString &method)
{
    for (auto &row : m_rows) {
        if (row.method == method)
            return &row;
    }
    return nullptr;
}

void CloseTillDialog::apply()
{
    const state::Translator t = m_container.read(state::tProvider);
    const auto preview = m_watcher.watch(closePreviewProvider(m_till.id));
    QString kind;
    if (preview.value())
        kind = QStringLiteral("close-form");
    else if (state::failedFirst(preview))
        kind = QStringLiteral("close-preview-error");
    else
        kind = QStringLiteral("close-preview-loading");
    const QString signature = kind + QString::number(preview.isLoading());
    if (kind != QStringLiteral("close-form") && signature == m_stateSignature && m_body)
        return;
    m_stateSignature = signature;
    if (kind != m_bodyKind || kind != QStringLiteral("close-form")) {
        if (m_body) {
            m_body->hide();
            m_body->deleteLater();
            m_body = nullptr;
        }
        m_bodyKind = kind;
        if (kind == QStringLiteral("close-preview-loading")) {
            m_body = kit::dashSkeleton(std::nullopt, 160, 12);
        } else if (kind == QStringLiteral("close-preview-error")) {
            const QString tillId = m_till.id;
            auto *container = &m_container;
            m_body = new kit::DashErrorState(
                state::requestErrorText(preview.error(), t),
                [container, tillId] { container->invalidate(closePreviewProvider(tillId)); },
                preview.isLoading(), false, nullptr, t(QStringLiteral("common.loadFailed")));
        } else {
            buildForm(*preview.value());
        }
        m_body->setObjectName(kind);
        m_bodyLayout->addWidget(m_body);
    }
    if (kind == QStringLiteral("close-form")) {
        const state::DashFormat format = m_container.read(state::formatProvider);
        m_expected->setText(t(QStringLiteral("tills.expectedCash")) + QStringLiteral(": ")
                            + format.fmtMoney(double(preview.value()->expectedCash)));
        m_rows = syncCheckRows(m_rows, preview.value()->methods);
        rebuildRows(*preview.value());
    }
    m_cancel->setVisible(kind == QStringLiteral("close-form"));
    m_submit->setVisible(kind == QStringLiteral("close-form"));
    refresh();
}

void CloseTillDialog::buildForm(const api::CloseTillPreview &)
{
    const state::Translator t = m_container.read(state::tProvider);
    const auto &colors = design::VeltoTheme::of(this).colors();
    m_body = new QWidget;
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *cashBlock = new QVBoxLayout;
    cashBlock->setSpacing(8);
    m_cashLabel = kit::wrappedStyledLabel(t(QStringLiteral("tills.closingCash")),
                                          design::DashType::bodyMedium(), colors.text);
    cashBlock->addWidget(m_cashLabel);
    m_cash = new kit::DashTextField;
    m_cash->setObjectName(QStringLiteral("closing-cash"));
    m_cash->input()->setMono(true);
    m_cash->input()->setTextDirection(Qt::LeftToRight);
    m_cash->input()->setPlaceholder(t(QStringLiteral("tills.closingCash")));
    m_cash->setOnChanged([this](const QString &text) { setCashText(text); });
    m_cash->input()->setOnSubmitted([this](const QString &) { submit(); });
    cashBlock->addWidget(m_cash);
    m_expected = kit::wrappedStyledLabel(QString(), design::DashType::small(), colors.textMuted,
                                         QStringLiteral("expected-cash"));
    cashBlock->addWidget(m_expected);
    m_cashError = kit::wrappedStyledLabel(t(QStringLiteral("tills.cashRequired")),
                                          design::DashType::small(), colors.errorText(),
                                          QStringLiteral("cash-required"));
    m_cashError->setAccessibleDescription(QStringLiteral("live"));
    cashBlock->addWidget(m_cashError);
    column->addLayout(cashBlock);
    m_note = new kit::DashTextField;
    m_note->setObjectName(QStringLiteral("close-note"));
    m_note->setLabel(t(QStringLiteral("common.notes")));
    m_note->setMultiline(2, 4);
    m_note->setOnChanged([this](const QString &text) { setNoteText(text); });
    column->addWidget(m_note);
    m_rowsHost = new QWidget;
    m_rowsHost->setObjectName(QStringLiteral("reconciliation-group"));
    m_rowsHost->setAccessibleName(t(QStringLiteral("tills.reconciliation.title")));
    m_rowsLayout = new QVBoxLayout(m_rowsHost);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(12);
    column->addWidget(m_rowsHost);
    m_rowMethods.clear();
}

void CloseTillDialog::rebuildRows(const api::CloseTillPreview &preview)
{
    QStringList methods;
    for (const auto &row : m_rows)
        methods.append(row.method);
    if (methods == m_rowMethods && m_rowsLayout->count() > 0)
        return;
    m_rowMethods = methods;
    while (auto *item = m_rowsLayout->takeAt(0)) {
        if (auto *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_rowsHost->setVisible(!m_rows.empty());
    if (m_rows.empty())
        return;
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const auto &colors = design::VeltoTheme::of(this).colors();
    m_rowsLayout->addWidget(kit::wrappedStyledLabel(t(QStringLiteral("tills.reconciliation.title")),
                                                    design::DashType::bodyStrong(), colors.text));
    for (const auto &row : m_rows) {
        const QString code = row.method;
        qint64 system = 0;
        for (const auto &method : preview.methods) {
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
                + kit::dashFigure(format.fmtMoney(double(system))),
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
        amount->input()->setTextDirection(Qt::LeftToRight);
        amount->setValue(row.amountText);
        amount->setOnChanged([this, code](const QString &text) { setRowAmount(code, text); });
        amount->input()->setOnSubmitted([this](const QString &) { submit(); });
        inputColumn->addWidget(amount);
        auto *note = new kit::DashTextField;
        note->setObjectName(QStringLiteral("reconcile-note-") + code);
        note->setLabel(t(QStringLiteral("tills.reconciliation.note")));
        note->setPlaceholder(t(QStringLiteral("tills.reconciliation.note")));
        note->setMultiline(2, 4);
        note->setValue(row.noteText);
        note->setOnChanged([this, code](const QString &text) { setRowNote(code, text); });
        inputColumn->addWidget(note);
        auto *error
            = kit::wrappedStyledLabel(QString(), design::DashType::small(), colors.errorText(),
                                      QStringLiteral("reconcile-error"));
        error->setAccessibleDescription(QStringLiteral("live"));
        inputColumn->addWidget(error);
        column->addWidget(inputs);
        m_rowsLayout->addWidget(box);
    }
}

void CloseTillDialog::refresh()
{
    m_submit->setLoading(m_busy);
    if (m_bodyKind != QStringLiteral("close-form"))
        return;
    const state::Translator t = m_container.read(state::tProvider);
    const auto &colors = design::VeltoTheme::of(this).colors();
    const bool cashShownInvalid = m_attempted && !cashValid();
    if (m_cash->value() != m_cashText)
        m_cash->setValue(m_cashText);
    m_cash->input()->setInvalid(cashShownInvalid);
    setLabelColor(m_cashLabel, cashShownInvalid ? colors.errorText() : colors.text);
    m_cashError->setVisible(cashShownInvalid);
    // A typed amount that does not read says why (a decimal comma), not only that one is needed.
    const state::TypedAmount typed = typedPiastres(m_cashText, true);
    if (typed.tooLarge())
        m_cash->setErrorText(t(QStringLiteral("tills.amountTooLarge")));
    else if (!typed.ok() && !typed.blank())
        m_cash->setErrorText(t(QString::fromLatin1(state::amountRefusalKey(typed.refusal))));
    else
        m_cash->setErrorText(std::nullopt);
    if (m_note->value() != m_noteText)
        m_note->setValue(m_noteText);
    for (const auto &row : m_rows) {
        auto *box = m_rowsHost->findChild<QFrame *>(QStringLiteral("reconcile-row-") + row.method);
        if (!box)
            continue;
        auto *checked = box->findChild<kit::DashButton *>(QStringLiteral("reconcile-checked"));
        auto *disagreed = box->findChild<kit::DashButton *>(QStringLiteral("reconcile-disagreed"));
        checked->setVariant(row.disagreed ? kit::DashButtonVariant::Outline
                                          : kit::DashButtonVariant::Primary);
        checked->setChecked(!row.disagreed);
        disagreed->setVariant(row.disagreed ? kit::DashButtonVariant::Destructive
                                            : kit::DashButtonVariant::Outline);
        disagreed->setChecked(row.disagreed);
        auto *inputs = box->findChild<QWidget *>(QStringLiteral("reconcile-inputs"));
        inputs->setVisible(row.disagreed);
        // Only disagreed rows ask the rule, and only once the close was pressed.
        const bool shownInvalid = m_attempted && row.disagreed
                                  && !row.valid(*m_container.read(state::tillPortProvider));
        auto *amount = box->findChild<kit::DashTextField *>(QStringLiteral("reconcile-amount-")
                                                            + row.method);
        auto *note
            = box->findChild<kit::DashTextField *>(QStringLiteral("reconcile-note-") + row.method);
        amount->input()->setInvalid(shownInvalid);
        note->input()->setInvalid(shownInvalid);
        auto *error = box->findChild<QLabel *>(QStringLiteral("reconcile-error"));
        error->setText(row.amountTooLarge()
                           ? t(QStringLiteral("tills.reconciliation.amountTooLarge"))
                           : t(QStringLiteral("tills.reconciliation.noteRequired")));
        error->setVisible(shownInvalid || row.amountTooLarge());
    }
}

void CloseTillDialog::setCashText(const QString &text)
{
    // The field holds only what could still read as an amount, as every money field does.
    if (!state::typableAmount(text, state::AmountRules{})) {
        if (m_cash)
            m_cash->setValue(m_cashText);
        return;
    }
    m_cashText = text;
    refresh();
}

void CloseTillDialog::setNoteText(const QString &text)
{
    m_noteText = text;
    refresh();
}

void CloseTillDialog::setDisagreed(const QString &method, bool disagreed)
{
    if (auto *row = rowOf(method))
        row->disagreed = disagreed;
    refresh();
}

void CloseTillDialog::setRowAmount(const QString &method, const QString &text)
{
    if (!state::typableAmount(text, state::AmountRules{})) {
        auto *field = findChild<kit::DashTextField *>(QStringLiteral("reconcile-amount-") + method);
        if (auto *row = rowOf(method); row && field)
            field->setValue(row->amountText);
        return;
    }
    if (auto *row = rowOf(method))
        row->amountText = text;
    refresh();
}

void CloseTillDialog::setRowNote(const QString &method, const QString &text)
{
    if (auto *row = rowOf(method))
        row->noteText = text;
    refresh();
}

void CloseTillDialog::clearBusy()
{
    m_busy = false;
    refresh();
}

void CloseTillDialog::submit()
{
    if (m_busy || m_bodyKind != QStringLiteral("close-form"))
        return;
    m_attempted = true;
    refresh();
    const auto cash = typedPiastres(m_cashText, true).piastres;
    if (!cash)
        return;
    state::TillPort &rules = *m_container.read(state::tillPortProvider);
    for (const auto &row : m_rows) {
        if (!row.valid(rules))
            return;
    }
    m_busy = true;
    refresh();
    api::CloseTillRequest request;
    const QString note = m_noteText.trimmed();
    if (note.isEmpty())
        request.explicitNulls.append(QStringLiteral("cash_note"));
    else
        request.cashNote = note;
    request.closingCashDeclared = *cash;
    QList<api::ReconciliationInput> lines;
    for (const auto &row : m_rows)
        lines.append(row.toInput());
    request.reconciliation = lines;
    runCloseTill(QPointer<CloseTillDialog>(this), &m_container, m_till.id, m_key, m_route,
                 m_outcome, std::move(request));
}

kit::DashOverlayRoute *showCloseTillDialog(QWidget *context, platform::ProviderContainer &container,
                                           const api::Till &till)
{
    auto outcome = std::make_shared<std::optional<api::LastTillWarning>>();
    auto *route
        = kit::showDashDialog(context, [&container, till, outcome](kit::DashOverlayRoute *route) {
              return new CloseTillDialog(container, till, route, outcome);
          });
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
            options.args["bills"] = warning.openBillsCount;
            options.args["amount"] = format.fmtMoney(double(warning.openBillsAmount)).toStdString();
            options.args["tables"] = warning.seatedTablesCount;
            row->addWidget(kit::wrappedStyledLabel(t(QStringLiteral("tills.lastTillBody"), options),
                                                   design::DashType::body(), colors.text,
                                                   QStringLiteral("last-till-body")),
                           1);
            QPointer<kit::DashOverlayRoute> guard(route);
            pages::DialogFrameSpec spec;
            spec.title = t(QStringLiteral("tills.lastTillTitle"));
            spec.body = body;
            spec.submitLabel = t(QStringLiteral("common.ok"));
            spec.onSubmit = [guard] {
                if (guard)
                    guard->pop();
            };
            pages::buildDialogFrame(dialog, route, std::move(spec));
            return dialog;
        });
}

} // namespace velto::tills
