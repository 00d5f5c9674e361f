// The scroll area a widget sits in, for keeping a field in view or a form's place.
#pragma once

class QScrollArea;
class QScrollBar;
class QWidget;

namespace velto::kit {

// The nearest scroll area holding `widget`, or null.
[[nodiscard]] QScrollArea *enclosingScrollArea(const QWidget *widget);
// That scroll area's vertical bar, or null.
[[nodiscard]] QScrollBar *enclosingVerticalBar(const QWidget *widget);

} // namespace velto::kit
