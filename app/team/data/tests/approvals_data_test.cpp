/*
 * Checks how lists of undecided requests, advances, pay lines, swaps, claims and attendance
 * records become one list of rows to approve. Most tests fill a PendingSources with pointers to
 * local lists, call buildPending with the user's employee ids and an owner flag, and compare the
 * rows' keys, modes and badges. The others call the helpers for windows, badges and error texts
 * directly. Expected dates, times and money go through the same formatter as the code under test,
 * so what is pinned is the choice and order of the parts, not their formatting.
 */
#include "team/data/approvals_data.h"

#include "state/format/dash_format.h"
#include "state/i18n/strings.h"
#include "state/testing/time_port.h"

#include "api/codec.h"
#include "api/exception.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace velto;
using namespace velto::team;

namespace {

// The table is partial on purpose of the checks below: a key it lacks comes back as the key
// itself, which is why some expectations read "staff.toOwner" or "sulvaneOps.meansLeave". Adding
// such a key here changes those expectations.
state::Translator approvalTexts()
{
    state::StringTable table{
        {"staff.kindLeave", "Leave"},
        {"staff.kindLateArrival", "Late"},
        {"staff.windowLate", "{{date}} by {{time}}"},
        {"staff.windowHalfDay", "{{date}} half"},
        {"staff.correctionInSet", "in {{to}}"},
        {"staff.correctionIn", "in {{now}}>{{to}}"},
        {"staff.correctionOutSet", "out {{to}}"},
        {"staff.correctionOut", "out {{now}}>{{to}}"},
        {"sulvane.overCap", "Over cap"},
        {"sulvane.overCapOwner", "Owner decides"},
        {"sulvane.withinCap", "Within"},
        {"sulvane.capFigures", "{{owed}} of {{cap}}"},
        {"staff.monthClosedRejectOnly", "Closed"},
        {"sulvane.closedMonthNextLine", "Next month"},
        {"sulvaneOps.meansLate", "by {{time}}"},
        {"errors.unknown", "Something went wrong"},
        {"errors.codes.ADVANCE_OVER_CAP", "Over the cap by {{more_egp}}"},
        {"errors.codes.ADVANCE_OVER_CAP_owner", "Only the owner can approve this"},
    };
    return state::Translator(std::make_shared<state::Strings>(state::StringTables{{"en", table}}),
                             QStringLiteral("en"));
}

// The parsed value is dereferenced without a check, so the literal has to be a valid date and time
// with its zone.
api::ApiDateTime instantAt(const char *iso)
{
    return *api::parseApiDateTime(iso);
}

// Leaves canDecide and isOwn at their defaults, so whether the row is offered then depends on the
// status and on employeeId, here "e1". Tests about one's own requests override these.
api::StaffRequest pendingRequest(const char *id, const char *kind,
                                 const char *createdAt = "2026-10-01T08:00:00Z")
{
    api::StaffRequest r;
    r.id = QString::fromLatin1(id);
    r.kind = QString::fromLatin1(kind);
    r.status = QStringLiteral("pending");
    r.employeeId = QStringLiteral("e1");
    r.employeeName = QStringLiteral("Mona");
    r.onDate = QStringLiteral("2026-10-09");
    r.createdAt = instantAt(createdAt);
    return r;
}

// Sets neither a cover nor an overtime status, so a test has to mark one as pending before the
// record gives a row. The employeeId is left at its default too.
api::AttendanceRecord pendingRecord(const char *id, const char *createdAt)
{
    api::AttendanceRecord r;
    r.id = QString::fromLatin1(id);
    r.employeeName = QStringLiteral("Karim");
    r.businessDate = QStringLiteral("2026-10-08");
    r.createdAt = instantAt(createdAt);
    return r;
}

QStringList pendingKeys(const QList<Pending> &rows)
{
    QStringList keys;
    for (const Pending &row : rows)
        keys.append(row.key);
    return keys;
}

// The order of the members matters: format is built from rules, and members are initialised in the
// order they are declared.
struct CairoFormat
{
    state::testing::TzTime rules;
    state::DashFormat format{"en", "Africa/Cairo", rules};
};

} // namespace

// Each source holds at least one item that must appear, and those with a status to check also hold
// one that must not. The dates of the kept items run from 6 October down to 30 September, so the
// expected keys prove the order as well as the choice.
TEST(TeamApprovalsData, FoldsWhatWaitsNewestFirstAndLeavesOutWhatDoesNot)
{
    CairoFormat f;
    const state::Translator t = approvalTexts();
    QList<api::StaffRequest> requests{pendingRequest("r1", "leave", "2026-10-05T09:00:00Z")};
    api::StaffRequest decided = pendingRequest("r2", "leave");
    decided.status = QStringLiteral("approved");
    api::StaffRequest refused = pendingRequest("r3", "leave");
    refused.canDecide = false; // not the user's own, yet not theirs to decide
    api::StaffRequest ownAllowed = pendingRequest("r4", "excuse", "2026-10-04T09:00:00Z");
    // An explicit canDecide wins over isOwn: r4 is expected among the rows although it is marked
    // as the user's own.
    ownAllowed.canDecide = true;
    ownAllowed.isOwn = true;
    api::StaffRequest ownByEmployee = pendingRequest("r5", "leave");
    // Here canDecide is not set, so the match between this employeeId and the ids given to
    // buildPending is what drops the request.
    ownByEmployee.employeeId = QStringLiteral("me");
    requests << decided << refused << ownAllowed << ownByEmployee;

    api::SalaryAdvance advance;
    advance.id = QStringLiteral("v1");
    advance.status = QStringLiteral("pending");
    advance.createdAt = instantAt("2026-10-03T09:00:00Z");
    // A copy that differs in id and status alone, so the status is what explains why v2 gives no
    // row.
    api::SalaryAdvance paidAdvance = advance;
    paidAdvance.id = QStringLiteral("v2");
    paidAdvance.status = QStringLiteral("approved");
    const QList<api::SalaryAdvance> advances{advance, paidAdvance};

    api::Adjustment bonus;
    bonus.id = QStringLiteral("p1");
    bonus.kind = QStringLiteral("bonus");
    bonus.createdAt = instantAt("2026-10-02T09:00:00Z");
    const QList<api::Adjustment> payLines{bonus};

    api::OpenShift claimed;
    claimed.id = QStringLiteral("o1");
    claimed.status = QStringLiteral("claimed");
    claimed.onDate = QStringLiteral("2026-10-05");
    // An open shift nobody has claimed has nothing to approve; of the two, the one with status
    // "claimed" gives a row.
    api::OpenShift open = claimed;
    open.id = QStringLiteral("o2");
    open.status = QStringLiteral("open");
    const QList<api::OpenShift> claims{claimed, open};

    api::AttendanceRecord cover = pendingRecord("a1", "2026-09-30T09:00:00Z");
    cover.coveredEmployeeId = QStringLiteral("e9");
    cover.coverStatus = QStringLiteral("pending");
    cover.overtimeStatus = QStringLiteral("pending");
    // The cover row sorts by this check-in of 6 October and so comes first, although the record
    // was created on 30 September.
    cover.checkInAt = instantAt("2026-10-06T05:00:00Z");
    api::AttendanceRecord uncovered = pendingRecord("a2", "2026-09-30T09:00:00Z");
    uncovered.coverStatus = QStringLiteral("pending"); // no one is covered: no row
    const QList<api::AttendanceRecord> coverList{cover, uncovered};
    const QList<api::AttendanceRecord> overtimeList{cover};

    // The sources keep addresses, not copies, so the lists must stay alive and in place until
    // buildPending has returned.
    PendingSources sources;
    sources.requests = &requests;
    sources.advances = &advances;
    sources.payLines = &payLines;
    sources.claims = &claims;
    sources.cover = &coverList;
    sources.overtime = &overtimeList;
    const QList<Pending> rows = buildPending(sources, {QStringLiteral("me")}, false, f.format, t);
    // One record gives a cover and an overtime row; the overtime without a check-out sorts by
    // its creation; the claim's bare date follows the stamped rows of its own day.
    EXPECT_EQ(pendingKeys(rows),
              (QStringList{QStringLiteral("c|a1"), QStringLiteral("q|r1"), QStringLiteral("o|o1"),
                           QStringLiteral("q|r4"), QStringLiteral("v|v1"),
                           QStringLiteral("a|bonus|p1"), QStringLiteral("t|a1")}));

    // A source left null counts as having nothing waiting, so default sources give an empty list.
    EXPECT_TRUE(buildPending({}, {}, false, f.format, t).isEmpty());
    // Comparing addresses shows that the All section hands back the same shared data; a filtered
    // copy would have equal keys but another address.
    EXPECT_EQ(inSection(rows, ApprovalSection::All).constData(), rows.constData());
    // Money takes in both advances and pay lines, and keeps the order they had in the full list.
    EXPECT_EQ(pendingKeys(inSection(rows, ApprovalSection::Money)),
              (QStringList{QStringLiteral("v|v1"), QStringLiteral("a|bonus|p1")}));
}

// A branch manager was offered the approval of his own overtime, which the service refuses: what
// waits on the user's own employee row is not offered, whoever else it names.
TEST(TeamApprovalsData, WhatTheServiceRefusesOnesOwnIsNotOffered)
{
    CairoFormat f;
    const state::Translator t = approvalTexts();
    const QString me = QStringLiteral("me");
    api::SalaryAdvance advance;
    advance.id = QStringLiteral("v1");
    advance.status = QStringLiteral("pending");
    advance.employeeId = me;
    api::Swap swap;
    swap.id = QStringLiteral("w1");
    swap.requesterId = QStringLiteral("e2");
    // The user is the peer and not the requester, so a check of requesterId alone would still
    // offer this swap.
    swap.peerId = me;
    api::OpenShift claim;
    claim.id = QStringLiteral("o1");
    claim.status = QStringLiteral("claimed");
    claim.claimedBy = me;
    api::AttendanceRecord covering = pendingRecord("a1", "2026-09-30T09:00:00Z");
    covering.employeeId = QStringLiteral("e2");
    covering.coveredEmployeeId = me; // the user was the one covered
    covering.coverStatus = QStringLiteral("pending");
    api::AttendanceRecord overtime = pendingRecord("a2", "2026-09-30T09:00:00Z");
    overtime.employeeId = me;
    overtime.overtimeStatus = QStringLiteral("pending");
    struct Row
    {
        const char *name;
        PendingSources sources;
    };
    const QList<api::SalaryAdvance> advances{advance};
    const QList<api::Swap> swaps{swap};
    const QList<api::OpenShift> claims{claim};
    const QList<api::AttendanceRecord> cover{covering};
    const QList<api::AttendanceRecord> overtimes{overtime};
    // The sources are filled by position: requests, advances, payLines, swaps, claims, cover,
    // overtime. Reordering the fields breaks these rows; most mix-ups fail to compile, but cover
    // and overtime have the same type and would be exchanged silently.
    const Row rows[] = {
        {"advance", PendingSources{nullptr, &advances}},
        {"swap", PendingSources{nullptr, nullptr, nullptr, &swaps}},
        {"claim", PendingSources{nullptr, nullptr, nullptr, nullptr, &claims}},
        {"cover", PendingSources{nullptr, nullptr, nullptr, nullptr, nullptr, &cover}},
        {"overtime",
         PendingSources{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &overtimes}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The owner flag is true here, so the rule holds for the owner as well: being allowed to
        // decide everything else does not bring back one's own rows.
        EXPECT_TRUE(buildPending(row.sources, {me}, true, f.format, t).isEmpty());
        // Someone else's is offered.
        EXPECT_EQ(buildPending(row.sources, {QStringLiteral("other")}, true, f.format, t).size(),
                  1);
    }
}

// Kinds that need a choice about pay or a mission's details can't be approved in a batch, while
// one-click kinds can. A closed month leaves the mode as it was but takes batching away and allows
// rejection alone, as the two late_arrival cases show.
TEST(TeamApprovalsData, HowEachRequestKindIsApproved)
{
    CairoFormat f;
    const state::Translator t = approvalTexts();
    struct Case
    {
        const char *kind;
        bool closed;
        ApproveMode mode;
        bool batchable;
        bool rejectOnly;
    };
    const Case cases[] = {
        {"leave", false, ApproveMode::WithPay, false, false},
        {"excuse", false, ApproveMode::WithPay, false, false},
        {"early_departure", false, ApproveMode::WithPay, false, false},
        {"mission", false, ApproveMode::Mission, false, false},
        {"late_arrival", false, ApproveMode::OneClick, true, false},
        {"late_arrival", true, ApproveMode::OneClick, false, true},
        {"correction", false, ApproveMode::OneClick, true, false},
        {"something_new", false, ApproveMode::OneClick, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.closed ? " closed" : ""));
        api::StaffRequest r = pendingRequest("r1", c.kind);
        r.monthClosed = c.closed;
        // The list copies the request, so monthClosed has to be set before this line.
        const QList<api::StaffRequest> list{r};
        PendingSources sources;
        sources.requests = &list;
        const QList<Pending> rows = buildPending(sources, {}, true, f.format, t);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].mode, c.mode);
        EXPECT_EQ(rows[0].batchable, c.batchable);
        EXPECT_EQ(rows[0].rejectOnly, c.rejectOnly);
        // A note is offered for every kind in the table, but no reason is demanded; an advance
        // over its cap does ask for one.
        EXPECT_TRUE(rows[0].askNote);
        EXPECT_FALSE(rows[0].askReason);
    }
    // An unknown kind reads as a leave, with no approve sentence.
    EXPECT_EQ(requestKindMeta(QStringLiteral("something_new")),
              std::make_pair(QStringLiteral("calendar-off"), QStringLiteral("staff.kindLeave")));
    // The fallback to leave covers the icon and label, not the sentence on what approving means:
    // an unknown kind gets an empty one, so the user is not told of an effect nobody knows.
    EXPECT_TRUE(approveMeans(pendingRequest("r1", "something_new"), t, f.format).isEmpty());
    EXPECT_EQ(approveMeans(pendingRequest("r1", "leave"), t, f.format),
              QStringLiteral("sulvaneOps.meansLeave"));
}

// The same advance is looked at twice, without and with the owner flag. The cap blocks approval
// for the first and not for the second, while a closed month blocks it even for the owner.
TEST(TeamApprovalsData, AdvancesOverTheirCapAreTheOwnersAndClosedMonthsRejectOnly)
{
    CairoFormat f;
    const state::Translator t = approvalTexts();
    api::SalaryAdvance over;
    over.id = QStringLiteral("v1");
    over.status = QStringLiteral("pending");
    over.withinCap = false;
    over.capPiastres = state::Piastres(100000);
    over.outstandingPiastres = state::Piastres(20000);
    const QList<api::SalaryAdvance> advances{over};
    PendingSources sources;
    sources.advances = &advances;

    // The returned list is a temporary, so its first row is copied out before the list goes away.
    const Pending manager = buildPending(sources, {}, false, f.format, t).front();
    EXPECT_TRUE(manager.rejectOnly);
    EXPECT_TRUE(manager.askReason);
    EXPECT_EQ(manager.mode, ApproveMode::Review);
    // Tests the count before the badges are indexed: an ASSERT ends the test there, where an
    // EXPECT would go on and read past the end.
    ASSERT_EQ(manager.badges.size(), 2);
    EXPECT_EQ(manager.badges[0].kind, PendingBadgeKind::Pill);
    EXPECT_EQ(manager.badges[0].text, QStringLiteral("Owner decides"));
    EXPECT_EQ(manager.badges[0].tone, PendingTone::Warning);
    EXPECT_EQ(manager.badges[1].kind, PendingBadgeKind::Note);
    EXPECT_FALSE(manager.badges[1].ownLine);
    EXPECT_EQ(manager.badges[1].text, f.format.fmtMoney(state::Piastres(20000))
                                          + QStringLiteral(" of ")
                                          + f.format.fmtMoney(state::Piastres(100000)));

    const Pending owner = buildPending(sources, {}, true, f.format, t).front();
    EXPECT_FALSE(owner.rejectOnly);
    EXPECT_EQ(owner.badges[0].text, QStringLiteral("Over cap"));

    // Changes the local advance and not the copy already in the list, which is why advanceCapNote
    // is called directly. With no cap there are no figures to show, so the note with "owed of cap"
    // falls away and the success pill is left alone.
    over.capPiastres.reset();
    over.withinCap = true;
    const QList<PendingBadge> plain = advanceCapNote(over, t, f.format, false);
    ASSERT_EQ(plain.size(), 1);
    EXPECT_EQ(plain[0].tone, PendingTone::Success);

    api::AttendanceRecord closed = pendingRecord("a1", "2026-10-01T08:00:00Z");
    closed.overtimeStatus = QStringLiteral("pending");
    closed.monthClosed = true;
    const QList<api::AttendanceRecord> overtime{closed};
    PendingSources records;
    records.overtime = &overtime;
    const Pending row = buildPending(records, {}, true, f.format, t).front();
    EXPECT_TRUE(row.rejectOnly);
    EXPECT_FALSE(row.batchable);
    ASSERT_EQ(row.badges.size(), 2);
    EXPECT_EQ(row.badges[0].text, QStringLiteral("Closed"));
    // The closed month's second badge takes a line of its own, unlike the cap figures above, which
    // stay beside their pill.
    EXPECT_TRUE(row.badges[1].ownLine);
}

TEST(TeamApprovalsData, PayLineFiguresAndCoverWithoutACheckIn)
{
    CairoFormat f;
    const state::Translator t = approvalTexts();
    struct Case
    {
        std::optional<double> percent;
        std::optional<qint64> amount;
        QString figure;
    };
    // A percentage wins over an amount: 12.5 with 500 piastres reads "12.5%". Whole percentages
    // drop the decimals, so 12.0 reads "12%". With neither value the line shows zero money and not
    // an empty figure.
    const Case cases[] = {
        {12.0, std::nullopt, QStringLiteral("12%")},
        {12.5, 500, QStringLiteral("12.5%")},
        {std::nullopt, 2550, f.format.fmtMoney(state::Piastres(2550))},
        {std::nullopt, std::nullopt, f.format.fmtMoney(state::Piastres(0))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.figure.toStdString());
        api::Adjustment line;
        line.id = QStringLiteral("p1");
        line.kind = QStringLiteral("late_deduction");
        line.reason = QStringLiteral("Late");
        line.percentOfBase = c.percent;
        line.amountPiastres = state::optionalPiastres(c.amount);
        const QList<api::Adjustment> lines{line};
        PendingSources sources;
        sources.payLines = &lines;
        const Pending row = buildPending(sources, {}, true, f.format, t).front();
        // The separator is part of the comparison so that the figure has to end there; the text
        // after it is left open.
        EXPECT_TRUE(row.detail.startsWith(c.figure + QStringLiteral(" · ")))
            << row.detail.toStdString();
        EXPECT_EQ(row.key, QStringLiteral("a|late_deduction|p1"));
    }

    // Has no check-in, so the row can't sort by one and falls back to the creation time, still in
    // the encoded form the other rows use.
    api::AttendanceRecord cover = pendingRecord("a1", "2026-10-01T08:00:00Z");
    cover.coveredEmployeeId = QStringLiteral("e2");
    cover.coverStatus = QStringLiteral("pending");
    const QList<api::AttendanceRecord> list{cover};
    PendingSources sources;
    sources.cover = &list;
    const Pending row = buildPending(sources, {}, true, f.format, t).front();
    EXPECT_EQ(row.sortAt, api::encDateTime(cover.createdAt));
    EXPECT_TRUE(row.batchable);
}

TEST(TeamApprovalsData, RequestWindows)
{
    CairoFormat f;
    const state::Translator t = approvalTexts();
    // Worked out with the formatter, so the cases below stay right if the way a date is written
    // changes.
    const QString day = f.format.fmtDate(state::readDateText(QStringLiteral("2026-10-09")));
    api::StaffRequest late = pendingRequest("r1", "late_arrival");
    // Carries seconds, while the expected text is made from "10:30": the seconds must not show.
    late.toTime = QStringLiteral("10:30:00");
    api::StaffRequest sameEnd = pendingRequest("r2", "leave");
    // An end date equal to the start counts as a single day, so no arrow and second date follow;
    // the range to 10 October gets both.
    sameEnd.endDate = sameEnd.onDate;
    api::StaffRequest range = pendingRequest("r3", "leave");
    range.endDate = QStringLiteral("2026-10-10");
    api::StaffRequest half = pendingRequest("r4", "leave");
    half.isHalfDay = true;
    api::StaffRequest correction = pendingRequest("r5", "correction");
    correction.recordCheckInAt = instantAt("2026-10-09T06:00:00Z"); // 09:00 in Cairo (summer time)
    // Compared with the recorded check-in as read in Cairo, not in UTC: 06:00Z is 09:00 there,
    // equal to this, so the short "in" text is used. Comparing the UTC hour would give the longer
    // "now>to" form.
    correction.fromTime = QStringLiteral("09:00");
    correction.toTime = QStringLiteral("17:00");
    const QString nine = f.format.fmtWireTime(QStringLiteral("09:00"));
    const QString five = f.format.fmtWireTime(QStringLiteral("17:00"));
    const std::pair<api::StaffRequest, QString> cases[] = {
        {late, day + QStringLiteral(" by ") + f.format.fmtWireTime(QStringLiteral("10:30"))},
        {sameEnd, day},
        {range, day + QStringLiteral(u" → ")
                    + f.format.fmtDate(state::readDateText(QStringLiteral("2026-10-10")))},
        {half, day + QStringLiteral(" half")},
        // The recorded check-in already reads 09:00: only the time it is set to; no check-out
        // recorded: the missing-time mark.
        {correction, day + QStringLiteral(" · in ") + nine + QStringLiteral(u" · out —>") + five},
    };
    for (const auto &[request, text] : cases) {
        SCOPED_TRACE(request.id.toStdString());
        EXPECT_EQ(describeWindow(request, t, f.format), text);
    }

    // Sets every mark at once to pin the order of the badges: pay, half of the day, owner, closed
    // month. leaveHalf picks between the texts for the halves.
    api::StaffRequest badges = pendingRequest("r6", "leave");
    badges.isPaid = false;
    badges.isHalfDay = true;
    badges.leaveHalf = QStringLiteral("second");
    badges.toOwner = true;
    badges.monthClosed = true;
    QStringList texts;
    for (const PendingBadge &badge : requestBadges(badges, t))
        texts.append(badge.text);
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("staff.unpaidBadge"), QStringLiteral("staff.halfSecond"),
                           QStringLiteral("staff.toOwner"), QStringLiteral("Closed")}));
}

TEST(TeamApprovalsData, ErrorTextOfAFailedDecision)
{
    CairoFormat f;
    const state::Translator t = approvalTexts();
    // Builds a refusal as the service sends it, with the variables one level down under "vars" in
    // the details, since that is where the error text looks for them.
    const auto refusal = [](const char *code, boost::json::object vars) {
        boost::json::object details{{"vars", std::move(vars)}};
        return std::make_exception_ptr(
            api::ApiException(422, QString::fromLatin1(code), QStringLiteral("no"), details));
    };
    // There is no more_egp to fill the plain text with, so the "_owner" variant of the code's
    // translation is chosen.
    EXPECT_EQ(approvalsErrorText(refusal("ADVANCE_OVER_CAP", {{"over_cap", true}}), t, f.format),
              QStringLiteral("Only the owner can approve this"));
    // Same code and same over_cap flag, but the amount is present, so the plain text is used and
    // shows it.
    EXPECT_EQ(
        approvalsErrorText(refusal("ADVANCE_OVER_CAP", {{"over_cap", true}, {"more_egp", "50"}}), t,
                           f.format),
        QStringLiteral("Over the cap by 50"));
    // An exception that isn't an ApiException has no code to translate and gets the general text;
    // it must not escape from the function.
    EXPECT_EQ(approvalsErrorText(std::make_exception_ptr(std::runtime_error("x")), t, f.format),
              QStringLiteral("Something went wrong"));
}
