/*
 * Shows one employee's payslip in an overlay, with its lines, net, carried amount and the actions
 * the user may take. The watcher calls apply, which finds the employee's row in the shown payroll,
 * works out the permissions and rebuilds the column only when a signature of the drawn values has
 * changed. Buttons open dialogs or start detached coroutines that delete a line or save the PDF.
 * Those coroutines hold the sheet through a QPointer, since it can be closed while they wait. When
 * the employee's row is gone for good, the sheet empties itself and pops its route once.
 */
#include "team/payroll_sheet.h"

#include "team/data/payroll_exports.h"
#include "team/data/payroll_queries.h"
#include "team/data/staff_queries.h"
#include "team/data/team_format.h"
#include "team/payroll_dialogs.h"
#include "team/payroll_pdf.h"
#include "team/payroll_rows.h"
#include "team/rules_cards.h"

#include "pages/confirm.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "platform/future.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"
#include "state/gateways/files.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "api/client/facade.h"
#include "api/client/staff.h"
#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace velto::team {

namespace {

// How far a line's label and amount stand from the sides.
constexpr int kLineInset = 16;

// The id is taken by value so that it lives in the coroutine's frame across the wait. The bonus
// flag picks the endpoint, as bonuses and deductions are deleted through different calls. A
// failure ends here with an error toast and marks nothing stale.
QCoro::Task<> deletePayLine(QPointer<QWidget> sheet, platform::ProviderContainer *container,
                            QString id, bool bonus)
{
    const state::Translator t = container->read(state::tProvider);
    const state::DashFormat format = container->read(state::formatProvider);
    const state::StaleMarker staffStale(*container, stale::staff());
    try {
        const auto api = container->read(state::apiProvider);
        auto request = bonus ? api->staff().deleteBonus(id) : api->staff().deleteDeduction(id);
        co_await std::move(request);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (sheet)
            kit::DashToast::error(sheet.data(), payrollErrorText(failure, t, format));
        co_return;
    }
    // Runs whether or not the sheet is still open, because the deletion has happened and other
    // views of staff data depend on it. Only the toast needs the sheet.
    staffStale();
    if (sheet)
        kit::DashToast::success(sheet.data(), t(QStringLiteral("sulvane.lineDeleted")));
}

// The bytes are already rendered when this starts, so only the file gateway is awaited. A
// completed save shows no toast here; a failure shows one if the sheet still exists.
QCoro::Task<> savePayslipPdf(QPointer<QWidget> sheet, platform::ProviderContainer *container,
                             QByteArray bytes, QString name)
{
    const state::Translator t = container->read(state::tProvider);
    const state::DashFormat format = container->read(state::formatProvider);
    try {
        const auto files = container->read(state::fileGatewayProvider);
        auto saving = files->saveBytes(std::move(bytes), std::move(name),
                                       QStringLiteral("application/pdf"));
        (void)co_await std::move(saving);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (sheet)
            kit::DashToast::error(sheet.data(), payrollErrorText(failure, t, format));
    }
}

kit::DashIconButton *lineIconButton(const QString &icon, const QString &tip, const QString &name,
                                    std::function<void()> action)
{
    auto *button = new kit::DashIconButton(icon, tip);
    button->setObjectName(name);
    button->setVariant(kit::DashButtonVariant::Ghost);
    button->setIconSizePx(16);
    button->setAction(std::move(action));
    return button;
}

} // namespace

// The column is created before the closing call to apply, which fills it straight away. Later
// calls come through the watcher's callback.
PayslipSheet::PayslipSheet(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                           QString employeeId, const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_route(route)
    , m_employeeId(std::move(employeeId))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("payslip-sheet"));
    auto *body = new QWidget;
    m_column = new QVBoxLayout(body);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
    kit::DashSurfaceSpec surface;
    surface.title = title;
    surface.body = body;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new kit::DashSurface(std::move(surface), route, this));
    apply();
}

// A line that is a deduction, comes from a rule or is already waived needs the deduction right;
// anything else needs the bonus right. With only the bonus right, a manual bonus passes and a
// manual deduction does not. A line with no adjustment can pass as well, so lineRow also checks
// for an adjustment id before it offers deletion.
bool PayslipSheet::mayTouch(const PayLine &line, bool mayBonus, bool mayDeduct)
{
    if (line.adjustmentKind == u"deduction" || line.fromRule || line.waivedId)
        return mayDeduct;
    return mayBonus;
}

// Only a line with an adjustment behind it can be deleted. The id and kind are copied out because
// the confirmation is answered later, when the line may no longer exist, and the sheet is checked
// again at that point.
void PayslipSheet::remove(const PayLine &line)
{
    if (!line.adjustmentId)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    const QString id = *line.adjustmentId;
    const bool bonus = line.adjustmentKind == u"bonus";
    QPointer<QWidget> self(this);
    pages::confirmThen(
        this,
        t(QStringLiteral("sulvane.deleteLineTitle"), textArgs({{"line", lineLabel(line, t)}})),
        t(QStringLiteral("sulvane.deleteLineHint")), t(QStringLiteral("common.delete")),
        t(QStringLiteral("common.cancel")), true, [self, container = &m_container, id, bonus] {
            if (self)
                platform::runDetached(deletePayLine(self, container, id, bonus),
                                      "delete the payslip line");
        });
}

// Reads the payroll at the moment of the click instead of keeping the row that was drawn. If the
// employee has no row by then, the loop ends and nothing is saved.
void PayslipSheet::downloadPdf()
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const PayrollShown shown = m_container.read(payrollShownProvider);
    for (const SlipRow &row : shown.rows) {
        if (row.employeeId != m_employeeId)
            continue;
        QString orgName;
        const auto org = m_container.read(state::currentOrgProvider);
        // Two checks: the read may have no value yet, and the value it has may hold no
        // organisation. Either way the name stays empty and the payslip is still made.
        if (org.value() && *org.value())
            orgName = (*org.value())->name;
        const PayslipDoc doc = payslipDoc(orgName, format, shown.period, row, t);
        platform::runDetached(savePayslipPdf(QPointer<QWidget>(this), &m_container, payslipPdf(doc),
                                             payslipFileName(doc, shown.period)),
                              "save the payslip PDF");
        return;
    }
}

// Builds one line with its label, optional note, amount and buttons. Each button has its own
// condition, so a line can carry several or none. Their actions copy the ids and label they need,
// since they run long after this call returns.
QWidget *PayslipSheet::lineRow(const PayLine &line, bool mayBonus, bool mayDeduct)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const auto &colours = design::VeltoTheme::of(this).colors();
    const QString label = lineLabel(line, t);
    QString note;
    // The first match wins, so a line shows one note at most. A waived line that also has an
    // override reason shows the waiver text, and an overridden rule line shows the reason for the
    // override.
    if (line.waived)
        note = waivedText(line, t);
    else if (line.overrideReason)
        note = t(QStringLiteral("sulvane.lineOverriddenWhy"),
                 textArgs({{"reason", *line.overrideReason}}));
    else if (line.fromRule)
        note = t(QStringLiteral("sulvane.ruleLine"));
    else if (line.adjustmentId)
        note = t(QStringLiteral("sulvane.manualLine"));
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("payslip-line-") + line.key);
    auto *box = new QHBoxLayout(row);
    box->setContentsMargins(kLineInset, 10, kLineInset, 10);
    box->setSpacing(8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *name = rulesText(label, false, false);
    name->setObjectName(QStringLiteral("payslip-line-label"));
    QFont strike = name->font();
    strike.setStrikeOut(line.waived);
    name->setFont(strike);
    if (line.waived)
        name->setStyleSheet(QStringLiteral("color:%1;").arg(colours.textFaint.name()));
    texts->addWidget(name);
    if (!note.isEmpty()) {
        QLabel *noteLabel = rulesText(note, true, true);
        noteLabel->setObjectName(QStringLiteral("payslip-line-note"));
        texts->addWidget(noteLabel);
    }
    box->addLayout(texts, 1);
    QLabel *amount = payrollFigure(format.fmtMoneySigned(line.piastres));
    amount->setObjectName(QStringLiteral("payslip-line-amount"));
    // Keeps the amount's label left to right when the page around it runs right to left.
    amount->setLayoutDirection(Qt::LeftToRight);
    QFont mono = amount->font();
    mono.setStrikeOut(line.waived);
    amount->setFont(mono);
    // Waived is tested before the sign, so a waived deduction is faint instead of red. A line of
    // -5000 that is not waived takes the danger colour, while a positive, zero or missing amount
    // takes the normal text colour.
    const QColor tone = line.waived                                    ? colours.textFaint
                        : line.piastres && line.piastres->isNegative() ? colours.danger
                                                                       : colours.text;
    amount->setStyleSheet(QStringLiteral("color:%1;").arg(tone.name()));
    box->addWidget(amount, 0, Qt::AlignVCenter);
    const QString key = QStringLiteral("payslip-line-") + line.key;
    if (mayDeduct && line.waivableId) {
        const QString id = *line.waivableId;
        box->addWidget(lineIconButton(QStringLiteral("undo-2"), t(QStringLiteral("sulvane.waive")),
                                      key + QStringLiteral("-waive"), [this, id, label] {
                                          (void)showWaiveDialog(this, m_container, id, label);
                                      }));
    }
    // The override starts from the deduction, which a figure that does not fit lacks.
    if (mayDeduct && line.waivableId && line.piastres) {
        const QString id = *line.waivableId;
        // A deduction is held as a negative amount and the dialog is given its opposite: a line of
        // -2500 opens with 2500.
        box->addWidget(lineIconButton(
            QStringLiteral("pencil-line"), t(QStringLiteral("sulvane.override")),
            key + QStringLiteral("-override"), [this, id, label, amount = -*line.piastres] {
                (void)showOverrideDialog(this, m_container, amount, id, label);
            }));
    }
    if (mayDeduct && line.waivedId) {
        const QString id = *line.waivedId;
        box->addWidget(lineIconButton(
            QStringLiteral("rotate-ccw"), t(QStringLiteral("sulvane.unwaive")),
            key + QStringLiteral("-unwaive"),
            [this, id, label] { (void)showUnwaiveDialog(this, m_container, id, label); }));
    }
    // The line is captured by copy, as the reference belongs to a vector local to apply.
    if (mayTouch(line, mayBonus, mayDeduct) && line.adjustmentId)
        box->addWidget(lineIconButton(QStringLiteral("trash-2"), t(QStringLiteral("common.delete")),
                                      key + QStringLiteral("-delete"),
                                      [this, line] { remove(line); }));
    return row;
}

// Reads everything through the watcher before any return, so even a pass that draws nothing stays
// subscribed to later changes.
void PayslipSheet::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const PayrollShown shown = m_watcher.watch(payrollShownProvider);
    const SlipRecord record = slipRecord(shown, m_employeeId);
    const SlipRow *row = nullptr;
    // Takes the first row of this employee, and only when the record counts as shown. In any other
    // state the pointer stays null and the branch below decides between waiting and closing.
    for (const SlipRow &candidate : shown.rows)
        if (!row && record == SlipRecord::Shown && candidate.employeeId == m_employeeId)
            row = &candidate;
    if (!row) {
        // A read on its way keeps what the sheet shows and any dialog typed into over it.
        if (m_closing || record == SlipRecord::Waiting)
            return;
        // Its employee left the shown period's settled rows: closes once.
        m_closing = true;
        payrollClear(m_column);
        // With the signature emptied, a row that comes back before the pop differs from it and is
        // drawn again instead of leaving a blank sheet.
        m_signature.clear();
        // The pop waits for the next turn of the event loop, since apply can run inside the
        // constructor or a watcher callback. With the sheet as the timer's context, the pop is
        // dropped if the sheet is destroyed first.
        QTimer::singleShot(0, this, [route = m_route] {
            if (route)
                route->pop();
        });
        return;
    }
    // Changes need an open period that is not an older one; the user's permissions count only on
    // top of that. In a closed period both flags are false, so the line buttons and the add
    // buttons all disappear, whatever the user's role.
    const bool editable = !shown.older && shown.phase == PayPhase::Open;
    const bool mayBonus = editable && authz.can(QStringLiteral("hr.adjustments.create"));
    const bool mayDeduct = editable && authz.can(QStringLiteral("hr.deductions.create"));
    const std::vector<PayLine> lines = payslipLines(*row, format);
    // Joins the values the sheet draws from, so that an update which changes none of them leaves
    // the widgets in place. The language and both permission flags are part of it because they
    // change texts and buttons even when the amounts stay the same. A value newly drawn here has
    // to be added too, or its change alone would not redraw the sheet.
    QString signature = t.language() + QString::number(mayBonus) + QString::number(mayDeduct)
                        + QString::number(int(shown.phase)) + row->name
                        + QString::number(row->netPiastres.value())
                        + QString::number(row->carryOutPiastres.value());
    for (const PayLine &line : lines)
        signature += u'|' + line.key + format.fmtMoneySigned(line.piastres)
                     + QString::number(line.waived) + line.overrideReason.value_or(QString());
    if (signature == m_signature)
        return;
    m_signature = signature;
    payrollClear(m_column);
    QLabel *hint
        = rulesText(t(shown.phase == PayPhase::Open ? QStringLiteral("sulvane.estimateHint")
                                                    : QStringLiteral("sulvane.frozenHint")),
                    true, true);
    hint->setObjectName(QStringLiteral("payslip-hint"));
    m_column->addWidget(hint);
    auto *card = new kit::DashListCard;
    card->setObjectName(QStringLiteral("payslip-lines"));
    for (const PayLine &line : lines)
        card->addRow(lineRow(line, mayBonus, mayDeduct));
    m_column->addWidget(card);
    // Inset at the sides as the lines above it (within their card's hairline), so the net stands
    // under their amounts.
    auto *net = new kit::DashCard(nullptr, nullptr, 12);
    const int side = design::VeltoSpace::hairline + kLineInset;
    net->layout()->setContentsMargins(side, 12, side, 12);
    auto *netContent = new QWidget;
    auto *netLine = new QHBoxLayout(netContent);
    netLine->setContentsMargins(0, 0, 0, 0);
    netLine->addWidget(rulesText(t(QStringLiteral("sulvane.net")), false, false), 1);
    QLabel *netFigure = payrollFigure(format.fmtMoney(row->netPiastres));
    netFigure->setObjectName(QStringLiteral("payslip-net"));
    netLine->addWidget(netFigure);
    net->setChild(netContent);
    m_column->addWidget(net);
    // A carry of zero adds no line.
    if (row->carryOutPiastres.isPositive()) {
        QLabel *carry = rulesText(t(QStringLiteral("sulvane.carryHint"),
                                    textArgs({{"amount", format.fmtMoney(row->carryOutPiastres)}})),
                                  true, true);
        carry->setObjectName(QStringLiteral("payslip-carry"));
        m_column->addWidget(carry);
    }
    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    auto *pdf = new kit::DashButton(t(QStringLiteral("sulvane.downloadPdf")));
    pdf->setObjectName(QStringLiteral("payslip-pdf"));
    pdf->setVariant(kit::DashButtonVariant::Outline);
    pdf->setIcon(QStringLiteral("file-down"));
    pdf->setAction([this] { downloadPdf(); });
    actions->addWidget(pdf);
    // Used for both kinds; the flag sets the label, the object name and the kind of adjustment the
    // dialog opens for.
    const auto add = [&](bool bonus) {
        auto *button = new kit::DashButton(
            t(bonus ? QStringLiteral("sulvane.bonus") : QStringLiteral("sulvane.deduction")));
        button->setObjectName(bonus ? QStringLiteral("payslip-add-bonus")
                                    : QStringLiteral("payslip-add-deduction"));
        button->setVariant(kit::DashButtonVariant::Outline);
        button->setIcon(QStringLiteral("plus"));
        button->setAction(
            [this, bonus] { (void)showAdjustmentDialog(this, m_container, bonus, m_employeeId); });
        actions->addWidget(button);
    };
    // The PDF button is there in every phase, and these two follow it by permission. With both
    // rights the order is PDF, bonus, deduction.
    if (mayBonus)
        add(true);
    if (mayDeduct)
        add(false);
    actions->addStretch(1);
    m_column->addLayout(actions);
    // Takes the spare height, so a short payslip stays at the top of the sheet.
    m_column->addStretch(1);
}

} // namespace velto::team
