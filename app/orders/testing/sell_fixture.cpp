/*
 * Runs the shared key check over the orders tests' own strings, so callers name only folder and
 * keys.
 */
#include "orders/testing/sell_fixture.h"

namespace velto::orders::testing {

std::vector<QString> areaKeyProblems(const QString &folder, const std::set<QString> &notKeys,
                                     const std::set<QString> &extraKeys)
{
    return pages::testing::areaKeyProblems(*sellStrings(), folder, notKeys, extraKeys);
}

} // namespace velto::orders::testing
