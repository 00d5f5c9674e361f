/*
 * Lays out and paints the small building blocks of a form's view. The row takes over the box
 * layout's geometry when two or more fields stand side by side, and leaves the rest to it. The
 * boxes paint their own edge and fill from the theme's colours, read at each paint, and their
 * setters only change what the next paint draws.
 */
#include "pages/form_rows.h"

#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"

#include <QPainter>
#include <QWidget>

#include <vector>

namespace velto::pages {

FormPairRow::FormPairRow()
    : QBoxLayout(QBoxLayout::LeftToRight)
{}

QSize FormPairRow::maximumSize() const
{
    // The height is capped at what the fields ask for, while the width may still grow.
    return {QBoxLayout::maximumSize().width(), sizeHint().height()};
}

Qt::Orientations FormPairRow::expandingDirections() const
{
    return QBoxLayout::expandingDirections() & ~Qt::Vertical;
}

// Side by side the halves share the width alike: a box layout would widen the half whose
// reason under it is the longer text, narrowing the other as the reason comes and goes.
void FormPairRow::setGeometry(const QRect &rect)
{
    // Hidden fields count as empty and take neither a share nor a gap, so a field left alone gets
    // the whole row from the box layout.
    std::vector<QLayoutItem *> shown;
    for (int i = 0; i < count(); ++i)
        if (QLayoutItem *item = itemAt(i); !item->isEmpty())
            shown.push_back(item);
    const bool across = direction() == LeftToRight || direction() == RightToLeft;
    if (!across || shown.size() < 2) {
        QBoxLayout::setGeometry(rect);
        return;
    }
    // Only records the rectangle; the box layout's own version would also place the items by their
    // size hints.
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gaps = spacing() * static_cast<int>(shown.size() - 1);
    const int each = (area.width() - gaps) / static_cast<int>(shown.size());
    const QWidget *parent = parentWidget();
    const Qt::LayoutDirection reading = parent ? parent->layoutDirection() : Qt::LeftToRight;
    // Bypassing the box layout also loses its mirroring, so it is done here. A left-to-right row
    // in a right-to-left parent is reversed; a right-to-left row there is not, as the two cancel
    // out.
    const bool reversed = (direction() == RightToLeft) != (reading == Qt::RightToLeft);
    int x = area.left();
    // With 301 pixels, two fields and a gap of 16, each is 285 / 2 = 142: the first starts at 0,
    // the second at 158 and takes the remaining 143.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // The last half takes the pixel the division left over.
        const int width = i + 1 == shown.size() ? area.right() + 1 - x : each;
        const QRect cell(x, area.top(), width, area.height());
        const QRect placed = reversed ? QRect(area.left() + area.right() - cell.right(), cell.top(),
                                              cell.width(), cell.height())
                                      : cell;
        shown[i]->setGeometry(placed);
        x += width + spacing();
    }
}

void FormLineBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(design::VeltoColors::of(this).border, 1));
    painter.setBrush(m_tinted ? QBrush(design::VeltoColors::of(this).surfaceMuted) : QBrush());
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), design::VeltoRadius::md,
                            design::VeltoRadius::md);
}

void showFieldFrame(QWidget *frame, bool visible)
{
    frame->setVisible(visible);
    // The card is known by its name alone: a frame "price" takes a parent "price-panel" or
    // "price-card" with it. Another parent is left as it is, since it may hold more fields.
    QWidget *around = frame->parentWidget();
    if (around
        && (around->objectName() == frame->objectName() + QStringLiteral("-panel")
            || around->objectName() == frame->objectName() + QStringLiteral("-card")))
        around->setVisible(visible);
}

void FormDashedBox::setDashed(bool dashed)
{
    if (m_dashed == dashed)
        return;
    m_dashed = dashed;
    if (layout())
        layout()->setContentsMargins(dashed ? QMargins(10, 6, 10, 6) : QMargins());
    update();
}

void FormDashedBox::paintEvent(QPaintEvent *)
{
    if (!m_dashed)
        return;
    const design::VeltoColors &colors = design::VeltoColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Dashes 4 long every 7 along the edge.
    QPen edge(colors.border, 1);
    // The pattern is counted in pen widths, so these are pixels only while the pen is 1 wide.
    edge.setDashPattern({4, 3});
    painter.setPen(edge);
    painter.setBrush(colors.surfaceMuted);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), design::VeltoRadius::sm,
                            design::VeltoRadius::sm);
}

} // namespace velto::pages
