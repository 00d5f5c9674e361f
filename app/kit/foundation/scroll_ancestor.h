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
// Moves the bar to `value` over 220 ms (at once when the platform asks for reduced motion); a
// second move stops the first.
void dashGlideBarTo(QScrollBar *bar, int value);

} // namespace velto::kit
