/*
 * Declares the elevation levels and a plain shadow record, joined by a function that returns the
 * shadows to draw.
 */
#pragma once
// Elevation levels and the shadows they cast.

#include <QColor>
#include <QPointF>

#include <vector>

namespace velto::design {

enum class VeltoElevation { Flat, Card, Raised, Overlay, Thumb };

struct VeltoShadow
{
    QColor color;
    QPointF offset;
    // Blur and spread default to zero, which describes a hard-edged shadow.
    double blurRadius = 0;
    double spread = 0;

    [[nodiscard]] bool operator==(const VeltoShadow &other) const = default;
};

[[nodiscard]] std::vector<VeltoShadow> elevationShadows(VeltoElevation level, bool dark);

} // namespace velto::design
