#pragma once
// A part of a view that is not pressed yet stands chosen among its kind (the rung the typed
// minutes fall on, the current step of a process): told to assistive technology as a selected
// item of a group, with the words it is given.

#include <QString>

class QWidget;

namespace velto::kit {

// Marks `part` as an item of its group, selected or not; its accessible name is `label`.
void dashSelectedPart(QWidget *part, bool selected, const QString &label);

} // namespace velto::kit
