#pragma once
// The hold hint: a bubble with a control's full text, shown above it when the mouse rests on it
// for 500 ms (until the pointer leaves) or when it is held for the long-press time (kept 2.5 s
// after release). A dark bubble in the light theme and a light one in the dark theme, at most
// 440 wide and 16 from the window's sides. Replaces the plain tooltip.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace velto::design {

class VeltoHoldHint : public QObject
{
    Q_OBJECT
public:
    static constexpr int kHoverMs = 500;
    static constexpr int kLingerMs = 2500;
    static constexpr int kMaxWidth = 440;

    // Gives `target` a hint with `message` (replacing one it had); an empty or blank message
    // removes it. `announce` exposes the bubble's text to accessibility.
    static VeltoHoldHint *attach(QWidget *target, const QString &message, bool announce = false);
    // The hint of a widget, or null.
    [[nodiscard]] static VeltoHoldHint *of(const QWidget *target);
    // The hint text of a widget; empty when it has none.
    [[nodiscard]] static QString textOf(const QWidget *target);
    // Called when a long press shows a bubble (the platform's selection haptic).
    static void setHapticHook(std::function<void()> hook);

    [[nodiscard]] const QString &message() const { return m_message; }
    // The bubble while it shows, else null.
    [[nodiscard]] QWidget *bubble() const { return m_bubble; }
    [[nodiscard]] QTimer &hoverTimer() { return m_hover; }
    [[nodiscard]] QTimer &pressTimer() { return m_press; }
    [[nodiscard]] QTimer &lingerTimer() { return m_linger; }
    void show();
    void hide();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    VeltoHoldHint(QWidget *target, const QString &message, bool announce);

    QPointer<QWidget> m_target;
    QString m_message;
    bool m_announce;
    bool m_pressShown = false;
    QPointer<QWidget> m_bubble;
    QTimer m_hover;
    QTimer m_press;
    QTimer m_linger;
};

} // namespace velto::design
