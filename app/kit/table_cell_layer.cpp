#include "kit/table_cell_layer.h"

#include "kit/table.h"

#include "kit/table_accessible.h"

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
#include <vector>

namespace velto::kit {

using design::VeltoRadius;

using design::VeltoSize;
using design::VeltoSpace;

using design::withAlpha;

namespace {

// A widget a bind adds to a cell already on screen waits for a queued show, and a hidden widget
// counts for nothing in its layout's size: measured then, a cell of pills in margins was 8 px
// tall and the pills were never seen. They are shown before the cell is measured.
void showAddedWidgets(QWidget *cell)
{
    for (QWidget *child : cell->findChildren<QWidget *>()) {
        if (child->isHidden() && !child->testAttribute(Qt::WA_WState_ExplicitShowHide)
            && !child->isWindow())
            child->show();
    }
}

// The height a cell widget takes in its row at width `w`. Text that wraps takes the height of its
// lines at the width it gets when they fit the row; its own hint is for its natural width, where
// a short text is one line and lost its second. What would not fit keeps its hint (a wrap of
// badges shows its first run). A widget that cannot be shorter (a touch-sized button) takes some
// of the row's padding rather than being cut at its bottom; it still stays inside its row.
int layerCellHeight(QWidget *widget, int w, int rowHeight)
{
    const int room = rowHeight - 2 * VeltoSpace::md;
    const int lines = widget->hasHeightForWidth() ? widget->heightForWidth(w) : -1;
    const int natural = lines > 0 && lines <= room ? lines : widget->sizeHint().height();
    const int least = widget->hasHeightForWidth() ? 0 : widget->minimumSizeHint().height();
    const int cap = least > room ? std::min(least, rowHeight - 2 * VeltoSpace::xs) : room;
    const int hint = std::clamp(natural, 0, cap);
    return hint > 0 ? hint : room;
}

// The union of the cells' boxes, halves first: added one by one, each box merged into a region
// of all the boxes before it, most of a page's cells a row apart from the last one added.
QRegion unitedBoxes(const std::vector<QRect> &boxes, std::size_t from, std::size_t to)
{
    if (to - from == 1)
        return QRegion(boxes[from]);
    const std::size_t middle = from + (to - from) / 2;
    return unitedBoxes(boxes, from, middle).united(unitedBoxes(boxes, middle, to));
}

// The layer's mask: the cells' boxes, inside the card's border and corners when the table is
// framed, so widgets of a column scrolled half out stop there.
QRegion layerMask(const std::vector<QRect> &boxes, bool framed, QSize view, int headerHeight)
{
    QRegion mask = boxes.empty() ? QRegion() : unitedBoxes(boxes, 0, boxes.size());
    if (framed) {
        QPainterPath inside;
        inside.addRoundedRect(QRectF(1, 1, view.width() - 2, view.height() - 2),
                              VeltoRadius::card - 1, VeltoRadius::card - 1);
        mask &= QRegion(inside.toFillPolygon().toPolygon()).translated(0, -headerHeight);
    }
    return mask.isEmpty() ? QRegion(0, 0, 1, 1) : mask;
}

// The layer has no layout: a cell that asks for more room after it was placed (a value set after
// its bind, fonts that settle later) posts the layer a layout request, which Qt merges into one a
// turn. A cell that changed while the table was hidden asks nothing; the layer's show looks too.
class CellLayerWidget final : public QWidget
{
public:
    CellLayerWidget(QWidget *parent, std::function<void()> onRequest)
        : QWidget(parent)
        , m_onRequest(std::move(onRequest))
    {}

    // The cell layer goes before its widget (the grid's member before the grid's children).
    void forget() { m_onRequest = nullptr; }

protected:
    bool event(QEvent *event) override
    {
        const bool handled = QWidget::event(event);
        if ((event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
            && m_onRequest)
            m_onRequest();
        return handled;
    }

private:
    std::function<void()> m_onRequest;
};

} // namespace

DashTableCellLayer::DashTableCellLayer(DashTableGrid &grid)
    : m_grid(grid)
{
    // Under the sticky header, so rows scrolling up are cut at its bottom edge; the layer's mask
    // leaves the space between widgets to the painted rows.
    m_layer = new CellLayerWidget(grid.viewport(), [this] { placeIfCellsChanged(); });
    m_layer->setObjectName("dashTableCells");
    m_layer->setAttribute(Qt::WA_NoSystemBackground);
    m_layer->hide();
}

DashTableCellLayer::~DashTableCellLayer()
{
    static_cast<CellLayerWidget *>(m_layer)->forget();
}

QWidget *DashTableCellLayer::widget(int position, const QString &key) const
{
    const auto it = m_columns.find(key);
    if (it == m_columns.end())
        return nullptr;
    for (const Slot &slot : it->second.inUse)
        if (slot.position == position)
            return slot.widget;
    return nullptr;
}

int DashTableCellLayer::count() const
{
    int count = 0;
    for (const auto &[key, column] : m_columns)
        count += int(column.inUse.size() + column.pool.size());
    return count;
}

void DashTableCellLayer::place(bool rebind)
{
    // Hiding, binding or showing a cell can come back here (a focus leaving a hidden cell scrolls
    // the page around the grid, whose move places the cells again) while the slots are being
    // walked: the inner call only asks for another round once this one is done.
    if (m_placing) {
        m_placeAgain = m_placeAgain.value_or(false) || rebind;
        return;
    }
    // A grid not shown has no rows in view, and a table shows its remembered columns and sort
    // once first shown: cells made and bound before then were all bound again.
    if (!m_grid.isVisible() || !m_grid.m_table->m_restored) {
        m_whenShown = m_whenShown.value_or(false) || rebind;
        return;
    }
    rebind = rebind || std::exchange(m_whenShown, std::nullopt).value_or(false);
    m_placing = true;
    placeNow(rebind);
    // A few rounds at most: a cell that moves the page on every placing must not hang the grid.
    for (int round = 0; round < 3 && m_placeAgain; ++round)
        placeNow(*std::exchange(m_placeAgain, std::nullopt));
    m_placeAgain.reset();
    m_placing = false;
}

void DashTableCellLayer::release(const Slot &slot)
{
    // Hidden with the focus in it, Qt hands the focus to the page's next control and the page's
    // scroll area scrolls to it ("Load more" under a list, after a row's menu or sheet).
    const QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == slot.widget || slot.widget->isAncestorOf(focus))) {
        m_grid.m_focusedRow
            = std::clamp(slot.position, 0, std::max(0, int(m_grid.m_table->m_shown.size()) - 1));
        m_grid.setFocus(Qt::OtherFocusReason);
    }
    slot.widget->hide();
}

void DashTableCellLayer::drop(const std::vector<QString> &live)
{
    // Columns that no longer hold widgets give theirs back.
    for (auto it = m_columns.begin(); it != m_columns.end();) {
        if (std::find(live.begin(), live.end(), it->first) != live.end()) {
            ++it;
            continue;
        }
        const Column gone = std::move(it->second);
        it = m_columns.erase(it);
        for (const Slot &slot : gone.inUse) {
            release(slot);
            delete slot.widget;
        }
        for (QWidget *widget : gone.pool)
            delete widget;
    }
}

void DashTableCellLayer::releaseAll()
{
    for (auto &[key, column] : m_columns) {
        const std::vector<Slot> released = std::exchange(column.inUse, {});
        for (const Slot &slot : released) {
            release(slot);
            column.pool.push_back(slot.widget);
        }
    }
}

bool DashTableCellLayer::focusInLayer() const
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && m_layer->isAncestorOf(focus);
}

bool DashTableCellLayer::placesNewCells(int first, int last, std::size_t columns) const
{
    if (m_columns.size() < columns)
        return true;
    for (const auto &[key, column] : m_columns)
        for (int position = first; position <= last; ++position)
            if (std::none_of(column.inUse.begin(), column.inUse.end(),
                             [position](const Slot &slot) { return slot.position == position; }))
                return true;
    return false;
}

DashAlign DashTableCellLayer::alignOf(const QString &key) const
{
    const auto column = std::find_if(m_grid.m_visible.begin(), m_grid.m_visible.end(),
                                     [&](const DashColumn *col) { return col->key == key; });
    return column == m_grid.m_visible.end() ? DashAlign::Start : (*column)->effectiveAlign();
}

std::pair<int, int> DashTableCellLayer::rowsInView(int scrollY, int count) const
{
    constexpr int kHeaderHeight = DashTableGrid::kHeaderHeight;
    const int rowPitch = m_grid.rowPitch();
    // Rows under the header or outside what the window shows get no widgets: a grid at its full
    // height would otherwise hold widgets for every row.
    const QRect shown = m_grid.shownArea();
    const int top = std::max(shown.top(), kHeaderHeight) - kHeaderHeight;
    const int bottom = std::min(shown.bottom(), m_grid.viewport()->height() - 1) - kHeaderHeight;
    const int first = std::clamp((scrollY + top) / rowPitch, 0, count - 1);
    return {first,
            bottom < top ? first - 1 : std::clamp((scrollY + bottom) / rowPitch, 0, count - 1)};
}

DashTableCellLayer::Placed DashTableCellLayer::placedAt(std::vector<QRectF> columns, int first,
                                                        int last, int scrollY) const
{
    Placed placed{first,
                  last,
                  scrollY,
                  m_grid.horizontalScrollBar()->value(),
                  m_grid.viewport()->size(),
                  m_grid.layoutDirection() == Qt::RightToLeft,
                  std::move(columns),
                  {}};
    placed.columns.emplace_back(0, 0, m_grid.m_widths.total, 0);
    for (int position = first; position <= last; ++position)
        placed.rows.push_back(m_grid.m_table->m_shown[std::size_t(position)]);
    return placed;
}

std::vector<DashTableCellLayer::Source> DashTableCellLayer::sources() const
{
    std::vector<Source> sources;
    for (std::size_t i = 0; i < m_grid.m_visible.size(); ++i)
        if (m_grid.m_visible[i]->createCell && m_grid.m_visible[i]->bindCell)
            sources.push_back({m_grid.m_visible[i]->key, &m_grid.m_visible[i]->createCell,
                               &m_grid.m_visible[i]->bindCell, m_grid.columnRect(int(i)), false});
    if (m_grid.m_table->m_actionsCreate && m_grid.m_table->m_actionsBind) {
        const double width = m_grid.m_table->m_actionsWidth;
        sources.push_back(
            {QString(), &m_grid.m_table->m_actionsCreate, &m_grid.m_table->m_actionsBind,
             QRectF(m_grid.m_widths.total - VeltoSpace::md - width, 0, width, 0), true});
    }
    return sources;
}

DashTableCellLayer::Frame DashTableCellLayer::frame() const
{
    Frame frame;
    frame.rightToLeft = m_grid.layoutDirection() == Qt::RightToLeft;
    frame.viewWidth = m_grid.viewport()->width();
    frame.width = std::max(double(frame.viewWidth), m_grid.m_widths.total);
    const double scrollX = m_grid.horizontalScrollBar()->value();
    frame.x0 = frame.rightToLeft ? -(frame.width - frame.viewWidth - scrollX) : -scrollX;
    frame.scrollY = m_grid.verticalScrollBar()->value();
    return frame;
}

QRect DashTableCellLayer::cellBox(const Frame &frame, const Source &source, int position,
                                  QWidget *widget) const
{
    const int rowHeight = m_grid.rowHeight();
    // The painted cells' padding; the actions cell takes its slot.
    const double pad = source.actions ? 0 : VeltoSpace::lg;
    const double cellWidth = std::max(0.0, source.logical.width() - 2 * pad);
    const double start = source.logical.left() + pad;
    const double left
        = frame.rightToLeft ? frame.x0 + frame.width - start - cellWidth : frame.x0 + start;
    const double top = position * m_grid.rowPitch() - frame.scrollY + VeltoSpace::md;
    const int wanted = std::min(int(cellWidth), std::max(widget->sizeHint().width(), 0));
    const DashAlign align = source.actions ? DashAlign::End : alignOf(source.key);
    // Widgets keep their own width and take the column's alignment; an expanding one fills.
    const bool fill = widget->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
    const int w = fill || wanted <= 0 ? int(cellWidth) : wanted;
    const int height = layerCellHeight(widget, w, rowHeight);
    double x = left;
    const bool toRight = (align == DashAlign::End) != frame.rightToLeft;
    if (align == DashAlign::Center)
        x = left + (cellWidth - w) / 2.0;
    else if (toRight)
        x = left + cellWidth - w;
    return QRect(int(std::round(x)),
                 int(std::round(top + (rowHeight - 2 * VeltoSpace::md - height) / 2.0)), w, height);
}

void DashTableCellLayer::placeIfCellsChanged()
{
    // A placing under way measures the cells itself; a layer not on screen is placed when shown.
    if (m_placing || !m_placed || !m_layer->isVisible())
        return;
    // Only the boxes move: the rows in view and their binds are what the last placing left, so
    // nothing is shown, hidden or bound here (this runs inside the layer's own show).
    const Frame frame = this->frame();
    bool moved = false;
    std::vector<QRect> boxes;
    for (const Source &source : sources()) {
        const auto it = m_columns.find(source.key);
        if (it == m_columns.end())
            continue;
        for (Slot &slot : it->second.inUse) {
            const QRect box = cellBox(frame, source, slot.position, slot.widget);
            if (box != slot.box) {
                slot.box = box;
                slot.widget->setGeometry(box);
                moved = true;
            }
            boxes.push_back(box);
        }
    }
    if (moved)
        m_layer->setMask(layerMask(boxes, m_grid.m_table->m_framed, m_grid.viewport()->size(),
                                   DashTableGrid::kHeaderHeight));
}

void DashTableCellLayer::placeNow(bool rebind)
{
    constexpr int kHeaderHeight = DashTableGrid::kHeaderHeight;
    const std::vector<Source> sources = this->sources();
    std::vector<QString> live;
    for (const Source &source : sources)
        live.push_back(source.key);
    drop(live);
    const bool rows
        = !m_grid.m_table->m_loading && !m_grid.m_table->m_shown.empty() && !sources.empty();
    // A layer shown anew shows its cells with it, once: a cell shown on its own in a shown layer
    // has Qt ask the window system where the pointer is, a round trip for every cell.
    bool showAfter = rows && m_layer->isHidden();
    if (!showAfter)
        m_layer->setVisible(rows);
    if (!rows) {
        m_placed.reset();
        releaseAll();
        m_grid.placeSidewaysBar();
        return;
    }
    const int viewWidth = m_grid.viewport()->width();
    const int layerHeight = std::max(0, m_grid.viewport()->height() - kHeaderHeight);
    m_layer->setGeometry(0, kHeaderHeight, viewWidth, layerHeight);
    const int scrollY = m_grid.verticalScrollBar()->value();
    const int count = int(m_grid.m_table->m_shown.size());
    const auto [first, last] = rowsInView(scrollY, count);
    // The grid's ancestors move and resize many times while a page opens; the cells move only
    // when what they stand on changes.
    std::vector<QRectF> columns;
    for (const Source &source : sources)
        columns.push_back(source.logical);
    Placed placed = placedAt(std::move(columns), first, last, scrollY);
    if (!rebind && !showAfter && m_placed == placed) {
        m_grid.placeSidewaysBar();
        return;
    }
    m_placed = std::move(placed);
    // So does a placing that shows cells in a shown layer (rows come into view, rows bound again
    // add widgets to shown cells): the layer is hidden while it places them and shown once after.
    // Not with the focus in a cell, which hiding would move.
    if (!showAfter && (rebind || placesNewCells(first, last, sources.size())) && !focusInLayer()) {
        m_layer->hide();
        showAfter = true;
    }
    const Frame frame = this->frame();
    const bool rtl = frame.rightToLeft;
    const design::VeltoColors &c = design::VeltoColors::of(&m_grid);
    std::vector<QRect> boxes;
    for (const Source &source : sources) {
        Column &column = m_columns[source.key];
        // Rows that left the view give their widgets to the pool; those that stay keep theirs
        // (bound again for new rows), so a focused cell keeps its focus.
        std::vector<Slot> kept;
        std::vector<Slot> released;
        for (const Slot &slot : std::exchange(column.inUse, {}))
            (slot.position >= first && slot.position <= last ? kept : released).push_back(slot);
        column.inUse = std::move(kept);
        for (const Slot &slot : released) {
            release(slot);
            column.pool.push_back(slot.widget);
        }
        for (int position = first; position <= last; ++position) {
            const auto found
                = std::find_if(column.inUse.begin(), column.inUse.end(),
                               [position](const Slot &slot) { return slot.position == position; });
            Slot *slot = nullptr;
            const int row = m_grid.m_table->m_shown[std::size_t(position)];
            if (found != column.inUse.end()) {
                slot = &*found;
                if (rebind) {
                    (*source.bind)(
                        slot->widget, row,
                        DashCellContext{rtl, m_grid.m_table->isActiveRow(row), false, &c});
                    showAddedWidgets(slot->widget);
                }
            } else {
                QWidget *widget = nullptr;
                if (!column.pool.empty()) {
                    widget = column.pool.back();
                    column.pool.pop_back();
                } else {
                    widget = (*source.create)(m_layer);
                    if (!widget)
                        continue;
                    widget->setParent(m_layer);
                }
                slot = &column.inUse.emplace_back(Slot{position, widget, {}});
                const bool active = m_grid.m_table->isActiveRow(row);
                (*source.bind)(widget, row, DashCellContext{rtl, active, false, &c});
                showAddedWidgets(widget);
            }
            QWidget *widget = slot->widget;
            slot->box = cellBox(frame, source, position, widget);
            if (widget->geometry() != slot->box)
                widget->setGeometry(slot->box);
            if (!widget->isVisible())
                widget->show();
            boxes.push_back(slot->box);
        }
    }
    m_layer->setMask(layerMask(boxes, m_grid.m_table->m_framed,
                               QSize(viewWidth, m_grid.viewport()->height()), kHeaderHeight));
    if (showAfter)
        m_layer->show();
    m_grid.placeSidewaysBar();
}

} // namespace velto::kit
