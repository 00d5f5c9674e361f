#pragma once
// A live region: words that follow the state, told to assistive technology when they change
// rather than only when the user reaches them.

#include <QPointer>
#include <QString>

class QWidget;

namespace velto::kit {

// Tells assistive technology that what `widget` says has changed, once it is on screen (a widget
// just made is shown on the loop's next turn).
void dashAnnounce(QWidget *widget);

// For a line a view makes again on every change of its state: kept beside the view, it tells
// the line made now only when its words differ from the last ones told, so a rebuild that says
// the same says nothing.
class DashLiveRegion
{
public:
    // Answers whether the line was told: never the first words, which arrive with the view.
    bool said(QWidget *widget, const QString &text);

private:
    QString m_text;
    bool m_any = false;
};

} // namespace velto::kit
