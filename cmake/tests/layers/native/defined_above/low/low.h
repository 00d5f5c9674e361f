#pragma once

namespace fixture {
class Low
{
public:
    // Declared here, defined by the layer above: no include shows the tie.
    static int open();
};
} // namespace fixture
