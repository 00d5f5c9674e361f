// Pieces the team's list rows share: the rounded tile behind a row's icon and a row's plain,
// wrapped text in a colour and a size step from the default.
#pragma once

#include <QColor>
#include <QLabel>
#include <QWidget>

namespace velto::team {

class RowIconTile : public QWidget
{
public:
    RowIconTile(const QString &icon, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Names and notes are the staff's own words: shown as plain text, isolated from a row of the
// other direction.
[[nodiscard]] QLabel *rowText(const QString &text, const QColor &color, int pointDelta,
                              QWidget *parent, bool strong = false);

} // namespace velto::team
