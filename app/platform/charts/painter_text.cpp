#include "platform/charts/painter_text.h"

#include "platform/charts/kept.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velto::platform::charts {

namespace {

// A text laid out on one line as QPainter lays out what it draws at a point: its glyph runs placed
// from the text's origin on its baseline.
struct ShapedText
{
    QList<QGlyphRun> runs;
    double advance = 0;
    double width = 0;
    double ascent = 0;
    double descent = 0;
    double leading = 0;
};

ShapedText shapeText(const QFont &font, Qt::LayoutDirection direction, const QString &text)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::NoWrap);
    // From the origin rightwards whatever the direction, as drawText at a point draws.
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0);
    layout.endLayout();
    ShapedText shaped;
    shaped.advance = line.horizontalAdvance();
    shaped.width = line.naturalTextWidth();
    shaped.ascent = line.ascent();
    shaped.descent = line.descent();
    shaped.leading = QFontMetricsF(font).leading();
    shaped.runs = layout.glyphRuns();
    // The layout puts the baseline at the line's ascent; our origin is on it.
    for (QGlyphRun &run : shaped.runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF &position : positions)
            position.ry() -= shaped.ascent;
        run.setPositions(positions);
    }
    return shaped;
}

// The texts of the painter's font, direction and resolution, shaped once; a bounded number of each.
const ShapedText *keptShape(QPainter &painter, const QString &text)
{
    const QPaintEngine *engine = painter.paintEngine();
    const QFont &font = painter.font();
    // Raster painting draws glyph runs as it draws shaped text; decorations and an opaque
    // background are drawn around a text item, not a glyph run.
    if (text.isEmpty() || !engine || engine->type() != QPaintEngine::Raster
        || painter.deviceTransform().type() > QTransform::TxScale
        || painter.backgroundMode() == Qt::OpaqueMode || painter.pen().style() == Qt::NoPen
        || font.underline() || font.overline() || font.strikeOut())
        return nullptr;
    // Line breaks and tabs lay out differently on a line than at a point.
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            return nullptr;
    }
    struct Shapes
    {
        QFont font;
        Qt::LayoutDirection direction;
        int dpiX;
        int dpiY;
        QHash<QString, ShapedText> texts;
    };
    thread_local std::vector<Shapes> cache;
    const Qt::LayoutDirection direction = painter.layoutDirection();
    const QPaintDevice *device = painter.device();
    const int dpiX = device ? device->logicalDpiX() : 0;
    const int dpiY = device ? device->logicalDpiY() : 0;
    Shapes &entry = keptEntry(
        cache, 16,
        [&](const Shapes &shapes) {
            return shapes.direction == direction && shapes.dpiX == dpiX && shapes.dpiY == dpiY
                   && shapes.font == font;
        },
        [&] {
            return Shapes{font, direction, dpiX, dpiY, {}};
        });
    return &keptText(entry.texts, 2048, text, [&] { return shapeText(font, direction, text); });
}

void drawShaped(QPainter &painter, const ShapedText &shaped, const QPointF &origin)
{
    for (const QGlyphRun &run : shaped.runs)
        painter.drawGlyphRun(origin, run);
}

// A position to the nearest 64th of a pixel, as the text layout holds it.
double sixtyFourths(double value)
{
    return std::round(value * 64) / 64;
}

} // namespace

void drawChartText(QPainter &painter, const QPointF &baseline, const QString &text)
{
    // QPainter starts a text at its origin cut down to its 64ths of a pixel.
    if (const ShapedText *shaped = keptShape(painter, text))
        drawShaped(painter, *shaped, QPointF(std::trunc(baseline.x() * 64) / 64, baseline.y()));
    else
        painter.drawText(baseline, text);
}

void drawChartText(QPainter &painter, const QRectF &box, int flags, const QString &text)
{
    const int horizontal = flags & Qt::AlignHorizontal_Mask;
    const bool title = (horizontal == Qt::AlignLeft || horizontal == Qt::AlignRight)
                       && (flags & ~(Qt::AlignHorizontal_Mask | Qt::AlignVCenter)) == 0
                       && (flags & Qt::AlignVCenter);
    // White space at either end is measured apart from the line by drawText in a box.
    const ShapedText *shaped
        = title && !text.isEmpty() && !text.front().isSpace() && !text.back().isSpace()
              ? keptShape(painter, text)
              : nullptr;
    if (!shaped || shaped->leading != 0) {
        painter.drawText(box, flags, text);
        return;
    }
    // The line sits in the middle of the box, against the side the alignment names as the
    // painter's direction reads it.
    const bool right
        = (horizontal == Qt::AlignRight) != (painter.layoutDirection() == Qt::RightToLeft);
    const double height = shaped->ascent + shaped->descent;
    const double top = box.y() + (box.height() - height) / 2;
    const QRectF ink(right ? box.x() + box.width() - shaped->width : box.x(), top, shaped->width,
                     height);
    // A text that overflows its box is clipped to it.
    if (!box.contains(ink)) {
        painter.drawText(box, flags, text);
        return;
    }
    // drawText sets the line's top-left corner in the box to the 64th of a pixel, then its
    // baseline an ascent below: at a top half a 64th off, the glyphs land a row over.
    drawShaped(
        painter, *shaped,
        QPointF(std::trunc((right ? box.x() + box.width() - shaped->advance : box.x()) * 64) / 64,
                sixtyFourths(top) + shaped->ascent));
}

} // namespace velto::platform::charts
