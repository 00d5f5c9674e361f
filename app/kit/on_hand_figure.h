// A stock quantity as the inventory tables and panels show it: the figure read left to right in
// monospaced figures, its unit beside it a word in the text face (after the figure in the line's
// direction); below zero in the danger colour at the strong weight, with a danger pill saying so,
// the pair at the end of the cell (one above the other when narrow).
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

#include "design/tokens/typography.h"

namespace velto::design {
class VeltoClippedText;
} // namespace velto::design

namespace velto::kit {

class DashStatusPill;

class OnHandFigure : public QWidget
{
    Q_OBJECT

public:
    explicit OnHandFigure(QWidget *parent = nullptr);

    // The figure text ("12", "−350"), whether the quantity is below zero, the pill's text shown
    // then, and the unit as the language writes it ("kg", "قطعة"; none shows the figure alone).
    void setValue(const QString &figure, bool belowZero, const QString &belowZeroText,
                  const QString &unit = {});
    // The style of a figure not below zero (the monospaced figure style by default); below zero
    // the strong monospaced style at the same size. The unit takes the text face at the figure's
    // size and weight.
    void setTextStyle(const design::VeltoTextStyle &style);
    // The colour of a quantity not below zero (a movement in or out); none is the theme's text.
    void setColor(std::optional<QColor> colour);
    void setAlignment(Qt::Alignment alignment);
    // The width the figure and its unit take on their line at `style` (below zero at its strong
    // weight), reckoned without making one: for a column fitted to its cells.
    [[nodiscard]] static double
    lineWidth(const QString &figure, const QString &unit, bool belowZero = false,
              const design::VeltoTextStyle &style = design::DashType::mono());

    [[nodiscard]] QString figure() const { return m_figure; }
    [[nodiscard]] QString unit() const { return m_unitText; }
    [[nodiscard]] bool belowZero() const { return m_below; }
    [[nodiscard]] DashStatusPill *pill() const { return m_pill; }
    [[nodiscard]] design::VeltoClippedText *text() const { return m_text; }
    [[nodiscard]] design::VeltoClippedText *unitText() const { return m_unit; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    QString m_figure;
    QString m_unitText;
    bool m_below = false;
    QWidget *m_line;
    design::VeltoClippedText *m_text;
    design::VeltoClippedText *m_unit;
    DashStatusPill *m_pill = nullptr;
    QString m_pillText;
    QString m_pillShown;
    design::VeltoTextStyle m_style;
    std::optional<QColor> m_colour;
};

} // namespace velto::kit
