#include "reports/layout_empty.h"

#include <QLayout>
#include <QWidget>

namespace velto::reports {

void emptyLayout(QLayout *box)
{
    while (QLayoutItem *item = box->takeAt(0)) {
        if (QWidget *widget = item->widget())
            delete widget;
        else if (QLayout *inner = item->layout())
            emptyLayout(inner);
        // A nested layout is its own item.
        delete item;
    }
}

} // namespace velto::reports
