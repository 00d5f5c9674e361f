#pragma once
// The chart painter's texts drawn from glyphs shaped once: titles and tooltip texts repeat frame
// after frame, and shaping them again costs more than drawing them. Each call draws what the
// QPainter call it names would draw, glyph for glyph; texts or painters whose result a kept shape
// cannot promise are handed to that call.

#include <Qt>

class QPainter;
class QPointF;
class QRectF;
class QString;

namespace velto::platform::charts {

// QPainter::drawText(baseline, text).
void drawChartText(QPainter &painter, const QPointF &baseline, const QString &text);

// QPainter::drawText(box, flags, text) for the flags of a title: one of Qt::AlignLeft and
// Qt::AlignRight with Qt::AlignVCenter.
void drawChartText(QPainter &painter, const QRectF &box, int flags, const QString &text);

} // namespace velto::platform::charts
