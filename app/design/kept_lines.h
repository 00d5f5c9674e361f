#pragma once
// What a label's kept text layout was laid out for. Shaping a text again on every paint costs more
// than drawing it, so a label keeps its laid-out lines and lays them out again only once one of
// these has changed.

#include <QFont>
#include <QString>
#include <Qt>

namespace velto::design {

struct KeptLinesKey
{
    int width = -1;
    // The box's height, where no line is started past it; none where lines do not stop.
    int height = 0;
    int maxLines = 0;
    qreal pixelRatio = 0;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    Qt::Alignment alignment;
    // The painter's font: the widget's, with what the style resolved over it.
    QFont font;
    QString text;
    // The cheap fields come first, so a changed width is found before the text is compared.
    bool operator==(const KeptLinesKey &) const = default;
};

} // namespace velto::design
