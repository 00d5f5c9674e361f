#pragma once
// The base of every clickable surface of the kit: hover, keyboard focus and pressed states, Enter
// and Space activation, the click cursor, accessibility, a hold hint and an intent signal for
// prefetching. Subclasses draw their face in paintFace() from the press state.

#include "design/tokens/colors.h"

#include <QTimer>
#include <QWidget>

class QMouseEvent;

#include <chrono>
#include <functional>
#include <optional>

class QVariantAnimation;

namespace velto::kit {

struct DashPressState
{
    bool hovered = false;
    bool focused = false;
    bool pressed = false;
    bool enabled = true;

    [[nodiscard]] bool highlighted() const { return enabled && (hovered || pressed); }
    [[nodiscard]] bool operator==(const DashPressState &other) const = default;
};

// The platform's selection haptic. Desktop has none; the hook lets tests and the app observe it.
struct VeltoHaptics
{
    static void selection();
    static void setHook(std::function<void()> hook);
};

// Paints the 3-pixel focus ring (ink at 35 %) along the rectangle's edge when focused.
void dashFocusRing(QPainter &painter, const QRectF &rect, const DashPressState &state,
                   double radius, const design::VeltoColors &colors);

class DashPressable : public QWidget
{
    Q_OBJECT
public:
    explicit DashPressable(QWidget *parent = nullptr);
    ~DashPressable() override;

    void setOnTap(std::function<void()> onTap);
    void setOnIntent(std::function<void()> onIntent);
    // The control accepts input (with an action it is active).
    virtual void setPressEnabled(bool enabled);
    void setSemanticLabel(const QString &label);
    // Hold-hint text; empty adds none.
    void setHint(const QString &hint);
    void setSelected(std::optional<bool> selected);
    void setChecked(std::optional<bool> checked);
    void setExpanded(std::optional<bool> expanded);
    void setButtonRole(bool button);
    // Shrink to `factor` while pressed (0.98 for the kit's controls).
    void setPressScale(bool on, double factor = 0.98);
    // A busy control that has the focus keeps it while it takes no input: cleared, the next Tab
    // started again at the window's first control.
    void setKeepsFocusWhileBusy(bool keeps);

    [[nodiscard]] bool isActive() const;
    [[nodiscard]] DashPressState pressState() const;
    [[nodiscard]] double currentScale() const { return m_scale; }
    [[nodiscard]] std::optional<bool> selected() const { return m_selected; }
    [[nodiscard]] std::optional<bool> checked() const { return m_checked; }
    [[nodiscard]] std::optional<bool> expanded() const { return m_expanded; }
    [[nodiscard]] bool buttonRole() const { return m_button; }
    // The hold-hint text; empty when there is none.
    [[nodiscard]] QString hint() const;

    // Runs the action when active (a tap, Enter, Space or the accessibility action).
    void activate();
    // The intent signal: fires `onIntent` at once (pointer press, focus) when active.
    void fireIntent();

    // Intent dwell before a resting pointer fires.
    static constexpr int kIntentDwellMs = 90;
    [[nodiscard]] QTimer &intentTimer() { return m_intentTimer; }

signals:
    void pressStateChanged();

protected:
    virtual void paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state);
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    const design::VeltoColors &colors() const;

private:
    void refreshInteractivity();
    void setHovered(bool hovered);
    void setPressed(bool pressed);
    void setFocused(bool focused);
    void animateScale();

    std::function<void()> m_onTap;
    std::function<void()> m_onIntent;
    bool m_enabled = true;
    bool m_keepsFocus = false;
    bool m_hovered = false;
    bool m_focused = false;
    bool m_pressed = false;
    bool m_button = true;
    bool m_pressScale = false;
    double m_pressScaleFactor = 0.98;
    double m_scale = 1.0;
    std::optional<bool> m_selected;
    std::optional<bool> m_checked;
    std::optional<bool> m_expanded;
    QTimer m_intentTimer;
    QVariantAnimation *m_scaleAnimation = nullptr;
};

// Eases `value` (which the animation's steps write) towards `to` over `duration`; at once, with a
// repaint of `widget`, when motion is reduced or the widget does not show.
void dashEaseTo(QVariantAnimation &animation, double &value, double to,
                std::chrono::milliseconds duration, QWidget &widget);

// A mouse event Qt made from a touch, which a canvas reading touches itself already has; a stylus
// or a real mouse is not one.
[[nodiscard]] bool madeFromTouch(const QMouseEvent *event);

} // namespace velto::kit
