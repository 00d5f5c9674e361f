// The figure that slides into place as its text changes, the progress bar, and the sizes a
// stat figure is fitted at.

#include "kit/stats.h"

#include "kit/foundation/l10n.h"

#include "design/theme.h"
#include "design/tokens/motion.h"
#include "design/tokens/spacing.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace velto::kit {

using design::VeltoSize;

using namespace std::chrono_literals;

// The animation runs over a fixed 0 to 1 and writes m_t, which paintEvent reads for both opacity
// and offset. m_t begins at 1, so the first text stands in place without a slide.
DashAnimatedFigure::DashAnimatedFigure(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_style(design::DashType::monoStrong())
    , m_animation(new QVariantAnimation(this))
{
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_t = value.toDouble();
        update();
    });
}

void DashAnimatedFigure::setFigureText(const QString &text)
{
    if (text == m_text)
        return;
    // The outgoing text is kept for paintEvent to fade out. A change in mid-slide replaces it with
    // the text that was still coming in.
    m_old = m_text;
    m_text = text;
    const int duration = int(design::DashMotion::of(220ms).count());
    updateGeometry();
    if (duration <= 0) {
        m_t = 1;
        update();
        return;
    }
    // start() does nothing on a running animation, so it is stopped first; otherwise a second
    // change would not begin its own slide.
    m_animation->stop();
    m_animation->setDuration(duration);
    m_t = 0;
    m_animation->start();
}

void DashAnimatedFigure::setTextStyle(const design::VeltoTextStyle &style)
{
    m_style = style;
    updateGeometry();
}

QSize DashAnimatedFigure::sizeHint() const
{
    const QFontMetricsF metrics(m_style.font());
    // Rounded up with a pixel to spare, so a fractional width is not cut: an advance of 41.3 asks
    // for 43.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text))) + 1,
                 int(std::ceil(metrics.height())));
}

void DashAnimatedFigure::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setClipRect(rect());
    painter.setFont(m_style.font());
    const QColor color = design::VeltoColors::of(this).text;
    const Qt::Alignment align = Qt::AlignVCenter | Qt::AlignLeading;
    if (m_t < 1 && !m_old.isEmpty()) {
        painter.setOpacity(1 - m_t);
        painter.setPen(color);
        painter.drawText(rect(), align, m_old);
    }
    painter.setOpacity(m_t);
    painter.setPen(color);
    // The new text starts a quarter of the height low and rises as it fades in: at height 20 the
    // offset is 5 at m_t 0, 2 at 0.5 and 0 at 1.
    painter.drawText(rect().translated(0, int(height() / 4.0 * (1 - m_t))), align, m_text);
}

// ---------------------------------------------------------------------------------------------

DashProgressBar::DashProgressBar(QWidget *parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
{
    setFixedHeight(VeltoSize::progressBar);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_shown = value.toDouble();
        update();
    });
}

// A max of zero or less counts as 1, so the division is always defined. 30 of 120 gives 0.25, 150
// of 120 gives 1, and a negative value gives 0.
double DashProgressBar::fractionOf(double value, double max)
{
    const double m = max > 0 ? max : 1;
    return std::clamp(value, 0.0, m) / m;
}

void DashProgressBar::setProgress(double value, double max)
{
    const double fraction = fractionOf(value, max);
    // Before the first show even an unchanged fraction goes on, so that an initial 0 still sets
    // the accessible description.
    if (fraction == m_fraction && m_shownOnce)
        return;
    m_fraction = fraction;
    setAccessibleDescription(valueText());
    // Until the bar has been shown only the target is stored; showEvent then fills the bar up to
    // it.
    if (m_shownOnce)
        animateTo(fraction);
}

void DashProgressBar::setLabel(const QString &label)
{
    setAccessibleName(label);
}

QString DashProgressBar::valueText() const
{
    // Reads the target, not the moving m_shown, so the text doesn't count along with the bar;
    // 0.666 reads 67%.
    return QStringLiteral("%1%").arg(std::llround(m_fraction * 100));
}

void DashProgressBar::animateTo(double fraction)
{
    const int duration = int(design::DashMotion::of(320ms).count());
    m_animation->stop();
    if (duration <= 0) {
        m_shown = fraction;
        update();
        return;
    }
    // Starting from what is drawn now lets a change in mid-move carry on without a jump.
    m_animation->setStartValue(m_shown);
    m_animation->setEndValue(fraction);
    m_animation->setDuration(duration);
    m_animation->start();
}

void DashProgressBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    m_shown = 0;
    animateTo(m_fraction);
}

void DashProgressBar::paintEvent(QPaintEvent *)
{
    const design::VeltoColors &c = design::VeltoColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double radius = height() / 2.0;
    painter.setBrush(c.surfaceMuted);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    const double w = m_shown * width();
    if (w <= 0)
        return;
    // The fill grows from the leading edge: at 0.25 of a width of 100, right to left, it starts at
    // x 75.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    painter.setBrush(c.ink);
    painter.drawRoundedRect(QRectF(rtl ? width() - w : 0, 0, w, height()), radius, radius);
}

std::vector<double> dashStatFigureSizes(bool compact)
{
    // The order matters: dashFitFigure takes the first size that fits.
    return compact ? std::vector<double>{20, 18, 16, 15, 14}
                   : std::vector<double>{24, 22, 20, 18, 16};
}

// Yields 24, 22, 20, 18, 16, then 15 and 14 from the compact list, whose other sizes are already
// there.
std::vector<double> dashFigureFontSizes()
{
    std::vector<double> sizes = dashStatFigureSizes(false);
    for (const double size : dashStatFigureSizes(true))
        if (std::find(sizes.begin(), sizes.end(), size) == sizes.end())
            sizes.push_back(size);
    return sizes;
}

void dashPrepareFigureFont(const QString &sample, double size)
{
    (void)QFontMetricsF(design::DashType::statFigure(size).font())
        .horizontalAdvance(dashFigure(sample));
}

} // namespace velto::kit
