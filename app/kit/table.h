#pragma once
// The list component of the feature areas: a framed grid with a header row, one row per item and
// an optional actions cell; a toolbar with search, the caller's filters and the Columns menu;
// Load more or the page control below; placeholder rows, error and empty states. Rows are drawn
// by a virtualised painter (only visible rows are painted), so tens of thousands of rows stay
// smooth. The table owns no data: callers hand it a row count, cell texts and callbacks by row
// index; DashDataTableOf<T> adapts a vector of records.

#include "design/tokens/spacing.h"
#include "kit/display.h"
#include "kit/saved_note.h"
#include "kit/table_pieces.h"
#include "kit/table_sort.h"
#include "kit/table_texts.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QHBoxLayout;
class QVBoxLayout;

class QVariantAnimation;

namespace velto::kit {

class DashButton;
class DashMenu;
class DashPageBucket;
class DashPagination;
class DashSearchInput;

enum class DashAlign { Start, Center, End };
enum class DashPhoneRole { Auto, Title, Hidden };

struct DashCellContext
{
    bool rightToLeft = false;
    bool active = false;
    bool hovered = false;
    const design::VeltoColors *colors = nullptr;
};

struct DashColumn
{
    QString key;
    QString label;
    // Plain text of a cell: the default cell, search and the fallback row label.
    std::function<QString(int row)> value;
    // The cell's sort key. Without it a column sorts by its text, a numeric one by the figure its
    // text shows (`dashFigureValue`); an empty text has no key.
    std::function<DashSortKey(int row)> sortKey;
    // A header press sorts by the column.
    bool sortable = true;
    // Custom cell painting; replaces the default text cell.
    std::function<void(QPainter &, const QRectF &, int row, const DashCellContext &)> paint;
    // A painted cell of pieces (kit/table_pieces.h): the table paints it at the column's
    // alignment, fits the column to it, gives a cut piece's whole text as its hold hint and shows
    // it on a phone card. Takes precedence over `paint`.
    std::function<DashCellPieces(int row)> pieces;
    // Widget cell (switches, inline editors, row menus): `createCell` makes an empty cell widget
    // and `bindCell` fills it for a row. Widgets exist only for rows in view and are recycled as
    // rows scroll, so `bindCell` must set everything it shows. Takes precedence over `paint`.
    std::function<QWidget *(QWidget *parent)> createCell;
    std::function<void(QWidget *cell, int row, const DashCellContext &)> bindCell;
    // The width the widget cell asks for on a row, reckoned without making it (`parent` is where
    // cells live, for its font): with it, fitting the column binds no widget, on every row.
    std::function<double(int row, QWidget *parent)> cellWidth;
    // The width a painted cell's content takes on a row, for a phone card's field and a column
    // fitted to its content; without it, the value's text in the column's font.
    std::function<double(int row)> paintedWidth;
    // The height it takes, for a phone card's field (lines stacked in the cell); without it, a
    // line's.
    std::function<double(int row)> paintedHeight;
    // A press target inside a painted cell (a name that opens its record): where it stands in the
    // cell as painted (empty for none on that row), and what a press on it does in place of the
    // row's tap.
    std::function<QRectF(int row, const QRectF &cell, bool rightToLeft)> pressArea;
    std::function<void(int row)> onPress;
    // A painted cell's hold hint at a point of it (empty for none).
    std::function<QString(int row, const QRectF &cell, const QPointF &point, bool rightToLeft)>
        hint;
    // How many of the shown columns after this one a row's text or painted cell also covers (0
    // for none): a message that stands for a whole record. The covered columns draw nothing on
    // that row; they must not be widget cells.
    std::function<int(int row)> span;
    bool numeric = false;
    std::optional<DashAlign> align;
    std::optional<double> width;
    int flex = 1;
    double minWidth = design::VeltoSize::columnMinWidth;
    // Columns with a rank are left out, lowest rank first, while the columns still shown would
    // not fit at their minimums, so the least important give way before the others are cut.
    std::optional<int> giveWay;
    // The minimum widens to the width the column's widest content asks for on the shown rows, up
    // to this, so a name that fits shows whole while a column that gives way can make room. A
    // widget cell is measured by `cellWidth`, else by its text (`value`) in the column's font:
    // none is made to be measured.
    std::optional<double> fitContentUpTo;
    bool toggleable = true;
    DashPhoneRole phoneRole = DashPhoneRole::Auto;
    bool searchable = true;

    [[nodiscard]] DashAlign effectiveAlign() const
    {
        return align.value_or(numeric ? DashAlign::End : DashAlign::Start);
    }
};

// One button of the trailing actions cell.
struct DashTableAction
{
    QString icon;
    QString label;
    std::function<void(int row)> onTap;
};

struct DashTableWidths
{
    std::vector<double> widths;
    double total = 0;
    bool scrolls = false;
};

// The room a sorted column's mark takes beside its heading.
inline constexpr double kDashSortMarkRoom = 14;

// The least width a column takes for its heading to show whole, with room for the sort mark a
// sortable column shows beside it once sorted by: a minimum for a column whose cells are
// narrower than its heading (figures).
[[nodiscard]] double dashHeadingRoom(const QString &label, bool sortable = true);

// Shares the free width among visible columns (fixed widths first, then by flex with minimums).
// `minimums`, when given, stands in for the columns' own, one for each column.
[[nodiscard]] DashTableWidths dashTableWidths(const std::vector<const DashColumn *> &columns,
                                              double available, std::optional<double> actionsWidth,
                                              const std::vector<double> &minimums = {});

// The columns (by position) left once those that give way have made room: while the columns
// kept would not fit `available` at `minimums` (one for each column), the lowest rank goes.
[[nodiscard]] std::vector<std::size_t>
dashColumnsThatFit(const std::vector<const DashColumn *> &columns,
                   const std::vector<double> &minimums, double available,
                   std::optional<double> actionsWidth);

class DashTableCellLayer;
class DashTableGrid;
class DashTablePainter;
class DashDataTable;

// Holds a table's refreshes while it lives, then refreshes once if any setter asked for one: a
// caller setting the rows, the loading state and the error together lays the grid out and binds
// its cells once, not once for each. Batches may nest; the outermost refreshes.
class DashTableBatch
{
public:
    explicit DashTableBatch(DashDataTable *table);
    ~DashTableBatch();
    DashTableBatch(const DashTableBatch &) = delete;
    DashTableBatch &operator=(const DashTableBatch &) = delete;

private:
    QPointer<DashDataTable> m_table;
};

class DashDataTable : public QWidget
{
    Q_OBJECT
public:
    explicit DashDataTable(QWidget *parent = nullptr);
    ~DashDataTable() override;

    void setColumns(std::vector<DashColumn> columns);
    // New rows: their count and identity (compared to keep or reset the page). Without a key
    // function a row's key is its place, and none is made per row.
    void setRows(int count, std::function<QVariant(int row)> rowKey);
    void setLoading(bool loading);
    void setError(std::optional<QString> error, std::function<void()> onRetry = {},
                  bool retrying = false);
    void setEmpty(QWidget *empty);
    void setOnRowTap(std::function<void(int row)> onRowTap);
    void setOnRowIntent(std::function<void(int row)> onRowIntent);
    void setActiveKey(const QVariant &key);
    void setActions(std::vector<DashTableAction> actions,
                    double width = design::VeltoSize::actionsColumn);
    // A widget actions cell (an anchored row menu, several controls), recycled like widget cells.
    void setActionsCell(std::function<QWidget *(QWidget *parent)> create,
                        std::function<void(QWidget *cell, int row, const DashCellContext &)> bind,
                        double width = design::VeltoSize::actionsColumn);
    void setToolbar(QWidget *toolbar);
    // A note above the rows, with Retry when given: the figures' read mark (an answer older than
    // the last read). None takes it away; the same text again leaves it as it is.
    void setNote(const std::optional<QString> &text, const QString &retryLabel = {},
                 std::function<void()> onRetry = {});
    [[nodiscard]] QWidget *note() const { return m_note.note(); }
    void setSearchHint(const QString &hint);
    void setPageSize(int pageSize);
    // Caller paging: the caller owns the page.
    void setCallerPaging(int page, int pageCount, std::function<void(int)> onPage);
    void setOnPageIntent(std::function<void(int)> onPageIntent);
    void setLoadMore(std::optional<DashLoadMore> loadMore);
    void setHideColumnMenu(bool hide);
    void setFramed(bool framed);
    // A taller row for cells of several lines (never below the default): every row of the table
    // takes it, its hit tests, scrolling and cell widgets too.
    void setRowHeight(int height);
    [[nodiscard]] int rowHeight() const { return m_rowHeight; }
    void setRowLabel(std::function<QString(int row)> rowLabel);
    // The page's own phone card for a row (the table wraps it in a pressable when rows are
    // tappable).
    void setPhoneCard(std::function<QWidget *(int row)> phoneCard);
    // The column and way the rows are sorted; none keeps the order they were given in.
    void setSort(std::optional<DashSort> sort);
    [[nodiscard]] const std::optional<DashSort> &sort() const { return m_sort; }
    // A press on a column's header: ascending, descending, then the rows' own order.
    void pressHeader(const QString &column);

    // State and derived views, for tests and pages.
    [[nodiscard]] const QString &query() const { return m_query; }
    [[nodiscard]] int page() const { return m_page; }
    [[nodiscard]] std::optional<int> pendingPage() const { return m_pendingPage; }
    [[nodiscard]] const std::set<QString> &hidden() const { return m_hidden; }
    [[nodiscard]] std::vector<const DashColumn *> visibleColumns() const;
    // Row indexes after sorting and search, in order.
    [[nodiscard]] const std::vector<int> &processed() const { return m_processed; }
    // Row indexes shown on the current page.
    [[nodiscard]] const std::vector<int> &shown() const { return m_shown; }
    [[nodiscard]] int shownPage() const { return m_shownPage; }
    [[nodiscard]] int pageCount() const { return m_pageCount; }
    [[nodiscard]] QString memoryIdentifier() const;
    [[nodiscard]] QString rowLabelOf(int row) const;

    [[nodiscard]] DashSearchInput *searchInput() const { return m_search; }
    [[nodiscard]] DashButton *columnsButton() const { return m_columnsButton; }
    [[nodiscard]] DashMenu *columnsMenu() const { return m_columnsMenu.get(); }
    [[nodiscard]] DashPagination *pagination() const { return m_pagination; }
    [[nodiscard]] DashButton *loadMoreButton() const { return m_loadMore; }
    [[nodiscard]] DashTableGrid *grid() const { return m_grid; }
    [[nodiscard]] QWidget *body() const { return m_body; }
    // The card list shown instead of the grid on a phone, or null.
    [[nodiscard]] QWidget *phoneList() const { return m_bodyKind == 3 ? m_body : nullptr; }
    // The cards (or loading placeholders) of the phone list, in order.
    [[nodiscard]] std::vector<QWidget *> phoneCards() const;
    // The title column and field columns a default phone card shows.
    [[nodiscard]] std::pair<const DashColumn *, std::vector<const DashColumn *>>
    phoneLayout() const;

    // Reads each searched text once for each setting of the rows or columns and each language,
    // in an idle turn after they come, instead of on every keystroke: for tables whose texts
    // change only with those.
    void setSearchTextsKept(bool kept);
    void setQuery(const QString &query);
    void setPage(int page);
    void toggleColumn(const QString &key);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class DashTableBatch;
    friend class DashTableCellLayer;
    friend class DashTableGrid;
    friend class DashTablePainter;
    // The row is the one setActiveKey names.
    [[nodiscard]] bool isActiveRow(int row) const;
    void refresh();
    // The rows, body, pages and grid again, the toolbar as it is: what a query or a page turn
    // changes.
    void refreshRows();
    // Laid out for a phone: shown in a window of a phone's width.
    [[nodiscard]] bool onPhone() const;
    // The grid shows where the window's width asks for the phone's cards, or the other way.
    [[nodiscard]] bool layoutDueAtWidth() const;
    void recompute();
    // The rows in the sort's order, made again only when the rows, columns or sort change.
    [[nodiscard]] const std::vector<int> &sortedRows();
    [[nodiscard]] const DashColumn *sortColumn() const;
    void rebuildToolbar();
    void rebuildBody();
    void remember();
    void restore();
    void fillPhoneList();
    // Gives the cards in place the selected look of the active row.
    void markActiveCards();
    // The texts a row's card shows: a card whose row still reads the same is kept.
    [[nodiscard]] QString cardSignature(int row) const;
    QWidget *buildPhoneCard(int row);
    QWidget *buildCardCell(const DashColumn &column, int row, bool title);

    std::vector<DashColumn> m_columns;
    int m_rowCount = 0;
    std::function<QVariant(int)> m_rowKey;
    std::vector<QVariant> m_keys;
    bool m_loading = false;
    std::optional<QString> m_error;
    std::function<void()> m_onRetry;
    bool m_retrying = false;
    QPointer<QWidget> m_empty;
    std::function<void(int)> m_onRowTap;
    std::function<void(int)> m_onRowIntent;
    QVariant m_activeKey;
    std::vector<DashTableAction> m_actions;
    std::function<QWidget *(QWidget *)> m_actionsCreate;
    std::function<void(QWidget *, int, const DashCellContext &)> m_actionsBind;
    double m_actionsWidth = design::VeltoSize::actionsColumn;
    QPointer<QWidget> m_toolbar;
    DashSavedNoteSlot m_note;
    QString m_searchHint;
    int m_pageSize = 10;
    std::optional<int> m_callerPage;
    std::optional<int> m_callerPageCount;
    std::function<void(int)> m_onPage;
    std::function<void(int)> m_onPageIntent;
    std::optional<DashLoadMore> m_loadMoreSpec;
    bool m_hideColumnMenu = false;
    bool m_framed = true;
    int m_rowHeight = design::VeltoSize::listRow;
    std::function<QString(int)> m_rowLabel;
    std::function<QWidget *(int)> m_phoneCard;
    // Open batches, and what they hold back: a refresh of the rows, or of the toolbar too.
    int m_batches = 0;
    bool m_rowsDue = false;
    bool m_toolbarDue = false;

    QString m_query;
    // The searchable columns' texts of every row, read once (see setSearchTextsKept).
    bool m_keepSearchTexts = false;
    bool m_searchTextsRead = false;
    bool m_searchTextsDue = false;
    std::vector<std::vector<QString>> m_searchTexts;
    void dropSearchTexts();
    void readSearchTexts();
    // Whether the row holds the needle in a searched column, case-blind.
    [[nodiscard]] bool searchFinds(int row, const QString &needle);
    int m_page = 0;
    std::optional<int> m_pendingPage;
    std::set<QString> m_hidden;
    std::optional<DashSort> m_sort;
    std::vector<int> m_sortedRows;
    bool m_sortStale = true;
    // The keys of the column last sorted by, read while the rows and columns stay as set.
    std::vector<DashSortKey> m_sortKeys;
    QString m_sortKeysColumn;
    bool m_sortKeysRead = false;
    bool m_restored = false;

    std::vector<int> m_processed;
    std::vector<int> m_shown;
    int m_shownPage = 0;
    int m_pageCount = 1;

    QVBoxLayout *m_layout;
    QWidget *m_toolbarRow;
    QHBoxLayout *m_toolbarLayout;
    DashSearchInput *m_search = nullptr;
    DashButton *m_columnsButton = nullptr;
    std::unique_ptr<DashMenu> m_columnsMenu;
    QWidget *m_bodyHost;
    QVBoxLayout *m_bodyLayout;
    QWidget *m_body = nullptr;
    DashTableGrid *m_grid;
    DashButton *m_loadMore;
    DashPagination *m_pagination;
    int m_bodyKind = -1;
    // The phone cards by shown position, so a refresh keeps those that still show their row.
    struct PhoneSlot
    {
        int row = -1;
        QVariant key;
        QString signature;
        QPointer<QWidget> card;
    };
    std::vector<PhoneSlot> m_phoneSlots;
    // Bumped by what changes every card (columns, actions, taps, language); older cards go.
    int m_cardLook = 0;
    int m_slotsLook = -1;
    // Where the cards the last append added begin (0 when the list was made whole).
    std::size_t m_firstAppended = 0;
};

// The virtualised grid: header, placeholder rows or rows, painted for the visible range only.
class DashTableGrid : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit DashTableGrid(DashDataTable *table);
    ~DashTableGrid() override;

    static constexpr int kHeaderHeight = design::VeltoSize::touch;
    // The default row, and its pitch: the row and the hairline under it.
    static constexpr int kRowHeight = design::VeltoSize::listRow;
    static constexpr int kRowPitch = kRowHeight + design::VeltoSpace::hairline;
    // The rows drawn now: the table's own height, the default for the placeholders.
    [[nodiscard]] int rowHeight() const;
    [[nodiscard]] int rowPitch() const { return rowHeight() + design::VeltoSpace::hairline; }

    void sync();
    // The table's columns are about to be replaced: the grid holds none of them until it is laid
    // out again, so nothing placed before that (a cell layer moved as a body shows) reads one.
    void forgetColumns() { m_visible.clear(); }
    [[nodiscard]] const DashTableWidths &widths() const { return m_widths; }
    // The columns drawn at the grid's present width, in their order.
    [[nodiscard]] const std::vector<const DashColumn *> &shownColumns() const { return m_visible; }
    [[nodiscard]] int focusedRow() const { return m_focusedRow; }
    // The shown-row position at a viewport point, or -1.
    [[nodiscard]] int rowAt(const QPoint &point) const;
    [[nodiscard]] int contentHeight() const;
    [[nodiscard]] QTimer &intentTimer() { return m_intent; }
    // The x of a visible column's start edge and its width, in content coordinates.
    [[nodiscard]] QRectF columnRect(int visibleIndex) const;
    // The cell widget in view at a shown-row position for a column key ("" for the actions
    // cell), or null; and how many cell widgets exist (in view and pooled). Only rows the window
    // shows have cell widgets, also when a scroll area around the grid cuts it.
    [[nodiscard]] QWidget *cellWidget(int position, const QString &key) const;
    [[nodiscard]] int cellWidgetCount() const;
    // The layer that holds the cell widgets, under the sticky header.
    [[nodiscard]] QWidget *cellLayer() const;
    // The bar that scrolls the grid sideways when its columns are wider than the room: inside the
    // card, at its bottom edge or at the bottom of what the window shows of it.
    [[nodiscard]] QScrollBar *sidewaysBar() const { return m_sideways; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    // For assistive technology: the shown rows, their labels, states and activation.
    [[nodiscard]] int accessibleRowCount() const;
    [[nodiscard]] QString accessibleRowLabel(int position) const;
    [[nodiscard]] bool accessibleRowActive(int position) const;
    [[nodiscard]] QRect accessibleRowRect(int position) const;
    [[nodiscard]] bool rowsInteractive() const;
    void activateRow(int position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class DashTableCellLayer;
    friend class DashTablePainter;
    // The part of the viewport that the window can show: a grid standing at its full height in a
    // page that scrolls is cut by the page's scroll area, not by its own viewport.
    [[nodiscard]] QRect shownArea() const;
    // Follows the moves and resizes of the widgets around the grid, which change what it shows.
    void watchAncestors();
    // The minimum of each visible column with the rows now shown.
    void measureMinimums();
    void relayout();
    [[nodiscard]] int sidewaysBarHeight() const;
    void placeSidewaysBar();
    // The shown column whose header holds a viewport point, or -1.
    [[nodiscard]] int headerColumnAt(const QPoint &point) const;
    [[nodiscard]] int actionAt(const QPoint &point, int position) const;
    // The painted (not widget) cell at a viewport point of a shown row, with its rectangle as
    // painted, or null.
    [[nodiscard]] const DashColumn *paintedCellAt(const QPoint &point, int position,
                                                  QRectF *cell) const;
    // The column whose press target holds the point on the row, or null.
    [[nodiscard]] const DashColumn *pressTargetAt(const QPoint &point, int position) const;
    void setHovered(int position);
    void fireIntent(int position);
    [[nodiscard]] bool hasActions() const;

    DashDataTable *m_table;
    DashTableWidths m_widths;
    std::vector<const DashColumn *> m_visible;
    // The minimum each of the table's visible columns asks for with the rows now shown.
    std::vector<double> m_minimums;
    int m_hoveredRow = -1;
    int m_focusedRow = -1;
    int m_pressedRow = -1;
    // The column whose press target the press began on, or null.
    const DashColumn *m_pressedTarget = nullptr;
    bool m_keyboardFocus = false;
    QTimer m_intent;
    int m_intentRow = -1;
    // The widget cells of the rows in view.
    std::unique_ptr<DashTableCellLayer> m_cells;
    QScrollBar *m_sideways = nullptr;
    std::vector<QPointer<QWidget>> m_ancestors;
    std::unique_ptr<DashTablePainter> m_painter;
};

// Adapts a vector of records to the index-based table.
template<typename T> class DashDataTableOf
{
public:
    explicit DashDataTableOf(DashDataTable *table)
        : m_table(table)
        , m_rows(std::make_shared<std::vector<T>>())
    {}

    [[nodiscard]] DashColumn column(const QString &key, const QString &label,
                                    std::function<QString(const T &)> value) const
    {
        DashColumn column;
        column.key = key;
        column.label = label;
        column.value = [rows = m_rows, value](int row) { return value((*rows)[std::size_t(row)]); };
        return column;
    }

    void setRows(std::vector<T> rows, std::function<QVariant(const T &)> rowKey)
    {
        *m_rows = std::move(rows);
        m_table->setRows(int(m_rows->size()), [rows = m_rows, rowKey](int row) {
            return rowKey((*rows)[std::size_t(row)]);
        });
    }

    [[nodiscard]] const T &row(int index) const { return (*m_rows)[std::size_t(index)]; }

private:
    DashDataTable *m_table;
    std::shared_ptr<std::vector<T>> m_rows;
};

} // namespace velto::kit
