// The payroll page's tabs of money handed out ahead of a payslip: the salary advances with their
// cap state, and the expense advances of the chosen branch.
#include "team/payroll_tabs.h"

#include "team/data/team_format.h"
#include "team/payroll_dialogs.h"
#include "team/payroll_rows.h"
#include "team/refresh_toast.h"
#include "team/rules_cards.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/more_row.h"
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

// A status that matches none of the three gets the neutral tone, so its pill still shows.
design::DashTone advanceTone(const QString &status)
{
    if (status == u"pending")
        return design::DashTone::Warning;
    if (status == u"approved")
        return design::DashTone::Success;
    if (status == u"rejected")
        return design::DashTone::Danger;
    return design::DashTone::Neutral;
}

// Within the cap, or over it: told as the owner's to settle to one who may not run payroll in
// every branch.
QWidget *capNote(const api::SalaryAdvance &advance, bool everywhere, const state::Translator &t,
                 const state::DashFormat &format)
{
    auto *note = new QWidget;
    note->setObjectName(QStringLiteral("advance-cap-") + advance.id);
    auto *line = new QHBoxLayout(note);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    // The cap is looked at first, so `everywhere` changes the wording only for an advance over it.
    const QString pill = advance.withinCap ? t(QStringLiteral("sulvane.withinCap"))
                         : everywhere      ? t(QStringLiteral("sulvane.overCap"))
                                           : t(QStringLiteral("sulvane.overCapOwner"));
    line->addWidget(new kit::DashStatusPill(pill, advance.withinCap ? design::DashTone::Success
                                                                    : design::DashTone::Warning));
    // The cap may be absent; then the pill stands alone. The first figure is what is outstanding,
    // not the amount of this one advance.
    if (advance.capPiastres) {
        QLabel *figures
            = rulesText(t(QStringLiteral("sulvane.capFigures"),
                          textArgs({{"owed", format.fmtMoney(advance.outstandingPiastres)},
                                    {"cap", format.fmtMoney(*advance.capPiastres)}})),
                        true, true);
        // A figure never breaks across lines.
        figures->setWordWrap(false);
        line->addWidget(figures);
    }
    return note;
}

} // namespace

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
    // Fills the column for the first time and makes the watches whose changes call apply() again.
    apply();
}

// Rebuilds the whole column from the current reads, but only when their signature differs from the
// last one built. The watches come before that early return, so an apply that draws nothing still
// reads each provider the tab follows.
void AdvancesTab::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const bool mayDecide = authz.can(QStringLiteral("hr.advances.decide"));
    const bool everywhere = authz.canEverywhere(QStringLiteral("hr.payroll.run"));
    const auto read = m_watcher.watch(payrollAdvancesProvider);
    // A text fingerprint of the reads. With language "en", the right to decide, no payroll right
    // everywhere, and neither loading nor error, it starts "en1000". A pending advance "a1" of
    // 50000 piastres, all of it remaining and within the cap, then adds "|a1pending50000500001".
    QString signature = t.language() + QString::number(mayDecide) + QString::number(everywhere)
                        + QString::number(read.isLoading()) + QString::number(read.hasError());
    if (const auto *list = read.value())
        for (const api::SalaryAdvance &advance : *list)
            signature += u'|' + advance.id + advance.status
                         + QString::number(advance.amountPiastres.value())
                         + QString::number(advance.remainingPiastres.value())
                         + QString::number(advance.withinCap);
    // An equal signature leaves the widgets alone, so a refresh that brought the same values does
    // not replace buttons and rows under the user's pointer.
    if (signature == m_signature)
        return;
    m_signature = signature;
    payrollClear(m_column);
    // Added outside payrollStates, so the button does not depend on whether the list is loading,
    // failed, empty or filled. Without the right to decide it is not created at all.
    if (mayDecide)
        m_column->addWidget(payrollAddButton(
            t(QStringLiteral("sulvane.recordAdvance")), QStringLiteral("payroll-record-advance"),
            [this] { (void)showRecordAdvanceDialog(this, m_container); }));
    // The members are given by position and the first five are strings, so two swapped keys would
    // still compile. The closing callback invalidates the same provider that apply() watches, and
    // the new read comes back through the watcher.
    ListStates states{QStringLiteral("sulvane.advancesLoadError"),
                      QStringLiteral("sulvane.noAdvances"),
                      QStringLiteral("sulvane.noAdvancesHint"),
                      QStringLiteral("hand-coins"),
                      QStringLiteral("payroll-advances"),
                      [this] { m_container.invalidate(payrollAdvancesProvider); }};
    // The builder captures apply()'s locals by reference, so it must be run before this call
    // returns and must not be stored. The button actions made inside it live longer and therefore
    // capture by value.
    payrollStates<api::SalaryAdvance>(
        m_column, read, t, format, states,
        [&](const QList<api::SalaryAdvance> &advances) -> QWidget * {
            auto *card = new kit::DashListCard;
            card->setObjectName(QStringLiteral("payroll-advances-list"));
            // Limits how many row widgets are built. If dashRowsShown answered 200 for 250
            // advances, the loop would build the first 200 and the closing row would speak of the
            // other 50.
            const qsizetype shown = kit::dashRowsShown(qsizetype(advances.size()));
            for (const api::SalaryAdvance &advance : advances.mid(0, shown)) {
                // The text needs both a count and an argument, so the options are put together by
                // hand: the installments go in as the count, and only the args are taken from what
                // textArgs returns.
                state::TranslateOptions count;
                count.count = double(advance.installments);
                count.args = textArgs({{"amount", format.fmtMoney(advance.amountPiastres)}}).args;
                QStringList meta{t(QStringLiteral("sulvane.advanceMeta"), count)};
                // An absent or blank reason is left out, as joining it would leave a separator
                // with nothing after it.
                if (advance.reason && !advance.reason->isEmpty())
                    meta << *advance.reason;
                // The order of pushing is the order handed to the row. An approved advance gets
                // the cap note, the remaining figure and the status pill; a pending one gets the
                // cap note, the pill and perhaps the review button; a rejected one gets the pill
                // alone.
                std::vector<QWidget *> trailing;
                if (advance.status == u"pending" || advance.status == u"approved")
                    trailing.push_back(capNote(advance, everywhere, t, format));
                if (advance.status == u"approved")
                    trailing.push_back(payrollFigure(
                        t(QStringLiteral("sulvane.remaining"),
                          textArgs({{"amount", format.fmtMoney(advance.remainingPiastres)}})),
                        true));
                // The key is made from the status, such as "staff.req_pending", and the raw status
                // goes along as the text to use in its place.
                trailing.push_back(new kit::DashStatusPill(
                    state::textOr(t, QStringLiteral("staff.req_") + advance.status, advance.status),
                    advanceTone(advance.status)));
                if (mayDecide && advance.status == u"pending") {
                    auto *review = new kit::DashButton(t(QStringLiteral("sulvane.review")));
                    review->setObjectName(QStringLiteral("advance-review-") + advance.id);
                    review->setVariant(kit::DashButtonVariant::Outline);
                    review->setButtonSize(kit::DashButtonSize::Compact);
                    // Copies the advance, because the loop's reference points into the read's list
                    // while the button stays after apply() has ended.
                    review->setAction([this, advance] {
                        (void)showReviewAdvanceDialog(this, m_container, advance);
                    });
                    trailing.push_back(review);
                }
                // The dash stands in only for an absent name; a name that is present but blank is
                // passed on as it is.
                QWidget *row = payrollRichRow(advance.employeeName.value_or(QStringLiteral("—")),
                                              {}, meta.join(QStringLiteral(" · ")), trailing);
                row->setObjectName(QStringLiteral("advance-") + advance.id);
                card->addRow(row);
            }
            if (shown < qsizetype(advances.size()))
                card->addRow(new kit::DashMoreRow(
                    state::moreRowsText(format, t, qsizetype(advances.size()) - shown)));
            return card;
        });
    // Takes up the spare height below the list, so the widgets stay at the top of the tab.
    m_column->addStretch(1);
}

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

// Works as AdvancesTab::apply() does, with one difference: which provider is read depends on the
// branch in scope, so a change of branch leads here again and on to another list.
void ExpensesTab::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const bool mayLog = authz.can(QStringLiteral("hr.expense_advances.log"));
    const bool everywhere = authz.canEverywhere(QStringLiteral("hr.payroll.run"));
    // With no branch chosen, the provider is asked for with an empty branch id.
    const QString branch = m_watcher.watch(state::scopeProvider).branchId.value_or(QString());
    // Kept in a variable so that the watch and the later invalidation name the same provider, the
    // one for this branch.
    const auto provider = payrollExpensesProvider(branch);
    const auto read = m_watcher.watch(provider);
    // The branch is part of the signature, so switching between two branches rebuilds the tab even
    // when both lists are empty and the flags agree.
    QString signature = t.language() + branch + QString::number(mayLog)
                        + QString::number(everywhere) + QString::number(read.isLoading())
                        + QString::number(read.hasError());
    if (const auto *list = read.value())
        for (const api::ExpenseAdvance &expense : *list)
            signature += u'|' + expense.id + expense.employeeName + expense.via
                         + QString::number(expense.amountPiastres.value());
    if (signature == m_signature)
        return;
    m_signature = signature;
    payrollClear(m_column);
    // The second callback warms the branches provider, so that its data can already be on its way
    // when the dialog opens.
    if (mayLog)
        m_column->addWidget(payrollAddButton(
            t(QStringLiteral("sulvane.logExpense")), QStringLiteral("payroll-log-expense"),
            [this] { (void)showExpenseAdvanceDialog(this, m_container); },
            [this] { state::DashPrefetcher(m_container).warm(state::branchesProvider); }));
    // This note also stands outside payrollStates, so it is shown whatever state the list is in.
    m_column->addWidget(rulesText(t(QStringLiteral("sulvane.expenseNever")), true, true));
    ListStates states{QStringLiteral("sulvane.expensesLoadError"),
                      QStringLiteral("sulvane.noExpenses"),
                      QStringLiteral("sulvane.noExpensesHint"),
                      QStringLiteral("wallet"),
                      QStringLiteral("payroll-expenses"),
                      [this, provider] { m_container.invalidate(provider); }};
    // As in the other tab, the builder holds references to locals and may run only during this
    // call.
    payrollStates<api::ExpenseAdvance>(
        m_column, read, t, format, states,
        [&](const QList<api::ExpenseAdvance> &expenses) -> QWidget * {
            auto *card = new kit::DashListCard;
            card->setObjectName(QStringLiteral("payroll-expenses-list"));
            const qsizetype shown = kit::dashRowsShown(qsizetype(expenses.size()));
            for (const api::ExpenseAdvance &expense : expenses.mid(0, shown)) {
                QStringList meta{
                    expense.purpose, format.fmtDate(state::readDateText(expense.givenOn)),
                    state::textOr(t, QStringLiteral("sulvane.via_") + expense.via, expense.via),
                    expense.handedByName.value_or(QString())};
                // Drops the blank parts before joining, whether they were absent or merely empty,
                // since a null QString equals an empty one. A purpose, a date and a via with no
                // name of who handed it over give three parts and two separators.
                meta.removeAll(QString());
                std::vector<QWidget *> trailing{
                    payrollFigure(format.fmtMoney(expense.amountPiastres))};
                // The correction is offered only for an expense with the via "till", and only to
                // someone who may run payroll in every branch; the right to log expenses is not
                // enough.
                if (everywhere && expense.via == u"till") {
                    auto *correct = new kit::DashButton(t(QStringLiteral("sulvane.correctTag")));
                    correct->setObjectName(QStringLiteral("expense-correct-") + expense.id);
                    correct->setVariant(kit::DashButtonVariant::Ghost);
                    correct->setButtonSize(kit::DashButtonSize::Compact);
                    // The expense is copied for the same reason as the advance above: the button
                    // outlives the loop.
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
            // The closing row appears only when rows were held back, and its number is the total
            // less those shown.
            if (shown < qsizetype(expenses.size()))
                card->addRow(new kit::DashMoreRow(
                    state::moreRowsText(format, t, qsizetype(expenses.size()) - shown)));
            return card;
        });
    m_column->addStretch(1);
}

} // namespace velto::team
