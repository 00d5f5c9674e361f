/*
 * Sends approve and reject decisions to the mock staff service for swaps, open-shift claims,
 * covers and overtime, then checks the answer and the rows left behind. The tests find a waiting
 * row in the seeded tables, PATCH its decision path, and read the same row again through the
 * handle they kept. Several tests change tables directly between requests to set up a refusal, and
 * must undo that change before the decision that is meant to succeed. A second decision on the
 * same item is expected to be refused in each test.
 */
#include "mock/team/reads.h"
#include "mock/team/seed.h"
#include "test_support.h"

#include "mock/persona.h"
#include "mock/seed_ids.h"

#include <gtest/gtest.h>

using namespace velto::mock;
using namespace velto::mock::team;
using namespace velto::mock::team::testing;
namespace json = boost::json;

namespace {

class TeamApprovalsTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so decisions and table edits made in
    // one test don't reach the next.
    TeamService service;

    MockTable &table(const char *name) { return service.db().table(QString::fromLatin1(name)); }
    MockResponse patch(const QString &path, bool approve)
    {
        return service.send("PATCH", path, json::object{{"approve", approve}});
    }
    static QString codeOf(const MockResponse &response) { return textAt(jsonOf(response), "code"); }
    // Links the employee to the Owner persona's user, which is what the OWN_SWAP and OWN_OVERTIME
    // refusals below depend on. The id must belong to an existing row, because the result of find
    // is dereferenced directly.
    void makeOwnersOwn(const QString &employeeId)
    {
        (*table("employees").find(employeeId))["user_id"]
            = jsonString(personaUserId(Persona::Owner));
    }
};

TEST_F(TeamApprovalsTest, ASwapIsDecidedOnceAndNotByThoseInIt)
{
    // The swap id is built from both person keys joined by a hyphen, so the order of the two keys
    // is part of the id.
    const QString path
        = QStringLiteral("/staff/swaps/")
          + TeamSeedIds::swap(teamPersonKey(u"O8") + QLatin1Char('-') + teamPersonKey(u"O9"))
          + QStringLiteral("/decision");
    const QString waiting
        = QStringLiteral("/staff/swaps/")
          + TeamSeedIds::swap(teamPersonKey(u"O10") + QLatin1Char('-') + teamPersonKey(u"O11"))
          + QStringLiteral("/decision");
    EXPECT_EQ(codeOf(patch(waiting, true)), QStringLiteral("NO_SWAP_WAITING"))
        << "still with the peer";
    const TeamSeed seed(service.db().seed());
    json::object &peer = *table("employees").find(teamText(seed.employee(u"O9"), "id"));
    // The old value is kept so the link can be undone; a row without the key is treated as null,
    // since at would throw on it.
    const json::value peerUser
        = peer.contains("user_id") ? peer.at("user_id") : json::value(nullptr);
    makeOwnersOwn(teamText(peer, "id"));
    // Being part of the swap blocks a rejection too, not just an approval.
    EXPECT_EQ(codeOf(patch(path, false)), QStringLiteral("OWN_SWAP"));
    // With the Owner link still in place, the next request would get OWN_SWAP again instead of
    // deciding the swap.
    peer["user_id"] = peerUser;
    const MockResponse decided = patch(path, false);
    EXPECT_EQ(decided.status, 204);
    EXPECT_TRUE(decided.body.isEmpty());
    // The opposite answer is sent on purpose: the first decision stands, and the message names it
    // as rejected.
    const MockResponse again = patch(path, true);
    EXPECT_EQ(codeOf(again), QStringLiteral("ALREADY_DECIDED"));
    EXPECT_EQ(errorOf(again), QStringLiteral("This was already decided (rejected)."));
}

TEST_F(TeamApprovalsTest, ADeclinedClaimReopensTheShiftAndIsRemembered)
{
    const MockRow claimed = table("open_shifts").firstWhere([](const json::object &row) {
        return row.at("status") == "claimed";
    });
    ASSERT_TRUE(claimed);
    const QString path = QStringLiteral("/staff/open-shifts/") + teamText(*claimed, "id")
                         + QStringLiteral("/decision");
    const MockResponse declined = patch(path, false);
    ASSERT_EQ(declined.status, 200);
    // The whole body is compared, so an extra or missing key fails as well. The answer says
    // "rejected", while the later refusal reports the same decision as "declined".
    EXPECT_EQ(jsonOf(declined),
              (json::object{{"status", "rejected"}, {"warnings", json::array()}}));
    EXPECT_EQ(claimed->at("status"), "open");
    EXPECT_TRUE(claimed->at("claimed_by").is_null());
    // The row's status is "open" again by now, so the refusal can't rest on that field alone; the
    // earlier decision has to be remembered.
    const MockResponse again = patch(path, true);
    EXPECT_EQ(codeOf(again), QStringLiteral("ALREADY_DECIDED"));
    EXPECT_EQ(jsonOf(again).at("vars").at("status"), "declined");
    // An open shift nobody decided here has no claim waiting.
    const MockRow open = table("open_shifts").firstWhere([&](const json::object &row) {
        // The declined shift is open again as well and must be left out, since it answers
        // ALREADY_DECIDED rather than NO_CLAIM_WAITING.
        return row.at("status") == "open" && row.at("id") != claimed->at("id");
    });
    ASSERT_TRUE(open);
    EXPECT_EQ(codeOf(patch(QStringLiteral("/staff/open-shifts/") + teamText(*open, "id")
                               + QStringLiteral("/decision"),
                           true)),
              QStringLiteral("NO_CLAIM_WAITING"));
}

TEST_F(TeamApprovalsTest, ACoverIsConfirmedOnlyInAnOpenMonthAndResolvesItsFlags)
{
    // The contains check comes first because at throws on records that have no cover_status.
    const MockRow cover = table("attendance_records").firstWhere([](const json::object &row) {
        return row.contains("cover_status") && row.at("cover_status") == "pending";
    });
    ASSERT_TRUE(cover);
    const QString id = teamText(*cover, "id");
    const QString path = QStringLiteral("/staff/attendance/") + id + QStringLiteral("/cover");
    table("attendance_flags")
        .insert(json::object{{"attendance_record_id", jsonString(id)},
                             {"kind", "cover"},
                             {"resolution", "ignored"}});
    // Taken before the second insert, while the last row is still the flag that was already
    // resolved as "ignored".
    const MockRow resolved = table("attendance_flags").rows().back();
    table("attendance_flags")
        .insert(json::object{{"attendance_record_id", jsonString(id)}, {"kind", "cover"}});
    const MockRow openFlag = table("attendance_flags").rows().back();
    const QString date = teamText(*cover, "business_date");
    // A period that starts and ends on the cover's own date is enough to close it, so both ends of
    // the range count as inside.
    table("payroll_periods")
        .insert(json::object{{"org_id", jsonString(SeedIds::oakrunOrg())},
                             {"status", "generated"},
                             {"start_date", jsonString(date)},
                             {"end_date", jsonString(date)}});
    const MockResponse closed = patch(path, true);
    EXPECT_EQ(codeOf(closed), QStringLiteral("PERIOD_CLOSED"));
    EXPECT_EQ(jsonOf(closed).at("vars").at("paid"), false);
    EXPECT_EQ(errorOf(closed),
              QStringLiteral("That month's payroll is approved — this dated ") + date
                  + QStringLiteral(
                      " can't change it. Reopen it first, or add it to the next open month."));
    // Takes out every "generated" period, not just the one added above, so the same approval can
    // now go through.
    table("payroll_periods").removeWhere([](const json::object &row) {
        return row.at("status") == "generated";
    });
    ASSERT_EQ(patch(path, true).status, 200);
    EXPECT_EQ(cover->at("cover_status"), "confirmed");
    // Confirming the cover resolves the flag that had no resolution and leaves the one already
    // marked "ignored" as it was.
    EXPECT_EQ(openFlag->at("resolution"), "confirmed");
    EXPECT_EQ(resolved->at("resolution"), "ignored");
    EXPECT_EQ(codeOf(patch(path, false)), QStringLiteral("NO_COVER_WAITING"));
}

TEST_F(TeamApprovalsTest, OvertimeIsDecidedOnceAndNotByItsWorker)
{
    const MockRow pending = table("attendance_records").firstWhere([](const json::object &row) {
        return row.contains("overtime_status") && row.at("overtime_status") == "pending";
    });
    ASSERT_TRUE(pending);
    const QString path = QStringLiteral("/staff/attendance/") + teamText(*pending, "id")
                         + QStringLiteral("/overtime");
    const QString worker = teamText(*pending, "employee_id");
    // Saved before the worker is linked to the Owner and put back after the refusal; otherwise the
    // approval below would be refused as the worker's own.
    const json::value userId = table("employees").find(worker)->contains("user_id")
                                   ? table("employees").find(worker)->at("user_id")
                                   : json::value(nullptr);
    makeOwnersOwn(worker);
    EXPECT_EQ(codeOf(patch(path, true)), QStringLiteral("OWN_OVERTIME"));
    (*table("employees").find(worker))["user_id"] = userId;
    ASSERT_EQ(patch(path, true).status, 200);
    EXPECT_EQ(pending->at("overtime_status"), "approved");
    // Rejecting after the approval changes nothing; the refusal reports the status that was
    // already set.
    EXPECT_EQ(jsonOf(patch(path, false)).at("vars").at("status"), "approved");
    const MockRow none = table("attendance_records").firstWhere([](const json::object &row) {
        return !row.contains("overtime_status");
    });
    ASSERT_TRUE(none);
    EXPECT_EQ(codeOf(patch(QStringLiteral("/staff/attendance/") + teamText(*none, "id")
                               + QStringLiteral("/overtime"),
                           true)),
              QStringLiteral("NO_OVERTIME_WAITING"));
}

} // namespace
