// A row's action in the administration tables: a ghost icon button whose label is its tooltip,
// in the danger colour when destructive; and the actions cell that holds a row's actions, as wide
// as the most actions any row has, so none is cut in either reading direction.
#pragma once

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace velto::kit {
class DashIconButton;
} // namespace velto::kit

namespace velto::admin {

struct AdminRowAction
{
    QString icon;
    QString label;
    std::function<void()> onTap;
    bool destructive = false;
    // The button's object name, for tests and assistive tools.
    QString name;
    // Warms what the action opens: the pointer resting on it, its focus or its press.
    std::function<void()> onIntent;
};

[[nodiscard]] kit::DashIconButton *adminRowActionButton(const AdminRowAction &action,
                                                        QWidget *parent);
// The width of the actions cell for rows holding at most `count` actions (at least one).
[[nodiscard]] double adminActionsWidth(int count);
// An empty actions cell; bindAdminActions fills it with one row's actions.
[[nodiscard]] QWidget *adminActionsCell(QWidget *parent);
void bindAdminActions(QWidget *cell, const std::vector<AdminRowAction> &actions);

} // namespace velto::admin
