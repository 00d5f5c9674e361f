#include "orders/page.h"
#include "orders/testing/sell_fixture.h"

#include <gtest/gtest.h>

namespace velto::tills {
namespace {

// Every text key of the tills code resolves in both languages with its placeholders filled;
// the keys made of a prefix and a code are added to the literal keys of its sources.
TEST(TillsStrings, EveryKeyTheCodeUsesResolvesInBothLanguagesWithItsPlaceholdersFilled)
{
    std::set<QString> built;
    for (const char *status : {"open", "closed", "force_closed"})
        built.insert(QStringLiteral("tillStatus.") + status);
    for (const QString &method : orders::kOrderPayments)
        built.insert(QStringLiteral("payments.") + method);
    for (const char *status : {"checked", "disagreed"})
        built.insert(QStringLiteral("tills.reconciliation.") + status);
    // Capabilities, not texts.
    const std::set<QString> notKeys{"till.read", "till.force_close", "till.delete"};
    const auto problems
        = orders::testing::areaKeyProblems(QStringLiteral(VELTO_TILLS_SOURCE_DIR), notKeys, built);
    for (const auto &problem : problems)
        ADD_FAILURE() << problem.toStdString();
}

} // namespace
} // namespace velto::tills
