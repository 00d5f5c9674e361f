#include "kit/kept_scroll_bar.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace velto::kit {

DashKeptScrollBar::DashKeptScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{}

bool DashKeptScrollBar::drawsAs(const Drawn &drawn) const
{
    const QStyleOptionSlider &a = drawn.option;
    const QStyleOptionSlider &b = m_drawn->option;
    return drawn.style == m_drawn->style && a.rect == b.rect && a.state == b.state
           && a.direction == b.direction && a.palette == b.palette && a.subControls == b.subControls
           && a.activeSubControls == b.activeSubControls && a.orientation == b.orientation
           && a.minimum == b.minimum && a.maximum == b.maximum
           && a.sliderPosition == b.sliderPosition && a.sliderValue == b.sliderValue
           && a.singleStep == b.singleStep && a.pageStep == b.pageStep
           && a.upsideDown == b.upsideDown;
}

void DashKeptScrollBar::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Kept only where it lands pixel for pixel: at another scale the style draws its lines and
    // arrows for that scale, which a picture made at one scale does not repeat.
    const QTransform device = painter.deviceTransform();
    const bool copies = device.type() <= QTransform::TxTranslate
                        && device.dx() == std::round(device.dx())
                        && device.dy() == std::round(device.dy());
    // Hovered or pressed, the bar lights the part under the pointer, which only the base class
    // knows; a style that fades its bars in and out draws by the clock. Both paint as usual.
    if (!copies || underMouse() || isSliderDown() || QGuiApplication::mouseButtons() != Qt::NoButton
        || style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this)) {
        m_drawn.reset();
        m_picture = QPixmap();
        painter.end();
        QScrollBar::paintEvent(event);
        return;
    }
    Drawn drawn;
    initStyleOption(&drawn.option);
    drawn.option.subControls = QStyle::SC_All;
    drawn.option.activeSubControls = QStyle::SC_None;
    drawn.style = style();
    if (!m_drawn || !drawsAs(drawn)) {
        QPixmap picture(size());
        picture.fill(Qt::transparent);
        QPainter onPicture(&picture);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &drawn.option, &onPicture, this);
        onPicture.end();
        m_picture = std::move(picture);
        m_drawn = std::move(drawn);
    }
    painter.drawPixmap(0, 0, m_picture);
}

} // namespace velto::kit
