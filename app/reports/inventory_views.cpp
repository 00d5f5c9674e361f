/*
 * Draws the report's tabs as tables: one widget for the period lists, one for lead time and one
 * for low stock. Each widget's apply watches language, format and scope, turns the scope into a
 * key and, if there is one, watches that key's answer; it then rebuilds columns and rows, and a
 * change in anything watched runs it again. Columns read their rows through a shared list, so a
 * table must be emptied before its columns are swapped. Retry invalidates the provider, and the
 * watcher brings the new answer back into apply. Low stock also builds its own export from the
 * answer current at the click.
 */
#include "reports/inventory_views.h"

#include "pages/list_export.h"

#include "reports/data/inventory.h"
#include "reports/fin_export.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/on_hand_figure.h"
#include "kit/stats.h"
#include "kit/table.h"
#include "kit/table_cells.h"
#include "kit/table_column.h"
#include "kit/table_sort.h"
#include "platform/future.h"

#include "design/clipped_text.h"
#include "design/tokens/typography.h"

#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"
#include "state/providers/export_cover.h"
#include "state/scope/state.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace velto::reports {

namespace {

// A period table's leading column: the row's name in the medium weight, the card's title on a
// phone, twice the share of the figures beside it.
kit::DashColumn nameColumn(const char *key, const QString &heading, double least,
                           std::function<QString(int)> value)
{
    // value is stored and called later with a row number, so it has to own whatever it reads; the
    // callers capture a shared pointer to their rows.
    return kit::dashColumn({.key = QString::fromLatin1(key),
                            .heading = heading,
                            .value = std::move(value),
                            .width = {.least = least, .flex = 2},
                            .phone = kit::DashPhoneRole::Title,
                            .look = kit::DashCellPiece::Look::Medium});
}

kit::DashColumn textColumn(const char *key, const QString &heading, double least,
                           std::function<QString(int)> value)
{
    return kit::dashColumn({.key = QString::fromLatin1(key),
                            .heading = heading,
                            .value = std::move(value),
                            .width = {.least = least}});
}

kit::DashColumn figureColumn(const char *key, const QString &heading, double least,
                             std::function<QString(int)> value)
{
    return kit::dashColumn({.key = QString::fromLatin1(key),
                            .heading = heading,
                            .value = std::move(value),
                            .figure = true,
                            .width = {.least = least}});
}

// Only a missing value gives the dash; an amount of 0 is still written as money, so unknown and
// nothing stay apart.
QString moneyOrDash(const state::DashFormat &format, const std::optional<state::Piastres> &value)
{
    return value ? kit::dashFigure(format.fmtMoney(*value)) : QStringLiteral("—");
}

kit::DashDataTable *periodTable(const state::Translator &t, const char *name, int pageSize)
{
    auto *table = new kit::DashDataTable;
    table->setObjectName(QString::fromLatin1(name));
    table->setPageSize(pageSize);
    table->setEmpty(new kit::DashEmptyState(t(QStringLiteral("reports.inventory.noDataPeriod")), {},
                                            QStringLiteral("bar-chart-3"), nullptr, true));
    return table;
}

// Puts a table into one of three states: waiting for a first answer, failed, or plain. Without a
// key nothing was asked, so the table shows neither loading nor an error, whatever the untouched
// value would report.
template<typename T>
void bindPeriodTable(kit::DashDataTable *table, const platform::AsyncValue<T> &value, bool hasKey,
                     const state::Translator &t, std::function<void()> retry)
{
    table->setLoading(hasKey && state::awaitingFirst(value));
    // The table outlives each answer, so an earlier error has to be cleared in the other branch.
    // isLoading tells the table whether another attempt is already running.
    if (hasKey && finFailed(value))
        table->setError(state::requestErrorText(value.error(), t), std::move(retry),
                        value.isLoading());
    else
        table->setError(std::nullopt);
}

// The rows of the tab's answer, keyed by ingredient, reason and place: two rows of one
// ingredient and reason stay two rows.
template<typename Row> QVariant lossRowKey(const Row &row, int index)
{
    // Rows 0 and 3 of ingredient i7 with the reason code spoiled become "i7-spoiled-0" and
    // "i7-spoiled-3". The raw code is used, not its translation, so the key does not change with
    // the language.
    return QVariant(row.orgIngredientId + u'-' + row.reason + u'-' + QString::number(index));
}

} // namespace

// A coroutine with nothing to await, so a config that is ready fits where FinSheets wants a task.
// The parameter is taken by value and lives in the coroutine's own frame, whatever becomes of the
// caller's copy.
QCoro::Task<state::ExcelConfig> invExportConfig(state::ExcelConfig config)
{
    co_return config;
}

InvPeriodTable::InvPeriodTable(platform::ProviderContainer &container, InvPeriodTab tab,
                               InventoryScope of, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_tab(tab)
    , m_of(of)
    , m_watcher(this, container, [this] { apply(); })
{
    const state::Translator t = container.read(state::tProvider);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_table = periodTable(t, "inv-table", 25);
    m_table->setHideColumnMenu(true);
    column->addWidget(m_table);
    apply();
}

// Works out the key afresh, so the answer asked for again is that of the scope as it stands at the
// click. Lead time does nothing here, as InvLeadTimeView brings its own retry.
void InvPeriodTable::retry()
{
    const auto key = invKey(m_container.read(state::currentScopeProvider), m_of);
    if (!key)
        return;
    switch (m_tab) {
    case InvPeriodTab::Consumption:
        m_container.invalidate(invConsumptionProvider(*key));
        return;
    case InvPeriodTab::Shrinkage:
        m_container.invalidate(invShrinkageProvider(*key));
        return;
    case InvPeriodTab::Waste:
        m_container.invalidate(invWasteProvider(*key));
        return;
    case InvPeriodTab::LeadTime:
        return;
    }
}

void InvPeriodTable::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const auto key = invKey(m_watcher.watch(state::currentScopeProvider), m_of);
    const auto retry = [this] { this->retry(); };
    const QString ingredient = t(QStringLiteral("reports.inventory.ingredient"));
    const QString qty = t(QStringLiteral("reports.inventory.report.qty"));
    const QString reason = t(QStringLiteral("reports.inventory.report.reason"));
    std::vector<kit::DashColumn> columns;
    // The rows go before the columns change. If 10 rows stayed while new columns read a list of 3,
    // drawing row 5 would call at(5) past its end.
    m_table->setRows(0, {});
    if (m_tab == InvPeriodTab::LeadTime)
        return;
    if (m_tab == InvPeriodTab::Consumption) {
        platform::AsyncValue<QList<api::ConsumptionRow>> value;
        if (key)
            value = m_watcher.watch(invConsumptionProvider(*key));
        // One copy of the answer, shared by the columns and the row keys, lives as long as the
        // table holds any of them; value itself ends with this call.
        const auto rows = std::make_shared<const QList<api::ConsumptionRow>>(
            value.value() ? *value.value() : QList<api::ConsumptionRow>());
        columns.push_back(nameColumn("ingredient", ingredient, 160,
                                     [rows](int r) { return rows->at(r).ingredientName; }));
        columns.push_back(figureColumn("qty", qty, 120, [rows, format, t](int r) {
            return kit::dashFigure(invQty(format, t, rows->at(r).unit, rows->at(r).consumedQty));
        }));
        columns.push_back(figureColumn(
            // Wide enough for a whole amount with its currency.
            "value", t(QStringLiteral("reports.inventory.report.consumedValue")), 150,
            [rows, format](int r) { return moneyOrDash(format, rows->at(r).consumedValue); }));
        m_table->setColumns(std::move(columns));
        // The ingredient id alone is the key here; the loss tabs need more, as an ingredient may
        // come back there with another reason.
        m_table->setRows(int(rows->size()),
                         [rows](int r) { return QVariant(rows->at(r).orgIngredientId); });
        bindPeriodTable(m_table, value, key.has_value(), t, retry);
        return;
    }
    const bool shrinkage = m_tab == InvPeriodTab::Shrinkage;
    // Serves shrinkage and waste, whose row types name their fields differently; the small
    // functions passed in pick the fields. It captures locals by reference, which holds because it
    // is called only within apply, while the column functions inside copy what they need, as they
    // run later.
    const auto lossColumns = [&](auto rows, auto qtyOf, auto valueOf, auto reasonOf,
                                 const char *valueKey) {
        columns.push_back(nameColumn("ingredient", ingredient, 160,
                                     [rows](int r) { return rows->at(r).ingredientName; }));
        columns.push_back(textColumn("reason", reason, 120, [rows, reasonOf](int r) {
            return reasonOf(rows->at(r).reason);
        }));
        columns.push_back(figureColumn("qty", qty, 120, [rows, format, t, qtyOf](int r) {
            return kit::dashFigure(invQty(format, t, rows->at(r).unit, qtyOf(rows->at(r))));
        }));
        columns.push_back(figureColumn(
            "value", t(QString::fromLatin1(valueKey)), 150,
            [rows, format, valueOf](int r) { return moneyOrDash(format, valueOf(rows->at(r))); }));
        m_table->setColumns(std::move(columns));
        m_table->setRows(int(rows->size()), [rows](int r) { return lossRowKey(rows->at(r), r); });
    };
    if (shrinkage) {
        platform::AsyncValue<QList<api::ShrinkageRow>> value;
        if (key)
            value = m_watcher.watch(invShrinkageProvider(*key));
        const auto rows = std::make_shared<const QList<api::ShrinkageRow>>(
            value.value() ? *value.value() : QList<api::ShrinkageRow>());
        lossColumns(
            rows, [](const api::ShrinkageRow &r) { return r.shrinkageQty; },
            [](const api::ShrinkageRow &r) { return r.shrinkageValue; },
            [t](const QString &code) { return invShrinkageReason(t, code); },
            "reports.inventory.report.value");
        bindPeriodTable(m_table, value, key.has_value(), t, retry);
        return;
    }
    // Consumption, shrinkage and lead time have all returned by now, so this is waste.
    platform::AsyncValue<QList<api::WasteReportRow>> value;
    if (key)
        value = m_watcher.watch(invWasteProvider(*key));
    const auto rows = std::make_shared<const QList<api::WasteReportRow>>(
        value.value() ? *value.value() : QList<api::WasteReportRow>());
    lossColumns(
        rows, [](const api::WasteReportRow &r) { return r.wasteQty; },
        [](const api::WasteReportRow &r) { return r.wasteValue; },
        [t](const QString &code) { return invWasteReason(t, code); },
        "reports.inventory.report.wasteValue");
    bindPeriodTable(m_table, value, key.has_value(), t, retry);
}

InvLeadTimeView::InvLeadTimeView(platform::ProviderContainer &container, InventoryScope of,
                                 QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_of(of)
    , m_watcher(this, container, [this] { apply(); })
{
    const state::Translator t = container.read(state::tProvider);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_strip = new kit::DashLedgerStrip({});
    m_strip->setObjectName(QStringLiteral("inv-lead-strip"));
    column->addWidget(m_strip, 0, Qt::AlignLeading);
    m_table = periodTable(t, "inv-lead-table", 25);
    m_table->setHideColumnMenu(true);
    column->addWidget(m_table, 1);
    apply();
}

// The cap follows the window and not this view: in a window 1280 wide it is 448, in one 900 wide
// with a view of 860 it is 860.
void InvLeadTimeView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A widget without a parent is its own window, so until the view is placed its own width
    // decides.
    const QWidget *top = window();
    // At most 448 wide on a wide window; the whole width otherwise.
    const int width = top && top->width() >= 1024 ? 448 : event->size().width();
    if (m_strip->maximumWidth() != width)
        m_strip->setMaximumWidth(width);
}

void InvLeadTimeView::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const auto key = invKey(m_watcher.watch(state::currentScopeProvider), m_of);
    platform::AsyncValue<api::PoLeadTimeReport> value;
    if (key)
        value = m_watcher.watch(invLeadTimeProvider(*key));
    // Null without an answer. The table gets its own copy of the supplier rows below, so nothing
    // keeps this pointer after the call.
    const api::PoLeadTimeReport *report = value.value();
    state::NumberOptions oneDp;
    oneDp.maxDp = 1;
    kit::DashLedgerItem overall;
    overall.id = QStringLiteral("overall");
    overall.label = t(QStringLiteral("reports.inventory.report.avgLeadDays"));
    overall.valueText
        = kit::dashFigure(format.fmtNumber(report ? report->overallAvgDays : 0, oneDp));
    overall.icon = QStringLiteral("calendar-range");
    // Asks for a key as well, since without one no answer is on its way and the item would go on
    // waiting.
    overall.loading = key.has_value() && state::awaitingFirst(value);
    m_strip->setItems({overall});

    const auto rows = std::make_shared<const QList<api::PoLeadTimeRow>>(
        report ? report->bySupplier : QList<api::PoLeadTimeRow>());
    std::vector<kit::DashColumn> columns;
    columns.push_back(nameColumn("supplier", t(QStringLiteral("reports.inventory.supplier")), 160,
                                 [rows](int r) { return rows->at(r).supplierName; }));
    columns.push_back(figureColumn(
        "orders", t(QStringLiteral("reports.inventory.report.ordersReceived")), 120,
        [rows, format](int r) {
            return kit::dashFigure(format.fmtNumber(double(rows->at(r).ordersReceived)));
        }));
    columns.push_back(figureColumn(
        "days", t(QStringLiteral("reports.inventory.report.avgLeadDays")), 160,
        [rows, format, oneDp](int r) {
            return kit::dashFigure(format.fmtNumber(rows->at(r).avgLeadTimeDays, oneDp));
        }));
    // Empty, swap the columns, then fill, as in InvPeriodTable, so no new column meets an old row
    // count.
    m_table->setRows(0, {});
    m_table->setColumns(std::move(columns));
    m_table->setRows(int(rows->size()), [rows](int r) {
        const api::PoLeadTimeRow &row = rows->at(r);
        // A supplier without an id is keyed by name and position: "Market" in row 2 becomes
        // "Market-2", so two such suppliers of one name stay apart.
        return QVariant(row.supplierId.value_or(row.supplierName + u'-' + QString::number(r)));
    });
    // The retry holds the container's address and a copy of the key rather than this view. Each
    // apply binds it again, so the key is the one last drawn.
    platform::ProviderContainer *container = &m_container;
    bindPeriodTable(m_table, value, key.has_value(), t, [container, key] {
        if (key)
            container->invalidate(invLeadTimeProvider(*key));
    });
}

InvLowStockTab::InvLowStockTab(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    const state::Translator t = container.read(state::tProvider);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_table = periodTable(t, "inv-low-stock", 50);
    // Replaces the period wording periodTable set: here an empty list means no stock is low, which
    // gets a text and icon of its own.
    m_table->setEmpty(
        new kit::DashEmptyState(t(QStringLiteral("reports.inventory.report.noLowStock")), {},
                                QStringLiteral("check-circle"), nullptr, true));
    // Both actions call sheets at the click, so the file holds the answer of that moment and not
    // the one present when the button was made.
    m_export = new pages::ListExport(
        this, {QStringLiteral("low-stock-export"),
               [this]() -> QCoro::Task<> {
                   return finExcel(this, &m_container, sheets().value_or(FinSheets{}));
               },
               [this] {
                   if (std::optional<FinSheets> made = sheets())
                       platform::runDetached(finCsv(this, &m_container, std::move(*made)),
                                             "low stock csv");
               }});
    m_export->button()->setCompact(true);
    // The export sits in the table's own toolbar, pushed to the trailing edge by the stretch, as
    // the report gives this tab no button.
    auto *toolbar = new QWidget;
    auto *line = new QHBoxLayout(toolbar);
    line->setContentsMargins(0, 0, 0, 0);
    line->addStretch(1);
    line->addWidget(m_export->button());
    m_table->setToolbar(toolbar);
    column->addWidget(m_table);
    apply();
}

kit::DashExportButton *InvLowStockTab::exportButton() const
{
    return m_export->button();
}

void InvLowStockTab::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const auto key = lowStockKey(m_watcher.watch(state::currentScopeProvider));
    platform::AsyncValue<QList<api::LowStockRow>> value;
    if (key)
        value = m_watcher.watch(invLowStockProvider(*key));
    const auto rows = std::make_shared<const QList<api::LowStockRow>>(
        value.value() ? *value.value() : QList<api::LowStockRow>());
    // True when the key covers the whole organisation. Only then is the branch column added; for a
    // single branch it would repeat one name.
    const bool orgWide = key && key->org;
    m_table->setRows(0, {});
    std::vector<kit::DashColumn> columns;
    const auto qtyText = [format, t](double v, const QString &unit) {
        return kit::dashFigure(invQty(format, t, unit, v));
    };
    // Fitted to the names, as the supplier is: beside a branch column with room to spare, the
    // two shares of the width cut "Butter croissant (frozen)" and "Harbor Wholesale".
    kit::DashColumn name
        = kit::dashColumn({.key = QStringLiteral("name"),
                           .heading = t(QStringLiteral("reports.inventory.report.name")),
                           .value = [rows](int r) { return rows->at(r).ingredientName; },
                           .width = {.least = 200, .flex = 2, .growTo = 288},
                           .overflow = kit::DashOverflow::Grow,
                           .phone = kit::DashPhoneRole::Title});
    const QString low = t(QStringLiteral("reports.inventory.report.statusLow"));
    const QString out = t(QStringLiteral("reports.inventory.report.statusCritical"));
    // Adds up the name, the 8 of spacing set in createCell, and the pill. A name 190 wide with a
    // pill of 60 asks for 258, between the column's 200 and 288.
    name.cellWidth = [rows, low, out](int r, QWidget *) {
        const api::LowStockRow &row = rows->at(r);
        return kit::dashTextWidth(row.ingredientName, design::DashType::body()) + 8
               + kit::DashStatusPill::sizeFor(row.onHand <= 0 ? out : low, true).width();
    };
    // Makes only the empty frame; bindCell fills it and may do so again for another row, so
    // nothing that belongs to a row goes in here.
    name.createCell = [](QWidget *parent) {
        auto *cell = new QWidget(parent);
        auto *line = new QHBoxLayout(cell);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        return cell;
    };
    name.bindCell = [rows, low, out](QWidget *cell, int r, const kit::DashCellContext &) {
        // Removes what an earlier row left in the cell. The layout made in createCell is still
        // used after this, and the cast below relies on its being a QHBoxLayout.
        kit::dashClearCell(cell);
        const api::LowStockRow &row = rows->at(r);
        // The organisation's own words, drawn as text, never markup.
        auto *label = new design::VeltoClippedText(row.ingredientName, cell);
        label->setTextStyle(design::DashType::body());
        // The name's own script sets the direction, so an English name reads left to right even in
        // a right-to-left interface.
        label->setTextDirection(row.ingredientName.isRightToLeft() ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        // Nothing left, or less than nothing, is out; anything above is low.
        const bool critical = row.onHand <= 0;
        // The test matches the one in cellWidth: 0 and -2 are out, 0.5 is low. If the two parted,
        // the width would be measured for the wrong word.
        auto *pill = new kit::DashStatusPill(
            critical ? out : low, critical ? design::DashTone::Danger : design::DashTone::Warning,
            cell);
        pill->setObjectName(critical ? QStringLiteral("low-stock-critical")
                                     : QStringLiteral("low-stock-low"));
        pill->setDense(true);
        auto *line = static_cast<QHBoxLayout *>(cell->layout());
        line->addWidget(label, 1);
        line->addWidget(pill);
    };
    columns.push_back(std::move(name));
    if (orgWide)
        columns.push_back(textColumn("branch",
                                     t(QStringLiteral("reports.inventory.report.branchName")), 120,
                                     [rows](int r) { return rows->at(r).branchName; }));
    const QString belowZero = t(QStringLiteral("reports.inventory.report.belowZero"));
    // A quantity's column: its text (figure and unit) sorts, searches and exports; the cell shows
    // the figure in the figures' face and its unit as a word beside it, measured without one.
    const auto quantityColumn = [&](const char *key, const QString &label, double least,
                                    double (*of)(const api::LowStockRow &), bool marksBelowZero) {
        // of is a plain function pointer, copied into each function below, so the field getters
        // passed in must capture nothing.
        kit::DashColumn column = figureColumn(key, label, least, [rows, qtyText, of](int r) {
            return qtyText(of(rows->at(r)), rows->at(r).unit);
        });
        const auto figureOf
            = [format](double v) { return kit::dashFigure(invQtyNumber(format, v)); };
        const auto unitOf = [t](const QString &unit) { return state::unitLabel(t, unit); };
        // The figure over its pill below zero.
        column.cellWidth = [rows, of, figureOf, unitOf, belowZero, marksBelowZero](int r,
                                                                                   QWidget *) {
            const api::LowStockRow &row = rows->at(r);
            // Strictly under zero: at 0 the name cell already says out, but this column shows no
            // mark.
            const bool below = marksBelowZero && of(row) < 0;
            const double line
                = kit::OnHandFigure::lineWidth(figureOf(of(row)), unitOf(row.unit), below);
            if (!below)
                return line;
            // The pill lies under the figure, so the wider of the two counts: a line of 90 and a
            // pill of 110 need 110.
            return std::max(line, double(kit::DashStatusPill::sizeFor(belowZero, true).width()));
        };
        column.createCell = [](QWidget *parent) {
            auto *cell = new QWidget(parent);
            auto *line = new QHBoxLayout(cell);
            line->setContentsMargins(0, 0, 0, 0);
            line->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
            return cell;
        };
        // Inside, name is a copy of this column's key, not the name column above, which has
        // already been moved into columns. A copy is needed because column is a local of this
        // lambda.
        column.bindCell = [rows, of, figureOf, unitOf, belowZero, marksBelowZero,
                           name = column.key](QWidget *cell, int r, const kit::DashCellContext &) {
            kit::dashClearCell(cell);
            const api::LowStockRow &row = rows->at(r);
            auto *figure = new kit::OnHandFigure(cell);
            // Branch and ingredient together, since an ingredient can be low in several branches
            // at once; the column key tells the figures of one row apart.
            figure->setObjectName(QStringLiteral("low-stock-") + name + u'-' + row.branchId + u'-'
                                  + row.orgIngredientId);
            // Comes before pill is asked for, as the mark below zero is decided here. Reorder
            // point and suggestion pass false and stay unmarked even if negative.
            figure->setValue(figureOf(of(row)), marksBelowZero && of(row) < 0, belowZero,
                             unitOf(row.unit));
            // Dense, so the figure and its pill fit one table row.
            if (figure->pill()) {
                figure->pill()->setDense(true);
                figure->layout()->setSpacing(2);
            }
            cell->layout()->addWidget(figure);
        };
        return column;
    };
    columns.push_back(quantityColumn(
        "onHand", t(QStringLiteral("reports.inventory.report.onHand")), 150,
        [](const api::LowStockRow &row) { return row.onHand; }, true));
    columns.push_back(quantityColumn(
        "par", t(QStringLiteral("reports.inventory.report.reorderPoint")), 120,
        [](const api::LowStockRow &row) { return row.parMin; }, false));
    columns.push_back(quantityColumn(
        "suggested", t(QStringLiteral("reports.inventory.report.suggested")), 120,
        [](const api::LowStockRow &row) { return row.suggestedQty; }, false));
    columns.push_back(kit::dashColumn(
        {.key = QStringLiteral("supplier"),
         .heading = t(QStringLiteral("reports.inventory.report.supplier")),
         .value = [rows](int r) { return rows->at(r).supplierName.value_or(QStringLiteral("—")); },
         .width = {.least = 120, .growTo = 240},
         .overflow = kit::DashOverflow::Grow}));
    m_table->setColumns(std::move(columns));
    // Ingredient i7 low in branches b1 and b2 gives "b1-i7" and "b2-i7", so the organisation's
    // list keeps both rows. Without a position in it, the key stays the same when the order
    // changes.
    m_table->setRows(int(rows->size()), [rows](int r) {
        return QVariant(rows->at(r).branchId + u'-' + rows->at(r).orgIngredientId);
    });
    platform::ProviderContainer *container = &m_container;
    bindPeriodTable(m_table, value, key.has_value(), t, [container, key] {
        if (key)
            container->invalidate(invLowStockProvider(*key));
    });
    // Off while a first answer loads, after a failure without data and for an empty list alike, as
    // each leaves rows empty.
    m_export->setAvailable(!rows->isEmpty());
}

// Gives nothing without a key or rows, and otherwise a function that yields the finished config.
// It uses read and not watch, because it runs on a click and has nothing to redraw.
std::optional<FinSheets> InvLowStockTab::sheets() const
{
    const auto key = lowStockKey(m_container.read(state::currentScopeProvider));
    if (!key)
        return std::nullopt;
    const auto value = m_container.read(invLowStockProvider(*key));
    const QList<api::LowStockRow> rows = value.value() ? *value.value() : QList<api::LowStockRow>();
    if (rows.isEmpty())
        return std::nullopt;
    const state::Translator t = m_container.read(state::tProvider);
    state::ExcelConfig config;
    config.filePrefix = QStringLiteral("Velto-") + t(QStringLiteral("reports.inventory.lowStock"));
    // The stock as it is now: named by the day it was made, not the period.
    config.cover = state::scopeCover(m_container);
    // The same flag decides the branch column on screen, so the sheet and the table agree on
    // whether they cover one branch or the organisation.
    config.sheets = {lowStockExportSheet(t, rows, key->org)};
    // The config is complete by now and captured by value; a later change of scope or answer does
    // not reach an export already started.
    return FinSheets([config] { return invExportConfig(config); });
}

} // namespace velto::reports
