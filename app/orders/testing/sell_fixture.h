// The orders tests' container: the area fixture over the strings of every area the test program
// links.
#pragma once

#include "pages/testing/area_fixture.h"

namespace velto::orders::testing {

using namespace velto::pages::testing;

[[nodiscard]] inline std::shared_ptr<const state::Strings> sellStrings()
{
    return bundledAreaStrings();
}

struct SellFixture : AreaFixture
{
    SellFixture()
        : AreaFixture(sellStrings())
    {}
};

} // namespace velto::orders::testing
