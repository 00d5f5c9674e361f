// The data table's grid: the painted header and rows, the cell widgets placed over them, and the
// pointer and keyboard handling.
#include "kit/table.h"

#include "kit/table_accessible.h"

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
#include <QApplication>
#include <QBoxLayout>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScrollBar>
#include <QTextOption>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace velto::kit {

using design::VeltoRadius;

using design::VeltoSize;
using design::VeltoSpace;

using design::withAlpha;

DashTableGrid::DashTableGrid(DashDataTable *table)
    : QAbstractScrollArea(table)
    , m_table(table)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(dashTableGridAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // The area's own bar stands below the viewport, outside the card the viewport paints, and at
    // the bottom of a grid at its full height it is out of sight; the grid places its own.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
    m_sideways = new QScrollBar(Qt::Horizontal, this);
    m_sideways->setObjectName("dashTableSideways");
    m_sideways->hide();
    QScrollBar *own = horizontalScrollBar();
    connect(m_sideways, &QScrollBar::valueChanged, own, &QScrollBar::setValue);
    connect(own, &QScrollBar::valueChanged, m_sideways, &QScrollBar::setValue);
    connect(own, &QScrollBar::rangeChanged, m_sideways, &QScrollBar::setRange);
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
    // Hiding, binding or showing a cell can come back here (a focus leaving a hidden cell scrolls
    // the page around the grid, whose move places the cells again) while the slots are being
    // walked: the inner call only asks for another round once this one is done.
    if (m_placing) {
        m_placeAgain = m_placeAgain.value_or(false) || rebind;
        return;
    }
    m_placing = true;
    placeCellWidgetsNow(rebind);
    // A few rounds at most: a cell that moves the page on every placing must not hang the grid.
    for (int round = 0; round < 3 && m_placeAgain; ++round)
        placeCellWidgetsNow(*std::exchange(m_placeAgain, std::nullopt));
    m_placeAgain.reset();
    m_placing = false;
}

void DashTableGrid::releaseCellWidget(const CellSlot &slot)
{
    // Hidden with the focus in it, Qt hands the focus to the page's next control and the page's
    // scroll area scrolls to it ("Load more" under a list, after a row's menu or sheet).
    const QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == slot.widget || slot.widget->isAncestorOf(focus))) {
        m_focusedRow = std::clamp(slot.position, 0, std::max(0, int(m_table->m_shown.size()) - 1));
        setFocus(Qt::OtherFocusReason);
    }
    slot.widget->hide();
}

void DashTableGrid::dropCellColumns(const std::vector<QString> &live)
{
    // Columns that no longer hold widgets give theirs back.
    for (auto it = m_cellWidgets.begin(); it != m_cellWidgets.end();) {
        if (std::find(live.begin(), live.end(), it->first) != live.end()) {
            ++it;
            continue;
        }
        const WidgetColumn gone = std::move(it->second);
        it = m_cellWidgets.erase(it);
        for (const CellSlot &slot : gone.inUse) {
            releaseCellWidget(slot);
            delete slot.widget;
        }
        for (QWidget *widget : gone.pool)
            delete widget;
    }
}

void DashTableGrid::releaseAllCells()
{
    for (auto &[key, column] : m_cellWidgets) {
        const std::vector<CellSlot> released = std::exchange(column.inUse, {});
        for (const CellSlot &slot : released) {
            releaseCellWidget(slot);
            column.pool.push_back(slot.widget);
        }
    }
}

void DashTableGrid::placeCellWidgetsNow(bool rebind)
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
    std::vector<QString> live;
    for (const Source &source : sources)
        live.push_back(source.key);
    dropCellColumns(live);
    const bool rows = !m_table->m_loading && !m_table->m_shown.empty() && !sources.empty();
    m_cellLayer->setVisible(rows);
    if (!rows) {
        releaseAllCells();
        placeSidewaysBar();
        return;
    }
    const int viewWidth = viewport()->width();
    const int layerHeight = std::max(0, viewport()->height() - kHeaderHeight);
    m_cellLayer->setGeometry(0, kHeaderHeight, viewWidth, layerHeight);
    const int scrollY = verticalScrollBar()->value();
    const int count = int(m_table->m_shown.size());
    // Rows under the header or outside what the window shows get no widgets: a grid at its full
    // height would otherwise hold widgets for every row.
    const QRect shown = shownArea();
    const int top = std::max(shown.top(), kHeaderHeight) - kHeaderHeight;
    const int bottom = std::min(shown.bottom(), viewport()->height() - 1) - kHeaderHeight;
    const int first = std::clamp((scrollY + top) / kRowPitch, 0, count - 1);
    const int last
        = bottom < top ? first - 1 : std::clamp((scrollY + bottom) / kRowPitch, 0, count - 1);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const design::VeltoColors &c = design::VeltoColors::of(this);
    const double width = std::max(double(viewWidth), m_widths.total);
    const double scrollX = horizontalScrollBar()->value();
    const double x0 = rtl ? -(width - viewWidth - scrollX) : -scrollX;
    QRegion mask;
    for (const Source &source : sources) {
        WidgetColumn &column = m_cellWidgets[source.key];
        // Rows that left the view give their widgets to the pool; those that stay keep theirs
        // (bound again for new rows), so a focused cell keeps its focus.
        std::vector<CellSlot> kept;
        std::vector<CellSlot> released;
        for (const CellSlot &slot : std::exchange(column.inUse, {}))
            (slot.position >= first && slot.position <= last ? kept : released).push_back(slot);
        column.inUse = std::move(kept);
        for (const CellSlot &slot : released) {
            releaseCellWidget(slot);
            column.pool.push_back(slot.widget);
        }
        for (int position = first; position <= last; ++position) {
            const auto found = std::find_if(
                column.inUse.begin(), column.inUse.end(),
                [position](const CellSlot &slot) { return slot.position == position; });
            QWidget *widget = nullptr;
            const int row = m_table->m_shown[std::size_t(position)];
            if (found != column.inUse.end()) {
                widget = found->widget;
                if (rebind)
                    (*source.bind)(widget, row,
                                   DashCellContext{rtl, m_table->isActiveRow(row), false, &c});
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
                const bool active = m_table->isActiveRow(row);
                (*source.bind)(widget, row, DashCellContext{rtl, active, false, &c});
            }
            // The painted cells' padding; the actions cell takes its slot.
            const double pad = source.actions ? 0 : VeltoSpace::lg;
            const double cellWidth = std::max(0.0, source.logical.width() - 2 * pad);
            const double start = source.logical.left() + pad;
            const double left = rtl ? x0 + width - start - cellWidth : x0 + start;
            const double top = position * kRowPitch - scrollY + VeltoSpace::md;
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
            // Text that wraps takes the height of its lines at the width it gets when they fit the
            // row; its own hint is for its natural width, where a short text is one line and lost
            // its second. What would not fit keeps its hint (a wrap of badges shows its first run).
            const int room = kRowHeight - 2 * VeltoSpace::md;
            const int lines = widget->hasHeightForWidth() ? widget->heightForWidth(w) : -1;
            const int natural = lines > 0 && lines <= room ? lines : widget->sizeHint().height();
            const int hint = std::clamp(natural, 0, room);
            const int height = hint > 0 ? hint : kRowHeight - 2 * VeltoSpace::md;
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
    if (m_table->m_framed) {
        // Widgets of a column scrolled half out stop inside the card's border and corners.
        QPainterPath inside;
        inside.addRoundedRect(QRectF(1, 1, viewWidth - 2, viewport()->height() - 2),
                              VeltoRadius::card - 1, VeltoRadius::card - 1);
        mask &= QRegion(inside.toFillPolygon().toPolygon()).translated(0, -kHeaderHeight);
    }
    m_cellLayer->setMask(mask.isEmpty() ? QRegion(0, 0, 1, 1) : mask);
    placeSidewaysBar();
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
    return m_table->isActiveRow(row);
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

int DashTableGrid::sidewaysBarHeight() const
{
    // Columns wider than the room bring the horizontal bar in under the rows; the grid asks for
    // its height too, or the bar would cover the last row and bring in a vertical bar as well.
    return m_widths.scrolls ? m_sideways->sizeHint().height() : 0;
}

QSize DashTableGrid::sizeHint() const
{
    return QSize(VeltoSize::tableWidth,
                 std::min(contentHeight() + 2 + sidewaysBarHeight(), 16000000));
}

QSize DashTableGrid::minimumSizeHint() const
{
    return QSize(VeltoSize::tableMinWidth,
                 std::min(contentHeight() + 2, kHeaderHeight + 3 * kRowPitch)
                     + sidewaysBarHeight());
}

void DashTableGrid::sync()
{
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
    measureMinimums();
    relayout();
    placeCellWidgets(true);
    viewport()->update();
}

void DashTableGrid::measureMinimums()
{
    constexpr std::size_t kMeasuredWidgetRows = 64;
    static const QFont monoFont = design::DashType::mono().font();
    static const QFont bodyFont = design::DashType::body().font();
    m_minimums.clear();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const design::VeltoColors &colors = design::VeltoColors::of(this);
    for (const DashColumn *column : m_table->visibleColumns()) {
        double minimum = column->minWidth;
        if (column->fitContentUpTo && !m_table->m_loading && !m_table->m_shown.empty()) {
            double widest = 0;
            if (column->createCell && column->bindCell) {
                // An unshown cell bound to a row asks for its width and goes at once with what
                // the row put in it. Widgets made and dropped in one turn of the event loop cost
                // more with each one made (Qt scans the events waiting for each), so past a page's
                // worth only the rows whose text is widest are bound.
                std::vector<int> rows = m_table->m_shown;
                if (column->value && rows.size() > kMeasuredWidgetRows) {
                    const QFontMetricsF metrics(column->numeric ? monoFont : bodyFont);
                    std::vector<std::pair<double, int>> ranked;
                    ranked.reserve(rows.size());
                    for (const int row : rows)
                        ranked.emplace_back(-metrics.horizontalAdvance(column->value(row)), row);
                    std::partial_sort(ranked.begin(), ranked.begin() + kMeasuredWidgetRows,
                                      ranked.end());
                    rows.clear();
                    for (std::size_t i = 0; i < kMeasuredWidgetRows; ++i)
                        rows.push_back(ranked[i].second);
                }
                for (const int row : rows) {
                    std::unique_ptr<QWidget> cell(column->createCell(m_cellLayer));
                    if (!cell)
                        break;
                    column->bindCell(cell.get(), row, DashCellContext{rtl, false, false, &colors});
                    widest = std::max(widest, double(cell->sizeHint().width()));
                }
            } else if (column->value) {
                const QFontMetricsF metrics(column->numeric ? monoFont : bodyFont);
                for (const int row : m_table->m_shown)
                    widest = std::max(widest, metrics.horizontalAdvance(column->value(row)));
            }
            // The cell's content stands inside its padding at either side.
            const double wanted = std::ceil(widest) + 2 * VeltoSpace::lg;
            minimum = std::max(minimum, std::min(wanted, *column->fitContentUpTo));
        }
        m_minimums.push_back(minimum);
    }
}

void DashTableGrid::relayout()
{
    const double available = viewport()->width() > 0 ? viewport()->width() : width();
    const std::vector<const DashColumn *> columns = m_table->visibleColumns();
    if (m_minimums.size() != columns.size())
        measureMinimums();
    const std::optional<double> actions
        = hasActions() ? std::optional<double>(m_table->m_actionsWidth) : std::nullopt;
    m_visible.clear();
    std::vector<double> minimums;
    for (const std::size_t i : dashColumnsThatFit(columns, m_minimums, available, actions)) {
        m_visible.push_back(columns[i]);
        minimums.push_back(m_minimums[i]);
    }
    const bool scrolled = m_widths.scrolls;
    m_widths = dashTableWidths(m_visible, available, actions, minimums);
    if (m_widths.scrolls != scrolled)
        updateGeometry();
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(m_widths.total - available))));
    horizontalScrollBar()->setPageStep(int(available));
    m_sideways->setPageStep(int(available));
    m_sideways->setSingleStep(horizontalScrollBar()->singleStep());
    verticalScrollBar()->setRange(
        0, std::max(0, contentHeight() + sidewaysBarHeight() - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(kRowPitch);
}

void DashTableGrid::placeSidewaysBar()
{
    const QRect shown = shownArea();
    const int height = sidewaysBarHeight();
    if (height <= 0 || shown.bottom() < kHeaderHeight + height) {
        m_sideways->hide();
        return;
    }
    // Under the last row when that is in sight, else at the bottom of what the window shows, so
    // the columns past the edge can be reached without scrolling the page to the grid's end.
    const QRect view = viewport()->geometry();
    const int inset = VeltoRadius::card / 2;
    const int bottom = std::min(shown.bottom(), view.height() - 2);
    m_sideways->setGeometry(view.x() + inset, view.y() + bottom + 1 - height,
                            std::max(0, view.width() - 2 * inset), height);
    m_sideways->raise();
    m_sideways->show();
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

QRect DashTableGrid::shownArea() const
{
    QRect area = viewport()->rect();
    QPoint offset;
    const QWidget *child = viewport();
    for (const QWidget *up = child->parentWidget(); up && !child->isWindow();
         child = up, up = up->parentWidget()) {
        offset += child->pos();
        area &= up->rect().translated(-offset);
    }
    return area;
}

void DashTableGrid::watchAncestors()
{
    for (const QPointer<QWidget> &ancestor : m_ancestors)
        if (ancestor)
            ancestor->removeEventFilter(this);
    m_ancestors.clear();
    for (QWidget *up = parentWidget(); up; up = up->isWindow() ? nullptr : up->parentWidget()) {
        up->installEventFilter(this);
        m_ancestors.emplace_back(up);
    }
}

void DashTableGrid::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    watchAncestors();
    placeCellWidgets(false);
}

bool DashTableGrid::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        watchAncestors();
        placeCellWidgets(false);
        break;
    case QEvent::Move:
    case QEvent::Resize:
        // A scroll area around the grid moves its content: other rows come into view.
        if (isVisible())
            placeCellWidgets(false);
        break;
    default:
        break;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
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
            h = dashStartEdge(layoutDirection());
        else if (align == DashAlign::End)
            h = dashEndEdge(layoutDirection());
        // A heading reads in its own script's direction: an Arabic heading naming a Latin word
        // had its words laid out left to right.
        const QString label = m_visible[i]->label.toUpper();
        QTextOption option(h | Qt::AlignVCenter | Qt::AlignAbsolute);
        option.setWrapMode(QTextOption::NoWrap);
        option.setTextDirection(
            dashTextDirectionOf(label).value_or(rtl ? Qt::RightToLeft : Qt::LeftToRight));
        painter.drawText(cell, metrics.elidedText(label, Qt::ElideRight, cell.width()), option);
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
    const bool active = m_table->isActiveRow(row);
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
        QRectF logical = columnRect(int(i));
        const std::size_t first = i;
        if (m_visible[first]->span
            && !(m_visible[first]->createCell && m_visible[first]->bindCell)) {
            const int span = m_visible[first]->span(row);
            for (int k = 0; k < span && i + 1 < m_visible.size(); ++k)
                logical.setWidth(logical.width() + m_widths.widths[++i]);
        }
        const double left
            = rtl ? x0 + width - logical.left() - logical.width() : x0 + logical.left();
        if (left > viewWidth || left + logical.width() < 0)
            continue;
        if (m_visible[first]->createCell && m_visible[first]->bindCell)
            continue;
        const QRectF cell(left + VeltoSpace::lg, y + VeltoSpace::md,
                          logical.width() - 2 * VeltoSpace::lg, kRowHeight - 2 * VeltoSpace::md);
        paintCell(painter, *m_visible[first], cell, row, context, rtl);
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
        h = dashStartEdge(layoutDirection());
    else if (align == DashAlign::End)
        h = dashEndEdge(layoutDirection());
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
