// The builder's camera: the shared canvas camera fitted to the plan's card boxes. The editor owns
// one for the builder's lifetime; the canvas borrows it. UI thread only.
#pragma once

#include "platform/canvas/viewport.h"
#include "state/branch_plan/geometry.h"

#include <vector>

namespace velto::state {

class BuilderViewport : public platform::canvas::Viewport
{
public:
    // Zooms and centres so every box shows with a margin, and notifies; no boxes change nothing.
    // Before the canvas's first layout the fit is made again for its real size.
    void fitTo(const std::vector<PieceBox> &boxes)
    {
        if (!boxes.empty())
            fitBounds(boundsOf(boxes));
    }
};

} // namespace velto::state
