#pragma once
// A plain label in one of the kit's text styles and a fixed colour, and the reading-edge keeper
// for labels whose text may be written in either direction.

#include "design/tokens/typography.h"

#include <QColor>
#include <QLabel>
#include <QString>

namespace velto::kit {

[[nodiscard]] QLabel *styledLabel(const QString &text, const design::VeltoTextStyle &style,
                                  const QColor &color, QWidget *parent);
// The same style on a label made elsewhere (a label class of its own).
void styleLabel(QLabel *label, const design::VeltoTextStyle &style, const QColor &color);

// Keeps the label's text at the edge its row reads from, whatever the text's own script, now and
// after every change of layout direction: a label lines up by its text, so a Latin name in an
// Arabic row stood at the far end. Any other alignment the caller sets later (an end edge, say)
// stays, and the label is no longer kept; asking again keeps it again.
void dashKeepAtStart(QLabel *label, Qt::Alignment vertical = Qt::AlignVCenter);

} // namespace velto::kit
