/*
 * Supplies axis arithmetic, series colours and selection marking for charts, along with a card
 * frame, a legend and a line chart. In the line chart, the setters for data, formats and axis
 * width, as well as resize, direction and palette events, end in rebuild(), which derives the
 * ticks and visible labels and then hands description() to the painter's view. Touches return from
 * the view through the callback installed by dashLineSelected() to the selection object, which
 * runs rebuild() again when the selected index changes. The card and the legend stand apart from
 * that loop: the card lays out and replaces the widgets it is given, and the legend uses one
 * placement routine for both measuring and painting.
 */
#include "kit/charts.h"

#include "kit/foundation/l10n.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"

#include "design/tokens/motion.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"
#include "platform/charts/painter.h"
#include "platform/charts/view.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace velto::kit {

using design::VeltoRadius;
using design::VeltoSize;
using design::VeltoSpace;

using namespace platform::charts;
using namespace std::chrono_literals;

namespace {

// x written with 12 significant digits and read back: removes floating-point noise.
double p12(double x)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.12g", x);
    return std::strtod(buffer, nullptr);
}

// 10^e: exact in integers for e ≥ 0, as a double otherwise.
double power10(int e)
{
    if (e >= 0) {
        double value = 1;
        // The cap keeps the product finite, since 10^309 is beyond the range of a double; larger
        // exponents all give 10^308.
        for (int i = 0; i < e && i < 308; ++i)
            value *= 10;
        return value;
    }
    return std::pow(10.0, e);
}

} // namespace

// Takes a quarter of the maximum, chooses a grain from the quarter's power of ten and rounds the
// quarter up to a multiple of it. For 130 the quarter is 32.5, the grain 5 and the step 35, so
// four intervals reach 140. For 10 the quarter is 2.5, the grain 1 and the step 3, reaching 12.
double opsNiceStep(double max, bool integer)
{
    // The negated comparison also catches NaN, which a plain max <= 0 would let through to the
    // logarithm.
    if (!(max > 0) || !std::isfinite(max))
        return 1;
    const double raw = max / 4;
    // Dividing by the natural logarithm of ten gives the decimal exponent: 32.5 yields 1 and 0.25
    // yields -1.
    const int e = int(std::floor(std::log(raw) / 2.302585092994046));
    const double magnitude = power10(e + 1);
    const double grain = (e == 0 ? 0.1 : 0.05) * magnitude;
    // Rounded to nine decimals first, so noise just above a whole number adds no grain.
    const double q = std::round(raw / grain * 1e9) / 1e9;
    double step = p12(std::ceil(q) * grain);
    // Rounding comes last because small maxima give fractional steps: a maximum of 1 has the step
    // 0.25, which becomes 1 here and stretches the axis to 4.
    if (integer)
        step = std::ceil(step);
    return step;
}

// Finds the smallest step, counted in grains, whose multiples cover both bounds with at most five
// ticks, then pads one end so that there are exactly five. DashLineChart::description() relies on
// that count and on the even spacing.
std::vector<double> dashNiceTicks(double min, double max)
{
    const double lo = std::min(min, 0.0);
    const double hi = std::max(max, 0.0);
    // Both bounds now include zero, so they are equal only when both are zero. NaN survives
    // std::min and std::max in this argument order and is caught here with the infinities, and the
    // plain 0 to 4 axis is returned.
    if (lo == hi || !std::isfinite(lo) || !std::isfinite(hi))
        return {0, 1, 2, 3, 4};
    const double r = (hi - lo) / 4;
    // The quotient of two logarithms can fall just short of a whole number at an exact power of
    // ten, and floor would then be one too low; the next test corrects that.
    int e = int(std::floor(std::log(r) / std::log(10.0)));
    if (power10(e + 1) <= r)
        ++e;
    // Leaves e at the smallest power of ten strictly above r: 25 gives 100, and 10 also gives 100,
    // not 10.
    if (!(power10(e) > r))
        ++e;
    const double m = power10(e);
    // With r in [1, 10) e is 1 and the grain u * m is 1; otherwise it is half of the next lower
    // power, so r = 25 gets a grain of 5.
    const double u = e == 1 ? 0.1 : 0.05;
    // The first candidate is r rounded up to whole grains. Without p12 a ratio meant to be 5 could
    // come out slightly above it and skip to 6.
    const double k0 = std::ceil(p12(r / m / u));
    double t = 0;
    double below = 0;
    double above = 0;
    // Zero must be a tick, so a range crossing it may need more intervals than its length
    // suggests. For -10 to 90 the first step, 25, needs one interval below and four above, which
    // makes six ticks; the next, 30, needs one and three and is accepted.
    for (int c = 0; c < 1000; ++c) {
        t = p12((k0 + c) * u * m);
        below = std::ceil(p12(-lo / t));
        above = std::ceil(p12(hi / t));
        if (below + above + 1 <= 5)
            break;
    }
    // Spare intervals go above the data, or below it when nothing is positive. For 0 to 5 the step
    // is 2 and three intervals would do, but the fourth is added and the ticks are 0, 2, 4, 6, 8.
    if (hi > 0)
        above = 4 - below;
    else
        below = 4 - above;
    std::vector<double> ticks;
    // Each tick is a multiple of the step counted from zero, not a running sum, so zero is hit
    // exactly and rounding errors do not pile up.
    for (int i = -int(below); i <= int(above); ++i)
        ticks.push_back(p12(i * t));
    return ticks;
}

double dashNiceCeil(double x)
{
    // Zero, negative numbers and NaN have no usable logarithm, so they get a bound of 1.
    if (!(x > 0))
        return 1;
    // The power of ten at or below x, which the factors then scale: for 30 it is 10, the
    // candidates 10, 20 and 25 are too small, and 50 is returned.
    const double m = std::pow(10.0, std::floor(std::log10(x)));
    for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (factor * m >= x)
            return factor * m;
    return 10 * m;
}

QColor dashSeriesColor(const design::VeltoColors &colors, int index)
{
    const auto palette = colors.series();
    const int size = int(palette.size());
    // The remainder of a negative index is negative in C++, so the size is added and the remainder
    // taken again: -1 gives the last entry. The palette must not be empty, as its size is the
    // divisor.
    return palette[std::size_t(((index % size) + size) % size)];
}

QColor dashSeriesColor(const QWidget *context, int index)
{
    return dashSeriesColor(design::VeltoColors::of(context), index);
}

// Goes from the last label to the first and keeps a label when it clears the one kept before it.
// With four labels 40 wide on a plot of 150, the last occupies 110 to 150; the third, 80 to 120,
// collides, the second, 30 to 70, fits, and the first, 0 to 40, collides with the second, so
// indexes 1 and 3 remain.
std::set<int> dashThinLabels(const QStringList &labels, const QFont &font, double width)
{
    std::set<int> shown;
    const int n = int(labels.size());
    const double plot = std::max(width, 0.0);
    const QFontMetricsF metrics(font);
    double chosenStart = 0;
    double chosenEnd = 0;
    bool any = false;
    for (int i = n - 1; i >= 0; --i) {
        // Labels are spread evenly with the first at 0 and the last at the full width; the lower
        // limit of 1 avoids a division by zero for a single label.
        const double x = i * plot / std::max(n - 1, 1);
        const double w = metrics.horizontalAdvance(labels[i]);
        // A label is centred on its point but pushed inward at the plot's edges. The inner
        // std::max matters when the label is wider than the plot, because std::clamp requires its
        // upper limit not to be below its lower one.
        const double start = std::clamp(x - w / 2, 0.0, std::max(plot - w, 0.0));
        const double end = start + w;
        // Shown labels keep at least this gap between them.
        constexpr int gap = VeltoSpace::xxxl;
        if (!any || end + gap <= chosenStart || start >= chosenEnd + gap) {
            shown.insert(i);
            chosenStart = start;
            chosenEnd = end;
            any = true;
        }
    }
    return shown;
}

LineChartData dashLineSelected(LineChartData data, std::optional<int> index, DashLineTouch onTouch)
{
    // Earlier marks are dropped first, so a description that was already marked can be passed in
    // again without gathering duplicates.
    data.showingTooltip.clear();
    for (int l = 0; l < int(data.lines.size()); ++l) {
        LineBarData &line = data.lines[std::size_t(l)];
        line.indicators.clear();
        // Checked for each line because series may differ in length: an index past the end of a
        // short line leaves that line unmarked while the longer ones still show theirs.
        if (!index || *index < 0 || *index >= int(line.spots.size()))
            continue;
        const ChartSpot &spot = line.spots[std::size_t(*index)];
        if (spot.isGap())
            continue;
        line.indicators.push_back(*index);
        data.showingTooltip.push_back({l, *index, spot.x, spot.y});
    }
    data.touchDistance = std::numeric_limits<double>::infinity();
    // Reduces the touched spots to the index of the first one, or to none. DashChartSelection
    // takes none on hover as a reason to clear the selection. The callback may be empty, hence the
    // test at call time.
    data.onTouch = [onTouch = std::move(onTouch)](const ChartTouchEvent &event,
                                                  const std::vector<ChartTouchedSpot> &spots) {
        if (onTouch)
            onTouch(event, spots.empty() ? std::nullopt : std::optional<int>(spots.front().spot));
    };
    return data;
}

BarChartData dashBarSelected(BarChartData data, std::optional<std::pair<int, int>> selection,
                             DashBarTouch onTouch)
{
    // The pair is group index, then rod index. Groups that do not match are cleared too, so at
    // most one rod in the chart has its tooltip forced on, and an index out of range simply shows
    // none.
    for (int g = 0; g < int(data.groups.size()); ++g) {
        BarGroupData &group = data.groups[std::size_t(g)];
        group.showingTooltip.clear();
        if (selection && selection->first == g && selection->second >= 0
            && selection->second < int(group.rods.size()))
            group.showingTooltip.push_back(selection->second);
    }
    data.touchExtraWidth = VeltoSpace::xs;
    data.touchUnboundedVertically = true;
    data.onTouch = [onTouch = std::move(onTouch)](const ChartTouchEvent &event,
                                                  std::optional<std::pair<int, int>> hit) {
        if (onTouch)
            onTouch(event, hit);
    };
    return data;
}

// ---------------------------------------------------------------------------------------------

DashChartCard::DashChartCard(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(title))
    , m_subtitle(new DashLabel)
    , m_icon(new DashIcon)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, VeltoSpace::xxl, 0, VeltoSpace::xxl);
    column->setSpacing(VeltoSpace::xl);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(VeltoSpace::xxl, 0, VeltoSpace::xxl, 0);
    header->setSpacing(VeltoSpace::lg);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(VeltoSpace::xs);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(design::DashType::sectionTitle().font());
    m_title->setAccessibleName(title);
    // A card's title is a heading to assistive technology, which lists and jumps between them.
    m_title->setAccessibleDescription(QStringLiteral("heading"));
    m_subtitle->setFont(design::DashType::body().font());
    m_subtitle->setWordWrap(true);
    // The subtitle and the icon start hidden so that they take up no layout space until their
    // setters receive a non-empty text.
    m_subtitle->hide();
    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(VeltoSpace::md);
    m_icon->hide();
    titleLine->addWidget(m_icon);
    titleLine->addWidget(m_title, 1);
    titles->addLayout(titleLine);
    titles->addWidget(m_subtitle);
    header->addLayout(titles, 1);
    // The action row has no stretch while the titles have a factor of 1, so spare header width
    // goes to the titles and the actions stay at the far end.
    m_actions = new QHBoxLayout;
    m_actions->setSpacing(VeltoSpace::lg);
    header->addLayout(m_actions);
    header->setAlignment(m_actions, Qt::AlignTop);
    column->addLayout(header);
    m_noteBox = new QVBoxLayout;
    m_noteBox->setContentsMargins(VeltoSpace::xxl, 0, VeltoSpace::xxl, 0);
    column->addLayout(m_noteBox);
    m_chartBox = new QVBoxLayout;
    m_chartBox->setContentsMargins(VeltoSpace::xxl, 0, VeltoSpace::xxl, 0);
    column->addLayout(m_chartBox, 1);
    const design::VeltoColors &c = design::VeltoColors::of(this);
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, c.text);
    m_title->setPalette(palette);
    // The same palette object is reused with only the text colour changed, so the subtitle
    // inherits the title's other colour roles.
    palette.setColor(QPalette::WindowText, c.textMuted);
    m_subtitle->setPalette(palette);
}

// The card takes over the note through its layout. The old note is hidden at once but deleted only
// when control returns to the event loop, so it may be replaced from one of its own signal
// handlers.
void DashChartCard::setNote(QWidget *note)
{
    // Without this exit, setting the current note again would schedule for deletion the very
    // widget that is then put back.
    if (m_note == note)
        return;
    if (m_note) {
        m_note->hide();
        m_note->deleteLater();
    }
    m_note = note;
    if (note)
        m_noteBox->addWidget(note);
}

void DashChartCard::setTitle(const QString &title)
{
    m_title->setText(title);
    m_title->setAccessibleName(title);
}

void DashChartCard::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

void DashChartCard::setIcon(const QString &icon)
{
    m_icon->setName(icon);
    m_icon->setVisible(!icon.isEmpty());
}

QString DashChartCard::icon() const
{
    // isVisibleTo() asks whether the icon would show if the card did, so the answer is right even
    // before the card is on screen.
    return m_icon->isVisibleTo(this) ? m_icon->name() : QString();
}

// Ownership passes to the card, and the outgoing chart is hidden immediately so that it is not
// seen beside its successor while its deferred deletion is pending.
void DashChartCard::setChart(QWidget *chart)
{
    if (m_chart) {
        m_chart->hide();
        m_chart->deleteLater();
    }
    m_chart = chart;
    if (chart)
        m_chartBox->addWidget(chart);
}

void DashChartCard::addAction(QWidget *action)
{
    m_actions->addWidget(action, 0, Qt::AlignTop);
}

void DashChartCard::resizeEvent(QResizeEvent *event)
{
    // The width of the whole window decides the side margins, not that of the card, so a narrow
    // card in a wide window keeps the roomy ones. These replace the margins set in the
    // constructor.
    const int side = window()->width() >= VeltoSize::windowSm ? VeltoSpace::xxl : VeltoSpace::lg;
    m_chartBox->setContentsMargins(side, 0, side, 0);
    QWidget::resizeEvent(event);
}

void DashChartCard::paintEvent(QPaintEvent *)
{
    const design::VeltoColors &c = design::VeltoColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(c.divider, 1));
    painter.setBrush(c.surface);
    // The half-pixel inset centres the one-pixel pen on the edge pixels, which keeps the border
    // sharp and inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), VeltoRadius::card,
                            VeltoRadius::card);
}

// ---------------------------------------------------------------------------------------------

DashChartLegend::DashChartLegend(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Lets layouts call heightForWidth(), which a row legend needs because its number of lines
    // depends on the width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void DashChartLegend::setItems(std::vector<DashLegendItem> items, bool vertical)
{
    m_items = std::move(items);
    m_vertical = vertical;
    // New entries can change the preferred size, so the layout has to be told; centring only
    // shifts entries sideways, and setCentred() therefore just repaints.
    updateGeometry();
    update();
}

void DashChartLegend::setCentred(bool centred)
{
    m_centred = centred;
    update();
}

namespace {

// Must measure with the same fonts and gaps that paintEvent() draws with; otherwise labels would
// be elided although there is room, or entries would run into each other.
double legendEntryWidth(const DashLegendItem &item)
{
    const QFontMetricsF label(design::DashType::small().font());
    const QFontMetricsF value(design::DashType::monoMedium().withSize(12).font());
    double width = VeltoSize::legendSwatch + VeltoSpace::sm + label.horizontalAdvance(item.label);
    if (item.value)
        width += VeltoSpace::md + value.horizontalAdvance(dashFigure(*item.value));
    return width;
}

} // namespace

// Works in left-to-right coordinates whatever the layout direction; paintEvent() mirrors the
// result. Both heightForWidth() and painting go through here, so the reserved height matches what
// is drawn.
std::vector<QRectF> DashChartLegend::place(double width) const
{
    std::vector<QRectF> rects;
    constexpr double height = VeltoSize::legendLine;
    if (m_vertical) {
        double y = 0;
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            rects.emplace_back(0, y, width, height);
            y += height + VeltoSpace::md;
        }
        return rects;
    }
    double x = 0;
    double y = 0;
    for (const DashLegendItem &item : m_items) {
        // An entry wider than the legend is cut to the full width, and its label is later elided
        // to fit.
        const double w = std::min(legendEntryWidth(item), width);
        // The x > 0 test keeps an entry on a line it would start, so no blank line precedes it. In
        // a width of 200, an entry of 90 followed by one of 120 wraps, since the two exceed 200
        // even before the gap.
        if (x > 0 && x + w > width) {
            x = 0;
            y += height + VeltoSpace::xs;
        }
        rects.emplace_back(x, y, w, height);
        x += w + VeltoSpace::xl;
    }
    if (m_centred) {
        // Each line shifts by half the room its entries leave.
        for (std::size_t first = 0; first < rects.size();) {
            std::size_t end = first;
            // Comparing the tops exactly is sound because entries of one line were given the same
            // y value.
            while (end < rects.size() && rects[end].top() == rects[first].top())
                ++end;
            // With a width of 200 and the last entry ending at 150, the line moves right by 25.
            const double shift = std::max(0.0, (width - rects[end - 1].right()) / 2);
            for (std::size_t i = first; i < end; ++i)
                rects[i].translate(shift, 0);
            first = end;
        }
    }
    return rects;
}

QSize DashChartLegend::sizeHint() const
{
    double widest = 0;
    for (const DashLegendItem &item : m_items)
        widest = std::max(widest, legendEntryWidth(item));
    // A row legend has no natural width of its own, so it proposes a fixed one and the height its
    // lines need at that width.
    const int width = m_vertical ? int(std::ceil(widest)) : VeltoSize::legendWidth;
    return QSize(width, heightForWidth(width));
}

int DashChartLegend::heightForWidth(int width) const
{
    const auto rects = place(width);
    // Rectangles run downward, so the bottom of the last one is the total height, with no gap
    // counted after it.
    return rects.empty() ? 0 : int(std::ceil(rects.back().bottom()));
}

void DashChartLegend::paintEvent(QPaintEvent *)
{
    const design::VeltoColors &c = design::VeltoColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QFont labelFont = design::DashType::small().font();
    const QFont valueFont = design::DashType::monoMedium().withSize(12).font();
    const QFontMetricsF labelMetrics(labelFont);
    const QFontMetricsF valueMetrics(valueFont);
    const auto rects = place(width());
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const DashLegendItem &item = m_items[i];
        QRectF r = rects[i];
        // Mirrors the entry inside the widget: in a width of 200, a rectangle from 0 to 60 moves
        // to 140 to 200.
        if (rtl)
            r.moveLeft(width() - r.right());
        const QString value = item.value ? dashFigure(*item.value) : QString();
        const double valueWidth = item.value ? valueMetrics.horizontalAdvance(value) : 0;
        // The colour swatch, centred on the entry's line.
        constexpr double dot = VeltoSize::legendSwatch;
        const double dotX = rtl ? r.right() - dot : r.left();
        painter.setPen(Qt::NoPen);
        painter.setBrush(item.color);
        painter.drawRoundedRect(QRectF(dotX, r.center().y() - dot / 2, dot, dot),
                                VeltoSize::legendSwatchRadius, VeltoSize::legendSwatchRadius);
        // The label starts after the swatch and its gap.
        constexpr double lead = dot + VeltoSpace::sm;
        // The value keeps its full width and the label gives way: what is left after the swatch,
        // the value and the gaps limits the label, and a negative rest counts as zero.
        const double labelRoom = r.width() - lead - (item.value ? valueWidth + VeltoSpace::md : 0);
        const QString label
            = labelMetrics.elidedText(item.label, Qt::ElideRight, std::max(0.0, labelRoom));
        const double labelWidth = labelMetrics.horizontalAdvance(label);
        painter.setFont(labelFont);
        painter.setPen(c.textMuted);
        const double labelX = rtl ? r.right() - lead - labelWidth : r.left() + lead;
        painter.drawText(QRectF(labelX, r.top(), labelWidth + 1, r.height()), Qt::AlignVCenter,
                         label);
        if (item.value) {
            painter.setFont(valueFont);
            painter.setPen(c.text);
            // Vertical legends push the value to the end; horizontal ones keep it by the label.
            double valueX = m_vertical ? (rtl ? r.left() : r.right() - valueWidth)
                                       : (rtl ? labelX - VeltoSpace::md - valueWidth
                                              : labelX + labelWidth + VeltoSpace::md);
            painter.drawText(QRectF(valueX, r.top(), valueWidth + 1, r.height()), Qt::AlignVCenter,
                             value);
        }
    }
}

// ---------------------------------------------------------------------------------------------

DashLineChart::DashLineChart(QWidget *parent)
    : QWidget(parent)
    , m_view(new LineChartView(this))
{
    m_view->setAnimationMs(int(design::DashMotion::of(320ms).count()));
    // Runs only when the selected index changes, so pointer moves over the same point cause no
    // rebuild. rebuild() itself leaves the selection alone, so the callback cannot loop.
    m_selection.setChanged([this] { rebuild(); });
    m_axisFormat = [](double value) {
        return dashFormatIn(QStringLiteral("en")).fmtNumber(value, {std::nullopt, 2});
    };
    // This is a copy, so a later setAxisFormat() leaves the tooltip format as it was.
    m_tipFormat = m_axisFormat;
    setMinimumHeight(m_height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DashLineChart::carryColors(const design::VeltoColors &from, const design::VeltoColors &to)
{
    // Series colours are stored as plain values and must be converted by hand; the other colours
    // are read from the theme in description().
    for (DashSeries &series : m_series)
        series.color = carryChartColor(series.color, from, to);
    rebuild();
}

void DashLineChart::setData(QStringList labels, std::vector<DashSeries> series)
{
    m_labels = std::move(labels);
    m_series = std::move(series);
    // A plot width is never negative, so -1 forces the labels to be thinned again even if the
    // width stays the same. The selection is kept, and an index beyond the new data is ignored by
    // dashLineSelected().
    m_shownFor = -1;
    rebuild();
}

void DashLineChart::setAxisFormat(std::function<QString(double)> format)
{
    m_axisFormat = std::move(format);
    rebuild();
}

void DashLineChart::setTipFormat(std::function<QString(double)> format)
{
    m_tipFormat = std::move(format);
    rebuild();
}

void DashLineChart::setSeriesTipFormats(std::vector<std::function<QString(double)>> formats)
{
    m_seriesTipFormats = std::move(formats);
    rebuild();
}

void DashLineChart::setChartHeight(int height)
{
    m_height = height;
    setMinimumHeight(height);
    // The vertical size policy is fixed, so the layout follows sizeHint() and must be told that it
    // changed.
    updateGeometry();
}

void DashLineChart::setAxisWidth(double width)
{
    m_axisWidth = width;
    m_shownFor = -1;
    rebuild();
}

QSize DashLineChart::sizeHint() const
{
    return QSize(480, m_height);
}

void DashLineChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The view is in no layout, so it is sized by hand here; the rebuild that follows fits the
    // labels to the new width.
    m_view->setGeometry(rect());
    rebuild();
}

void DashLineChart::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A direction change moves the value axis to the other side, and a palette change calls for
    // new colours; both are settled in description().
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::PaletteChange)
        rebuild();
}

LineChartData DashLineChart::description() const
{
    const design::VeltoColors &c = design::VeltoColors::of(this);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    LineChartData data;
    const int n = int(m_labels.size());
    data.minX = 0;
    // At least 1, so that a single label does not leave the horizontal range with zero length.
    data.maxX = std::max(n - 1, 1);
    // Until rebuild() has run m_ticks is empty, and the default 0 to 4 axis stands in for it.
    const std::vector<double> ticks = m_ticks.size() == 5 ? m_ticks : dashNiceTicks(0, 0);
    data.minY = ticks.front();
    data.maxY = ticks.back();
    const double step = ticks[1] - ticks[0];
    for (const DashSeries &series : m_series) {
        LineBarData line;
        // The labels set the number of points: values beyond them are dropped, and a shorter
        // series ends early.
        for (int j = 0; j < n && j < int(series.values.size()); ++j)
            line.spots.push_back({double(j), series.values[std::size_t(j)]});
        line.color = series.color;
        line.width = 2;
        line.curved = true;
        line.smoothness = 0.35;
        line.preventOvershoot = true;
        line.overshootThreshold = 10;
        QColor area = series.color;
        area.setAlphaF(0.12);
        line.areaColor = area;
        // One line is added per series, even an empty one, so a line's index is also its series
        // index; the tooltip code below depends on this.
        data.lines.push_back(std::move(line));
    }
    data.grid.horizontal = true;
    data.grid.horizontalInterval = step;
    data.grid.color = c.divider;
    data.grid.width = 1;
    data.grid.dash = {3, 3};
    const QFont font = design::DashType::chartAxis().font();
    ChartAxisTitles value;
    value.show = true;
    value.reserved = m_axisWidth;
    value.interval = step;
    value.font = font;
    value.color = c.textMuted;
    value.space = VeltoSpace::md;
    // The callbacks placed in the description hold copies of the formats, labels and series, so
    // they stay valid after this function returns and after later setters run.
    value.text = [format = m_axisFormat](double v) {
        return dashFigure(format ? format(v) : QString::number(v));
    };
    (rtl ? data.rightTitles : data.leftTitles) = value;
    ChartAxisTitles bottom;
    bottom.show = true;
    bottom.reserved = VeltoSize::chartLabels;
    bottom.interval = 1;
    bottom.font = font;
    bottom.color = c.textMuted;
    bottom.space = VeltoSpace::md;
    bottom.text = [labels = m_labels, shown = m_shown](double x) {
        const double nearest = std::round(x);
        // Only positions at a whole index carry a label: 2.004 gives label 2 if it survived
        // thinning, while 2.5 gives none.
        if (std::abs(x - nearest) > 0.01)
            return QString();
        const int index = int(nearest);
        if (index < 0 || index >= labels.size() || !shown.count(index))
            return QString();
        return labels[index];
    };
    data.bottomTitles = bottom;
    data.tooltip.background = c.surface;
    data.tooltip.border = c.divider;
    data.tooltip.radius = VeltoRadius::sm;
    data.tooltip.paddingX = VeltoSpace::lg;
    data.tooltip.paddingY = VeltoSpace::md;
    data.tooltip.margin = VeltoSpace::xl;
    data.tooltip.maxContentWidth = VeltoSize::chartTooltip;
    data.tooltip.rightToLeft = rtl;
    data.tooltip.items = [labels = m_labels, series = m_series, tip = m_tipFormat,
                          own = m_seriesTipFormats, c](const std::vector<ChartTouchedSpot> &spots) {
        std::vector<ChartTouchedSpot> sorted = spots;
        // Puts the tooltip rows in series order whatever order the spots arrive in, so that the
        // heading added to the first row always stands above the lowest-numbered series.
        std::stable_sort(
            sorted.begin(), sorted.end(),
            [](const ChartTouchedSpot &a, const ChartTouchedSpot &b) { return a.bar < b.bar; });
        std::vector<ChartTooltipItem> items;
        // One tooltip per pointer move: its fonts are made once, not once per series.
        const QFont dayFont = design::DashType::smallMedium().font();
        const QFont nameFont = design::DashType::small().font();
        const QFont valueFont = design::DashType::monoMedium().withSize(12).font();
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            const ChartTouchedSpot &spot = sorted[i];
            const DashSeries &s = series[std::size_t(spot.bar)];
            ChartTooltipItem item;
            if (i == 0) {
                const int x = int(std::round(spot.x));
                item.spans.push_back({(x >= 0 && x < labels.size() ? labels[x] : QString()) + "\n",
                                      dayFont, c.text});
            }
            item.spans.push_back({QStringLiteral("● "), nameFont, s.color});
            item.spans.push_back({s.name + "  ", nameFont, c.textMuted});
            const std::size_t index = std::size_t(spot.bar);
            // A series beyond the end of the list, or with an empty entry in it, falls back to the
            // common tip format.
            const std::function<QString(double)> &format
                = index < own.size() && own[index] ? own[index] : tip;
            item.spans.push_back(
                {dashFigure(format ? format(spot.y) : QString::number(spot.y)), valueFont, c.text});
            items.push_back(std::move(item));
        }
        return items;
    };
    data.indicatorLine = c.border;
    data.indicatorLineWidth = 1;
    data.indicatorDotRadius = 3.5;
    data.indicatorDotStroke = c.surface;
    data.indicatorDotStrokeWidth = 2;
    return dashLineSelected(std::move(data), m_selection.selected(),
                            [this](const ChartTouchEvent &event, std::optional<int> index) {
                                // description() is const, but the callback has to change the
                                // selection later. It holds a bare pointer to this chart, so a
                                // description must not be used for touches after the chart is
                                // gone.
                                auto *self = const_cast<DashLineChart *>(this);
                                self->m_selection.touch(event, index);
                            });
}

void DashLineChart::rebuild()
{
    // Both bounds start at zero and NaN values, which mark gaps, are skipped; a chart with no
    // usable value thus ends up with the 0 to 4 axis.
    double lo = 0;
    double hi = 0;
    for (const DashSeries &series : m_series)
        for (const double v : series.values)
            if (!std::isnan(v)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
    m_ticks = dashNiceTicks(lo, hi);
    const double plotWidth = std::max(width() - m_axisWidth, 0.0);
    // Measuring text is needed only when the plot width or the data changed, so a rebuild caused
    // by hovering reuses the earlier result.
    if (plotWidth != m_shownFor) {
        m_shown = dashThinLabels(m_labels, design::DashType::chartAxis().font(), plotWidth);
        m_shownFor = plotWidth;
    }
    m_view->setAnimationMs(int(design::DashMotion::of(320ms).count()));
    // Has to come last, because description() reads m_ticks and m_shown as set above.
    m_view->setData(description());
}

} // namespace velto::kit
