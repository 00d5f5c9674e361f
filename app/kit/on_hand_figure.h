// A stock quantity as the inventory tables and panels show it: the figure with its unit, read left
// to right in monospaced figures; below zero in the danger colour at the strong weight, with a
// danger pill saying so, the pair at the end of the cell (one above the other when narrow).
#pragma once

#include <QString>
#include <QWidget>

#include "design/tokens/typography.h"

namespace velto::design {
class VeltoClippedText;
} // namespace velto::design

namespace velto::kit {

class DashStatusPill;

class OnHandFigure : public QWidget
{
public:
    explicit OnHandFigure(QWidget *parent = nullptr);

    // The figure text ("12 kg", "−350 ml"), whether the quantity is below zero and the pill's
    // text shown then.
    void setValue(const QString &figure, bool belowZero, const QString &belowZeroText);
    // The style of a figure not below zero (the monospaced figure style by default); below zero
    // the strong monospaced style at the same size.
    void setTextStyle(const design::VeltoTextStyle &style);
    void setAlignment(Qt::Alignment alignment);

    [[nodiscard]] QString figure() const { return m_figure; }
    [[nodiscard]] bool belowZero() const { return m_below; }
    [[nodiscard]] DashStatusPill *pill() const { return m_pill; }
    [[nodiscard]] design::VeltoClippedText *text() const { return m_text; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    QString m_figure;
    bool m_below = false;
    design::VeltoClippedText *m_text;
    DashStatusPill *m_pill = nullptr;
    QString m_pillText;
    QString m_pillShown;
    design::VeltoTextStyle m_style;
};

} // namespace velto::kit
