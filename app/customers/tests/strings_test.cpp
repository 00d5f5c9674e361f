#include "customers/data/people_queries.h"

#include "pages/testing/area_fixture.h"

#include "state/i18n/key_audit.h"

#include <gtest/gtest.h>

namespace velto::customers {
namespace {

// Configure holds the keys the sources spell out; these are made from a customer's source.
TEST(CustomersStrings, EverySourceReadsInBothLanguages)
{
    std::set<QString> built;
    for (const QString &source : customerSources())
        built.insert(QStringLiteral("customers.source.") + source);
    ASSERT_FALSE(built.empty());
    for (const auto &problem : state::auditTextKeys(*pages::testing::bundledAreaStrings(), built))
        ADD_FAILURE() << problem.toStdString();
}

} // namespace
} // namespace velto::customers
