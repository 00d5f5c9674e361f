#include "bookings/timeline.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace velto::bookings {

std::vector<TimelineLane> timelineLanes(const QList<api::FloorTable> &activeTables,
                                        const QList<api::BookingView> &bookings,
                                        const QString &noTableLabel)
{
    std::vector<TimelineLane> lanes;
    for (const api::FloorTable &table : activeTables) {
        TimelineLane lane{
            table.id, table.label + QStringLiteral(" · ") + QString::number(table.seats), {}};
        for (const api::BookingView &booking : bookings)
            if (booking.tableIds.contains(table.id))
                lane.bookings.append(booking);
        lanes.push_back(std::move(lane));
    }
    TimelineLane none{QStringLiteral("__none"), noTableLabel, {}};
    for (const api::BookingView &booking : bookings)
        if (booking.tableIds.isEmpty())
            none.bookings.append(booking);
    if (!none.bookings.isEmpty())
        lanes.push_back(std::move(none));
    return lanes;
}

int timelineContentWidth(int available, std::size_t ticks)
{
    return std::max({available, 720, int(64 * ticks) + kTimelineLabelWidth});
}

BookingsTimeline::BookingsTimeline(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("bookings-timeline"));
    setMouseTracking(true);
}

const QStaticText &BookingsTimeline::caption(const QString &text, int width, const QFont &font)
{
    const QString key = text + QChar(0x1F) + QString::number(width);
    auto shown = m_shownCaptions.constFind(key);
    if (shown != m_shownCaptions.constEnd())
        return *shown;
    auto kept = m_captions.constFind(key);
    if (kept == m_captions.constEnd()) {
        const QFontMetrics metrics(font);
        QStaticText laid(metrics.horizontalAdvance(text) <= width
                             ? text
                             : metrics.elidedText(text, Qt::ElideRight, width));
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), font);
        kept = m_captions.insert(key, laid);
    }
    return *m_shownCaptions.insert(key, *kept);
}

void BookingsTimeline::setSpec(Spec spec)
{
    // Captions of the last drawing stay; older ones go.
    m_captions = std::move(m_shownCaptions);
    m_shownCaptions.clear();
    m_spec = std::move(spec);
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

double BookingsTimeline::timeX(double percent) const
{
    const double area = std::max(0, width() - kTimelineLabelWidth - kTimelineEndGap);
    const double offset = percent / 100.0 * area;
    // The start side is the right one in right-to-left text.
    if (layoutDirection() == Qt::RightToLeft)
        return width() - kTimelineLabelWidth - offset;
    return kTimelineLabelWidth + offset;
}

std::vector<TimelineBlock> BookingsTimeline::blocks() const
{
    std::vector<TimelineBlock> out;
    const double area = std::max(0, width() - kTimelineLabelWidth - kTimelineEndGap);
    for (std::size_t lane = 0; lane < m_spec.lanes.size(); ++lane) {
        const double top = kTimelineHeaderHeight + double(lane) * kTimelineLaneHeight + 6;
        for (const api::BookingView &booking : m_spec.lanes[lane].bookings) {
            const BlockSpan span = m_spec.span ? m_spec.span(booking) : BlockSpan{};
            const double blockWidth = span.width / 100.0 * area;
            const double start = timeX(span.left);
            const double x = layoutDirection() == Qt::RightToLeft ? start - blockWidth : start;
            out.push_back(
                {booking, QRectF(x, top, blockWidth, 32), m_spec.held && m_spec.held(booking)});
        }
    }
    return out;
}

std::optional<TimelineBlock> BookingsTimeline::blockAt(const QPointF &point) const
{
    const std::vector<TimelineBlock> laid = blocks();
    // Later blocks lie on top.
    for (auto it = laid.rbegin(); it != laid.rend(); ++it)
        if (it->rect.contains(point))
            return *it;
    return std::nullopt;
}

void BookingsTimeline::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int rows = int(m_spec.lanes.size());
    const QRect labels
        = rtl ? QRect(width() - kTimelineLabelWidth, 0, kTimelineLabelWidth, height())
              : QRect(0, 0, kTimelineLabelWidth, height());

    // Header.
    painter.fillRect(QRect(0, 0, width(), kTimelineHeaderHeight),
                     design::withAlpha(colors.surfaceMuted, 0.4));
    painter.setPen(colors.border);
    painter.drawLine(0, kTimelineHeaderHeight, width(), kTimelineHeaderHeight);
    painter.setFont(design::DashType::small().font());
    painter.setPen(colors.textMuted);
    const QRect headerLabel(labels.x() + 8, 0, kTimelineLabelWidth - 16, kTimelineHeaderHeight);
    painter.drawText(headerLabel, int((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter),
                     m_spec.tableHeader);
    painter.setFont(design::DashType::mono().withSize(11).font());
    const QFontMetrics tickMetrics(painter.font());
    for (const HourTick &tick : m_spec.ticks) {
        const QString text
            = m_spec.hourLabel ? m_spec.hourLabel(tick.hour) : QString::number(tick.hour);
        const int textWidth = tickMetrics.horizontalAdvance(text);
        painter.drawText(QPointF(timeX(tick.left) - textWidth / 2.0, 6 + tickMetrics.ascent()),
                         text);
    }

    // Lanes: rules and hour lines in one batch each, without antialiasing.
    painter.setRenderHint(QPainter::Antialiasing, false);
    std::vector<QLineF> rules;
    std::vector<QLineF> hours;
    rules.reserve(std::size_t(rows) + 1);
    hours.reserve(std::size_t(rows) * m_spec.ticks.size());
    std::vector<double> tickXs;
    for (const HourTick &tick : m_spec.ticks)
        tickXs.push_back(timeX(tick.left));
    for (int lane = 0; lane < rows; ++lane) {
        const int top = kTimelineHeaderHeight + lane * kTimelineLaneHeight;
        if (lane + 1 < rows)
            rules.emplace_back(0, top + kTimelineLaneHeight, width(), top + kTimelineLaneHeight);
        for (const double x : tickXs)
            hours.emplace_back(x, top, x, top + kTimelineLaneHeight);
    }
    const int edge = rtl ? width() - kTimelineLabelWidth : kTimelineLabelWidth;
    rules.emplace_back(edge, 0, edge, height());
    painter.setPen(design::withAlpha(colors.border, 0.4));
    painter.drawLines(hours.data(), int(hours.size()));
    painter.setPen(colors.border);
    painter.drawLines(rules.data(), int(rules.size()));
    const QFont laneFont = design::DashType::bodyMedium().font();
    painter.setFont(laneFont);
    painter.setPen(colors.text);
    for (int lane = 0; lane < rows; ++lane) {
        const int top = kTimelineHeaderHeight + lane * kTimelineLaneHeight;
        const QRect label(labels.x() + 8, top, kTimelineLabelWidth - 16, kTimelineLaneHeight);
        const QStaticText &text
            = caption(m_spec.lanes[std::size_t(lane)].label, label.width(), laneFont);
        const QSizeF size = text.size();
        painter.drawStaticText(QPointF(rtl ? label.right() - size.width() : label.left(),
                                       top + (kTimelineLaneHeight - size.height()) / 2),
                               text);
    }

    // Blocks, later ones over earlier ones.
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont blockFont = design::DashType::smallMedium().font();
    painter.setFont(blockFont);
    const QColor warning = design::DashToneColors::foreground(design::DashTone::Warning, colors);
    for (const TimelineBlock &block : blocks()) {
        if (block.rect.width() <= 0)
            continue;
        const bool seated = block.booking.status == QLatin1String("seated");
        QColor fill = colors.surface;
        QColor border = colors.border;
        QColor ink = colors.text;
        if (seated) {
            fill = colors.surfaceMuted;
            border = design::withAlpha(colors.text, 0.3);
        } else if (block.held) {
            fill = colors.warningSoft;
            border = design::withAlpha(warning, 0.6);
            ink = warning;
        }
        painter.setPen(QPen(border, 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(block.rect.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter.setPen(ink);
        const QRectF area = block.rect.adjusted(8, 0, -8, 0);
        if (area.width() < 1)
            continue;
        const QStaticText &text = caption(block.booking.guestName + QStringLiteral(" · ")
                                              + QString::number(block.booking.partySize),
                                          int(area.width()), blockFont);
        const QSizeF size = text.size();
        painter.drawStaticText(QPointF(rtl ? area.right() - size.width() : area.left(),
                                       area.top() + (area.height() - size.height()) / 2),
                               text);
    }
}

void BookingsTimeline::mouseReleaseEvent(QMouseEvent *event)
{
    if (const auto block = blockAt(event->position()); block && m_spec.onOpen)
        m_spec.onOpen(block->booking);
}

bool BookingsTimeline::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const auto block = blockAt(help->pos());
        if (block && m_spec.tooltip)
            QToolTip::showText(help->globalPos(), m_spec.tooltip(block->booking), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace velto::bookings
