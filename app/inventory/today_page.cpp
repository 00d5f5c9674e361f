/*
 * Builds the inventory page for the day: a strip of four figures, a table of low stock, and two
 * cards for arriving orders and the day's waste. The constructor lays the widgets out once;
 * afterwards TodayPage::apply brings them up to date, called by the watcher, the list and the
 * first-frame callback. It stores the scope in m_orgId and m_branchId, which the fill methods rely
 * on, so they must run from it and after its organisation check. The table and the two cards
 * remember what they last showed, so an update that does not concern them leaves their widgets
 * alone.
 */
#include "inventory/today_page.h"

#include "inventory/data/count_rules.h"
#include "inventory/data/ingredients_data.h"
#include "inventory/data/purchasing_data.h"
#include "inventory/data/stock_labels.h"
#include "inventory/no_org_page.h"
#include "inventory/po_dialog.h"
#include "inventory/receive_dialog.h"
#include "inventory/waste_dialog.h"

#include "pages/first_frame.h"
#include "pages/list_page.h"
#include "pages/read_mark.h"
#include "shell/services.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/on_hand_figure.h"
#include "kit/page.h"
#include "kit/stats.h"
#include "kit/table.h"
#include "kit/table_cells.h"
#include "state/catalog/ingredients.h"
#include "state/data/query_cache.h"
#include "state/errors/request_error.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/scope/state.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include "api/codec.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cmath>

namespace velto::inventory {

namespace {

// Measured on the page itself: at 1024 the arriving and waste cards stand side by side, at 1023
// they are stacked.
constexpr int kTodaySideBySide = 1024;
// The weights of the name and the supplier in the free room; every other column keeps what its
// content asks for (each weighs 1, far less than these).
constexpr int kTodayNameWeight = 8;
constexpr int kTodaySupplierWeight = 16;
// Wider than any branch, figure or button of the table: those are never cut.
constexpr double kTodayTextRoom = 400;
// A supplier wider than this is cut (its hint shows it whole) rather than taking the name's room.
constexpr double kTodaySupplierRoom = 136;
// The cell's spacing between the name and its pill.
constexpr int kTodayCellGap = 8;

// An empty cell with a horizontal box layout, shared by the name and action columns. Their
// bindCell functions cast the layout to QBoxLayout to add a stretch, so it has to stay a box
// layout.
QWidget *todayCell(QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kTodayCellGap);
    return cell;
}

// Zero on hand already counts as critical: 0 gives the critical key, 0.5 the low one. The name
// column repeats this test for the pill's tone and icon, so the two must change together.
QString lowStockStatusKey(const api::LowStockRow &row)
{
    return row.onHand <= 0 ? QStringLiteral("inventory.today.statusCritical")
                           : QStringLiteral("inventory.today.statusLow");
}

// One wording for a quantity and its unit, used both for the text of the figure columns and for
// measuring the on-hand column.
QString withUnit(const state::DashFormat &format, const state::Translator &t, double quantity,
                 const QString &unit)
{
    return kit::dashFigure(quantityText(format, t, quantity, unit));
}

// takeAt hands the item over without deleting anything, so both the widget and its item are
// deleted here, the widget first because it is reached through the item. An item with no widget
// gives null, which delete accepts. Widgets inside a nested layout would not be reached; the two
// card bodies hold plain widgets.
void clearColumn(QVBoxLayout *column)
{
    while (QLayoutItem *item = column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

// A list card of three loading rows, each a square and two bars; the bars are the kit's loading
// row's, sized by the row's width rather than the fixed 160 and 96.
QWidget *todayListSkeleton()
{
    auto *card = new kit::DashListCard;
    card->setObjectName(QStringLiteral("today-list-loading"));
    card->addRows(
        {new kit::DashListLoadingRow, new kit::DashListLoadingRow, new kit::DashListLoadingRow});
    return card;
}

// Both cards use this with the same object name, so a lookup by name has to start from the card's
// section to tell them apart.
QWidget *quietEmpty(const QString &text)
{
    auto *box = new kit::DashEmptyState(text, {}, {}, nullptr, true);
    box->setObjectName(QStringLiteral("today-quiet"));
    return box;
}

// True when a read failed, has no earlier value to show and is not being read again. A failed
// reload that still holds its old rows gives false, so the rows stay; a retry in progress gives
// false as well, and the callers then fall through to their loading rows.
template<typename T> bool failedFirst(const platform::AsyncValue<T> &state)
{
    return !state.value() && state.hasError() && !state.isLoading();
}

// Stock below zero stands out: the figure in the danger colour over its below-zero pill.
void stockBelowZeroStandsOut(pages::ListColumn<api::LowStockRow> &column,
                             platform::ProviderContainer &container)
{
    // The language and the format are read at each call and not captured once, so a cell bound
    // later uses the current ones. The container is captured by reference and has to outlive the
    // columns.
    const auto tr = [&container] { return container.read(state::tProvider); };
    const auto format = [&container] { return container.read(state::formatProvider); };
    column.createCell = [](QWidget *parent) {
        auto *cell = new QWidget(parent);
        auto *layout = new QVBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        return cell;
    };
    // Room for the figure and, below zero, for its pill under it, so neither is cut.
    column.cellWidth = [tr, format](const api::LowStockRow &row, QWidget *) {
        // Static, so the font is made once and not again for each row measured.
        static const QFont mono = design::DashType::mono().font();
        // Rounded up, since a text 61.2 wide needs 62 whole pixels; rounding down would cut its
        // last figure.
        const int figure = qCeil(
            QFontMetricsF(mono).horizontalAdvance(withUnit(format(), tr(), row.onHand, row.unit)));
        if (!isBelowZero(row.onHand))
            return figure;
        // Measured dense, as bindCell below sets the pill dense; the two have to agree. Figure and
        // pill stand one above the other, so the wider one counts and not their sum: a figure of
        // 60 over a pill of 84 asks for 84.
        const QString pill = tr()(QStringLiteral("inventory.catalog.belowZero"));
        return qMax(figure, kit::DashStatusPill::sizeFor(pill, true).width());
    };
    // Clears whatever the cell held before it adds the new figure, so the same cell can be bound
    // again without its contents piling up.
    column.bindCell = [tr, format](QWidget *cell, const api::LowStockRow &row,
                                   const kit::DashCellContext &) {
        kit::dashClearCell(cell);
        auto *figure = new kit::OnHandFigure(cell);
        figure->setValue(kit::dashFigure(format().fmtNumber(row.onHand)), isBelowZero(row.onHand),
                         tr()(QStringLiteral("inventory.catalog.belowZero")),
                         unitLabel(tr(), row.unit));
        // The figure may have no pill, so the pointer is checked after setValue, which is told
        // whether the stock is below zero.
        if (figure->pill()) {
            // Dense, so the seven columns still fit beside the sidebar at 1280.
            figure->pill()->setDense(true);
            // The row's key in the name lets one row's pill be found among several.
            figure->pill()->setObjectName(QStringLiteral("today-below-zero-")
                                          + lowStockRowKey(row));
        }
        cell->layout()->addWidget(figure);
    };
}

// The order in which the columns are pushed is the order of the list: name, branch, three figures,
// supplier, action. Headings are translated once, during this call, and their minimum widths are
// measured from that text; the cells look up language and format again through tr and format. The
// page pointer is kept by the order button's action, so the page has to outlive the columns.
std::vector<pages::ListColumn<api::LowStockRow>>
lowStockColumns(TodayPage *page, platform::ProviderContainer &container)
{
    const state::Translator t = container.read(state::tProvider);
    const auto tr = [&container] { return container.read(state::tProvider); };
    const auto format = [&container] { return container.read(state::formatProvider); };
    std::vector<pages::ListColumn<api::LowStockRow>> columns;

    pages::ListColumn<api::LowStockRow> name;
    name.key = QStringLiteral("name");
    name.label = t(QStringLiteral("inventory.catalog.name"));
    name.text = [](const api::LowStockRow &row) { return row.ingredientName; };
    // The name shares its cell with the status pill. It takes the free room first and, short of
    // it, a second line: the column asks for the longest name on two lines beside its pill.
    name.flex = kTodayNameWeight;
    name.minWidth = kit::dashHeadingRoom(name.label);
    name.fitContentUpTo = kTodayTextRoom;
    // The sum of what bindCell places in the cell: a name needing 120 on two lines, the gap of 8
    // and a pill of 70 ask for 198. The pill is measured at its normal size because this column
    // does not make it dense.
    name.cellWidth = [tr](const api::LowStockRow &row, QWidget *) {
        static const QFont font = design::DashType::bodyMedium().font();
        const QString pill = tr()(lowStockStatusKey(row));
        return kit::dashTwoLineWidth(row.ingredientName, font) + kTodayCellGap
               + kit::DashStatusPill::sizeFor(pill, false).width();
    };
    name.phoneRole = kit::DashPhoneRole::Title;
    name.createCell = todayCell;
    name.bindCell = [tr](QWidget *cell, const api::LowStockRow &row, const kit::DashCellContext &) {
        kit::dashClearCell(cell);
        auto *text
            = new kit::DashCellLines(row.ingredientName, design::DashType::bodyMedium(), cell);
        text->setObjectName(QStringLiteral("today-low-name"));
        cell->layout()->addWidget(text);
        // The same test as in lowStockStatusKey, so that text, tone and icon agree: at exactly 0
        // the pill has the critical text, the danger tone and the icon.
        const bool out = row.onHand <= 0;
        auto *pill = new kit::DashStatusPill(
            tr()(lowStockStatusKey(row)),
            out ? design::DashTone::Danger : design::DashTone::Warning, cell);
        if (out)
            pill->setIcon(QStringLiteral("octagon-x"));
        // Short of room the name is clipped, never the pill.
        pill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // An explicit minimum replaces the one the text would ask for itself, so the layout may
        // shrink the name down to 48 pixels while the fixed pill keeps its size.
        text->setMinimumWidth(48);
        text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        cell->layout()->addWidget(pill);
        // Takes the spare width after the pill, which therefore stays next to the name and does
        // not drift to the cell's far end.
        static_cast<QBoxLayout *>(cell->layout())->addStretch(1);
    };
    columns.push_back(name);

    // The branch and the figures take what their longest text or their heading asks for, no
    // more: the free room goes to the name and the supplier.
    pages::ListColumn<api::LowStockRow> branch;
    branch.key = QStringLiteral("branch");
    branch.label = t(QStringLiteral("inventory.reports.branchName"));
    branch.text = [](const api::LowStockRow &row) { return row.branchName; };
    branch.minWidth = kit::dashHeadingRoom(branch.label);
    branch.fitContentUpTo = kTodayTextRoom;
    columns.push_back(branch);

    // Makes a column and pushes it at once, so the order of the calls below is the order on
    // screen. The getter is copied into the text function, which is used long after this call has
    // returned; only the outer lambda may capture by reference, as it is not kept.
    const auto figureColumn = [&](const char *key, const char *label,
                                  std::function<double(const api::LowStockRow &)> of) {
        pages::ListColumn<api::LowStockRow> column;
        column.key = QString::fromLatin1(key);
        column.label = t(QString::fromLatin1(label));
        column.text = [format, tr, of](const api::LowStockRow &row) {
            return withUnit(format(), tr(), of(row), row.unit);
        };
        column.numeric = true;
        column.minWidth = kit::dashHeadingRoom(column.label);
        column.fitContentUpTo = kTodayTextRoom;
        columns.push_back(column);
    };
    figureColumn("onHand", "inventory.today.onHand",
                 [](const api::LowStockRow &row) { return row.onHand; });
    // Has to follow the on-hand call directly: it changes columns.back(), which after the next
    // call would be the reorder point.
    stockBelowZeroStandsOut(columns.back(), container);
    figureColumn("par", "inventory.today.reorderPoint",
                 [](const api::LowStockRow &row) { return row.parMin; });
    figureColumn("suggested", "inventory.today.suggested",
                 [](const api::LowStockRow &row) { return row.suggestedQty; });

    // The supplier shows whole on one line where the room allows, else cut with the whole name
    // as its hint.
    pages::ListColumn<api::LowStockRow> supplier;
    supplier.key = QStringLiteral("supplier");
    supplier.label = t(QStringLiteral("inventory.catalog.supplier"));
    // An absent supplier and one with an empty name both show the missing text, so the cell is not
    // left blank.
    supplier.text = [](const api::LowStockRow &row) {
        return row.supplierName && !row.supplierName->isEmpty() ? *row.supplierName
                                                                : state::kMissingText;
    };
    supplier.flex = kTodaySupplierWeight;
    supplier.minWidth = kit::dashHeadingRoom(supplier.label);
    supplier.fitContentUpTo = kTodaySupplierRoom;
    // Gives a hint only when the name is cut: 150 wide in a cell of 136 returns the name, 120 wide
    // returns an empty string. The text function is captured as a copy because the supplier column
    // itself is local to this function.
    supplier.hint = [text = supplier.text](const api::LowStockRow &row, const QRectF &cell,
                                           const QPointF &, bool) {
        static const QFont body = design::DashType::body().font();
        const QString name = text(row);
        return QFontMetricsF(body).horizontalAdvance(name) > cell.width() ? name : QString();
    };
    columns.push_back(supplier);

    // Has no heading and no text of its own, hence no minimum width, and it is left out of the
    // search and of the columns that can be hidden.
    pages::ListColumn<api::LowStockRow> action;
    action.key = QStringLiteral("action");
    action.label = QString();
    action.text = [](const api::LowStockRow &) { return QString(); };
    // As wide as its button, which stands at the row's end.
    action.minWidth = 0;
    action.fitContentUpTo = kTodayTextRoom;
    action.align = kit::DashAlign::End;
    action.searchable = false;
    action.toggleable = false;
    // Measured from the same label, icon and compact size that bindCell gives the button; a change
    // to one needs the same change in the other.
    action.cellWidth = [tr](const api::LowStockRow &, QWidget *) {
        return kit::dashButtonWidth(tr()(QStringLiteral("inventory.today.createPo")),
                                    QStringLiteral("shopping-cart"), kit::DashButtonSize::Compact);
    };
    action.createCell = todayCell;
    action.bindCell = [page, tr](QWidget *cell, const api::LowStockRow &row,
                                 const kit::DashCellContext &) {
        kit::dashClearCell(cell);
        // The stretch goes in before the button and pushes it to the trailing end of the cell.
        static_cast<QBoxLayout *>(cell->layout())->addStretch(1);
        auto *order = new kit::DashButton(tr()(QStringLiteral("inventory.today.createPo")), cell);
        order->setObjectName(QStringLiteral("today-create-po-") + lowStockRowKey(row));
        order->setIcon(QStringLiteral("shopping-cart"));
        order->setVariant(kit::DashButtonVariant::Outline);
        order->setButtonSize(kit::DashButtonSize::Compact);
        // The row is captured as a copy: the press comes long after this call, when the reference
        // passed in may no longer hold.
        order->setAction([page, row] { page->openReorder(row); });
        cell->layout()->addWidget(order);
    };
    columns.push_back(action);
    return columns;
}

// Makes a titled box and hands back, through body, the empty layout its content goes into; the
// fill methods clear and refill that layout while the header stays. The trailing widget may be
// null.
QWidget *section(const QString &title, const QString &icon, QWidget *trailing, QVBoxLayout *&body)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *header = new kit::DashSectionHeader(title);
    header->setIcon(icon);
    if (trailing)
        header->setTrailing(trailing);
    column->addWidget(header);
    body = new QVBoxLayout;
    body->setSpacing(0);
    column->addLayout(body);
    // Takes up spare height below the content, so header and rows stay together at the top.
    column->addStretch(1);
    return box;
}

} // namespace

// The order matters here: scope and bounds are set before the widgets, whose callbacks read them;
// the list is started once its table is in place; the first-frame object exists before the closing
// apply, since apply takes a null m_frame for a frame that has passed and would fill the table and
// cards at once.
TodayPage::TodayPage(platform::ProviderContainer &container,
                     std::shared_ptr<platform::widgets::PageNavigator> navigator, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(navigator)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("today-page"));
    const state::Translator t = container.read(state::tProvider);
    const state::Scope scope = container.read(state::currentScopeProvider);
    m_orgId = scope.orgId;
    m_branchId = scope.branchId;
    // The end of these bounds is part of the orders key, and their start decides which waste
    // belongs to today.
    m_bounds = todayBounds(container.read(state::formatProvider));

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);

    auto *startCount = new kit::DashButton(t(QStringLiteral("inventory.today.startFirstCount")));
    startCount->setObjectName(QStringLiteral("today-first-count"));
    startCount->setIcon(QStringLiteral("clipboard-list"));
    startCount->setVariant(kit::DashButtonVariant::Primary);
    startCount->setAction([this] { m_navigator->go(QStringLiteral("/inventory/counts")); });
    m_firstRun = new kit::DashEmptyState(t(QStringLiteral("inventory.today.firstRunTitle")),
                                         t(QStringLiteral("inventory.today.firstRunHint")),
                                         QStringLiteral("clipboard-list"), startCount, true);
    m_firstRun->setObjectName(QStringLiteral("today-first-run"));
    // Stays hidden until fillFigures finds a branch that still needs its first count.
    m_firstRun->hide();
    column->addWidget(m_firstRun);

    // The figures, arriving orders and waste; the low-stock list marks its own rows.
    m_readMark = new pages::ReadMarkLine(container, [this]() -> std::vector<pages::ShownRead> {
        const state::Scope scope = m_container.read(state::currentScopeProvider);
        if (!scope.orgId)
            return {};
        // These keys have to match the ones the fill methods watch, or the line would follow reads
        // that the page does not show. There are two reads for a whole organisation and five when
        // a branch is chosen.
        std::vector<pages::ShownRead> reads{
            todayValuationProvider(TodayScopeKey{*scope.orgId, scope.branchId}),
            todayOrdersProvider({m_bounds.endIso, *scope.orgId})};
        if (scope.branchId) {
            reads.emplace_back(branchStockProvider(*scope.branchId));
            reads.emplace_back(stocktakesProvider(*scope.branchId));
            reads.emplace_back(todayWasteProvider(*scope.branchId));
        }
        return reads;
    });
    column->addWidget(m_readMark);
    m_figures = new kit::DashLedgerStrip({});
    m_figures->setObjectName(QStringLiteral("today-figures"));
    column->addWidget(m_figures);

    auto *viewAll = new kit::DashButton(t(QStringLiteral("inventory.today.viewAll")));
    viewAll->setObjectName(QStringLiteral("today-view-all"));
    viewAll->setVariant(kit::DashButtonVariant::Ghost);
    viewAll->setButtonSize(kit::DashButtonSize::Compact);
    viewAll->setAction([this] { m_navigator->go(QStringLiteral("/inventory/ingredients")); });
    auto *lowHeader
        = new kit::DashSectionHeader(t(QStringLiteral("inventory.today.lowStockHeading")));
    lowHeader->setObjectName(QStringLiteral("today-low-heading"));
    lowHeader->setIcon(QStringLiteral("alert-triangle"));
    lowHeader->setTrailing(viewAll);
    // Kept as a member because fillFigures writes the number of low rows into this heading.
    m_lowHeader = lowHeader;
    column->addWidget(lowHeader);

    List::Spec spec;
    spec.name = QStringLiteral("today-low-stock");
    spec.columns = lowStockColumns(this, container);
    spec.provider = &todayLowStockProvider;
    // Filters and page number are ignored, so every page of the table comes from one read. The key
    // is the one apply and fillFigures use, which keeps table, heading and figure on the same
    // answer. Without an organisation there is no key.
    spec.key = [this](const pages::ListFilters &, int) -> std::optional<TodayScopeKey> {
        if (!m_orgId)
            return std::nullopt;
        return TodayScopeKey{*m_orgId, m_branchId};
    };
    spec.rows = [](const QList<api::LowStockRow> &answer) {
        return std::vector<api::LowStockRow>(answer.begin(), answer.end());
    };
    // An absent organisation or branch becomes an empty string, so the list keeps two entries in a
    // fixed order.
    spec.context = [this] {
        return QStringList{m_orgId.value_or(QString()), m_branchId.value_or(QString())};
    };
    spec.errorOverRows = true;
    spec.rowKey = [](const api::LowStockRow &row) { return QVariant(lowStockRowKey(row)); };
    spec.rowLabel = [](const api::LowStockRow &row) { return row.ingredientName; };
    spec.emptyTitle = t(QStringLiteral("inventory.today.allGood"));
    // Remembers the text the table starts with, so fillFigures replaces the empty state only once
    // another text is due. It has to be copied before the spec is moved into the list below.
    m_lowEmptyShown = spec.emptyTitle;
    spec.emptyIcon = QStringLiteral("package-check");
    spec.emptyName = QStringLiteral("today-low-empty");
    spec.pageSize = 12;
    spec.hideColumnMenu = true;
    // The flag makes apply pass the list's own changes on: with the same low-stock answer as
    // before, ShownRows would compare equal and the table would not be updated. The navigator is
    // handed over here once more, which is why the member above copies it and does not move it.
    m_list = std::make_unique<List>(container, m_watcher, navigator, std::move(spec), [this] {
        m_listDue = true;
        apply();
    });
    column->addWidget(m_list->table());

    m_logWaste = new kit::DashButton(t(QStringLiteral("inventory.today.logWaste")));
    m_logWaste->setObjectName(QStringLiteral("today-log-waste"));
    m_logWaste->setIcon(QStringLiteral("trash-2"));
    m_logWaste->setVariant(kit::DashButtonVariant::Outline);
    m_logWaste->setButtonSize(kit::DashButtonSize::Compact);
    // fillWaste disables this button when no branch is chosen; the check here keeps the
    // dereference valid whatever state the button is in.
    m_logWaste->setAction([this] {
        if (!m_branchId)
            return;
        (void)showRecordWasteDialog(this, m_container, *m_branchId, std::nullopt,
                                    [this](const QString &path) { m_navigator->go(path); });
    });
    // A plain box layout, as resizeEvent changes its direction. Qt mirrors LeftToRight in a
    // right-to-left window, so Arabic needs no case of its own.
    m_sides = new QBoxLayout(QBoxLayout::LeftToRight);
    m_sides->setSpacing(24);
    m_arriving = section(t(QStringLiteral("inventory.today.arriving")), QStringLiteral("truck"),
                         nullptr, m_arrivingBody);
    m_arriving->setObjectName(QStringLiteral("today-arriving-section"));
    m_waste = section(t(QStringLiteral("inventory.today.todaysWaste")), QStringLiteral("trash-2"),
                      m_logWaste, m_wasteBody);
    m_waste->setObjectName(QStringLiteral("today-waste-section"));
    // Equal stretch gives the two sections equal widths, and the top alignment lets the shorter
    // one keep its height beside a taller neighbour.
    m_sides->addWidget(m_arriving, 1, Qt::AlignTop);
    m_sides->addWidget(m_waste, 1, Qt::AlignTop);
    column->addLayout(m_sides);
    column->addStretch(1);

    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("inventory.today.title"));
    header.subtitle = t(QStringLiteral("inventory.today.subtitle"));
    m_scaffold = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Full);
    m_noOrg
        = inventoryNoOrgPage(t(QStringLiteral("inventory.today.title")), QStringLiteral("boxes"),
                             kit::DashPageWidth::Full, t(QStringLiteral("inventory.pickOrg")));
    // Both views sit in the same layout, and apply shows exactly one of them, depending on whether
    // the scope has an organisation.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scaffold);
    outer->addWidget(m_noOrg);
    m_list->start();
    // Until the frame has passed, apply only shows the table as loading and leaves out the two
    // cards. This second run fills them; the flag makes sure the table is filled even if its data
    // arrived in the meantime and has not changed since.
    m_frame = new pages::FirstFrame(this, [this] {
        m_listDue = true;
        apply();
    });
    apply();
}

TodayPage::~TodayPage() = default;

kit::DashDataTable *TodayPage::lowStockTable() const
{
    return m_list->table();
}

// The page's own width decides and not the window's, so room taken up beside the page is already
// accounted for.
void TodayPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_sides->setDirection(width() >= kTodaySideBySide ? QBoxLayout::LeftToRight
                                                      : QBoxLayout::TopToBottom);
}

// The order goes to the row's branch and not to m_branchId, which is empty when the page shows the
// whole organisation.
void TodayPage::openReorder(const api::LowStockRow &row)
{
    PurchaseOrderPrefill prefill;
    prefill.supplierId = row.supplierId;
    prefill.lines = {{row.orgIngredientId, reorderQuantity(row.suggestedQty)}};
    (void)showPurchaseOrderDialog(this, m_container, row.branchId, prefill);
}

// Runs many times, so each step has to be repeatable. Language, format and scope are watched
// before the early return, so a page without an organisation is still updated when one is picked.
void TodayPage::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const state::Scope scope = m_watcher.watch(state::currentScopeProvider);
    // Stored before anything else uses them: the fill methods and the list's key function read
    // these members and not the scope.
    m_orgId = scope.orgId;
    m_branchId = scope.branchId;
    m_scaffold->setVisible(m_orgId.has_value());
    m_noOrg->setVisible(!m_orgId);
    if (!m_orgId)
        return;
    // Kept loaded for the order dialog the low-stock rows open.
    (void)m_watcher.watch(inventorySuppliersProvider(*m_orgId));
    (void)m_watcher.watch(state::inventoryCatalogProvider(*m_orgId));
    // The list's own read, watched here too: it stays followed by an update that leaves the rows.
    const TodayScopeKey key{*m_orgId, m_branchId};
    // Holds all that the rows depend on: language, format, scope and the answer. Other reads call
    // apply as well; when a waste read lands, for example, this compares equal and the table is
    // neither measured nor bound again.
    ShownRows rows{t, format, key, {m_watcher.watch(todayLowStockProvider(key))}};
    // The low-stock rows are measured and their cells made in the run after the page's first
    // frame, apart from its build.
    if (m_frame && !m_frame->passed()) {
        m_list->table()->setLoading(true);
    } else if (m_listDue || m_shownRows != rows) {
        // Flag and remembered rows are updated before the list is applied, so a call back into
        // apply from there would find the current state and not start the same work again.
        m_listDue = false;
        m_shownRows = std::move(rows);
        m_list->apply();
    }
    // Runs before the first frame too, so the strip is on the first screen, with its figures or as
    // loading.
    fillFigures();
    // Below the low-stock table, out of the first screen: made after the first frame too.
    if (m_frame && !m_frame->passed())
        return;
    fillArriving();
    fillWaste();
}

// Builds the four items anew on each run and hands them over together, in display order: value,
// low stock, deliveries, counts. The organisation must be set. It also decides on the first-count
// prompt and the wording of the empty table, since both rest on the stocktakes read here.
void TodayPage::fillFigures()
{
    // A plain read is enough here, because apply already watches the language; the data below is
    // watched so that its arrival runs the page again.
    const state::Translator t = m_container.read(state::tProvider);
    const TodayScopeKey key{*m_orgId, m_branchId};
    const auto valuation = m_watcher.watch(todayValuationProvider(key));
    const auto low = m_watcher.watch(todayLowStockProvider(key));
    const auto orders = m_watcher.watch(todayOrdersProvider({m_bounds.endIso, *m_orgId}));
    std::vector<kit::DashLedgerItem> items;

    kit::DashLedgerItem value;
    value.id = QStringLiteral("value");
    value.label = t(QStringLiteral("inventory.today.stockValue"));
    value.format = kit::DashStatFormat::Money;
    value.icon = QStringLiteral("wallet");
    // Loading means neither an answer nor an error yet. During a reload the earlier value is still
    // there, so the figure stays on show and does not flicker.
    value.loading = !valuation.value() && !valuation.hasError();
    // The value is tried before the error, so a reload that fails keeps the last known figure; the
    // retry button appears only when there is nothing to show.
    if (const auto *report = valuation.value()) {
        value.value = state::moneyMeasure(report->totalValue);
        state::TranslateOptions options;
        options.count = int(report->unknownCostCount);
        value.caption = t(QStringLiteral("inventory.today.unknownCost"), options);
    } else if (valuation.hasError()) {
        // A value that did not load is unknown, not nothing.
        value.valueText = state::kMissingText;
        value.tone = design::DashTone::Danger;
        value.caption = t(QStringLiteral("inventory.today.valueFailed"));
        auto *retry = new kit::DashButton(t(QStringLiteral("common.retry")));
        retry->setObjectName(QStringLiteral("today-value-retry"));
        retry->setVariant(kit::DashButtonVariant::Ghost);
        retry->setButtonSize(kit::DashButtonSize::Compact);
        // The error is still held while the retry runs, so the button stays in place and shows the
        // progress itself.
        retry->setLoading(valuation.isLoading());
        // The key is captured as a copy, so the retry reads the scope this failure belongs to even
        // if the page's scope has changed since.
        retry->setAction([this, key] { m_container.invalidate(todayValuationProvider(key)); });
        value.trailing = retry;
    }
    items.push_back(value);

    const QList<api::LowStockRow> rows = low.value() ? *low.value() : QList<api::LowStockRow>();
    kit::DashLedgerItem lowItem;
    lowItem.id = QStringLiteral("low");
    lowItem.label = t(QStringLiteral("inventory.today.lowStock"));
    lowItem.value = double(rows.size());
    lowItem.icon = QStringLiteral("alert-triangle");
    lowItem.tone = design::DashTone::Warning;
    state::TranslateOptions critical;
    critical.args["count"] = criticalCount(rows);
    lowItem.caption = t(QStringLiteral("inventory.today.critical"), critical);
    lowItem.loading = !low.value() && !low.hasError();
    // The heading counts the rows once they came, and not while the table shows a failure.
    m_lowHeader->setCount(low.value() && !low.hasError() ? QString::number(rows.size())
                                                         : QString());
    items.push_back(lowItem);

    kit::DashLedgerItem deliveries;
    deliveries.id = QStringLiteral("deliveries");
    deliveries.label = t(QStringLiteral("inventory.today.deliveries"));
    // Uses the same filter as the arriving card, but counts all the orders where the card lists at
    // most eight: with 11 arriving, the figure says 11 and the card has 8 rows.
    deliveries.value = double(
        arrivingOrders(orders.value() ? *orders.value() : QList<api::PurchaseOrder>()).size());
    deliveries.icon = QStringLiteral("truck");
    deliveries.caption = t(QStringLiteral("inventory.today.arrivingToday"));
    deliveries.loading = !orders.value() && !orders.hasError();
    items.push_back(deliveries);

    kit::DashLedgerItem counts;
    counts.id = QStringLiteral("counts");
    counts.label = t(QStringLiteral("inventory.today.countsDue"));
    counts.icon = QStringLiteral("calendar-clock");
    counts.caption = t(QStringLiteral("inventory.today.countsOverdue"));
    // Stays false without a branch and until the stocktakes have answered, so the prompt does not
    // flash up while the page loads.
    bool firstRun = false;
    if (m_branchId) {
        const auto stock = m_watcher.watch(branchStockProvider(*m_branchId));
        const auto stocktakes = m_watcher.watch(stocktakesProvider(*m_branchId));
        // The time comes from the formatter's clock, the same source that the day's bounds are
        // made from.
        const auto now = api::ApiDateTime(m_container.read(state::formatProvider).now());
        if (stock.value())
            counts.value = double(countsDue(*stock.value(), now));
        else
            counts.valueText = state::kMissingText;
        counts.loading = !stock.value() && !stock.hasError();
        if (const auto *list = stocktakes.value()) {
            QStringList statuses;
            for (const api::Stocktake &stocktake : *list)
                statuses.append(stocktake.status);
            firstRun = needsFirstCount(statuses);
        }
    } else {
        // Counts belong to a single branch, so the whole organisation gets the missing text and
        // not a zero, which would read as nothing due.
        counts.valueText = state::kMissingText;
    }
    items.push_back(counts);
    m_figures->setItems(std::move(items));
    m_firstRun->setVisible(firstRun);
    // Before the first count no reorder point is set: nothing low means nothing measured yet.
    const QString empty = t(firstRun ? QStringLiteral("inventory.today.noParsYet")
                                     : QStringLiteral("inventory.today.allGood"));
    // This method runs on every update, so a new empty state is made only when the wording
    // changes, as when a branch turns out to need its first count.
    if (empty != m_lowEmptyShown) {
        m_lowEmptyShown = empty;
        auto *state = new kit::DashEmptyState(empty, QString(), QStringLiteral("package-check"));
        // The same name the list's spec gives its own empty state, so a lookup still finds it
        // after the swap.
        state->setObjectName(QStringLiteral("today-low-empty"));
        m_list->table()->setEmpty(state);
    }
}

// Condenses what the card shows into one string and returns early while it equals m_arrivingShown.
// Most updates of the page concern other reads, and rebuilding each time would replace buttons the
// user may be about to press.
void TodayPage::fillArriving()
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const auto orders = m_watcher.watch(todayOrdersProvider({m_bounds.endIso, *m_orgId}));
    const QList<api::PurchaseOrder> arriving
        = arrivingOrders(orders.value() ? *orders.value() : QList<api::PurchaseOrder>());
    // The state word comes first, so loading, a failure and an empty answer give different strings
    // even though none of them adds an order.
    QString shown = failedFirst(orders) ? QStringLiteral("error")
                    : !orders.value()   ? QStringLiteral("loading")
                                        : QStringLiteral("rows");
    for (const api::PurchaseOrder &order : arriving)
        shown += order.id + order.status + order.reference.value_or(QString());
    // The language is included so that a switch redraws the translated texts; the loading flag
    // adds 1 or 0, so the start and end of a reload count as changes.
    shown += t.language() + QString::number(orders.isLoading());
    if (shown == m_arrivingShown)
        return;
    m_arrivingShown = shown;
    clearColumn(m_arrivingBody);
    if (failedFirst(orders)) {
        // Copied for the retry, which runs after this call has returned and must name the same
        // read.
        const TodayOrdersKey key{m_bounds.endIso, *m_orgId};
        m_arrivingBody->addWidget(new kit::DashErrorState(
            t(QStringLiteral("inventory.today.deliveriesFailed")),
            [this, key] { m_container.invalidate(todayOrdersProvider(key)); }, orders.isLoading(),
            true));
        return;
    }
    // Also reached when a first read failed and is being tried again: failedFirst is false then,
    // and the loading rows take the error's place.
    if (!orders.value()) {
        m_arrivingBody->addWidget(todayListSkeleton());
        return;
    }
    if (arriving.isEmpty()) {
        m_arrivingBody->addWidget(quietEmpty(t(QStringLiteral("inventory.today.noDeliveries"))));
        return;
    }
    auto *card = new kit::DashListCard;
    card->setObjectName(QStringLiteral("today-arriving"));
    // At most eight rows, in the order arrivingOrders gives them; mid returns the whole list when
    // it is shorter.
    for (const api::PurchaseOrder &order : arriving.mid(0, 8)) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("today-arriving-") + order.id);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 16, 0);
        auto *item = new kit::DashListRow(arrivingReference(order) + QStringLiteral(" · ")
                                          + order.supplierName.value_or(state::kMissingText));
        item->setIcon(QStringLiteral("truck"));
        // The two characters are Unicode's left-to-right isolate and its end. They keep the date's
        // parts in order inside an Arabic row and stop it from mixing with the text around it.
        item->setSubtitle(QChar(0x2066)
                          + (order.expectedAt ? format.fmtDate(state::Instant(*order.expectedAt))
                                              : state::kMissingText)
                          + QChar(0x2069));
        line->addWidget(item, 1);
        auto *receive = new kit::DashButton(t(QStringLiteral("inventory.today.receive")));
        receive->setObjectName(QStringLiteral("today-receive-") + order.id);
        receive->setIcon(QStringLiteral("package-check"));
        receive->setVariant(kit::DashButtonVariant::Outline);
        receive->setButtonSize(kit::DashButtonSize::Compact);
        receive->setAction(
            [this, id = order.id] { (void)showReceiveDialog(this, m_container, id); });
        // Warms the order's read on intent, ahead of the press. The id is captured as a copy, as
        // the loop's reference does not last until then.
        receive->setOnIntent([this, id = order.id] {
            state::DashPrefetcher(m_container).warm(purchaseOrderProvider(id));
        });
        line->addWidget(receive);
        card->addRow(row);
    }
    m_arrivingBody->addWidget(card);
}

// Works like fillArriving, with one more state: the optional stays empty when no branch is chosen,
// which is different from a branch whose waste is still loading.
void TodayPage::fillWaste()
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    m_logWaste->setEnabled(m_branchId.has_value());
    std::optional<platform::AsyncValue<QList<api::StockMovement>>> waste;
    if (m_branchId)
        waste = m_watcher.watch(todayWasteProvider(*m_branchId));
    QList<api::StockMovement> today;
    if (waste && waste->value()) {
        // The read is keyed by branch alone and not by day, so its answer is cut down here to the
        // movements since the day's start.
        const auto since = api::parseApiDateTime(m_bounds.startIso.toStdString());
        today = wasteSince(*waste->value(), since.value_or(api::ApiDateTime{}));
    }
    // The test for a missing branch has to come first, since the others dereference the optional.
    QString shown = !waste                ? QStringLiteral("none")
                    : failedFirst(*waste) ? QStringLiteral("error")
                    : !waste->value()     ? QStringLiteral("loading")
                                          : QStringLiteral("rows");
    // The quantity is part of the string, so a movement that keeps its id but changes its amount
    // redraws the card.
    for (const api::StockMovement &movement : today)
        shown += movement.id + QString::number(movement.quantity);
    shown += t.language();
    if (shown == m_wasteShown)
        return;
    m_wasteShown = shown;
    clearColumn(m_wasteBody);
    if (!waste) {
        // The whole organisation has no one waste log: the card asks for a branch.
        m_wasteBody->addWidget(quietEmpty(t(QStringLiteral("inventory.today.wastePickBranch"))));
        return;
    }
    if (failedFirst(*waste)) {
        // A copy, because m_branchId may hold another branch, or none, by the time the retry is
        // pressed.
        const QString branchId = *m_branchId;
        m_wasteBody->addWidget(new kit::DashErrorState(
            t(QStringLiteral("inventory.today.wasteFailed")),
            [this, branchId] { m_container.invalidate(todayWasteProvider(branchId)); },
            waste->isLoading(), true));
        return;
    }
    if (!waste->value()) {
        m_wasteBody->addWidget(todayListSkeleton());
        return;
    }
    if (today.isEmpty()) {
        m_wasteBody->addWidget(quietEmpty(t(QStringLiteral("inventory.today.noWasteToday"))));
        return;
    }
    auto *card = new kit::DashListCard;
    card->setObjectName(QStringLiteral("today-waste"));
    for (const api::StockMovement &movement : today.mid(0, 8)) {
        auto *row = new kit::DashListRow(movement.ingredientName, kit::DashListRowVariant::Ledger);
        row->setObjectName(QStringLiteral("today-waste-") + movement.id);
        // An absent or empty reason leaves the row without a subtitle and does not reach the label
        // lookup.
        if (movement.reason && !movement.reason->isEmpty())
            row->setSubtitle(wasteReasonLabel(t, *movement.reason));
        // Waste is stored negative; zero never shows as negative zero.
        const double amount = std::abs(movement.quantity) + 0.0;
        // A movement of -2.5 kg is shown as 2.5, with its unit.
        row->setValue(state::quantityText(format, t, amount, movement.unit), true);
        card->addRow(row);
    }
    m_wasteBody->addWidget(card);
}

} // namespace velto::inventory
