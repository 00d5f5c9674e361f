/*
 * Pins down the rules behind a presence board: whether a row offers a punch, whether anyone is
 * rostered, how a flag kind looks, when a deduction has to wait and how piastres read as pounds.
 * The functions get plain values and a fixed time, so no service or real clock is involved. The
 * two larger rule sets run as tables whose case name is printed with a failure.
 */
#include "team/data/board_data.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::team;

namespace {

using std::chrono::minutes;

// Passed in as the present, with windows and check-ins given as offsets from it, so a window that
// opens exactly now can be tested on any run.
const api::ApiDateTime kBoardNow{std::chrono::hours(24 * 365 * 56)};

// Leaving out opens gives a row with no punch window at all, which is a different input from a
// window that is still to open.
api::PresenceRow boardRow(const char *state, qint64 scheduled, bool checkedIn,
                          std::optional<api::ApiDateTime> opens = std::nullopt)
{
    api::PresenceRow row;
    row.employeeId = QStringLiteral("e1");
    row.state = QString::fromLatin1(state);
    row.scheduledMinutes = scheduled;
    if (checkedIn)
        row.checkInAt = kBoardNow - minutes(30);
    row.punchOpensAt = opens;
    return row;
}

} // namespace

TEST(TeamBoardData, APunchIsOfferedByStateAndTheCheckInWindow)
{
    struct Case
    {
        const char *name;
        api::PresenceRow row;
        bool offered;
    };
    // The states in, late and absent offer a punch with no window set. An off row needs scheduled
    // minutes above zero, no check-in and an opening time at or before now, so one minute ahead
    // fails and exactly now passes. The on_leave and done rows have a window that opened an hour
    // ago, to show that the state outweighs it.
    const Case cases[] = {
        {"in", boardRow("in", 480, true), true},
        {"late", boardRow("late", 480, true), true},
        {"absent", boardRow("absent", 480, false), true},
        {"on leave", boardRow("on_leave", 480, false, kBoardNow - minutes(60)), false},
        {"done", boardRow("done", 480, true, kBoardNow - minutes(60)), false},
        {"off, window opens in a minute", boardRow("off", 240, false, kBoardNow + minutes(1)),
         false},
        {"off, window opens now", boardRow("off", 240, false, kBoardNow), true},
        {"off, no window", boardRow("off", 240, false), false},
        {"off, nothing scheduled", boardRow("off", 0, false, kBoardNow - minutes(5)), false},
        {"off, already checked in", boardRow("off", 240, true, kBoardNow - minutes(5)), false},
        {"a state the app does not know", boardRow("away", 240, false), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(punchOffered(c.row, kBoardNow), c.offered);
    }
}

TEST(TeamBoardData, OnlyUnscheduledOffRowsMeanNobodyIsRostered)
{
    EXPECT_FALSE(anyoneRostered({}));
    EXPECT_FALSE(anyoneRostered({boardRow("off", 0, false), boardRow("off", 0, false)}));
    // The scheduled row comes second, so judging by the first row alone would fail here.
    EXPECT_TRUE(anyoneRostered({boardRow("off", 0, false), boardRow("off", 30, false)}));
    // A check-in counts even with zero scheduled minutes.
    EXPECT_TRUE(anyoneRostered({boardRow("off", 0, true)}));
    EXPECT_TRUE(anyoneRostered({boardRow("on_leave", 0, false)}));
}

TEST(TeamBoardData, AnUnknownFlagKindBorrowsTheSuspiciousLookButTheNeutralHint)
{
    EXPECT_EQ(flagMeta(QStringLiteral("new_phone")).icon, QStringLiteral("smartphone"));
    EXPECT_EQ(flagMeta(QStringLiteral("new_phone")).labelKey,
              QStringLiteral("board.flag_new_phone"));
    EXPECT_EQ(flagHintKey(QStringLiteral("phone_died")),
              QStringLiteral("board.flagHint_phone_died"));
    EXPECT_EQ(flagMeta(QStringLiteral("teleported")).icon, QStringLiteral("shield-alert"));
    EXPECT_EQ(flagMeta(QStringLiteral("teleported")).labelKey,
              QStringLiteral("board.flag_suspicious"));
    // The fallback hint is the cover one, so the look and the hint cannot share a single default
    // kind.
    EXPECT_EQ(flagHintKey(QStringLiteral("teleported")), QStringLiteral("board.flagHint_cover"));
}

TEST(TeamBoardData, ADeductionWaitsWhenAskedForOrAboveTheLimit)
{
    const auto answer = [](std::optional<QString> status) {
        api::AttendanceFlag flag;
        flag.deductionStatus = std::move(status);
        return flag;
    };
    const QString deduct = QStringLiteral("deduct");
    struct Case
    {
        const char *name;
        QString action;
        std::optional<qint64> amount;
        std::optional<QString> status;
        bool mayDeduct;
        std::optional<qint64> max;
        bool waits;
    };
    // A status from the service settles the matter: pending waits even for ignore, and approved
    // goes through although 999,999 is over a limit of 1. With no status, a deduct waits when the
    // right is missing or the amount is strictly above the limit. An empty limit means no ceiling.
    const Case cases[] = {
        {"the service says pending", QStringLiteral("ignore"), std::nullopt,
         QStringLiteral("pending"), true, std::nullopt, true},
        {"the service says approved", deduct, 999'999, QStringLiteral("approved"), false, 1, false},
        {"asked without the right", deduct, 500, std::nullopt, false, std::nullopt, true},
        {"exactly the limit", deduct, 10'000, std::nullopt, true, 10'000, false},
        {"a piastre above the limit", deduct, 10'001, std::nullopt, true, 10'000, true},
        {"no limit", deduct, 99'999'999, std::nullopt, true, std::nullopt, false},
        {"not a deduction", QStringLiteral("excuse_unpaid"), std::nullopt, std::nullopt, false,
         std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(deductionWaits(c.action, state::optionalPiastres(c.amount), answer(c.status),
                                 c.mayDeduct, state::optionalPiastres(c.max)),
                  c.waits);
    }
}

TEST(TeamBoardData, SuggestedPiastresReadAsTypedPounds)
{
    using state::Piastres;
    EXPECT_EQ(flagPounds(Piastres(5000)), QStringLiteral("50"));
    EXPECT_EQ(flagPounds(Piastres(1250)), QStringLiteral("12.5"));
    EXPECT_EQ(flagPounds(Piastres(5)), QStringLiteral("0.05"));
    EXPECT_EQ(flagPounds(Piastres(0)), QStringLiteral("0"));
    // Exact past what a double carries to the piastre.
    EXPECT_EQ(flagPounds(Piastres(900719925474099301)), QStringLiteral("9007199254740993.01"));
}
