/*
 * Presents the grid's painted rows, which are not widgets, to assistive technology as a list with
 * one accessible child per shown row. The factory at the end wraps a grid in the list interface,
 * which makes row interfaces on first request and keeps their ids until it is destroyed. A row
 * stores only the grid and a shown position, and asks the grid afresh for its label, rectangle and
 * state on each call. After a sort or page turn the same interface therefore speaks for whichever
 * record now stands at that position.
 */
#include "kit/table_accessible.h"

#include "kit/table.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace velto::kit {

namespace {

// One shown row of the grid as an accessible item with a press action.
class TableRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    TableRowAccessible(DashTableGrid *grid, int position)
        : m_grid(grid)
        , m_position(position)
    {}

    [[nodiscard]] bool isValid() const override
    {
        // Checks the upper bound only: child() refuses negative positions before a row is made. If
        // 10 shown rows shrink to 3, the interface for position 7 turns invalid but stays
        // registered.
        return m_grid && m_position < m_grid->accessibleRowCount();
    }
    [[nodiscard]] QObject *object() const override { return nullptr; }
    [[nodiscard]] QWindow *window() const override
    {
        return m_grid ? m_grid->window()->windowHandle() : nullptr;
    }
    [[nodiscard]] QAccessibleInterface *parent() const override
    {
        return m_grid ? QAccessible::queryAccessibleInterface(m_grid.data()) : nullptr;
    }
    [[nodiscard]] QAccessibleInterface *child(int) const override { return nullptr; }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    [[nodiscard]] QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    [[nodiscard]] QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? m_grid->accessibleRowLabel(m_position)
                                                   : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    [[nodiscard]] QRect rect() const override
    {
        return isValid() ? m_grid->accessibleRowRect(m_position) : QRect();
    }
    [[nodiscard]] QAccessible::Role role() const override
    {
        return m_grid && m_grid->rowsInteractive() ? QAccessible::Button : QAccessible::ListItem;
    }
    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.selectable = true;
        state.selected = m_grid->accessibleRowActive(m_position);
        state.focusable = m_grid->rowsInteractive();
        // The grid widget holds the real keyboard focus, so a row counts as focused only while the
        // grid has it and its focused row is this position.
        state.focused = m_grid->hasFocus() && m_grid->focusedRow() == m_position;
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast must come before the conversion to void pointer, since the action base sits at
        // a different address from the first base.
        return type == QAccessible::ActionInterface
                   ? static_cast<QAccessibleActionInterface *>(this)
                   : nullptr;
    }
    [[nodiscard]] QStringList actionNames() const override
    {
        return m_grid && m_grid->rowsInteractive() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && isValid())
            m_grid->activateRow(m_position);
    }
    [[nodiscard]] QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // Goes null when the grid is destroyed, so a row interface still held by then answers as
    // invalid.
    QPointer<DashTableGrid> m_grid;
    int m_position;
};

class TableGridAccessible : public QAccessibleWidget
{
public:
    explicit TableGridAccessible(DashTableGrid *grid)
        : QAccessibleWidget(grid, QAccessible::List)
    {}
    ~TableGridAccessible() override
    {
        // The rows have no QObject whose destruction would make Qt drop them, so they are deleted
        // here by id.
        for (QAccessible::Id id : std::as_const(m_rows))
            QAccessible::deleteAccessibleInterface(id);
    }

    [[nodiscard]] DashTableGrid *grid() const { return static_cast<DashTableGrid *>(widget()); }
    [[nodiscard]] int childCount() const override { return grid()->accessibleRowCount(); }
    [[nodiscard]] QAccessibleInterface *child(int index) const override
    {
        // Tested before the lookup, so a kept row past the present count is not handed out.
        if (index < 0 || index >= childCount())
            return nullptr;
        auto it = m_rows.constFind(index);
        if (it != m_rows.constEnd())
            return QAccessible::accessibleInterface(*it);
        auto *row = new TableRowAccessible(grid(), index);
        m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
        return row;
    }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Finds only rows that child() has already made; the key is the position.
        for (auto it = m_rows.constBegin(); it != m_rows.constEnd(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return -1;
    }

private:
    // Registered ids by shown position, mutable because the const child() fills it on demand.
    mutable QHash<int, QAccessible::Id> m_rows;
};

} // namespace

QAccessibleInterface *dashTableGridAccessible(const QString &, QObject *object)
{
    if (auto *grid = qobject_cast<DashTableGrid *>(object))
        return new TableGridAccessible(grid);
    return nullptr;
}

} // namespace velto::kit
