/*
 * Builds a label in the kit's text style and turns wrapping on, so long text grows downwards, not
 * sideways.
 */
#include "team/wrapped_label.h"

#include "kit/foundation/styled_label.h"

#include <QLabel>

namespace velto::team {

QLabel *wrappedLabel(const QString &text, const design::VeltoTextStyle &style, const QColor &colour,
                     QWidget *parent)
{
    QLabel *label = kit::styledLabel(text, style, colour, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace velto::team
