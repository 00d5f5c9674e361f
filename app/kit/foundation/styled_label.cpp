#include "kit/foundation/styled_label.h"

#include <QPalette>

namespace velto::kit {

QLabel *styledLabel(const QString &text, const design::VeltoTextStyle &style, const QColor &color,
                    QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(style.font());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace velto::kit
