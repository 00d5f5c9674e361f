/*
 * Draws the placeholder rows and the tinted and footer backgrounds of the count's view, and keeps
 * its footer in sight while the page scrolls. For the last, a holder stays in the layout with the
 * footer's size while the footer itself floats as its sibling. Scrolling, resizing and moving
 * queue one measurement, which works out how far to lift the footer from the holder's place. The
 * two must share a parent for their coordinates to agree.
 */
#include "inventory/count_editor_parts.h"

#include "inventory/count_table.h"

#include "kit/display.h"

#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace velto::inventory {

namespace {

constexpr int kBarGap = 16;
// Matched to the heights by index. 80 + 112 + 64 is the 256 that barScale() measures against, so a
// change here has to be made there too.
constexpr std::array<int, 3> kBarWidths{80, 112, 64};
constexpr std::array<int, 3> kBarHeights{16, 40, 16};

// One placeholder row: a bottom border under all but the last, its fixed bars scaled to its width.
class SkeletonRow : public QWidget
{
public:
    SkeletonRow(bool last, QWidget *parent)
        : QWidget(parent)
        , m_last(last)
    {
        setFixedHeight(CountTable::kRowHeight);
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(kBarGap, 0, kBarGap, 0);
        line->setSpacing(kBarGap);
        line->addWidget(new kit::DashSkeleton(std::nullopt, 16, design::VeltoRadius::sm), 1);
        for (std::size_t i = 0; i < kBarWidths.size(); ++i) {
            m_bars[i]
                = new kit::DashSkeleton(kBarWidths[i], kBarHeights[i], design::VeltoRadius::sm);
            line->addWidget(m_bars[i]);
        }
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        const double scale = CountSkeleton::barScale(event->size().width());
        for (std::size_t i = 0; i < kBarWidths.size(); ++i)
            m_bars[i]->setFixedWidth(int(std::round(kBarWidths[i] * scale)));
    }

    void paintEvent(QPaintEvent *) override
    {
        if (m_last)
            return;
        QPainter painter(this);
        painter.fillRect(QRect(0, height() - 1, width(), 1), design::VeltoColors::of(this).border);
    }

private:
    bool m_last;
    std::array<kit::DashSkeleton *, 3> m_bars{};
};

} // namespace

CountSkeleton::CountSkeleton(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    // One pixel all round, where paintEvent draws the frame.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    for (int i = 0; i < kRows; ++i)
        column->addWidget(new SkeletonRow(i == kRows - 1, this));
    column->addStretch(1);
}

// Taken off are two side margins and three gaps of 16, 80 in all. A row 208 wide leaves 128, so
// the scale is 0.5 and the bars are 40, 56 and 32; at 80 or less they have no width.
double CountSkeleton::barScale(int rowWidth)
{
    const double room = rowWidth - 80;
    return room >= 256 ? 1.0 : std::clamp(room / 256.0, 0.0, 1.0);
}

void CountSkeleton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(design::VeltoColors::of(this).border, 1));
    painter.setBrush(Qt::NoBrush);
    // The frame's height comes from the rows and its two border lines, so the stretch below them
    // stays outside it.
    const QRectF box(0, 0, width(), 2 + kRows * CountTable::kRowHeight);
    // Moved in by half a pixel, so the one-pixel pen covers whole pixels instead of straddling
    // two.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), design::VeltoRadius::md,
                            design::VeltoRadius::md);
}

CountTintBox::CountTintBox(Fill fill, QWidget *parent)
    : QWidget(parent)
    , m_fill(std::move(fill))
{}

// Asks m_fill at each painting, so the colour follows the palette in force; the function must not
// be empty.
void CountTintBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fill(design::VeltoColors::of(this)));
    painter.drawRoundedRect(QRectF(rect()), design::VeltoRadius::sm, design::VeltoRadius::sm);
}

void CountFooterBox::paintEvent(QPaintEvent *)
{
    const design::VeltoColors &colors = design::VeltoColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const double radius = design::VeltoRadius::md;
    // Square at the top, where it meets the lines; rounded at the bottom.
    QPainterPath path;
    path.moveTo(box.topLeft());
    path.lineTo(box.topRight());
    path.lineTo(box.right(), box.bottom() - radius);
    path.quadTo(box.bottomRight(), QPointF(box.right() - radius, box.bottom()));
    path.lineTo(box.left() + radius, box.bottom());
    path.quadTo(box.bottomLeft(), QPointF(box.left(), box.bottom() - radius));
    path.closeSubpath();
    painter.fillPath(path, colors.surface);
    painter.fillRect(QRectF(box.left(), box.top(), box.width(), 1), colors.border);
}

CountStickyFooter::CountStickyFooter(QWidget *footer, QWidget *anchor, QWidget *parent)
    : QWidget(parent)
    , m_footer(footer)
    , m_anchor(anchor)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    footer->installEventFilter(this);
    follow();
}

QSize CountStickyFooter::sizeHint() const
{
    return m_footer ? m_footer->sizeHint() : QSize();
}

QSize CountStickyFooter::minimumSizeHint() const
{
    return m_footer ? m_footer->minimumSizeHint() : QSize();
}

// Lifts by as much as the footer hangs below the viewport, but not above the anchor. Top 900,
// height 60 and viewport bottom 700 give 260; with the anchor at 800 it stops at 100. A footer
// already in view gives 0.
int CountStickyFooter::liftFor(int top, int height, int anchorTop, int viewportBottom)
{
    const int most = std::max(0, top - anchorTop);
    return std::clamp(top + height - viewportBottom, 0, most);
}

bool CountStickyFooter::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        follow();
        break;
    case QEvent::Show:
        // The page may have been put in its scroller after this joined it.
        follow();
        [[fallthrough]];
    case QEvent::Move:
    case QEvent::Resize:
        place();
        schedule();
        break;
    case QEvent::Hide:
        // The footer is a sibling, so hiding this holder does not hide it by itself.
        if (m_footer)
            m_footer->hide();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool CountStickyFooter::eventFilter(QObject *watched, QEvent *event)
{
    // The holder's size hint is the footer's, so the layout has to be told when that changes.
    if (watched == m_footer && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    else if (watched == m_viewport && event->type() == QEvent::Resize)
        schedule();
    return QWidget::eventFilter(watched, event);
}

// Can be called repeatedly: with the same viewport it changes no connection, so scrolling is not
// heard twice.
void CountStickyFooter::follow()
{
    // The footer sits beside this holder, over the page, and listens to the nearest vertical
    // scroller above it.
    if (m_footer && m_footer->parentWidget() != parentWidget()) {
        // setParent hides a widget, so it is shown again if the holder is meant to be visible.
        m_footer->setParent(parentWidget());
        if (parentWidget() && isVisibleTo(parentWidget()))
            m_footer->show();
    }
    QAbstractScrollArea *scroller = nullptr;
    for (QWidget *up = parentWidget(); up && !scroller; up = up->parentWidget())
        scroller = qobject_cast<QAbstractScrollArea *>(up);
    QWidget *viewport = scroller ? scroller->viewport() : nullptr;
    if (viewport == m_viewport)
        return;
    if (m_viewport) {
        m_viewport->removeEventFilter(this);
        if (auto *old = qobject_cast<QAbstractScrollArea *>(m_viewport->parentWidget()))
            disconnect(old->verticalScrollBar(), nullptr, this, nullptr);
    }
    m_viewport = viewport;
    if (scroller) {
        viewport->installEventFilter(this);
        connect(scroller->verticalScrollBar(), &QScrollBar::valueChanged, this,
                [this] { schedule(); });
    }
    schedule();
}

// Many scroll and resize events in one turn lead to a single measurement, made when the event loop
// comes round. The flag is cleared first, so measuring can ask for another.
void CountStickyFooter::schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        measure();
    });
}

void CountStickyFooter::measure()
{
    QWidget *parent = parentWidget();
    if (!parent || !m_anchor || !m_viewport || !isVisible())
        return;
    // Through the screen: the scroller's viewport is above the parent, the anchor below it.
    const int anchorTop = parent->mapFromGlobal(m_anchor->mapToGlobal(QPoint(0, 0))).y();
    const int viewportBottom
        = parent->mapFromGlobal(m_viewport->mapToGlobal(QPoint(0, m_viewport->height()))).y();
    // Measured from the holder, which is not lifted, so the present lift does not feed into the
    // next one.
    const int lift = liftFor(y(), height(), anchorTop, viewportBottom);
    if (lift != m_lift) {
        m_lift = lift;
        place();
    }
}

void CountStickyFooter::place()
{
    if (!m_footer || m_footer->parentWidget() != parentWidget())
        return;
    m_footer->setGeometry(geometry().translated(0, -m_lift));
    m_footer->setVisible(isVisible());
    // Brought to the front, as the lifted footer overlaps the lines beside it.
    m_footer->raise();
}

} // namespace velto::inventory
