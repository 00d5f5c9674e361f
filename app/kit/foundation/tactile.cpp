/*
 * A press or release starts a spring from the current scale and velocity, and a 16 ms timer
 * samples it by elapsed time until it rests. Each sample goes to a graphics effect on the
 * TactileScale itself, which repaints the widget and its child scaled about the centre; no
 * geometry changes, so layout and hit area stay put. The simulation is solved once in its
 * constructor and then only evaluated, so a late frame still lands where the motion should be by
 * then.
 */
#include "kit/foundation/tactile.h"

#include "kit/foundation/press.h"

#include "design/tokens/motion.h"

#include <QGraphicsEffect>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace velto::kit {

VeltoSpringSimulation::VeltoSpringSimulation(VeltoSpring spring, double start, double target,
                                             double velocity)
    : m_target(target)
    , m_start(start)
    , m_velocity(velocity)
{
    const double a = spring.mass;
    const double b = spring.damping;
    const double c = spring.stiffness;
    const double discriminant = b * b - 4 * a * c;
    const double offset = start - target;
    // The constants solve x(0) = start and dx(0) = velocity for the root case at hand. The press
    // spring has b * b ≈ 1285.6 against 4ac = 2480, so it takes the last branch with m_r1 ≈ -17.93
    // and m_omega ≈ 17.28. A discriminant near zero counts as critical, because the other branches
    // divide by a root difference or frequency that would vanish.
    if (std::abs(discriminant) < 1e-9) {
        m_kind = 0;
        m_r1 = -b / (2 * a);
        m_c1 = offset;
        m_c2 = velocity - m_r1 * offset;
    } else if (discriminant > 0) {
        m_kind = 1;
        m_r1 = (-b - std::sqrt(discriminant)) / (2 * a);
        m_r2 = (-b + std::sqrt(discriminant)) / (2 * a);
        m_c2 = (velocity - m_r1 * offset) / (m_r2 - m_r1);
        m_c1 = offset - m_c2;
    } else {
        m_kind = 2;
        m_r1 = -b / (2 * a);
        m_omega = std::sqrt(4 * a * c - b * b) / (2 * a);
        m_c1 = offset;
        m_c2 = (velocity - m_r1 * offset) / m_omega;
    }
}

double VeltoSpringSimulation::x(double t) const
{
    switch (m_kind) {
    case 0:
        return m_target + (m_c1 + m_c2 * t) * std::exp(m_r1 * t);
    case 1:
        return m_target + m_c1 * std::exp(m_r1 * t) + m_c2 * std::exp(m_r2 * t);
    default:
        return m_target
               + std::exp(m_r1 * t) * (m_c1 * std::cos(m_omega * t) + m_c2 * std::sin(m_omega * t));
    }
}

double VeltoSpringSimulation::dx(double t) const
{
    switch (m_kind) {
    case 0: {
        const double power = std::exp(m_r1 * t);
        return m_r1 * (m_c1 + m_c2 * t) * power + m_c2 * power;
    }
    case 1:
        return m_c1 * m_r1 * std::exp(m_r1 * t) + m_c2 * m_r2 * std::exp(m_r2 * t);
    default: {
        const double power = std::exp(m_r1 * t);
        const double cosine = std::cos(m_omega * t);
        const double sine = std::sin(m_omega * t);
        return power
               * (m_c2 * m_omega * cosine - m_c1 * m_omega * sine + m_r1 * m_c2 * sine
                  + m_r1 * m_c1 * cosine);
    }
    }
}

bool VeltoSpringSimulation::isDone(double t) const
{
    // Both tests are needed: an underdamped spring passes through its target at speed, and is
    // momentarily still at the far point of its overshoot.
    return std::abs(x(t) - m_target) < 1e-3 && std::abs(dx(t)) < 1e-3;
}

namespace {

// Draws the widget scaled about its centre.
class ScaleEffect : public QGraphicsEffect
{
public:
    explicit ScaleEffect(QObject *parent)
        : QGraphicsEffect(parent)
    {}
    void setScale(double scale)
    {
        m_scale = scale;
        update();
    }

protected:
    void draw(QPainter *painter) override
    {
        // At rest the source is drawn directly, without a pixmap. The exact comparison works
        // because step() stores the target itself once the spring is done.
        if (m_scale == 1.0) {
            drawSource(painter);
            return;
        }
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset);
        const QRectF target(offset, pixmap.deviceIndependentSize());
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->translate(target.center());
        painter->scale(m_scale, m_scale);
        painter->translate(-target.center());
        painter->drawPixmap(offset, pixmap);
        painter->restore();
    }

private:
    double m_scale = 1.0;
};

} // namespace

TactileScale::TactileScale(QWidget *child, QWidget *parent)
    : QWidget(parent)
{
    m_frame.setInterval(16);
    connect(&m_frame, &QTimer::timeout, this, &TactileScale::step);
    setChild(child);
}

void TactileScale::setChild(QWidget *child)
{
    if (m_child) {
        m_child->hide();
        m_child->deleteLater();
    }
    m_child = child;
    if (child) {
        child->setParent(this);
        // The scale claims the taps; the child only draws.
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
        child->setGeometry(rect());
        child->show();
        // The effect sits on this widget, so it covers the child too; QWidget deletes the effect
        // it held before.
        setGraphicsEffect(new ScaleEffect(this));
    }
}

void TactileScale::setOnTap(std::function<void()> onTap)
{
    m_onTap = std::move(onTap);
}

void TactileScale::springTo(double target)
{
    // Starting from the live scale and velocity lets a release in mid-press carry on without a
    // jump; the clock restarts because the simulation counts from zero.
    m_spring = VeltoSpringSimulation(VeltoSpring::press(), m_scale, target, m_velocity);
    m_clock.start();
    m_frame.start();
}

void TactileScale::step()
{
    const double t = double(m_clock.nsecsElapsed()) / 1e9;
    m_scale = m_spring.x(t);
    m_velocity = m_spring.dx(t);
    if (m_spring.isDone(t)) {
        m_scale = m_spring.target();
        m_velocity = 0;
        m_frame.stop();
    }
    applyScale();
}

void TactileScale::applyScale()
{
    if (auto *effect = dynamic_cast<ScaleEffect *>(graphicsEffect()))
        effect->setScale(m_scale);
}

void TactileScale::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    VeltoHaptics::selection();
    if (!design::DashMotion::reduced())
        springTo(kPressedScale);
    event->accept();
}

void TactileScale::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // A quick release can come before the first frame, with m_scale still 1.0 but the timer
    // running; the spring towards 0.97 must still be turned back.
    if (m_scale != 1.0 || m_frame.isActive())
        springTo(1.0);
    // A release outside the widget springs back without a tap.
    if (rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
    event->accept();
}

void TactileScale::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_child)
        m_child->setGeometry(rect());
}

} // namespace velto::kit
