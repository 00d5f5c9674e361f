/*
 * Shows a control's text in a bubble by filtering the control's events: enter, press and release
 * start single-shot timers, whose timeouts call show() or hide(). The hint is a child of its
 * control, which is how of() finds it again, while the bubble is a child of the window, made by
 * show() and dropped by hide(). m_pressShown records whether the long press or the hover showed
 * the bubble last, and the leave and release handling depends on it.
 */
#include "design/hold_hint.h"

#include "design/tokens/colors.h"
#include "design/tokens/typography.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyleHints>
#include <QWidget>

#include <algorithm>

namespace velto::design {

namespace {

// One hook shared by all hints. It starts empty, so it is tested before the call.
std::function<void()> &hapticHook()
{
    static std::function<void()> hook;
    return hook;
}

class HintBubble : public QWidget
{
public:
    HintBubble(const QString &message, const VeltoColors &colors, bool announce, QWidget *parent)
        : QWidget(parent)
        , m_message(message)
        , m_fill(colors.text)
        , m_ink(colors.surface)
    {
        setObjectName("veltoHoldHintBubble");
        // The bubble must not take the pointer from the control, which would then get a Leave and
        // hide it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        if (announce)
            setAccessibleName(message);
        else
            setAccessibleName(QString());
        setFont(VeltoType::body().font());
    }

    // Size for the text wrapped at the widest allowed width.
    QSize measure(int availableWidth) const
    {
        // The 24 is the 12 of padding on either side in paintEvent(). A window 400 wide passes 368
        // and leaves 344 for text; one 800 wide passes 768, is capped at 440 and leaves 416.
        const int maxText = std::max(0, std::min(VeltoHoldHint::kMaxWidth, availableWidth) - 24);
        const QFontMetrics metrics(font());
        const QRect text
            = metrics.boundingRect(QRect(0, 0, maxText, 10000), wrapping(maxText), m_message);
        // The 16 is the 8 of padding above and below: text 18 high gives a bubble 34 high.
        return QSize(text.width() + 24, std::max(26, text.height() + 16));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill);
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
        painter.setPen(m_ink);
        const QRect box = rect().adjusted(12, 8, -12, -8);
        painter.drawText(box, wrapping(box.width()) | Qt::AlignVCenter | Qt::AlignLeading,
                         m_message);
    }

private:
    // Lines break between words; a word longer than a line (an unbroken name) breaks anywhere
    // rather than run past the bubble and the window.
    [[nodiscard]] int wrapping(int width) const
    {
        // With word wrapping the measured rectangle comes out wider than asked when a single word
        // does not fit, which is the test below.
        const QRect words = QFontMetrics(font()).boundingRect(QRect(0, 0, width, 10000),
                                                              Qt::TextWordWrap, m_message);
        return words.width() > width ? Qt::TextWrapAnywhere : Qt::TextWordWrap;
    }

    QString m_message;
    QColor m_fill;
    QColor m_ink;
};

} // namespace

VeltoHoldHint *VeltoHoldHint::attach(QWidget *target, const QString &message, bool announce)
{
    if (!target)
        return nullptr;
    // The old hint has to go first, since of() returns a single direct child and two filters would
    // both react.
    if (VeltoHoldHint *old = of(target)) {
        old->hide();
        target->removeEventFilter(old);
        delete old;
    }
    // Cleared for a blank message too, so removing a hint does not bring a plain tooltip back.
    target->setToolTip(QString());
    if (message.trimmed().isEmpty())
        return nullptr;
    return new VeltoHoldHint(target, message, announce);
}

VeltoHoldHint *VeltoHoldHint::of(const QWidget *target)
{
    return target ? target->findChild<VeltoHoldHint *>(QString(), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

QString VeltoHoldHint::textOf(const QWidget *target)
{
    const VeltoHoldHint *hint = of(target);
    return hint ? hint->message() : QString();
}

void VeltoHoldHint::setHapticHook(std::function<void()> hook)
{
    hapticHook() = std::move(hook);
}

VeltoHoldHint::VeltoHoldHint(QWidget *target, const QString &message, bool announce)
    : QObject(target)
    , m_target(target)
    , m_message(message)
    , m_announce(announce)
{
    target->installEventFilter(this);
    target->setAttribute(Qt::WA_Hover);
    m_hover.setSingleShot(true);
    m_hover.setInterval(kHoverMs);
    connect(&m_hover, &QTimer::timeout, this, [this] {
        m_pressShown = false;
        show();
    });
    m_press.setSingleShot(true);
    m_press.setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    connect(&m_press, &QTimer::timeout, this, [this] {
        m_pressShown = true;
        show();
        if (hapticHook())
            hapticHook()();
    });
    m_linger.setSingleShot(true);
    m_linger.setInterval(kLingerMs);
    connect(&m_linger, &QTimer::timeout, this, &VeltoHoldHint::hide);
}

void VeltoHoldHint::show()
{
    if (!m_target || !m_target->isVisible())
        return;
    QWidget *window = m_target->window();
    if (!m_bubble) {
        const VeltoColors &colors = VeltoColors::of(m_target);
        // Colours are copied here, so a theme change shows from the next bubble on.
        m_bubble = new HintBubble(m_message, colors, m_announce, window);
    }
    auto *bubble = static_cast<HintBubble *>(m_bubble.data());
    const int available = window->width() - 32;
    const QSize size = bubble->measure(available);
    const QPoint top = m_target->mapTo(window, QPoint(0, 0));
    int x = top.x() + (m_target->width() - size.width()) / 2;
    // The inner max keeps the upper bound from falling below 16, as std::clamp requires. In a
    // window 400 wide, a bubble 200 wide wanting x = 270 is moved to 184.
    x = std::clamp(x, 16, std::max(16, window->width() - 16 - size.width()));
    // Above the control; below it when there is no room above.
    int y = top.y() - size.height() - 4;
    if (y < 0)
        y = top.y() + m_target->height() + 4;
    bubble->setGeometry(x, y, size.width(), size.height());
    bubble->show();
    bubble->raise();
}

void VeltoHoldHint::hide()
{
    m_hover.stop();
    m_press.stop();
    m_linger.stop();
    if (m_bubble)
        m_bubble->deleteLater();
    // Cleared at once, though the widget is deleted later, so the next show() builds a new bubble.
    m_bubble = nullptr;
}

bool VeltoHoldHint::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_target)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
        if (!m_bubble)
            m_hover.start();
        break;
    case QEvent::Leave:
        m_hover.stop();
        // A bubble from a long press stays for its linger time.
        if (!m_pressShown)
            hide();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        m_hover.stop();
        m_press.start();
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd:
        m_press.stop();
        if (m_bubble && m_pressShown)
            m_linger.start();
        break;
    case QEvent::Hide:
    // The bubble belongs to the window and would otherwise outlive the control.
    case QEvent::DeferredDelete:
        hide();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velto::design
