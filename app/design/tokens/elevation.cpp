/*
 * Builds the list of black shadows for an elevation level, with a stronger alpha in the dark
 * theme.
 */
#include "design/tokens/elevation.h"

namespace velto::design {

std::vector<VeltoShadow> elevationShadows(VeltoElevation level, bool dark)
{
    const auto black = [](double alpha) {
        QColor color(0, 0, 0);
        color.setAlphaF(float(alpha));
        return color;
    };
    switch (level) {
    case VeltoElevation::Raised:
        return {VeltoShadow{black(dark ? 0.6 : 0.35), QPointF(0, 24), 60, 0}};
    case VeltoElevation::Thumb:
        return {VeltoShadow{black(dark ? 0.3 : 0.08), QPointF(0, 1), 2, 0}};
    // Flat, Card and Overlay end up here: an empty list means no shadow.
    default:
        return {};
    }
}

} // namespace velto::design
