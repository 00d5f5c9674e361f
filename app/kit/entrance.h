#pragma once
// The entrance animation: a widget fading in and rising to its place.

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class QGraphicsEffect;
class QVariantAnimation;

namespace velto::kit {

// How an entrance moves; the defaults are the kit's own.
struct DashEntranceMotion
{
    std::chrono::milliseconds delay{};
    // How far below its place the widget starts.
    double offset = 0;
    std::chrono::milliseconds length{160};
    // The kit's standard curve when unset.
    std::optional<QEasingCurve> curve;
    // The rise stays inside the widget's own rectangle, its lower edge cut while it is below its
    // place, as a child sliding inside a box of its own size.
    bool withinOwnRect = false;
    // The widget is rendered as it stands for each frame, for one that changes while it enters
    // (answers arriving, figures counting up); an entrance around it still leaves it out of its
    // own picture.
    bool drawsLive = false;
};

// Fades a widget in after a delay: nothing for `delay`, then 160 ms on the kit's curve, rising
// from `offset` pixels below its place. Under reduced motion the widget shows at once. Deletes
// itself when done or when the widget goes. The widget is rendered once for the whole entrance; a
// change to it meanwhile ends the entrance and shows it as it is, unless the motion draws it live.
class DashEntrance : public QObject
{
public:
    static DashEntrance *play(QWidget *child, std::chrono::milliseconds delay = {},
                              double offset = 0);
    static DashEntrance *play(QWidget *child, const DashEntranceMotion &motion);
    // How far below its place the child is drawn now.
    [[nodiscard]] double currentOffset() const;
    [[nodiscard]] double currentOpacity() const;

    // The animation value at `elapsed` into an entrance with the given delay (0 → 1).
    [[nodiscard]] static double valueAt(std::chrono::milliseconds elapsed,
                                        std::chrono::milliseconds delay);
    [[nodiscard]] static double valueAt(std::chrono::milliseconds elapsed,
                                        const DashEntranceMotion &motion);

    [[nodiscard]] QVariantAnimation *animation() const { return m_animation; }

    // The running entrance of a widget that covers the whole of `area` (the area itself or one
    // inside it), or nullptr.
    [[nodiscard]] static DashEntrance *covering(QWidget *area);
    // For a fade over the same area as the entrance's widget: the widget is drawn at the
    // entrance's opacity times `opacity`, from the entrance's one picture, and the entrance stays
    // until `release` even when its own time is up; a change to the widget meanwhile is taken into
    // the picture. `ended` is called if the entrance ends before it is released (the widget went
    // live some other way), so the fade can draw itself again.
    void holdFor(std::function<void()> ended);
    // The widget that enters.
    [[nodiscard]] QWidget *widget() const { return m_child; }
    void setOuterOpacity(double opacity);
    void release();

    // An entrance around a widget that holds a running entrance of its own renders the widget
    // for every frame, so the inner one moves; an effect made elsewhere for an entrance is marked
    // to count as one.
    static void markAsEntrance(QGraphicsEffect *effect);
    [[nodiscard]] static bool isEntrance(const QGraphicsEffect *effect);

private:
    DashEntrance(QWidget *child, DashEntranceMotion motion);
    void apply(double value);
    void finish();

    QPointer<QWidget> m_child;
    DashEntranceMotion m_motion;
    double m_value = 0;
    QVariantAnimation *m_animation = nullptr;
    bool m_held = false;
    std::function<void()> m_ended;
};

} // namespace velto::kit
