/*
 * Shows the margin ledger of a financial report: totals, a table or quadrant of items, and
 * neighbouring tabs for repricing and decisions. apply() is the centre: the watcher calls it when
 * something it watches changes, and the setters call it after storing a choice through m_memory.
 * It compares text signatures of the header and the body and rebuilds the part whose signature
 * differs, while the totals strip and the table's rows are refreshed in place. Actions on a row
 * post a decision in a detached task, and a fix then navigates to the page that handles it.
 */
#include "reports/profitability_view.h"

#include "pages/list_export.h"

#include "reports/data/fin_inventory.h"
#include "reports/data/fin_sheets.h"
#include "reports/data/financial.h"
#include "reports/fin_export.h"
#include "reports/fin_insights_tabs.h"
#include "reports/layout_empty.h"
#include "reports/ledger_cells.h"
#include "reports/target_editor.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"
#include "kit/page.h"
#include "kit/select.h"
#include "kit/stats.h"
#include "kit/table.h"
#include "kit/tabs.h"
#include "kit/toast.h"
#include "platform/future.h"
#include "shell/services.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"
#include "state/memory/list_memory.h"
#include "state/memory/remembered_state.h"
#include "state/routes/navigation.h"
#include "state/scope/state.h"

#include "api/client/facade.h"
#include "design/tokens/colors.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto::reports {

namespace {

// The result is a share: from 200 to 150 gives -0.25. From 100 to 20,000 gives nothing, as 100
// times 100 is below 20,000, while from 200 to 20,000 both sides are equal and 99 is returned. A
// previous amount of zero or less also gives nothing, so the ratio that is dereferenced unchecked
// has a positive divisor.
std::optional<double> changeOf(state::Piastres now, state::Piastres before)
{
    // A previous period holding under a hundredth of this one's is almost empty: a change against
    // it ("558,308.8 %") says nothing, so none is shown. A ratio less one, so no difference of two
    // far-apart amounts can overflow.
    if (!before.isPositive() || state::moneyMeasure(before) * 100.0 < state::moneyMeasure(now))
        return std::nullopt;
    return *state::moneyRatio(now, before) - 1.0;
}

} // namespace

// The names serve as tab values and are stored in the page's memory, so after renaming one a
// remembered page would open on the ledger.
QString profitabilityTabName(ProfitabilityTab tab)
{
    switch (tab) {
    case ProfitabilityTab::Repricing:
        return QStringLiteral("repricing");
    case ProfitabilityTab::Decisions:
        return QStringLiteral("decisions");
    case ProfitabilityTab::Ledger:
        break;
    }
    return QStringLiteral("ledger");
}

// Reverses profitabilityTabName by trying the tabs other than the ledger, which is the answer for
// an empty or unknown name. A new tab has to join this list, or its name would read back as the
// ledger.
ProfitabilityTab profitabilityTabFrom(QStringView name)
{
    for (const ProfitabilityTab tab : {ProfitabilityTab::Repricing, ProfitabilityTab::Decisions})
        if (name == profitabilityTabName(tab))
            return tab;
    return ProfitabilityTab::Ledger;
}

// The header box, tabs, strip and body box are made once here, and apply() later changes what they
// hold. m_memory comes after them and apply() last, when all that it fills exists.
ProfitabilityView::ProfitabilityView(platform::ProviderContainer &container,
                                     std::shared_ptr<platform::widgets::PageNavigator> navigator,
                                     QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { apply(); })
    , m_rows(std::make_shared<QList<api::MarginLedgerRow>>())
{
    // Both exports call ledgerSheets() when they run, so they take the rows shown at that moment
    // and not those at construction.
    m_export = new pages::ListExport(
        this, {QStringLiteral("fin-ledger-export"),
               [this] { return finExcel(this, &m_container, ledgerSheets()); },
               [this] {
                   platform::runDetached(finCsv(this, &m_container, ledgerSheets()), "ledger csv");
               }});
    m_export->button()->setCompact(true);
    // Its header is a tab's inside the report: a pane title, no back or refresh of its own.
    kit::DashEmbeddedPages::mark(this);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(16);
    // A widget of its own, so the header can be emptied and rebuilt without touching the tabs and
    // strip below it.
    m_header = new QWidget;
    m_headerBox = new QVBoxLayout(m_header);
    m_headerBox->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(m_header);
    m_innerTabs = new kit::DashTabStrip;
    m_innerTabs->setObjectName(QStringLiteral("fin-inner-tabs"));
    m_innerTabs->setOnSelect(
        [this](const QVariant &value) { setInnerTab(profitabilityTabFrom(value.toString())); });
    m_innerTabs->setOnIntent(
        [this](const QVariant &value) { warmInnerTab(profitabilityTabFrom(value.toString())); });
    m_column->addWidget(m_innerTabs);
    m_strip = new kit::DashLedgerStrip({});
    // Beside the sidebar: fewer a row rather than a figure cut.
    m_strip->setFitsCardsWhole(true);
    m_strip->setObjectName(QStringLiteral("fin-strip"));
    m_column->addWidget(m_strip);
    auto *body = new QWidget;
    m_bodyBox = new QVBoxLayout(body);
    m_bodyBox->setContentsMargins(0, 0, 0, 0);
    m_bodyBox->setSpacing(12);
    m_column->addWidget(body, 1);
    // The keys saved here are the ones restore() reads back and must match it. No class filter is
    // saved as an empty string.
    m_memory = std::make_unique<state::DashRememberedState>(
        container,
        state::DashRememberedState::Page{
            QStringLiteral("reports.financial.profitability"),
            [this] {
                return QVariantMap{{QStringLiteral("current"), m_current},
                                   {QStringLiteral("tab"), profitabilityTabName(m_innerTab)},
                                   {QStringLiteral("quadrant"), m_quadrantMode},
                                   {QStringLiteral("class"), m_class.value_or(QString())},
                                   {QStringLiteral("flagged"), m_flagged}};
            },
            [this](const state::DashMemo &memo) { restore(memo.values()); }});
    apply();
}

ProfitabilityView::~ProfitabilityView() = default;

// A missing key reads as false or as an empty name, so a memory without a tab gives the ledger.
// The class passes through finClassFilter, as it does in setClassFilter.
void ProfitabilityView::restore(const QVariantMap &values)
{
    m_current = values.value(QStringLiteral("current")).toBool();
    m_quadrantMode = values.value(QStringLiteral("quadrant")).toBool();
    m_flagged = values.value(QStringLiteral("flagged")).toBool();
    m_class = finClassFilter(values.value(QStringLiteral("class")).toString());
    m_innerTab = profitabilityTabFrom(values.value(QStringLiteral("tab")).toString());
    // Makes the next apply() rebuild the header, the body and the tabs. The tab strip needs it in
    // particular, since its selection is handed over together with its tabs.
    m_tabsLanguage.clear();
    m_headerSignature.clear();
    m_bodySignature.clear();
    // Null while the constructor is still building m_memory. Setting the fields is enough then, as
    // the constructor ends with apply().
    if (m_memory)
        apply();
}

// The basis is part of the ledger's key, so apply() goes on to watch a different report. In table
// mode the body stays and receives the other report's rows.
void ProfitabilityView::setBasis(bool current)
{
    m_memory->setState([&] { m_current = current; });
    m_headerSignature.clear();
    apply();
}

// The flag is part of the body's signature, so the table is rebuilt: its empty state has one text
// for no flagged rows and another for no rows at all.
void ProfitabilityView::setFlaggedOnly(bool flagged)
{
    m_memory->setState([&] { m_flagged = flagged; });
    apply();
}

// The class is not part of the body's signature: the table and its toolbar stay, and the rows are
// filtered again. The quadrant does not use this filter.
void ProfitabilityView::setClassFilter(const std::optional<QString> &klass)
{
    m_memory->setState([&] { m_class = klass ? finClassFilter(*klass) : std::nullopt; });
    apply();
}

void ProfitabilityView::setQuadrant(bool quadrant)
{
    m_memory->setState([&] { m_quadrantMode = quadrant; });
    apply();
}

void ProfitabilityView::setInnerTab(ProfitabilityTab tab)
{
    if (tab == m_innerTab)
        return;
    m_memory->setState([&] { m_innerTab = tab; });
    // apply() hands tabs and selection to the strip when the stored language differs from the
    // current one; clearing it passes the new selection on.
    m_tabsLanguage.clear();
    apply();
}

// Loads ahead what a tab will need, before it is chosen. The ledger is left out, as apply()
// already watches it, and decisions are warmed just when an organisation is set, since both of
// their keys need one.
void ProfitabilityView::warmInnerTab(ProfitabilityTab tab)
{
    const state::Scope scope = m_container.read(state::currentScopeProvider);
    state::DashPrefetcher prefetcher(m_container);
    if (tab == ProfitabilityTab::Repricing) {
        prefetcher.warm(finRepricingProvider(finBranchOrAll(scope)));
    } else if (tab == ProfitabilityTab::Decisions && scope.orgId) {
        prefetcher.warm(finDecisionsProvider(FinDecisionsKey{scope.branchId, *scope.orgId}));
        prefetcher.warm(finUsersProvider(*scope.orgId));
    }
}

// Called when the header's signature has changed. m_target points into the header being emptied,
// so it is reset at once. The subtitle has three cases: a skeleton while the first load is
// awaited, the target editor once there is a report, and nothing when there is neither.
void ProfitabilityView::buildHeader(const QString &orgId, const std::optional<QString> &branchId,
                                    const api::MarginLedgerReport *report, bool waiting)
{
    const state::Translator t = m_container.read(state::tProvider);
    emptyLayout(m_headerBox);
    m_target = nullptr;
    kit::DashPageHeaderSpec spec;
    spec.title = t(QStringLiteral("reports.profitability.title"));
    // The target in force under the title, once the ledger says what it is.
    if (waiting) {
        spec.subtitleWidget = new kit::DashSkeleton(176, 20);
    } else if (report) {
        m_target = new FinTargetEditor(m_container, orgId, branchId, report->targetPct,
                                       report->targetSource);
        spec.subtitleWidget = m_target;
    }
    auto *basis = new kit::DashSegmentedControl(
        {kit::dashOption(false, t(QStringLiteral("reports.profitability.basisSnapshot"))),
         kit::dashOption(true, t(QStringLiteral("reports.profitability.basisCurrent")))});
    basis->setObjectName(QStringLiteral("fin-basis"));
    basis->setValue(m_current);
    basis->setOnChanged([this](const QVariant &value) { setBasis(value.toBool()); });
    // The scope is read when the callback runs, so a branch chosen after the header was built is
    // respected. The key uses the option hinted at, which may differ from m_current.
    basis->setOnIntent([this](const QVariant &value) {
        const auto key
            = finLedgerKey(m_container.read(state::currentScopeProvider), value.toBool());
        if (key)
            state::DashPrefetcher(m_container).warm(finLedgerProvider(*key));
    });
    spec.actions = {basis};
    addHeader(std::move(spec));
}

void ProfitabilityView::addHeader(kit::DashPageHeaderSpec spec)
{
    auto *header = new kit::DashPageHeader(std::move(spec), false);
    header->setObjectName(QStringLiteral("fin-profitability-header"));
    m_headerBox->addWidget(header);
}

// Runs on each refresh of the table, so the columns carry the current target, language and format.
// The actions hold a QPointer: once the view is gone they do nothing, and busy answers false.
// m_rows goes in as the shared pointer, so the columns read the same list that apply() refills.
void ProfitabilityView::bindColumns(double targetPct)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    LedgerActions actions;
    QPointer<ProfitabilityView> self(this);
    actions.busy = [self] { return self && self->m_posting > 0; };
    actions.fix = [self](const api::MarginLedgerRow &row, const api::Signal &signal) {
        if (self)
            self->fix(row, signal);
    };
    actions.decide = [self](const api::MarginLedgerRow &row, const api::Signal &signal,
                            const QString &action, std::function<void()> done) {
        if (self)
            self->decide(row, signal, action, std::move(done));
    };
    actions.intent = [self](const api::MarginLedgerRow &row, const api::Signal &signal) {
        if (self)
            shell::prefetchRoute(self->m_container, finFixPath(row, signal));
    };
    m_table->setColumns(ledgerColumns(t, format, m_rows, targetPct, std::move(actions)));
}

// Makes the table and its toolbar but sets no rows. The end of apply() supplies columns, loading
// state, error and rows, which lets later data reuse the same table.
void ProfitabilityView::buildLedger(const platform::AsyncValue<api::MarginLedgerReport> &value)
{
    const state::Translator t = m_container.read(state::tProvider);
    auto *toolbar = new QWidget;
    auto *line = new QHBoxLayout(toolbar);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    // The empty string stands for all classes; the handler below turns it back into no filter
    // before it reaches m_class.
    std::vector<kit::DashOption> classes{
        kit::dashOption(QString(), t(QStringLiteral("reports.class.all")))};
    for (const QString &klass : finClasses())
        classes.push_back(kit::dashOption(klass, t(QStringLiteral("reports.class.") + klass)));
    auto *classFilter
        = new kit::DashSelect(std::move(classes), t(QStringLiteral("reports.class.all")));
    classFilter->setObjectName(QStringLiteral("fin-class-filter"));
    classFilter->setTriggerWidth(144);
    classFilter->setValue(m_class.value_or(QString()));
    classFilter->setOnChanged([this](const QVariant &value) {
        const QString klass = value.toString();
        setClassFilter(klass.isEmpty() ? std::nullopt : std::optional<QString>(klass));
    });
    line->addWidget(classFilter);
    auto *flagged = new kit::DashSwitch;
    flagged->setObjectName(QStringLiteral("fin-flagged-only"));
    flagged->setLabel(t(QStringLiteral("reports.profitability.flaggedOnly")));
    flagged->setValue(m_flagged);
    flagged->setOnChanged([this](bool on) { setFlaggedOnly(on); });
    line->addWidget(flagged);
    line->addWidget(new QLabel(t(QStringLiteral("reports.profitability.flaggedOnly"))));
    line->addStretch(1);
    line->addWidget(m_export->button());
    // Qt hides a widget when its parent changes, and keepExport() has taken the button out of its
    // former toolbar, so it has to be shown again.
    m_export->button()->show();

    m_table = new kit::DashDataTable;
    m_table->setObjectName(QStringLiteral("fin-ledger"));
    m_table->setPageSize(50);
    m_table->setHideColumnMenu(true);
    m_table->setToolbar(toolbar);
    m_table->setEmpty(
        new kit::DashEmptyState(t(m_flagged ? QStringLiteral("reports.profitability.noFlags")
                                            : QStringLiteral("reports.profitability.noRows"))));
    m_bodyBox->addWidget(m_table);
    (void)value;
}

// Shows a skeleton while the first load is awaited, an error with a retry when that load failed,
// and otherwise the card or an empty state. The report's rows go in unfiltered, whatever class or
// flag is chosen for the table.
void ProfitabilityView::buildQuadrant(const platform::AsyncValue<api::MarginLedgerReport> &value)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const api::MarginLedgerReport *report = value.value();
    QWidget *shown = nullptr;
    if (state::awaitingFirst(value)) {
        shown = new kit::DashSkeleton(std::nullopt, 420);
    } else if (state::failedFirst(value)) {
        // The retry holds the container and this key, not the view, so it reloads the very ledger
        // whose error is shown.
        const auto key = finLedgerKey(m_container.read(state::currentScopeProvider), m_current);
        platform::ProviderContainer *container = &m_container;
        shown = new kit::DashErrorState(
            state::requestErrorText(value.error(), t),
            [container, key] {
                if (key)
                    container->invalidate(finLedgerProvider(*key));
            },
            value.isLoading());
    } else {
        const QList<api::MarginLedgerRow> rows
            = report ? report->rows : QList<api::MarginLedgerRow>();
        // One row with a class is enough for the card. With none, the sales tell two cases apart:
        // ten rows with quantities but no class give the text about missing costs, and ten rows
        // with nothing sold give the one about no rows.
        const bool classed = std::any_of(rows.begin(), rows.end(),
                                         [](const auto &row) { return row.class_.has_value(); });
        const bool sold = std::any_of(rows.begin(), rows.end(),
                                      [](const auto &row) { return row.quantitySold > 0; });
        if (classed)
            shown = finQuadrantCard(t, format, rows, this);
        else
            shown
                = new kit::DashEmptyState(t(sold ? QStringLiteral("reports.quadrant.noCosts")
                                                 : QStringLiteral("reports.profitability.noRows")));
    }
    m_quadrant = shown;
    m_bodyBox->addWidget(shown);
}

// Runs on each apply() that has a ledger key, without a signature, since the strip is updated in
// place. With no report the default totals stand in, and all three items carry the loading flag
// while the first load is awaited.
void ProfitabilityView::applyStrip(const api::MarginLedgerReport *report, bool waiting)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const api::LedgerTotals totals = report ? report->totals : api::LedgerTotals{};
    std::vector<kit::DashLedgerItem> items(3);
    items[0].id = QStringLiteral("revenue");
    items[0].label = t(QStringLiteral("reports.profitability.revenue"));
    items[0].value = state::moneyMeasure(totals.revenue);
    items[0].format = kit::DashStatFormat::Money;
    items[0].delta = changeOf(totals.revenue, totals.prevRevenue);
    // Not the takings of the orders: the lines' own prices, before any order's discount.
    items[0].caption = t(QStringLiteral("reports.profitability.revenueNote"));
    items[1].id = QStringLiteral("margin");
    items[1].label = t(QStringLiteral("reports.profitability.grossMargin"));
    items[1].value = state::moneyMeasure(totals.marginKnown);
    items[1].format = kit::DashStatFormat::Money;
    items[1].tone = design::DashTone::Success;
    items[1].delta = changeOf(totals.marginKnown, totals.prevMarginKnown);
    // marginPct counts in percent while fmtPercent takes a share, so 32.5 is passed as 0.325.
    // Without a percentage the item gets no caption.
    if (totals.marginPct) {
        state::TranslateOptions options;
        options.args["pct"] = format.fmtPercent(*totals.marginPct / 100.0).toStdString();
        items[1].caption = t(QStringLiteral("reports.profitability.shareOfRevenue"), options);
    }
    items[2].id = QStringLiteral("gap");
    items[2].label = t(QStringLiteral("reports.profitability.belowTargetGap"));
    items[2].value = state::moneyMeasure(totals.belowTargetGap);
    items[2].format = kit::DashStatFormat::Money;
    // A gap of zero or less stays neutral; a positive one warns.
    items[2].tone = !totals.belowTargetGap.isPositive() ? design::DashTone::Neutral
                                                        : design::DashTone::Warning;
    for (auto &item : items)
        item.loading = waiting;
    m_strip->setItems(std::move(items));
}

// Reads its inputs through the watcher, so a change in one of them brings control back here. The
// steps build on each other: key, tabs, header, strip, body, then rows. It can run often, so
// widgets are rebuilt behind a comparison with what was last shown.
void ProfitabilityView::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const state::Scope scope = m_watcher.watch(state::currentScopeProvider);
    const auto key = finLedgerKey(scope, m_current);
    // Without a key there is no ledger to watch. The dereferences of scope.orgId further down rely
    // on this branch having returned.
    if (!key) {
        const QString signature = QStringLiteral("no-org") + t.language();
        if (m_bodySignature == signature)
            return;
        m_bodySignature = signature;
        // Lets the full header come back when an organisation is picked, even the same one as
        // before. The body needs no such reset: its signature now begins with no-org and differs
        // by itself.
        m_headerSignature.clear();
        keepExport();
        emptyLayout(m_headerBox);
        emptyLayout(m_bodyBox);
        m_table = nullptr;
        m_quadrant = nullptr;
        m_target = nullptr;
        m_innerView = nullptr;
        m_strip->hide();
        m_innerTabs->hide();
        kit::DashPageHeaderSpec spec;
        spec.title = t(QStringLiteral("reports.profitability.title"));
        addHeader(std::move(spec));
        m_bodyBox->addWidget(new kit::DashEmptyState(t(QStringLiteral("reports.pickOrg")), {},
                                                     QStringLiteral("building-2")));
        return;
    }
    m_strip->show();
    m_innerTabs->show();
    if (m_tabsLanguage != t.language()) {
        m_tabsLanguage = t.language();
        m_innerTabs->setTabs({{profitabilityTabName(ProfitabilityTab::Ledger),
                               t(QStringLiteral("reports.profitability.ledgerTab"))},
                              {profitabilityTabName(ProfitabilityTab::Repricing),
                               t(QStringLiteral("reports.profitability.repricingTab"))},
                              {profitabilityTabName(ProfitabilityTab::Decisions),
                               t(QStringLiteral("reports.profitability.decisionsTab"))}},
                             profitabilityTabName(m_innerTab));
    }
    const auto value = m_watcher.watch(finLedgerProvider(*key));
    const api::MarginLedgerReport *report = value.value();
    const bool waiting = state::awaitingFirst(value);

    // Collects what the header shows: language, organisation, branch, loading state, target and
    // basis. A refresh with the same target leaves the header and its target editor alone, while a
    // target going from 30 to 35 changes the text and rebuilds them.
    const QString header
        = t.language() + *scope.orgId + scope.branchId.value_or(QString())
          + QString::number(waiting) + QString::number(report != nullptr)
          + (report ? QString::number(report->targetPct) + report->targetSource : QString())
          + QString::number(m_current);
    if (header != m_headerSignature) {
        m_headerSignature = header;
        buildHeader(*scope.orgId, scope.branchId, report, waiting);
    }

    applyStrip(report, waiting);

    const qint64 unknown = report ? report->rowsCostUnknown : 0;
    // Collects what shapes the body. Table rows are left out, as they are refilled in place
    // further down, whereas the quadrant takes its data when built, so its loading state, its
    // failure and the report's address count too. The number of unknown costs is included because
    // the note at the top states it.
    const QString body
        = t.language() + profitabilityTabName(m_innerTab) + *scope.orgId
          + scope.branchId.value_or(QString()) + QString::number(m_quadrantMode)
          + QString::number(m_flagged) + QString::number(unknown)
          + (m_quadrantMode ? QString::number(waiting) + QString::number(state::failedFirst(value))
                                  + QString::number(quintptr(report))
                            : QString());
    if (body != m_bodySignature) {
        m_bodySignature = body;
        keepExport();
        emptyLayout(m_bodyBox);
        // These pointed into the body just emptied. A null m_table also tells the end of this
        // method that no table is shown.
        m_table = nullptr;
        m_quadrant = nullptr;
        m_innerView = nullptr;
        if (unknown > 0) {
            state::TranslateOptions options;
            options.count = double(unknown);
            options.args["count"] = unknown;
            const QColor muted = design::VeltoColors::of(this).textMuted;
            auto *note = new QWidget;
            note->setObjectName(QStringLiteral("fin-cost-unknown"));
            auto *line = new QHBoxLayout(note);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(8);
            auto *mark = new kit::DashIcon(QStringLiteral("info"), 14);
            mark->setColor(muted);
            line->addWidget(mark, 0, Qt::AlignTop);
            line->addWidget(kit::wrappedStyledLabel(
                                t(QStringLiteral("reports.profitability.costUnknownNote"), options),
                                design::DashType::body(), muted),
                            1);
            m_bodyBox->addWidget(note);
        }
        if (m_innerTab == ProfitabilityTab::Repricing)
            m_innerView = new FinRepricingTab(m_container, m_navigator, finBranchOrAll(scope));
        else if (m_innerTab == ProfitabilityTab::Decisions)
            m_innerView = new FinDecisionsTab(m_container, *scope.orgId, scope.branchId);
        // Repricing and decisions take the place of the view switch and the table; the cost note
        // above them and the totals strip stay.
        if (m_innerView) {
            m_innerView->setObjectName(QStringLiteral("fin-inner-")
                                       + profitabilityTabName(m_innerTab));
            m_bodyBox->addWidget(m_innerView);
            return;
        }
        auto *view = new kit::DashSegmentedControl(
            {kit::dashOption(false, t(QStringLiteral("reports.profitability.viewTable"))),
             kit::dashOption(true, t(QStringLiteral("reports.profitability.viewQuadrant")))});
        view->setObjectName(QStringLiteral("fin-view"));
        view->setValue(m_quadrantMode);
        view->setOnChanged([this](const QVariant &v) { setQuadrant(v.toBool()); });
        auto *viewLine = new QHBoxLayout;
        viewLine->addWidget(view);
        viewLine->addStretch(1);
        m_bodyBox->addLayout(viewLine);
        if (m_quadrantMode)
            buildQuadrant(value);
        else
            buildLedger(value);
    }
    // Null in quadrant mode and on the other two tabs, also on later calls that find the body's
    // signature unchanged.
    if (!m_table)
        return;
    // The columns read the rows by position, so the table counts none while they change. Each
    // setter lays the table out again: the rows come last, laid out once with their columns.
    m_table->setRows(0, {});
    *m_rows
        = finFilterRows(report ? report->rows : QList<api::MarginLedgerRow>(), m_flagged, m_class);
    // Copied so that the id callback shares the list itself and needs no pointer to the view. A
    // row's id is made from the row and not from its position, so it does not hang on where
    // filtering puts the row.
    const auto rows = m_rows;
    bindColumns(report ? report->targetPct : 0);
    m_table->setLoading(waiting);
    if (state::failedFirst(value)) {
        platform::ProviderContainer *container = &m_container;
        const FinLedgerKey failedKey = *key;
        m_table->setError(
            state::requestErrorText(value.error(), t),
            [container, failedKey] { container->invalidate(finLedgerProvider(failedKey)); },
            value.isLoading());
    } else {
        m_table->setError(std::nullopt);
    }
    m_table->setRows(int(rows->size()),
                     [rows](int row) { return QVariant(finRowId(rows->at(row))); });
    // Follows the filtered rows: a filter that leaves none also turns the export off, even when
    // the report has rows.
    m_export->setAvailable(!rows->isEmpty());
}

// Copies the translator and the filtered rows now and returns a function that makes the workbook
// from them. A filter or refresh that comes before that function runs does not change what is
// exported.
FinSheets ProfitabilityView::ledgerSheets() const
{
    const state::Translator t = m_container.read(state::tProvider);
    const QList<api::MarginLedgerRow> rows = *m_rows;
    return [t, rows]() -> QCoro::Task<state::ExcelConfig> {
        state::ExcelConfig config;
        config.filePrefix
            = QStringLiteral("Velto-") + t(QStringLiteral("reports.profitability.title"));
        config.sheets = {finLedgerSheet(t, rows)};
        co_return config;
    };
}

// The export button sits in the table's toolbar but has to outlast it. Detaching it keeps it from
// going down with the body, so apply() calls this before it empties the body box. The export then
// stays unavailable until a table has rows again.
void ProfitabilityView::keepExport()
{
    m_export->button()->setParent(nullptr);
    m_export->setAvailable(false);
}

kit::DashExportButton *ProfitabilityView::ledgerExport() const
{
    return m_export->button();
}

// Posts one decision in a detached task. Without an organisation it returns at once and done is
// not called; otherwise done runs after success and failure alike, provided the view still exists.
void ProfitabilityView::decide(const api::MarginLedgerRow &row, const api::Signal &signal,
                               const QString &action, std::function<void()> done)
{
    const state::Scope scope = m_container.read(state::currentScopeProvider);
    if (!scope.orgId)
        return;
    // Built before the task starts, so the task needs no reference to the row, which a refresh of
    // the list could replace.
    const api::CreateDecisionRequest request = finDecision(row, signal, action, scope.branchId);
    const QString orgId = *scope.orgId;
    // A count and not a flag, as posts can overlap: with two under way, the end of the first
    // leaves 1 and the columns still read busy.
    ++m_posting;
    QPointer<ProfitabilityView> self(this);
    // The lambda captures nothing on purpose of lifetime: captures live in the lambda object,
    // which is gone once decide() returns, while parameters are copied into the coroutine's frame
    // and last until it ends.
    auto run = [](QPointer<ProfitabilityView> self, platform::ProviderContainer *container,
                  api::CreateDecisionRequest request, QString orgId, bool quiet,
                  std::function<void()> done) -> QCoro::Task<> {
        const state::StaleMarker insights(*container, stale::insights());
        const state::Translator t = container->read(state::tProvider);
        std::exception_ptr failure;
        try {
            const auto api = container->read(state::apiProvider);
            (void)co_await api->insights().createDecision(request, orgId);
            // Runs after a successful post and before the check for the view, so the insights are
            // marked stale even when the page was closed in the meantime. A post that throws skips
            // it.
            insights();
        } catch (...) {
            // Kept for later, so the counter and done are handled in one place for both outcomes.
            failure = std::current_exception();
        }
        // The view may have been destroyed during the wait; from here on its members are used, so
        // the task ends if it is gone.
        if (!self)
            co_return;
        --self->m_posting;
        // The failure's own words (offline, refused) rather than one "something went wrong".
        if (failure && !quiet)
            kit::DashToast::error(self, state::requestErrorText(failure, t));
        if (done)
            done();
    };
    // An acted decision runs quietly, without a toast when it fails; other actions show their
    // error.
    platform::runDetached(
        run(self, &m_container, request, orgId, action == u"acted", std::move(done)),
        "ledger decision");
}

// Posts the decision, notes where the item page was opened from, then navigates. The note must
// come before go(), while the navigator's location is still this report. A path such as
// /menu/items/12 gets the note; paths outside that prefix skip it.
void ProfitabilityView::fix(const api::MarginLedgerRow &row, const api::Signal &signal)
{
    // The acted decision goes on its own; its failure is not the user's concern here.
    decide(row, signal, QStringLiteral("acted"));
    const QString path = finFixPath(row, signal);
    // The item page's back returns to this report, not to the item list.
    if (path.startsWith(u"/menu/items/"))
        m_container.read(state::dashListMemoryProvider)
            ->openedFrom(state::DashLocation::parse(path).path,
                         state::DashLocation::parse(m_navigator->location().toString()));
    m_navigator->go(path);
}

} // namespace velto::reports
