#include "admin/admin_widgets.h"

#include "kit/foundation/styled_label.h"

#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>

namespace velto::admin {

QLabel *plainTextLabel(const QString &text, const design::VeltoTextStyle &style,
                       const QColor &color, QWidget *parent)
{
    QLabel *label = kit::styledLabel(text, style, color, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    kit::dashKeepAtStart(label);
    return label;
}

QWidget *adminHairline(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(design::VeltoSpace::hairline);
    line->setStyleSheet(
        QStringLiteral("background: %1;").arg(design::VeltoColors::of(parent).divider.name()));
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
