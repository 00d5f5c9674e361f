/*
 * Empties a widget's layout for refilling; the host must have a layout.
 */
#include "admin/admin_widgets.h"

#include <QLayout>
#include <QWidget>

namespace velto::admin {

void clearHostLayout(QWidget *host)
{
    while (QLayoutItem *item = host->layout()->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        // takeAt() passes ownership of the item to the caller.
        delete item;
    }
}

} // namespace velto::admin
