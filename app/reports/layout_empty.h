// Emptying a box a report view fills again on each answer.
#pragma once

class QLayout;

namespace velto::reports {

// Deletes every widget of the layout and of the layouts nested in it, and the nested layouts.
void emptyLayout(QLayout *box);

} // namespace velto::reports
