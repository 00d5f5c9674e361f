#include "kit/table_cells.h"

#include "kit/buttons.h"

#include "design/theme.h"

#include <QFontMetricsF>
#include <QHash>
#include <QLayout>
#include <QPainter>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace velto::kit {

namespace {

// Empties a layout and the layouts nested in it: a nested layout's widgets are the cell's
// children too, and would stay on screen over the next row's content.
void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        } else if (QLayout *nested = item->layout()) {
            clearLayout(nested);
        }
        delete item;
    }
}

} // namespace

void dashClearCell(QWidget *cell)
{
    if (QLayout *layout = cell ? cell->layout() : nullptr)
        clearLayout(layout);
}

DashCellLines::DashCellLines(const QString &text, const design::VeltoTextStyle &style,
                             QWidget *parent)
    : VeltoClippedText(text, parent)
    , m_font(style.font())
{
    setTextStyle(style);
    setMaxLines(2);
}

int DashCellLines::heightForWidth(int width) const
{
    if (width == m_linesWidth && text() == m_linesText)
        return m_linesHeight;
    QTextLayout layout(text(), m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid() && lines < 2;
         line = layout.createLine()) {
        line.setLineWidth(std::max(1, width));
        ++lines;
    }
    layout.endLayout();
    // Two lines share their leading: they fit a row's room, as two wrapped labels did.
    const QFontMetricsF metrics(m_font);
    m_linesWidth = width;
    m_linesText = text();
    m_linesHeight = int(
        std::ceil(lines < 2 ? metrics.height() : 2 * metrics.ascent() + metrics.descent() + 2));
    return m_linesHeight;
}

QSize DashCellLines::sizeHint() const
{
    const QSize natural = VeltoClippedText::sizeHint();
    return {natural.width(), heightForWidth(width() > 0 ? width() : natural.width())};
}

QSize DashCellLines::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void DashCellLines::paintEvent(QPaintEvent *)
{
    // The lines stand in the middle of the box: a row a pixel or two short of two whole lines
    // trims their leading, not the second line's letters.
    const QStringList lines = shownLines();
    const QFontMetricsF metrics(m_font);
    const double pitch
        = std::min(metrics.height(), double(height()) / std::max<qsizetype>(1, lines.size()));
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(m_font);
    painter.setPen(color().value_or(design::VeltoColors::of(this).text));
    painter.setLayoutDirection(layoutDirection());
    QTextOption option(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeading)
                       & Qt::AlignHorizontal_Mask);
    option.setTextDirection(layoutDirection());
    option.setWrapMode(QTextOption::NoWrap);
    double y = (height() - pitch * double(lines.size())) / 2;
    for (const QString &line : lines) {
        painter.drawText(QRectF(0, y, width(), pitch), line, option);
        y += pitch;
    }
}

double dashTextWidth(const QString &text, const design::VeltoTextStyle &style)
{
    struct Kept
    {
        QFont font;
        QHash<QString, double> widths;
    };
    static std::vector<Kept> kept;
    const QFont font = style.font();
    auto at = std::find_if(kept.begin(), kept.end(), [&](const Kept &k) { return k.font == font; });
    if (at == kept.end()) {
        // A few styles; a style past them (another theme's) starts the set over.
        if (kept.size() >= 16)
            kept.clear();
        kept.push_back({font, {}});
        at = kept.end() - 1;
    }
    if (const auto found = at->widths.constFind(text); found != at->widths.constEnd())
        return *found;
    if (at->widths.size() > 4096)
        at->widths.clear();
    return *at->widths.insert(text, std::ceil(QFontMetricsF(font).horizontalAdvance(text)) + 1);
}

double dashButtonWidth(const QString &label, const QString &icon, DashButtonSize size)
{
    static QHash<QString, double> known;
    const QString key = label + QChar(0) + icon + QChar(0) + QString::number(int(size));
    if (const auto found = known.constFind(key); found != known.constEnd())
        return *found;
    if (known.size() > 256)
        known.clear();
    DashButton button(label);
    button.setIcon(icon);
    button.setButtonSize(size);
    return *known.insert(key, button.sizeHint().width());
}

double dashTwoLineWidth(const QString &text, const QFont &font)
{
    const QFontMetricsF metrics(font);
    const auto advance = [&metrics](QString part) {
        // A line's spaces at its ends take no room: the layout leaves them past the edge.
        return metrics.horizontalAdvance(part.trimmed());
    };
    double least = advance(text);
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    for (qsizetype at = breaks.toNextBoundary(); at > 0 && at < text.size();
         at = breaks.toNextBoundary())
        least = std::min(least, std::max(advance(text.left(at)), advance(text.mid(at))));
    return std::ceil(least) + 1;
}

} // namespace velto::kit
