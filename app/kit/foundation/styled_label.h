#pragma once
// A plain label in one of the kit's text styles and a fixed colour.

#include "design/tokens/typography.h"

#include <QColor>
#include <QLabel>
#include <QString>

namespace velto::kit {

[[nodiscard]] QLabel *styledLabel(const QString &text, const design::VeltoTextStyle &style,
                                  const QColor &color, QWidget *parent);

} // namespace velto::kit
