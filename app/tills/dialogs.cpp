#include "tills/dialogs.h"

#include "tills/amounts.h"
#include "tills/data/tills_queries.h"
#include "tills/data/tills_writes.h"

#include "pages/dialog_frame.h"
#include "state/data/header_transport.h"
#include "state/errors/request_error.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/overlay_layer.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/icons.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::tills {

namespace {

void monoAmountInput(kit::DashTextField *field)
{
    field->input()->setMono(true);
    field->input()->setTextDirection(Qt::LeftToRight);
}

QCoro::Task<> runOpenTill(QPointer<OpenTillDialog> self, platform::ProviderContainer *container,
                          QString branchId, QPointer<kit::DashOverlayRoute> route,
                          api::OpenTillRequest request)
{
    const state::Translator t = container->read(state::tProvider);
    try {
        co_await openTill(*container, branchId, std::move(request));
        pages::dialogSucceeded(self.data(), route, t(QStringLiteral("tills.openedToast")));
    } catch (...) {
        const QString error = state::requestErrorText(std::current_exception(), t);
        pages::dialogFailed(self.data(), error, [self] {
            if (self)
                self->clearBusy();
        });
    }
}

QCoro::Task<> runCashMovement(QPointer<CashMovementDialog> self,
                              platform::ProviderContainer *container, QString tillId,
                              QPointer<kit::DashOverlayRoute> route,
                              api::CashMovementRequest request)
{
    const state::Translator t = container->read(state::tProvider);
    try {
        co_await addCashMovement(*container, tillId, std::move(request));
        pages::dialogSucceeded(self.data(), route, t(QStringLiteral("tills.cashRecorded")));
    } catch (...) {
        const QString error = state::requestErrorText(std::current_exception(), t);
        pages::dialogFailed(self.data(), error, [self] {
            if (self)
                self->clearBusy();
        });
    }
}

} // namespace

OpenTillDialog::OpenTillDialog(platform::ProviderContainer &container, QString branchId,
                               kit::DashOverlayRoute *route, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_branchId(std::move(branchId))
    , m_route(route)
    , m_watcher(this, container, [this] { apply(); })
    , m_key(state::mintIdempotencyKey())
{
    setObjectName(QStringLiteral("open-till-dialog"));
    const state::Translator t = container.read(state::tProvider);
    m_cash = new kit::DashTextField;
    m_cash->setObjectName(QStringLiteral("opening-cash"));
    m_cash->setLabel(t(QStringLiteral("tills.openingCash")));
    monoAmountInput(m_cash);
    m_cash->setOnChanged([this](const QString &text) { setCashText(text); });
    m_cash->input()->setOnSubmitted([this](const QString &) { submit(); });
    pages::DialogFrameSpec spec;
    spec.title = t(QStringLiteral("tills.openShift"));
    spec.description = t(QStringLiteral("tills.openDesc"));
    spec.body = m_cash;
    spec.cancelLabel = t(QStringLiteral("common.cancel"));
    spec.submitLabel = t(QStringLiteral("tills.openShift"));
    spec.submitKey = QStringLiteral("open-till-submit");
    spec.onSubmit = [this] { submit(); };
    m_submit = pages::buildDialogFrame(this, route, std::move(spec)).submit;
    apply();
}

QString OpenTillDialog::cashText() const
{
    if (m_typed)
        return *m_typed;
    return m_suggested >= 1 ? state::jsNumberString(double(m_suggested) / 100.0) : QString();
}

std::optional<std::int64_t> OpenTillDialog::amount() const
{
    return typedPiastres(cashText(), true).piastres;
}

void OpenTillDialog::setCashText(const QString &text)
{
    // The field holds only what could still read as an amount.
    if (!state::typableAmount(text, state::AmountRules{})) {
        m_cash->setValue(cashText());
        return;
    }
    m_typed = text;
    apply();
}

void OpenTillDialog::apply()
{
    const state::Translator t = m_container.read(state::tProvider);
    const auto preFill = m_watcher.watch(tillPreFillProvider(m_branchId));
    m_suggested = preFill.value() ? preFill.value()->suggestedOpeningCash : 0;
    const QString text = cashText();
    if (m_cash->value() != text)
        m_cash->setValue(text);
    const state::DashFormat format = m_container.read(state::formatProvider);
    m_cash->setDescription(m_suggested >= 1
                               ? t(QStringLiteral("tills.suggested")) + QStringLiteral(": ")
                                     + format.fmtMoney(double(m_suggested))
                               : QString());
    const state::TypedAmount typed = typedPiastres(text, true);
    std::optional<QString> refusal;
    if (typed.tooLarge())
        refusal = t(QStringLiteral("tills.amountTooLarge"));
    else if (!typed.ok() && !typed.blank())
        refusal = t(QString::fromLatin1(state::amountRefusalKey(typed.refusal)));
    m_cash->setErrorText(refusal);
    m_submit->setEnabled(typed.piastres.has_value());
    m_submit->setLoading(m_busy);
}

void OpenTillDialog::clearBusy()
{
    m_busy = false;
    apply();
}

void OpenTillDialog::submit()
{
    const auto piastres = amount();
    if (!piastres || m_busy)
        return;
    m_busy = true;
    apply();
    api::OpenTillRequest request;
    request.openingCash = *piastres;
    request.id = m_key;
    runOpenTill(QPointer<OpenTillDialog>(this), &m_container, m_branchId, m_route,
                std::move(request));
}

DirectionButton::DirectionButton(const QString &label, const QString &icon, design::DashTone tone,
                                 QWidget *parent)
    : kit::DashPressable(parent)
    , m_label(label)
    , m_icon(icon)
    , m_tone(tone)
{
    setSemanticLabel(label);
    setAccessibleName(label);
    setChecked(false);
    setFixedHeight(44);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DirectionButton::setSelectedTile(bool selected)
{
    m_selected = selected;
    setChecked(selected);
    update();
}

QSize DirectionButton::sizeHint() const
{
    const QFontMetrics metrics(design::DashType::bodyMedium().font());
    return {metrics.horizontalAdvance(m_label) + 16 + 8 + 32, 44};
}

void DirectionButton::paintFace(QPainter &painter, const QRectF &rect,
                                const kit::DashPressState &state)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &c = colors();
    const QRectF box = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, 10, 10);
    QColor fill;
    QColor ink;
    if (m_selected) {
        fill = design::DashToneColors::strong(m_tone, c);
        ink = c.onInk;
    } else {
        fill = state.pressed ? c.divider : state.hovered ? c.surfaceMuted : c.surface;
        ink = c.text;
        painter.setPen(QPen(c.border, 1));
    }
    if (m_selected)
        painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(path);
    const QFont font = design::DashType::bodyMedium().font();
    const QFontMetrics metrics(font);
    const QString text = metrics.elidedText(m_label, Qt::ElideRight, int(rect.width()) - 48);
    const double width = 16 + 8 + metrics.horizontalAdvance(text);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    double x = rect.center().x() - width / 2;
    const QRectF iconRect(rtl ? x + width - 16 : x, rect.center().y() - 8, 16, 16);
    design::paintVeltoIcon(painter, iconRect, m_icon, ink, fill, rtl);
    painter.setFont(font);
    painter.setPen(ink);
    const QRectF textRect(rtl ? x : x + 24, rect.top(), width - 24, rect.height());
    painter.drawText(textRect, int(Qt::AlignVCenter | Qt::AlignHCenter), text);
    kit::dashFocusRing(painter, rect, state, 10, c);
}

CashMovementDialog::CashMovementDialog(platform::ProviderContainer &container, QString tillId,
                                       kit::DashOverlayRoute *route, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_tillId(std::move(tillId))
    , m_route(route)
    , m_key(state::mintIdempotencyKey())
{
    setObjectName(QStringLiteral("cash-movement-dialog"));
    const state::Translator t = container.read(state::tProvider);
    pages::DialogFrameSpec spec;
    spec.title = t(QStringLiteral("tills.cashMovement"));
    spec.description = t(QStringLiteral("tills.cashMovementDesc"));
    spec.cancelLabel = t(QStringLiteral("common.cancel"));
    spec.submitLabel = t(QStringLiteral("common.save"));
    spec.submitKey = QStringLiteral("cash-submit");
    spec.onSubmit = [this] { submit(); };
    const pages::DialogFrame frame = pages::buildDialogFrame(this, route, std::move(spec));
    m_submit = frame.submit;
    QVBoxLayout *column = frame.column;
    auto *directions = new QWidget;
    directions->setObjectName(QStringLiteral("cash-direction"));
    directions->setAccessibleName(t(QStringLiteral("tills.cashDialog.direction")));
    auto *row = new QHBoxLayout(directions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_in = new DirectionButton(t(QStringLiteral("tills.cashIn")), QStringLiteral("arrow-down-left"),
                               design::DashTone::Success);
    m_in->setObjectName(QStringLiteral("cash-in"));
    m_in->setOnTap([this] { setDirection(CashDirection::CashIn); });
    m_out = new DirectionButton(t(QStringLiteral("tills.cashOut")),
                                QStringLiteral("arrow-up-right"), design::DashTone::Danger);
    m_out->setObjectName(QStringLiteral("cash-out"));
    m_out->setOnTap([this] { setDirection(CashDirection::CashOut); });
    row->addWidget(m_in, 1);
    row->addWidget(m_out, 1);
    column->addWidget(directions);
    m_amount = new kit::DashTextField;
    m_amount->setObjectName(QStringLiteral("cash-amount"));
    m_amount->setLabel(t(QStringLiteral("common.amount")));
    monoAmountInput(m_amount);
    m_amount->setOnChanged([this](const QString &text) { setAmountText(text); });
    column->addWidget(m_amount);
    m_note = new kit::DashTextField;
    m_note->setObjectName(QStringLiteral("cash-note"));
    m_note->setLabel(t(QStringLiteral("common.notes")));
    m_note->setPlaceholder(t(QStringLiteral("tills.cashNotePlaceholder")));
    m_note->setOnChanged([this](const QString &text) { setNoteText(text); });
    column->addWidget(m_note);
    refresh();
}

bool CashMovementDialog::valid() const
{
    return typedPiastres(m_amountText, false).piastres.has_value()
           && !m_noteText.trimmed().isEmpty();
}

void CashMovementDialog::setDirection(CashDirection direction)
{
    m_direction = direction;
    refresh();
}

void CashMovementDialog::setAmountText(const QString &text)
{
    m_amountText = text;
    refresh();
}

void CashMovementDialog::setNoteText(const QString &text)
{
    m_noteText = text;
    refresh();
}

void CashMovementDialog::refresh()
{
    const state::Translator t = m_container.read(state::tProvider);
    m_in->setSelectedTile(m_direction == CashDirection::CashIn);
    m_out->setSelectedTile(m_direction == CashDirection::CashOut);
    if (m_amount->value() != m_amountText)
        m_amount->setValue(m_amountText);
    if (m_note->value() != m_noteText)
        m_note->setValue(m_noteText);
    const bool tooLarge = typedPiastres(m_amountText, false).tooLarge();
    m_amount->setErrorText(tooLarge
                               ? std::optional<QString>(t(QStringLiteral("tills.amountTooLarge")))
                               : std::nullopt);
    m_submit->setEnabled(valid());
    m_submit->setLoading(m_busy);
}

void CashMovementDialog::clearBusy()
{
    m_busy = false;
    refresh();
}

void CashMovementDialog::submit()
{
    const auto piastres = typedPiastres(m_amountText, false).piastres;
    if (!piastres || !valid() || m_busy)
        return;
    const CashDirection direction = m_direction;
    m_busy = true;
    refresh();
    api::CashMovementRequest request;
    request.amount = direction == CashDirection::CashOut ? -*piastres : *piastres;
    request.note = m_noteText.trimmed();
    request.clientRef = m_key;
    runCashMovement(QPointer<CashMovementDialog>(this), &m_container, m_tillId, m_route,
                    std::move(request));
}

kit::DashOverlayRoute *showOpenTillDialog(QWidget *context, platform::ProviderContainer &container,
                                          const QString &branchId)
{
    return kit::showDashDialog(context, [&container, branchId](kit::DashOverlayRoute *route) {
        return new OpenTillDialog(container, branchId, route);
    });
}

kit::DashOverlayRoute *showCashMovementDialog(QWidget *context,
                                              platform::ProviderContainer &container,
                                              const QString &tillId)
{
    return kit::showDashDialog(context, [&container, tillId](kit::DashOverlayRoute *route) {
        return new CashMovementDialog(container, tillId, route);
    });
}

} // namespace velto::tills
