// The bookings of a day by table: one lane per active table and one for bookings without a
// table, against the hours of the day's window. One painted widget; blocks are placed by
// percent of the time area and the whole drawing mirrors right to left.
#pragma once

#include "bookings/data/day.h"

#include "api/client/reservations.h"

#include "platform/async_value.h"
#include "platform/charts/raster.h"

#include "design/tokens/colors.h"
#include "kit/painted_items.h"

#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace velto::kit {
class DashCard;
}

namespace velto::bookings {

struct TimelineLane
{
    QString key;
    QString label;
    QList<api::BookingView> bookings;
};

// Lanes for the active tables by label, then "__none" for bookings without a table.
[[nodiscard]] std::vector<TimelineLane> timelineLanes(const QList<api::FloorTable> &activeTables,
                                                      const QList<api::BookingView> &bookings,
                                                      const QString &noTableLabel);

inline constexpr int kTimelineLabelWidth = 128;
inline constexpr int kTimelineHeaderHeight = 28;
inline constexpr int kTimelineLaneHeight = 44;
inline constexpr int kTimelineEndGap = 32;

// The content is at least 720 wide and 64 per hour tick plus the label column.
[[nodiscard]] int timelineContentWidth(int available, std::size_t ticks);

// A caption cut to its width and drawn once into an image, with the size of its laid text.
struct TimelineCaption
{
    QImage image;
    QSizeF size;
};

struct TimelineBlock
{
    // Into the shown spec's lanes.
    const api::BookingView *booking = nullptr;
    QRectF rect; // in widget pixels
    bool held = false;
};

// Each block is an item for assistive technology, named as its tooltip, pressed as by the pointer.
// Lanes and blocks are painted, so they carry no keys of their own ("timeline-row-", "timeline-
// block-"): tests reach them through blocks() and the accessible items.
class BookingsTimeline : public QWidget, public kit::DashPaintedItems
{
public:
    struct Spec
    {
        QString date;
        DayWindow window;
        std::vector<TimelineLane> lanes;
        std::vector<HourTick> ticks;
        std::function<QString(int hour)> hourLabel;
        std::function<BlockSpan(const api::BookingView &)> span;
        std::function<bool(const api::BookingView &)> held;
        std::function<QString(const api::BookingView &)> tooltip;
        std::function<void(const api::BookingView &)> onOpen;
        // The intent: the pointer rests on a block or presses it.
        std::function<void(const api::BookingView &)> onWarm;
        QString tableHeader;
    };

    explicit BookingsTimeline(QWidget *parent = nullptr);
    void setSpec(Spec spec);
    // The card the timeline is shown in, flush: what is drawn stops inside its border and rounded
    // corners.
    void setFrame(QWidget *frame);
    // Where the hour header is drawn: at the top, or where the top of the timeline's visible part
    // is while the page has scrolled the timeline's top away, so the hours stay in view.
    [[nodiscard]] int headerTop() const;
    // The blocks as laid out for the current width, lanes in order.
    [[nodiscard]] const std::vector<TimelineBlock> &blocks() const;
    [[nodiscard]] QSize sizeHint() const override;
    // The block under the pointer and the one pressed, by their place in blocks(); -1 for none.
    [[nodiscard]] int hoveredBlock() const { return m_hovered; }
    [[nodiscard]] int pressedBlock() const { return m_pressed; }

    [[nodiscard]] int itemCount() const override;
    [[nodiscard]] QString itemName(int item) const override;
    [[nodiscard]] QRect itemRect(int item) const override;
    [[nodiscard]] bool itemPressable(int item) const override;
    [[nodiscard]] bool itemFocused(int) const override { return false; }
    void pressItem(int item) override;
    [[nodiscard]] QAccessible::Role itemsRole() const override { return QAccessible::Table; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    [[nodiscard]] double timeX(double percent) const;
    // The caption cut to the width, drawn once and kept while it is shown: stamping a kept image
    // costs a fifth of drawing its glyphs.
    const TimelineCaption &caption(const QString &text, int width, const QString &look,
                                   const QFont &font, const QColor &ink, qreal ratio);
    // What a caption's image depends on beside its text and width.
    [[nodiscard]] QString captionLook(const QFont &font, const QColor &ink, qreal ratio) const;
    void drawCaption(QPainter &painter, const TimelineCaption &text, const QPointF &at) const;
    // Whole pixels blended over: by our rasteriser when it draws here, else by QPainter.
    void fillPixels(QPainter &painter, const std::optional<platform::charts::RasterTarget> &raster,
                    const QRect &rect, const QColor &color) const;
    // The frame's rounded inside when `rect` reaches into one of its corners, else null.
    [[nodiscard]] const QPainterPath *cornerPath(const QRectF &rect) const;
    [[nodiscard]] const TimelineBlock *blockAt(const QPointF &point) const;
    [[nodiscard]] int blockIndexAt(const QPointF &point) const;
    void setHovered(int block);
    void warm(int block);
    void paintHeader(QPainter &painter, const std::optional<platform::charts::RasterTarget> &raster,
                     const design::VeltoColors &colors, int top);
    void paintBlocks(QPainter &painter, const std::optional<platform::charts::RasterTarget> &raster,
                     const design::VeltoColors &colors);
    // The block's icon drawn once per look and resolution.
    const QImage &icon(const QString &name, const QColor &color, qreal ratio);

    Spec m_spec;
    QPointer<QWidget> m_frame;
    // Inside the frame's border, in the timeline's pixels, as of the paint running.
    QRectF m_inside;
    QPainterPath m_insidePath;
    QHash<QString, TimelineCaption> m_captions;
    QHash<QString, TimelineCaption> m_shownCaptions;
    QHash<QString, QImage> m_icons;
    // The blocks, laid out again when the spec, width or direction changes.
    mutable std::vector<TimelineBlock> m_blocks;
    mutable int m_laidWidth = -1;
    mutable Qt::LayoutDirection m_laidDirection = Qt::LeftToRight;
    int m_hovered = -1;
    int m_pressed = -1;
    // The resting pointer's intent fires after the kit's dwell.
    QTimer m_dwell;
};

// What the timeline's place shows, by the first rule that applies: either read still awaiting its
// first answer, the tables' read failed before any answer, the day's did, no active table (even
// on a day of bookings), else the lanes. A failure after an answer keeps the lanes drawn.
enum class TimelineShows { Loading, TablesFailed, DayFailed, NoTables, Lanes };
[[nodiscard]] TimelineShows
timelineShows(const platform::AsyncValue<QList<api::FloorTable>> &tables,
              const platform::AsyncValue<QList<api::BookingView>> &day, bool anyActiveTable);

class TimelineScroller;

// The timeline in its scroll inside the kit's card, or in its place the kit's loading, error or
// empty state, as the list's table shows its own.
class TimelineView : public QWidget
{
public:
    explicit TimelineView(QWidget *parent = nullptr);

    [[nodiscard]] BookingsTimeline *timeline() const { return m_timeline; }
    [[nodiscard]] TimelineScroller *scroller() const { return m_scroller; }
    [[nodiscard]] kit::DashCard *frame() const { return m_frame; }
    // The state shown in the timeline's place, or null while the lanes show.
    [[nodiscard]] QWidget *state() const { return m_state; }

    void showLanes();
    void showLoading();
    // The retry runs the latest one given; only its look follows `retrying`.
    void showError(const QString &message, std::function<void()> retry, bool retrying);
    void showNoTables(const QString &title, const QString &hint);

private:
    void replaceState(QWidget *state, const QString &shown);

    BookingsTimeline *m_timeline;
    TimelineScroller *m_scroller;
    kit::DashCard *m_frame;
    QPointer<QWidget> m_state;
    // What the state shows, so that an unchanged one stays (with its focus).
    QString m_stateShown;
    std::function<void()> m_retry;
};

// The timeline in a scroll of its own height that moves only sideways: up and down the wheel
// scrolls the page around it, which keeps the hour header in view (BookingsTimeline::headerTop).
// It sits flush in a card: what it shows, its sideways bar included, stops inside the card's
// border and rounded corners.
class TimelineScroller : public QScrollArea
{
public:
    explicit TimelineScroller(BookingsTimeline *timeline, QWidget *parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    [[nodiscard]] int fittingHeight() const;
    void refit();
    // The sideways bar runs the whole width: its ends are cut to the card's corners.
    void fitBarToCorners();

    BookingsTimeline *m_timeline;
    int m_height = -1;
};

} // namespace velto::bookings
