/*
 * Shows one period's table figures as a strip of totals, two bar charts and a table of rows, all
 * from a single metrics answer. The constructor builds the fixed frame, and apply() fills it,
 * running again whenever a provider it watches changes or another section is picked. One run
 * settles the section, swaps in an error state on failure, and then passes the figures on to the
 * strip, the charts and the table. The first rows after a loading state are held back until the
 * strip has painted. The table's closures read the shared list m_rows by position, so the table
 * and that list have to change together.
 */
#include "reports/ops_tables_view.h"

#include "reports/data/operations.h"
#include "reports/layout_empty.h"
#include "reports/ops_sheets.h"

#include "kit/chart_hbars.h"
#include "kit/chart_vbars.h"
#include "kit/charts.h"
#include "kit/display.h"
#include "kit/equal_row.h"
#include "kit/foundation/l10n.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/select.h"
#include "kit/stats.h"
#include "kit/table.h"
#include "kit/table_column.h"
#include "shell/table_history_opener.h"
#include "state/data/core_providers.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"
#include "state/memory/remembered_state.h"
#include "state/scope/period_picker.h"
#include "state/scope/state.h"

#include "design/tokens/colors.h"
#include "design/tokens/typography.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace velto::reports {

namespace {

// How long the table's first rows wait for the figures' frame at most.
constexpr int kTableFallbackMs = 100;

} // namespace

// Builds the parts that stay for the life of the view and leaves the filter host, the charts box
// and the rows empty for apply(). The watcher is made early, but nothing is watched until the
// closing apply(), by which time the widgets it touches exist.
OpsTablesView::OpsTablesView(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
    , m_rows(std::make_shared<QList<OpsTableRow>>())
{
    const state::Translator t = container.read(state::tProvider);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // The tab's own header inside the report: its title, the period and the section filter.
    kit::DashEmbeddedPages::mark(this);
    kit::DashPageHeaderSpec headerSpec;
    headerSpec.title = t(QStringLiteral("tablesInsights.title"));
    headerSpec.subtitle = state::presetLabel(t, container.read(state::currentScopeProvider).preset);
    headerSpec.subtitleIcon = QStringLiteral("calendar-range");
    m_filterHost = new QWidget;
    auto *filterBox = new QHBoxLayout(m_filterHost);
    filterBox->setContentsMargins(0, 0, 0, 0);
    headerSpec.actions = {m_filterHost};
    auto *header = new kit::DashPageHeader(std::move(headerSpec), false);
    header->setObjectName(QStringLiteral("ops-tables-header"));
    column->addWidget(header);
    m_limitNote = new QLabel;
    m_limitNote->setObjectName(QStringLiteral("ops-tables-limit"));
    m_limitNote->setFont(design::DashType::small().font());
    m_limitNote->hide();
    column->addWidget(m_limitNote);
    auto *body = new QWidget;
    m_bodyBox = new QVBoxLayout(body);
    m_bodyBox->setContentsMargins(0, 0, 0, 0);
    column->addWidget(body, 1);

    // Everything that a failure hides sits under this one widget, so apply() can swap it as a
    // whole for the error state in the same box.
    m_content = new QWidget;
    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(16);
    m_strip = new kit::DashLedgerStrip({});
    // Beside the sidebar: fewer a row rather than a figure cut.
    m_strip->setFitsCardsWhole(true);
    m_strip->setObjectName(QStringLiteral("ops-tables-strip"));
    content->addWidget(m_strip);
    auto *charts = new QWidget;
    m_chartsBox = new QVBoxLayout(charts);
    m_chartsBox->setContentsMargins(0, 0, 0, 0);
    content->addWidget(charts);
    m_table = new kit::DashDataTable;
    m_table->setObjectName(QStringLiteral("ops-tables-table"));
    m_table->setPageSize(10);
    m_table->setHideColumnMenu(true);
    m_table->setSearchHint(t(QStringLiteral("tablesInsights.search")));
    m_table->setEmpty(new kit::DashEmptyState(t(QStringLiteral("tablesInsights.empty"))));
    // The closure holds the shared list rather than a copy of its rows, so applyTable() can
    // replace the contents later and the label still reads the current ones.
    const auto rows = m_rows;
    m_table->setRowLabel([rows](int row) { return rows->at(row).table; });
    m_table->setOnRowTap([this](int row) { (void)openTable(row); });
    m_table->setOnRowIntent([this](int row) { warmTable(row); });
    content->addWidget(m_table);
    m_bodyBox->addWidget(m_content);

    m_memory = std::make_unique<state::DashRememberedState>(
        container,
        state::DashRememberedState::Page{
            QStringLiteral("reports.operations.tables"),
            [this] {
                return QVariantMap{{QStringLiteral("section"), m_sectionChoice}};
            },
            [this](const state::DashMemo &memo) {
                // With nothing remembered under this key the choice falls back to all sections.
                // The name is not checked here against the sections that exist, since apply() does
                // that on each run.
                m_sectionChoice
                    = memo.get<QString>(QStringLiteral("section")).value_or(kAllSections);
                // m_memory is still null while make_unique is constructing the object, so a
                // restore that happens then only sets the choice. The apply() that closes the
                // constructor takes it up; a later restore has to refresh the view itself.
                if (m_memory)
                    apply();
            }});
    apply();
}

// Defined here because the header only declares DashRememberedState, and the unique_ptr that owns
// it needs the complete type to delete it.
OpsTablesView::~OpsTablesView() = default;

// Takes any name, even one the current answer doesn't have; apply() then shows all sections. The
// choice is changed through m_memory, which was given the function that reads it for saving.
void OpsTablesView::setSection(const QString &section)
{
    m_memory->setState([&] { m_sectionChoice = section; });
    apply();
}

// Throws away both cards and builds them again from m_hours, m_top, m_allBranches and
// m_manySections, so apply() has to set those four first.
void OpsTablesView::rebuildCharts(bool waiting)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const design::VeltoColors &colors = design::VeltoColors::of(this);
    emptyLayout(m_chartsBox);
    // Gives the placeholder for a card, or null when the caller should build the chart. Waiting is
    // tested before emptiness, because the lists are also empty before the first answer and would
    // otherwise claim that there is nothing to show.
    const auto body = [&](bool empty) -> QWidget * {
        if (waiting)
            return new kit::DashSkeleton(std::nullopt, 288);
        if (empty)
            return new kit::DashEmptyState(t(QStringLiteral("tablesInsights.empty")));
        return nullptr;
    };
    QWidget *hours = body(m_hours.empty());
    if (!hours) {
        auto *chart = new kit::OpsBarChart;
        chart->setObjectName(QStringLiteral("ops-busiest-hours"));
        QStringList labels;
        std::vector<double> values;
        for (const auto &[hour, turns] : m_hours) {
            labels << format.fmtWireTime(hour);
            values.push_back(turns);
        }
        // The tooltip runs long after this method has returned, so it keeps its own constant copy
        // of the values. Bar 3 then still reads the fourth value that was drawn, even if m_hours
        // has been replaced since.
        const auto shown = std::make_shared<const std::vector<double>>(values);
        chart->setAxisReserve(32);
        chart->setInteger(true);
        chart->setThinLabels(true);
        chart->setData(labels, values, kit::opsChartColor(colors, 0));
        chart->setAxisLabel([format](double v) { return format.fmtNumber(v); });
        const QString turnsWord = t(QStringLiteral("tablesInsights.turns"));
        chart->setTooltip([shown, format, turnsWord](int bar) {
            return turnsWord + QStringLiteral(": ") + format.fmtNumber(shown->at(std::size_t(bar)));
        });
        hours = chart;
    }
    auto *hoursCard = new kit::DashChartCard(t(QStringLiteral("tablesInsights.busiestHours")));
    hoursCard->setObjectName(QStringLiteral("ops-busiest-hours-card"));
    hoursCard->setSubtitle(t(QStringLiteral("tablesInsights.busiestHoursHint")));
    hoursCard->setChart(hours);
    QWidget *top = body(m_top.isEmpty());
    if (!top) {
        auto *chart = new kit::OpsBarChart;
        chart->setObjectName(QStringLiteral("ops-revenue-by-table"));
        QStringList labels;
        std::vector<double> values;
        for (const OpsTableRow &row : m_top) {
            labels << opsTableLabel(row, m_allBranches, m_manySections);
            values.push_back(row.tableRevenue);
        }
        const auto shown = std::make_shared<const std::vector<double>>(values);
        chart->setAxisReserve(64);
        chart->setData(labels, values, kit::opsChartColor(colors, 1));
        // The axis uses the compact form of money to fit beside the bars, while the tooltip below
        // gives the full amount of the same value.
        chart->setAxisLabel(
            [format](double v) { return format.fmtMoneyCompact(state::Piastres::nearest(v)); });
        const QString revenue = t(QStringLiteral("tablesInsights.revenue"));
        chart->setTooltip([shown, format, revenue](int bar) {
            return revenue + QStringLiteral(": ")
                   + format.fmtMoney(state::Piastres::nearest(shown->at(std::size_t(bar))));
        });
        top = chart;
    }
    auto *topCard = new kit::DashChartCard(t(QStringLiteral("tablesInsights.topRevenue")));
    topCard->setObjectName(QStringLiteral("ops-top-revenue-card"));
    topCard->setChart(top);
    // At 1024 pixels and over the cards share a row, and at 1023 they are stacked. apply() puts
    // the same test in its chart signature, which is how a change of layout leads to a rebuild, so
    // the two limits have to stay equal.
    if (window() && window()->width() >= 1024) {
        auto *row = new kit::OpsEqualRow({hoursCard, topCard}, kit::opsColumns(2));
        row->setGap(16);
        m_chartsBox->addWidget(row);
    } else {
        m_chartsBox->addWidget(hoursCard);
        m_chartsBox->addWidget(topCard);
    }
}

// Fills the strip from the first row of the "summary" outcome. The pointer to that row looks into
// the answer and is not owned, so it must not be kept beyond this call.
void OpsTablesView::applyStrip(const api::MetricsQueryResponse *answer, bool waiting)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const api::JsonObject *summary = nullptr;
    if (answer)
        if (const auto *rows = opsOutcomeRows(*answer, QStringLiteral("summary"));
            rows && !rows->isEmpty())
            summary = &rows->front();
    const auto num
        = [summary](const char *key) { return summary ? opsNum(summary->if_contains(key)) : 0.0; };
    const auto item = [&](const char *id, const char *label, kit::DashStatFormat shape,
                          const char *icon, std::optional<double> figure) {
        kit::DashLedgerItem out;
        out.id = QString::fromLatin1(id);
        out.label = t(QString::fromLatin1(label));
        out.format = shape;
        out.icon = QString::fromLatin1(icon);
        out.value = figure;
        out.loading = waiting;
        return out;
    };
    using F = kit::DashStatFormat;
    // Without a summary row the figure is absent rather than zero, so a period with no data is not
    // passed on as one with zero turns. The captions use num instead, which gives 0.0 in that case
    // because they need a number to put in their text.
    const auto figure
        = [&](const char *key) { return summary ? std::optional<double>(num(key)) : std::nullopt; };
    std::vector<kit::DashLedgerItem> items{
        item("turns", "tablesInsights.turns", F::Number, "rotate-ccw", figure("turns")),
        item("covers", "tablesInsights.covers", F::Number, "users", figure("covers")),
        item("revenue", "tablesInsights.revenue", F::Money, "coins", figure("table_revenue")),
        item("per_table", "tablesInsights.revenuePerTable", F::Money, "armchair",
             figure("revenue_per_table")),
        item("per_cover", "tablesInsights.revenuePerCover", F::Money, "user-round",
             figure("revenue_per_cover")),
        item("dwell", "tablesInsights.avgDwell", F::Number, "clock", std::nullopt),
    };
    state::TranslateOptions perDay;
    state::NumberOptions twoPlaces;
    twoPlaces.maxDp = 2;
    perDay.args["value"]
        = state::ltr(format.fmtNumber(num("turns_per_day"), twoPlaces)).toStdString();
    // The captions and the dwell text are attached by position: 0 is turns, 3 is revenue per table
    // and 5 is dwell. Adding or moving an item in the list above means changing these indexes too.
    items[0].caption = t(QStringLiteral("tablesInsights.perDay"), perDay);
    state::TranslateOptions used;
    used.count = num("active_tables");
    used.args["count"] = qint64(num("active_tables"));
    items[3].caption = t(QStringLiteral("tablesInsights.tablesUsed"), used);
    // Dwell has no plain figure in the list because its minutes are written out as a duration, so
    // the finished text is set here instead.
    items[5].valueText = fmtDwell(num("avg_dwell_minutes"), format.isArabic());
    m_strip->setItems(std::move(items));
}

// Replaces the rows and the columns together. The columns are made anew on each call because their
// headings and cell closures hold the language and format of the moment, and the second column
// depends on whether one branch or all are shown.
void OpsTablesView::applyTable(const QList<OpsTableRow> &visible, bool allBranches, bool waiting)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    // The table is emptied before the list behind it changes. If it still held 40 rows while the
    // list shrank to 5, a cell asking for row 12 would read past the end.
    m_table->setRows(0, {});
    *m_rows = visible;
    const auto rows = m_rows;
    // Returns a reference into the shared list, good only until the next applyTable(), so the
    // closures use it at once and keep nothing from it.
    const auto at = [rows](int row) -> const OpsTableRow & { return rows->at(row); };
    state::NumberOptions dp2;
    dp2.maxDp = 2;
    std::vector<kit::DashColumn> columns{
        kit::dashColumn({.key = "table",
                         .heading = t(QStringLiteral("tablesInsights.table")),
                         .value = [at](int row) { return at(row).table; },
                         .width = {.least = 72},
                         .phone = kit::DashPhoneRole::Title})};
    columns.back().pieces = [at](int row) {
        return kit::DashCellPieces{
            .pieces = {kit::DashCellPiece::line(at(row).table, kit::DashCellPiece::Look::Medium)}};
    };
    // Across branches the rows are read by branch and table, so they carry no section.
    if (allBranches)
        columns.push_back(kit::dashColumn({.key = "branch",
                                           .heading = t(QStringLiteral("tablesInsights.branch")),
                                           .value = [at](int row) { return at(row).branch; },
                                           .width = {.least = 104}}));
    else
        columns.push_back(kit::dashColumn({.key = "section",
                                           .heading = t(QStringLiteral("tablesInsights.section")),
                                           .value = [at](int row) { return at(row).section; },
                                           .width = {.least = 96}}));
    columns.push_back(
        kit::dashColumn({.key = "turns",
                         .heading = t(QStringLiteral("tablesInsights.turns")),
                         .value = [at, format](int row) { return format.fmtNumber(at(row).turns); },
                         .figure = true,
                         .width = {.least = 80}}));
    columns.push_back(kit::dashColumn(
        {.key = "turns_per_day",
         .heading = t(QStringLiteral("tablesInsights.turnsPerDay")),
         .value = [at, format, dp2](int row) { return format.fmtNumber(at(row).turnsPerDay, dp2); },
         .figure = true,
         .width = {.least = 96}}));
    columns.push_back(kit::dashColumn(
        {.key = "covers",
         .heading = t(QStringLiteral("tablesInsights.covers")),
         .value = [at, format](int row) { return format.fmtNumber(at(row).covers); },
         .figure = true,
         .width = {.least = 80}}));
    columns.push_back(kit::dashColumn({.key = "table_revenue",
                                       .heading = t(QStringLiteral("tablesInsights.revenue")),
                                       .value =
                                           [at, format](int row) {
                                               return format.fmtMoney(
                                                   state::Piastres::nearest(at(row).tableRevenue));
                                           },
                                       .figure = true,
                                       .width = {.least = 144}}));
    columns.back().pieces = [at, format](int row) {
        return kit::DashCellPieces{
            .pieces = {kit::DashCellPiece::line(
                kit::dashFigure(format.fmtMoney(state::Piastres::nearest(at(row).tableRevenue))),
                kit::DashCellPiece::Look::MonoStrong)}};
    };
    columns.push_back(kit::dashColumn(
        {.key = "revenue_per_cover",
         .heading = t(QStringLiteral("tablesInsights.revenuePerCover")),
         .value =
             [at, format](int row) {
                 return format.fmtMoney(state::Piastres::nearest(at(row).revenuePerCover));
             },
         .figure = true,
         .width = {.least = 152}}));
    kit::DashColumn dwell = kit::dashColumn(
        {.key = "avg_dwell_minutes",
         .heading = t(QStringLiteral("tablesInsights.avgDwell")),
         .value = [at, arabic = format.isArabic()](
                      int row) { return fmtDwell(at(row).avgDwellMinutes, arabic); },
         .figure = true,
         .width = {.least = 112},
         // Dwell sorts by its minutes, not by the text it shows ("1h 05m").
         .sort = [at](int row) { return kit::DashSortKey(at(row).avgDwellMinutes); }});
    columns.push_back(std::move(dwell));
    m_table->setColumns(std::move(columns));
    m_table->setLoading(waiting);
    // The real row count comes last, when the list and the columns that read it are both in place.
    m_table->setRows(int(rows->size()), [at](int row) { return QVariant(at(row).key()); });
}

// Both callers turn away a scope without a branch before they get here, so the empty branch id is
// only a fallback. The section goes along with the table's label, and the dates are those of the
// scope passed in.
shell::TableHistoryTarget OpsTablesView::historyTarget(const state::Scope &scope,
                                                       const OpsTableRow &table) const
{
    shell::TableHistoryTarget target;
    target.branchId = scope.branchId.value_or(QString());
    target.section = table.section;
    target.label = table.table;
    target.from = scope.range.from();
    target.to = scope.range.to();
    return target;
}

// Does nothing when no branch is chosen, the row is out of range or no opener offers warming.
// Reading ahead is only a help, and openTable() works without it.
void OpsTablesView::warmTable(int row)
{
    const state::Scope scope = m_container.read(state::currentScopeProvider);
    const auto opener = m_container.read(shell::tableHistoryOpenerProvider);
    if (!scope.branchId || row < 0 || row >= m_rows->size() || !opener || !opener->warm)
        return;
    opener->warm(m_container, historyTarget(scope, m_rows->at(row)));
}

kit::DashOverlayRoute *OpsTablesView::openTable(int row)
{
    // The row is a position in m_rows, which may have been replaced since the caller learned it,
    // so one outside the list opens nothing and returns null.
    if (row < 0 || row >= m_rows->size())
        return nullptr;
    // The row is copied because the panel's builder must not depend on a position: after a new
    // answer the same index could be another table.
    const OpsTableRow table = m_rows->at(row);
    platform::ProviderContainer *container = &m_container;
    return kit::showDashSidePanel(
        this,
        [this, container, table](kit::DashOverlayRoute *route) -> QWidget * {
            const state::Translator t = container->read(state::tProvider);
            const state::Scope scope = container->read(state::currentScopeProvider);
            state::TranslateOptions options;
            options.args["label"] = table.table.toStdString();
            QWidget *body = nullptr;
            const auto opener = container->read(shell::tableHistoryOpenerProvider);
            // The history belongs to a table of one branch, so with all branches in view the panel
            // only asks for a branch. With a branch but no opener able to build a panel it shows
            // the "table gone" text, and otherwise the opener's own panel.
            if (!scope.branchId) {
                body = new QLabel(t(QStringLiteral("tablesInsights.pickBranch")));
            } else if (!opener || !opener->panel) {
                body = new QLabel(t(QStringLiteral("tablesInsights.tableGone")));
            } else {
                shell::TableHistoryTarget target = historyTarget(scope, table);
                target.goneText = t(QStringLiteral("tablesInsights.tableGone"));
                // Without the customers area, a guest opens the report's own sheet.
                target.openCustomer = [](QWidget *context, const QString &customerId) {
                    (void)showOpsCustomerSheet(context, customerId);
                };
                target.warmCustomer = warmOpsCustomer;
                body = opener->panel(this, target);
            }
            body->setObjectName(QStringLiteral("ops-table-history"));
            kit::DashSurfaceSpec spec;
            spec.title = t(QStringLiteral("tablesInsights.historyTitle"), options);
            spec.subtitle = table.section;
            spec.body = body;
            return new kit::DashSurface(std::move(spec), route);
        },
        448);
}

void OpsTablesView::apply()
{
    // Reading through the watcher is what makes apply() run again when the language, format, scope
    // or answer changes. The methods it calls use plain reads, since they run again with it.
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const state::Scope scope = m_watcher.watch(state::currentScopeProvider);
    const OpsTablesKey key = opsTablesKey(scope, t.language());
    const auto value = m_watcher.watch(opsTablesProvider(key));
    // The branch's tables are read while the view shows, so a row's intent finds its table.
    if (scope.branchId && *scope.branchId != m_preparedBranch) {
        // Only the last branch is remembered. Going from A to B and back to A prepares three
        // times, while going from A to all branches and back to A prepares once.
        m_preparedBranch = *scope.branchId;
        if (const auto opener = m_container.read(shell::tableHistoryOpenerProvider);
            opener && opener->prepare)
            opener->prepare(m_container, *scope.branchId);
    }
    const api::MetricsQueryResponse *answer = value.value();
    const bool waiting = state::awaitingFirst(value);
    // A failure comes in two forms: the read itself failed, or an answer arrived that
    // opsAnswerFailed() rejects.
    const bool failed = state::failedFirst(value) || (answer && opsAnswerFailed(*answer));
    const QList<OpsTableRow> all
        = answer ? opsTableRows(*answer, QStringLiteral("byTable")) : QList<OpsTableRow>();
    const QStringList sections = opsSectionsOf(all);
    // A choice missing from this answer counts as all sections for this run, but m_sectionChoice
    // is left as it is. If "Terrace" is chosen and a period has only "Hall", every row shows, and
    // the filter returns with the next period that has "Terrace".
    const QString section = m_sectionChoice == kAllSections || !sections.contains(m_sectionChoice)
                                ? kAllSections
                                : m_sectionChoice;

    // The section filter shows once there are two sections to choose between.
    const QString filterSignature = t.language() + section + sections.join(u'|');
    // The filter is rebuilt only when the language, the section in effect or the list of names
    // changes, so a refresh with the same sections leaves the control alone.
    if (filterSignature != m_stateSignature) {
        m_stateSignature = filterSignature;
        emptyLayout(m_filterHost->layout());
        m_section = nullptr;
        if (sections.size() >= 2) {
            std::vector<kit::DashOption> options{
                kit::dashOption(kAllSections, t(QStringLiteral("tablesInsights.allSections")))};
            for (const QString &name : sections)
                options.push_back(kit::dashOption(name, name));
            m_section = new kit::DashSelect(std::move(options),
                                            t(QStringLiteral("tablesInsights.section")));
            m_section->setObjectName(QStringLiteral("ops-section-filter"));
            m_section->setTriggerWidth(160);
            // The value is set before the change handler is attached, so showing the current
            // section cannot come back as a new choice.
            m_section->setValue(section);
            m_section->setOnChanged(
                [this](const QVariant &choice) { setSection(choice.toString()); });
            m_filterHost->layout()->addWidget(m_section);
        }
    }

    // A failure ends the run here, so the hours, top tables and rows keep what they last held
    // behind the hidden content until a run succeeds.
    if (failed) {
        m_content->hide();
        if (!m_failure) {
            platform::ProviderContainer *container = &m_container;
            m_failure = new kit::DashErrorState(
                t(QStringLiteral("tablesInsights.loadFailed")),
                [container, key] { container->invalidate(opsTablesProvider(key)); },
                value.isLoading());
            m_failure->setObjectName(QStringLiteral("ops-tables-failed"));
            m_bodyBox->addWidget(m_failure);
        }
        m_limitNote->hide();
        return;
    }
    // Deleting the widget also takes it out of the body's layout, and deleting null does nothing,
    // so this serves both a recovery and an ordinary run.
    delete m_failure;
    m_failure = nullptr;
    m_content->show();

    QList<OpsTableRow> visible;
    for (const OpsTableRow &row : all)
        if (section == kAllSections || row.section == section)
            visible.push_back(row);
    m_hours = answer ? opsHourSeries(*answer) : std::vector<std::pair<QString, double>>();
    // The richest tables come from their own widget over every section; one section cuts them
    // from its rows.
    if (section == kAllSections) {
        m_top = answer ? opsTableRows(*answer, QStringLiteral("topRevenue")) : QList<OpsTableRow>();
    } else {
        m_top = opsTopBy(
            visible, [](const OpsTableRow &row) { return row.tableRevenue; }, 12);
    }
    // The test matters as well as the cut: resizing a shorter list to 12 would add blank tables to
    // the chart.
    if (m_top.size() > 12)
        m_top.resize(12);

    // The limit is judged on the whole answer and not on the rows left by the section, so the note
    // can stand above a short table.
    const bool atLimit
        = answer && opsOutcomeAtLimit(*answer, QStringLiteral("byTable"), kTablesLimit);
    m_limitNote->setVisible(atLimit);
    if (atLimit) {
        state::TranslateOptions options;
        options.args["count"] = state::ltr(format.fmtNumber(double(kTablesLimit))).toStdString();
        m_limitNote->setText(t(QStringLiteral("tablesInsights.firstRows"), options));
    }

    // The strip, like the busiest hours, covers all sections; choosing one narrows only the table
    // and the top tables.
    applyStrip(answer, waiting);

    m_allBranches = !scope.branchId;
    m_manySections = sections.size() >= 2;
    QString charts = t.language() + QString::number(waiting) + QString::number(m_allBranches)
                     + QString::number(window() ? window()->width() >= 1024 : 0);
    for (const auto &[hour, turns] : m_hours)
        charts += hour + QString::number(turns);
    for (const OpsTableRow &row : m_top)
        charts += row.key() + QString::number(row.tableRevenue);
    // A run that brings the same figures leaves the drawn charts in place instead of building them
    // again.
    if (charts != m_chartSignature) {
        m_chartSignature = charts;
        rebuildCharts(waiting);
    }

    m_shown = visible;
    // The table stands under the figures and charts, below the fold: its first rows are laid out
    // on a turn of their own once those are drawn, not in the same run of the event loop.
    const bool firstRows = m_tableWaiting && !waiting;
    // The previous state has to be read just above before it is overwritten here. A first run that
    // waits shows loading rows at once, and the run that brings the answer then queues the rows.
    // If the answer is already there on the first run, nothing was waiting and the table is filled
    // directly.
    m_tableWaiting = waiting;
    // Any run other than that first one fills the table now and clears the queue, so a timer still
    // pending from an earlier run finds nothing to do.
    if (!firstRows) {
        m_tableQueued = false;
        m_strip->removeEventFilter(this);
        applyTable(visible, !scope.branchId, waiting);
        return;
    }
    if (m_tableQueued)
        return;
    m_tableQueued = true;
    // Once the figures are painted; a view never painted (a hidden tab) fills anyway.
    m_strip->installEventFilter(this);
    QTimer::singleShot(kTableFallbackMs, this, [this] { fillQueuedTable(); });
}

// A filter sees the paint event before the strip handles it, so the rows cannot be filled here
// without delaying that very frame. The event is passed on, and the filter is removed so that one
// paint starts one timer.
bool OpsTablesView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_strip && event->type() == QEvent::Paint && m_tableQueued) {
        m_strip->removeEventFilter(this);
        // A timer with a delay lets the loop wait after the frame; one without would run in the
        // frame's own run.
        QTimer::singleShot(1, this, [this] { fillQueuedTable(); });
    }
    return QWidget::eventFilter(watched, event);
}

void OpsTablesView::fillQueuedTable()
{
    // Both the paint timer and the fallback may arrive, and the first to come clears the flag.
    // With a paint at 20 ms the rows are filled at about 21 ms, and the 100 ms timer then returns
    // here.
    if (!std::exchange(m_tableQueued, false))
        return;
    // Needed when the fallback came first, as the filter is then still waiting for a paint.
    m_strip->removeEventFilter(this);
    applyTable(m_shown, m_allBranches, false);
}

} // namespace velto::reports
