/*
 * Turns mouse, keyboard, focus and accessibility input into a single tap action for custom-painted
 * controls, and tracks the hovered, focused and pressed flags their painting reads. isActive()
 * gates taps and the early intent callback, and refreshInteractivity() brings focus policy, cursor
 * and transient flags in line with it, so it has to run after a change to anything isActive()
 * reads. Flag changes go through setters that repaint and emit pressStateChanged() on a real
 * change. Painting runs from paintEvent(), which applies the press scale, to the paintFace()
 * override of a subclass. Haptics, the focus ring, touch detection and value easing are helpers
 * usable on their own.
 */
#include "kit/foundation/press.h"

#include <QInputDevice>
#include <QMouseEvent>
#include <QPointingDevice>

#include "design/hold_hint.h"
#include "design/theme.h"
#include "design/tokens/motion.h"
#include "kit/decorative.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace velto::kit {

namespace {

// Exposes a pressable to assistive technology: its role, checked and selected states and a press
// action that runs the control's action.
class PressableAccessible : public QAccessibleWidget
{
public:
    explicit PressableAccessible(DashPressable *pressable)
        : QAccessibleWidget(pressable, QAccessible::Button)
    {}

    [[nodiscard]] QAccessible::Role role() const override
    {
        const DashPressable *p = pressable();
        // A control with a checked value reads as a check box unless setButtonRole(true) overrides
        // it; the checked state itself is still reported either way.
        return p->buttonRole() || !p->checked() ? QAccessible::Button : QAccessible::CheckBox;
    }

    [[nodiscard]] DashPressable *pressable() const
    {
        // The cast holds because the constructor takes nothing but a DashPressable.
        return static_cast<DashPressable *>(widget());
    }

    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const DashPressable *p = pressable();
        // Disabled follows isActive() rather than the widget flag alone, so a control with no tap
        // action is also announced as disabled.
        state.disabled = !p->isActive();
        state.focusable = p->isActive();
        if (p->checked()) {
            state.checkable = true;
            state.checked = *p->checked();
        }
        if (p->selected()) {
            state.selectable = true;
            state.selected = *p->selected();
        }
        // An unset optional leaves the control without that trait; once set, exactly one of
        // expanded and collapsed is true.
        if (p->expanded()) {
            state.expandable = true;
            state.expanded = *p->expanded();
            state.collapsed = !*p->expanded();
        }
        return state;
    }

    [[nodiscard]] QStringList actionNames() const override
    {
        return pressable()->isActive() ? QStringList{pressAction()} : QStringList{};
    }

    void doAction(const QString &name) override
    {
        if (name == pressAction())
            pressable()->activate();
    }
};

QAccessibleInterface *pressableAccessibleFactory(const QString &, QObject *object)
{
    // A control left out for readers (its row tells its state) takes the decorative view.
    if (auto *pressable = qobject_cast<DashPressable *>(object);
        pressable && !dashIsDecorative(pressable))
        return new PressableAccessible(pressable);
    // Null tells Qt this factory does not handle the object, so it goes on to its other factories.
    return nullptr;
}

std::function<void()> &hapticHook()
{
    // Built on first use, so the hook can be set or called during static initialisation of other
    // code.
    static std::function<void()> hook;
    return hook;
}

} // namespace

void VeltoHaptics::selection()
{
    if (hapticHook())
        hapticHook()();
}

void VeltoHaptics::setHook(std::function<void()> hook)
{
    hapticHook() = std::move(hook);
}

void dashFocusRing(QPainter &painter, const QRectF &rect, const DashPressState &state,
                   double radius, const design::VeltoColors &colors)
{
    if (!state.focused)
        return;
    // Widgets clip to their own rectangle, so the ring sits just inside the edge.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colors.ring(), 3));
    painter.setBrush(Qt::NoBrush);
    // A 3-pixel pen is centred on its path, so an inset of 1.5 puts the outer edge exactly on the
    // rectangle. The radius shrinks by the same amount: 8 becomes 6.5, and 1 becomes 0 instead of
    // a negative value.
    const QRectF ring = rect.adjusted(1.5, 1.5, -1.5, -1.5);
    painter.drawRoundedRect(ring, std::max(0.0, radius - 1.5), std::max(0.0, radius - 1.5));
    painter.restore();
}

DashPressable::DashPressable(QWidget *parent)
    : QWidget(parent)
{
    // A hold hint raised by a long press gives the selection haptic.
    static const bool hapticWired = [] {
        design::VeltoHoldHint::setHapticHook([] { VeltoHaptics::selection(); });
        return true;
    }();
    Q_UNUSED(hapticWired);
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(pressableAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    m_intentTimer.setSingleShot(true);
    m_intentTimer.setInterval(kIntentDwellMs);
    connect(&m_intentTimer, &QTimer::timeout, this, &DashPressable::fireIntent);
    setAttribute(Qt::WA_Hover);
    // No tap action is set yet, so a new control starts without focus policy or pointing cursor
    // until setOnTap() runs.
    refreshInteractivity();
}

DashPressable::~DashPressable() = default;

void DashPressable::setOnTap(std::function<void()> onTap)
{
    m_onTap = std::move(onTap);
    refreshInteractivity();
}

void DashPressable::setOnIntent(std::function<void()> onIntent)
{
    m_onIntent = std::move(onIntent);
    // Without a callback a dwell already running has nothing to report, so it ends here.
    if (!m_onIntent)
        m_intentTimer.stop();
}

void DashPressable::setPressEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    refreshInteractivity();
    update();
}

void DashPressable::setSemanticLabel(const QString &label)
{
    setAccessibleName(label);
}

void DashPressable::setHint(const QString &hint)
{
    design::VeltoHoldHint::attach(this, hint);
}

QString DashPressable::hint() const
{
    return design::VeltoHoldHint::textOf(this);
}

void DashPressable::setSelected(std::optional<bool> selected)
{
    m_selected = selected;
    update();
}

void DashPressable::setChecked(std::optional<bool> checked)
{
    m_checked = checked;
    update();
}

void DashPressable::setExpanded(std::optional<bool> expanded)
{
    m_expanded = expanded;
}

void DashPressable::setButtonRole(bool button)
{
    m_button = button;
}

void DashPressable::setPressScale(bool on, double factor)
{
    m_pressScale = on;
    m_pressScaleFactor = factor;
}

// Read when refreshInteractivity() finds the control inactive, so set it before disabling the
// control; otherwise the focus is already gone.
void DashPressable::setKeepsFocusWhileBusy(bool keeps)
{
    m_keepsFocus = keeps;
}

bool DashPressable::isActive() const
{
    // A control its owner disabled as a widget takes no taps, so it looks and acts disabled too.
    return m_enabled && bool(m_onTap) && isEnabled();
}

DashPressState DashPressable::pressState() const
{
    // The enabled flag leaves out the tap action: a control without one is inactive, yet its face
    // is painted as enabled.
    return DashPressState{m_hovered, m_focused, m_pressed, m_enabled && isEnabled()};
}

void DashPressable::activate()
{
    if (isActive())
        m_onTap();
}

void DashPressable::fireIntent()
{
    // Stopping the timer first keeps a press or focus during the dwell from being followed by a
    // second call when the timer runs out. Focus and press each call this, so one click can still
    // run the callback twice.
    m_intentTimer.stop();
    if (m_onIntent && isActive())
        m_onIntent();
}

void DashPressable::refreshInteractivity()
{
    const bool active = isActive();
    setFocusPolicy(active ? Qt::StrongFocus : Qt::NoFocus);
    // Refreshed on every state change: setting the cursor it already has still sends events.
    const bool ownCursor = testAttribute(Qt::WA_SetCursor);
    if (active && (!ownCursor || cursor().shape() != Qt::PointingHandCursor))
        setCursor(Qt::PointingHandCursor);
    else if (!active && ownCursor)
        unsetCursor();
    // Losing activity in the middle of a press clears m_pressed, so the coming release no longer
    // counts as a tap.
    if (!active) {
        setHovered(false);
        setPressed(false);
        m_intentTimer.stop();
        if (hasFocus() && !m_keepsFocus)
            clearFocus();
    }
}

void DashPressable::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    update();
    emit pressStateChanged();
}

void DashPressable::setPressed(bool pressed)
{
    if (m_pressed == pressed)
        return;
    // The flag changes before animateScale(), which reads it to choose its target.
    m_pressed = pressed;
    animateScale();
    update();
    emit pressStateChanged();
}

void DashPressable::setFocused(bool focused)
{
    if (m_focused == focused)
        return;
    m_focused = focused;
    update();
    emit pressStateChanged();
}

void DashPressable::animateScale()
{
    // With a factor of 0.97 a press aims at 0.97 and a release at 1.0. Reduced motion, an inactive
    // control or scaling turned off gives plain 1.0 with no animation.
    const bool scaling = m_pressScale && isActive() && !design::DashMotion::reduced();
    const double target = scaling && m_pressed ? m_pressScaleFactor : 1.0;
    if (!scaling) {
        m_scale = 1.0;
        return;
    }
    if (!m_scaleAnimation) {
        m_scaleAnimation = new QVariantAnimation(this);
        m_scaleAnimation->setDuration(160);
        m_scaleAnimation->setEasingCurve(design::DashMotion::standardCurve());
        connect(m_scaleAnimation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &v) {
                    m_scale = v.toDouble();
                    update();
                });
    }
    m_scaleAnimation->stop();
    // Starting from the current scale avoids a jump when press and release overlap: a release at
    // 0.985 runs from 0.985 back to 1.0.
    m_scaleAnimation->setStartValue(m_scale);
    m_scaleAnimation->setEndValue(target);
    m_scaleAnimation->start();
}

const design::VeltoColors &DashPressable::colors() const
{
    return design::VeltoColors::of(this);
}

void DashPressable::paintFace(QPainter &, const QRectF &, const DashPressState &) {}

void DashPressable::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    if (m_scale != 1.0) {
        // Moving the origin to the centre shrinks the face evenly: at 0.9 a 100-pixel width loses
        // 5 pixels on each side.
        painter.translate(area.center());
        painter.scale(m_scale, m_scale);
        painter.translate(-area.center());
    }
    paintFace(painter, area, pressState());
}

void DashPressable::mousePressEvent(QMouseEvent *event)
{
    if (!isActive() || event->button() != Qt::LeftButton) {
        // The base handler ignores the event, so the press travels on to the parent widget.
        QWidget::mousePressEvent(event);
        return;
    }
    // Intent comes before the tap even when the pointer never rested for the dwell time, as with a
    // quick click.
    fireIntent();
    setPressed(true);
    event->accept();
}

void DashPressable::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The press ends wherever the button is released, but a release outside the rectangle runs no
    // action. The action comes last, after the event is accepted and the flags are settled.
    setPressed(false);
    event->accept();
    if (rect().contains(event->position().toPoint()))
        activate();
}

void DashPressable::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (isActive() && event->modifiers() == Qt::NoModifier
        && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        event->accept();
        activate();
        return;
    }
    // The numeric keypad's Enter carries KeypadModifier, so the test for no modifiers above misses
    // it. Other combinations, such as Ctrl+Return, go to the base handler.
    if (isActive() && event->modifiers() == Qt::KeypadModifier && key == Qt::Key_Enter) {
        event->accept();
        activate();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DashPressable::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The focus highlight shows for keyboard focus, not after a click.
    setFocused(event->reason() != Qt::MouseFocusReason);
    // Focus counts as intent whatever its reason, including a mouse click that shows no ring.
    fireIntent();
}

void DashPressable::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    setFocused(false);
}

void DashPressable::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (!isActive())
        return;
    setHovered(true);
    m_intentTimer.stop();
    if (m_onIntent)
        m_intentTimer.start();
}

void DashPressable::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_intentTimer.stop();
    setHovered(false);
    // A press still held when the pointer leaves is dropped, so a later release finds m_pressed
    // false and taps nothing.
    if (m_pressed)
        setPressed(false);
}

void DashPressable::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Qt also sends this when an ancestor is enabled or disabled, which changes isEnabled()
    // without any setter here being called.
    if (event->type() == QEvent::EnabledChange) {
        refreshInteractivity();
        update();
    }
}

// Tells whether a mouse event was synthesized from touch. A real mouse event is ruled out first; a
// synthesized one counts when its device is a touch screen, a touch pad or unknown.
bool madeFromTouch(const QMouseEvent *event)
{
    if (event->source() == Qt::MouseEventNotSynthesized)
        return false;
    const QPointingDevice *device = event->pointingDevice();
    return !device || device->type() == QInputDevice::DeviceType::TouchScreen
           || device->type() == QInputDevice::DeviceType::TouchPad;
}

// Eases from the present value, so a new target in mid-flight causes no jump. The animation's
// valueChanged is not connected here: the caller must have it write `value` and repaint.
void dashEaseTo(QVariantAnimation &animation, double &value, double to,
                std::chrono::milliseconds duration, QWidget &widget)
{
    animation.stop();
    const auto time = design::DashMotion::of(duration);
    // With no duration or a hidden widget the value lands on the target at once, without
    // valueChanged being emitted for it.
    if (time.count() == 0 || !widget.isVisible()) {
        value = to;
        widget.update();
        return;
    }
    animation.setDuration(int(time.count()));
    animation.setStartValue(value);
    animation.setEndValue(to);
    animation.start();
}

} // namespace velto::kit
