#include "test_support.h"

#include "state/i18n/key_audit.h"

#include <gtest/gtest.h>

namespace velto::tills {
namespace {

// Configure holds the keys the sources spell out; these are made of a prefix and a code the
// service sends, and must read in both languages with their placeholders filled.
TEST(TillsStrings, KeysMadeFromCodesReadInBothLanguages)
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
    for (const auto &problem : state::auditTextKeys(*testing::tillsStrings(), built))
        ADD_FAILURE() << problem.toStdString();
}

} // namespace
} // namespace velto::tills
