#pragma once
// The kit's icon and its direction-following form, and margins given by start and end sides.

#include "design/icons.h"
#include "design/tokens/spacing.h"

#include <QMargins>
#include <QString>

#include <optional>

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

} // namespace velto::kit
