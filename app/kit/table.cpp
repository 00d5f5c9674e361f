#include "kit/table.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/page_storage.h"
#include "kit/foundation/popover.h"
#include "kit/misc.h"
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
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace velto::kit {

using design::VeltoRadius;

using design::VeltoSize;
using design::VeltoSpace;

using design::withAlpha;

DashTableWidths dashTableWidths(const std::vector<const DashColumn *> &columns, double available,
                                std::optional<double> actionsWidth)
{
    DashTableWidths result;
    result.widths.assign(columns.size(), 0);
    double reserved = 2 * VeltoSpace::md + actionsWidth.value_or(0);
    for (const DashColumn *column : columns)
        if (column->width)
            reserved += *column->width;
    double free = available - reserved;
    std::vector<std::size_t> pending;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i]->width)
            result.widths[i] = *columns[i]->width;
        else
            pending.push_back(i);
    }
    while (!pending.empty()) {
        double flexSum = 0;
        for (std::size_t i : pending)
            flexSum += std::max(1, columns[i]->flex);
        std::vector<std::size_t> still;
        bool clamped = false;
        for (std::size_t i : pending) {
            const double share = free * std::max(1, columns[i]->flex) / flexSum;
            if (share < columns[i]->minWidth) {
                result.widths[i] = columns[i]->minWidth;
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
        for (std::size_t i : pending)
            if (std::find(still.begin(), still.end(), i) == still.end())
                free -= columns[i]->minWidth;
        pending = std::move(still);
    }
    double total = reserved;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (!columns[i]->width)
            total += result.widths[i];
    result.scrolls = total > available + 0.5;
    result.total = result.scrolls ? total : available;
    return result;
}

namespace {

// One shown row of the grid as an accessible item with a press action.
class TableRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    TableRowAccessible(DashTableGrid *grid, int position)
        : m_grid(grid)
        , m_position(position)
    {}

    [[nodiscard]] bool isValid() const override
    {
        return m_grid && m_position < m_grid->accessibleRowCount();
    }
    [[nodiscard]] QObject *object() const override { return nullptr; }
    [[nodiscard]] QWindow *window() const override
    {
        return m_grid ? m_grid->window()->windowHandle() : nullptr;
    }
    [[nodiscard]] QAccessibleInterface *parent() const override
    {
        return m_grid ? QAccessible::queryAccessibleInterface(m_grid.data()) : nullptr;
    }
    [[nodiscard]] QAccessibleInterface *child(int) const override { return nullptr; }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    [[nodiscard]] QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    [[nodiscard]] QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? m_grid->accessibleRowLabel(m_position)
                                                   : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    [[nodiscard]] QRect rect() const override
    {
        return isValid() ? m_grid->accessibleRowRect(m_position) : QRect();
    }
    [[nodiscard]] QAccessible::Role role() const override
    {
        return m_grid && m_grid->rowsInteractive() ? QAccessible::Button : QAccessible::ListItem;
    }
    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.selectable = true;
        state.selected = m_grid->accessibleRowActive(m_position);
        state.focusable = m_grid->rowsInteractive();
        state.focused = m_grid->hasFocus() && m_grid->focusedRow() == m_position;
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface
                   ? static_cast<QAccessibleActionInterface *>(this)
                   : nullptr;
    }
    [[nodiscard]] QStringList actionNames() const override
    {
        return m_grid && m_grid->rowsInteractive() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && isValid())
            m_grid->activateRow(m_position);
    }
    [[nodiscard]] QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<DashTableGrid> m_grid;
    int m_position;
};

class TableGridAccessible : public QAccessibleWidget
{
public:
    explicit TableGridAccessible(DashTableGrid *grid)
        : QAccessibleWidget(grid, QAccessible::List)
    {}
    ~TableGridAccessible() override
    {
        for (QAccessible::Id id : std::as_const(m_rows))
            QAccessible::deleteAccessibleInterface(id);
    }

    [[nodiscard]] DashTableGrid *grid() const { return static_cast<DashTableGrid *>(widget()); }
    [[nodiscard]] int childCount() const override { return grid()->accessibleRowCount(); }
    [[nodiscard]] QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        auto it = m_rows.constFind(index);
        if (it != m_rows.constEnd())
            return QAccessible::accessibleInterface(*it);
        auto *row = new TableRowAccessible(grid(), index);
        m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
        return row;
    }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (auto it = m_rows.constBegin(); it != m_rows.constEnd(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return -1;
    }

private:
    mutable QHash<int, QAccessible::Id> m_rows;
};

QAccessibleInterface *tableGridAccessibleFactory(const QString &, QObject *object)
{
    if (auto *grid = qobject_cast<DashTableGrid *>(object))
        return new TableGridAccessible(grid);
    return nullptr;
}

} // namespace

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
    m_grid->setParent(m_bodyHost);
    m_grid->hide();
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
    m_columns = std::move(columns);
    refresh();
}

void DashDataTable::setRows(int count, std::function<QVariant(int)> rowKey)
{
    std::vector<QVariant> keys;
    keys.reserve(std::size_t(std::max(0, count)));
    for (int i = 0; i < count; ++i)
        keys.push_back(rowKey ? rowKey(i) : QVariant(i));
    const bool same = keys == m_keys;
    m_rowCount = count;
    m_rowKey = std::move(rowKey);
    m_keys = std::move(keys);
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
    m_loading = loading;
    refresh();
}

void DashDataTable::setError(std::optional<QString> error, std::function<void()> onRetry,
                             bool retrying)
{
    m_error = std::move(error);
    m_onRetry = std::move(onRetry);
    m_retrying = retrying;
    m_bodyKind = -1;
    refresh();
}

void DashDataTable::setEmpty(QWidget *empty)
{
    m_empty = empty;
    if (empty) {
        empty->setParent(m_bodyHost);
        empty->hide();
    }
    m_bodyKind = -1;
    refresh();
}

void DashDataTable::setOnRowTap(std::function<void(int)> onRowTap)
{
    m_onRowTap = std::move(onRowTap);
    refresh();
}

void DashDataTable::setOnRowIntent(std::function<void(int)> onRowIntent)
{
    m_onRowIntent = std::move(onRowIntent);
}

void DashDataTable::setActiveKey(const QVariant &key)
{
    m_activeKey = key;
    m_grid->sync();
    if (m_bodyKind == 3)
        fillPhoneList();
}

void DashDataTable::setActions(std::vector<DashTableAction> actions, double width)
{
    m_actions = std::move(actions);
    m_actionsCreate = {};
    m_actionsBind = {};
    m_actionsWidth = width;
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
    m_callerPage = page;
    m_callerPageCount = pageCount;
    m_onPage = std::move(onPage);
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
    m_bodyKind = -1;
    refresh();
}

void DashDataTable::setPhoneCard(std::function<QWidget *(int)> phoneCard)
{
    m_phoneCard = std::move(phoneCard);
    refresh();
}

void DashDataTable::setRowLabel(std::function<QString(int)> rowLabel)
{
    m_rowLabel = std::move(rowLabel);
}

std::vector<const DashColumn *> DashDataTable::visibleColumns() const
{
    std::vector<const DashColumn *> visible;
    for (const DashColumn &column : m_columns)
        if (!m_hidden.count(column.key))
            visible.push_back(&column);
    return visible;
}

QString DashDataTable::memoryIdentifier() const
{
    QStringList keys;
    for (const DashColumn &column : m_columns)
        keys << column.key;
    return QStringLiteral("dash.table:") + keys.join(QLatin1Char(','));
}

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
    refresh();
}

void DashDataTable::setPage(int page)
{
    m_page = page;
    remember();
    refresh();
}

void DashDataTable::toggleColumn(const QString &key)
{
    if (m_hidden.count(key))
        m_hidden.erase(key);
    else
        m_hidden.insert(key);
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
    record.insert("page", m_pendingPage.value_or(m_page));
    bucket->write(memoryIdentifier(), record);
}

void DashDataTable::restore()
{
    m_restored = true;
    const std::shared_ptr<DashPageBucket> bucket = DashPageStorage::bucketOf(this);
    if (!bucket)
        return;
    const QVariant stored = bucket->read(memoryIdentifier());
    if (stored.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap record = stored.toMap();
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
    const QVariant page = record.value("page");
    const bool integer = page.typeId() == QMetaType::Int || page.typeId() == QMetaType::LongLong;
    if (integer && page.toInt() > 0 && !m_onPage) {
        if (m_rowCount == 0)
            m_pendingPage = page.toInt();
        else
            m_page = page.toInt();
    }
}

void DashDataTable::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_restored) {
        restore();
        refresh();
    }
}

void DashDataTable::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rebuildToolbar();
    // Crossing the phone breakpoint swaps the grid and the card list.
    const bool phone = DashBreakpoints::isPhone(this);
    if ((m_bodyKind == 3) != phone && (m_bodyKind == 0 || m_bodyKind == 3))
        refresh();
}

void DashDataTable::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LayoutDirectionChange) {
        m_bodyKind = -1;
        refresh();
    }
}

void DashDataTable::recompute()
{
    const QString needle = m_query.trimmed().toLower();
    m_processed.clear();
    m_processed.reserve(std::size_t(m_rowCount));
    for (int row = 0; row < m_rowCount; ++row) {
        if (needle.isEmpty()) {
            m_processed.push_back(row);
            continue;
        }
        for (const DashColumn &column : m_columns) {
            if (column.searchable && column.value && column.value(row).toLower().contains(needle)) {
                m_processed.push_back(row);
                break;
            }
        }
    }
    if (m_loadMoreSpec) {
        m_shown = m_processed;
        m_shownPage = 0;
        m_pageCount = 0;
    } else if (m_onPage) {
        m_shown = m_processed;
        m_shownPage = m_callerPage.value_or(0);
        m_pageCount = m_callerPageCount.value_or(1);
    } else {
        const int count = int(m_processed.size());
        m_pageCount = std::max(1, (count + m_pageSize - 1) / m_pageSize);
        m_shownPage = std::clamp(m_page, 0, m_pageCount - 1);
        const int from = m_shownPage * m_pageSize;
        const int to = std::min(count, from + m_pageSize);
        m_shown.assign(m_processed.begin() + std::min(from, count), m_processed.begin() + to);
    }
}

void DashDataTable::rebuildToolbar()
{
    const bool phone = DashBreakpoints::isPhone(this);
    bool toggleable = false;
    for (const DashColumn &column : m_columns)
        toggleable = toggleable || (column.toggleable && !column.label.isEmpty());
    const bool showMenu = toggleable && !phone && !m_hideColumnMenu;
    const bool show = !m_searchHint.isEmpty() || m_toolbar || showMenu;
    m_toolbarRow->setVisible(show);
    if (!show)
        return;
    const DashKitStrings strings = dashStrings(this);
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
        QPointer<DashPopoverController> controller(m_columnsMenu->controller());
        m_columnsButton->setAction([controller] {
            if (controller)
                controller->toggle();
        });
    }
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
        const QString key = column.key;
        item.onTap = [this, key] { toggleColumn(key); };
        items.push_back(item);
    }
    m_columnsMenu->setItems(std::move(items));

    while (m_toolbarLayout->count() > 0)
        delete m_toolbarLayout->takeAt(0);
    if (m_search && m_search->isVisibleTo(m_toolbarRow))
        m_toolbarLayout->addWidget(m_search, phone ? 1 : 0);
    if (m_toolbar) {
        m_toolbar->setParent(m_toolbarRow);
        m_toolbar->show();
        m_toolbarLayout->addWidget(m_toolbar);
    }
    m_toolbarLayout->addStretch(1);
    m_toolbarLayout->addWidget(m_columnsButton);
}

void DashDataTable::rebuildBody()
{
    int kind = 0;
    if (!m_error || (m_loading && !m_retrying))
        kind = (m_loading || !m_shown.empty()) ? 0 : 1;
    else
        kind = 2;
    if (kind == 0 && DashBreakpoints::isPhone(this))
        kind = 3;
    if (kind == m_bodyKind) {
        if (kind == 3)
            fillPhoneList();
        return;
    }
    m_bodyKind = kind;
    if (m_body)
        m_body->hide();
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
        m_body = new QWidget(m_bodyHost);
        m_body->setObjectName("dashTablePhoneList");
        auto *list = new QVBoxLayout(m_body);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(VeltoSpace::md);
        m_bodyLayout->addWidget(m_body);
        fillPhoneList();
    } else if (kind == 1) {
        m_body = m_empty ? m_empty.data()
                         : new DashEmptyState(strings.noResults(), QString(), "search", nullptr,
                                              m_framed, m_bodyHost);
    } else {
        m_body = new DashErrorState(*m_error, m_onRetry, m_retrying, m_framed, m_bodyHost);
    }
    m_bodyLayout->addWidget(m_body);
    m_body->show();
}

void DashDataTable::refresh()
{
    recompute();
    rebuildToolbar();
    rebuildBody();
    const DashKitStrings strings = dashStrings(this);
    const bool showLoadMore
        = m_loadMoreSpec && !m_error && !m_shown.empty() && m_loadMoreSpec->hasMore;
    m_loadMore->setVisible(showLoadMore);
    if (showLoadMore) {
        m_loadMore->setLabel(strings.loadMore());
        m_loadMore->setLoading(m_loadMoreSpec->loading);
        m_loadMore->setAction(m_loadMoreSpec->onLoadMore);
        m_loadMore->setOnIntent(m_loadMoreSpec->onIntent);
    }
    const bool showPages = !m_loadMoreSpec && m_pageCount > 1 && !m_error;
    m_pagination->setVisible(showPages);
    if (showPages)
        m_pagination->setPages(m_shownPage, m_pageCount);
    m_grid->sync();
}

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

namespace {

// A card cell drawn by the column's painter.
class PaintedCardCell : public QWidget
{
public:
    PaintedCardCell(const DashColumn &column, int row, QWidget *parent)
        : QWidget(parent)
        , m_paint(column.paint)
        , m_row(row)
    {
        setMinimumHeight(VeltoSize::paintedCell);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const design::VeltoColors &c = design::VeltoColors::of(this);
        painter.setPen(c.text);
        DashCellContext context{layoutDirection() == Qt::RightToLeft, false, false, &c};
        m_paint(painter, QRectF(rect()), m_row, context);
    }

private:
    std::function<void(QPainter &, const QRectF &, int, const DashCellContext &)> m_paint;
    int m_row;
};

} // namespace

QWidget *DashDataTable::buildCardCell(const DashColumn &column, int row, bool title)
{
    const design::VeltoColors &c = design::VeltoColors::of(this);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    if (column.createCell && column.bindCell) {
        QWidget *cell = column.createCell(nullptr);
        if (cell)
            column.bindCell(cell, row, DashCellContext{rtl, false, false, &c});
        return cell;
    }
    if (column.paint)
        return new PaintedCardCell(column, row, nullptr);
    const QString text = column.value ? column.value(row) : QString();
    auto *label = new design::VeltoClippedText(column.numeric ? dashFigure(text) : text);
    label->setTextStyle(
        title ? design::DashType::sectionTitle()
              : (column.numeric ? design::DashType::mono() : design::DashType::body()));
    label->setColor(c.text);
    // Start-aligned on cards whatever the column's alignment.
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    if (!column.numeric)
        label->setTextDirection(dashTextDirectionOf(text));
    return label;
}

QWidget *DashDataTable::buildPhoneCard(int row)
{
    const bool active = m_activeKey.isValid() && m_keys[std::size_t(row)] == m_activeKey;
    const design::VeltoColors &c = design::VeltoColors::of(this);
    if (m_phoneCard) {
        QWidget *custom = m_phoneCard(row);
        if (!m_onRowTap || !custom)
            return custom;
        auto *card = new DashCard(custom, nullptr, 0);
        card->setOnTap([this, row] { m_onRowTap(row); });
        if (m_onRowIntent)
            card->setOnIntent([this, row] { m_onRowIntent(row); });
        card->setCardSelected(active);
        card->setSemanticLabel(rowLabelOf(row));
        return card;
    }
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(VeltoSpace::md);
    const auto [title, fields] = phoneLayout();
    auto *heading = new QHBoxLayout;
    heading->setSpacing(VeltoSpace::md);
    heading->addWidget(title ? buildCardCell(*title, row, true) : new QWidget, 1);
    if (!m_actions.empty()) {
        for (const DashTableAction &action : m_actions) {
            auto *button = new DashIconButton(action.icon, action.label);
            button->setVariant(DashButtonVariant::Ghost);
            const auto tap = action.onTap;
            button->setAction([tap, row] {
                if (tap)
                    tap(row);
            });
            heading->addWidget(button);
        }
    } else if (m_actionsCreate && m_actionsBind) {
        if (QWidget *cell = m_actionsCreate(nullptr)) {
            m_actionsBind(cell, row,
                          DashCellContext{layoutDirection() == Qt::RightToLeft, active, false, &c});
            heading->addWidget(cell);
        }
    }
    column->addLayout(heading);
    if (!fields.empty()) {
        auto *grid = new QGridLayout;
        grid->setHorizontalSpacing(VeltoSpace::xl);
        grid->setVerticalSpacing(VeltoSpace::md);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            auto *field = new QWidget;
            auto *fieldColumn = new QVBoxLayout(field);
            fieldColumn->setContentsMargins(0, 0, 0, 0);
            fieldColumn->setSpacing(VeltoSpace::xxs);
            auto *label = new QLabel(fields[i]->label);
            label->setFont(design::DashType::small().font());
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, c.textMuted);
            label->setPalette(palette);
            fieldColumn->addWidget(label);
            if (QWidget *cell = buildCardCell(*fields[i], row, false))
                fieldColumn->addWidget(cell, 0, Qt::AlignLeading);
            field->setObjectName(QStringLiteral("dashPhoneField:") + fields[i]->key);
            grid->addWidget(field, int(i / 2), int(i % 2));
        }
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        column->addLayout(grid);
    }
    auto *card = new DashCard(content, nullptr, VeltoSpace::xl);
    if (m_onRowTap) {
        card->setOnTap([this, row] { m_onRowTap(row); });
        if (m_onRowIntent)
            card->setOnIntent([this, row] { m_onRowIntent(row); });
    } else {
        card->setPressEnabled(false);
    }
    card->setCardSelected(active);
    card->setSemanticLabel(rowLabelOf(row));
    return card;
}

void DashDataTable::fillPhoneList()
{
    if (!m_body)
        return;
    QLayout *list = m_body->layout();
    while (QLayoutItem *item = list->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (m_loading) {
        for (int i = 0; i < 4; ++i)
            list->addWidget(
                new DashSkeleton(std::nullopt, VeltoSize::phoneCardPlaceholder, VeltoRadius::card));
        return;
    }
    for (const int row : m_shown)
        if (QWidget *card = buildPhoneCard(row))
            list->addWidget(card);
}

DashTableGrid::DashTableGrid(DashDataTable *table)
    : QAbstractScrollArea(table)
    , m_table(table)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(tableGridAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_intent.setSingleShot(true);
    m_intent.setInterval(90);
    connect(&m_intent, &QTimer::timeout, this, [this] { fireIntent(m_intentRow); });
    // Cell widgets live in a layer under the sticky header, so rows scrolling up are cut at its
    // bottom edge; the layer's mask leaves the space between widgets to the painted rows.
    m_cellLayer = new QWidget(viewport());
    m_cellLayer->setObjectName("dashTableCells");
    m_cellLayer->setAttribute(Qt::WA_NoSystemBackground);
    m_cellLayer->hide();
}

bool DashTableGrid::hasActions() const
{
    return !m_table->m_actions.empty() || bool(m_table->m_actionsCreate);
}

QWidget *DashTableGrid::cellWidget(int position, const QString &key) const
{
    const auto it = m_cellWidgets.find(key);
    if (it == m_cellWidgets.end())
        return nullptr;
    for (const CellSlot &slot : it->second.inUse)
        if (slot.position == position)
            return slot.widget;
    return nullptr;
}

int DashTableGrid::cellWidgetCount() const
{
    int count = 0;
    for (const auto &[key, column] : m_cellWidgets)
        count += int(column.inUse.size() + column.pool.size());
    return count;
}

void DashTableGrid::placeCellWidgets(bool rebind)
{
    struct Source
    {
        QString key;
        const std::function<QWidget *(QWidget *)> *create;
        const std::function<void(QWidget *, int, const DashCellContext &)> *bind;
        QRectF logical;
        bool actions;
    };
    std::vector<Source> sources;
    for (std::size_t i = 0; i < m_visible.size(); ++i)
        if (m_visible[i]->createCell && m_visible[i]->bindCell)
            sources.push_back({m_visible[i]->key, &m_visible[i]->createCell,
                               &m_visible[i]->bindCell, columnRect(int(i)), false});
    if (m_table->m_actionsCreate && m_table->m_actionsBind) {
        const double width = m_table->m_actionsWidth;
        sources.push_back({QString(), &m_table->m_actionsCreate, &m_table->m_actionsBind,
                           QRectF(m_widths.total - VeltoSpace::md - width, 0, width, 0), true});
    }
    // Columns that no longer hold widgets give theirs back.
    for (auto it = m_cellWidgets.begin(); it != m_cellWidgets.end();) {
        const bool live = std::any_of(sources.begin(), sources.end(), [&](const Source &source) {
            return source.key == it->first;
        });
        if (live) {
            ++it;
            continue;
        }
        for (const CellSlot &slot : it->second.inUse)
            delete slot.widget;
        for (QWidget *widget : it->second.pool)
            delete widget;
        it = m_cellWidgets.erase(it);
    }
    const bool rows = !m_table->m_loading && !m_table->m_shown.empty() && !sources.empty();
    m_cellLayer->setVisible(rows);
    if (!rows) {
        for (auto &[key, column] : m_cellWidgets) {
            for (const CellSlot &slot : column.inUse) {
                slot.widget->hide();
                column.pool.push_back(slot.widget);
            }
            column.inUse.clear();
        }
        return;
    }
    const int viewWidth = viewport()->width();
    const int layerHeight = std::max(0, viewport()->height() - kHeaderHeight);
    m_cellLayer->setGeometry(0, kHeaderHeight, viewWidth, layerHeight);
    const int scrollY = verticalScrollBar()->value();
    const int count = int(m_table->m_shown.size());
    const int first = std::clamp(scrollY / kRowPitch, 0, count - 1);
    const int last = std::clamp((scrollY + layerHeight) / kRowPitch, 0, count - 1);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const design::VeltoColors &c = design::VeltoColors::of(this);
    const double width = std::max(double(viewWidth), m_widths.total);
    const double scrollX = horizontalScrollBar()->value();
    const double x0 = rtl ? -(width - viewWidth - scrollX) : -scrollX;
    QRegion mask;
    for (const Source &source : sources) {
        WidgetColumn &column = m_cellWidgets[source.key];
        // Rows that left the view give their widgets to the pool.
        std::vector<CellSlot> kept;
        for (const CellSlot &slot : column.inUse) {
            if (slot.position >= first && slot.position <= last && !rebind) {
                kept.push_back(slot);
            } else {
                slot.widget->hide();
                column.pool.push_back(slot.widget);
            }
        }
        column.inUse = std::move(kept);
        for (int position = first; position <= last; ++position) {
            const auto found = std::find_if(
                column.inUse.begin(), column.inUse.end(),
                [position](const CellSlot &slot) { return slot.position == position; });
            QWidget *widget = nullptr;
            const int row = m_table->m_shown[std::size_t(position)];
            if (found != column.inUse.end()) {
                widget = found->widget;
            } else {
                if (!column.pool.empty()) {
                    widget = column.pool.back();
                    column.pool.pop_back();
                } else {
                    widget = (*source.create)(m_cellLayer);
                    if (!widget)
                        continue;
                    widget->setParent(m_cellLayer);
                }
                column.inUse.push_back({position, widget});
                const bool active = m_table->m_activeKey.isValid()
                                    && m_table->m_keys[std::size_t(row)] == m_table->m_activeKey;
                (*source.bind)(widget, row, DashCellContext{rtl, active, false, &c});
            }
            // The painted cells' padding; the actions cell takes its slot.
            const double pad = source.actions ? 0 : VeltoSpace::lg;
            const double cellWidth = std::max(0.0, source.logical.width() - 2 * pad);
            const double start = source.logical.left() + pad;
            const double left = rtl ? x0 + width - start - cellWidth : x0 + start;
            const double top = position * kRowPitch - scrollY + VeltoSpace::md;
            const int hint
                = std::clamp(widget->sizeHint().height(), 0, kRowHeight - 2 * VeltoSpace::md);
            const int height = hint > 0 ? hint : kRowHeight - 2 * VeltoSpace::md;
            const int wanted = std::min(int(cellWidth), std::max(widget->sizeHint().width(), 0));
            const DashAlign align
                = source.actions
                      ? DashAlign::End
                      : m_visible[std::size_t(std::find_if(m_visible.begin(), m_visible.end(),
                                                           [&](const DashColumn *col) {
                                                               return col->key == source.key;
                                                           })
                                              - m_visible.begin())]
                            ->effectiveAlign();
            // Widgets keep their own width and take the column's alignment; an expanding one fills.
            const bool fill = widget->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
            const int w = fill || wanted <= 0 ? int(cellWidth) : wanted;
            double x = left;
            const bool toRight = (align == DashAlign::End) != rtl;
            if (align == DashAlign::Center)
                x = left + (cellWidth - w) / 2.0;
            else if (toRight)
                x = left + cellWidth - w;
            const QRect geometry(
                int(std::round(x)),
                int(std::round(top + (kRowHeight - 2 * VeltoSpace::md - height) / 2.0)), w, height);
            if (widget->geometry() != geometry)
                widget->setGeometry(geometry);
            if (!widget->isVisible())
                widget->show();
            mask += geometry;
        }
    }
    m_cellLayer->setMask(mask.isEmpty() ? QRegion(0, 0, 1, 1) : mask);
}

int DashTableGrid::accessibleRowCount() const
{
    return m_table->m_loading ? 0 : int(m_table->m_shown.size());
}

QString DashTableGrid::accessibleRowLabel(int position) const
{
    return m_table->rowLabelOf(m_table->m_shown[std::size_t(position)]);
}

bool DashTableGrid::accessibleRowActive(int position) const
{
    const int row = m_table->m_shown[std::size_t(position)];
    return m_table->m_activeKey.isValid()
           && m_table->m_keys[std::size_t(row)] == m_table->m_activeKey;
}

QRect DashTableGrid::accessibleRowRect(int position) const
{
    const int y = kHeaderHeight + position * kRowPitch - verticalScrollBar()->value();
    const QRect local(0, y, viewport()->width(), kRowHeight);
    return QRect(viewport()->mapToGlobal(local.topLeft()), local.size());
}

bool DashTableGrid::rowsInteractive() const
{
    return bool(m_table->m_onRowTap);
}

void DashTableGrid::activateRow(int position)
{
    if (m_table->m_onRowTap && position >= 0 && position < int(m_table->m_shown.size()))
        m_table->m_onRowTap(m_table->m_shown[std::size_t(position)]);
}

int DashTableGrid::contentHeight() const
{
    const int rows
        = m_table->m_loading ? std::min(m_table->m_pageSize, 6) : int(m_table->m_shown.size());
    return kHeaderHeight + std::max(0, rows * kRowPitch - 1);
}

QSize DashTableGrid::sizeHint() const
{
    return QSize(VeltoSize::tableWidth, std::min(contentHeight() + 2, 16000000));
}

QSize DashTableGrid::minimumSizeHint() const
{
    return QSize(VeltoSize::tableMinWidth,
                 std::min(contentHeight() + 2, kHeaderHeight + 3 * kRowPitch));
}

void DashTableGrid::sync()
{
    m_visible = m_table->visibleColumns();
    const bool pulse = m_table->m_loading && !design::DashMotion::reduced();
    if (pulse && !m_pulse) {
        m_pulse = new QVariantAnimation(this);
        m_pulse->setDuration(1800);
        m_pulse->setStartValue(0.0);
        m_pulse->setEndValue(2.0);
        m_pulse->setLoopCount(-1);
        connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            const double v = value.toDouble();
            const double leg = v <= 1.0 ? v : 2.0 - v;
            m_pulseOpacity
                = 1.0 - 0.5 * design::DashMotion::cubic(0.4, 0.0, 0.2, 1.0).valueForProgress(leg);
            viewport()->update();
        });
    }
    if (m_pulse) {
        if (pulse && m_pulse->state() != QAbstractAnimation::Running)
            m_pulse->start();
        else if (!pulse) {
            m_pulse->stop();
            m_pulseOpacity = 1.0;
        }
    }
    if (m_hoveredRow >= int(m_table->m_shown.size()))
        m_hoveredRow = -1;
    if (m_focusedRow >= int(m_table->m_shown.size()))
        m_focusedRow = int(m_table->m_shown.size()) - 1;
    setFocusPolicy(m_table->m_onRowTap ? Qt::StrongFocus : Qt::NoFocus);
    viewport()->setCursor(m_table->m_onRowTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    updateGeometry();
    relayout();
    placeCellWidgets(true);
    viewport()->update();
}

void DashTableGrid::relayout()
{
    const double available = viewport()->width() > 0 ? viewport()->width() : width();
    m_widths = dashTableWidths(m_visible, available,
                               hasActions() ? std::optional<double>(m_table->m_actionsWidth)
                                            : std::nullopt);
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(m_widths.total - available))));
    horizontalScrollBar()->setPageStep(int(available));
    verticalScrollBar()->setRange(0, std::max(0, contentHeight() - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(kRowPitch);
}

void DashTableGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
    placeCellWidgets(false);
}

void DashTableGrid::scrollContentsBy(int, int)
{
    placeCellWidgets(false);
    viewport()->update();
}

QRectF DashTableGrid::columnRect(int visibleIndex) const
{
    double x = VeltoSpace::md;
    for (int i = 0; i < visibleIndex; ++i)
        x += m_widths.widths[std::size_t(i)];
    return QRectF(x, 0, m_widths.widths[std::size_t(visibleIndex)], 0);
}

int DashTableGrid::rowAt(const QPoint &point) const
{
    const int y = point.y() + verticalScrollBar()->value() - kHeaderHeight;
    if (y < 0 || m_table->m_loading)
        return -1;
    const int position = y / kRowPitch;
    if (position >= int(m_table->m_shown.size()) || y % kRowPitch >= kRowHeight)
        return -1;
    return position;
}

int DashTableGrid::actionAt(const QPoint &point, int position) const
{
    if (m_table->m_actions.empty() || position < 0)
        return -1;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double scroll = horizontalScrollBar()->value();
    const double logicalEnd = m_widths.total - VeltoSpace::md;
    const double x = rtl ? viewport()->width() - point.x() - 1 + scroll : point.x() + scroll;
    const int count = int(m_table->m_actions.size());
    for (int i = 0; i < count; ++i) {
        // Touch-sized buttons sit at the end of the cell, the last one at the very end.
        const double right = logicalEnd - (count - 1 - i) * VeltoSize::touch;
        if (x >= right - VeltoSize::touch && x < right)
            return i;
    }
    return -1;
}

void DashTableGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const design::VeltoColors &c = design::VeltoColors::of(this);
    const double viewWidth = viewport()->width();
    const double width = std::max(viewWidth, m_widths.total);
    const double scrollX = horizontalScrollBar()->value();
    const double scrollY = verticalScrollBar()->value();
    if (m_table->m_framed) {
        QPainterPath frame;
        frame.addRoundedRect(QRectF(0.5, 0.5, viewWidth - 1, viewport()->height() - 1),
                             VeltoRadius::card, VeltoRadius::card);
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.surface);
        painter.drawPath(frame);
        painter.setClipPath(frame);
    }
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double x0 = rtl ? -(width - viewWidth - scrollX) : -scrollX;

    const QRect exposed = event->rect();
    const int rows
        = m_table->m_loading ? std::min(m_table->m_pageSize, 6) : int(m_table->m_shown.size());
    const int first = std::max(0, int((exposed.top() + scrollY - kHeaderHeight) / kRowPitch));
    const int last
        = std::min(rows - 1, int((exposed.bottom() + scrollY - kHeaderHeight) / kRowPitch));
    for (int position = first; position <= last; ++position) {
        const double y = kHeaderHeight + position * kRowPitch - scrollY;
        paintRow(painter, position, y, x0, width);
        if (position < rows - 1)
            painter.fillRect(QRectF(0, y + kRowHeight, viewWidth, 1), c.divider);
    }
    // The header stays on top while the rows scroll under it.
    painter.fillRect(QRectF(0, 0, viewWidth, kHeaderHeight),
                     m_table->m_framed ? c.surface : c.canvas);
    paintHeader(painter, x0, width);
    painter.fillRect(QRectF(0, kHeaderHeight - 1, viewWidth, 1), c.divider);
    if (m_table->m_framed) {
        painter.setClipping(false);
        painter.setPen(QPen(c.divider, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(0.5, 0.5, viewWidth - 1, viewport()->height() - 1),
                                VeltoRadius::card, VeltoRadius::card);
    }
}

void DashTableGrid::paintHeader(QPainter &painter, double x0, double width)
{
    const design::VeltoColors &c = design::VeltoColors::of(this);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QFont font = design::DashType::tableHeader().font();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(c.textMuted);
    for (std::size_t i = 0; i < m_visible.size(); ++i) {
        const QRectF logical = columnRect(int(i));
        const double left
            = rtl ? x0 + width - logical.left() - logical.width() : x0 + logical.left();
        const QRectF cell(left + VeltoSpace::lg, 0, logical.width() - 2 * VeltoSpace::lg,
                          kHeaderHeight);
        const DashAlign align = m_visible[i]->effectiveAlign();
        Qt::Alignment h = Qt::AlignHCenter;
        if (align == DashAlign::Start)
            h = rtl ? Qt::AlignRight : Qt::AlignLeft;
        else if (align == DashAlign::End)
            h = rtl ? Qt::AlignLeft : Qt::AlignRight;
        painter.drawText(
            cell, h | Qt::AlignVCenter | Qt::AlignAbsolute,
            metrics.elidedText(m_visible[i]->label.toUpper(), Qt::ElideRight, cell.width()));
    }
}

void DashTableGrid::paintRow(QPainter &painter, int position, double y, double x0, double width)
{
    const design::VeltoColors &c = design::VeltoColors::of(this);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double viewWidth = viewport()->width();
    if (m_table->m_loading) {
        painter.save();
        painter.setOpacity(m_pulseOpacity);
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.surfaceMuted);
        for (std::size_t i = 0; i < m_visible.size(); ++i) {
            const QRectF logical = columnRect(int(i));
            const double bar
                = std::min(double(VeltoSize::cellPlaceholder),
                           (logical.width() - 2 * VeltoSpace::lg) * (i == 0 ? 0.75 : 0.5));
            const double start = logical.left() + VeltoSpace::lg;
            const double left = rtl ? x0 + width - start - bar : x0 + start;
            painter.drawRoundedRect(QRectF(left, y + (kRowHeight - VeltoSize::icon) / 2.0,
                                           std::max(0.0, bar), VeltoSize::icon),
                                    VeltoRadius::sm, VeltoRadius::sm);
        }
        painter.restore();
        return;
    }
    const int row = m_table->m_shown[std::size_t(position)];
    const bool active = m_table->m_activeKey.isValid()
                        && m_table->m_keys[std::size_t(row)] == m_table->m_activeKey;
    const bool interactive = bool(m_table->m_onRowTap);
    const bool hovered = interactive && (position == m_hoveredRow || position == m_pressedRow);
    const bool focused = interactive && m_keyboardFocus && hasFocus() && position == m_focusedRow;
    const QRectF rowRect(0, y, viewWidth, kRowHeight);
    if (active) {
        painter.fillRect(rowRect, c.inkSoft);
        painter.fillRect(
            rtl ? QRectF(viewWidth - VeltoSize::rowMarker, y, VeltoSize::rowMarker, kRowHeight)
                : QRectF(0, y, VeltoSize::rowMarker, kRowHeight),
            c.ink);
    } else if (hovered || focused) {
        painter.fillRect(rowRect, withAlpha(c.inkSoft, 0.5));
    }
    if (focused) {
        painter.save();
        painter.setPen(QPen(c.ring(), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(rowRect.adjusted(1.5, 1.5, -1.5, -1.5), VeltoRadius::xs,
                                VeltoRadius::xs);
        painter.restore();
    }
    DashCellContext context{rtl, active, hovered, &c};
    for (std::size_t i = 0; i < m_visible.size(); ++i) {
        const QRectF logical = columnRect(int(i));
        const double left
            = rtl ? x0 + width - logical.left() - logical.width() : x0 + logical.left();
        if (left > viewWidth || left + logical.width() < 0)
            continue;
        if (m_visible[i]->createCell && m_visible[i]->bindCell)
            continue;
        const QRectF cell(left + VeltoSpace::lg, y + VeltoSpace::md,
                          logical.width() - 2 * VeltoSpace::lg, kRowHeight - 2 * VeltoSpace::md);
        paintCell(painter, *m_visible[i], cell, row, context, rtl);
    }
    if (!m_table->m_actions.empty()) {
        const int count = int(m_table->m_actions.size());
        for (int i = 0; i < count; ++i) {
            const double logicalRight
                = m_widths.total - VeltoSpace::md - (count - 1 - i) * VeltoSize::touch;
            const double left
                = rtl ? x0 + width - logicalRight : x0 + logicalRight - VeltoSize::touch;
            const QRectF button(left, y + (kRowHeight - VeltoSize::touch) / 2.0, VeltoSize::touch,
                                VeltoSize::touch);
            design::paintVeltoIcon(painter,
                                   QRectF(button.center().x() - VeltoSize::icon / 2.0,
                                          button.center().y() - VeltoSize::icon / 2.0,
                                          VeltoSize::icon, VeltoSize::icon),
                                   m_table->m_actions[std::size_t(i)].icon, c.textMuted, c.surface,
                                   rtl);
        }
    }
}

void DashTableGrid::paintCell(QPainter &painter, const DashColumn &column, const QRectF &cell,
                              int row, const DashCellContext &context, bool rtl)
{
    const design::VeltoColors &c = *context.colors;
    if (column.paint) {
        painter.save();
        painter.setFont(
            (column.numeric ? design::DashType::mono() : design::DashType::body()).font());
        painter.setPen(c.text);
        column.paint(painter, cell, row, context);
        painter.restore();
        return;
    }
    const QString text = column.value ? column.value(row) : QString();
    if (text.isEmpty())
        return;
    static const QFont monoFont = design::DashType::mono().font();
    static const QFont bodyFont = design::DashType::body().font();
    const QFont &font = column.numeric ? monoFont : bodyFont;
    painter.setFont(font);
    painter.setPen(c.text);
    const QFontMetricsF metrics(font);
    QString shown = metrics.elidedText(text, Qt::ElideRight, cell.width());
    Qt::Alignment h = Qt::AlignHCenter;
    const DashAlign align = column.effectiveAlign();
    if (align == DashAlign::Start)
        h = rtl ? Qt::AlignRight : Qt::AlignLeft;
    else if (align == DashAlign::End)
        h = rtl ? Qt::AlignLeft : Qt::AlignRight;
    // Physical alignment: the text direction must not flip it.
    QTextOption option(h | Qt::AlignVCenter | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    if (column.numeric) {
        shown = dashFigure(shown);
        option.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    } else {
        option.setTextDirection(
            dashTextDirectionOf(text).value_or(rtl ? Qt::RightToLeft : Qt::LeftToRight));
    }
    painter.drawText(cell, shown, option);
}

void DashTableGrid::setHovered(int position)
{
    if (position == m_hoveredRow)
        return;
    m_hoveredRow = position;
    m_intent.stop();
    if (position >= 0 && m_table->m_onRowTap && m_table->m_onRowIntent) {
        m_intentRow = position;
        m_intent.start();
    }
    viewport()->update();
}

void DashTableGrid::fireIntent(int position)
{
    m_intent.stop();
    if (position < 0 || position >= int(m_table->m_shown.size()))
        return;
    if (m_table->m_onRowTap && m_table->m_onRowIntent)
        m_table->m_onRowIntent(m_table->m_shown[std::size_t(position)]);
}

bool DashTableGrid::viewportEvent(QEvent *event)
{
    return QAbstractScrollArea::viewportEvent(event);
}

void DashTableGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (m_table->m_onRowTap)
        setHovered(rowAt(event->position().toPoint()));
    QAbstractScrollArea::mouseMoveEvent(event);
}

void DashTableGrid::mousePressEvent(QMouseEvent *event)
{
    const int position = rowAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && position >= 0
        && (m_table->m_onRowTap || actionAt(event->position().toPoint(), position) >= 0)) {
        m_pressedRow = position;
        m_keyboardFocus = false;
        if (m_table->m_onRowTap) {
            m_focusedRow = position;
            fireIntent(position);
        }
        viewport()->update();
        event->accept();
        return;
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void DashTableGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressed = m_pressedRow;
    m_pressedRow = -1;
    viewport()->update();
    const QPoint point = event->position().toPoint();
    if (pressed < 0 || rowAt(point) != pressed)
        return;
    const int row = m_table->m_shown[std::size_t(pressed)];
    const int action = actionAt(point, pressed);
    if (action >= 0) {
        if (const auto &tap = m_table->m_actions[std::size_t(action)].onTap)
            tap(row);
        return;
    }
    if (m_table->m_onRowTap)
        m_table->m_onRowTap(row);
}

void DashTableGrid::leaveEvent(QEvent *event)
{
    setHovered(-1);
    QAbstractScrollArea::leaveEvent(event);
}

void DashTableGrid::keyPressEvent(QKeyEvent *event)
{
    const int count = int(m_table->m_shown.size());
    if (!m_table->m_onRowTap || count == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    m_keyboardFocus = true;
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up: {
        m_focusedRow
            = std::clamp(m_focusedRow + (event->key() == Qt::Key_Down ? 1 : -1), 0, count - 1);
        const int top = kHeaderHeight + m_focusedRow * kRowPitch;
        const int value = verticalScrollBar()->value();
        if (top - kHeaderHeight < value)
            verticalScrollBar()->setValue(top - kHeaderHeight);
        else if (top + kRowHeight > value + viewport()->height())
            verticalScrollBar()->setValue(top + kRowHeight - viewport()->height());
        fireIntent(m_focusedRow);
        viewport()->update();
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_focusedRow >= 0 && m_focusedRow < count)
            m_table->m_onRowTap(m_table->m_shown[std::size_t(m_focusedRow)]);
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void DashTableGrid::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    m_keyboardFocus = event->reason() != Qt::MouseFocusReason;
    if (m_focusedRow < 0 && !m_table->m_shown.empty())
        m_focusedRow = 0;
    if (m_keyboardFocus)
        fireIntent(m_focusedRow);
    viewport()->update();
}

void DashTableGrid::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

} // namespace velto::kit
