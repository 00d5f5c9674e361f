// The bookings of a day by table: one lane per active table and one for bookings without a
// table, against the hours of the day's window. One painted widget; blocks are placed by
// percent of the time area and the whole drawing mirrors right to left.
#pragma once

#include "bookings/data/day.h"

#include "api/client/reservations.h"

#include <QHash>
#include <QStaticText>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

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

struct TimelineBlock
{
    api::BookingView booking;
    QRectF rect; // in widget pixels
    bool held = false;
};

class BookingsTimeline : public QWidget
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
        QString tableHeader;
    };

    explicit BookingsTimeline(QWidget *parent = nullptr);
    void setSpec(Spec spec);
    // The blocks as laid out for the current width, lanes in order.
    [[nodiscard]] std::vector<TimelineBlock> blocks() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    [[nodiscard]] double timeX(double percent) const;
    // The caption cut to the width, laid out once and kept while it is shown.
    const QStaticText &caption(const QString &text, int width, const QFont &font);
    [[nodiscard]] std::optional<TimelineBlock> blockAt(const QPointF &point) const;

    Spec m_spec;
    QHash<QString, QStaticText> m_captions;
    QHash<QString, QStaticText> m_shownCaptions;
};

} // namespace velto::bookings
