#pragma once
// The kit's icon and its direction-following form, the phone breakpoint and the entrance
// animation.

#include "design/icons.h"
#include "design/tokens/spacing.h"

#include <QEasingCurve>
#include <QMargins>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <optional>

class QGraphicsEffect;
class QVariantAnimation;

namespace velto::kit {

// An icon that points along the reading direction: one name for a left-to-right widget, its
// mirror for a right-to-left one. The kit's widgets pick the name by the direction they have when
// painted, so one built before it joins its window still points the right way.
struct DashDirectionalIcon
{
    QString leftToRight;
    QString rightToLeft;

    [[nodiscard]] const QString &in(Qt::LayoutDirection direction) const
    {
        return direction == Qt::RightToLeft ? rightToLeft : leftToRight;
    }
    bool operator==(const DashDirectionalIcon &other) const = default;

    // The arrow from a start to its end, and back.
    [[nodiscard]] static DashDirectionalIcon arrowForward();
    [[nodiscard]] static DashDirectionalIcon arrowBackward();
    // The chevrons of next and previous.
    [[nodiscard]] static DashDirectionalIcon forward();
    [[nodiscard]] static DashDirectionalIcon backward();
};

// The kit's icon: VeltoIcon drawn in textMuted unless told otherwise, hidden from accessibility.
class DashIcon : public design::VeltoIcon
{
    Q_OBJECT
public:
    explicit DashIcon(const QString &icon = {}, double size = design::VeltoSize::icon,
                      QWidget *parent = nullptr);
    DashIcon(const DashDirectionalIcon &icon, double size = design::VeltoSize::icon,
             QWidget *parent = nullptr);

    // A name of its own stops following the direction.
    void setName(const QString &name);
    void setName(const DashDirectionalIcon &icon);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void followDirection();

    std::optional<DashDirectionalIcon> m_directional;
};

// Margins given by start and end sides. Qt layouts keep left and right margins as they are in a
// right-to-left widget, so the kit mirrors uneven ones itself.
[[nodiscard]] inline QMargins dashDirectionalMargins(int start, int top, int end, int bottom,
                                                     Qt::LayoutDirection direction)
{
    return direction == Qt::RightToLeft ? QMargins(end, top, start, bottom)
                                        : QMargins(start, top, end, bottom);
}

struct DashBreakpoints
{
    static constexpr double kPhoneWidth = 760;
    // True when the window holding the widget is narrower than 760 logical pixels.
    [[nodiscard]] static bool isPhone(const QWidget *context);
    [[nodiscard]] static bool isPhoneWidth(double width) { return width < kPhoneWidth; }
};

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
