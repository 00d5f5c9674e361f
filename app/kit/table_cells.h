// Widget cells of the data table are recycled as rows scroll, so a cell's bind empties it before
// filling it for the next row.
#pragma once

#include "design/clipped_text.h"
#include "design/tokens/typography.h"

#include <QFont>
#include <QString>

class QWidget;

namespace velto::kit {

enum class DashButtonSize;

// Takes every item out of the cell's layout. The widgets leave the cell at once (nothing finds
// them there any more) and are deleted later, since the one being pressed may be what asked
// for the rebind.
void dashClearCell(QWidget *cell);

// A cell's text on up to two lines, the second ended by an ellipsis when the text goes on (the
// whole text is then its hold hint). It asks for the height of the lines it shows at its width,
// so one line stands in the middle of the row and two fit it.
class DashCellLines : public design::VeltoClippedText
{
public:
    DashCellLines(const QString &text, const design::VeltoTextStyle &style, QWidget *parent);

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont m_font;
    // The last height asked for: layouts ask again at the same width many times.
    mutable int m_linesWidth = -1;
    mutable int m_linesHeight = 0;
    mutable QString m_linesText;
};

// The width a one-line label of the style asks for to show the text whole (a clipped text's
// hint), measured once for each text and font: what a widget cell's `cellWidth` adds up.
[[nodiscard]] double dashTextWidth(const QString &text, const design::VeltoTextStyle &style);

// The width a button of the kit asks for with the label, icon and size, measured once for each
// of them: a cell of buttons is fitted without being made.
[[nodiscard]] double dashButtonWidth(const QString &label, const QString &icon,
                                     DashButtonSize size);

// The least width at which the text shows whole on two lines broken where a line may break (its
// one-line width when it has no such place), rounded up: a column fitted to it cuts no word.
[[nodiscard]] double dashTwoLineWidth(const QString &text, const QFont &font);

} // namespace velto::kit
