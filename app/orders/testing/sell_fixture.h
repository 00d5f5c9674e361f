// The selling areas' (orders and tills) test container: the area fixture over the "sell" strings.
#pragma once

#include "pages/testing/area_fixture.h"

namespace velto::orders::testing {

using namespace velto::pages::testing;

[[nodiscard]] inline std::shared_ptr<const state::Strings> sellStrings()
{
    return areaStrings(QStringLiteral("sell"));
}

struct SellFixture : AreaFixture
{
    SellFixture()
        : AreaFixture(sellStrings())
    {}
};

// The text keys of the selling sources in `folder` that do not resolve in both languages.
[[nodiscard]] std::vector<QString> areaKeyProblems(const QString &folder,
                                                   const std::set<QString> &notKeys,
                                                   const std::set<QString> &extraKeys);

} // namespace velto::orders::testing
