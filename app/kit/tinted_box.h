// Boxes painted in the theme they are shown in (a style sheet's colour stayed the light theme's
// after a live switch, and polishing one per row was slow): a fill and an optional one-pixel edge
// in rounded corners. Their layout is the caller's.
#pragma once

#include <QColor>
#include <QWidget>

namespace velto::design {
struct VeltoColors;
} // namespace velto::design

namespace velto::kit {

class DashPaintedBox : public QWidget
{
public:
    // A colour of the theme shown; no fill or no edge where the function is null.
    using ColourOf = QColor (*)(const design::VeltoColors &);

    DashPaintedBox(ColourOf fill, ColourOf edge, qreal radius, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ColourOf m_fill;
    ColourOf m_edge;
    qreal m_radius;
};

// A block set apart inside a form: the muted surface behind its children, in rounded corners, with
// room around them.
class DashTintedBox : public DashPaintedBox
{
public:
    explicit DashTintedBox(QWidget *parent = nullptr);

    // The room a layout set on the box keeps around its children, each side.
    static constexpr int kPadding = 12;
};

} // namespace velto::kit
