// The payroll page's earlier periods, and the side sheet of a settled one's frozen payslips.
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

PayPhase phaseOfPeriod(const api::PayrollPeriod &period)
{
    return payPhaseOf(period.status);
}

// One period's payslips in a side panel. The period is a copy taken at opening, so title and hint
// stay as they were, while apply() empties and refills the column whenever a watched provider
// changes.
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
        // Three statuses count as approved. Any other one, an unknown status included, gets the
        // subtitle of a period that was never approved.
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
        // The listener, the watch in apply(), the retry and the tab's prefetch for a settled
        // period all build the same key, false plus the period's id. Change it in one place only
        // and a retry would reload, or a hover warm, something the sheet does not show.
        listenStaffRefreshFailure(m_watcher, this,
                                  payrollOlderSlipsProvider(OlderKey{false, m_period.id}));
        // The first pass fills the column and sets up the watches. It dereferences m_column, so it
        // has to come after the layout is made.
        apply();
    }

private:
    void apply()
    {
        const state::Translator t = m_watcher.watch(state::tProvider);
        const state::DashFormat format = m_watcher.watch(state::formatProvider);
        const PayrollShown shown = m_watcher.watch(payrollShownProvider);
        const auto read = m_watcher.watch(payrollOlderSlipsProvider(OlderKey{false, m_period.id}));
        // Cleared on each pass, or the new rows would land below those of the pass before.
        payrollClear(m_column);
        // The slips come as a variant. Only the alternative that holds a payslip list gives rows
        // here; with another one the list stays empty.
        QList<api::Payslip> slips;
        if (const auto *value = read.value())
            if (const auto *stored = std::get_if<QList<api::Payslip>>(&value->slips))
                slips = *stored;
        // A value wins over an error, so payslips already loaded stay up when a refresh fails. The
        // error shows only with no value and no retry under way; the remaining cases count as
        // loading.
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
        payrollStates<api::Payslip>(
            m_column, list, t, format, states, [&](const QList<api::Payslip> &rows) -> QWidget * {
                auto *card = new kit::DashListCard;
                // Caps the rows built at once, and the last row tells the rest: with 60 payslips
                // and 50 listed, it speaks of 10 more.
                const qsizetype listed = kit::dashRowsShown(qsizetype(rows.size()));
                for (const api::Payslip &slip : rows.mid(0, listed)) {
                    // The name comes from the payslip itself, then from the employee list by id,
                    // and is a dash if neither knows the person.
                    QString name = slip.employeeName.value_or(QString());
                    if (name.isEmpty()) {
                        const auto found = shown.employees.constFind(slip.employeeId);
                        name = found == shown.employees.constEnd() ? QStringLiteral("—")
                                                                   : found->name;
                    }
                    auto *row = new kit::DashListRow(name);
                    // A missing and an empty method both read as unpaid. Otherwise the method
                    // completes a text key, "cash" giving "sulvane.pay_cash", and the method as
                    // stored is handed along as the fallback.
                    const QString method = slip.paidMethod.value_or(QString());
                    row->setSubtitle(
                        method.isEmpty()
                            ? t(QStringLiteral("sulvane.unpaid"))
                            : state::textOr(t, QStringLiteral("sulvane.pay_") + method, method));
                    row->setValue(format.fmtMoney(slip.netPiastres), true);
                    card->addRow(row);
                }
                if (listed < qsizetype(rows.size()))
                    card->addRow(new kit::DashMoreRow(
                        state::moreRowsText(format, t, qsizetype(rows.size()) - listed)));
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

// Passes on only the id, to the callback given at construction; if that is empty, nothing happens.
// The tab itself opens no sheet.
void HistoryTab::openHistory(const api::PayrollPeriod &period)
{
    if (m_openSheet)
        m_openSheet(period.id);
}

kit::DashOverlayRoute *showHistorySheet(QWidget *context, platform::ProviderContainer &container,
                                        const api::PayrollPeriod &period)
{
    // The view learns of the sheet before the panel is made, and is told nullopt when the route is
    // destroyed, so the two calls have to stay a pair.
    container.notifier(payrollViewProvider).showHistory(period.id);
    // The period is captured by copy, since the caller's reference need not last until the panel
    // is built.
    kit::DashOverlayRoute *route
        = kit::showDashSidePanel(context, [&container, period](kit::DashOverlayRoute *panel) {
              return new HistorySheet(container, panel, period);
          });
    // The view forgets the sheet once it closes, unless the page went first.
    QObject::connect(route, &QObject::destroyed, context, [&container] {
        // The connection's receiver is `context`, so Qt drops it together with the page, and this
        // lambda, which holds the container by reference, is not called after that.
        container.notifier(payrollViewProvider).showHistory(std::nullopt);
    });
    return route;
}

void HistoryTab::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const PayrollShown shown = m_watcher.watch(payrollShownProvider);
    const QList<api::PayrollPeriod> periods
        = shown.current ? shown.current->history : QList<api::PayrollPeriod>();
    // Language plus each period's id, status and net total, for example "en|p1paid500000" for one
    // paid period. A pass that yields the same text keeps the rows and their buttons as they are;
    // a field has to be part of it for its change alone to rebuild them.
    QString signature = t.language();
    for (const api::PayrollPeriod &period : periods)
        signature
            += u'|' + period.id + period.status + QString::number(period.totalNetPiastres.value());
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
    const qsizetype listed = kit::dashRowsShown(qsizetype(periods.size()));
    for (const api::PayrollPeriod &period : periods.mid(0, listed)) {
        const PayPhase phase = phaseOfPeriod(period);
        // Decides three things below: the note in the subtitle, what the button opens, and which
        // payslips are fetched ahead.
        const bool unsettled = isUnsettledStatus(period.status);
        QString subtitle = format.fmtDate(state::readDateText(period.startDate))
                           + QStringLiteral(" → ")
                           + format.fmtDate(state::readDateText(period.endDate));
        if (unsettled)
            subtitle += QStringLiteral(" · ") + t(QStringLiteral("sulvane.notFullyPaid"));
        // Paid is green and approved is informative; every other phase stays neutral.
        auto *pill = new kit::DashStatusPill(
            t(phaseKey(phase)), phase == PayPhase::Paid       ? design::DashTone::Success
                                : phase == PayPhase::Approved ? design::DashTone::Info
                                                              : design::DashTone::Neutral);
        auto *open = new kit::DashButton(t(QStringLiteral("sulvane.openPeriod")));
        open->setObjectName(QStringLiteral("history-open-") + period.id);
        open->setVariant(kit::DashButtonVariant::Ghost);
        open->setButtonSize(kit::DashButtonSize::Compact);
        // An unsettled period opens as a month in the view, a settled one as the frozen sheet. The
        // period is copied into the lambda because the loop's reference points into a list that is
        // gone once apply() returns.
        open->setAction([this, period, unsettled] {
            if (unsettled)
                m_container.notifier(payrollViewProvider).openMonth(period.id);
            else
                openHistory(period);
        });
        // Intent comes before the click, so the payslips can be on their way by then. The key has
        // to match what the click leads to: for a settled period that is the sheet's own key.
        open->setOnIntent([this, period, unsettled] {
            state::DashPrefetcher(m_container)
                .warm(payrollOlderSlipsProvider(unsettled ? olderKey(period)
                                                          : OlderKey{false, period.id}));
        });
        QWidget *row
            = payrollRichRow(period.name, {}, subtitle,
                             {payrollFigure(format.fmtMoney(period.totalNetPiastres)), pill, open});
        row->setObjectName(QStringLiteral("history-") + period.id);
        card->addRow(row);
    }
    if (listed < qsizetype(periods.size()))
        card->addRow(new kit::DashMoreRow(
            state::moreRowsText(format, t, qsizetype(periods.size()) - listed)));
    m_column->addWidget(card);
    m_column->addStretch(1);
}

} // namespace velto::team
