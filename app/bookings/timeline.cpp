/*
 * Sorts a day's bookings into one lane per table and paints them as blocks along an hour axis that
 * can be hovered, pressed and scrolled sideways. setSpec takes in new content and discards the old
 * layout; blocks() lays it out again on demand, and painting, hit-testing, tooltips and the item
 * methods share the resulting indexes. Painting writes straight into a raster image where the
 * target is one and goes through QPainter otherwise, with captions and icons kept as images
 * between frames. The scroll area takes its height from the lanes, and the outer view swaps the
 * whole card for a loading, error or empty widget.
 */
#include "bookings/timeline.h"

#include "platform/charts/painter_text.h"
#include "platform/charts/raster.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/press.h"
#include "state/data/core_providers.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStaticText>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>
#include <optional>
#include <utility>

namespace velto::bookings {

namespace {

constexpr double kTimelineIconSize = 12;
constexpr double kTimelineIconGap = 4;
// Used in pairs: caption() makes the image larger by this on both sides and draws the text that
// far in, and drawCaption() moves the image back by the same amount. Changing one without the
// other shifts the text.
constexpr double kCaptionRoom = 1;

// The card's radius, on the inner edge of its one-pixel border.
constexpr double kInsideRadius = design::VeltoRadius::card - 0.5;

// A corner's clip while it lives; none for what stays clear of the corners.
class CornerClip
{
public:
    // A null path leaves m_painter null, so nothing is saved here and nothing is restored by the
    // destructor.
    CornerClip(QPainter &painter, const QPainterPath *path)
        : m_painter(path ? &painter : nullptr)
    {
        if (m_painter) {
            m_painter->save();
            m_painter->setClipPath(*path, Qt::IntersectClip);
        }
    }
    ~CornerClip()
    {
        if (m_painter)
            m_painter->restore();
    }
    // A copy would call restore() a second time for one save() and unbalance the painter's state
    // stack.
    CornerClip(const CornerClip &) = delete;
    CornerClip &operator=(const CornerClip &) = delete;
    // While this is true the drawing has to go through QPainter: the rasteriser is handed
    // raster->clip and not the painter's rounded clip path.
    [[nodiscard]] bool active() const { return m_painter != nullptr; }

private:
    QPainter *m_painter;
};

} // namespace

// Lanes follow the order of the active tables. A booking on several tables appears in each of
// their lanes, one without tables goes to a last lane, and one whose ids match no active table
// lands in none.
std::vector<TimelineLane> timelineLanes(const QList<api::FloorTable> &activeTables,
                                        const QList<api::BookingView> &bookings,
                                        const QString &noTableLabel)
{
    std::vector<TimelineLane> lanes;
    // The extra place is for the lane of bookings without a table.
    lanes.reserve(std::size_t(activeTables.size()) + 1);
    QHash<QString, std::size_t> laneOf;
    for (const api::FloorTable &table : activeTables) {
        // The index is read before the push, so it is the position the new lane is about to take.
        laneOf.insert(table.id, lanes.size());
        lanes.push_back(
            {table.id, table.label + QStringLiteral(" · ") + QString::number(table.seats), {}});
    }
    // One pass over the day keeps each lane in the day's order.
    TimelineLane none{QStringLiteral("__none"), noTableLabel, {}};
    for (const api::BookingView &booking : bookings) {
        if (booking.tableIds.isEmpty()) {
            none.bookings.append(booking);
            continue;
        }
        for (qsizetype i = 0; i < booking.tableIds.size(); ++i) {
            const auto lane = laneOf.constFind(booking.tableIds[i]);
            // A table named twice still draws the booking once in its lane.
            if (lane != laneOf.constEnd() && booking.tableIds.indexOf(booking.tableIds[i]) == i)
                lanes[*lane].bookings.append(booking);
        }
    }
    // The lane without a table exists when some booking needs it, and it comes after the tables,
    // so the indexes in laneOf stay right.
    if (!none.bookings.isEmpty())
        lanes.push_back(std::move(none));
    return lanes;
}

int timelineContentWidth(int available, std::size_t ticks)
{
    // The widest of three demands wins. With 12 ticks the hours ask for 64 * 12 = 768 plus the
    // label column, which beats 720; with 5 ticks they ask for 320 plus that column. Passing 0 as
    // available gives the plain minimum.
    return std::max({available, 720, int(64 * ticks) + kTimelineLabelWidth});
}

BookingsTimeline::BookingsTimeline(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("bookings-timeline-lanes"));
    // Without tracking, Qt reports moves only while a button is held, and hovering would not be
    // noticed.
    setMouseTracking(true);
    kit::installPaintedItemsAccessibility();
    // One rest on a block warms it once; setHovered starts the timer anew when the block changes.
    m_dwell.setSingleShot(true);
    m_dwell.setInterval(kit::DashPressable::kIntentDwellMs);
    connect(&m_dwell, &QTimer::timeout, this, [this] { warm(m_hovered); });
}

// The part of a caption's key shared by a whole run of captions, built once per paint and not once
// per block. Whatever changes the drawn pixels, apart from the text and its width, has to be in
// here, or caption() would return an image drawn for another look.
QString BookingsTimeline::captionLook(const QFont &font, const QColor &ink, qreal ratio) const
{
    return font.key() + QChar(0x1F) + QString::number(ink.rgba()) + QChar(0x1F)
           + QString::number(ratio) + QChar(0x1F) + QString::number(int(layoutDirection()));
}

// Finds or draws the image of a text elided to width. It looks first among the captions used since
// the last setSpec, then among those of the spec before, and draws as a last resort. The look must
// describe the same font, ink and ratio that are passed beside it. The reference points into
// m_shownCaptions, so use it before asking for another caption.
const TimelineCaption &BookingsTimeline::caption(const QString &text, int width,
                                                 const QString &look, const QFont &font,
                                                 const QColor &ink, qreal ratio)
{
    QString key;
    key.reserve(text.size() + look.size() + 8);
    key += text;
    // The separator keeps neighbouring fields apart: a text ending in 1 with width 20 must not
    // give the same key as the text without that 1 and width 120.
    key += QChar(0x1F);
    key += QString::number(width);
    key += QChar(0x1F);
    key += look;
    auto shown = m_shownCaptions.constFind(key);
    if (shown != m_shownCaptions.constEnd())
        return *shown;
    auto kept = m_captions.constFind(key);
    if (kept == m_captions.constEnd()) {
        const QFontMetrics metrics(font);
        // The text is elided before layout, so the size kept with the image is that of the
        // shortened text, which callers use to align it.
        QStaticText laid(metrics.horizontalAdvance(text) <= width
                             ? text
                             : metrics.elidedText(text, Qt::ElideRight, width));
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), font);
        TimelineCaption made;
        made.size = laid.size();
        // A pixel of room on each side for the glyphs' overhang.
        const QSizeF room = made.size + QSizeF(2 * kCaptionRoom, 2 * kCaptionRoom);
        // In device pixels, with one more each way to cover rounding. A 40 by 16 text at ratio 2
        // needs 42 by 18 with its room, so the image is 85 by 37.
        made.image
            = QImage((room * ratio).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
        made.image.setDevicePixelRatio(ratio);
        made.image.fill(Qt::transparent);
        {
            QPainter painter(&made.image);
            painter.setFont(font);
            painter.setPen(ink);
            painter.setLayoutDirection(layoutDirection());
            painter.drawStaticText(QPointF(kCaptionRoom, kCaptionRoom), laid);
        }
        kept = m_captions.insert(key, std::move(made));
    }
    // Entering a kept caption here marks it as in use, which carries it over the next setSpec.
    return *m_shownCaptions.insert(key, *kept);
}

void BookingsTimeline::drawCaption(QPainter &painter, const TimelineCaption &text,
                                   const QPointF &at) const
{
    // On whole device pixels a kept image is copied, not resampled.
    const qreal ratio = text.image.devicePixelRatio();
    // At ratio 2, a caption placed at x 10.3 starts at 9.3 with its room; 9.3 * 2 = 18.6 rounds to
    // 19, so the image is drawn at 9.5, a whole device pixel.
    painter.drawImage(QPointF(std::round((at.x() - kCaptionRoom) * ratio) / ratio,
                              std::round((at.y() - kCaptionRoom) * ratio) / ratio),
                      text.image);
}

// Into a raster image (a thousand one-pixel spans of QPainter's fill cost more than the rest of
// the frame) by our rasteriser; what reaches into a corner by QPainter, under the corner's clip.
void BookingsTimeline::fillPixels(QPainter &painter,
                                  const std::optional<platform::charts::RasterTarget> &raster,
                                  const QRect &rect, const QColor &color) const
{
    const CornerClip corner(painter, cornerPath(rect));
    if (!raster || corner.active()) {
        painter.fillRect(rect, color);
        return;
    }
    // Both edges are mapped and rounded separately, instead of the width, so rectangles that share
    // an edge also meet on the same device pixel.
    const QPointF from = raster->map(QPointF(rect.topLeft()));
    const QPointF to = raster->map(QPointF(rect.x() + rect.width(), rect.y() + rect.height()));
    // QRect's two-point constructor includes its last point, hence the minus one. If map doubles
    // coordinates, a line at x 10 with width 1 runs from 20 to 22 and fills pixels 20 and 21.
    platform::charts::rasterFillRect(*raster->image,
                                     QRect(QPoint(qRound(from.x()), qRound(from.y())),
                                           QPoint(qRound(to.x()) - 1, qRound(to.y()) - 1)),
                                     color, raster->clip);
}

// Returns the rounded path if the rectangle comes near a corner of the card, else null. It reads
// the m_inside and m_insidePath that paintEvent set for the current paint, and the pointer refers
// to that member.
const QPainterPath *BookingsTimeline::cornerPath(const QRectF &rect) const
{
    if (m_inside.isEmpty())
        return nullptr;
    const QRectF shown = rect & m_inside;
    if (shown.isEmpty())
        return nullptr;
    const double reach = kInsideRadius + 1;
    const bool side
        = shown.left() < m_inside.left() + reach || shown.right() > m_inside.right() - reach;
    const bool end
        = shown.top() < m_inside.top() + reach || shown.bottom() > m_inside.bottom() - reach;
    // A corner needs both a near side and a near end. A rule across the full width at mid-height
    // touches both sides but no end, so it keeps the cheaper drawing.
    return side && end ? &m_insidePath : nullptr;
}

void BookingsTimeline::setFrame(QWidget *frame)
{
    // The frame must be an ancestor of the timeline, since paintEvent maps its origin with
    // mapFrom.
    m_frame = frame;
    update();
}

void BookingsTimeline::setSpec(Spec spec)
{
    // Captions of the last drawing stay; older ones go.
    m_captions = std::move(m_shownCaptions);
    // A moved-from container has no promised content, so it is emptied explicitly.
    m_shownCaptions.clear();
    m_spec = std::move(spec);
    // No widget has a width of -1, so the next blocks() call lays out anew. This is needed even at
    // an unchanged width, because the old blocks point at bookings of the spec just replaced.
    m_laidWidth = -1;
    // Both are indexes into the old block list and could name a different booking in the new one.
    m_hovered = -1;
    m_pressed = -1;
    m_dwell.stop();
    // The scroll area reads these minimums: the width decides whether the sideways bar is needed,
    // the height becomes its own.
    setMinimumWidth(timelineContentWidth(0, m_spec.ticks.size()));
    setMinimumHeight(kTimelineHeaderHeight + kTimelineLaneHeight * int(m_spec.lanes.size()));
    updateGeometry();
    update();
}

QSize BookingsTimeline::sizeHint() const
{
    return {timelineContentWidth(0, m_spec.ticks.size()),
            kTimelineHeaderHeight + kTimelineLaneHeight * int(m_spec.lanes.size())};
}

// Maps a percentage of the day's axis to an x in the widget. With 800 pixels between the label
// column and the end gap, 25 percent lies 200 pixels past the labels, counted leftwards in
// right-to-left layout.
double BookingsTimeline::timeX(double percent) const
{
    const double area = std::max(0, width() - kTimelineLabelWidth - kTimelineEndGap);
    const double offset = percent / 100.0 * area;
    // The start side is the right one in right-to-left text.
    if (layoutDirection() == Qt::RightToLeft)
        return width() - kTimelineLabelWidth - offset;
    return kTimelineLabelWidth + offset;
}

// Lays out on the first call after a change of spec, width or direction and returns the kept list
// otherwise. Blocks come lane by lane, in booking order; that position is the index used for
// hovering, pressing and accessibility. The booking pointers refer into m_spec and last until the
// next setSpec.
const std::vector<TimelineBlock> &BookingsTimeline::blocks() const
{
    if (m_laidWidth == width() && m_laidDirection == layoutDirection())
        return m_blocks;
    m_laidWidth = width();
    m_laidDirection = layoutDirection();
    m_blocks.clear();
    const double area = std::max(0, width() - kTimelineLabelWidth - kTimelineEndGap);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (std::size_t lane = 0; lane < m_spec.lanes.size(); ++lane) {
        const double top = kTimelineHeaderHeight + double(lane) * kTimelineLaneHeight + 6;
        for (const api::BookingView &booking : m_spec.lanes[lane].bookings) {
            const BlockSpan span = m_spec.span ? m_spec.span(booking) : BlockSpan{};
            const double blockWidth = span.width / 100.0 * area;
            const double start = timeX(span.left);
            // In right-to-left layout timeX gives the block's right edge, because time runs
            // leftwards, so its width is taken off to reach the left one.
            const double x = rtl ? start - blockWidth : start;
            // A block without width is kept in the list as well, so indexes stay in step with the
            // bookings; painting and hit-testing pass over it.
            m_blocks.push_back(
                {&booking, QRectF(x, top, blockWidth, 32), m_spec.held && m_spec.held(booking)});
        }
    }
    return m_blocks;
}

const TimelineBlock *BookingsTimeline::blockAt(const QPointF &point) const
{
    const int index = blockIndexAt(point);
    return index < 0 ? nullptr : &blocks()[std::size_t(index)];
}

// Returns the index of the topmost block at the point, or -1. The header test uses headerTop(), so
// a header that has moved down with the scroll also shields the blocks beneath it.
int BookingsTimeline::blockIndexAt(const QPointF &point) const
{
    // Under the header nothing is pressed.
    const int top = headerTop();
    if (point.y() >= top && point.y() < top + kTimelineHeaderHeight)
        return -1;
    const std::vector<TimelineBlock> &laid = blocks();
    // Later blocks lie on top.
    for (std::size_t i = laid.size(); i-- > 0;)
        if (laid[i].rect.width() > 0 && laid[i].rect.contains(point))
            return int(i);
    return -1;
}

int BookingsTimeline::itemCount() const
{
    return int(blocks().size());
}

// An index out of range or a spec without a tooltip function gives an empty name.
QString BookingsTimeline::itemName(int item) const
{
    return item >= 0 && item < itemCount() && m_spec.tooltip
               ? m_spec.tooltip(*blocks()[std::size_t(item)].booking)
               : QString();
}

QRect BookingsTimeline::itemRect(int item) const
{
    return item >= 0 && item < itemCount() ? blocks()[std::size_t(item)].rect.toAlignedRect()
                                           : QRect();
}

bool BookingsTimeline::itemPressable(int item) const
{
    return item >= 0 && item < itemCount() && bool(m_spec.onOpen);
}

void BookingsTimeline::pressItem(int item)
{
    // itemPressable checks both the range and the presence of onOpen, so -1 or a spec without a
    // handler does nothing.
    if (itemPressable(item))
        m_spec.onOpen(*blocks()[std::size_t(item)].booking);
}

void BookingsTimeline::setHovered(int block)
{
    // Moves within one block end here, so they do not restart the dwell timer.
    if (block == m_hovered)
        return;
    m_hovered = block;
    setCursor(block < 0 ? Qt::ArrowCursor : Qt::PointingHandCursor);
    // start() on a running timer begins the wait again, so sliding from one block to the next
    // counts the dwell from the second.
    if (block < 0)
        m_dwell.stop();
    else
        m_dwell.start();
    update();
}

void BookingsTimeline::warm(int block)
{
    // The index is checked at the moment of use, since the timer delivers whatever m_hovered holds
    // when it fires.
    if (block >= 0 && block < itemCount() && m_spec.onWarm)
        m_spec.onWarm(*blocks()[std::size_t(block)].booking);
}

// The returned reference points into m_icons and may not outlive the next call, which can clear or
// grow that cache; paintBlocks therefore keeps copies.
const QImage &BookingsTimeline::icon(const QString &name, const QColor &color, qreal ratio)
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QString key = name + QChar(0x1F) + QString::number(color.rgba()) + QChar(0x1F)
                        + QString::number(ratio) + (rtl ? QStringLiteral("r") : QString());
    auto kept = m_icons.constFind(key);
    if (kept != m_icons.constEnd())
        return *kept;
    // Rounded up so the icon is not cut at fractional ratios: 12 * 1.1 = 13.2 gives 14 pixels.
    const int side = int(std::ceil(kTimelineIconSize * ratio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        design::paintVeltoIcon(painter, QRectF(0, 0, kTimelineIconSize, kTimelineIconSize), name,
                               color, Qt::transparent, rtl);
    }
    // A theme or language switch leaves a few looks behind; they are few and small.
    if (m_icons.size() > 32)
        m_icons.clear();
    return *m_icons.insert(key, std::move(image));
}

// Paints from back to front: hour lines, lane rules, the edge of the label column, labels, then
// blocks. The header goes first when it sits at the top and last when it is scrolled over the
// lanes.
void BookingsTimeline::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int rows = int(m_spec.lanes.size());
    const int lanesBottom = kTimelineHeaderHeight + rows * kTimelineLaneHeight;
    const QRect labels
        = rtl ? QRect(width() - kTimelineLabelWidth, 0, kTimelineLabelWidth, height())
              : QRect(0, 0, kTimelineLabelWidth, height());
    std::optional<platform::charts::RasterTarget> raster
        = platform::charts::rasterEngineTarget(painter);
    // In a card, nothing covers its border: a rectangle's clip for all, and the rounded one only
    // for what reaches into a corner (a path's clip costs QPainter far more).
    m_inside = {};
    m_insidePath = {};
    if (m_frame) {
        // The frame's origin in timeline coordinates moves as the content scrolls, so this is
        // worked out anew for each paint. The inset leaves the border pixel untouched.
        const QRect inside
            = QRect(mapFrom(m_frame, QPoint(0, 0)), m_frame->size()).adjusted(1, 1, -1, -1);
        m_inside = QRectF(inside);
        m_insidePath.addRoundedRect(m_inside, kInsideRadius, kInsideRadius);
        if (raster) {
            const QPointF from = raster->map(QPointF(inside.topLeft()));
            const QPointF to
                = raster->map(QPointF(inside.x() + inside.width(), inside.y() + inside.height()));
            // The rasteriser takes its clip as an argument and does not see the one set on the
            // painter, so both are narrowed to the same rectangle.
            raster->clip &= QRect(QPoint(qRound(from.x()), qRound(from.y())),
                                  QPoint(qRound(to.x()) - 1, qRound(to.y()) - 1));
        }
        painter.setClipRect(inside, Qt::IntersectClip);
    }

    const int stickyTop = headerTop();
    if (stickyTop == 0)
        paintHeader(painter, raster, colors, 0);

    // Lanes: each line one pixel wide, where an aliased pen puts it; an hour line runs down all
    // lanes at once, under the rules.
    if (rows > 0) {
        const QColor hourColor = design::withAlpha(colors.border, 0.4);
        for (const HourTick &tick : m_spec.ticks)
            fillPixels(painter, raster,
                       QRect(int(std::floor(timeX(tick.left))), kTimelineHeaderHeight, 1,
                             lanesBottom - kTimelineHeaderHeight + 1),
                       hourColor);
    }
    // Rules lie between lanes: three lanes get two, and none is drawn below the last.
    for (int lane = 0; lane + 1 < rows; ++lane)
        fillPixels(painter, raster,
                   QRect(0, kTimelineHeaderHeight + (lane + 1) * kTimelineLaneHeight, width(), 1),
                   colors.border);
    const int edge = rtl ? width() - kTimelineLabelWidth : kTimelineLabelWidth;
    fillPixels(painter, raster, QRect(edge, 0, 1, height()), colors.border);
    const QFont laneFont = design::DashType::bodyMedium().font();
    const qreal ratio = devicePixelRatioF();
    const QString laneLook = captionLook(laneFont, colors.text, ratio);
    for (int lane = 0; lane < rows; ++lane) {
        const int top = kTimelineHeaderHeight + lane * kTimelineLaneHeight;
        const QRect label(labels.x() + 8, top, kTimelineLabelWidth - 16, kTimelineLaneHeight);
        // The caption is drawn before the next turn asks for another one, which could move the
        // entry this refers to.
        const TimelineCaption &text = caption(m_spec.lanes[std::size_t(lane)].label, label.width(),
                                              laneLook, laneFont, colors.text, ratio);
        const QSizeF size = text.size;
        const QPointF at(rtl ? label.right() - size.width() : label.left(),
                         top + (kTimelineLaneHeight - size.height()) / 2);
        const CornerClip corner(painter, cornerPath(QRectF(at, size)));
        drawCaption(painter, text, at);
    }
    paintBlocks(painter, raster, colors);
    // Scrolled under the page's top, the header covers the lanes it passes over with the card's
    // own fill.
    if (stickyTop > 0) {
        // paintHeader fills with a colour at 0.4 alpha, so without this fill the lanes would show
        // through it.
        fillPixels(painter, raster, QRect(0, stickyTop, width(), kTimelineHeaderHeight),
                   colors.surface);
        paintHeader(painter, raster, colors, stickyTop);
    }
}

void BookingsTimeline::paintHeader(QPainter &painter,
                                   const std::optional<platform::charts::RasterTarget> &raster,
                                   const design::VeltoColors &colors, int top)
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int labelX = rtl ? width() - kTimelineLabelWidth : 0;
    fillPixels(painter, raster, QRect(0, top, width(), kTimelineHeaderHeight),
               design::withAlpha(colors.surfaceMuted, 0.4));
    // The rule takes the pixel row just below the header band, where the first lane begins.
    fillPixels(painter, raster, QRect(0, top + kTimelineHeaderHeight, width(), 1), colors.border);
    painter.setFont(design::DashType::small().font());
    painter.setPen(colors.textMuted);
    const QRect headerLabel(labelX + 8, top, kTimelineLabelWidth - 16, kTimelineHeaderHeight);
    {
        const CornerClip corner(painter, cornerPath(headerLabel));
        platform::charts::drawChartText(
            painter, headerLabel, int((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter),
            m_spec.tableHeader);
    }
    // Set before the metrics are taken, since they are read from the painter's current font and
    // then place the hour texts.
    painter.setFont(design::DashType::mono().withSize(11).font());
    const QFontMetrics tickMetrics(painter.font());
    for (const HourTick &tick : m_spec.ticks) {
        const QString text
            = m_spec.hourLabel ? m_spec.hourLabel(tick.hour) : QString::number(tick.hour);
        const int textWidth = tickMetrics.horizontalAdvance(text);
        // Centres the hour over its line: a text 20 wide at timeX 300 starts at 290.
        const double x = timeX(tick.left) - textWidth / 2.0;
        const CornerClip corner(painter,
                                cornerPath(QRectF(x, top + 6, textWidth, tickMetrics.height())));
        platform::charts::drawChartText(painter, QPointF(x, top + 6 + tickMetrics.ascent()), text);
    }
}

// The y at which the header is drawn: 0, or the top of the visible part once the timeline is
// scrolled up past its beginning. Painting and hit-testing both ask here, so they agree.
int BookingsTimeline::headerTop() const
{
    const QRect shown = visibleRegion().boundingRect();
    if (shown.isEmpty())
        return 0;
    // The header stays inside the timeline, above its last lane's bottom.
    const int lowest = std::max(0, height() - kTimelineHeaderHeight - kTimelineLaneHeight);
    // At the minimum height with three lanes, the limit is two lane heights, so the header stops
    // with its bottom at the top of the last lane. The lower bound of 0 above also keeps the
    // limits in the order std::clamp requires.
    return std::clamp(shown.top(), 0, lowest);
}

// Blocks, later ones over earlier ones: on a raster image (the window's backing store, or an image
// the timeline is rendered into) our rasteriser fills and outlines them, as the charts draw their
// rounded boxes; QPainter's stroker costs most of a frame there.
void BookingsTimeline::paintBlocks(QPainter &painter,
                                   const std::optional<platform::charts::RasterTarget> &raster,
                                   const design::VeltoColors &colors)
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont blockFont = design::DashType::smallMedium().font();
    const qreal ratio = devicePixelRatioF();
    const QColor warning = design::DashToneColors::foreground(design::DashTone::Warning, colors);
    const QColor seatedBorder = design::withAlpha(colors.text, 0.3);
    const QColor heldBorder = design::withAlpha(warning, 0.6);
    const QString plainLook = captionLook(blockFont, colors.text, ratio);
    const QString heldLook = captionLook(blockFont, warning, ratio);
    // Copied, not referenced: the second icon() call may clear the cache the first result lives
    // in. QImage shares its pixels, so the copy is cheap.
    const QImage seatedIcon = icon(QStringLiteral("armchair"), colors.text, ratio);
    const QImage heldIcon = icon(QStringLiteral("calendar-clock"), warning, ratio);
    const std::vector<TimelineBlock> &laid = blocks();
    for (std::size_t index = 0; index < laid.size(); ++index) {
        const TimelineBlock &block = laid[index];
        if (block.rect.width() <= 0)
            continue;
        const bool seated = block.booking->status == QLatin1String("seated");
        QColor fill = colors.surface;
        QColor border = colors.border;
        QColor ink = colors.text;
        const QImage *mark = nullptr;
        // Seated wins over held: a booking that is both gets the seated fill, border, icon and
        // plain ink.
        if (seated) {
            fill = colors.surfaceMuted;
            border = seatedBorder;
            mark = &seatedIcon;
        } else if (block.held) {
            fill = colors.warningSoft;
            border = heldBorder;
            ink = warning;
            mark = &heldIcon;
        }
        if (int(index) == m_hovered || int(index) == m_pressed)
            fill = design::lerpColor(fill, colors.text, 0.05);
        // A one-pixel stroke spreads half a pixel to each side of its path. For a block from 100
        // to 160 the path runs from 100.5 to 159.5, and the stroke stays within the block.
        const QRectF outline = block.rect.adjusted(0.5, 0.5, -0.5, -0.5);
        // Lives to the end of this turn, so the icon and caption are clipped to the corner too;
        // the early continues restore the painter through its destructor.
        const CornerClip corner(painter, cornerPath(block.rect));
        if (raster && !corner.active()) {
            platform::charts::rasterRoundedRect(
                *raster->image,
                QRectF(raster->map(outline.topLeft()), raster->map(outline.bottomRight())),
                6 * raster->scale, fill, border, raster->scale, raster->clip);
        } else {
            painter.setPen(QPen(border, 1));
            painter.setBrush(fill);
            painter.drawRoundedRect(outline, 6, 6);
        }
        // Room for the content: a block 50 wide leaves 34, and after an icon and its gap, 16
        // together, 18 for the caption.
        QRectF area = block.rect.adjusted(8, 0, -8, 0);
        if (area.width() < 1)
            continue;
        // A block too narrow for its icon still gets a caption: at 26 wide, 10 pixels remain, so
        // the icon is left out and the text is elided to 10.
        if (mark && area.width() >= kTimelineIconSize) {
            const double top = area.top() + (area.height() - kTimelineIconSize) / 2;
            const double left = rtl ? area.right() - kTimelineIconSize : area.left();
            painter.drawImage(
                QPointF(std::round(left * ratio) / ratio, std::round(top * ratio) / ratio), *mark);
            const double taken = kTimelineIconSize + kTimelineIconGap;
            area = rtl ? area.adjusted(0, 0, -taken, 0) : area.adjusted(taken, 0, 0, 0);
            if (area.width() < 1)
                continue;
        }
        // The look follows the same choice as ink, with seated before held; if the two differed,
        // the cache would keep an image in the wrong colour under that key.
        const TimelineCaption &text = caption(
            block.booking->guestName + QStringLiteral(" · ")
                + QString::number(block.booking->partySize),
            int(area.width()), block.held && !seated ? heldLook : plainLook, blockFont, ink, ratio);
        const QSizeF size = text.size;
        drawCaption(painter, text,
                    QPointF(rtl ? area.right() - size.width() : area.left(),
                            area.top() + (area.height() - size.height()) / 2));
    }
}

void BookingsTimeline::mouseMoveEvent(QMouseEvent *event)
{
    setHovered(blockIndexAt(event->position()));
    QWidget::mouseMoveEvent(event);
}

void BookingsTimeline::mousePressEvent(QMouseEvent *event)
{
    // Other buttons go to QWidget, whose default leaves the press to the parent.
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = blockIndexAt(event->position());
    if (m_pressed >= 0) {
        m_dwell.stop();
        // A press shows intent enough, so the booking is warmed at once and the stopped timer does
        // not repeat it.
        warm(m_pressed);
        update();
    }
}

void BookingsTimeline::mouseReleaseEvent(QMouseEvent *event)
{
    // Cleared before pressItem runs the handler, so no press is left pending whatever the handler
    // does.
    const int pressed = std::exchange(m_pressed, -1);
    if (pressed >= 0)
        update();
    // A press that slid off its block opens nothing.
    const int released = blockIndexAt(event->position());
    // The test for a real block matters: pressing and releasing on empty ground gives -1 both
    // times, which would otherwise count as a match.
    if (released >= 0 && released == pressed && event->button() == Qt::LeftButton)
        pressItem(released);
}

void BookingsTimeline::leaveEvent(QEvent *event)
{
    setHovered(-1);
    QWidget::leaveEvent(event);
}

bool BookingsTimeline::event(QEvent *event)
{
    // Tooltips are looked up per block at the moment Qt asks, since the blocks are not widgets.
    // Over empty ground any tip still showing is hidden.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const TimelineBlock *block = blockAt(help->pos());
        if (block && m_spec.tooltip)
            QToolTip::showText(help->globalPos(), m_spec.tooltip(*block->booking), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

TimelineShows timelineShows(const platform::AsyncValue<QList<api::FloorTable>> &tables,
                            const platform::AsyncValue<QList<api::BookingView>> &day,
                            bool anyActiveTable)
{
    // Waiting on either value comes before a failure of the other: with the tables failed and the
    // day still awaited, the result is Loading. If both have failed, the tables are reported.
    if (state::awaitingFirst(tables) || state::awaitingFirst(day))
        return TimelineShows::Loading;
    if (state::failedFirst(tables))
        return TimelineShows::TablesFailed;
    if (state::failedFirst(day))
        return TimelineShows::DayFailed;
    return anyActiveTable ? TimelineShows::Lanes : TimelineShows::NoTables;
}

// The initialisers build on one another, timeline, scroller, then card, so the members must be
// declared in that order. setWidget in the scroller makes it the owner of the timeline, which
// starts without a parent.
TimelineView::TimelineView(QWidget *parent)
    : QWidget(parent)
    , m_timeline(new BookingsTimeline)
    , m_scroller(new TimelineScroller(m_timeline))
    , m_frame(new kit::DashCard(m_scroller, this, 0))
{
    m_frame->setObjectName(QStringLiteral("bookings-timeline"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_frame);
}

// Puts one state widget in place of the card, or brings the card back when state is null. The
// shown string identifies what is displayed, so the callers can tell when nothing has changed.
void TimelineView::replaceState(QWidget *state, const QString &shown)
{
    // Later: the state going may be the one whose retry is running.
    if (m_state) {
        // Hidden at once, because deletion waits for the event loop and the old state would
        // otherwise share the column with the new one.
        m_state->hide();
        m_state->deleteLater();
    }
    m_state = state;
    m_stateShown = shown;
    m_frame->setVisible(!state);
    if (state) {
        layout()->addWidget(state);
        state->show();
    }
}

void TimelineView::showLanes()
{
    if (m_state)
        replaceState(nullptr, {});
}

void TimelineView::showLoading()
{
    const QString shown = QStringLiteral("loading");
    // The same state asked for again keeps its widget instead of building a new one.
    if (m_state && m_stateShown == shown)
        return;
    auto *placeholder = kit::dashSkeleton(std::nullopt, 176, design::VeltoRadius::card, this);
    placeholder->setObjectName(QStringLiteral("bookings-timeline-loading"));
    replaceState(placeholder, shown);
}

void TimelineView::showError(const QString &message, std::function<void()> retry, bool retrying)
{
    // Stored even when the widget stays: its button calls whatever m_retry holds at the click, so
    // a kept error widget runs the newest retry.
    m_retry = std::move(retry);
    const QString shown = QStringLiteral("error") + QChar(0x1F) + message;
    // For the same message just the button's loading mark changes; a different message falls
    // through and builds a new widget.
    if (auto *same = dynamic_cast<kit::DashErrorState *>(m_state.data());
        same && m_stateShown == shown) {
        if (kit::DashButton *button = same->retryButton())
            button->setLoading(retrying);
        return;
    }
    auto *error = new kit::DashErrorState(
        message,
        [this] {
            if (m_retry)
                m_retry();
        },
        retrying, true, this);
    error->setObjectName(QStringLiteral("bookings-timeline-error"));
    replaceState(error, shown);
}

void TimelineView::showNoTables(const QString &title, const QString &hint)
{
    const QString shown = QStringLiteral("empty") + QChar(0x1F) + title + QChar(0x1F) + hint;
    if (m_state && m_stateShown == shown)
        return;
    auto *empty
        = new kit::DashEmptyState(title, hint, QStringLiteral("armchair"), nullptr, true, this);
    empty->setObjectName(QStringLiteral("bookings-timeline-empty"));
    replaceState(empty, shown);
}

TimelineScroller::TimelineScroller(BookingsTimeline *timeline, QWidget *parent)
    : QScrollArea(parent)
    , m_timeline(timeline)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Fixed takes the height from sizeHint(), so with the vertical bar off the lanes are shown in
    // full and any vertical scrolling is left to what surrounds this widget.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setWidget(timeline);
    // The card's fill shows through: the scroll and the timeline paint no background of their
    // own (setWidget turns the timeline's on).
    viewport()->setAutoFillBackground(false);
    timeline->setAutoFillBackground(false);
    timeline->setFrame(this);
    // The bar is laid out by the scroll area, in a holder of its own.
    horizontalScrollBar()->installEventFilter(this);
    if (QWidget *holder = horizontalScrollBar()->parentWidget(); holder && holder != this)
        holder->installEventFilter(this);
}

bool TimelineScroller::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move
        || event->type() == QEvent::Show)
        fitBarToCorners();
    // Events are observed, not consumed; QScrollArea also filters its own widget's events through
    // this method and needs them passed on.
    return QScrollArea::eventFilter(watched, event);
}

// Cuts the sideways bar to the card's rounded inside, so that it does not paint over the border or
// the corners.
void TimelineScroller::fitBarToCorners()
{
    QScrollBar *bar = horizontalScrollBar();
    QPainterPath inside;
    inside.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kInsideRadius, kInsideRadius);
    const QRegion shape(inside.toFillPolygon().toPolygon());
    // A mask is in the bar's own coordinates. With the bar at y 180 in this widget, the shape is
    // moved up by 180 to lie over it.
    bar->setMask(shape.translated(-bar->mapTo(this, QPoint(0, 0))));
}

// The timeline's minimum height, plus the bar's when the content is wider than the viewport: a
// minimum width of 900 in a 700 wide viewport adds it.
int TimelineScroller::fittingHeight() const
{
    const int content = m_timeline->minimumHeight();
    const bool sideways = m_timeline->minimumWidth() > viewport()->width();
    return content + (sideways ? horizontalScrollBar()->sizeHint().height() : 0);
}

QSize TimelineScroller::sizeHint() const
{
    return {QScrollArea::sizeHint().width(), fittingHeight()};
}

QSize TimelineScroller::minimumSizeHint() const
{
    // The same height as in sizeHint(), so a layout has no smaller one to squeeze the lanes into.
    return {QScrollArea::minimumSizeHint().width(), fittingHeight()};
}

bool TimelineScroller::viewportEvent(QEvent *event)
{
    // A new spec changes the timeline's height (its geometry change is told to the viewport); this
    // scroll takes it.
    if (event->type() == QEvent::LayoutRequest)
        refit();
    return QScrollArea::viewportEvent(event);
}

void TimelineScroller::refit()
{
    // updateGeometry() leads to a new layout and possibly another resize, which calls this again.
    // Announcing just a changed height lets that cycle come to rest.
    if (const int height = fittingHeight(); height != m_height) {
        m_height = height;
        updateGeometry();
    }
}

void TimelineScroller::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // The rounded shape is built from this widget's own size, so a resize needs a new mask even if
    // the bar itself stays put.
    fitBarToCorners();
    // Narrower than the content, the sideways bar takes room under it.
    refit();
}

} // namespace velto::bookings
