/*
 * Builds a table row's action buttons and the cell that holds them, which is made empty and then
 * cleared and refilled on each bind, so one cell can serve row after row.
 */
#include "admin/row_action.h"

#include "kit/buttons.h"
#include "kit/table_cells.h"

#include "design/theme.h"
#include "design/tokens/spacing.h"

#include <QHBoxLayout>
#include <QWidget>

#include <algorithm>

namespace velto::admin {

kit::DashIconButton *adminRowActionButton(const AdminRowAction &action, QWidget *parent)
{
    auto *button = new kit::DashIconButton(action.icon, action.label, parent);
    button->setIconSizePx(design::VeltoSize::icon);
    button->setVariant(kit::DashButtonVariant::Ghost);
    button->setShowTooltip(true);
    if (!action.name.isEmpty())
        button->setObjectName(action.name);
    // The danger colour is read from the parent's theme, or through the button itself when there
    // is no parent.
    if (action.destructive)
        button->setIconColor(design::VeltoTheme::of(parent ? parent : button).colors().danger);
    button->setAction(action.onTap);
    if (action.onIntent)
        button->setOnIntent(action.onIntent);
    return button;
}

// Counts of 0 and 1 both give one touch target plus two md spaces; 3 gives three targets plus the
// same two.
double adminActionsWidth(int count)
{
    // Each button is a touch target; the cell keeps a little room at its edges.
    return std::max(1, count) * design::VeltoSize::touch + 2 * design::VeltoSpace::md;
}

QWidget *adminActionsCell(QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return cell;
}

void bindAdminActions(QWidget *cell, const std::vector<AdminRowAction> &actions)
{
    kit::dashClearCell(cell);
    // The cast is unchecked: the cell must come from adminActionsCell, whose box layout must
    // outlast the clear.
    auto *layout = static_cast<QBoxLayout *>(cell->layout());
    // The actions stand at the row's end edge, whatever their number.
    layout->addStretch(1);
    for (const AdminRowAction &action : actions)
        layout->addWidget(adminRowActionButton(action, cell));
}

} // namespace velto::admin
