// The pieces a declared form's view lays its fields out with.
#pragma once

#include "kit/tinted_box.h"

#include <QBoxLayout>
#include <QWidget>

namespace velto::pages {

// A row of fields as high as its tallest: top-aligned fields let a box layout grow without bound,
// and the row took a dialog's spare height, opening a gap under the pair.
class FormPairRow : public QBoxLayout
{
public:
    FormPairRow();
    [[nodiscard]] QSize maximumSize() const override;
    [[nodiscard]] Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect &rect) override;
};

// A tinted panel with rounded corners under a field that stands apart from the others: the kit's
// one tinted block.
using FormPanel = kit::DashTintedBox;

// A bordered box with rounded corners: a line of a list, a card's block of fields. Painted: a style
// sheet on the box would have every widget inside it polished, measured and painted through the
// style sheet's style.
class FormLineBox : public QWidget
{
public:
    using QWidget::QWidget;

    // Fills the box with the panel's tint inside its border (a block of raw text).
    void setTinted(bool tinted) { m_tinted = tinted; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_tinted = false;
};

// Shows or hides a field's frame, and the card or panel of its own it stands on with it: an
// empty tinted box stayed behind a hidden field.
void showFieldFrame(QWidget *frame, bool visible);

// A box edged by a dashed line on a light fill, rounded: a figure worked out and never typed. Bare
// (no edge, no fill, no room inside) while it is not dashed.
class FormDashedBox : public QWidget
{
public:
    using QWidget::QWidget;
    void setDashed(bool dashed);
    [[nodiscard]] bool dashed() const { return m_dashed; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_dashed = false;
};

} // namespace velto::pages
