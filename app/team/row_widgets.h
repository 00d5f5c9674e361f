// Pieces the team's list rows share: the rounded tile behind a row's icon, a row's plain,
// wrapped text in a colour and a size step from the default, and a table cell's line of text.
#pragma once

#include <QColor>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <optional>

namespace velto::design {
class VeltoClippedText;
struct VeltoTextStyle;
} // namespace velto::design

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

// A line of text added to a table cell's layout, read in its own text's direction from the
// start edge.
design::VeltoClippedText *cellLine(QWidget *cell, const QString &text,
                                   const design::VeltoTextStyle &style,
                                   std::optional<QColor> colour = std::nullopt);

} // namespace velto::team
