/*
 * Draws and wires the widgets a page shows while it waits, warns or has failed: a spinner, a
 * pulsing placeholder block, a notice banner and an error page with a retry button. The two
 * animated ones start their animation when shown and stop it when hidden, and each tick asks for a
 * repaint that draws the current value. The error page is put together from a badge, a wrapping
 * label and the button in a centred, scrolling column; the button runs the callback it was given
 * on a click or a key.
 */
#include "design/states.h"

#include "design/clipped_text.h"
#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/motion.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVariantAnimation>

#include <cmath>

namespace velto::design {

namespace {

class StateBadge : public QWidget
{
public:
    StateBadge(const QString &icon, QColor color, QColor background, QWidget *parent)
        : QWidget(parent)
        , m_icon(icon)
        , m_color(color)
        , m_background(background)
    {
        setFixedSize(76, 76);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_background);
        painter.drawEllipse(rect());
        // The icon's square of 44 sits centred in the 76 wide disc, with 16 on each side.
        paintVeltoIcon(painter, QRectF(16, 16, 44, 44), m_icon, m_color,
                       VeltoColors::of(this).surface, layoutDirection() == Qt::RightToLeft);
    }

private:
    QString m_icon;
    QColor m_color;
    QColor m_background;
};

class RetryButton : public QWidget
{
public:
    RetryButton(const QString &label, std::function<void()> onRetry, QWidget *parent)
        : QWidget(parent)
        , m_label(label)
        , m_onRetry(std::move(onRetry))
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(label);
        const QFontMetricsF metrics(VeltoType::title().font());
        // Side padding of 32, the icon's 20, a gap of 8, the label and 32 again. Painting uses the
        // same numbers, so a change here has to be made there too. Rounding up keeps the label's
        // box from being narrower than its text.
        setFixedSize(int(std::ceil(32 + 20 + 8 + metrics.horizontalAdvance(label) + 32)), 56);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const VeltoColors &colors = VeltoColors::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = rect();
        if (m_pressed && !DashMotion::reduced()) {
            // Scaling works from the origin, so the centre is moved there and back to make the
            // button shrink towards its middle.
            painter.translate(area.center());
            painter.scale(0.97, 0.97);
            painter.translate(-area.center());
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.ink);
        painter.drawRoundedRect(area, 12, 12);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // At a width of 200 the icon spans 32 to 52 and the text 60 to 168; right to left, the
        // icon spans 148 to 168 and the text 32 to 140.
        const double iconX = rtl ? area.width() - 32 - 20 : 32;
        paintVeltoIcon(painter, QRectF(iconX, 18, 20, 20), "arrow.clockwise", colors.onInk,
                       colors.surface, rtl);
        painter.setFont(VeltoType::title().font());
        painter.setPen(colors.onInk);
        const QRectF textBox = rtl ? QRectF(32, 0, area.width() - 32 - 60, 56)
                                   : QRectF(60, 0, area.width() - 92, 56);
        painter.drawText(textBox, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft),
                         m_label);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        m_pressed = true;
        update();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (!m_pressed)
            return;
        // The pressed look is cleared wherever the button is let go, but only a release inside it
        // counts as a click. The callback comes last, so nothing of the button is used after it
        // returns.
        m_pressed = false;
        update();
        if (rect().contains(event->position().toPoint()) && m_onRetry)
            m_onRetry();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
             || event->key() == Qt::Key_Space)
            && m_onRetry) {
            m_onRetry();
            return;
        }
        // Other keys, and these too when there is no callback, go to the base class, which leaves
        // them to the parent widget.
        QWidget::keyPressEvent(event);
    }

private:
    QString m_label;
    std::function<void()> m_onRetry;
    bool m_pressed = false;
};

// Centred column of at most 520 wide with 24 of padding, inside a vertical scroll view.
QVBoxLayout *centeredStateColumn(QWidget *owner)
{
    auto *outer = new QVBoxLayout(owner);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(owner);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content fills the viewport, so a short column can be centred in its height, while a
    // taller one scrolls.
    scroll->setWidgetResizable(true);
    scroll->setAttribute(Qt::WA_TranslucentBackground);
    scroll->viewport()->setAutoFillBackground(false);
    // Made without a parent because the scroll area takes ownership of it in setWidget.
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *center = new QHBoxLayout(content);
    center->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget(content);
    column->setMaximumWidth(520);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(0);
    // The stretches on both sides take only what the column cannot use: in a view 800 wide the
    // column gets 520 and each side 140, and in one 400 wide the column gets it all.
    center->addStretch();
    center->addWidget(column, 1, Qt::AlignVCenter);
    center->addStretch();
    scroll->setWidget(content);
    outer->addWidget(scroll);
    return layout;
}

QLabel *stateLabel(const QString &text, const VeltoTextStyle &style, const QColor &color)
{
    // The label has no parent yet; the layout it is added to gives it one.
    auto *label = new QLabel(text);
    label->setFont(style.font());
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

void paintSpinner(QPainter &painter, const QRectF &rect, const QColor &color, double strokeWidth,
                  double phase)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, strokeWidth, Qt::SolidLine, Qt::FlatCap));
    // The pen is centred on the arc's line, so moving in by half the stroke keeps the whole stroke
    // inside the rectangle.
    const QRectF arc
        = rect.adjusted(strokeWidth / 2, strokeWidth / 2, -strokeWidth / 2, -strokeWidth / 2);
    // Angles are in sixteenths of a degree and grow anticlockwise, so the minus sign turns the arc
    // clockwise. At phase 0 it starts at twelve o'clock and leaves the upper right quarter open;
    // at 0.25 the gap is at the lower right.
    const int start = int(-phase * 360 * 16);
    painter.drawArc(arc, start + 90 * 16, 270 * 16);
    painter.restore();
}

double spinnerStrokeWidth(double size)
{
    return size >= 20 ? 2.5 : 2;
}

VeltoLayout veltoLayoutFromSize(const QSizeF &size)
{
    const double shorter = std::min(size.width(), size.height());
    if (std::isnan(shorter))
        return VeltoLayout::Phone;
    // The shorter side decides, so turning the device does not change the layout: 1024 by 600 is a
    // tablet either way round, 900 by 599 a phone.
    return shorter >= 600 ? VeltoLayout::Tablet : VeltoLayout::Phone;
}

VeltoSpinner::VeltoSpinner(double size, std::optional<QColor> color, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_color(color)
    , m_turn(new QVariantAnimation(this))
{
    setFixedSize(qCeil(size), qCeil(size));
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(1.0);
    m_turn->setDuration(1000);
    // It loops until stopped, one turn a second.
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

bool VeltoSpinner::turning() const
{
    return m_turn->state() == QAbstractAnimation::Running;
}

void VeltoSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // With reduced motion the animation is not started, and the arc is drawn standing still.
    if (!DashMotion::reduced() && !turning())
        m_turn->start();
}

void VeltoSpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A hidden spinner needs no ticks; the next show starts the turn from its beginning.
    m_turn->stop();
}

void VeltoSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintSpinner(painter, QRectF(0, 0, m_size, m_size),
                 m_color.value_or(VeltoColors::of(this).textMuted), spinnerStrokeWidth(m_size),
                 m_turn->currentValue().toDouble());
}

SkeletonBlock::SkeletonBlock(std::optional<double> width, double height, double radius,
                             QWidget *parent)
    : QWidget(parent)
    , m_radius(radius)
    , m_pulse(new QVariantAnimation(this))
{
    // With a width the block is fixed both ways; without one it takes the width its layout gives
    // and only the height is fixed.
    if (width)
        setFixedSize(qCeil(*width), qCeil(height));
    else {
        setFixedHeight(qCeil(height));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // 1.0 → 0.5 → 1.0 over 1.8 s on the legacy ease curve.
    m_pulse->setDuration(1800);
    m_pulse->setStartValue(0.0);
    m_pulse->setEndValue(2.0);
    m_pulse->setLoopCount(-1);
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const double v = value.toDouble();
        // The value runs from 0 to 2 and is folded at 1, so 1.5 gives 0.5 on the way back. Both
        // ends of the loop fold to 0, which is full opacity, so the restart shows no jump.
        const double leg = v <= 1.0 ? v : 2.0 - v;
        const double eased = DashMotion::cubic(0.4, 0.0, 0.2, 1.0).valueForProgress(leg);
        m_opacity = 1.0 - 0.5 * eased;
        update();
    });
}

void SkeletonBlock::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!DashMotion::reduced() && m_pulse->state() != QAbstractAnimation::Running)
        m_pulse->start();
}

void SkeletonBlock::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_pulse->stop();
    // Stopping may leave the block half faded. Without this, a block shown again under reduced
    // motion, where no tick comes, would stay that way.
    m_opacity = 1.0;
}

void SkeletonBlock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(VeltoColors::of(this).surfaceMuted);
    painter.drawRoundedRect(rect(), m_radius, m_radius);
}

NoticeBanner::NoticeBanner(const QString &message, ChipTone, const QString &icon, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    const VeltoColors &colors = VeltoColors::of(parent);
    auto *glyph = new VeltoIcon(icon, 18, this);
    glyph->setColor(colors.warning);
    auto *text = new VeltoClippedText(message, this);
    text->setTextStyle(VeltoType::bodySm().withWeight(600));
    text->setColor(colors.warning);
    text->setMaxLines(3);
    row->addWidget(glyph);
    row->addWidget(text, 1);
}

void NoticeBanner::paintEvent(QPaintEvent *)
{
    const VeltoColors &colors = VeltoColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor border = colors.warning;
    border.setAlphaF(0.25f);
    painter.setPen(QPen(border, 1));
    painter.setBrush(colors.warningSoft);
    // Half a pixel in, the line of width 1 falls on whole pixels and is not cut at the widget's
    // edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

ErrorState::ErrorState(const QString &message, std::function<void()> onRetry,
                       const QString &retryLabel, QWidget *parent)
    : QWidget(parent)
{
    const VeltoColors &colors = VeltoColors::of(parent);
    QVBoxLayout *column = centeredStateColumn(this);
    // The badge and the button are made as children of the page, but the layout moves them into
    // the column widget inside the scroll area, so they scroll with the message.
    column->addWidget(
        new StateBadge("exclamationmark.triangle", colors.danger, colors.dangerSoft, this), 0,
        Qt::AlignHCenter);
    column->addSpacing(12);
    column->addWidget(stateLabel(message, VeltoType::body(), colors.text));
    column->addSpacing(24);
    column->addWidget(new RetryButton(retryLabel, std::move(onRetry), this), 0, Qt::AlignHCenter);
}

} // namespace velto::design
