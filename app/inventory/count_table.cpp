/*
 * Shows a long list of lines through a small pool of row widgets that pass from line to line.
 * Resizing, scrolling, a new count and a change of direction all end in CountTable::layoutRows,
 * which sets the scroll ranges, finds the lines in view, gives each a pool row and calls the
 * binder for those newly assigned. The binder fills a CountRowWidget through its setters, and the
 * row places its child widgets and paints its texts itself. The header is one more such row, kept
 * outside the viewport so it slides sideways with the lines but not up or down.
 */
#include "inventory/count_table.h"

#include "design/theme.h"
#include "design/tokens/colors.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScrollBar>
#include <QStyle>
#include <QTextOption>
#include <QToolTip>
#include <QTransform>

#include <algorithm>

namespace velto::inventory {

namespace {

constexpr int kLineGap = 2;
constexpr int kLineEndSpacing = 6;

QColor inkColor(const design::VeltoColors &colors, CountInk ink)
{
    switch (ink) {
    case CountInk::Muted:
        return colors.textMuted;
    case CountInk::Success:
        return colors.success;
    case CountInk::Danger:
        return colors.danger;
    case CountInk::Warning:
        return colors.warning;
    case CountInk::Text:
        break;
    }
    return colors.text;
}

} // namespace

// Picks the ink by sign: 2.5 gives Success and -0.1 gives Danger, while a missing value and an
// exact zero keep the plain text colour.
CountInk countSignInk(std::optional<double> value)
{
    if (!value || *value == 0)
        return CountInk::Text;
    return *value > 0 ? CountInk::Success : CountInk::Danger;
}

// Copies the columns into the cells, so a row does not depend on the list it was built from. Font
// and height are taken from the style here, and again in setText only when the style changes.
CountRowWidget::CountRowWidget(const std::vector<CountColumn> &columns, QWidget *parent)
    : QWidget(parent)
{
    m_cells.reserve(columns.size());
    for (const CountColumn &column : columns) {
        Cell cell;
        cell.column = column;
        for (Line &line : cell.lines) {
            line.font = line.text.style->font();
            line.height = line.text.style->lineHeight();
        }
        m_cells.push_back(std::move(cell));
    }
}

void CountRowWidget::setTint(const std::optional<QColor> &tint)
{
    if (m_tint == tint)
        return;
    m_tint = tint;
    update();
}

// A column outside the row, or a line other than 0 or 1, throws std::out_of_range from at().
// Styles are compared by address, so another style object counts as a change even when it looks
// the same.
void CountRowWidget::setText(int column, int line, CountText text)
{
    Line &slot = m_cells.at(std::size_t(column)).lines.at(std::size_t(line));
    if (slot.text == text)
        return;
    const bool restyled = slot.text.style != text.style;
    // A second line appearing or going moves the first one.
    const bool placed = line == 1 && slot.text.text.isEmpty() != text.text.isEmpty();
    slot.text = std::move(text);
    // Marks the shaped copy stale. paintLine compares just the width and direction, so without
    // this a new text in an unchanged box would be drawn with the old glyphs.
    slot.shapedWidth = -1;
    if (restyled) {
        slot.font = slot.text.style->font();
        slot.height = slot.text.style->lineHeight();
    }
    // Runs once the new text and height are stored, because placeWidgets reads both to find where
    // the first line now stands.
    if (placed)
        placeWidgets();
    update(cellRect(column));
}

QString CountRowWidget::text(int column, int line) const
{
    return m_cells.at(std::size_t(column)).lines.at(std::size_t(line)).text.text;
}

QString CountRowWidget::shownText(int column, int line) const
{
    const Line &slot = m_cells.at(std::size_t(column)).lines.at(std::size_t(line));
    // Cuts with the same font and width as paintLine, so event() can tell a cut line by comparing
    // this with text().
    return QFontMetricsF(slot.font).elidedText(slot.text.text, Qt::ElideRight,
                                               lineRect(column, line).width());
}

// The widget has to be a child of this row, since placeWidgets sets its geometry in the row's
// coordinates. The row keeps a bare pointer, so the widget must live for as long as it is set
// here.
void CountRowWidget::setCellWidget(int column, QWidget *widget)
{
    m_cells.at(std::size_t(column)).widget = widget;
    placeWidgets();
}

void CountRowWidget::setLineEnd(int column, std::vector<QWidget *> widgets)
{
    m_cells.at(std::size_t(column)).lineEnd = std::move(widgets);
    placeWidgets();
}

// Gives what the fixed columns leave to the one without a width. In a row 600 wide with widths of
// none, 120 and 96, the fixed sum is 216 and the flexible column gets 384. The second column then
// starts at 384, or at 600 - 384 - 120 = 96 right to left. When the fixed columns alone overfill
// the row, the flexible one gets 0.
QRect CountRowWidget::cellRect(int column) const
{
    int fixed = 0;
    for (const Cell &cell : m_cells)
        fixed += cell.column.width.value_or(0);
    const int flexible = std::max(0, width() - fixed);
    int x = 0;
    for (int i = 0; i < column; ++i)
        x += m_cells[std::size_t(i)].column.width.value_or(flexible);
    const int w = m_cells.at(std::size_t(column)).column.width.value_or(flexible);
    const int left = isRightToLeft() ? width() - x - w : x;
    return {left, 0, w, height()};
}

bool CountRowWidget::hasLine(int column, int line) const
{
    return !m_cells.at(std::size_t(column)).lines.at(std::size_t(line)).text.text.isEmpty();
}

int CountRowWidget::measureLineEnd(int column) const
{
    int sum = 0;
    for (const QWidget *widget : m_cells.at(std::size_t(column)).lineEnd) {
        // Asks isHidden() and not isVisible(), because layoutRows binds a new row before showing
        // it: its children are not visible yet, although they will appear with the row.
        if (!widget->isHidden())
            sum += widget->sizeHint().width() + kLineEndSpacing;
    }
    return sum;
}

// Centres the cell's one or two lines as a block. In a row 56 high the padded box covers y 8 to 47
// and center() gives 27, so the block is centred on 27.5. Lines of 20 and 16 make 38 with the gap,
// which puts the first at 8.5 and the second at 30.5. The first line is shortened by lineEndWidth
// as placeWidgets last measured it.
QRectF CountRowWidget::lineRect(int column, int line) const
{
    const Cell &cell = m_cells.at(std::size_t(column));
    const QRect box = cellRect(column).adjusted(kCellPadX, kCellPadY, -kCellPadX, -kCellPadY);
    const double first = cell.lines[0].height;
    const double second = cell.lines[1].height;
    const bool two = hasLine(column, 1);
    const double total = two ? first + kLineGap + second : first;
    const double top = box.center().y() + 0.5 - total / 2;
    double width = box.width();
    double left = box.left();
    if (line == 0) {
        const int end = cell.lineEndWidth;
        width = std::max(0.0, width - end);
        if (isRightToLeft())
            left += end;
    }
    if (line == 0)
        return {left, top, width, first};
    return {left, top + first + kLineGap, width, second};
}

void CountRowWidget::placeWidgets()
{
    for (int column = 0; column < int(m_cells.size()); ++column) {
        Cell &cell = m_cells[std::size_t(column)];
        // Has to come before the lineRect calls below, which take this width off the first line,
        // and before the widgets that are placed back from the column's end.
        cell.lineEndWidth = measureLineEnd(column);
        const QRect box = cellRect(column).adjusted(kCellPadX, kCellPadY, -kCellPadX, -kCellPadY);
        if (cell.widget && !cell.widget->isHidden()) {
            const QSize hint = cell.widget->sizeHint();
            // Expanding and MinimumExpanding carry this flag and take the whole box; other
            // policies keep the hinted width, cut to the box.
            const bool fill
                = cell.widget->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
            const int w = fill ? box.width() : std::min(hint.width(), box.width());
            // Centred in the row at its own height; the cell's padding is only for texts. With a
            // second line under it, centred on the first line's place instead.
            const int h = std::min(hint.height(), height());
            // True when the widget belongs at the physical right: an end-aligned column left to
            // right, or a leading one right to left.
            const bool atEnd = cell.column.alignEnd != isRightToLeft();
            const int x = atEnd ? box.right() + 1 - w : box.left();
            const int y = hasLine(column, 1) ? int(lineRect(column, 0).center().y() - h / 2.0 + 0.5)
                                             : (height() - h) / 2;
            cell.widget->setGeometry(x, y, w, h);
        }
        const QRectF line = lineRect(column, 0);
        int offset = 0;
        for (QWidget *widget : cell.lineEnd) {
            if (widget->isHidden())
                continue;
            const QSize hint = widget->sizeHint();
            // Widgets 40 and 20 wide measure 46 + 26 = 72. Left to right the first starts 66
            // before the box's right edge and the second 20 before it, so they end flush and the
            // text keeps a gap of 6. Right to left they start at the left edge, and the same gap
            // lies between the last one and the text.
            const int y = int(line.center().y() - hint.height() / 2.0 + 0.5);
            // After the text, at the column's end.
            const int x = isRightToLeft()
                              ? box.left() + offset
                              : box.right() + 1 - cell.lineEndWidth + offset + kLineEndSpacing;
            widget->setGeometry(x, y, hint.width(), hint.height());
            offset += hint.width() + kLineEndSpacing;
        }
    }
}

void CountRowWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeWidgets();
}

bool CountRowWidget::event(QEvent *event)
{
    // A widget cell whose hint changed later (its text, its fonts) asks its parent for room: the
    // row has no layout to take that, so it places its widgets again itself.
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::LayoutRequest)
        placeWidgets();
    if (event->type() == QEvent::ToolTip) {
        // A cut text offers itself whole, as the kit's clipped labels do.
        const QPoint at = static_cast<QHelpEvent *>(event)->pos();
        for (int column = 0; column < int(m_cells.size()); ++column) {
            for (int line = 0; line < 2; ++line) {
                const QRectF box = lineRect(column, line);
                if (!hasLine(column, line) || !box.contains(at))
                    continue;
                if (shownText(column, line) != text(column, line)) {
                    QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(),
                                       text(column, line), this, box.toAlignedRect());
                    return true;
                }
            }
        }
        // Over a whole text or an empty spot, a tip left from another cell is taken down. The
        // ignored event goes on to the parent widget, which may have a tip of its own.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void CountRowWidget::paintLine(QPainter &painter, Line &slot, const QRectF &box,
                               Qt::Alignment horizontal)
{
    const Qt::LayoutDirection direction = slot.text.figures ? Qt::LeftToRight : layoutDirection();
    // Cutting and shaping are repeated only for a new width, a new direction or a text that
    // setText marked stale; other repaints reuse the result.
    if (slot.shapedWidth != box.width() || slot.shapedDirection != direction) {
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(QTextOption::NoWrap);
        option.setTextDirection(direction);
        slot.shaped.setTextFormat(Qt::PlainText);
        slot.shaped.setTextOption(option);
        slot.shaped.setPerformanceHint(QStaticText::AggressiveCaching);
        const QString cut
            = QFontMetricsF(slot.font).elidedText(slot.text.text, Qt::ElideRight, box.width());
        slot.shaped.setText(cut);
        slot.shaped.prepare(QTransform(), slot.font);
        slot.shapedWidth = box.width();
        slot.shapedDirection = direction;
    }
    // The alignment passed in already names a physical side, so AlignAbsolute keeps Qt from
    // mirroring it a second time.
    if (direction == Qt::RightToLeft) {
        // Shaped text lays a line out left to right whatever its option says, which turns a
        // number and its Arabic unit around: right-to-left lines are drawn as laid out here.
        QTextOption option(horizontal | Qt::AlignVCenter | Qt::AlignAbsolute);
        option.setWrapMode(QTextOption::NoWrap);
        option.setTextDirection(direction);
        painter.setFont(slot.font);
        painter.setLayoutDirection(direction);
        painter.drawText(box, slot.shaped.text(), option);
        return;
    }
    // Figures in a right-to-left row also come this way: their characters run left to right, but
    // the alignment still follows the row, so in a leading column they end at the box's right
    // edge.
    const QSizeF size = slot.shaped.size();
    double x = box.left();
    if (horizontal & Qt::AlignRight)
        x = box.right() - size.width();
    else if (horizontal & Qt::AlignHCenter)
        x = box.left() + (box.width() - size.width()) / 2;
    painter.setFont(slot.font);
    painter.drawStaticText(QPointF(x, box.top() + (box.height() - size.height()) / 2), slot.shaped);
}

void CountRowWidget::paintEvent(QPaintEvent *event)
{
    const design::VeltoColors &colors = design::VeltoColors::of(this);
    QPainter painter(this);
    if (m_tint)
        painter.fillRect(rect(), *m_tint);
    painter.fillRect(QRect(0, height() - 1, width(), 1), colors.divider);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (int column = 0; column < int(m_cells.size()); ++column) {
        Cell &cell = m_cells[std::size_t(column)];
        if (!event->rect().intersects(cellRect(column)))
            continue;
        const Qt::Alignment logical = cell.column.alignEnd ? Qt::AlignTrailing : Qt::AlignLeading;
        const Qt::Alignment horizontal
            = QStyle::visualAlignment(layoutDirection(), logical) & Qt::AlignHorizontal_Mask;
        for (int line = 0; line < 2; ++line) {
            Line &slot = cell.lines[std::size_t(line)];
            if (slot.text.text.isEmpty())
                continue;
            painter.setPen(inkColor(colors, slot.text.ink));
            paintLine(painter, slot, lineRect(column, line), horizontal);
        }
    }
}

namespace {

// Shared by the outline and by the mask in CountTable::resizeEvent; with different radii the mask
// would no longer follow the drawn corners.
constexpr double kTableRadius = 8;

// The table's one-pixel outline, drawn over its header and rows; the table's mask cuts what
// lies outside the rounded corners.
class CountTableOutline : public QWidget
{
public:
    explicit CountTableOutline(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("count-table-outline"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(design::VeltoColors::of(this).border, 1));
        painter.setBrush(Qt::NoBrush);
        // Half a pixel inwards puts the one-pixel pen on the centres of the edge pixels, so the
        // straight sides stay sharp under antialiasing.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kTableRadius,
                                kTableRadius);
    }
};

} // namespace

// The header is built from m_columns, not from the parameter, which has been moved from by then.
// Its holder is a child of the table itself and sits in the margin reserved above the viewport,
// where it clips the header when the columns are wider than the view.
CountTable::CountTable(std::vector<CountColumn> columns, Binder binder, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_columns(std::move(columns))
    , m_binder(std::move(binder))
    , m_headerHolder(new QWidget(this))
    , m_header(new CountRowWidget(m_columns, m_headerHolder))
{
    setFrameShape(QFrame::NoFrame);
    setViewportMargins(0, kHeaderHeight, 0, 0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(kRowHeight / 2);
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        m_header->setText(int(i), 0,
                          {m_columns[i].label.toUpper(), &design::DashType::tableHeader(),
                           CountInk::Muted, false});
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_outline = new CountTableOutline(this);
}

void CountTable::setColumnLabels(const QStringList &labels)
{
    for (std::size_t i = 0; i < m_columns.size() && i < std::size_t(labels.size()); ++i)
        m_header->setText(int(i), 0,
                          {labels[qsizetype(i)].toUpper(), &design::DashType::tableHeader(),
                           CountInk::Muted, false});
}

int CountTable::fixedWidth() const
{
    int sum = 0;
    for (const CountColumn &column : m_columns)
        sum += column.width.value_or(0);
    return sum;
}

int CountTable::contentWidth() const
{
    // With 400 of fixed columns the content is at least 624 wide. A viewport of 900 gives the
    // flexible column 500, while one of 500 leaves 124 to scroll.
    return std::max(viewport()->width(), kFlexibleMin + fixedWidth());
}

int CountTable::bodyHeight() const
{
    if (m_count == 0)
        return m_footer ? m_footer->sizeHint().height() + 24 : kRowHeight;
    return m_count * kRowHeight;
}

QSize CountTable::sizeHint() const
{
    const int rows = m_count == 0 ? bodyHeight() : std::min(m_count, 10) * kRowHeight;
    return {kFlexibleMin + fixedWidth(), kHeaderHeight + rows + 2};
}

QSize CountTable::minimumSizeHint() const
{
    const int rows = m_count == 0 ? bodyHeight() : std::min(m_count, 3) * kRowHeight;
    return {200, kHeaderHeight + rows + 2};
}

// A negative count is taken as 0. layoutRows does not bind a row that keeps its line, so rebindAll
// has to follow, or new data under the same indexes would still show the old texts. Rows that just
// came in are bound twice, so the binder must bear being run again on the same row and line.
void CountTable::setRowCount(int count)
{
    m_count = std::max(0, count);
    // A short table takes only its rows' height; a long one scrolls inside.
    setMaximumHeight(
        kHeaderHeight + bodyHeight() + 2
        + (contentWidth() > viewport()->width() ? horizontalScrollBar()->height() : 0));
    updateGeometry();
    if (m_footer)
        m_footer->setVisible(m_count == 0);
    layoutRows();
    rebindAll();
}

void CountTable::setFooter(QWidget *footer)
{
    m_footer = footer;
    footer->setParent(viewport());
    // setParent() hides a widget, so visibility has to be set after it.
    footer->setVisible(m_count == 0);
    layoutRows();
}

CountRowWidget *CountTable::rowWidget(int index) const
{
    for (CountRowWidget *row : m_pool) {
        if (row->isVisibleTo(viewport()) && row->index() == index)
            return row;
    }
    return nullptr;
}

void CountTable::rebindAll()
{
    for (CountRowWidget *row : m_pool) {
        if (row->isVisibleTo(viewport()) && row->index() >= 0 && row->index() < m_count)
            m_binder(row, row->index());
    }
}

void CountTable::rebind(int index)
{
    if (CountRowWidget *row = rowWidget(index))
        m_binder(row, index);
}

void CountTable::scrollToRow(int index)
{
    // The bar limits the value to its range, so a line near the end comes into view without
    // reaching the top. The change of value lays the rows out through scrollContentsBy.
    verticalScrollBar()->setValue(index * kRowHeight);
}

void CountTable::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutRows();
    // Clipped to its rounded outline, which stands over the header, the rows and the bars.
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), kTableRadius, kTableRadius);
    setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    m_outline->setGeometry(rect());
    m_outline->raise();
}

void CountTable::scrollContentsBy(int, int)
{
    layoutRows();
}

bool CountTable::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        layoutRows();
    return QAbstractScrollArea::event(event);
}

void CountTable::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), design::VeltoColors::of(this).surface);
}

void CountTable::layoutRows()
{
    const int width = contentWidth();
    const int viewWidth = viewport()->width();
    const int viewHeight = viewport()->height();
    // The ranges are set before the values are read. A range that shrinks below the current value
    // moves that value, which enters this method again through scrollContentsBy; this run then
    // goes on with the corrected value.
    horizontalScrollBar()->setRange(0, std::max(0, width - viewWidth));
    horizontalScrollBar()->setPageStep(viewWidth);
    verticalScrollBar()->setRange(0, std::max(0, bodyHeight() - viewHeight));
    verticalScrollBar()->setPageStep(viewHeight);
    const int h = horizontalScrollBar()->value();
    // With a view of 500 and content of 624, x goes from 0 to -124 as the bar moves left to right.
    // Right to left it goes from -124 to 0, so the view starts at the content's right edge.
    const int x = isRightToLeft() ? viewWidth - width + h : -h;
    const QRect view = viewport()->geometry();
    m_headerHolder->setGeometry(view.x(), view.y() - kHeaderHeight, viewWidth, kHeaderHeight);
    m_header->setGeometry(x, 0, width, kHeaderHeight);
    if (m_footer)
        m_footer->setGeometry(0, 0, viewWidth, bodyHeight());
    const int v = verticalScrollBar()->value();
    const int first = v / kRowHeight;
    const int wanted = m_count == 0 ? 0 : viewHeight / kRowHeight + 2;
    while (int(m_pool.size()) < wanted) {
        auto *row = new CountRowWidget(m_columns, viewport());
        m_pool.push_back(row);
    }
    // Each widget keeps its line while that line stays in view, so scrolling binds only the
    // lines that come in.
    std::vector<bool> placed(m_pool.size(), false);
    std::vector<int> lines;
    for (int i = first; i < first + wanted && i < m_count; ++i)
        lines.push_back(i);
    std::vector<int> unbound;
    for (const int line : lines) {
        auto kept = std::find_if(m_pool.begin(), m_pool.end(), [line](CountRowWidget *row) {
            return row->isVisibleTo(row->parentWidget()) && row->index() == line;
        });
        if (kept != m_pool.end())
            placed[std::size_t(kept - m_pool.begin())] = true;
        else
            unbound.push_back(line);
    }
    std::size_t free = 0;
    for (const int line : unbound) {
        while (placed[free])
            ++free;
        placed[free] = true;
        CountRowWidget *row = m_pool[free];
        row->setIndex(line);
        m_binder(row, line);
    }
    for (std::size_t i = 0; i < m_pool.size(); ++i) {
        CountRowWidget *row = m_pool[i];
        // Rows left over are hidden and lose their index, so neither rowWidget nor the next layout
        // takes them for a line they showed before.
        const bool shown = placed[i] && row->index() < m_count;
        if (shown)
            row->setGeometry(x, row->index() * kRowHeight - v, width, kRowHeight);
        else
            row->setIndex(-1);
        row->setVisible(shown);
    }
}

} // namespace velto::inventory
