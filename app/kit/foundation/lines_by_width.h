// A row that stands on one line while its widget is wide enough, and one part under the other
// below that width.
#pragma once

#include <functional>

class QBoxLayout;
class QWidget;

namespace velto::kit {

// Lays `row` left to right (mirrored right to left) while `widget` is at least `oneLine` wide, top
// to bottom below; `changed` runs after each change with whether the row is on one line.
void dashLinesByWidth(QWidget *widget, QBoxLayout *row, int oneLine,
                      std::function<void(bool oneLine)> changed = {});

} // namespace velto::kit
