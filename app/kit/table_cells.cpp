#include "kit/table_cells.h"

#include <QLayout>
#include <QWidget>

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

} // namespace velto::kit
