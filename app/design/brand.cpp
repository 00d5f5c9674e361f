/*
 * Draws the brand marks in two ways: the symbol and wordmark widgets render SVG resources at the
 * screen's resolution, while the animated mark and the heavy D are painted in code on a small grid
 * scaled to the target rectangle. In the animated widget two endless animations write the orbit
 * and pulse fields and ask for a repaint, and its paint event hands those fields to the free
 * painting function. The constructor only prepares the animations; they start from the show event,
 * through the check of the reduced-motion switch.
 */
#include "design/brand.h"

#include "design/theme.h"
#include "design/tokens/motion.h"

#include <QEvent>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace velto::design {

double veltoLuminance(const QColor &color)
{
    // Undoes the sRGB curve, which is a straight line near black and a power above it. A channel
    // of 0.5 becomes about 0.21, so mid grey has a luminance of 0.21, not 0.5.
    auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF())
           + 0.0722 * linear(color.blueF());
}

QColor VeltoBrandColors::satelliteFor(const QColor &color)
{
    // The test is on linear light, so mid grey (about 0.21) counts as dark and gets the deep teal.
    return veltoLuminance(color) > 0.5 ? QColor(0x2A, 0xA7, 0xB8) : QColor(0x0D, 0x62, 0x73);
}

QString veltoSymbolAsset(bool reversed)
{
    return QStringLiteral(":/velto/assets/brand/symbol_%1.svg")
        .arg(reversed ? "reversed" : "primary");
}

QString veltoWordmarkAsset(bool dark)
{
    return QStringLiteral(":/velto/assets/brand/wordmark_%1.svg")
        .arg(dark ? "mono_paper" : "primary");
}

namespace {

// Drawn through Qt's SVG image reader, which loads the SVG module when a mark is first drawn
// rather than with the program.
void paintAsset(QWidget *widget, const QString &asset)
{
    const qreal ratio = widget->devicePixelRatioF();
    QImageReader reader(asset);
    // Rendered in device pixels to stay sharp: a 24-pixel widget at ratio 1.5 reads a 36-pixel
    // image, and setting the ratio on the image below makes it cover 24 logical pixels again.
    reader.setScaledSize(widget->size() * ratio);
    QImage image = reader.read();
    // An asset that cannot be read leaves the widget blank.
    if (image.isNull())
        return;
    image.setDevicePixelRatio(ratio);
    QPainter painter(widget);
    painter.drawImage(QPointF(0, 0), image);
}

} // namespace

VeltoSymbol::VeltoSymbol(double size, bool reversed, QWidget *parent)
    : QWidget(parent)
    , m_reversed(reversed)
{
    setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
    setAccessibleName(QStringLiteral("Velto"));
}

void VeltoSymbol::paintEvent(QPaintEvent *)
{
    paintAsset(this, veltoSymbolAsset(m_reversed));
}

VeltoWordmark::VeltoWordmark(double width, QWidget *parent)
    : QWidget(parent)
{
    // The height follows from the width: 100 wide gives 30.4, rounded up to 31.
    setFixedSize(int(std::ceil(width)), int(std::ceil(width / kAspect)));
    setAccessibleName(QStringLiteral("Velto"));
}

void VeltoWordmark::paintEvent(QPaintEvent *)
{
    // The artwork follows the theme's brightness, not the colour behind it.
    paintAsset(this, veltoWordmarkAsset(VeltoTheme::of(this).isDark()));
}

void paintBrandMark(QPainter &painter, const QRectF &rect, double orbit, double pulse,
                    const QColor &color)
{
    // One unit is 1/120 of the width, so a 60-pixel rectangle has a ring of radius 22 with a
    // 5-pixel pen. The height only moves the centre; it never stretches the mark.
    const double u = rect.width() / 120.0;
    const QPointF c = rect.center();
    // Runs 0, 1, 0 as the pulse goes 0, 0.5, 1, so the loop closes without a jump.
    const double wave = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * pulse);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, 10 * u));
    painter.drawEllipse(c, 44 * u, 44 * u);
    // Orbit 0 puts the satellite at the upper right. As y grows downwards, a growing orbit turns
    // it clockwise: 0.25 is the lower right.
    const double a = 2 * std::numbers::pi * orbit - std::numbers::pi / 4;
    QColor satellite = VeltoBrandColors::satelliteFor(color);
    satellite.setAlphaF(1 - 0.45 * wave);
    painter.setPen(Qt::NoPen);
    painter.setBrush(satellite);
    painter.drawEllipse(c + QPointF(std::cos(a), std::sin(a)) * 44 * u, 13 * u, 13 * u);
    static const QEasingCurve easeOut = DashMotion::cubic(0, 0, 0.58, 1);
    // The ripple uses the first 70% of the pulse: 0.35 is half its progress. The clamp holds it at
    // the end for the rest, where nothing is drawn.
    const double t = easeOut.valueForProgress(std::clamp(pulse / 0.7, 0.0, 1.0));
    if (t < 1) {
        QColor ripple = color;
        ripple.setAlphaF(color.alphaF() * (1 - t) * 0.5);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ripple, 2 * u));
        painter.drawEllipse(c, (16 + 18 * t) * u, (16 + 18 * t) * u);
    }
    painter.setPen(Qt::NoPen);
    // The core comes last and covers the ripple's start, as both have a radius of 16 units at
    // pulse 0.
    painter.setBrush(color);
    const double core = 16 * u * (1 + 0.1 * wave);
    painter.drawEllipse(c, core, core);
    painter.restore();
}

AnimatedBrandMark::AnimatedBrandMark(double size, QColor color, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_orbitAnimation(new QVariantAnimation(this))
    , m_pulseAnimation(new QVariantAnimation(this))
{
    setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
    // The loops last 8 and 3.5 seconds, so the combined motion repeats only every 56 seconds. Each
    // animation writes through a pointer to its own field of this widget.
    for (auto [animation, duration, value] : {std::tuple{m_orbitAnimation, 8000, &m_orbit},
                                              std::tuple{m_pulseAnimation, 3500, &m_pulse}}) {
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        animation->setDuration(duration);
        animation->setLoopCount(-1);
        connect(animation, &QVariantAnimation::valueChanged, this,
                [this, value](const QVariant &v) {
                    *value = v.toDouble();
                    update();
                });
    }
}

bool AnimatedBrandMark::running() const
{
    // Asking one animation is enough, as syncMotion() switches both together.
    return m_orbitAnimation->state() == QAbstractAnimation::Running;
}

void AnimatedBrandMark::syncMotion()
{
    // Pausing an animation that has not started leaves it stopped, so a mark first shown with
    // reduced motion stays at 0 and takes the start branch once motion is allowed.
    if (DashMotion::reduced()) {
        // Frozen where it stands.
        m_orbitAnimation->pause();
        m_pulseAnimation->pause();
        return;
    }
    // Resuming goes on from the frozen position, where start() would jump back to 0.
    if (m_orbitAnimation->state() == QAbstractAnimation::Paused) {
        m_orbitAnimation->resume();
        m_pulseAnimation->resume();
    } else if (m_orbitAnimation->state() == QAbstractAnimation::Stopped) {
        m_orbitAnimation->start();
        m_pulseAnimation->start();
    }
}

void AnimatedBrandMark::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The switch may have changed while the mark was hidden. With both loops already running this
    // changes nothing.
    syncMotion();
}

void AnimatedBrandMark::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        syncMotion();
}

void AnimatedBrandMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBrandMark(painter, QRectF(rect()), m_orbit, m_pulse, m_color);
}

void paintHeavyD(QPainter &painter, const QRectF &rect, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.topLeft());
    // Each axis has its own scale, and the pen scales too: 20 units are 2.8 pixels in a 14-pixel
    // symbol.
    painter.scale(rect.width() / 100.0, rect.height() / 100.0);
    QPen pen(color, 20);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPainterPath first;
    first.moveTo(75, 18);
    first.lineTo(75, 82);
    first.lineTo(37, 82);
    first.quadTo(25, 82, 25, 70);
    first.lineTo(25, 64);
    // The bar leaves the stem at mid height and curves up to a point 26 units from the first
    // stroke's end. With round caps of radius 10 on both, a gap of about 6 units stays open.
    QPainterPath second;
    second.moveTo(75, 46);
    second.lineTo(47, 46);
    second.quadTo(39, 46, 35, 40);
    painter.drawPath(first);
    painter.drawPath(second);
    painter.restore();
}

SulvaneSymbol::SulvaneSymbol(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(14, 14);
    setAccessibleName(QStringLiteral("Sulvane"));
}

void SulvaneSymbol::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // This near-white is fixed and does not follow the theme, so the symbol needs a dark
    // background.
    paintHeavyD(painter, QRectF(rect()), QColor(0xEF, 0xF3, 0xF4));
}

} // namespace velto::design
