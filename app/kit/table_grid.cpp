// The data table's grid: its sizes, layout and the accessible rows. The input handling and hit
// tests are in table_grid_input.cpp; the cell widgets are the cell layer's (table_cell_layer.h),
// the painting the painter's (table_painter.h).
#include "kit/kept_scroll_bar.h"
#include "kit/table.h"

#include "kit/table_cell_layer.h"
#include "kit/table_painter.h"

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
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRegion>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTextOption>
#include <QVariantAnimation>
#include <QWheelEvent>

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
    m_cells = std::make_unique<DashTableCellLayer>(*this);
    m_painter = std::make_unique<DashTablePainter>(*this);
    // The sideways bar stands over the rows, so each repaint of them paints it too: it copies its
    // last picture while that holds.
    m_sideways = new DashKeptScrollBar(Qt::Horizontal, this);
    m_sideways->setObjectName("dashTableSideways");
    m_sideways->hide();
    m_sideways->installEventFilter(this);
    QScrollBar *own = horizontalScrollBar();
    connect(m_sideways, &QScrollBar::valueChanged, own, &QScrollBar::setValue);
    connect(own, &QScrollBar::valueChanged, m_sideways, &QScrollBar::setValue);
    connect(own, &QScrollBar::rangeChanged, m_sideways, &QScrollBar::setRange);
}

DashTableGrid::~DashTableGrid() = default;

void DashTableGrid::paintEvent(QPaintEvent *event)
{
    m_painter->paint(event->rect());
}

QWidget *DashTableGrid::cellWidget(int position, const QString &key) const
{
    return m_cells->widget(position, key);
}

int DashTableGrid::cellWidgetCount() const
{
    return m_cells->count();
}

QWidget *DashTableGrid::cellLayer() const
{
    return m_cells->layer();
}

bool DashTableGrid::hasActions() const
{
    return !m_table->m_actions.empty() || bool(m_table->m_actionsCreate);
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

int DashTableGrid::rowHeight() const
{
    // The placeholder rows keep the kit's loading look whatever the rows will need.
    return m_table->m_loading ? kRowHeight : m_table->m_rowHeight;
}

QRect DashTableGrid::accessibleRowRect(int position) const
{
    const int y = kHeaderHeight + position * rowPitch() - verticalScrollBar()->value();
    const QRect local(0, y, viewport()->width(), rowHeight());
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
    return kHeaderHeight + std::max(0, rows * rowPitch() - 1);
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
                 std::min(contentHeight() + 2, kHeaderHeight + 3 * rowPitch())
                     + sidewaysBarHeight());
}

void DashTableGrid::sync()
{
    const bool pulse = m_table->m_loading && !design::DashMotion::reduced();
    m_painter->setPulsing(pulse);
    if (m_hoveredRow >= int(m_table->m_shown.size()))
        m_hoveredRow = -1;
    if (m_focusedRow >= int(m_table->m_shown.size()))
        m_focusedRow = int(m_table->m_shown.size()) - 1;
    setFocusPolicy(m_table->m_onRowTap ? Qt::StrongFocus : Qt::NoFocus);
    viewport()->setCursor(m_table->m_onRowTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    updateGeometry();
    measureMinimums();
    relayout();
    m_cells->place(true);
    viewport()->update();
}

void DashTableGrid::measureMinimums()
{
    static const QFont monoFont = design::DashType::mono().font();
    static const QFont bodyFont = design::DashType::body().font();
    m_minimums.clear();
    for (const DashColumn *column : m_table->visibleColumns()) {
        double minimum = column->minWidth;
        // A figure is never cut ("EGP 201…" read as no amount): a numeric column of the kit's
        // own text cells is measured whole, without a cap; the others give way or the table
        // scrolls first. A painted or widget cell keeps its content whole itself, or lets a part
        // give way (an order's number stays, its delivery chip narrows): its minimum stands.
        const bool figure
            = column->numeric && !column->paint && !column->pieces && !column->createCell;
        const bool measured = column->fitContentUpTo || figure;
        if (measured && !m_table->m_loading && !m_table->m_shown.empty()) {
            double widest = 0;
            if (column->createCell && column->cellWidth) {
                for (const int row : m_table->m_shown)
                    widest = std::max(widest, column->cellWidth(row, m_cells->layer()));
            } else if (column->pieces) {
                for (const int row : m_table->m_shown)
                    widest = std::max(widest, dashPiecesWidth(column->pieces(row)));
            } else if (column->paint && column->paintedWidth) {
                for (const int row : m_table->m_shown)
                    widest = std::max(widest, column->paintedWidth(row));
            } else if (column->value) {
                // A cell is measured by its text in the column's font, a widget cell too (one
                // that shows more gives `cellWidth`). The table is measured again for each change
                // of its rows, columns or state, most often over the texts it measured last time:
                // each is shaped once.
                const QFontMetricsF metrics(column->numeric ? monoFont : bodyFont);
                static QHash<QString, double> monoWidths;
                static QHash<QString, double> bodyWidths;
                QHash<QString, double> &known = column->numeric ? monoWidths : bodyWidths;
                if (known.size() > 8192)
                    known.clear();
                for (const int row : m_table->m_shown) {
                    const QString text = column->value(row);
                    auto at = known.constFind(text);
                    if (at == known.constEnd())
                        at = known.insert(text, metrics.horizontalAdvance(text));
                    widest = std::max(widest, at.value());
                }
            }
            // The cell's content stands inside its padding at either side.
            const double wanted = std::ceil(widest) + 2 * VeltoSpace::lg;
            minimum = std::max(minimum, column->fitContentUpTo
                                            ? std::max(std::min(wanted, *column->fitContentUpTo),
                                                       figure ? wanted : 0.0)
                                            : wanted);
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
    verticalScrollBar()->setSingleStep(rowPitch());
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
    m_cells->place(false);
}

void DashTableGrid::scrollContentsBy(int, int)
{
    m_cells->place(false);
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
    m_cells->place(false);
}

bool DashTableGrid::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Wheel:
        // The bar stands where the pointer rests while the page is wheeled: a vertical wheel over
        // it goes on to the page; only a sideways one moves the columns.
        if (watched == m_sideways) {
            auto *wheel = static_cast<QWheelEvent *>(event);
            const QPoint delta
                = wheel->pixelDelta().isNull() ? wheel->angleDelta() : wheel->pixelDelta();
            if (std::abs(delta.y()) >= std::abs(delta.x())) {
                wheel->ignore();
                return true;
            }
        }
        break;
    case QEvent::ParentChange:
        watchAncestors();
        m_cells->place(false);
        break;
    case QEvent::Move:
    case QEvent::Resize:
        // A scroll area around the grid moves its content: other rows come into view.
        if (isVisible())
            m_cells->place(false);
        break;
    default:
        break;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

} // namespace velto::kit
