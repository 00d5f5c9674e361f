// Widget cells of the data table are recycled as rows scroll, so a cell's bind empties it before
// filling it for the next row.
#pragma once

class QWidget;

namespace velto::kit {

// Takes every item out of the cell's layout. The widgets leave the cell at once (nothing finds
// them there any more) and are deleted later, since the one being pressed may be what asked
// for the rebind.
void dashClearCell(QWidget *cell);

} // namespace velto::kit
