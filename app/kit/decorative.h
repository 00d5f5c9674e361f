#pragma once
// A picture that says nothing the words beside it do not (a ring beside its percent, a bar beside
// its figure, the bars of a sample chart), or words a control beside them carries as its name (a
// switch's text): left out for assistive technology, its parts with it.

class QWidget;

namespace velto::kit {

// Called as the picture is made: a reader's view of a widget, once asked, is kept.
void dashDecorative(QWidget *picture);

} // namespace velto::kit
