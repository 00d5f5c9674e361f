/*
 * Small widget helpers: icons that follow the layout direction, a phone check by window width, and
 * a fade-in for a widget that is about to appear. The fade is an object owned by the widget it
 * shows; a timer-like animation feeds elapsed time through valueAt() into an opacity effect, and
 * at the end both the effect and the object remove themselves.
 */
#include "dashboard_kit/misc.h"

#include "design_system/tokens/motion.h"

#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <QWidget>

namespace velto::kit {

using namespace std::chrono_literals;

DashIcon::DashIcon(const QString &icon, double size, QWidget *parent)
    : design::VeltoIcon(icon, size, parent)
{
    // Keeps the icon out of the tab order.
    setFocusPolicy(Qt::NoFocus);
}

// Without a context the direction counts as left to right; the same holds for the two chevrons
// below.
QString DashIcon::arrowForward(const QWidget *context)
{
    return context && context->layoutDirection() == Qt::RightToLeft ? QStringLiteral("arrow-left")
                                                                     : QStringLiteral("arrow-right");
}

QString DashIcon::forward(const QWidget *context)
{
    return context && context->layoutDirection() == Qt::RightToLeft ? QStringLiteral("chevron-left")
                                                                     : QStringLiteral("chevron-right");
}

QString DashIcon::backward(const QWidget *context)
{
    return context && context->layoutDirection() == Qt::RightToLeft ? QStringLiteral("chevron-right")
                                                                     : QStringLiteral("chevron-left");
}

bool DashBreakpoints::isPhone(const QWidget *context)
{
    if (!context)
        return false;
    // Measures the whole window, so a narrow panel inside a wide window is not taken for a phone.
    return isPhoneWidth(context->window()->width());
}

// Returns null under reduced motion, leaving the child visible at once. Otherwise the object
// deletes itself when the fade ends, so callers should not keep the pointer.
DashEntrance *DashEntrance::play(QWidget *child, std::chrono::milliseconds delay)
{
    if (design::DashMotion::reduced())
        return nullptr;
    return new DashEntrance(child, delay);
}

double DashEntrance::valueAt(std::chrono::milliseconds elapsed, std::chrono::milliseconds delay)
{
    if (elapsed <= delay)
        return 0;
    // With a delay of 100 ms, 100 gives 0, 180 is halfway along the curve, and 260 or later is its
    // end.
    const double t = std::min(1.0, double((elapsed - delay).count()) / 160.0);
    return design::DashMotion::standardCurve().valueForProgress(t);
}

DashEntrance::DashEntrance(QWidget *child, std::chrono::milliseconds delay)
    : QObject(child)
    , m_child(child)
    , m_delay(delay)
{
    auto *effect = new QGraphicsOpacityEffect(child);
    effect->setOpacity(0);
    // The child takes ownership of the effect, and any effect it had before is deleted.
    child->setGraphicsEffect(effect);
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0);
    // The end value equals the duration and the default easing is linear, so the animated value is
    // the elapsed time in milliseconds. The curve is applied once, in valueAt().
    m_animation->setEndValue(int(delay.count() + 160));
    m_animation->setDuration(int(delay.count() + 160));
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        apply(valueAt(std::chrono::milliseconds(value.toInt()), m_delay));
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        if (m_child)
            m_child->setGraphicsEffect(nullptr);
        deleteLater();
    });
    m_animation->start();
}

void DashEntrance::apply(double value)
{
    if (!m_child)
        return;
    // The effect is looked up each time, so if other code has replaced it, this step does nothing.
    if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_child->graphicsEffect()))
        effect->setOpacity(value);
}

} // namespace velto::kit
