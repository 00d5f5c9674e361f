// What the schedule grid paints in its cells: a person's day as one-line texts with their marks,
// and a person's name, laid out as a column of one-line labels would be (8 inside, 2 between
// lines, the whole in the middle of the cell).
#pragma once

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <QWidget>

#include <vector>

namespace velto::team {

// A text style's font and metrics, made once for the whole grid.
struct ScheduleLineStyle
{
    ScheduleLineStyle(QFont lineFont, int lineHeight)
        : font(std::move(lineFont))
        , metrics(font)
        , height(lineHeight)
    {}

    QFont font;
    QFontMetricsF metrics;
    int height = 0;

    // A text's advance, measured once: a week repeats a few shift names and times thousands of
    // times.
    [[nodiscard]] double advance(const QString &text) const;

    // The kept style for `style`; it lives as long as the program.
    [[nodiscard]] static const ScheduleLineStyle &of(const design::VeltoTextStyle &style);

private:
    mutable QHash<QString, double> m_advances;
};

struct ScheduleLine
{
    enum class Mark {
        None,
        // The changed-after-publish dot after the text, the two in the middle.
        Changed,
        // The compact next-day mark (moon and "+1") after the text, the two in the middle.
        NextDay,
    };

    QString text;
    const ScheduleLineStyle *style = nullptr;
    QColor color;
    Qt::Alignment alignment = Qt::AlignCenter;
    Mark mark = Mark::None;
};

// What a cell's painted lines hold and how they are measured, painted and explained.
class ScheduleLines
{
public:
    void add(ScheduleLine line) { m_lines.push_back(std::move(line)); }
    // The texts the marks say: the dot's and the next-day mark's.
    void setMarkTexts(QString changed, QString nextDay);
    [[nodiscard]] bool empty() const { return m_lines.empty(); }
    [[nodiscard]] int height() const;
    [[nodiscard]] int naturalWidth() const;
    void paint(QPainter &painter, const QRect &box, Qt::LayoutDirection direction,
               const design::VeltoColors &colors) const;
    // The lines' styles not in `styles` yet, added to it.
    void addStyles(std::vector<const ScheduleLineStyle *> &styles) const;
    // Paints only the lines in `only` (all when null) and leaves the painter as they set it, so a
    // row of cells is painted a style at a time with one font change each.
    void paintLines(QPainter &painter, const QRect &box, Qt::LayoutDirection direction,
                    const design::VeltoColors &colors, const ScheduleLineStyle *only) const;
    // The mark's text under the point, else empty.
    [[nodiscard]] QString tipAt(const QPoint &point, const QRect &box,
                                Qt::LayoutDirection direction) const;
    // The texts, each once, for assistive technology.
    [[nodiscard]] QString spoken() const;
    // The texts cut at this width, whole and one a line; empty when none is cut.
    [[nodiscard]] QString cutAt(int width) const;
    void carryColors(const design::VeltoColors &from, const design::VeltoColors &to);

private:
    struct Placed
    {
        QRectF text;
        QRectF mark;
    };
    [[nodiscard]] Placed place(const ScheduleLine &line, const QRectF &row,
                               Qt::LayoutDirection direction) const;

    std::vector<ScheduleLine> m_lines;
    QString m_changedText;
    QString m_nextDayText;
};

// A person's name at the start of the row: the name and the preferences button on the first line,
// what the person prefers under them, the whole in the middle of the row.
struct ScheduleNameText
{
    static constexpr int kButton = 28;

    QString name;
    QString preferences;

    [[nodiscard]] int contentHeight() const;
    // The height the name takes with the row's margins.
    [[nodiscard]] int naturalHeight() const;
    [[nodiscard]] QRect firstLine(const QRect &row) const;
    [[nodiscard]] QRect buttonRect(const QRect &row, Qt::LayoutDirection direction) const;
    // The texts cut in the row, whole and one a line; empty when none is cut.
    [[nodiscard]] QString cutIn(const QRect &row) const;
    [[nodiscard]] QString spoken() const;
    void paint(QPainter &painter, const QRect &row, Qt::LayoutDirection direction,
               const QColor &nameColor, const QColor &preferencesColor) const;
};

// A day's lines, 8 inside the cell and in the middle of its height with what is stacked under
// them (`partsHeight`, with the gap before it).
[[nodiscard]] QRect scheduleLinesBox(const QRect &cell, int linesHeight, int partsHeight);
// Today's column: the accent, faint enough for the cells' texts over it.
[[nodiscard]] QColor scheduleTodayTint(const design::VeltoColors &colors);
// The height of a line of the style with its mark.
[[nodiscard]] int scheduleLineHeight(const ScheduleLineStyle &style, ScheduleLine::Mark mark);
inline constexpr int kScheduleCellMargin = 8;
inline constexpr int kScheduleLineGap = 2;

} // namespace velto::team
