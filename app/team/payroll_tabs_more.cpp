/*
 * Draws the payroll page's salary advances, expense advances and earlier periods, and the side
 * sheet with one period's payslips. Each of the three tabs reads its providers through a watcher,
 * boils what it drew from down to a signature string and rebuilds its column only when that string
 * changes; the sheet has no such check and redraws on each call. Advances, expenses and payslips
 * go through payrollStates, which gets the state texts and a row builder. The tabs keep no payroll
 * data: buttons open dialogs or tell the payroll view, and a change shows once a watched provider
 * reports it.
 */
#include "team/payroll_tabs.h"

#include "team/data/team_format.h"
#include "team/payroll_dialogs.h"
#include "team/payroll_parts.h"
#include "team/refresh_toast.h"
#include "team/rules_cards.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/overlays.h"
#include "state/authz/state.h"
#include "state/data/query_cache.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::team {

namespace {

// The lookup is tested first so that a code from the server without a translation shows as the
// fallback, which callers set to the raw code, and not as a translation key.
QString pmOr(const state::Translator &t, const QString &key, const QString &fallback)
{
    return t.exists(key) ? t(key) : fallback;
}

design::DashTone pmAdvanceTone(const QString &status)
{
    if (status == u"pending")
        return design::DashTone::Warning;
    if (status == u"approved")
        return design::DashTone::Success;
    if (status == u"rejected")
        return design::DashTone::Danger;
    // A status not named above still gets a pill, in the neutral tone; its label then comes from
    // pmOr.
    return design::DashTone::Neutral;
}

// Within the cap, or over it: told as the owner's to settle to one who may not run payroll in
// every branch.
QWidget *pmCapNote(const api::SalaryAdvance &advance, bool everywhere, const state::Translator &t,
                   const state::DashFormat &format)
{
    auto *note = new QWidget;
    note->setObjectName(QStringLiteral("advance-cap-") + advance.id);
    auto *line = new QHBoxLayout(note);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    // withinCap is tested first, so `everywhere` only changes the wording of an advance that is
    // over the cap. Over the cap, true gives overCap and false gives overCapOwner; the tone is the
    // warning one in both cases.
    const QString pill = advance.withinCap ? t(QStringLiteral("sulvane.withinCap"))
                         : everywhere      ? t(QStringLiteral("sulvane.overCap"))
                                           : t(QStringLiteral("sulvane.overCapOwner"));
    line->addWidget(new kit::DashStatusPill(pill, advance.withinCap ? design::DashTone::Success
                                                                    : design::DashTone::Warning));
    // Without a cap amount there is nothing to compare with, so the pill stands alone. The
    // optional is dereferenced inside this check only.
    if (advance.capPiastres) {
        QLabel *figures
            = rulesText(t(QStringLiteral("sulvane.capFigures"),
                          textArgs({{"owed", format.fmtMoney(double(advance.outstandingPiastres))},
                                    {"cap", format.fmtMoney(double(*advance.capPiastres))}})),
                        true, true);
        // A figure never breaks across lines.
        figures->setWordWrap(false);
        line->addWidget(figures);
    }
    return note;
}

PayPhase pmPhaseOf(const api::PayrollPeriod &period)
{
    return payPhaseOf(period.status);
}

// Holds its own copy of the period, since the sheet outlives the call that opened it. The
// container is held by reference and must outlive the sheet.
class HistorySheet final : public QWidget
{
public:
    HistorySheet(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                 api::PayrollPeriod period)
        : m_container(container)
        , m_period(std::move(period))
        , m_watcher(this, container, [this] { apply(); })
    {
        setObjectName(QStringLiteral("payroll-history-sheet"));
        const state::Translator t = container.read(state::tProvider);
        // Only the subtitle depends on this. A period in another status still opens and reads its
        // payslips, but is described as never approved.
        const bool frozen = m_period.status == u"generated" || m_period.status == u"paid"
                            || m_period.status == u"closed";
        auto *body = new QWidget;
        m_column = new QVBoxLayout(body);
        m_column->setContentsMargins(0, 0, 0, 0);
        kit::DashSurfaceSpec surface;
        surface.title = m_period.name;
        surface.subtitle = t(frozen ? QStringLiteral("sulvane.frozenHint")
                                    : QStringLiteral("sulvane.neverApproved"));
        surface.body = body;
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new kit::DashSurface(std::move(surface), route, this));
        // The listener must name the same key that apply() watches, or a failed refresh of this
        // period's slips would go unnoticed here.
        listenStaffRefreshFailure(m_watcher, this,
                                  payrollOlderSlipsProvider(OlderKey{false, m_period.id}));
        // Comes last because apply() clears and fills m_column, which has to exist and sit in the
        // surface by then.
        apply();
    }

private:
    void apply()
    {
        const state::Translator t = m_watcher.watch(state::tProvider);
        const state::DashFormat format = m_watcher.watch(state::formatProvider);
        // Watched for its employees map, which supplies names for slips that carry none.
        const PayrollShown shown = m_watcher.watch(payrollShownProvider);
        const auto read = m_watcher.watch(payrollOlderSlipsProvider(OlderKey{false, m_period.id}));
        payrollClear(m_column);
        QList<api::Payslip> slips;
        // The slips are a variant. If it holds something other than a payslip list, `slips` stays
        // empty and the sheet shows its empty state, not an error.
        if (const auto *value = read.value())
            if (const auto *stored = std::get_if<QList<api::Payslip>>(&value->slips))
                slips = *stored;
        // A value wins over an error, so slips already read stay on screen when a later refresh
        // fails. With no value, an error counts only once retrying has stopped; until then the
        // sheet shows as loading.
        const platform::AsyncValue<QList<api::Payslip>> list
            = read.value() ? platform::AsyncValue<QList<api::Payslip>>::data(slips)
                           : (read.hasError() && !read.isRetrying()
                                  ? platform::AsyncValue<QList<api::Payslip>>::error(read.error())
                                  : platform::AsyncValue<QList<api::Payslip>>::loading());
        ListStates states{
            QStringLiteral("sulvane.payslipsLoadError"),
            QStringLiteral("sulvane.noPayslips"),
            QStringLiteral("sulvane.noPayslipsHint"),
            QStringLiteral("banknote"),
            QStringLiteral("payroll-history-slips"),
            [this] {
                m_container.invalidate(payrollOlderSlipsProvider(OlderKey{false, m_period.id}));
            }};
        // The builder borrows t, format and shown from this call by reference, so it has to run
        // before apply() returns and must not be stored.
        payrollStates<api::Payslip>(
            m_column, list, t, format, states, [&](const QList<api::Payslip> &rows) -> QWidget * {
                auto *card = new kit::DashListCard;
                for (const api::Payslip &slip : rows) {
                    QString name = slip.employeeName.value_or(QString());
                    // The name on the slip comes first, then the employee looked up by id, then a
                    // dash. An empty name on the slip is treated like a missing one.
                    if (name.isEmpty()) {
                        const auto found = shown.employees.constFind(slip.employeeId);
                        name = found == shown.employees.constEnd() ? QStringLiteral("—")
                                                                   : found->name;
                    }
                    auto *row = new kit::DashListRow(name);
                    const QString method = slip.paidMethod.value_or(QString());
                    // A missing or empty method is what marks the slip as unpaid here; the
                    // period's status is not asked. Otherwise the method's translation is shown,
                    // or its raw code.
                    row->setSubtitle(
                        method.isEmpty()
                            ? t(QStringLiteral("sulvane.unpaid"))
                            : pmOr(t, QStringLiteral("sulvane.pay_") + method, method));
                    row->setValue(format.fmtMoney(double(slip.netPiastres)), true);
                    card->addRow(row);
                }
                return card;
            });
        m_column->addStretch(1);
    }

    platform::ProviderContainer &m_container;
    api::PayrollPeriod m_period;
    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_column = nullptr;
};

} // namespace

// The column is made before apply() runs, because apply() clears and fills it. That first run also
// sets up the watches that lead to later redraws.
AdvancesTab::AdvancesTab(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("payroll-advances-tab"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
    listenStaffRefreshFailure(m_watcher, this, payrollAdvancesProvider);
    apply();
}

void AdvancesTab::apply()
{
    // The providers are watched ahead of the early return below, so a run that draws nothing still
    // watches the same set as one that rebuilds.
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const bool mayDecide = authz.can(QStringLiteral("hr.advances.decide"));
    const bool everywhere = authz.canEverywhere(QStringLiteral("hr.payroll.run"));
    const auto read = m_watcher.watch(payrollAdvancesProvider);
    // Only what is joined here can cause a redraw. With language "en", the right to decide, no
    // payroll right everywhere and a finished read without error, it starts "en1000"; a pending
    // advance a1 of 50000, all remaining and within the cap, adds "|a1pending50000500001". The
    // four flags also keep it from matching the empty signature of a new tab, so the first run
    // draws.
    QString signature = t.language() + QString::number(mayDecide) + QString::number(everywhere)
                        + QString::number(read.isLoading()) + QString::number(read.hasError());
    if (const auto *list = read.value())
        for (const api::SalaryAdvance &advance : *list)
            signature += u'|' + advance.id + advance.status
                         + QString::number(advance.amountPiastres)
                         + QString::number(advance.remainingPiastres)
                         + QString::number(advance.withinCap);
    if (signature == m_signature)
        return;
    m_signature = signature;
    // The column is emptied as a whole, button and stretch included, so a rebuild does not stack a
    // second set of widgets under the first.
    payrollClear(m_column);
    // Recording an advance hangs on the same right as deciding one. The right is part of the
    // signature, so the button comes and goes when it changes.
    if (mayDecide)
        m_column->addWidget(payrollAddButton(
            t(QStringLiteral("sulvane.recordAdvance")), QStringLiteral("payroll-record-advance"),
            [this] { (void)showRecordAdvanceDialog(this, m_container); }));
    ListStates states{QStringLiteral("sulvane.advancesLoadError"),
                      QStringLiteral("sulvane.noAdvances"),
                      QStringLiteral("sulvane.noAdvancesHint"),
                      QStringLiteral("hand-coins"),
                      QStringLiteral("payroll-advances"),
                      [this] { m_container.invalidate(payrollAdvancesProvider); }};
    payrollStates<api::SalaryAdvance>(
        m_column, read, t, format, states,
        [&](const QList<api::SalaryAdvance> &advances) -> QWidget * {
            auto *card = new kit::DashListCard;
            card->setObjectName(QStringLiteral("payroll-advances-list"));
            for (const api::SalaryAdvance &advance : advances) {
                // The number of instalments goes in as the count, which lets the translation
                // choose its plural form, while the amount is an ordinary text argument.
                state::TranslateOptions count;
                count.count = double(advance.installments);
                count.args
                    = textArgs({{"amount", format.fmtMoney(double(advance.amountPiastres))}}).args;
                QStringList meta{t(QStringLiteral("sulvane.advanceMeta"), count)};
                if (advance.reason && !advance.reason->isEmpty())
                    meta << *advance.reason;
                // The order of the pushes is the order handed to the row. An approved advance gets
                // cap note, remaining amount and status; a pending one gets cap note, status and,
                // for someone who may decide, the review button; a rejected one gets its status
                // alone.
                std::vector<QWidget *> trailing;
                if (advance.status == u"pending" || advance.status == u"approved")
                    trailing.push_back(pmCapNote(advance, everywhere, t, format));
                if (advance.status == u"approved")
                    trailing.push_back(payrollFigure(
                        t(QStringLiteral("sulvane.remaining"),
                          textArgs(
                              {{"amount", format.fmtMoney(double(advance.remainingPiastres))}})),
                        true));
                trailing.push_back(new kit::DashStatusPill(
                    pmOr(t, QStringLiteral("staff.req_") + advance.status, advance.status),
                    pmAdvanceTone(advance.status)));
                if (mayDecide && advance.status == u"pending") {
                    auto *review = new kit::DashButton(t(QStringLiteral("sulvane.review")));
                    review->setObjectName(QStringLiteral("advance-review-") + advance.id);
                    review->setVariant(kit::DashButtonVariant::Outline);
                    review->setButtonSize(kit::DashButtonSize::Compact);
                    // The advance is captured by value, because the loop's reference is gone by
                    // the time the button is pressed. The dialog therefore gets the advance as it
                    // was when the row was drawn.
                    review->setAction([this, advance] {
                        (void)showReviewAdvanceDialog(this, m_container, advance);
                    });
                    trailing.push_back(review);
                }
                QWidget *row = payrollRichRow(advance.employeeName.value_or(QStringLiteral("—")),
                                              {}, meta.join(QStringLiteral(" · ")), trailing);
                row->setObjectName(QStringLiteral("advance-") + advance.id);
                card->addRow(row);
            }
            return card;
        });
    m_column->addStretch(1);
}

// The watcher calls apply() again later, but the first drawing is done here, after the column is
// in place.
ExpensesTab::ExpensesTab(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("payroll-expenses-tab"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
    apply();
}

void ExpensesTab::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const bool mayLog = authz.can(QStringLiteral("hr.expense_advances.log"));
    const bool everywhere = authz.canEverywhere(QStringLiteral("hr.payroll.run"));
    const QString branch = m_watcher.watch(state::scopeProvider).branchId.value_or(QString());
    // The provider is made for the chosen branch, so a change of scope makes the next run watch
    // another list. The same object is kept for the reload below.
    const auto provider = payrollExpensesProvider(branch);
    const auto read = m_watcher.watch(provider);
    // The branch has to be part of the signature even when two branches have equal lists, for
    // instance both empty: the reload callback holds the provider of the branch it was built for,
    // and without a rebuild it would go on reloading the old one.
    QString signature = t.language() + branch + QString::number(mayLog)
                        + QString::number(everywhere) + QString::number(read.isLoading())
                        + QString::number(read.hasError());
    if (const auto *list = read.value())
        for (const api::ExpenseAdvance &expense : *list)
            signature += u'|' + expense.id + expense.employeeName + expense.via
                         + QString::number(expense.amountPiastres);
    if (signature == m_signature)
        return;
    m_signature = signature;
    payrollClear(m_column);
    // The first callback opens the dialog; the second only warms the list of branches ahead of it.
    if (mayLog)
        m_column->addWidget(payrollAddButton(
            t(QStringLiteral("sulvane.logExpense")), QStringLiteral("payroll-log-expense"),
            [this] { (void)showExpenseAdvanceDialog(this, m_container); },
            [this] { state::DashPrefetcher(m_container).warm(state::branchesProvider); }));
    // Stands outside payrollStates, so the note is there while the list loads, fails or is empty.
    m_column->addWidget(rulesText(t(QStringLiteral("sulvane.expenseNever")), true, true));
    ListStates states{QStringLiteral("sulvane.expensesLoadError"),
                      QStringLiteral("sulvane.noExpenses"),
                      QStringLiteral("sulvane.noExpensesHint"),
                      QStringLiteral("wallet"),
                      QStringLiteral("payroll-expenses"),
                      [this, provider] { m_container.invalidate(provider); }};
    payrollStates<api::ExpenseAdvance>(
        m_column, read, t, format, states,
        [&](const QList<api::ExpenseAdvance> &expenses) -> QWidget * {
            auto *card = new kit::DashListCard;
            card->setObjectName(QStringLiteral("payroll-expenses-list"));
            for (const api::ExpenseAdvance &expense : expenses) {
                QStringList meta{expense.purpose, format.fmtDate(expense.givenOn.toStdString()),
                                 pmOr(t, QStringLiteral("sulvane.via_") + expense.via, expense.via),
                                 expense.handedByName.value_or(QString())};
                // Empty parts go before the join, or a row without a handing person would end in a
                // dangling separator. Purpose, date and channel then give three parts with two
                // dots between them.
                meta.removeAll(QString());
                std::vector<QWidget *> trailing{
                    payrollFigure(format.fmtMoney(double(expense.amountPiastres)))};
                // Correcting is offered only for money that came from the till, and only to
                // someone who may run payroll in every branch; the right to log expenses does not
                // count here.
                if (everywhere && expense.via == u"till") {
                    auto *correct = new kit::DashButton(t(QStringLiteral("sulvane.correctTag")));
                    correct->setObjectName(QStringLiteral("expense-correct-") + expense.id);
                    correct->setVariant(kit::DashButtonVariant::Ghost);
                    correct->setButtonSize(kit::DashButtonSize::Compact);
                    correct->setAction([this, expense] {
                        (void)showCorrectExpenseTagDialog(this, m_container, expense);
                    });
                    trailing.push_back(correct);
                }
                QWidget *row = payrollRichRow(expense.employeeName, {},
                                              meta.join(QStringLiteral(" · ")), trailing);
                row->setObjectName(QStringLiteral("expense-") + expense.id);
                card->addRow(row);
            }
            return card;
        });
    m_column->addStretch(1);
}

HistoryTab::HistoryTab(platform::ProviderContainer &container,
                       std::function<void(const QString &periodId)> openSheet, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
    , m_openSheet(std::move(openSheet))
{
    setObjectName(QStringLiteral("payroll-history-tab"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    apply();
}

// Does not build the sheet itself. It passes the id to the callback given at construction, and
// without a callback the call does nothing.
void HistoryTab::openHistory(const api::PayrollPeriod &period)
{
    if (m_openSheet)
        m_openSheet(period.id);
}

kit::DashOverlayRoute *showHistorySheet(QWidget *context, platform::ProviderContainer &container,
                                        const api::PayrollPeriod &period)
{
    // The view is told before the panel opens, and told again with no id when the route is
    // destroyed. The context serves as the connection's receiver, so Qt drops the link if the
    // context goes first.
    container.notifier(payrollViewProvider).showHistory(period.id);
    kit::DashOverlayRoute *route
        = kit::showDashSidePanel(context, [&container, period](kit::DashOverlayRoute *panel) {
              // The period is copied into the builder, so the panel does not lean on the caller's
              // reference. The container is not copied and must outlive both panel and connection.
              return new HistorySheet(container, panel, period);
          });
    // The view forgets the sheet once it closes, unless the page went first.
    QObject::connect(route, &QObject::destroyed, context, [&container] {
        container.notifier(payrollViewProvider).showHistory(std::nullopt);
    });
    return route;
}

void HistoryTab::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const PayrollShown shown = m_watcher.watch(payrollShownProvider);
    // The current period data may be absent, and is then treated as having no history.
    const QList<api::PayrollPeriod> periods
        = shown.current ? shown.current->history : QList<api::PayrollPeriod>();
    // Here the signature holds the language and each period's id, status and net total. A period
    // moving to another status is therefore redrawn with a new pill and, if it became settled, a
    // new button action.
    QString signature = t.language();
    for (const api::PayrollPeriod &period : periods)
        signature += u'|' + period.id + period.status + QString::number(period.totalNetPiastres);
    if (signature == m_signature)
        return;
    m_signature = signature;
    payrollClear(m_column);
    if (periods.isEmpty()) {
        auto *none = new kit::DashEmptyState(t(QStringLiteral("sulvane.noHistory")),
                                             t(QStringLiteral("sulvane.noHistoryHint")),
                                             QStringLiteral("history"), nullptr, true);
        none->setObjectName(QStringLiteral("payroll-history-empty"));
        m_column->addWidget(none);
        m_column->addStretch(1);
        return;
    }
    auto *card = new kit::DashListCard;
    card->setObjectName(QStringLiteral("payroll-history-list"));
    for (const api::PayrollPeriod &period : periods) {
        const PayPhase phase = pmPhaseOf(period);
        // Decided once and used three times: for the subtitle, for what the button opens and for
        // what is prefetched. These must agree, while the phase above only picks the pill's text
        // and tone.
        const bool unsettled = isUnsettledStatus(period.status);
        QString subtitle = format.fmtDate(period.startDate.toStdString()) + QStringLiteral(" → ")
                           + format.fmtDate(period.endDate.toStdString());
        if (unsettled)
            subtitle += QStringLiteral(" · ") + t(QStringLiteral("sulvane.notFullyPaid"));
        auto *pill = new kit::DashStatusPill(
            t(phaseKey(phase)), phase == PayPhase::Paid       ? design::DashTone::Success
                                : phase == PayPhase::Approved ? design::DashTone::Info
                                                              : design::DashTone::Neutral);
        auto *open = new kit::DashButton(t(QStringLiteral("sulvane.openPeriod")));
        open->setObjectName(QStringLiteral("history-open-") + period.id);
        open->setVariant(kit::DashButtonVariant::Ghost);
        open->setButtonSize(kit::DashButtonSize::Compact);
        // An unsettled period becomes the month shown by the view, whereas a settled one opens as
        // a sheet over the page.
        open->setAction([this, period, unsettled] {
            if (unsettled)
                m_container.notifier(payrollViewProvider).openMonth(period.id);
            else
                openHistory(period);
        });
        // The warmed key must equal the one read after the press, or the prefetch is wasted. For a
        // settled period that is the key HistorySheet watches, with false and the period's id.
        open->setOnIntent([this, period, unsettled] {
            state::DashPrefetcher(m_container)
                .warm(payrollOlderSlipsProvider(unsettled ? olderKey(period)
                                                          : OlderKey{false, period.id}));
        });
        QWidget *row = payrollRichRow(
            period.name, {}, subtitle,
            {payrollFigure(format.fmtMoney(double(period.totalNetPiastres))), pill, open});
        row->setObjectName(QStringLiteral("history-") + period.id);
        card->addRow(row);
    }
    m_column->addWidget(card);
    m_column->addStretch(1);
}

} // namespace velto::team
