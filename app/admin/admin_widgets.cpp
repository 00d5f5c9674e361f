#include "admin/admin_widgets.h"

#include "kit/foundation/styled_label.h"

#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"

#include <QLabel>
#include <QLayout>
#include <QPainter>

namespace velto::admin {

namespace {

// Painted, not styled: a style sheet per line made a catalogue of rows slow to paint.
class Hairline : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), design::VeltoColors::of(this).divider);
    }
};

} // namespace

QWidget *adminHairline(QWidget *parent)
{
    auto *line = new Hairline(parent);
    line->setFixedHeight(design::VeltoSpace::hairline);
    return line;
}

void clearHostLayout(QWidget *host)
{
    while (QLayoutItem *item = host->layout()->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
}

} // namespace velto::admin
