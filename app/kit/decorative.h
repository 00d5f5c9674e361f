#pragma once
// How a part of a view is told to assistive technology as a whole: a picture that says nothing
// the words beside it do not (a ring beside its percent, a bar beside its figure, the bars of a
// sample chart, a check box whose row says its state, words a switch beside them carries as its
// name) is left out, its parts with it; a section whose pieces belong together is one named
// group, its pieces read inside it.

#include <QString>

class QWidget;

namespace velto::kit {

// Called as the picture is made: a reader's view of a widget, once asked, is kept.
void dashDecorative(QWidget *picture);

// Whether `widget` was left out by dashDecorative: a control's own view gives way to it.
[[nodiscard]] bool dashIsDecorative(const QWidget *widget);

// Marks `section` as one group named `name`; its children stay as they are, read inside it.
void dashGroup(QWidget *section, const QString &name);

} // namespace velto::kit
