// The schedule grid's cells that paint their own lines: a person's day (pressable for an editor)
// and a person's name. A week of a large team has thousands of them; each is one widget, laid out
// and painted as a column of one-line labels would be (8 inside, 2 between lines, the whole in
// the middle of the cell), with child widgets only for what takes input or is rare.
#pragma once

#include "kit/foundation/press.h"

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

// A person's day: its lines painted, today's column tinted, a line on top. `Base` is
// kit::DashPressable for an editor (a press opens the day editor; hovered or pressed, the rounded
// face takes the soft primary fill and a border), else QWidget.
template<class Base> class ScheduleLinesCell : public Base, public design::VeltoThemedColors
{
public:
    ScheduleLinesCell(bool today, ScheduleLines lines, QWidget *parent = nullptr);

    // Rare parts that stay widgets (labour warnings), stacked under the lines.
    void addPart(QWidget *part);
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    void carryColors(const design::VeltoColors &from, const design::VeltoColors &to) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    void paintCell(QPainter &painter, const design::VeltoColors &colors) const;
    [[nodiscard]] bool today() const { return m_today; }

private:
    [[nodiscard]] int contentHeight() const;
    [[nodiscard]] QRect linesBox() const;
    void placeParts();

    bool m_today;
    ScheduleLines m_lines;
    std::vector<QWidget *> m_parts;
    QString m_cut;
};

class ScheduleDayCell : public ScheduleLinesCell<kit::DashPressable>
{
public:
    using ScheduleLinesCell::ScheduleLinesCell;

protected:
    void paintFace(QPainter &painter, const QRectF &rect,
                   const kit::DashPressState &state) override;
};

class ScheduleReadCell : public ScheduleLinesCell<QWidget>
{
public:
    using ScheduleLinesCell::ScheduleLinesCell;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A person's name at the start of the row, over the days that scroll under it: the name and the
// preferences button on the first line, the preferences summary under them.
class ScheduleNameLines : public QWidget, public design::VeltoThemedColors
{
public:
    ScheduleNameLines(QString name, QString preferences, QWidget *parent = nullptr);

    // The preferences button, a child, at the first line's end.
    void setButton(QWidget *button);

    [[nodiscard]] QSize sizeHint() const override;
    void carryColors(const design::VeltoColors &from, const design::VeltoColors &to) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] int contentHeight() const;
    [[nodiscard]] QRect firstRow() const;

    QString m_name;
    QString m_preferences;
    QWidget *m_button = nullptr;
    QColor m_nameColor;
    QColor m_preferencesColor;
    QString m_cut;
};

} // namespace velto::team
