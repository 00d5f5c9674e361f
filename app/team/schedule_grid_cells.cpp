/*
 * Measures, places and paints the one-line texts of the grid's cells directly through a painter,
 * with no widget per line. Styles come from one kept list, so a line holds a plain pointer to its
 * style and lines are grouped by comparing addresses. Height, painting and tip lookup step through
 * the lines with the same heights and gaps, so tipAt() finds a mark where it was painted if it is
 * given the same box and direction. A name cell works the same way from its first-line rectangle.
 * The kept styles and their measured widths are shared without a lock, so calls have to stay on
 * one thread.
 */
#include "team/schedule_grid_cells.h"

#include "platform/charts/painter_text.h"

#include "design/icons.h"

#include <QPainter>
#include <QStyle>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <deque>

namespace velto::team {

namespace {

// Between a line's text and its mark.
constexpr int kMarkGap = 4;
// The changed-after-publishing dot, and the next-day moon beside its "+1".
constexpr double kChangedDotSize = 6;
constexpr double kNextDayMoonSize = 10;

// What a one-line label of the style takes: its text's advance and a pixel.
int cellTextWidth(const ScheduleLineStyle &style, const QString &text)
{
    // Rounded up with a pixel to spare, so a box of this width is wider than the advance and
    // drawCellText() does not cut the text: 41.3 gives 43.
    return int(std::ceil(style.advance(text))) + 1;
}

const ScheduleLineStyle &smallLineStyle()
{
    return ScheduleLineStyle::of(design::DashType::small());
}

const QString &plusOneText()
{
    static const QString text = QStringLiteral("+1");
    return text;
}

// The room a mark takes, without the gap before it. If "+1" advances 11.4 it takes 13, so the
// next-day mark is 10 + 2 + 13 = 25 wide. No mark returns a default QSizeF, which is -1 by -1 and
// not zero: callers either test for a width above 0 or handle that case first.
QSizeF cellMarkSize(ScheduleLine::Mark mark)
{
    if (mark == ScheduleLine::Mark::Changed)
        return {kChangedDotSize, kChangedDotSize};
    if (mark == ScheduleLine::Mark::NextDay)
        return {kNextDayMoonSize + kScheduleLineGap
                    + cellTextWidth(smallLineStyle(), plusOneText()),
                std::max<double>(kNextDayMoonSize, smallLineStyle().height)};
    return {};
}

int cellLineHeight(const ScheduleLine &line)
{
    // A mark taller than the text raises the line. The -1 height of a line without a mark loses to
    // the style's height.
    return std::max(line.style->height, int(std::ceil(cellMarkSize(line.mark).height())));
}

// One line as a one-line label draws it: cut at the end with an ellipsis, in the middle of its
// height, aligned as the label was in the widget's direction.
void drawCellText(QPainter &painter, const QRectF &box, const QString &text,
                  const ScheduleLineStyle &style, const QColor &color, Qt::Alignment alignment,
                  Qt::LayoutDirection direction)
{
    // Setting a font costs more than drawing a short line with it, and a row's lines share few.
    if (painter.font() != style.font)
        painter.setFont(style.font);
    painter.setPen(color);
    painter.setLayoutDirection(direction);
    // Leading becomes left or right by the direction here. The mask drops any vertical part, since
    // the text is placed in the middle of the height below.
    const Qt::Alignment horizontal
        = QStyle::visualAlignment(direction, alignment) & Qt::AlignHorizontal_Mask;
    const double advance = style.advance(text);
    if (advance > box.width()) {
        QTextOption option(horizontal | Qt::AlignVCenter);
        option.setTextDirection(direction);
        // The default option wraps at words, which could move part of the cut text to a second
        // line.
        option.setWrapMode(QTextOption::NoWrap);
        painter.drawText(box, style.metrics.elidedText(text, Qt::ElideRight, box.width()), option);
        return;
    }
    // A whole line is drawn from glyphs shaped once, as the charts draw their titles.
    double x = box.x();
    // Left needs no case, as x already starts there. In a box 100 wide at 10, an advance of 60
    // starts at 30 when centred and at 50 when right-aligned.
    if (horizontal & Qt::AlignHCenter)
        x += (box.width() - advance) / 2;
    else if (horizontal & Qt::AlignRight)
        x += box.width() - advance;
    const double ascent = style.metrics.ascent();
    // Centres ascent plus descent, without the font's leading. A box 20 high with ascent 12 and
    // descent 4 has its top at 2 and its baseline at 14.
    const double top = box.y() + (box.height() - ascent - style.metrics.descent()) / 2;
    platform::charts::drawChartText(painter, QPointF(x, top + ascent), text);
}

} // namespace

// Const for its callers, yet it fills the mutable table on a miss. It returns by value, so
// emptying the table later does not touch widths already handed out.
double ScheduleLineStyle::advance(const QString &text) const
{
    const auto kept = m_advances.constFind(text);
    if (kept != m_advances.constEnd())
        return *kept;
    // Bounds texts that keep changing. The table is emptied whole, so the next texts are measured
    // again; it holds at most 4097 entries.
    if (m_advances.size() > 4096)
        m_advances.clear();
    return *m_advances.insert(text, metrics.horizontalAdvance(text));
}

// Equal styles have to give the same address, because addStyles() and paintLines() compare
// pointers, not fonts. The search goes through the few entries in turn, and a new style is
// appended without moving the earlier ones.
const ScheduleLineStyle &ScheduleLineStyle::of(const design::VeltoTextStyle &style)
{
    // A handful of styles over the program's life; a deque keeps their addresses.
    struct Kept
    {
        design::VeltoTextStyle style;
        ScheduleLineStyle line;
    };
    static std::deque<Kept> kept;
    for (const Kept &entry : kept)
        if (entry.style == style)
            return entry.line;
    const QFont font = style.font();
    const QFontMetricsF metrics(font);
    // Whichever is greater, the font's own height or the style's line height, rounded up to whole
    // pixels: 17.2 and 20 give 20. A line is therefore never lower than its glyphs.
    const int height = int(std::ceil(std::max(metrics.height(), style.lineHeight())));
    kept.push_back({style, ScheduleLineStyle(font, height)});
    return kept.back().line;
}

// A text left empty switches its mark's explanation off: tipAt() returns empty over that mark and
// spoken() leaves it out.
void ScheduleLines::setMarkTexts(QString changed, QString nextDay)
{
    m_changedText = std::move(changed);
    m_nextDayText = std::move(nextDay);
}

int ScheduleLines::height() const
{
    int total = 0;
    for (const ScheduleLine &line : m_lines)
        total += cellLineHeight(line);
    // Gaps stand only between lines: three lines of 16 take 48 + 4 = 52. The size is made signed
    // before 1 is taken off, and the floor of 0 keeps an empty cell at 0 instead of -2.
    return total + kScheduleLineGap * std::max(0, int(m_lines.size()) - 1);
}

// The width at which no line is cut and no mark loses its "+1", without the cell's margins. A text
// of 43 with the dot asks for 43 + 4 + 6 = 53.
int ScheduleLines::naturalWidth() const
{
    int widest = 0;
    for (const ScheduleLine &line : m_lines) {
        const double mark = cellMarkSize(line.mark).width();
        widest = std::max(widest, cellTextWidth(*line.style, line.text)
                                      + (mark > 0 ? kMarkGap + int(std::ceil(mark)) : 0));
    }
    return widest;
}

// Splits a line's row between its text and its mark. Painting and tipAt() both go through here, so
// a change to the placing reaches both.
ScheduleLines::Placed ScheduleLines::place(const ScheduleLine &line, const QRectF &row,
                                           Qt::LayoutDirection direction) const
{
    // The text gets the whole row, and its own alignment decides where it stands. With a mark the
    // two are centred as a group instead.
    if (line.mark == ScheduleLine::Mark::None)
        return {row, {}};
    QSizeF mark = cellMarkSize(line.mark);
    const double natural = cellTextWidth(*line.style, line.text);
    // The times are never cut (the mark gives way); a title shrinks before its dot.
    const double text
        = line.mark == ScheduleLine::Mark::NextDay
              ? natural
              : std::max(0.0, std::min(natural, row.width() - mark.width() - kMarkGap));
    // Short of room the next-day mark keeps its moon and drops its "+1" whole, where the cell's
    // edge cut the "1" in half.
    if (line.mark == ScheduleLine::Mark::NextDay && natural + kMarkGap + mark.width() > row.width())
        mark.setWidth(kNextDayMoonSize);
    // In a row of 60, times of 40 with a mark of 25 need 69, so the mark falls to the moon's 10.
    // The group is then 54, starts at 3, and the moon stands at 47.
    const double group = text + kMarkGap + mark.width();
    // A group wider than the row starts at the row's left edge, not before it. The floor keeps the
    // offset a whole pixel.
    const double start = row.x() + std::max(0.0, std::floor((row.width() - group) / 2));
    const bool rtl = direction == Qt::RightToLeft;
    const double textX = rtl ? start + mark.width() + kMarkGap : start;
    const double markX = rtl ? start : start + text + kMarkGap;
    return {
        QRectF(textX, row.y(), text, row.height()),
        QRectF(markX, row.y() + (row.height() - mark.height()) / 2, mark.width(), mark.height())};
}

void ScheduleLines::paint(QPainter &painter, const QRect &box, Qt::LayoutDirection direction,
                          const design::VeltoColors &colors) const
{
    // paintLines() leaves its font, pen, brush and hints on the painter, so this entry for a
    // single cell puts them back.
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintLines(painter, box, direction, colors, nullptr);
    painter.restore();
}

void ScheduleLines::addStyles(std::vector<const ScheduleLineStyle *> &styles) const
{
    // Linear, and in order of first use. Calling it for each cell of a row with the same vector
    // gathers the passes that paintLines() is then called with.
    for (const ScheduleLine &line : m_lines)
        if (std::find(styles.begin(), styles.end(), line.style) == styles.end())
            styles.push_back(line.style);
}

void ScheduleLines::paintLines(QPainter &painter, const QRect &box, Qt::LayoutDirection direction,
                               const design::VeltoColors &colors,
                               const ScheduleLineStyle *only) const
{
    double y = box.y();
    for (const ScheduleLine &line : m_lines) {
        const int height = cellLineHeight(line);
        const QRectF row(box.x(), y, box.width(), height);
        // Moved on before the style test: a line skipped in this pass still takes its place, so
        // passes for different styles put their lines in the same positions.
        y += height + kScheduleLineGap;
        if (only && line.style != only)
            continue;
        const Placed placed = place(line, row, direction);
        drawCellText(painter, placed.text, line.text, *line.style, line.color, line.alignment,
                     direction);
        if (line.mark == ScheduleLine::Mark::Changed) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(colors.text);
            painter.drawEllipse(placed.mark);
        } else if (line.mark == ScheduleLine::Mark::NextDay) {
            const bool rtl = direction == Qt::RightToLeft;
            const QRectF &mark = placed.mark;
            // The moon comes first in the reading direction, so from right to left it stands at
            // the mark's right end and the "+1" on its left.
            const double moonX = rtl ? mark.right() - kNextDayMoonSize : mark.x();
            design::paintVeltoIcon(painter,
                                   QRectF(moonX, mark.y() + (mark.height() - kNextDayMoonSize) / 2,
                                          kNextDayMoonSize, kNextDayMoonSize),
                                   QStringLiteral("moon"), colors.textMuted, colors.surface, rtl);
            // When place() has cut the mark to the moon this is 10 - 10 - 2 = -2 and the "+1" is
            // left out. A whole mark of 25 leaves 13.
            const double plusWidth = mark.width() - kNextDayMoonSize - kScheduleLineGap;
            if (plusWidth > 0)
                drawCellText(painter,
                             QRectF(rtl ? mark.x() : mark.x() + kNextDayMoonSize + kScheduleLineGap,
                                    mark.y(), plusWidth, mark.height()),
                             plusOneText(), smallLineStyle(), colors.textMuted, Qt::AlignLeading,
                             direction);
        }
    }
}

QString ScheduleLines::tipAt(const QPoint &point, const QRect &box,
                             Qt::LayoutDirection direction) const
{
    double y = box.y();
    for (const ScheduleLine &line : m_lines) {
        const int height = cellLineHeight(line);
        const QRectF row(box.x(), y, box.width(), height);
        y += height + kScheduleLineGap;
        if (line.mark == ScheduleLine::Mark::None)
            continue;
        // Two pixels more on each side, so the 6 pixel dot answers the pointer over 10 by 10.
        if (place(line, row, direction).mark.adjusted(-2, -2, 2, 2).contains(point))
            return line.mark == ScheduleLine::Mark::Changed ? m_changedText : m_nextDayText;
    }
    return {};
}

// Each mark's text follows its own line's text, so a listener hears which line it belongs to.
QString ScheduleLines::spoken() const
{
    QStringList texts;
    for (const ScheduleLine &line : m_lines) {
        texts.append(line.text);
        if (line.mark == ScheduleLine::Mark::Changed && !m_changedText.isEmpty())
            texts.append(m_changedText);
        else if (line.mark == ScheduleLine::Mark::NextDay && !m_nextDayText.isEmpty())
            texts.append(m_nextDayText);
    }
    return texts.join(QStringLiteral(", "));
}

QString ScheduleLines::cutAt(int width) const
{
    QStringList cut;
    for (const ScheduleLine &line : m_lines) {
        // The same room place() leaves a text before the dot: a width of 80 leaves 70. A next-day
        // line is never reported, as its times are not shortened.
        const double room = line.mark == ScheduleLine::Mark::None
                                ? width
                                : width - cellMarkSize(line.mark).width() - kMarkGap;
        if (line.mark != ScheduleLine::Mark::NextDay && line.style->advance(line.text) > room + 0.5)
            cut.append(line.text);
    }
    return cut.join(QLatin1Char('\n'));
}

void ScheduleLines::carryColors(const design::VeltoColors &from, const design::VeltoColors &to)
{
    // Only the lines store colours. The marks take theirs from the colours passed at painting, so
    // they need no carrying.
    for (ScheduleLine &line : m_lines)
        line.color = design::carryColor(line.color, from, to);
}

QColor scheduleTodayTint(const design::VeltoColors &colors)
{
    QColor tint = colors.accent;
    tint.setAlphaF(0.04);
    return tint;
}

QRect scheduleLinesBox(const QRect &cell, int linesHeight, int partsHeight)
{
    // The gap counts only when there is something on both sides of it. Lines of 34 over parts of
    // 28 make 64: a cell 100 high puts the top at 18, while one 60 high would give -2 and falls
    // back to the margin of 8.
    const int content
        = linesHeight + (partsHeight > 0 && linesHeight > 0 ? kScheduleLineGap : 0) + partsHeight;
    // A row taller than the content keeps it together in the middle.
    const int top = std::max(kScheduleCellMargin, (cell.height() - content) / 2);
    return {cell.x() + kScheduleCellMargin, cell.y() + top,
            std::max(0, cell.width() - 2 * kScheduleCellMargin), linesHeight};
}

// For callers that have a style and a mark but no line yet. It has to agree with cellLineHeight(),
// or a row would be sized differently from what is painted in it.
int scheduleLineHeight(const ScheduleLineStyle &style, ScheduleLine::Mark mark)
{
    return std::max(style.height, int(std::ceil(cellMarkSize(mark).height())));
}

int ScheduleNameText::contentHeight() const
{
    // The button shares the name's line, so the line is at least 28 high even with a lower text.
    // With a small line of 16 under it the content is 28 + 2 + 16 = 46.
    const int first
        = std::max(kButton, ScheduleLineStyle::of(design::DashType::bodyMedium()).height);
    return first + (preferences.isEmpty() ? 0 : kScheduleLineGap + smallLineStyle().height);
}

int ScheduleNameText::naturalHeight() const
{
    return contentHeight() + 2 * kScheduleCellMargin;
}

QRect ScheduleNameText::firstLine(const QRect &row) const
{
    // In a row of 80 a content of 46 starts at 17. The margin is the least, so in a row that is
    // too low the content runs over at the bottom, not at the top.
    const int top = std::max(kScheduleCellMargin, (row.height() - contentHeight()) / 2);
    const int first
        = std::max(kButton, ScheduleLineStyle::of(design::DashType::bodyMedium()).height);
    return {row.x() + kScheduleCellMargin, row.y() + top,
            std::max(0, row.width() - 2 * kScheduleCellMargin), first};
}

QRect ScheduleNameText::buttonRect(const QRect &row, Qt::LayoutDirection direction) const
{
    const QRect first = firstLine(row);
    // QRect's right() is the last pixel inside, hence the + 1: a line from 8 with a width of 184
    // ends at 191, and the button starts at 164.
    const bool rtl = direction == Qt::RightToLeft;
    return {rtl ? first.left() : first.right() + 1 - kButton,
            first.top() + (first.height() - kButton) / 2, kButton, kButton};
}

QString ScheduleNameText::cutIn(const QRect &row) const
{
    const QRect first = firstLine(row);
    const ScheduleLineStyle &style = ScheduleLineStyle::of(design::DashType::bodyMedium());
    QStringList cut;
    // The name gives up the button's width and the gap, as in paint(); the preferences have the
    // whole line under it.
    if (style.advance(name) > first.width() - kScheduleLineGap - kButton + 0.5)
        cut.append(name);
    if (!preferences.isEmpty() && smallLineStyle().advance(preferences) > first.width() + 0.5)
        cut.append(preferences);
    return cut.join(QLatin1Char('\n'));
}

QString ScheduleNameText::spoken() const
{
    return preferences.isEmpty() ? name : name + QStringLiteral(", ") + preferences;
}

// Draws the two texts only: the button's room is left free, at the place buttonRect() gives. The
// painter's font, pen and direction are not put back.
void ScheduleNameText::paint(QPainter &painter, const QRect &row, Qt::LayoutDirection direction,
                             const QColor &nameColor, const QColor &preferencesColor) const
{
    const QRect first = firstLine(row);
    const bool rtl = direction == Qt::RightToLeft;
    const int textWidth = std::max(0, first.width() - kScheduleLineGap - kButton);
    // The name's line in the middle of the button's height, as a row of the two placed it.
    const ScheduleLineStyle &style = ScheduleLineStyle::of(design::DashType::bodyMedium());
    // From right to left the box is moved to the line's right end, which leaves the button's room
    // at the left.
    const QRect nameBox(rtl ? first.right() + 1 - textWidth : first.left(),
                        first.top() + (first.height() - style.height) / 2, textWidth, style.height);
    drawCellText(painter, nameBox, name, style, nameColor, Qt::AlignLeading, direction);
    if (!preferences.isEmpty())
        drawCellText(painter,
                     QRect(first.left(), first.bottom() + 1 + kScheduleLineGap, first.width(),
                           smallLineStyle().height),
                     preferences, smallLineStyle(), preferencesColor, Qt::AlignLeading, direction);
}

} // namespace velto::team
