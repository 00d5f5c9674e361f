// The roster below the work shift list: one row per active employee, a cell for every day and
// one for each weekday, whose menu gives the cell a shift or clears it. The names stay in place
// while the days scroll sideways.
#pragma once

#include "team/data/shift_roster.h"

#include "api/client/staff_people.h"

#include "kit/foundation/press.h"
#include "platform/widgets/providers.h"

#include <QWidget>

#include <optional>

namespace velto::kit {
class DashMenu;
class DashPinnedScroller;
} // namespace velto::kit

namespace velto::team {

enum class RosterCellKind { Own, Inherited, Empty };

// One cell: the shown shift's name on a filled chip (its own), in a dashed outline (inherited
// from every day) or the rest-day text; pressing opens the menu of the offered shifts.
class ShiftRosterCell : public kit::DashPressable
{
    Q_OBJECT
public:
    ShiftRosterCell(QString label, RosterCellKind kind, bool busy, QWidget *parent = nullptr);

    [[nodiscard]] const QString &label() const { return m_label; }
    [[nodiscard]] RosterCellKind kind() const { return m_kind; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] kit::DashMenu *menu() const { return m_menu; }
    void setMenu(kit::DashMenu *menu);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintFace(QPainter &painter, const QRectF &rect,
                   const kit::DashPressState &state) override;

private:
    QString m_label;
    RosterCellKind m_kind;
    bool m_busy;
    kit::DashMenu *m_menu = nullptr;
};

class ShiftRosterGrid : public QWidget
{
public:
    explicit ShiftRosterGrid(platform::ProviderContainer &container, QWidget *parent = nullptr);

    // The page's work shifts and whether they still await their first answer.
    void setShifts(QList<api::WorkShift> shifts, bool loading);
    // The cell of an employee and weekday (none for every day), or null.
    [[nodiscard]] ShiftRosterCell *cell(const QString &employeeId, std::optional<int> day) const;
    [[nodiscard]] kit::DashPinnedScroller *table() const { return m_table; }
    // Gives the cell the shift, or clears it with none.
    void setCell(const QString &employeeId, std::optional<int> day, std::optional<QString> shiftId);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void apply();
    void rebuild(const QList<api::Employee> &employees, const QList<api::WorkShift> &shifts,
                 const QHash<QString, EmployeeRoster> &roster);
    void showState(QWidget *content);

    QList<api::WorkShift> m_shifts;
    bool m_loading = true;
    std::optional<QString> m_busy;
    QString m_signature;
    // Whether the grid was last built for a phone; none before the first build.
    std::optional<bool> m_builtPhone;
    QHash<QString, EmployeeRoster> m_roster;
    platform::widgets::ProviderWatcher m_watcher;
    QWidget *m_frame = nullptr;
    QWidget *m_content = nullptr;
    kit::DashPinnedScroller *m_table = nullptr;
};

} // namespace velto::team
