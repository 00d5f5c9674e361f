/*
 * Draws stock reports: a valuation view with a two-figure strip and one bar per category, and a
 * table widget that lists either supplier spend or ingredient cost trends. Each widget reads its
 * data through a watcher whose callback is apply(), so apply() is both the first draw and the
 * answer to later changes. The valuation view tears down and rebuilds its children when a text
 * signature changes, while the table widget stays and gets new columns and rows on each run. The
 * inventory scope picks between the organisation's and the branch's providers, and drawing,
 * retrying and finInventoryReads() must all make the same pick to reach the same provider entry.
 */
#include "reports/fin_inventory_tabs.h"

#include "reports/data/fin_inventory.h"

#include "kit/display.h"
#include "kit/stats.h"
#include "kit/table.h"
#include "kit/table_column.h"
#include "state/catalog/ingredients.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/tokens/colors.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace velto::reports {

namespace {

// A plain label lines its text up by the text's own direction: a Latin category name stood at the
// far left of an Arabic row. This one keeps to the reading side of the page.
class ReadingSideLabel : public QLabel
{
public:
    explicit ReadingSideLabel(const QString &text)
        : QLabel(text)
    {
        // Needed once here, since a label whose direction never changes gets no change event.
        alignToReadingSide();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        // Qt sends this when the page switches direction or the label lands under a parent that
        // reads the other way, so the side chosen in the constructor can go stale.
        if (event->type() == QEvent::LayoutDirectionChange)
            alignToReadingSide();
        QLabel::changeEvent(event);
    }

private:
    // AlignAbsolute stops Qt from mirroring left and right by the text's direction. On a
    // right-to-left page a Latin name gets AlignRight and stays right; on a left-to-right page an
    // Arabic name stays left.
    void alignToReadingSide()
    {
        setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter
                     | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    }
};

// The label comes back without a parent. The caller must put it in a layout, which hands it to the
// surrounding widget and so settles who deletes it.
QLabel *stockLabel(const QString &text)
{
    // Qt's default format guesses from the content, so a name that happened to contain tags would
    // be laid out as rich text.
    auto *label = new ReadingSideLabel(text);
    // Category, supplier and ingredient names are the organisation's own words.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A total past 64 bits draws a full bar.
QWidget *categoryEntry(const QString &name, const QString &amount,
                       std::optional<state::Piastres> total, state::Piastres scale)
{
    auto *entry = new QWidget;
    entry->setObjectName(QStringLiteral("fin-category"));
    auto *column = new QVBoxLayout(entry);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *line = new QHBoxLayout;
    QLabel *label = stockLabel(name);
    label->setFont(design::DashType::bodyMedium().font());
    line->addWidget(label, 1);
    QLabel *figure = stockLabel(state::ltr(amount));
    figure->setFont(design::DashType::mono().font());
    line->addWidget(figure);
    column->addLayout(line);
    auto *bar = new kit::DashProgressBar;
    bar->setFixedHeight(6);
    // Total and scale go through the same conversion, so the bar compares like with like. A
    // missing total is passed as 1.0 of 1.0, which is what fills the bar, and the scale is then
    // left out of it.
    bar->setProgress(total ? state::moneyMeasure(*total) : 1.0,
                     total ? state::moneyMeasure(scale) : 1.0);
    bar->setLabel(name);
    column->addWidget(bar);
    return entry;
}

// Copies the shape of the loaded card, with a name and an amount on one line over a bar 6 high, so
// the page moves little when the data arrives. The real number of categories isn't known yet, so
// four rows stand in for them.
QWidget *categoryLoading()
{
    auto *card = new QWidget;
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    for (int i = 0; i < 4; ++i) {
        auto *line = new QHBoxLayout;
        line->addWidget(new kit::DashSkeleton(120, 14));
        line->addStretch(1);
        line->addWidget(new kit::DashSkeleton(80, 14));
        column->addLayout(line);
        column->addWidget(new kit::DashSkeleton(std::nullopt, 6));
    }
    auto *frame = new kit::DashCard(card);
    frame->setObjectName(QStringLiteral("fin-by-category-loading"));
    return frame;
}

// Maps a row type and a scope to its provider family. The general template has no body, so a new
// row type needs its own specialisation before it can be used. Valuation isn't here because its
// providers are keyed by an id and not by a range.
template<typename Row>
const platform::Family<FinFuture<QList<Row>>, FinRangeKey> &stockFamily(bool org);

template<>
const platform::Family<FinFuture<QList<api::SupplierSpendRow>>, FinRangeKey> &
stockFamily<api::SupplierSpendRow>(bool org)
{
    return org ? finOrgSpendProvider : finBranchSpendProvider;
}

template<>
const platform::Family<FinFuture<QList<api::MaterialCostTrendRow>>, FinRangeKey> &
stockFamily<api::MaterialCostTrendRow>(bool org)
{
    return org ? finOrgTrendProvider : finBranchTrendProvider;
}

} // namespace

// Lists the provider entries behind a tab. It has to stay in step with the apply() methods below,
// which derive their ids and ranges through the same helpers. A missing id or range adds nothing,
// so the result can be empty.
std::vector<pages::ShownRead> finInventoryReads(const state::Scope &scope, FinStock tab,
                                                InventoryScope inventory)
{
    const bool org = inventory == InventoryScope::Org;
    const auto range = finInventoryRange(scope, inventory);
    std::vector<pages::ShownRead> reads;
    switch (tab) {
    // Valuation rests on two reads: the report itself and the ingredient catalog that
    // finByCategory() also takes. The catalog is keyed by the organisation even when the inventory
    // is a branch's, hence the separate test on orgId.
    case FinStock::Valuation:
        if (scope.orgId)
            reads.emplace_back(state::inventoryCatalogProvider(*scope.orgId));
        if (const auto id = finInventoryId(scope, inventory))
            reads.emplace_back(org ? finOrgValuationProvider(*id)
                                   : finBranchValuationProvider(*id));
        break;
    case FinStock::SupplierSpend:
        if (range)
            reads.emplace_back(stockFamily<api::SupplierSpendRow>(org)(*range));
        break;
    case FinStock::MaterialCostTrend:
        if (range)
            reads.emplace_back(stockFamily<api::MaterialCostTrendRow>(org)(*range));
        break;
    }
    return reads;
}

FinValuationTab::FinValuationTab(platform::ProviderContainer &container, InventoryScope inventory,
                                 QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_inventory(inventory)
    , m_watcher(this, container, [this] { apply(); })
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(16);
    // Must follow the creation of m_column, which apply() empties and fills. This first run also
    // registers the watches; until then no provider is watched.
    apply();
}

void FinValuationTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    boundStrip();
}

// At most 672 wide on a wide window; the whole width otherwise.
void FinValuationTab::boundStrip()
{
    // There is no strip while the error state is up, yet resize events still arrive.
    if (!m_strip)
        return;
    const QWidget *top = window();
    // The test is on the whole window and not on this tab: 1024 gives a cap of 672, 1023 gives
    // none, since QWIDGETSIZE_MAX is Qt's value for no limit. Until the tab has a parent, window()
    // is the tab itself.
    const int width = top && top->width() >= 1024 ? 672 : QWIDGETSIZE_MAX;
    if (m_strip->maximumWidth() != width)
        m_strip->setMaximumWidth(width);
}

// Runs in three steps: watch the inputs, compare their signature with the last one drawn, then
// clear the column and build it again. A rebuild ends either in the error state alone or in the
// strip, a header and one body widget.
void FinValuationTab::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const state::Scope scope = m_watcher.watch(state::currentScopeProvider);
    const bool org = m_inventory == InventoryScope::Org;
    const auto id = finInventoryId(scope, m_inventory);
    // Without an id this stays a default value, and each test on it below is guarded by id. The
    // view then shows zero figures, with neither a loading strip nor an error.
    platform::AsyncValue<api::InventoryValuationReport> valuation;
    if (id)
        valuation
            = m_watcher.watch(org ? finOrgValuationProvider(*id) : finBranchValuationProvider(*id));
    platform::AsyncValue<QList<api::OrgIngredient>> catalog;
    if (scope.orgId)
        catalog = m_watcher.watch(state::inventoryCatalogProvider(*scope.orgId));

    // Only the valuation can bring up the error state. The catalog's part is to hold back the
    // category card while its first answer is awaited.
    const bool failed = id && finFailed(valuation);
    const bool waiting = id && state::awaitingFirst(valuation);
    const bool catalogWaiting = scope.orgId && state::awaitingFirst(catalog);
    const api::InventoryValuationReport *report = id ? valuation.value() : nullptr;
    const auto categories = finByCategory(report, catalog.value(),
                                          t(QStringLiteral("reports.inventory.uncategorized")));
    // isLoading() is included besides the waiting flag so that a retry after a failure redraws the
    // error state with its busy mark.
    QString signature = t.language() + QString::number(failed) + QString::number(waiting)
                        + QString::number(catalogWaiting) + QString::number(valuation.isLoading());
    if (report)
        signature += u'|' + QString::number(report->totalValue.value()) + u'|'
                     + QString::number(report->unknownCostCount);
    // A total that doesn't fit is written as the lowest possible amount, which keeps it apart from
    // a real zero. A category Dairy with 4500 adds "|Dairy:4500".
    for (const FinCategoryTotal &category : categories)
        signature += u'|' + category.category + u':'
                     + QString::number(category.total.value_or(state::Piastres::min()).value());
    // Leaving here keeps the present widgets, so a notification that changes nothing in the
    // signature causes no flicker.
    if (signature == m_signature)
        return;
    m_signature = signature;
    // The strip stands in a row layout of its own: deleting only the column's widgets left the
    // old strip (its loading cards) on the page under the new one, showing once a widen moved it.
    while (QLayoutItem *item = m_column->takeAt(0)) {
        // takeAt() gives up ownership, and deleting a layout doesn't delete the widgets in it, so
        // the inner widgets have to go before their row.
        if (QLayout *row = item->layout())
            while (QLayoutItem *inner = row->takeAt(0)) {
                delete inner->widget();
                delete inner;
            }
        // For a stretch or a nested row widget() is null, and deleting null does nothing. The row
        // layout is itself the item, so the next delete frees it.
        delete item->widget();
        delete item;
    }
    // Both pointed at widgets just deleted. The error branch returns without making a strip, and
    // boundStrip() would otherwise touch the old one at the next resize.
    m_strip = nullptr;
    m_body = nullptr;

    if (failed) {
        // The retry holds the container and a copy of the failed id instead of this widget's
        // state, so it asks again for the entry that failed even if the scope has moved on.
        platform::ProviderContainer *container = &m_container;
        const QString failedId = *id;
        m_body = new kit::DashErrorState(
            state::requestErrorText(valuation.error(), t),
            [container, org, failedId] {
                if (org)
                    container->invalidate(finOrgValuationProvider(failedId));
                else
                    container->invalidate(finBranchValuationProvider(failedId));
            },
            valuation.isLoading(), true, nullptr,
            t(QStringLiteral("reports.inventory.valuationFailed")));
        m_body->setObjectName(QStringLiteral("fin-valuation-error"));
        m_column->addWidget(m_body);
        m_column->addStretch(1);
        return;
    }

    // Without a report both figures are zero; during the first wait the loading flag set below
    // marks them as not yet known.
    std::vector<kit::DashLedgerItem> items(2);
    items[0].id = QStringLiteral("value");
    items[0].label = t(QStringLiteral("reports.inventory.totalValue"));
    items[0].value = state::moneyMeasure(report ? report->totalValue : state::Piastres());
    items[0].format = kit::DashStatFormat::Money;
    items[0].icon = QStringLiteral("wallet");
    items[1].id = QStringLiteral("unknown");
    items[1].label = t(QStringLiteral("reports.inventory.unknownCostLabel"));
    const qint64 unknown = report ? report->unknownCostCount : 0;
    items[1].value = double(unknown);
    items[1].icon = QStringLiteral("circle-help");
    // One item of unknown cost is enough for the warning tone; zero stays neutral.
    items[1].tone = unknown < 1 ? design::DashTone::Neutral : design::DashTone::Warning;
    for (auto &item : items)
        item.loading = waiting;
    m_strip = new kit::DashLedgerStrip(std::move(items));
    m_strip->setObjectName(QStringLiteral("fin-valuation-strip"));
    // A new strip starts with no width cap, and a rebuild need not bring a resize event, so the
    // cap is applied at once. It has to come after m_strip is set.
    boundStrip();
    auto *stripLine = new QHBoxLayout;
    // The strip takes all the width up to its cap and the stretch gets only what is left. In a row
    // 1000 wide with the cap at 672, the remaining 328 falls after the strip and keeps it at the
    // leading edge.
    stripLine->addWidget(m_strip, 1);
    stripLine->addStretch(0);
    m_column->addLayout(stripLine);
    m_column->addWidget(
        new kit::DashSectionHeader(t(QStringLiteral("reports.inventory.byCategory"))));

    // The bars need both reads, but the strip needs only the valuation, so its figures can show
    // while this card is still loading.
    if (waiting || catalogWaiting) {
        m_body = categoryLoading();
    } else if (!categories.empty()) {
        auto *list = new QWidget;
        auto *entries = new QVBoxLayout(list);
        entries->setContentsMargins(0, 0, 0, 0);
        entries->setSpacing(16);
        // Bars are measured against the first category, which relies on finByCategory() putting
        // the largest first. With 1200 in front, a category of 300 is drawn against 1200. The
        // floor at zero keeps a negative first total from becoming the scale.
        const state::Piastres scale
            = std::max(state::Piastres(), categories.front().total.value_or(state::Piastres()));
        for (const FinCategoryTotal &category : categories)
            entries->addWidget(categoryEntry(category.category, format.fmtMoney(category.total),
                                             category.total, scale));
        m_body = new kit::DashCard(list);
        m_body->setObjectName(QStringLiteral("fin-by-category"));
    } else {
        // Reached when nothing is awaited and there is no category to list.
        m_body = new kit::DashEmptyState(t(QStringLiteral("reports.inventory.noValuation")), {},
                                         QStringLiteral("bar-chart-3"), nullptr, true);
        m_body->setObjectName(QStringLiteral("fin-by-category-empty"));
    }
    m_column->addWidget(m_body);
    m_column->addStretch(1);
}

// One class serves both tables. The spend flag is fixed here and decides the object name, the
// empty state, the columns and the providers used for the widget's whole life.
FinStockTable::FinStockTable(platform::ProviderContainer &container, InventoryScope inventory,
                             bool spend, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_inventory(inventory)
    , m_spend(spend)
    , m_watcher(this, container, [this] { apply(); })
{
    const state::Translator t = container.read(state::tProvider);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_table = new kit::DashDataTable;
    m_table->setObjectName(spend ? QStringLiteral("fin-spend") : QStringLiteral("fin-trend"));
    m_table->setPageSize(25);
    m_table->setHideColumnMenu(true);
    m_table->setEmpty(
        spend ? new kit::DashEmptyState(t(QStringLiteral("reports.inventory.noDataPeriod")), {},
                                        QStringLiteral("bar-chart-3"), nullptr, true)
              : new kit::DashEmptyState(t(QStringLiteral("reports.inventory.noDataPeriod")),
                                        t(QStringLiteral("reports.inventory.noCostTrend")),
                                        QStringLiteral("trending-up"), nullptr, true));
    column->addWidget(m_table);
    // The table must exist by now, because apply() uses it without a null check.
    apply();
}

// Works out the range from the scope at the moment of the press, not from the one last drawn. It
// uses read() because it needs the value once and no watch on it. With no range there is nothing
// to fetch again.
void FinStockTable::retry()
{
    const auto range
        = finInventoryRange(m_container.read(state::currentScopeProvider), m_inventory);
    if (!range)
        return;
    const bool org = m_inventory == InventoryScope::Org;
    // The row type is a template argument and has to be known when compiling, so the flag selects
    // between two calls.
    if (m_spend)
        m_container.invalidate(stockFamily<api::SupplierSpendRow>(org)(*range));
    else
        m_container.invalidate(stockFamily<api::MaterialCostTrendRow>(org)(*range));
}

namespace {

// Sets the table's loading and error states from one read. hasId is false when there was no range
// to ask for; the value is then a mere default and must count neither as loading nor as failed.
template<typename Row>
void bindStock(kit::DashDataTable *table, const platform::AsyncValue<QList<Row>> &value, bool hasId,
               const state::Translator &t, std::function<void()> retry)
{
    table->setLoading(hasId && state::awaitingFirst(value));
    if (hasId && finFailed(value))
        table->setError(state::requestErrorText(value.error(), t), std::move(retry),
                        value.isLoading());
    else
        table->setError(std::nullopt);
}

// Each column's callback holds a share of the row list, so the rows live on after apply() returns,
// for as long as the columns do. The callbacks index the list directly, so the table's row count
// must come from this same list.
std::vector<kit::DashColumn> spendColumns(const state::Translator &t,
                                          const state::DashFormat &format,
                                          std::shared_ptr<const QList<api::SupplierSpendRow>> rows)
{
    std::vector<kit::DashColumn> columns;
    columns.push_back(
        kit::dashColumn({.key = "c0",
                         .heading = t(QStringLiteral("reports.inventory.supplier")),
                         .value = [rows](int row) { return rows->at(row).supplierName; },
                         .width = {.least = 120},
                         .phone = kit::DashPhoneRole::Title,
                         .look = kit::DashCellPiece::Look::Medium}));
    columns.push_back(kit::dashColumn(
        {.key = "c1",
         .heading = t(QStringLiteral("reports.inventory.orders")),
         .value
         = [rows, format](int row) { return format.fmtNumber(double(rows->at(row).orders)); },
         .figure = true,
         .width = {.least = 120}}));
    columns.push_back(kit::dashColumn(
        {.key = "c2",
         .heading = t(QStringLiteral("reports.inventory.totalSpend")),
         .value = [rows, format](int row) { return format.fmtMoney(rows->at(row).totalSpend); },
         .figure = true,
         .width = {.least = 120}}));
    return columns;
}

// Works like spendColumns(), but the last two columns draw their own cells. Their value callbacks
// use the same text helpers as the pills, so the plain value and the drawn cell agree.
std::vector<kit::DashColumn>
trendColumns(const state::Translator &t, const state::DashFormat &format,
             std::shared_ptr<const QList<api::MaterialCostTrendRow>> rows)
{
    std::vector<kit::DashColumn> columns;
    columns.push_back(
        kit::dashColumn({.key = "ingredient",
                         .heading = t(QStringLiteral("reports.inventory.ingredient")),
                         .value = [rows](int row) { return rows->at(row).ingredientName; },
                         .width = {.least = 160, .flex = 2},
                         .phone = kit::DashPhoneRole::Title,
                         .look = kit::DashCellPiece::Look::Medium}));
    columns.push_back(
        kit::dashColumn({.key = "supplier",
                         .heading = t(QStringLiteral("reports.inventory.supplier")),
                         .value = [rows](int row) { return rows->at(row).currentSupplierName; },
                         .width = {.least = 140, .flex = 2}}));
    columns.push_back(kit::dashColumn(
        {.key = "cost",
         .heading = t(QStringLiteral("reports.inventory.currentCost")),
         .value = [rows, format](int row) { return format.fmtMoney(rows->at(row).currentCost); },
         .figure = true,
         .width = {.least = 140, .flex = 2}}));
    columns.push_back(kit::dashColumn(
        {.key = "streak",
         .heading = t(QStringLiteral("reports.inventory.priceStreak")),
         .value = [rows, t, format](int row) { return finStreakText(t, format, rows->at(row)); },
         .figure = true,
         .width = {.least = 210, .flex = 2}}));
    // Makes just an empty row; the content is added when the cell is bound to a table row.
    columns.back().createCell = [](QWidget *parent) {
        auto *cell = new QWidget(parent);
        auto *line = new QHBoxLayout(cell);
        line->setContentsMargins(0, 0, 0, 0);
        return cell;
    };
    columns.back().bindCell
        = [rows, t, format](QWidget *cell, int row, const kit::DashCellContext &) {
              // The cast is unchecked and relies on createCell having given the cell a
              // QHBoxLayout. Change the two together.
              auto *line = static_cast<QHBoxLayout *>(cell->layout());
              // A cell can be bound more than once, so what the last binding added goes first;
              // otherwise pills would pile up side by side.
              while (QLayoutItem *item = line->takeAt(0)) {
                  delete item->widget();
                  delete item;
              }
              auto *pill = new kit::DashStatusPill(finStreakText(t, format, rows->at(row)),
                                                   design::DashTone::Danger);
              pill->setIcon(QStringLiteral("trending-up"));
              pill->setDense(true);
              pill->setWrap(true);
              // The stretch before the pill pushes it to the far end, in keeping with a figure
              // column. The suggestion column puts its stretch after the content and so starts at
              // the near end.
              line->addStretch(1);
              line->addWidget(pill);
          };
    columns.push_back(kit::dashColumn({.key = "suggestion",
                                       .heading = t(QStringLiteral("reports.inventory.suggestion")),
                                       .value =
                                           [rows, t, format](int row) {
                                               const auto &at = rows->at(row);
                                               return at.cheaperSupplierName
                                                          ? finSwitchText(t, format, at)
                                                          : QStringLiteral("—");
                                           },
                                       .width = {.least = 280, .flex = 3}}));
    // Index 3 is the streak column, after ingredient 0, supplier 1 and cost 2. Adding or moving a
    // column ahead of it means changing this index.
    columns.back().createCell = columns[3].createCell;
    columns.back().bindCell
        = [rows, t, format](QWidget *cell, int row, const kit::DashCellContext &context) {
              auto *line = static_cast<QHBoxLayout *>(cell->layout());
              while (QLayoutItem *item = line->takeAt(0)) {
                  delete item->widget();
                  delete item;
              }
              const auto &at = rows->at(row);
              // finSwitchText() is called only for a row that names a cheaper supplier, here as in
              // the value callback above.
              if (!at.cheaperSupplierName) {
                  line->addWidget(new QLabel(QStringLiteral("—")));
              } else {
                  auto *pill = new kit::DashStatusPill(finSwitchText(t, format, at),
                                                       design::DashTone::Neutral);
                  // The icon is chosen by name for each direction, so that the arrow points the
                  // way the page reads.
                  pill->setIcon(context.rightToLeft ? QStringLiteral("arrow-left")
                                                    : QStringLiteral("arrow-right"));
                  pill->setDense(true);
                  pill->setWrap(true);
                  line->addWidget(pill);
              }
              line->addStretch(1);
          };
    return columns;
}

} // namespace

// Redraws in a fixed order: empty the table, set columns over the new list, set the rows, then the
// loading or error state. Both branches follow it and differ only in row type, columns and row
// key.
void FinStockTable::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const state::Scope scope = m_watcher.watch(state::currentScopeProvider);
    const bool org = m_inventory == InventoryScope::Org;
    const auto range = finInventoryRange(scope, m_inventory);
    const auto retry = [this] { this->retry(); };
    // Drops the old row count before the columns change. If 40 rows were showing and the new list
    // holds 10, new columns under the old count could be asked for row 39 of a list that ends at
    // 9.
    m_table->setRows(0, {});
    if (m_spend) {
        platform::AsyncValue<QList<api::SupplierSpendRow>> value;
        if (range)
            value = m_watcher.watch(stockFamily<api::SupplierSpendRow>(org)(*range));
        // value() is null until there is data, so an empty list takes its place and the column
        // callbacks always have a list to point at. Copying a QList shares its storage, so this is
        // cheap.
        const auto rows = std::make_shared<const QList<api::SupplierSpendRow>>(
            value.value() ? *value.value() : QList<api::SupplierSpendRow>());
        m_table->setColumns(spendColumns(t, format, rows));
        m_table->setRows(int(rows->size()),
                         [rows](int row) { return QVariant(finSpendRowKey(rows->at(row), row)); });
        bindStock(m_table, value, range.has_value(), t, retry);
        return;
    }
    platform::AsyncValue<QList<api::MaterialCostTrendRow>> value;
    if (range)
        value = m_watcher.watch(stockFamily<api::MaterialCostTrendRow>(org)(*range));
    const auto rows = std::make_shared<const QList<api::MaterialCostTrendRow>>(
        value.value() ? *value.value() : QList<api::MaterialCostTrendRow>());
    m_table->setColumns(trendColumns(t, format, rows));
    // Rows are keyed by ingredient and not by position, so the key stays with the ingredient when
    // the order changes.
    m_table->setRows(int(rows->size()),
                     [rows](int row) { return QVariant(rows->at(row).orgIngredientId); });
    bindStock(m_table, value, range.has_value(), t, retry);
}

} // namespace velto::reports
