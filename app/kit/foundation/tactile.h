#pragma once
// TactileScale: a tap target that gives the selection haptic on pointer down and shrinks its
// child to 0.97 on a spring (released back to 1.0 from wherever it is, keeping its velocity).
// Under reduced motion it gives the haptic but does not scale. The spring is a pure simulation so
// the motion can be checked without a clock.

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace velto::kit {

struct VeltoSpring
{
    double mass = 1;
    double stiffness = 620;
    double damping = 35.85571084220755;
    // The press spring: a damping ratio of 0.72.
    [[nodiscard]] static VeltoSpring press() { return {}; }
};

// A damped spring from a start position and velocity to a target.
class VeltoSpringSimulation
{
public:
    VeltoSpringSimulation() = default;
    VeltoSpringSimulation(VeltoSpring spring, double start, double target, double velocity);

    [[nodiscard]] double x(double seconds) const;
    [[nodiscard]] double dx(double seconds) const;
    [[nodiscard]] double target() const { return m_target; }
    // At rest: within a thousandth of the target and nearly still.
    [[nodiscard]] bool isDone(double seconds) const;

private:
    double m_target = 1;
    double m_start = 1;
    double m_velocity = 0;
    // Roots or frequency of the characteristic equation, by damping regime.
    double m_r1 = 0;
    double m_r2 = 0;
    double m_omega = 0;
    double m_c1 = 0;
    double m_c2 = 0;
    int m_kind = 0; // 0 critical, 1 over, 2 under
};

class TactileScale : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kPressedScale = 0.97;

    explicit TactileScale(QWidget *child = nullptr, QWidget *parent = nullptr);
    void setChild(QWidget *child);
    void setOnTap(std::function<void()> onTap);

    // The current scale and its spring.
    [[nodiscard]] double scale() const { return m_scale; }
    [[nodiscard]] const VeltoSpringSimulation &spring() const { return m_spring; }
    void springTo(double target);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void step();
    void applyScale();

    QWidget *m_child = nullptr;
    std::function<void()> m_onTap;
    double m_scale = 1;
    double m_velocity = 0;
    VeltoSpringSimulation m_spring;
    QElapsedTimer m_clock;
    QTimer m_frame;
};

} // namespace velto::kit
