/*
 * Holds a table's columns, rows and view state, and decides which rows show and in what form. The
 * setters store their value and mostly ask for a refresh; recompute then sorts, searches and pages
 * the rows into m_shown, and rebuildBody picks the grid, the phone cards, an empty state or the
 * error. m_bodyKind remembers that pick, and a setter writes -1 there when the same kind must be
 * built again. Query, page, sort and hidden columns are written by remember and read back once, by
 * restore on the first show. The two free functions at the top share out column widths and drop
 * columns that find no room.
 */
#include "kit/table.h"

#include "kit/breakpoints.h"
#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/page_storage.h"
#include "kit/foundation/popover.h"
#include "kit/pagination.h"

#include "design/clipped_text.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/motion.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace velto::kit {

using design::VeltoRadius;

using design::VeltoSize;
using design::VeltoSpace;

using design::withAlpha;

// Measured in capitals, since that is how the label is upper-cased here, and rounded up so a
// fraction of a pixel does not cut the last letter. The sort mark's room is added for sortable
// columns even while they are not sorted.
double dashHeadingRoom(const QString &label, bool sortable)
{
    static const QFont heading = design::DashType::tableHeader().font();
    return std::ceil(QFontMetricsF(heading).horizontalAdvance(label.toUpper()))
           + (sortable ? kDashSortMarkRoom : 0) + 2 * VeltoSpace::lg;
}

// Fixed columns get their width and the others share the rest by flex, none below its minimum.
// With 600 free, equal flex and minimums 300, 180 and 100, each share is 200: the first is held at
// 300. The next pass shares 300 by two, 150 each, so the second is held at 180 and the last gets
// 120.
DashTableWidths dashTableWidths(const std::vector<const DashColumn *> &columns, double available,
                                std::optional<double> actionsWidth,
                                const std::vector<double> &minimums)
{
    // The measured minimums may be a shorter list than the columns, even empty; a column past its
    // end falls back on its own minWidth.
    const auto minimumOf
        = [&](std::size_t i) { return i < minimums.size() ? minimums[i] : columns[i]->minWidth; };
    DashTableWidths result;
    result.widths.assign(columns.size(), 0);
    double reserved = 2 * VeltoSpace::md + actionsWidth.value_or(0);
    for (const DashColumn *column : columns)
        if (column->width)
            reserved += *column->width;
    // This goes below zero when the fixed columns alone are too wide. The shares are then
    // negative, so flexible columns end at their minimums and the table scrolls.
    double free = available - reserved;
    std::vector<std::size_t> pending;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i]->width)
            result.widths[i] = *columns[i]->width;
        else
            pending.push_back(i);
    }
    // Each pass either holds at least one column at its minimum and takes it out of pending, or
    // settles all that are left, so the loop ends after at most one pass per flexible column.
    while (!pending.empty()) {
        double flexSum = 0;
        // A flex of zero or less counts as 1, which also keeps the sum from being zero in the
        // division below.
        for (std::size_t i : pending)
            flexSum += std::max(1, columns[i]->flex);
        std::vector<std::size_t> still;
        bool clamped = false;
        for (std::size_t i : pending) {
            const double share = free * std::max(1, columns[i]->flex) / flexSum;
            if (share < minimumOf(i)) {
                result.widths[i] = minimumOf(i);
                clamped = true;
            } else {
                still.push_back(i);
            }
        }
        if (!clamped) {
            for (std::size_t i : pending)
                result.widths[i] = free * std::max(1, columns[i]->flex) / flexSum;
            break;
        }
        // The held minimums come off only after the whole pass: taken off inside it, later columns
        // would be measured against a smaller rest than earlier ones, and the result would hang on
        // column order.
        for (std::size_t i : pending)
            if (std::find(still.begin(), still.end(), i) == still.end())
                free -= minimumOf(i);
        pending = std::move(still);
    }
    double total = reserved;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (!columns[i]->width)
            total += result.widths[i];
    // Half a pixel of slack keeps rounding in the summed shares from turning on scrolling for a
    // table that fits.
    result.scrolls = total > available + 0.5;
    // A table that fits reports the full room, not its sum: fixed columns needing 500 of 800 still
    // give a total of 800.
    result.total = result.scrolls ? total : available;
    return result;
}

// Columns with a giveWay leave one by one, lowest number first, until the rest fit. Needing 900 of
// 700, a column of 150 with giveWay 1 goes (750), then one of 120 with giveWay 2 (630), and any
// others stay. Columns without a giveWay are kept, so the result may still be too wide.
std::vector<std::size_t> dashColumnsThatFit(const std::vector<const DashColumn *> &columns,
                                            const std::vector<double> &minimums, double available,
                                            std::optional<double> actionsWidth)
{
    const auto roomOf = [&](std::size_t i) {
        if (columns[i]->width)
            return *columns[i]->width;
        return i < minimums.size() ? minimums[i] : columns[i]->minWidth;
    };
    double needed = 2 * VeltoSpace::md + actionsWidth.value_or(0);
    std::vector<std::size_t> giving;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        needed += roomOf(i);
        if (columns[i]->giveWay)
            giving.push_back(i);
    }
    // Stable, so columns with the same giveWay leave in their column order, the leftmost first.
    std::stable_sort(giving.begin(), giving.end(), [&](std::size_t a, std::size_t b) {
        return *columns[a]->giveWay < *columns[b]->giveWay;
    });
    // Marked here rather than erased, so the kept indexes come out in column order and not in the
    // order of giving way.
    std::vector<bool> gone(columns.size(), false);
    for (std::size_t i : giving) {
        if (needed <= available)
            break;
        gone[i] = true;
        needed -= roomOf(i);
    }
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (!gone[i])
            kept.push_back(i);
    return kept;
}

DashDataTable::DashDataTable(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
    , m_toolbarRow(new QWidget(this))
    , m_toolbarLayout(new QHBoxLayout(m_toolbarRow))
    , m_bodyHost(new QWidget(this))
    , m_bodyLayout(new QVBoxLayout(m_bodyHost))
    , m_grid(new DashTableGrid(this))
    , m_loadMore(new DashButton(QString(), this))
    , m_pagination(new DashPagination(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(VeltoSpace::lg);
    m_toolbarLayout->setContentsMargins(0, 0, 0, 0);
    m_toolbarLayout->setSpacing(VeltoSpace::md);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_toolbarRow);
    m_layout->addWidget(m_bodyHost, 1);
    m_layout->addWidget(m_loadMore, 0, Qt::AlignHCenter);
    m_layout->addWidget(m_pagination);
    m_loadMore->setVariant(DashButtonVariant::Ghost);
    // The grid is made with the table as its parent and moved into the body host here. It stays
    // hidden until rebuildBody picks it as the body.
    m_grid->setParent(m_bodyHost);
    m_grid->hide();
    // The caller's callback gets the page only when the caller does the paging. With a load-more
    // set, recompute ignores the caller's pages, so the click goes to the table's own page too.
    m_pagination->setOnPage([this](int page) {
        if (m_onPage && !m_loadMoreSpec)
            m_onPage(page);
        else
            setPage(page);
    });
    refresh();
}

DashDataTable::~DashDataTable() = default;

void DashDataTable::setColumns(std::vector<DashColumn> columns)
{
    // The assignment below ends every pointer into m_columns, such as those visibleColumns hands
    // out, so the grid is told to forget its columns first.
    m_grid->forgetColumns();
    m_columns = std::move(columns);
    dropSearchTexts();
    ++m_cardLook;
    m_sortStale = true;
    m_sortKeysRead = false;
    refresh();
}

// The page survives when the new rows have the same count and keys in the same order as the old;
// otherwise it goes back to the first. A refreshed answer with the same rows thus leaves the
// reader where they were.
void DashDataTable::setRows(int count, std::function<QVariant(int)> rowKey)
{
    // Rows without a key function are known by their place, and no key is made for each: a list
    // of a million rows is set at once.
    std::vector<QVariant> keys;
    if (rowKey) {
        keys.reserve(std::size_t(std::max(0, count)));
        for (int i = 0; i < count; ++i)
            keys.push_back(rowKey(i));
    }
    const int shownBefore = m_rowKey ? int(m_keys.size()) : std::max(0, m_rowCount);
    bool same = shownBefore == std::max(0, count);
    // With no key function before or now, the count alone decides and a long list is not walked.
    // If just one side has keys, the other side's place numbers stand in for them.
    if (m_rowKey || rowKey) {
        for (int i = 0; same && i < shownBefore; ++i)
            same = (m_rowKey ? m_keys[std::size_t(i)] : QVariant(i))
                   == (rowKey ? keys[std::size_t(i)] : QVariant(i));
    }
    m_rowCount = count;
    // Replaced only after the comparison above, which needs both the old function and keys and the
    // new ones.
    m_rowKey = std::move(rowKey);
    // The page's own cards may show more than the column texts tell.
    if (m_phoneCard)
        ++m_cardLook;
    m_keys = std::move(keys);
    dropSearchTexts();
    m_sortStale = true;
    m_sortKeysRead = false;
    // A page restored before there were rows waits in m_pendingPage. The first rows that are not
    // empty take it up, ahead of the reset below; an empty answer leaves it waiting.
    if (m_pendingPage && count > 0) {
        m_page = *m_pendingPage;
        m_pendingPage.reset();
    } else if (m_page != 0 && !same) {
        m_page = 0;
        remember();
    }
    refresh();
}

void DashDataTable::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    refresh();
}

void DashDataTable::setError(std::optional<QString> error, std::function<void()> onRetry,
                             bool retrying)
{
    // No error before or now leaves the body as it is: rebuilt, it hid the focused grid, and the
    // page's scroll followed the focus to the next control. Nothing shows the retry then either.
    const bool shown = m_error || error;
    // The error state receives its text, retry callback and retrying flag when it is built, so a
    // change from one error to another needs a new widget although the kind stays the same.
    if (shown)
        m_bodyKind = -1;
    m_error = std::move(error);
    m_onRetry = std::move(onRetry);
    m_retrying = retrying;
    if (shown)
        refresh();
}

void DashDataTable::setEmpty(QWidget *empty)
{
    if (empty == m_empty)
        return;
    // The table owns what it is given: a replaced empty state goes, shown or not.
    if (QWidget *replaced = m_empty.data()) {
        // The body pointer is dropped first, since rebuildBody hides and replaces whatever m_body
        // points to and this widget is on its way out.
        if (m_body == replaced)
            m_body = nullptr;
        replaced->hide();
        replaced->setParent(nullptr);
        replaced->deleteLater();
    }
    m_empty = empty;
    if (empty) {
        empty->setParent(m_bodyHost);
        empty->hide();
    }
    // A new empty state has the same kind as the old one, so without this rebuildBody would return
    // early and leave it hidden.
    m_bodyKind = -1;
    refresh();
}

void DashDataTable::setOnRowTap(std::function<void(int)> onRowTap)
{
    m_onRowTap = std::move(onRowTap);
    // m_cardLook is raised by the setters that change what a phone card shows or does. It goes up
    // before the refresh, so cards filled during it are compared with the new number.
    ++m_cardLook;
    refresh();
}

void DashDataTable::setOnRowIntent(std::function<void(int)> onRowIntent)
{
    m_onRowIntent = std::move(onRowIntent);
    ++m_cardLook;
}

void DashDataTable::setActiveKey(const QVariant &key)
{
    // An invalid key matches no row, which is how the marking is cleared.
    m_activeKey = key;
    m_grid->sync();
    // Only the look changes: made again, the tapped card that held the focus was deleted.
    if (m_bodyKind == 3)
        markActiveCards();
}

void DashDataTable::setActions(std::vector<DashTableAction> actions, double width)
{
    m_actions = std::move(actions);
    // The list of actions and the custom actions cell exclude each other: each of the two setters
    // clears what the other stored, so the last call wins.
    m_actionsCreate = {};
    m_actionsBind = {};
    m_actionsWidth = width;
    ++m_cardLook;
    refresh();
}

void DashDataTable::setActionsCell(
    std::function<QWidget *(QWidget *)> create,
    std::function<void(QWidget *, int, const DashCellContext &)> bind, double width)
{
    m_actions.clear();
    m_actionsCreate = std::move(create);
    m_actionsBind = std::move(bind);
    m_actionsWidth = width;
    ++m_cardLook;
    refresh();
}

void DashDataTable::setToolbar(QWidget *toolbar)
{
    m_toolbar = toolbar;
    refresh();
}

void DashDataTable::setSearchHint(const QString &hint)
{
    m_searchHint = hint;
    refresh();
}

void DashDataTable::setPageSize(int pageSize)
{
    m_pageSize = std::max(1, pageSize);
    refresh();
}

void DashDataTable::setCallerPaging(int page, int pageCount, std::function<void(int)> onPage)
{
    // The same pages again show as they are; the new callback is kept.
    const bool same = m_onPage && onPage && m_callerPage == page && m_callerPageCount == pageCount;
    m_callerPage = page;
    m_callerPageCount = pageCount;
    m_onPage = std::move(onPage);
    if (!same)
        refresh();
}

void DashDataTable::setOnPageIntent(std::function<void(int)> onPageIntent)
{
    m_onPageIntent = std::move(onPageIntent);
    m_pagination->setOnIntent(m_onPageIntent);
}

void DashDataTable::setLoadMore(std::optional<DashLoadMore> loadMore)
{
    m_loadMoreSpec = std::move(loadMore);
    refresh();
}

void DashDataTable::setHideColumnMenu(bool hide)
{
    m_hideColumnMenu = hide;
    refresh();
}

void DashDataTable::setFramed(bool framed)
{
    m_framed = framed;
    // The frame is handed to the empty and error states when they are built, so the one showing
    // has to be made again.
    m_bodyKind = -1;
    refresh();
}

void DashDataTable::setRowHeight(int height)
{
    // A row is never shorter than the kit's: the default cells are laid out for it.
    height = std::max(height, int(DashTableGrid::kRowHeight));
    if (height == m_rowHeight)
        return;
    m_rowHeight = height;
    refresh();
}

void DashDataTable::setPhoneCard(std::function<QWidget *(int)> phoneCard)
{
    m_phoneCard = std::move(phoneCard);
    ++m_cardLook;
    refresh();
}

void DashDataTable::setRowLabel(std::function<QString(int)> rowLabel)
{
    m_rowLabel = std::move(rowLabel);
}

// The row is an index into the rows as given to setRows, not a place on the shown page, and must
// lie within them: m_keys is read without a check. Without a key function, the row number itself
// is compared with the active key.
bool DashDataTable::isActiveRow(int row) const
{
    return m_activeKey.isValid()
           && (m_rowKey ? m_keys[std::size_t(row)] : QVariant(row)) == m_activeKey;
}

// The pointers lead into m_columns and hold only until the next setColumns. They must not be kept
// beyond it.
std::vector<const DashColumn *> DashDataTable::visibleColumns() const
{
    std::vector<const DashColumn *> visible;
    for (const DashColumn &column : m_columns)
        if (!m_hidden.count(column.key))
            visible.push_back(&column);
    return visible;
}

// Columns "name" and "date" give "dash.table:name,date". Hidden columns count too, so toggling one
// does not change the record's name; a table with other keys or another order starts from a record
// of its own.
QString DashDataTable::memoryIdentifier() const
{
    QStringList keys;
    for (const DashColumn &column : m_columns)
        keys << column.key;
    return QStringLiteral("dash.table:") + keys.join(QLatin1Char(','));
}

// Without a label function, the first column with a text that is not empty names the row. Hidden
// columns are asked as well, so the name does not change with the column menu.
QString DashDataTable::rowLabelOf(int row) const
{
    if (m_rowLabel)
        return m_rowLabel(row);
    for (const DashColumn &column : m_columns) {
        if (!column.value)
            continue;
        const QString text = column.value(row);
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

void DashDataTable::setQuery(const QString &query)
{
    m_query = query;
    m_page = 0;
    remember();
    // A keystroke moves only the rows: the toolbar's layout and its column menu stay as they
    // are, and only the search's own box follows a query set from outside.
    if (m_search)
        m_search->setValue(m_query);
    refreshRows();
}

// The page is stored as given; recompute clamps what is shown. Page 9 of a table with 3 pages
// shows the last one while m_page stays 9.
void DashDataTable::setPage(int page)
{
    m_page = page;
    remember();
    refreshRows();
}

void DashDataTable::toggleColumn(const QString &key)
{
    if (m_hidden.count(key))
        m_hidden.erase(key);
    else
        m_hidden.insert(key);
    ++m_cardLook;
    remember();
    refresh();
}

void DashDataTable::remember()
{
    const std::shared_ptr<DashPageBucket> bucket = DashPageStorage::bucketOf(this);
    if (!bucket)
        return;
    QStringList hidden;
    for (const QString &key : m_hidden)
        hidden << key;
    QVariantMap record;
    record.insert("hidden", hidden);
    record.insert("query", m_query);
    // A restored page still waiting for its rows is written back. With m_page here, toggling a
    // column before the rows arrive would overwrite the remembered page with 0.
    record.insert("page", m_pendingPage.value_or(m_page));
    if (m_sort) {
        record.insert("sort", m_sort->column);
        record.insert("descending", m_sort->order == DashSortOrder::Descending);
    }
    bucket->write(memoryIdentifier(), record);
}

// Each value is taken only if its stored type fits, so a missing or odd entry leaves that one
// setting as it was. The flag is set before the early returns, so a table without a bucket does
// not try again at each show.
void DashDataTable::restore()
{
    m_restored = true;
    ++m_cardLook;
    const std::shared_ptr<DashPageBucket> bucket = DashPageStorage::bucketOf(this);
    if (!bucket)
        return;
    const QVariant stored = bucket->read(memoryIdentifier());
    if (stored.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap record = stored.toMap();
    // Both list types are accepted, and entries that are not strings are skipped. An empty list is
    // a valid answer too: it clears m_hidden, so every column shows.
    if (const QVariant hidden = record.value("hidden");
        hidden.canConvert<QStringList>()
        && (hidden.typeId() == QMetaType::QStringList
            || hidden.typeId() == QMetaType::QVariantList)) {
        m_hidden.clear();
        for (const QVariant &key : hidden.toList())
            if (key.typeId() == QMetaType::QString)
                m_hidden.insert(key.toString());
    }
    if (const QVariant query = record.value("query"); query.typeId() == QMetaType::QString)
        m_query = query.toString();
    if (const QVariant sort = record.value("sort"); sort.typeId() == QMetaType::QString) {
        const bool descending = record.value("descending").toBool();
        m_sort = DashSort{sort.toString(),
                          descending ? DashSortOrder::Descending : DashSortOrder::Ascending};
        m_sortStale = true;
    }
    const QVariant page = record.value("page");
    const bool integer = page.typeId() == QMetaType::Int || page.typeId() == QMetaType::LongLong;
    // Under the caller's paging the page belongs to the caller and the stored one is ignored. Zero
    // needs no restoring, as it is the first page.
    if (integer && page.toInt() > 0 && !m_onPage) {
        // With no rows yet, a page set directly would be reset by the setRows that brings them, so
        // it is put aside.
        if (m_rowCount == 0)
            m_pendingPage = page.toInt();
        else
            m_page = page.toInt();
    }
}

void DashDataTable::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The first show refreshes in any case, which also settles the phone layout, as onPhone is
    // false until the table is visible. Later shows refresh only if the window's width now asks
    // for the other layout.
    if (!m_restored) {
        restore();
        refresh();
    } else if (layoutDueAtWidth()) {
        refresh();
    }
}

void DashDataTable::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The search box's width and the column menu depend on the phone layout, so the toolbar is
    // checked at every resize; its row is laid out again only if its widgets or stretches differ.
    rebuildToolbar();
    // Crossing the phone breakpoint swaps the grid and the card list.
    if (isVisible() && layoutDueAtWidth())
        refresh();
}

bool DashDataTable::onPhone() const
{
    // A page is built before it is placed in its window, and until then its own width reads as a
    // phone's: a table not shown lays out for a wide window (its cards made then were thrown
    // away), and its window's width decides when it shows.
    return isVisible() && DashBreakpoints::isPhone(this);
}

// Only the grid (0) and the phone cards (3) trade places with the width. The empty and error
// states are the same at both, so crossing the breakpoint leaves them alone.
bool DashDataTable::layoutDueAtWidth() const
{
    return (m_bodyKind == 3) != onPhone() && (m_bodyKind == 0 || m_bodyKind == 3);
}

void DashDataTable::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LayoutDirectionChange) {
        // Column texts and the kit's own strings may read differently in the new locale, so the
        // search texts are dropped and the body is built again even if its kind stays the same.
        dropSearchTexts();
        ++m_cardLook;
        m_bodyKind = -1;
        refresh();
    }
}

// Sorting comes first, then the search keeps that order, and paging cuts the result. m_processed
// holds every match and m_shown the rows to draw; both hold row indexes as given to setRows.
void DashDataTable::recompute()
{
    const QString needle = m_query.trimmed();
    m_processed.clear();
    const std::vector<int> &order = sortedRows();
    if (needle.isEmpty()) {
        m_processed = order;
    } else {
        // Compared case-blind in place: a lowered copy of every searched cell was most of a
        // keystroke over a long table.
        for (const int row : order)
            if (searchFinds(row, needle))
                m_processed.push_back(row);
    }
    if (m_loadMoreSpec) {
        m_shown = m_processed;
        m_shownPage = 0;
        m_pageCount = 0;
    } else if (m_onPage) {
        // The caller's rows are already one page, so all matches show; the page number and count
        // are just passed on, with 0 and 1 standing in until the caller sets them.
        m_shown = m_processed;
        m_shownPage = m_callerPage.value_or(0);
        m_pageCount = m_callerPageCount.value_or(1);
    } else {
        const int count = int(m_processed.size());
        // Rounded up, and at least one page: 23 rows by 10 give (23 + 9) / 10 = 3 pages, and page
        // 7 is clamped to 2, which shows rows 20 to 22. No rows give one empty page.
        m_pageCount = std::max(1, (count + m_pageSize - 1) / m_pageSize);
        m_shownPage = std::clamp(m_page, 0, m_pageCount - 1);
        const int from = m_shownPage * m_pageSize;
        const int to = std::min(count, from + m_pageSize);
        m_shown.assign(m_processed.begin() + std::min(from, count), m_processed.begin() + to);
    }
}

void DashDataTable::rebuildToolbar()
{
    const bool phone = onPhone();
    bool toggleable = false;
    for (const DashColumn &column : m_columns)
        toggleable = toggleable || (column.toggleable && !column.label.isEmpty());
    const bool showMenu = toggleable && !phone && !m_hideColumnMenu;
    const bool show = !m_searchHint.isEmpty() || m_toolbar || showMenu;
    m_toolbarRow->setVisible(show);
    if (!show)
        return;
    const DashKitStrings strings = dashStrings(this);
    // The search box is made once, when a hint first comes. An emptied hint later hides it, so its
    // text and callback survive until a hint returns.
    if (!m_searchHint.isEmpty() && !m_search) {
        m_search = new DashSearchInput(m_query, m_toolbarRow);
        m_search->setOnChanged([this](const QString &query) { setQuery(query); });
    }
    if (m_search) {
        m_search->setVisible(!m_searchHint.isEmpty());
        m_search->setPlaceholder(m_searchHint);
        m_search->setValue(m_query);
        m_search->setFixedBoxWidth(phone ? std::nullopt
                                         : std::optional<int>(VeltoSize::listSearch));
    }
    if (!m_columnsButton) {
        m_columnsButton = new DashButton(strings.columns(), m_toolbarRow);
        m_columnsButton->setVariant(DashButtonVariant::Outline);
        m_columnsButton->setButtonSize(DashButtonSize::Compact);
        m_columnsButton->setIcon("sliders-horizontal");
        m_columnsMenu = std::make_unique<DashMenu>(m_columnsButton, std::vector<DashMenuItem>{});
        m_columnsMenu->setAlign(DashPopoverAlign::End);
        m_columnsMenu->setWidth(VeltoSize::popoverNarrow);
        // The button's action outlives any one call, so it watches the controller through a
        // QPointer and does nothing once that is gone.
        QPointer<DashPopoverController> controller(m_columnsMenu->controller());
        m_columnsButton->setAction([controller] {
            if (controller)
                controller->toggle();
        });
    }
    if (m_columnsButton->label() != strings.columns())
        m_columnsButton->setLabel(strings.columns());
    m_columnsButton->setVisible(showMenu);
    std::vector<DashMenuItem> items;
    for (const DashColumn &column : m_columns) {
        if (!column.toggleable || column.label.isEmpty())
            continue;
        DashMenuItem item;
        item.label = column.label;
        item.checked = !m_hidden.count(column.key);
        item.keepOpen = true;
        // The key is copied for the callback: the loop's column lives in m_columns and may be
        // replaced by setColumns while the menu item still exists.
        const QString key = column.key;
        item.onTap = [this, key] { toggleColumn(key); };
        items.push_back(item);
    }
    m_columnsMenu->setItems(std::move(items));

    // The row's widgets in order with their stretch (none for the stretch between): the row is
    // laid out again only when they change, not on each refresh of the rows.
    std::vector<std::pair<QWidget *, int>> wanted;
    // Asked relative to the row, because isVisible is false for everything while the table itself
    // is not on screen, and the search would be left out of the layout.
    if (m_search && m_search->isVisibleTo(m_toolbarRow))
        wanted.emplace_back(m_search, phone ? 1 : 0);
    if (m_toolbar) {
        if (m_toolbar->parentWidget() != m_toolbarRow)
            m_toolbar->setParent(m_toolbarRow);
        m_toolbar->show();
        wanted.emplace_back(m_toolbar.data(), 0);
    }
    wanted.emplace_back(nullptr, 1);
    // The button keeps its place in the layout even when hidden, as Qt's box layouts give a hidden
    // widget no room. Showing it again needs no new layout.
    wanted.emplace_back(m_columnsButton, 0);
    bool same = m_toolbarLayout->count() == int(wanted.size());
    for (int i = 0; same && i < m_toolbarLayout->count(); ++i)
        same = m_toolbarLayout->itemAt(i)->widget() == wanted[std::size_t(i)].first
               && m_toolbarLayout->stretch(i) == wanted[std::size_t(i)].second;
    if (same)
        return;
    // Taking an item out hands it to the caller, so it is deleted here. That removes the layout
    // item only; the widgets live on and are added again below.
    while (m_toolbarLayout->count() > 0)
        delete m_toolbarLayout->takeAt(0);
    for (const auto &[widget, stretch] : wanted) {
        if (widget)
            m_toolbarLayout->addWidget(widget, stretch);
        else
            m_toolbarLayout->addStretch(stretch);
    }
}

// The kinds are 0 the grid, 1 an empty list, 2 the error, 3 the phone cards and 4 a search without
// results. The same kind again keeps its widget, and only the phone list is refilled.
void DashDataTable::rebuildBody()
{
    int kind = 0;
    // An error gives way to a plain load but stays while a retry runs, so its retry state can be
    // seen. While loading, the grid or the cards are used even with no rows.
    if (!m_error || (m_loading && !m_retrying)) {
        kind = (m_loading || !m_shown.empty()) ? 0 : 1;
        // The owner's empty state says the list itself is empty; when it is the table's own
        // search that left nothing, the search's "no results" says so instead.
        if (kind == 1 && m_rowCount > 0 && !m_query.trimmed().isEmpty())
            kind = 4;
    } else
        kind = 2;
    if (kind == 0 && onPhone())
        kind = 3;
    if (kind == m_bodyKind) {
        if (kind == 3)
            fillPhoneList();
        return;
    }
    m_bodyKind = kind;
    if (m_body)
        m_body->hide();
    // The grid and the owner's empty state are kept for later and merely hidden. The other bodies
    // are made for one use, so they are deleted, later rather than at once, since the click that
    // led here may come from inside them.
    if (m_body && m_body != m_grid && m_body != m_empty) {
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    while (m_bodyLayout->count() > 0)
        delete m_bodyLayout->takeAt(0);
    const DashKitStrings strings = dashStrings(this);
    if (kind == 0) {
        m_body = m_grid;
    } else if (kind == 3) {
        m_phoneSlots.clear();
        m_body = new QWidget(m_bodyHost);
        m_body->setObjectName("dashTablePhoneList");
        auto *list = new QVBoxLayout(m_body);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(VeltoSpace::md);
        // Cards keep their own height, packed from the top: a table taller than its few cards
        // stretched a lone one to the viewport's height.
        list->setAlignment(Qt::AlignTop);
        m_bodyLayout->addWidget(m_body);
        fillPhoneList();
    } else if (kind == 1 && m_empty) {
        m_body = m_empty.data();
    } else if (kind == 1 || kind == 4) {
        m_body = new DashEmptyState(strings.noResults(), QString(), "search", nullptr, m_framed,
                                    m_bodyHost);
    } else {
        m_body = new DashErrorState(*m_error, m_onRetry, m_retrying, m_framed, m_bodyHost);
    }
    m_bodyLayout->addWidget(m_body);
    m_body->show();
}

// Empty unless the phone list is the body. Otherwise the cards come in the order they are laid
// out, top to bottom; layout items without a widget are skipped.
std::vector<QWidget *> DashDataTable::phoneCards() const
{
    std::vector<QWidget *> cards;
    if (m_bodyKind != 3 || !m_body)
        return cards;
    QLayout *list = m_body->layout();
    for (int i = 0; i < list->count(); ++i)
        if (QWidget *w = list->itemAt(i)->widget())
            cards.push_back(w);
    return cards;
}

// The first visible column marked Title heads the card, or the first one not hidden on phones if
// none is marked. With A, B (Title), C and D (Title), B is the title and A, C, D are the fields.
// With no candidates the title is null, which callers must expect.
std::pair<const DashColumn *, std::vector<const DashColumn *>> DashDataTable::phoneLayout() const
{
    std::vector<const DashColumn *> candidates;
    for (const DashColumn *column : visibleColumns())
        if (column->phoneRole != DashPhoneRole::Hidden)
            candidates.push_back(column);
    const DashColumn *title = nullptr;
    for (const DashColumn *column : candidates)
        if (column->phoneRole == DashPhoneRole::Title) {
            title = column;
            break;
        }
    if (!title && !candidates.empty())
        title = candidates.front();
    std::vector<const DashColumn *> fields;
    for (const DashColumn *column : candidates)
        if (column != title)
            fields.push_back(column);
    return {title, fields};
}

} // namespace velto::kit
