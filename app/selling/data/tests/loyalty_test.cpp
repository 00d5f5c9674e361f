/*
 * Checks how capabilities become loyalty rights and how failures are classified. The refusal cases
 * run as a table through both loyaltyRefusalOf and unanswered, so each row fixes the two answers
 * for one failure.
 */
#include "selling/data/loyalty.h"

#include "api/exception.h"

#include <boost/json/object.hpp>

#include <gtest/gtest.h>

namespace velto::selling {
namespace {

TEST(LoyaltyAccessTest, FlagsFollowTheCapabilitiesAndThePlatformHasAll)
{
    // An empty authorisation grants nothing, which is also what a default LoyaltyAccess says.
    EXPECT_EQ(LoyaltyAccess::of(state::Authz()), LoyaltyAccess());

    api::MyAuthz answer;
    answer.capabilities = {QStringLiteral("loyalty.read"), QStringLiteral("customers.view")};
    const LoyaltyAccess reader = LoyaltyAccess::of(state::Authz::from(answer));
    EXPECT_TRUE(reader.canReadProgram);
    EXPECT_TRUE(reader.canViewMember); // reading the programme opens a member too
    EXPECT_TRUE(reader.canViewCustomers);
    EXPECT_FALSE(reader.canEditProgram);
    EXPECT_FALSE(reader.canListMembers);
    // The wallet needs the platform flag, which an answer with these capabilities alone does not
    // set.
    EXPECT_FALSE(reader.canInspectWallet);

    const LoyaltyAccess platform = LoyaltyAccess::of(state::Authz::fullAccess());
    // Compared as a whole, so a flag added to the struct but not set here makes the test fail once
    // full access grants it.
    LoyaltyAccess all;
    all.canReadProgram = all.canEditProgram = all.canListMembers = all.canViewMember = all.canAdjust
        = all.canForget = all.canInspectWallet = all.canViewCustomers = true;
    EXPECT_EQ(platform, all);
}

// Builds a service failure without a code. The details stay absent unless detailsError is given,
// so most rows test the message alone.
std::exception_ptr refusal(int status, const char *message, const char *detailsError = nullptr)
{
    std::optional<boost::json::object> details;
    if (detailsError)
        details = boost::json::object{{"error", detailsError}};
    return std::make_exception_ptr(
        api::ApiException(status, std::nullopt, QString::fromUtf8(message), details));
}

TEST(LoyaltyRefusalTest, ReadsTheServicesWords)
{
    struct Row
    {
        std::exception_ptr failure;
        LoyaltyRefusal kind;
        bool unanswered;
    };
    // The second row has an empty message and its words in the details, with "NOTE" in capitals,
    // which covers the fallback text and the case-insensitive match together. The last two rows
    // hold a foreign exception and no exception at all.
    const Row rows[] = {
        {refusal(400, "Say why the points are being adjusted (note)"), LoyaltyRefusal::NoteRequired,
         false},
        {refusal(400, "", "Points adjusted by hand need a NOTE"), LoyaltyRefusal::NoteRequired,
         false},
        {refusal(400, "A note is nice"), LoyaltyRefusal::Other,
         false}, // no "(note)" nor "adjusted"
        {refusal(409, "Rewards must point at ACTIVE MENU ITEMS"), LoyaltyRefusal::InactiveReward,
         false},
        {refusal(0, "connection lost"), LoyaltyRefusal::Other, true},
        {std::make_exception_ptr(api::ApiException(0, QString::fromLatin1(api::kApiCodeDecode),
                                                   QStringLiteral("bad body"))),
         LoyaltyRefusal::Other, false}, // an answer came, unreadable
        {std::make_exception_ptr(std::runtime_error("x")), LoyaltyRefusal::Other, false},
        {nullptr, LoyaltyRefusal::Other, false},
    };
    int i = 0;
    for (const Row &row : rows) {
        // The index is printed on a mismatch, since the rows have no names.
        EXPECT_EQ(loyaltyRefusalOf(row.failure), row.kind) << i;
        EXPECT_EQ(unanswered(row.failure), row.unanswered) << i;
        ++i;
    }
}

} // namespace
} // namespace velto::selling
