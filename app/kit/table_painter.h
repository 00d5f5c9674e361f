#pragma once
// The data table grid's painting: the card, the sticky header with its sort mark, the rows
// (placeholders pulsing while loading) and their text and painted cells, for the exposed part of
// the viewport only. It keeps the shaped texts of the cells it drew, so a repaint lays out only
// what changed.

#include "kit/table_texts.h"

class QPainter;
class QRect;
class QRectF;
class QVariantAnimation;

namespace velto::kit {

class DashTableGrid;
struct DashCellContext;
struct DashColumn;

class DashTablePainter
{
public:
    explicit DashTablePainter(DashTableGrid &grid);

    // Paints the exposed part of the grid's viewport.
    void paint(const QRect &exposed);
    // The placeholder pulse while loading (1.0 → 0.5 → 1.0 every 1.8 s); off with reduced motion.
    void setPulsing(bool pulsing);

private:
    void paintHeader(QPainter &painter, double x0, double width);
    void paintRow(QPainter &painter, int position, double y, double x0, double width);
    void paintCell(QPainter &painter, const DashColumn &column, const QRectF &cell, int row,
                   const DashCellContext &context, bool rtl);

    DashTableGrid &m_grid;
    DashShapedTexts m_texts;
    QVariantAnimation *m_pulse = nullptr;
    double m_pulseOpacity = 1.0;
};

} // namespace velto::kit
