#include "kit/table_cells.h"

#include <QLayout>
#include <QWidget>

namespace velto::kit {

void dashClearCell(QWidget *cell)
{
    QLayout *layout = cell ? cell->layout() : nullptr;
    if (!layout)
        return;
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace velto::kit
