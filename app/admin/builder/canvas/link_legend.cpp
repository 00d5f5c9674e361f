/*
 * Lays out and paints a key to the canvas's link kinds, one entry per kind, with a line sample and
 * a label. One layout function turns a width into entry rectangles; the size hint, the height for
 * a width and the painting all read it, so the space asked for matches the space used. Labels come
 * from the callback afresh at each layout and each paint, so no text is cached here.
 */
#include "admin/builder/canvas/link_legend.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QFontMetricsF>
#include <QPainter>

namespace velto::admin::builder {

namespace {

// Layout order, and also the index by which paintEvent pairs a rectangle with its kind. The list
// must not be empty, since the size functions read the last rectangle.
constexpr LinkKind kLegendKinds[]
    = {LinkKind::Shows, LinkKind::Prints, LinkKind::Receipt, LinkKind::Host};
constexpr double kSampleWidth = 22;
constexpr double kSampleHeight = 8;
constexpr double kEntryGap = 12;
constexpr double kRowGap = 4;

} // namespace

LinkLegend::LinkLegend(std::function<QString(LinkKind)> linkLabel, QWidget *parent)
    : QWidget(parent)
    , m_linkLabel(std::move(linkLabel))
{
    setObjectName(QStringLiteral("bb-link-legend"));
    setLayoutDirection(Qt::LeftToRight); // it describes the canvas, which is never mirrored
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

std::vector<QRectF> LinkLegend::entryRects(double width) const
{
    const QFontMetricsF metrics(design::DashType::small().font());
    const double lineHeight = std::max(kSampleHeight, metrics.height());
    std::vector<QRectF> rects;
    double x = 0, y = 0;
    for (LinkKind kind : kLegendKinds) {
        const QString label = m_linkLabel ? m_linkLabel(kind) : QString();
        const double entry = kSampleWidth + 6 + metrics.horizontalAdvance(label);
        // An entry wider than the whole width still gets a row, because x is 0 there. At width 100
        // with entries of 60, the second would span 72 to 132 and so wraps.
        if (x > 0 && x + entry > width) {
            x = 0;
            y += lineHeight + kRowGap;
        }
        rects.emplace_back(x, y, entry, lineHeight);
        x += entry + kEntryGap;
    }
    return rects;
}

QSize LinkLegend::sizeHint() const
{
    // So wide that nothing wraps: the last rectangle is then both the rightmost and the lowest.
    const auto rects = entryRects(1e9);
    return {int(std::ceil(rects.back().right())), int(std::ceil(rects.back().bottom()))};
}

int LinkLegend::heightForWidth(int width) const
{
    return int(std::ceil(entryRects(width).back().bottom()));
}

void LinkLegend::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    painter.setFont(design::DashType::small().font());
    const auto rects = entryRects(width());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const LinkKind kind = kLegendKinds[i];
        const LineStyle style = lineStyleFor(kind);
        const QRectF &entry = rects[i];
        const double y = entry.center().y();
        QPainterPath line(QPointF(entry.x() + 1, y));
        line.lineTo(entry.x() + kSampleWidth - 1, y);
        QPen pen(style.accent ? colors.ink : colors.textFaint, style.width);
        pen.setCapStyle(Qt::FlatCap);
        painter.strokePath(dashedPath(line, style.dash), pen);
        painter.setPen(colors.textMuted);
        painter.drawText(QRectF(entry.x() + kSampleWidth + 6, entry.y(),
                                entry.width() - kSampleWidth - 6, entry.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         m_linkLabel ? m_linkLabel(kind) : QString());
    }
}

} // namespace velto::admin::builder
