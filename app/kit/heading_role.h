#pragma once
// A title that names the part under it (a card's, a group's): a reader lists it among the page's
// headings and moves between them. The one way a title is told as a heading.

class QWidget;

namespace velto::kit {

// Called once the title is made; it keeps the words it shows as its spoken name.
void dashHeading(QWidget *title);

} // namespace velto::kit
