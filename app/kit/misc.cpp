/*
 * Picks icons by a widget's layout direction, tells a phone by its window's width, and plays a
 * widget's entrance. For the entrance an animation counts elapsed milliseconds, valueAt() turns
 * them into a progress from 0 to 1, and apply() hands that to the graphics effect, which draws the
 * widget faded and shifted. At the end the effect is removed and the entrance deletes itself.
 */
#include "kit/misc.h"

#include "design/tokens/motion.h"

#include <QGraphicsEffect>
#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>

namespace velto::kit {

using namespace std::chrono_literals;

DashIcon::DashIcon(const QString &icon, double size, QWidget *parent)
    : design::VeltoIcon(icon, size, parent)
{
    setFocusPolicy(Qt::NoFocus);
}

QString DashIcon::arrowForward(const QWidget *context)
{
    return context && context->layoutDirection() == Qt::RightToLeft ? QStringLiteral("arrow-left")
                                                                    : QStringLiteral("arrow-right");
}

QString DashIcon::forward(const QWidget *context)
{
    return context && context->layoutDirection() == Qt::RightToLeft
               ? QStringLiteral("chevron-left")
               : QStringLiteral("chevron-right");
}

QString DashIcon::backward(const QWidget *context)
{
    return context && context->layoutDirection() == Qt::RightToLeft
               ? QStringLiteral("chevron-right")
               : QStringLiteral("chevron-left");
}

bool DashBreakpoints::isPhone(const QWidget *context)
{
    if (!context)
        return false;
    // The window's width counts, not the widget's: a narrow panel in a wide window is no phone.
    return isPhoneWidth(context->window()->width());
}

namespace {

// Draws the widget at the entrance's opacity, moved down by the rest of its offset. The layout
// keeps the widget's place; only the drawing moves.
class EntranceEffect : public QGraphicsEffect
{
public:
    EntranceEffect(QObject *parent, double offset)
        : QGraphicsEffect(parent)
        , m_offset(offset)
    {}
    void setValue(double value)
    {
        m_value = value;
        update();
    }
    [[nodiscard]] QRectF boundingRectFor(const QRectF &rect) const override
    {
        // Room below for the shift; without it the lower edge of the moved drawing could be
        // clipped.
        return rect.adjusted(0, 0, 0, m_offset);
    }

protected:
    void draw(QPainter *painter) override
    {
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset);
        painter->save();
        painter->setOpacity(painter->opacity() * m_value);
        // With an offset of 8 and a value of 0.25 the picture stands 6 lower, at a quarter of the
        // opacity.
        painter->drawPixmap(offset + QPointF(0, m_offset * (1.0 - m_value)), pixmap);
        painter->restore();
    }

private:
    double m_offset;
    double m_value = 0;
};

} // namespace

// Null under reduced motion, with the child left as it is. Otherwise the child owns the entrance,
// which also deletes itself when done, so the pointer must not be kept past that.
DashEntrance *DashEntrance::play(QWidget *child, std::chrono::milliseconds delay, double offset)
{
    if (design::DashMotion::reduced())
        return nullptr;
    return new DashEntrance(child, delay, offset);
}

double DashEntrance::currentOffset() const
{
    return m_offset * (1.0 - m_value);
}

double DashEntrance::currentOpacity() const
{
    return m_value;
}

double DashEntrance::valueAt(std::chrono::milliseconds elapsed, std::chrono::milliseconds delay)
{
    if (elapsed <= delay)
        return 0;
    // With a delay of 100 ms, 180 ms elapsed gives 0.5, which the curve then eases.
    const double t = std::min(1.0, double((elapsed - delay).count()) / 160.0);
    return design::DashMotion::standardCurve().valueForProgress(t);
}

DashEntrance::DashEntrance(QWidget *child, std::chrono::milliseconds delay, double offset)
    : QObject(child)
    , m_child(child)
    , m_delay(delay)
    , m_offset(offset)
{
    auto *effect = new EntranceEffect(child, offset);
    effect->setValue(0);
    child->setGraphicsEffect(effect);
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0);
    // Values run from 0 to the duration itself, so under the default linear easing each one is the
    // elapsed time. The 160 has to match the one in valueAt(), or the entrance would be cut short
    // or linger.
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
    m_value = value;
    if (!m_child)
        return;
    if (auto *effect = dynamic_cast<EntranceEffect *>(m_child->graphicsEffect()))
        effect->setValue(value);
}

} // namespace velto::kit
