/*
 * Draws the payroll page from watched providers and runs its actions. apply() is the centre: a
 * watched change leads back to it, it updates the header, the tab and the address-bound sheets,
 * and it rebuilds the notices and figures only when a signature of their data has changed. The
 * action buttons read the providers again at the press, then open a dialog or start a free
 * coroutine that holds the page by QPointer, since the page may close first. Opening a payslip or
 * a settled month goes through an address panel, whose sync() follows the navigator.
 */
#include "team/payroll_page.h"

#include "team/data/payroll_errors.h"
#include "team/data/payroll_exports.h"
#include "team/data/payroll_queries.h"
#include "team/data/setup_data.h"
#include "team/data/staff_queries.h"
#include "team/data/team_format.h"
#include "team/data/week.h"
#include "team/page_gate.h"
#include "team/payroll_dialogs.h"
#include "team/payroll_sheet.h"
#include "team/payroll_steps.h"
#include "team/payroll_tabs.h"
#include "team/refresh_button.h"
#include "team/refresh_toast.h"
#include "team/rules_banner.h"
#include "team/rules_cards.h"

#include "pages/address_panel.h"
#include "pages/confirm.h"
#include "pages/list_export.h"
#include "pages/read_mark.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/stats.h"
#include "kit/tabs.h"
#include "kit/toast.h"
#include "shell/services.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/exports/gather.h"
#include "state/gateways/files.h"
#include "state/i18n/providers.h"
#include "state/providers/export_cover.h"
#include "state/providers/exporter.h"
#include "state/scope/state.h"

#include "api/client/facade.h"
#include "api/client/staff.h"
#include "design/tokens/typography.h"
#include "platform/clock.h"
#include "platform/future.h"
#include "platform/provider_async.h"

#include <QCoroTask>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace velto::team {

namespace {

// An amount in a redraw's signature; "-" for none.
QString moneySignature(std::optional<state::Piastres> amount)
{
    // The dash keeps a missing sum apart from a sum of 0, so going from one to the other redraws
    // the figures.
    return amount ? QString::number(amount->value()) : QStringLiteral("-");
}

// Started detached by approve(), so the page may close before the answer. The container is used
// after the wait without a check and has to outlive the request.
QCoro::Task<> generatePayroll(QPointer<QWidget> page, platform::ProviderContainer *container,
                              QString periodId)
{
    const state::StaleMarker staffStale(*container, stale::staff());
    try {
        (void)co_await container->read(state::apiProvider)->staff().generatePeriod(periodId);
        // Marked before the page is looked at: the approval has changed the staff data whether or
        // not anyone is still here to see the toast.
        staffStale();
        if (page)
            kit::DashToast::success(
                page, container->read(state::tProvider)(QStringLiteral("sulvane.approved")));
    } catch (...) {
        const auto error = std::current_exception();
        if (page)
            kit::DashToast::error(page, payrollErrorText(error, container->read(state::tProvider),
                                                         container->read(state::formatProvider)));
    }
}

// The pay lists through the exporter with the brand's logo; a failure on the way is told in the
// payroll's own words.
QCoro::Task<> exportPayLists(QPointer<QWidget> page, platform::ProviderContainer *container,
                             state::ExcelConfig config)
{
    const state::Translator t = container->read(state::tProvider);
    try {
        // Stays empty when the brand's read throws. That read has its own try so that its failure
        // does not reach the outer catch, which would end the export.
        std::optional<api::PublicBrand> brand;
        try {
            brand = co_await platform::readFuture(*container, shell::publicBrandProvider);
        } catch (...) {
            // The workbook goes out without the logo.
        }
        // The organisation's name not in yet (just after sign-in): read it, the file names it.
        if (config.cover && config.cover->place.isEmpty()) {
            // Unlike the logo, this read is not optional: if it throws, the outer catch shows the
            // error and no workbook is made.
            const state::ExportCover read = co_await state::organisationCoverRead(*container);
            config.cover->place = read.place;
            config.cover->placeLabel = read.placeLabel;
        }
        // Checked only after the waits above, as the page may have closed during them; then the
        // export ends here without a file or a message.
        if (page) {
            config.logoUrl = state::exportLogoUrl(brand);
            (void)co_await pages::runExcelExport(QPointer<QWidget>(page.data()),
                                                 container->read(state::exporterProvider), t,
                                                 std::move(config));
        }
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (page)
            kit::DashToast::error(
                page.data(), payrollErrorText(failure, t, container->read(state::formatProvider)));
    }
}

// The service's CSV of the period, saved byte for byte.
QCoro::Task<> savePeriodCsv(QPointer<QWidget> page, platform::ProviderContainer *container,
                            api::PayrollPeriod period)
{
    // Both are read before the first wait, so the error text uses the language and formats in
    // force when the button was pressed.
    const state::Translator t = container->read(state::tProvider);
    const state::DashFormat format = container->read(state::formatProvider);
    try {
        auto request = container->read(state::apiProvider)->staff().exportPeriodCsv(period.id);
        const QString text = co_await std::move(request);
        const auto files = container->read(state::fileGatewayProvider);
        // Read for the file name only, which payrollCsvName builds from the period and the
        // organisation's place. The page is not checked here: the file is saved even if the page
        // has closed, and only the error toast needs it.
        const state::ExportCover cover = co_await state::organisationCoverRead(*container);
        auto saving = state::saveText(*files, text, payrollCsvName(period, cover.place));
        (void)co_await std::move(saving);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (page)
            kit::DashToast::error(page.data(), payrollErrorText(failure, t, format));
    }
}

// Deletes at once rather than with deleteLater, so old rows never stand beside the new ones added
// straight after. takeAt hands over the layout item, which has to be deleted apart from its
// widget; a stretch has no widget, and deleting null does nothing.
void deleteRowsNow(QVBoxLayout *column)
{
    while (QLayoutItem *item = column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace

PayrollBody::PayrollBody(platform::ProviderContainer &container,
                         std::shared_ptr<platform::widgets::PageNavigator> navigator,
                         QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { apply(); })
    , m_resume(this, [this] { resumed(); })
{
    setObjectName(QStringLiteral("payroll-body"));
    const state::Translator t = container.read(state::tProvider);
    m_refresh = new SulvaneRefreshButton(container);
    m_refresh->setObjectName(QStringLiteral("payroll-refresh"));
    // A holder for the phase pill, which apply() throws away and makes again; the header itself
    // keeps this one widget.
    m_phase = new QWidget;
    m_phase->setObjectName(QStringLiteral("payroll-phase"));
    (void)new QHBoxLayout(m_phase);
    m_phase->layout()->setContentsMargins(0, 0, 0, 0);
    m_approve = new kit::DashButton(t(QStringLiteral("sulvane.approve")));
    m_approve->setObjectName(QStringLiteral("payroll-approve"));
    m_approve->setVariant(kit::DashButtonVariant::Primary);
    m_approve->setIcon(QStringLiteral("badge-check"));
    m_approve->setAction([this] { approve(); });
    m_subtitle = rulesText(t(QStringLiteral("sulvane.payrollSubtitle")), true, false);
    m_subtitle->setObjectName(QStringLiteral("payroll-period-line"));
    m_reopen = new kit::DashButton(t(QStringLiteral("sulvane.reopen")));
    m_reopen->setObjectName(QStringLiteral("payroll-reopen"));
    m_reopen->setVariant(kit::DashButtonVariant::Outline);
    m_reopen->setIcon(QStringLiteral("rotate-ccw"));
    m_reopen->setAction([this] { reopen(); });
    m_payLists = new pages::ListExport(
        this, {QStringLiteral("payroll-pay-lists"), [this] { return exportLists(); }, {}});
    m_payLists->button()->setLabel(t(QStringLiteral("sulvane.payLists")));
    // Only a starting value: the apply() at the end of this constructor sets it by the phase of
    // the period.
    m_payLists->setAvailable(true);
    m_csv = new kit::DashButton(t(QStringLiteral("sulvane.csv")));
    m_csv->setObjectName(QStringLiteral("payroll-csv"));
    m_csv->setVariant(kit::DashButtonVariant::Ghost);
    m_csv->setAction([this] { saveCsv(); });
    m_body = new QWidget;
    auto *bodyColumn = new QVBoxLayout(m_body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(16);
    // Pay figures lean on the attendance rules: the banner asks for them first.
    bodyColumn->addWidget(new RulesFirstBanner(container, m_navigator, m_body));
    // Over the figures and the open tab: kept from an earlier answer once read again in vain. The
    // payslips list is drawn from the period's reads named here, so it carries no note of its own.
    m_readMark = new pages::ReadMarkLine(container, [this] { return shownReads(); });
    bodyColumn->addWidget(m_readMark);
    // Its column is the only part that a redraw empties. The rules banner, the read mark, the tabs
    // and the open tab sit outside it and survive.
    auto *dynamic = new QWidget;
    m_column = new QVBoxLayout(dynamic);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(16);
    bodyColumn->addWidget(dynamic);
    m_tabs = new kit::DashTabStrip;
    m_tabs->setObjectName(QStringLiteral("payroll-tabs"));
    // A click only writes the choice to the view provider; the strip and the content change when
    // apply() sees the new view. The value is the enum as an int, the form in which applyTab()
    // hands the tabs over.
    m_tabs->setOnSelect([this](const QVariant &tab) {
        m_container.notifier(payrollViewProvider).setTab(PayrollTab(tab.toInt()));
    });
    m_tabs->setOnIntent([this](const QVariant &tab) { warmTab(PayrollTab(tab.toInt())); });
    bodyColumn->addWidget(m_tabs);
    m_tabHolder = new QVBoxLayout;
    m_tabHolder->setContentsMargins(0, 0, 0, 0);
    bodyColumn->addLayout(m_tabHolder, 1);
    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("sulvane.payroll"));
    header.subtitleWidget = m_subtitle;
    header.actions = {m_refresh, m_phase, m_approve, m_reopen, m_payLists->button(), m_csv};
    auto *scaffold = new kit::DashPageScaffold(std::move(header), m_body, kit::DashPageWidth::Full);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);
    // A refresh that fails while older data stays on the page would go unseen, so both of these
    // reads are listened to for failures for as long as the watcher lives.
    listenStaffRefreshFailure(m_watcher, this, payrollCurrentProvider);
    listenStaffRefreshFailure(m_watcher, this, staffActiveEmployeesProvider);
    pages::AddressPanelSpec slip;
    slip.parameter = QStringLiteral("slip");
    // The panel calls this for the id in the address, so a click on a row and a link with the
    // parameter open the sheet by the same path.
    slip.open = [this](const QString &id) { return openSlipPanel(id); };
    slip.record = [this](const QString &id) {
        // Judged as the open sheet judges it.
        switch (slipRecord(m_container.read(payrollShownProvider), id)) {
        case SlipRecord::Shown:
            return pages::AddressRecord::Present;
        case SlipRecord::Gone:
            return pages::AddressRecord::Absent;
        case SlipRecord::Waiting:
            break;
        }
        return pages::AddressRecord::Loading;
    };
    m_slip = std::make_unique<pages::AddressPanel>(this, m_navigator, std::move(slip));
    pages::AddressPanelSpec history;
    history.parameter = QStringLiteral("history");
    // Null when the id is not among the settled months of the current answer, so no sheet opens
    // for a draft or an unknown id.
    history.open = [this](const QString &id) -> kit::DashOverlayRoute * {
        const std::optional<api::PayrollPeriod> period = settledPeriod(id);
        return period ? showHistorySheet(this, m_container, *period) : nullptr;
    };
    history.record = [this](const QString &id) {
        // Without this check a month named in the address would count as absent before the first
        // answer had come, since settledPeriod() finds nothing until then.
        if (!m_container.read(payrollCurrentProvider).hasValue())
            return pages::AddressRecord::Loading;
        return settledPeriod(id) ? pages::AddressRecord::Present : pages::AddressRecord::Absent;
    };
    m_history = std::make_unique<pages::AddressPanel>(this, m_navigator, std::move(history));
    // Covers moves in the address, such as going back. The other cause, records arriving or
    // vanishing, is covered by the same two calls in apply().
    m_navigator->onChanged(this, [this] {
        m_slip->sync();
        m_history->sync();
    });
    // Comes last because apply() uses the widgets and both address panels made above, and because
    // its watch calls are what tie the page to the providers.
    apply();
}

PayrollBody::~PayrollBody() = default;

// Looks through the history of the current answer and returns a copy, so the caller may keep it
// when the provider moves on. An unsettled period gives nothing, even when its id matches.
std::optional<api::PayrollPeriod> PayrollBody::settledPeriod(const QString &id) const
{
    const auto current = m_container.read(payrollCurrentProvider);
    // Two tests for two cases: there may be no answer yet, and an answer may itself hold no
    // payroll.
    if (current.value() && *current.value())
        for (const api::PayrollPeriod &period : (*current.value())->history)
            if (period.id == id && !isUnsettledStatus(period.status))
                return period;
    return std::nullopt;
}

// Makes a card with an optional warning icon, a title, an optional body and an optional action at
// the end. The action becomes part of the card and goes with it at the next redraw. The name is
// also the stem of the labels' names: "payroll-older" would give "payroll-older-title" and
// "payroll-older-body".
QWidget *PayrollBody::buildNotice(const QString &title, const QString &body, QWidget *action,
                                  const QString &name, bool warning)
{
    auto *content = new QWidget;
    auto *line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    if (warning)
        line->addWidget(new kit::DashIcon(QStringLiteral("triangle-alert"), 16, content), 0,
                        Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    QLabel *titleLabel = rulesText(title, false, false);
    titleLabel->setObjectName(name + QStringLiteral("-title"));
    titleLabel->setFont(design::DashType::bodyMedium().font());
    texts->addWidget(titleLabel);
    if (!body.isEmpty()) {
        QLabel *bodyLabel = rulesText(body, true, true);
        bodyLabel->setObjectName(name + QStringLiteral("-body"));
        texts->addWidget(bodyLabel);
    }
    // The texts take the spare width, which pushes the action to the far end.
    line->addLayout(texts, 1);
    if (action)
        line->addWidget(action, 0, Qt::AlignVCenter);
    auto *card = new kit::DashCard(content, nullptr, 16);
    card->setObjectName(name);
    return card;
}

// Builds the four figure cards from the stats already worked out in shown, and notes in
// m_statColumns and m_statsCounted how they were drawn, for resizeEvent() and the next build.
QWidget *PayrollBody::buildStats(const PayrollShown &shown)
{
    const state::Translator t = m_container.read(state::tProvider);
    auto *stats = new QWidget;
    auto *grid = new QGridLayout(stats);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(12);
    const auto card = [&](const char *label, std::optional<double> value, kit::DashStatFormat kind,
                          const char *icon, std::optional<QString> caption) {
        kit::DashStatCardSpec spec;
        spec.label = t(QString::fromLatin1(label));
        spec.value = value;
        // A sum past 64 bits shows as missing.
        if (!value)
            spec.valueText = state::kMissingText;
        spec.format = kind;
        spec.icon = QString::fromLatin1(icon);
        spec.caption = std::move(caption);
        spec.loading = shown.loading;
        return new kit::DashStatCard(std::move(spec));
    };
    // How many have been paid is told only once the period has left the open phase; until then the
    // people card has no caption.
    const std::optional<QString> paidCaption
        = shown.phase == PayPhase::Open
              ? std::nullopt
              : std::optional(t(QStringLiteral("sulvane.paidCount"),
                                textArgs({{"paid", QString::number(shown.stats.paid)},
                                          {"people", QString::number(shown.stats.people)}})));
    const int columns = statColumns();
    // Kept so that resizeEvent() can tell whether a new width calls for another layout.
    m_statColumns = columns;
    // Passes a missing sum on as missing; turning it into 0 would show a real-looking amount
    // instead of the missing text.
    const auto money = [](std::optional<state::Piastres> amount) -> std::optional<double> {
        return amount ? std::optional(state::moneyMeasure(*amount)) : std::nullopt;
    };
    QWidget *cards[] = {card("sulvane.totalNet", money(shown.stats.net), kit::DashStatFormat::Money,
                             "circle-dollar-sign", std::nullopt),
                        card("sulvane.people", double(shown.stats.people),
                             kit::DashStatFormat::Number, "users-round", paidCaption),
                        card("sulvane.deductions", money(shown.stats.deductions),
                             kit::DashStatFormat::Money, "receipt-text", std::nullopt),
                        card("sulvane.advancesCollected", money(shown.stats.advances),
                             kit::DashStatFormat::Money, "hand-coins", std::nullopt)};
    // Made again after every write (a waiver), a card counted up from nothing once more, and its
    // slow end showed a total short of the new one ("165,720.05" before "165,723.10").
    for (int i = 0; i < 4; ++i) {
        // The array holds plain widgets, but each one was made by card() above, so the cast to a
        // stat card holds.
        auto *figure = static_cast<kit::DashStatCard *>(cards[i])->figure();
        if (m_statsCounted && figure)
            figure->number()->setCounted();
        // Fills row by row. The fourth card (i = 3) lands in row 1, column 1 with two columns, and
        // in row 0, column 3 with four.
        grid->addWidget(cards[i], i / columns, i % columns);
    }
    // Set by the first build whose data is no longer loading, and never cleared here. Cards drawn
    // while loading do not use up the one count-up, so the first real figures still get it.
    m_statsCounted = m_statsCounted || !shown.loading;
    return stats;
}

int PayrollBody::statColumns() const
{
    // Goes by the width of the whole window, not of this widget: 1023 gives two columns, 1024
    // gives four.
    return window() && window()->width() >= 1024 ? 4 : 2;
}

void PayrollBody::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The cards were laid out for another width (or before the page had its window).
    if (m_statColumns != 0 && statColumns() != m_statColumns) {
        // The data is the same, so apply() would find an equal signature and return early;
        // clearing it forces the rebuild. m_statColumns is 0 until cards have been built once, and
        // then there is nothing to lay out again.
        m_signature.clear();
        apply();
    }
}

// Brings the whole page in line with the providers. The header, the pill and the tab are handled
// on each run; the rows in m_column only past the signature check. Values taken with watch() cause
// another run when they change, while those taken with read() do not.
void PayrollBody::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const PayrollShown shown = m_watcher.watch(payrollShownProvider);
    const auto current = m_watcher.watch(payrollCurrentProvider);
    const PayrollView view = m_watcher.watch(payrollViewProvider);
    // Turns while any read the page shows is loading: the period, its rows, the people and the
    // selected tab's own.
    const bool rowsLoading
        = shown.loading
          || (shown.older
              && m_watcher.watch(payrollOlderSlipsProvider(olderKey(*shown.older))).isLoading());
    // The terms stop at the first true one, so the later reads may not be watched yet while an
    // earlier one loads. That is enough: the end of the earlier loading runs apply() again, and
    // the next term gets its turn.
    m_refresh->setBusy(current.isLoading() || rowsLoading
                       || m_watcher.watch(staffActiveEmployeesProvider).isLoading()
                       || tabReadLoading(view));
    if (shown.older)
        listenOlder(olderKey(*shown.older));
    // Its reads follow the month and the tab chosen here.
    m_readMark->refresh();
    // Leaves the state of the main read and the present time with m_resume, which resumed() later
    // asks whether a new reading is due.
    m_resume.seen(current.hasValue(), current.isLoading(),
                  m_container.read(platform::clockProvider)->now());
    // Someone may be let in with the read permission alone, so the two buttons that change the
    // payroll are tied to this one.
    const bool run = authz.can(QStringLiteral("hr.payroll.run"));

    m_phase->setVisible(shown.period.has_value());
    if (shown.period) {
        m_subtitle->setText(
            t(QStringLiteral("sulvane.periodLine"),
              textArgs({{"from", format.fmtDate(state::readDateText(shown.period->startDate))},
                        {"to", format.fmtDate(state::readDateText(shown.period->endDate))}})));
        const design::DashTone tone = shown.phase == PayPhase::Paid ? design::DashTone::Success
                                      : shown.phase == PayPhase::Approved
                                          ? design::DashTone::Info
                                          : design::DashTone::Neutral;
        // The pill is made anew on each run because it lies outside the signature; the old one has
        // to go first, or pills would pile up in the header.
        while (QLayoutItem *item = m_phase->layout()->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        auto *pill = new kit::DashStatusPill(t(phaseKey(shown.phase)), tone, m_phase);
        pill->setObjectName(QStringLiteral("payroll-phase-pill"));
        m_phase->layout()->addWidget(pill);
    } else {
        m_subtitle->setText(t(QStringLiteral("sulvane.payrollSubtitle")));
    }
    // No approval while anyone lacks a salary.
    m_approve->setVisible(run && shown.period && shown.phase == PayPhase::Open);
    // Disabled rather than hidden, so the tooltip can say what stands in the way. With 2 salaries
    // missing the button shows greyed with the reason; at 0 it works and has no tooltip.
    m_approve->setEnabled(shown.missingCount == 0);
    m_approve->setToolTip(shown.missingCount == 0 ? QString()
                                                  : t(QStringLiteral("sulvaneOps.approveBlocked")));
    // No reopening once a payslip was paid by hand.
    m_reopen->setVisible(run && shown.period && shown.phase == PayPhase::Approved
                         && shown.handPaidCount == 0);
    // The pay lists and the CSV are offered from approval on; an open period has neither.
    const bool exportable = shown.period && shown.phase != PayPhase::Open;
    m_payLists->button()->setVisible(exportable);
    m_payLists->setAvailable(exportable);
    m_csv->setVisible(exportable);
    m_tabs->setVisible(shown.period.has_value());
    // Done before the signature check below, because a change of tab alone does not alter that
    // signature and would otherwise be lost.
    applyTab(t, view.tab);
    // A sheet asked for by the address may have been waiting for its record; with the data of this
    // run it can be judged again.
    m_slip->sync();
    m_history->sync();

    // A fingerprint of the data behind the rows in m_column, led by the language since their texts
    // are translated. A value newly drawn there has to be added here as well, or a change in it
    // alone will not cause a redraw.
    QString signature
        = t.language() + QString::number(shown.loading) + QString::number(shown.older.has_value());
    // A missing count is written as -1, which no real count of people takes, so "no count" and "0
    // paid" differ.
    for (const Unsettled &entry : shown.unsettled)
        signature += entry.periodId + entry.status + QString::number(entry.paid.value_or(-1));
    if (shown.period)
        signature += shown.period->id + shown.period->status;
    signature += QStringLiteral("|%1|%2|%3|%4|%5|%6")
                     .arg(moneySignature(shown.stats.net))
                     .arg(shown.stats.people)
                     .arg(shown.stats.paid)
                     .arg(moneySignature(shown.stats.deductions))
                     .arg(moneySignature(shown.stats.advances))
                     .arg(shown.missingCount);
    // The rows go in one by one because totals can hide a change: one person 100 up and another
    // 100 down leaves the net as it was.
    for (const SlipRow &row : shown.rows)
        signature += u'|' + row.employeeId + row.name + QString::number(row.netPiastres.value())
                     + row.paidMethod.value_or(QString()) + QString::number(row.salaryMissing);
    // Most of what the page watches can change without touching these rows; leaving here keeps the
    // cards and buttons in place instead of rebuilding them under the pointer.
    if (signature == m_signature)
        return;
    m_signature = signature;
    deleteRowsNow(m_column);
    if (!shown.period) {
        // The error is shown only once loading has ended, so a retry does not leave the old
        // message standing. Its button invalidates the current payroll read, which brings the page
        // back here.
        if (!shown.loading && shown.error) {
            auto *error = new kit::DashErrorState(
                payrollErrorText(shown.error, t, format),
                [this] { m_container.invalidate(payrollCurrentProvider); }, false, true, nullptr,
                QString(), t(QStringLiteral("common.retry")));
            error->setObjectName(QStringLiteral("payroll-error"));
            m_column->addWidget(error);
        }
        // With no period there are no steps or figures; the stretch keeps the error at the top.
        m_column->addStretch(1);
        return;
    }
    addBanners(shown);
    // Missing salaries hold up only an open period. With 2 missing, an open period passes 2 to the
    // steps, an approved one passes 0.
    const qint64 blocked = shown.phase == PayPhase::Open ? shown.missingCount : 0;
    m_column->addWidget(payrollSteps(m_container.read(state::tProvider), shown.phase, blocked,
                                     shown.stats.paid, shown.stats.people));
    if (shown.phase == PayPhase::Open && shown.missingCount > 0) {
        QStringList names;
        for (const SlipRow &row : shown.missingRows)
            names.append(row.name);
        QString body = t(QStringLiteral("sulvane.salaryMissingHint"));
        // The names go in front of the hint, as in "A, B. hint" where the separator is a comma.
        // The list can be empty although the count is not, and then the hint stands alone.
        if (!names.isEmpty())
            body = names.join(t(QStringLiteral("common.listSeparator"))) + QStringLiteral(". ")
                   + body;
        auto *set = new kit::DashButton(t(QStringLiteral("sulvaneOps.setSalaries")));
        set->setVariant(kit::DashButtonVariant::Outline);
        set->setButtonSize(kit::DashButtonSize::Compact);
        // Takes its own share of the navigator, so the action does not depend on this page object.
        set->setAction(
            [navigator = m_navigator] { navigator->go(QStringLiteral("/staff/employees")); });
        // The count is passed as such, not as text, so the translator can choose the plural form.
        state::TranslateOptions count;
        count.count = double(shown.missingCount);
        m_column->addWidget(buildNotice(t(QStringLiteral("sulvane.salaryMissingTitle"), count),
                                        body, set, QStringLiteral("payroll-salary-missing"), true));
    }
    m_column->addWidget(buildStats(shown));
}

// Judges the shown data again instead of relying on the button's state, then asks for
// confirmation; nothing is sent before the user agrees.
void PayrollBody::approve()
{
    const PayrollShown shown = m_container.read(payrollShownProvider);
    if (!shown.period || shown.missingCount > 0)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    // Above 0 when the period has not ended yet. The message then opens with a sentence on the
    // days ahead, before the totals and the hint.
    const int days = daysStillToCome(shown.period->endDate, teamTodayIsoOf(m_container));
    // A count of people reads in the plural its language gives it ("1 person").
    state::TranslateOptions totals = textArgs({{"people", QString::number(shown.stats.people)},
                                               {"net", format.fmtMoney(shown.stats.net)}});
    totals.count = double(shown.stats.people);
    QString message = t(QStringLiteral("sulvaneOps.approveTotals"), totals) + u' '
                      + t(QStringLiteral("sulvane.approveHint"));
    if (days > 0) {
        state::TranslateOptions count;
        count.count = days;
        message = t(QStringLiteral("sulvane.approveDaysAhead"), count) + u' ' + message;
    }
    // Copied before the question is asked, so the answer approves the period whose totals were in
    // the message, even if the page has moved to another month meanwhile.
    const QString periodId = shown.period->id;
    pages::confirmThen(this, t(QStringLiteral("sulvane.approveTitle")), message,
                       t(QStringLiteral("sulvane.approve")), t(QStringLiteral("common.cancel")),
                       false, [this, periodId] {
                           platform::runDetached(
                               generatePayroll(QPointer<QWidget>(this), &m_container, periodId),
                               "generate the payroll");
                       });
}

// Adds the notice for an older month on display first, then one for each unsettled month. The rows
// are only appended; apply() has emptied the column before.
void PayrollBody::addBanners(const PayrollShown &shown)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    // The one form of button these notices use. It captures by reference but is called only within
    // this function; the actions given to it must hold their own values.
    const auto outline = [&](const QString &label, const QString &name, std::function<void()> go) {
        auto *button = new kit::DashButton(label);
        button->setObjectName(name);
        button->setVariant(kit::DashButtonVariant::Outline);
        button->setButtonSize(kit::DashButtonSize::Compact);
        button->setAction(std::move(go));
        return button;
    };
    if (shown.older)
        m_column->addWidget(buildNotice(
            t(QStringLiteral("sulvane.viewingOlder"),
              textArgs(
                  {{"month", monthLabel(format, shown.older->startDate, shown.older->endDate)}})),
            QString(),
            outline(t(QStringLiteral("sulvane.backToCurrent")),
                    QStringLiteral("payroll-back-to-current"),
                    [this] { m_container.notifier(payrollViewProvider).openMonth(std::nullopt); }),
            QStringLiteral("payroll-viewing-older"), false));
    for (const Unsettled &entry : shown.unsettled) {
        // The month on display is already named by the notice above, and a button to open it would
        // lead nowhere new.
        if (shown.older && shown.older->id == entry.periodId)
            continue;
        // Three cases: a draft; an approved month whose paid count is unknown; and an approved
        // month with its count. With 4 paid of 9 people, the last one passes both numbers to its
        // text.
        QString status;
        if (entry.status == u"draft")
            status = t(QStringLiteral("sulvane.unsettledDraft"));
        else if (!entry.paid)
            status = t(QStringLiteral("sulvane.unsettledApprovedNoCount"));
        else
            status = t(QStringLiteral("sulvane.unsettledApproved"),
                       textArgs({{"paid", QString::number(*entry.paid)},
                                 {"people", QString::number(entry.people)}}));
        // Copied because entry belongs to the data of this run, while the button's actions run
        // later.
        const QString id = entry.periodId;
        auto *open = outline(t(QStringLiteral("sulvane.unsettledOpen")),
                             QStringLiteral("payroll-unsettled-open-") + id, [this, id] {
                                 m_container.notifier(payrollViewProvider).openMonth(id);
                             });
        // Pointing at the button starts the read of that month's payslips ahead of the click. The
        // key needs the draft flag as well as the id, since the two together name the read.
        open->setOnIntent([this, id, draft = entry.status == u"draft"] {
            state::DashPrefetcher(m_container).warm(payrollOlderSlipsProvider(OlderKey{draft, id}));
        });
        m_column->addWidget(
            buildNotice(t(QStringLiteral("sulvane.unsettledTitle"),
                          textArgs({{"month", monthLabel(format, entry.startsOn, entry.endsOn)}})),
                        status + QStringLiteral(" · ") + format.fmtMoney(entry.netPiastres), open,
                        QStringLiteral("payroll-unsettled-") + id, true));
    }
}

// Swaps the tab's content when the tab or the language has changed. Other runs of apply() leave it
// alone; without the check each of them would delete the open tab and whatever state its widgets
// hold.
void PayrollBody::applyTab(const state::Translator &t, PayrollTab tab)
{
    const QString signature = t.language() + QString::number(int(tab));
    if (signature == m_tabSignature)
        return;
    m_tabSignature = signature;
    m_tabs->setTabs({{int(PayrollTab::Payslips), t(QStringLiteral("sulvane.payslips"))},
                     {int(PayrollTab::Lines), t(QStringLiteral("sulvane.payLines"))},
                     {int(PayrollTab::Advances), t(QStringLiteral("sulvane.salaryAdvances"))},
                     {int(PayrollTab::Expenses), t(QStringLiteral("sulvane.expenseAdvances"))},
                     {int(PayrollTab::History), t(QStringLiteral("sulvane.history"))}},
                    int(tab));
    // Deleting the widget also takes it out of m_tabHolder, so the new content is the only one
    // there. On the first run there is no content yet.
    delete m_tabContent;
    switch (tab) {
    case PayrollTab::Payslips:
        // The tab does not open the sheet itself: it sets the employee in the address through
        // m_slip, and the panel opens the sheet from there. Marking as paid has no address and
        // goes straight to the dialog.
        m_tabContent = new PayslipsTab(
            m_container, m_navigator, [this](const SlipRow &row) { m_slip->set(row.employeeId); },
            [this](const SlipRow &row) { markPaid(row); });
        break;
    case PayrollTab::Lines:
        m_tabContent = new PayLinesTab(m_container);
        break;
    case PayrollTab::Advances:
        m_tabContent = new AdvancesTab(m_container);
        break;
    case PayrollTab::Expenses:
        m_tabContent = new ExpensesTab(m_container);
        break;
    case PayrollTab::History:
        // Works like the payslip rows: the chosen month goes into the address, and m_history opens
        // its sheet.
        m_tabContent
            = new HistoryTab(m_container, [this](const QString &id) { m_history->set(id); });
        break;
    }
    m_tabHolder->addWidget(m_tabContent);
}

// Sets up the refresh-failure toast for an older period, once per key, however often apply() calls
// it. Listening is not undone when the user leaves that month, which is why the listener checks
// the period on display.
void PayrollBody::listenOlder(const OlderKey &key)
{
    // The prefix keeps the two reads of one id apart: id "7" is "d:7" as a draft and "s:7" once
    // settled, and each gets its own listener.
    const QString name = (key.draft ? QStringLiteral("d:") : QStringLiteral("s:")) + key.id;
    if (m_listenedOlder.contains(name))
        return;
    // Noted now and not in the queued call, so that another apply() before that call runs does not
    // queue a second listener.
    m_listenedOlder.insert(name);
    // Listened after this update: the container may be telling its listeners right now.
    QMetaObject::invokeMethod(
        this,
        [this, key] {
            // Told only while that period is the one shown; a period left behind fails quietly.
            m_watcher.listen(payrollOlderSlipsProvider(key),
                             [this, id = key.id](const auto *previous, const auto &next) {
                                 // Lets through only a failure that leaves older rows on display.
                                 // A first read that fails has no value, and one still being
                                 // retried may yet succeed.
                                 if (!next.hasError() || !next.hasValue() || next.isRetrying())
                                     return;
                                 // The listener may be told again with the same error still in
                                 // place; this keeps one failure to one toast.
                                 if (previous && previous->hasError()
                                     && previous->error() == next.error())
                                     return;
                                 const PayrollShown shown = m_container.read(payrollShownProvider);
                                 if (shown.older && shown.older->id == id)
                                     showStaffRefreshFailure(this, next.error());
                             });
        },
        Qt::QueuedConnection);
}

// Watches only the selected tab's read, so the refresh button does not turn for a tab that is not
// open.
bool PayrollBody::tabReadLoading(const PayrollView &view)
{
    switch (view.tab) {
    case PayrollTab::Payslips:
        // The payslips come from the period's own reads, which apply() already counts.
        return false;
    case PayrollTab::Lines:
        return m_watcher.watch(payrollAdjustmentsProvider).isLoading();
    case PayrollTab::Advances:
        return m_watcher.watch(payrollAdvancesProvider).isLoading();
    case PayrollTab::Expenses:
        // The expenses are read per branch, with an empty string for no chosen branch.
        // shownReads() and warmTab() build the key in the same way, so all three mean the same
        // read.
        return m_watcher
            .watch(payrollExpensesProvider(
                m_watcher.watch(state::scopeProvider).branchId.value_or(QString())))
            .isLoading();
    case PayrollTab::History:
        // The sheet open on a settled period reads its frozen payslips.
        return view.history
               && m_watcher.watch(payrollOlderSlipsProvider(OlderKey{false, *view.history}))
                      .isLoading();
    }
    return false;
}

// Lists the reads behind what is on display, for the read mark. It uses read() rather than
// watch(), as apply() refreshes the mark on each run anyway. A new tab with a read of its own has
// to be added here, in tabReadLoading() and in warmTab().
std::vector<pages::ShownRead> PayrollBody::shownReads() const
{
    std::vector<pages::ShownRead> reads{payrollCurrentProvider};
    const bool canRead = m_container.read(payrollCanReadProvider);
    const PayrollShown shown = m_container.read(payrollShownProvider);
    // Without the payroll read permission the people and the older payslips are left out, and only
    // the current period and the tab's own read are named.
    if (canRead) {
        reads.emplace_back(staffActiveEmployeesProvider);
        if (shown.older)
            reads.emplace_back(payrollOlderSlipsProvider(olderKey(*shown.older)));
    }
    switch (m_container.read(payrollViewProvider).tab) {
    case PayrollTab::Lines:
        reads.emplace_back(payrollAdjustmentsProvider);
        break;
    case PayrollTab::Advances:
        reads.emplace_back(payrollAdvancesProvider);
        break;
    case PayrollTab::Expenses:
        reads.emplace_back(payrollExpensesProvider(
            m_container.read(state::scopeProvider).branchId.value_or(QString())));
        break;
    case PayrollTab::Payslips:
    case PayrollTab::History:
        break;
    }
    return reads;
}

// Starts a tab's read when the user shows intent, before the click. Payslips and history have no
// separate read to start, so they fall through.
void PayrollBody::warmTab(PayrollTab tab)
{
    state::DashPrefetcher warm(m_container);
    if (tab == PayrollTab::Lines)
        warm.warm(payrollAdjustmentsProvider);
    else if (tab == PayrollTab::Advances)
        warm.warm(payrollAdvancesProvider);
    else if (tab == PayrollTab::Expenses)
        warm.warm(payrollExpensesProvider(
            m_container.read(state::scopeProvider).branchId.value_or(QString())));
}

kit::DashOverlayRoute *PayrollBody::openSlipPanel(const QString &employeeId)
{
    // Stays empty when no shown row has this id, for instance when the address names a payslip
    // before the rows are in. The id, not the title, decides which payslip the sheet shows.
    QString title;
    for (const SlipRow &row : m_container.read(payrollShownProvider).rows)
        if (row.employeeId == employeeId)
            title = row.name;
    return kit::showDashSidePanel(this, [this, employeeId, title](kit::DashOverlayRoute *route) {
        return new PayslipSheet(m_container, route, employeeId, title);
    });
}

// Opens the dialog that records a payment by hand. It also tells the dialog whether this would be
// the first such payment of the period, because after one the reopen button is gone.
void PayrollBody::markPaid(const SlipRow &row)
{
    const PayrollShown shown = m_container.read(payrollShownProvider);
    if (!shown.period)
        return;
    const auto employee = shown.employees.constFind(row.employeeId);
    // An employee missing from the map gives no pay method at all, which is kept apart from a
    // known one. The row still supplies the id, the name and the net amount.
    const MarkPaidPerson person{row.employeeId, row.name,
                                employee == shown.employees.constEnd()
                                    ? std::nullopt
                                    : std::optional<QString>(employee->payMethod),
                                row.netPiastres};
    (void)showMarkPaidDialog(this, m_container, shown.handPaidCount == 0, shown.period->id, person);
}

// Repeats the conditions under which apply() shows the button, because the data may have changed
// between the drawing and the press.
void PayrollBody::reopen()
{
    const PayrollShown shown = m_container.read(payrollShownProvider);
    if (!shown.period || shown.phase != PayPhase::Approved || shown.handPaidCount > 0)
        return;
    (void)showReopenDialog(this, m_container, shown.period->id);
}

// No coroutine itself: the lists are built from the data on display at the press, and only the
// task of exportPayLists is returned to wait on. A change of month during the export therefore
// does not alter the workbook.
QCoro::Task<> PayrollBody::exportLists()
{
    const PayrollShown shown = m_container.read(payrollShownProvider);
    const state::Translator t = m_container.read(state::tProvider);
    // The cover made here may still lack the organisation's name; exportPayLists reads it in that
    // case. Besides the workbook's config the result names the people left off, who are told in a
    // warning before the export starts.
    PayLists lists = payListsConfig(std::nullopt, shown.employees, shown.period, shown.rows, t,
                                    state::organisationCover(m_container));
    // Nobody owed money is dropped without a word.
    if (!lists.leftOff.isEmpty())
        kit::DashToast::warning(
            this, t(QStringLiteral("sulvane.leftOffLists"),
                    textArgs({{"names",
                               lists.leftOff.join(t(QStringLiteral("common.listSeparator")))}})));
    return exportPayLists(QPointer<QWidget>(this), &m_container, std::move(lists.config));
}

// The period is handed over as a copy, so the CSV and its file name belong to the month shown at
// the press. With no period nothing happens.
void PayrollBody::saveCsv()
{
    const PayrollShown shown = m_container.read(payrollShownProvider);
    if (shown.period)
        platform::runDetached(savePeriodCsv(QPointer<QWidget>(this), &m_container, *shown.period),
                              "save the payroll CSV");
}

void PayrollBody::resumed()
{
    // A hidden page asks for nothing, and a visible one only when m_resume, fed by apply(), finds
    // that enough time has passed.
    if (!isVisible() || !m_resume.due(m_container.read(platform::clockProvider)->now()))
        return;
    // Marks all staff reads stale rather than the payroll alone, since the page also draws on the
    // list of employees.
    state::markStale(m_container, stale::staff());
}

// Puts the body behind the gate, which opens for either of the two payroll permissions; the finer
// distinction between viewing and running is left to apply(). The returned gate is the page's
// outer widget, and it is the one that gets the parent.
QWidget *payrollPage(platform::ProviderContainer &container,
                     std::shared_ptr<platform::widgets::PageNavigator> navigator, QWidget *parent)
{
    auto *body = new PayrollBody(container, std::move(navigator));
    auto *gate = new TeamPageGate(
        [](const state::Authz &authz) {
            return authz.canAny(
                {QStringLiteral("hr.payroll.read"), QStringLiteral("hr.payroll.run")});
        },
        QStringLiteral("sulvane.payroll"), QStringLiteral("sulvane.payrollNoAccess"), body, parent);
    gate->setObjectName(QStringLiteral("payroll-page"));
    return gate;
}

} // namespace velto::team
