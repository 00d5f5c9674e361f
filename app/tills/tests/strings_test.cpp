#include "test_support.h"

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
    // The methods a till's report breaks its takings into.
    for (const char *method :
         {"cash", "card", "digital_wallet", "mixed", "talabat_online", "talabat_cash"})
        built.insert(QStringLiteral("payments.") + method);
    for (const char *status : {"checked", "disagreed"})
        built.insert(QStringLiteral("tills.reconciliation.") + status);
    // Capabilities, not texts.
    const std::set<QString> notKeys{"till.read", "till.force_close", "till.delete"};
    const auto problems = pages::testing::areaKeyProblems(
        *testing::tillsStrings(), QStringLiteral(VELTO_TILLS_SOURCE_DIR), notKeys, built);
    for (const auto &problem : problems)
        ADD_FAILURE() << problem.toStdString();
}

} // namespace
} // namespace velto::tills
