// The schedule's people rows drawn as two painted surfaces, the names' and the days', over one row
// model. A week of a large team has thousands of person-days: nothing is made per cell up front.
// Only the rows in view are laid out into lines and painted, and only they have the few child
// widgets that take input or are rare (a name's preferences button, a day's labour warnings).
// A day is pressed, or reached with the arrow keys and pressed with Enter or Space, to open its
// editor; each painted cell and name is an item for assistive technology.
#pragma once

#include "team/schedule_grid.h"
#include "team/schedule_grid_cells.h"

#include "kit/painted_items.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace velto::team {

inline constexpr int kScheduleDays = 7;

// A day's column across `width`, the days in the week's order from the reading start.
[[nodiscard]] inline QRect scheduleColumn(int day, int width, int top, int height,
                                          Qt::LayoutDirection direction)
{
    const int start = day * width / kScheduleDays;
    const int end = (day + 1) * width / kScheduleDays;
    const int x = direction == Qt::RightToLeft ? width - end : start;
    return {x, top, end - start, height};
}

// The rows of the week's people. A row's height comes from what its days hold, worked out when the
// row is first laid out; until then it counts as the usual row's height, so opening a week does
// nothing per person. Each row's lines are made when it is first painted.
class ScheduleWeekModel
{
public:
    explicit ScheduleWeekModel(const ScheduleGridSpec &spec);
    ScheduleWeekModel(const ScheduleWeekModel &) = delete;
    ScheduleWeekModel &operator=(const ScheduleWeekModel &) = delete;

    [[nodiscard]] const ScheduleGridSpec &spec() const { return m_spec; }
    [[nodiscard]] int rows() const { return int(m_heights.size()); }
    // Where a row starts, counting the rows above it not laid out yet at the usual height.
    [[nodiscard]] int rowTop(int row) const;
    // A row's height, worked out now if it was not yet.
    [[nodiscard]] int rowHeight(int row) const;
    [[nodiscard]] int height() const { return m_height; }
    // The row at a height, or -1 past the rows.
    [[nodiscard]] int rowAt(int y) const;
    // The rows that meet [top, bottom], as first and last; empty when none does.
    [[nodiscard]] std::optional<std::pair<int, int>> rowsIn(int top, int bottom) const;
    // Works out the heights of the rows that meet [top, bottom], row after row as each moves the
    // next; the surfaces follow on the next turn when a height differed from the usual one.
    void layOut(int top, int bottom) const;
    // How many rows have their heights worked out.
    [[nodiscard]] int laidOutRows() const { return m_laidOut; }
    // Called on the next turn after rows laid out changed the heights, while `context` lives.
    void onHeightsChanged(QObject *context, std::function<void()> changed) const;
    [[nodiscard]] const api::RosterPerson &person(int row) const;
    [[nodiscard]] int rowOf(const QString &employeeId) const;
    // A row's day as the index numbers it.
    [[nodiscard]] RosterCell cell(int row, int day) const;

    // A row's seven days as lines, made in the colours given last on first use.
    [[nodiscard]] const std::array<ScheduleLines, kScheduleDays> &lines(int row) const;
    // The theme's colours the lines are made in; lines made in others are made again.
    void setColors(const design::VeltoColors &colors) const;
    [[nodiscard]] const ScheduleNameText &name(int row) const;
    [[nodiscard]] RosterRange<api::LabourWarning> warnings(int row, int day) const;
    // The warnings' stacked height under a day's lines.
    [[nodiscard]] int partsHeight(int row, int day) const;
    [[nodiscard]] int warningHeight() const { return m_warningHeight; }
    // What assistive technology says of a day: the editor's press for an editor, else its lines.
    [[nodiscard]] QString dayName(int row, int day) const;
    // How many rows have their lines made (they are made as rows come into view).
    [[nodiscard]] int madeRows() const { return int(m_lines.size()); }

private:
    [[nodiscard]] int measure(int row) const;
    // The sum of the rows' differences from the usual height above `row`.
    [[nodiscard]] int offsetAbove(int row) const;
    void heightsChanged() const;

    ScheduleGridSpec m_spec;
    api::RosterView m_roster;
    RosterIndex m_index;
    // The index's number of each day's date.
    std::vector<int> m_dates;
    int m_warningHeight = 0;
    int m_nameAlone = 0;
    int m_nameWithPreferences = 0;
    int m_usual = 0;
    // Each row's height once worked out, else 0; the differences from the usual height kept as a
    // Fenwick tree, so a row's top is a sum over a few entries.
    mutable std::vector<int> m_heights;
    mutable std::vector<int> m_offsets;
    mutable int m_height = 0;
    mutable int m_laidOut = 0;
    mutable bool m_changeDue = false;
    mutable std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_followers;
    mutable QHash<QString, int> m_rowOf;
    QStringList m_dayLabels;
    mutable design::VeltoColors m_colors;
    mutable std::map<int, std::array<ScheduleLines, kScheduleDays>> m_lines;
    mutable std::map<int, ScheduleNameText> m_names;
};

// The days of the people rows. Items are row by row, seven a row in the week's order.
class ScheduleWeekDays : public QWidget,
                         public kit::DashPaintedItems,
                         public design::VeltoThemedColors
{
    Q_OBJECT
public:
    ScheduleWeekDays(std::shared_ptr<const ScheduleWeekModel> model, QWidget *parent = nullptr);
    ~ScheduleWeekDays() override;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    // A day's cell in the surface's pixels, mirrored right to left.
    [[nodiscard]] QRect cellRect(int row, int day) const;
    // The cell under a point, as row and day.
    [[nodiscard]] std::optional<std::pair<int, int>> cellAt(const QPoint &point) const;
    // The day the keys move, as row and day.
    [[nodiscard]] std::pair<int, int> current() const { return m_current; }
    [[nodiscard]] const ScheduleWeekModel &model() const { return *m_model; }
    // Opens the day's editor, as a press on it does (only with editing).
    void press(int row, int day);

    [[nodiscard]] int itemCount() const override;
    [[nodiscard]] QString itemName(int item) const override;
    [[nodiscard]] QRect itemRect(int item) const override;
    [[nodiscard]] bool itemPressable(int item) const override;
    [[nodiscard]] bool itemFocused(int item) const override;
    void pressItem(int item) override;
    [[nodiscard]] QAccessible::Role itemsRole() const override { return QAccessible::Table; }
    void carryColors(const design::VeltoColors &from, const design::VeltoColors &to) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;

private:
    [[nodiscard]] QRect linesBox(int row, int day, const QRect &cell) const;
    void setHovered(std::optional<std::pair<int, int>> cell);
    void moveCurrent(int row, int day);
    // The warnings of the rows in view made, those of rows gone from view dropped.
    void followView();

    std::shared_ptr<const ScheduleWeekModel> m_model;
    std::optional<std::pair<int, int>> m_hovered;
    std::optional<std::pair<int, int>> m_pressed;
    std::pair<int, int> m_current{0, 0};
    bool m_focusShown = false;
    std::map<int, std::vector<QWidget *>> m_parts;
    bool m_watching = false;
    QString m_hint;
};

// The names of the people rows, pinned at the start edge over the days that scroll under them.
class ScheduleWeekNames : public QWidget,
                          public kit::DashPaintedItems,
                          public design::VeltoThemedColors
{
    Q_OBJECT
public:
    ScheduleWeekNames(std::shared_ptr<const ScheduleWeekModel> model, QWidget *parent = nullptr);
    ~ScheduleWeekNames() override;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QRect rowRect(int row) const;

    [[nodiscard]] int itemCount() const override;
    [[nodiscard]] QString itemName(int item) const override;
    [[nodiscard]] QRect itemRect(int item) const override;
    [[nodiscard]] bool itemPressable(int) const override { return false; }
    [[nodiscard]] bool itemFocused(int) const override { return false; }
    void pressItem(int) override {}
    [[nodiscard]] QAccessible::Role itemsRole() const override { return QAccessible::List; }
    void carryColors(const design::VeltoColors &from, const design::VeltoColors &to) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    // The preferences buttons of the rows in view made, those of rows gone from view dropped.
    void followView();

    std::shared_ptr<const ScheduleWeekModel> m_model;
    std::map<int, QWidget *> m_buttons;
    int m_hovered = -1;
    bool m_watching = false;
    QString m_hint;
};

// Watches the scroll areas a surface is shown in, so it can follow what comes into view.
void watchScheduleScrolls(QWidget *surface, const std::function<void()> &follow);

} // namespace velto::team
