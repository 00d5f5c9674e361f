// A label of the schedule's cards and dialogs: one of the kit's text styles, a fixed colour, and
// lines that wrap.
#pragma once

#include "design/tokens/typography.h"

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace velto::team {

[[nodiscard]] QLabel *wrappedLabel(const QString &text, const design::VeltoTextStyle &style,
                                   const QColor &colour, QWidget *parent);

} // namespace velto::team
