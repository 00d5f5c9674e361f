#include "customers/data/people.h"

#include "pages/testing/area_fixture.h"

#include <gtest/gtest.h>

namespace velto::customers {
namespace {

TEST(CustomersStrings, EveryKeyTheCodeUsesResolvesInBothLanguages)
{
    // Key-shaped literals that are capabilities or the list memory's key, not texts.
    const std::set<QString> notKeys{
        "customers.view",         "customers.create",     "customers.edit",
        "customers.merge",        "customers.erase",      "customers.addresses.view",
        "loyalty.read",           "loyalty.members.list", "loyalty.points.adjust",
        "loyalty.members.delete", "bookings.read",        "sell.customers"};
    std::set<QString> built;
    for (const QString &source : customerSources())
        built.insert(QStringLiteral("customers.source.") + source);
    const auto strings = pages::testing::bundledAreaStrings();
    const auto problems = pages::testing::areaKeyProblems(
        *strings, QStringLiteral(VELTO_CUSTOMERS_SOURCE_DIR), notKeys, built);
    for (const auto &problem : problems)
        ADD_FAILURE() << problem.toStdString();
}

} // namespace
} // namespace velto::customers
