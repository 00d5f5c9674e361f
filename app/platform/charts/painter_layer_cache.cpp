// The line chart's kept layer: what a chart shows without its selection, painted once into an
// image and drawn again while nothing it shows has changed.
#include "platform/charts/painter.h"

#include <QPaintEngine>
#include <QPainter>

#include <cmath>
#include <memory>

namespace velto::platform::charts {

// What the kept image was painted from, held beside it so the next paint can tell whether the
// image still fits. The size is kept but not the position, because the layer is painted from the
// origin: a chart that merely moves keeps its image.
struct LineChartLayerCache::Key
{
    QSizeF size;
    qreal ratio = 1;
    LineChartData data;
    // The titles' texts stand for their text functions, which cannot be compared.
    std::vector<QString> titles;

    [[nodiscard]] bool operator==(const Key &other) const;
};

namespace {

bool sameNumber(double a, double b)
{
    // NaN differs from itself, so a plain comparison would make a line with a NaN spot unequal to
    // its own copy and repaint the layer on every frame.
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool sameLine(const LineBarData &a, const LineBarData &b)
{
    // The spot counts are compared here, before the loop below indexes both lists by the first
    // one's size.
    if (a.color != b.color || a.width != b.width || a.curved != b.curved
        || a.smoothness != b.smoothness || a.preventOvershoot != b.preventOvershoot
        || a.overshootThreshold != b.overshootThreshold || a.showDots != b.showDots
        || a.areaColor != b.areaColor || a.areaFade != b.areaFade
        || a.spots.size() != b.spots.size())
        return false;
    for (std::size_t i = 0; i < a.spots.size(); ++i)
        if (!sameNumber(a.spots[i].x, b.spots[i].x) || !sameNumber(a.spots[i].y, b.spots[i].y))
            return false;
    return true;
}

bool sameTitles(const ChartAxisTitles &a, const ChartAxisTitles &b)
{
    // For the text functions just their presence is compared; a function that gives other texts
    // shows up as a difference in the key's titles.
    return a.show == b.show && a.reserved == b.reserved && a.interval == b.interval
           && a.font == b.font && a.color == b.color && a.space == b.space
           && bool(a.text) == bool(b.text);
}

bool sameGrid(const ChartGrid &a, const ChartGrid &b)
{
    return a.horizontal == b.horizontal && a.vertical == b.vertical
           && a.horizontalInterval == b.horizontalInterval && a.color == b.color
           && a.width == b.width && a.dash == b.dash;
}

void appendTitleTexts(std::vector<QString> &texts, const ChartAxisTitles &titles, double from,
                      double to)
{
    if (!titles.show || !titles.text)
        return;
    const double step = titles.interval > 0 ? titles.interval : 1;
    // The small addition rescues a last step lost to rounding: from 0 to 0.3 by 0.1 the division
    // gives just under 3, and floor alone would drop the text at 0.3. Both ends count, so this
    // gives four texts. A range that runs backwards gives a negative count and no texts.
    const int count = int(std::floor((to - from) / step + 1e-9));
    for (int i = 0; i <= count && i < 100000; ++i)
        texts.push_back(titles.text(from + i * step));
}

} // namespace

// Selection, tooltip and touch callback are left out, so descriptions differing in nothing else
// compare equal and share the image.
bool LineChartLayerCache::Key::operator==(const Key &other) const
{
    const LineChartData &a = data;
    const LineChartData &b = other.data;
    if (size != other.size || ratio != other.ratio || titles != other.titles || a.minX != b.minX
        || a.maxX != b.maxX || a.minY != b.minY || a.maxY != b.maxY || a.border != b.border
        || a.borderColor != b.borderColor || !sameGrid(a.grid, b.grid)
        || !sameTitles(a.leftTitles, b.leftTitles) || !sameTitles(a.rightTitles, b.rightTitles)
        || !sameTitles(a.bottomTitles, b.bottomTitles) || a.lines.size() != b.lines.size())
        return false;
    for (std::size_t l = 0; l < a.lines.size(); ++l)
        if (!sameLine(a.lines[l], b.lines[l]))
            return false;
    return true;
}

LineChartLayerCache::Key LineChartLayerCache::keyOf(const QRectF &bounds, qreal ratio,
                                                    const LineChartData &data)
{
    Key key;
    key.size = bounds.size();
    key.ratio = ratio;
    key.data = data;
    // Only what the layer shows: no callbacks, selection or tooltip.
    key.data.onTouch = nullptr;
    // Equality never reads these fields; emptying them keeps the stored copy from holding on to
    // their contents between paints.
    key.data.tooltip = ChartTooltipStyle();
    key.data.showingTooltip.clear();
    for (LineBarData &line : key.data.lines)
        line.indicators.clear();
    // The text functions run on each paint that may use the image, even when it is then reused,
    // since their results are part of what is compared.
    appendTitleTexts(key.titles, data.leftTitles, data.minY, data.maxY);
    appendTitleTexts(key.titles, data.rightTitles, data.minY, data.maxY);
    appendTitleTexts(key.titles, data.bottomTitles, data.minX, data.maxX);
    return key;
}

void LineChartLayerCache::paint(QPainter &painter, const QRectF &bounds, const LineChartData &data)
{
    m_lastCached = false;
    const QPaintDevice *device = painter.device();
    const bool cacheable
        = device && painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster
          && painter.deviceTransform().type() <= QTransform::TxTranslate && !bounds.isEmpty();
    if (!cacheable) {
        // Key and image go together: a key left without its image would match later and draw
        // nothing.
        m_key.reset();
        m_image = QImage();
        paintLineChartLayer(painter, bounds, data);
        return;
    }
    const qreal ratio = device->devicePixelRatio();
    auto key = std::make_shared<const Key>(keyOf(bounds, ratio, data));
    if (!m_key || !(*m_key == *key)) {
        const QSize pixels = (bounds.size() * ratio).toSize();
        // An image of the right size is painted over instead of allocated again, which is why the
        // fill below must first clear the former layer; a new image's pixels start out undefined
        // too.
        if (m_image.size() != pixels)
            m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        // With the ratio set, the layer is painted in logical units and drawImage shows it at its
        // logical size.
        m_image.setDevicePixelRatio(ratio);
        m_image.fill(Qt::transparent);
        QPainter layer(&m_image);
        // A new painter starts with default hints, so the caller's are carried over.
        layer.setRenderHints(painter.renderHints());
        paintLineChartLayer(layer, QRectF(QPointF(0, 0), bounds.size()), data);
        // Painting on the image has to end before the image is drawn from.
        layer.end();
        m_key = std::move(key);
    } else {
        m_lastCached = true;
    }
    painter.drawImage(bounds.topLeft(), m_image);
}

} // namespace velto::platform::charts
