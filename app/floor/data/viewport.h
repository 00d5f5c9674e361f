// The floor plan's camera: the shared canvas camera (pan, zoom about a point, fit, the wait for
// the first real size, pinch and trackpad gestures) fitted to tables by their reach boxes.
// UI thread only.
#pragma once

#include "floor/data/layout.h"
#include "platform/canvas/viewport.h"

#include <vector>

namespace velto::floor {

class FloorViewport : public platform::canvas::Viewport
{
public:
    // Fits the tables' reach bounds (an empty floor fits the default area).
    void fitTo(const std::vector<GeoItem> &items, bool notify = true)
    {
        fitBounds(boundsOf(items), notify);
    }
};

using PinchTracker = platform::canvas::PinchTracker;

} // namespace velto::floor
