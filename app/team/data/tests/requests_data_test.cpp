/*
 * Follows a staff request through its pure functions: a filled form becomes a JSON body, the same
 * form is checked before filing, and a cancelled request is put into words. Problems come back as
 * translation keys, stored under the wire name of the field, so an empty map means the form may be
 * filed. Text is trimmed before it is judged or sent, so a title or note of spaces counts as none.
 */
#include "team/data/requests_data.h"

#include "state/i18n/strings.h"

#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::team;

namespace {

// Compares as text, so a null key and an absent key differ, and the keys must stand in the order
// toJson writes them.
std::string requestBodyText(const NewRequestForm &form, bool payAsked)
{
    return boost::json::serialize(newRequestBody(form, payAsked).toJson());
}

// Start and end are the same day, so the dates raise no problem until a test moves one of them.
NewRequestForm requestFormOf(const char *kind)
{
    NewRequestForm form;
    form.kind = QString::fromLatin1(kind);
    form.employeeId = QStringLiteral("e1");
    form.onDate = QStringLiteral("2026-05-12");
    form.endDate = QStringLiteral("2026-05-12");
    return form;
}

} // namespace

TEST(TeamRequestsData, TheBodyOfEachKind)
{
    // With the end cleared, the body still says end_date 2026-05-12: an empty end means the start
    // day.
    NewRequestForm leave = requestFormOf("leave");
    leave.endDate.clear();
    // The form still holds an end date, but a half day is a single day and sends end_date as null.
    NewRequestForm half = requestFormOf("leave");
    half.halfDay = true;
    half.leaveHalf = QStringLiteral("second");
    half.pay = QStringLiteral("unpaid");
    // Times are typed as "09:30" and sent with seconds, "09:30:00". The end date in the form is
    // dropped, as an excuse covers one day.
    NewRequestForm excuse = requestFormOf("excuse");
    excuse.fromTime = QStringLiteral("09:30");
    excuse.toTime = QStringLiteral("11:00");
    NewRequestForm mission = requestFormOf("mission");
    mission.endDate = QStringLiteral("2026-05-14");
    // Spaces alone become null, while the reason below loses its outer spaces and goes as
    // "Supplier".
    mission.title = QStringLiteral("  ");
    mission.reason = QStringLiteral(" Supplier ");
    struct Case
    {
        const char *name;
        NewRequestForm form;
        bool payAsked;
        const char *body;
    };
    // The is_half_day key goes with leave and is absent for the other kinds here. The is_paid key
    // appears just where pay was asked, so a missing key means no answer and not "unpaid".
    const Case cases[] = {
        {"leave, end never moved", leave, false,
         R"({"employee_id":"e1","end_date":"2026-05-12","from_time":null,"is_half_day":false,"kind":"leave","on_date":"2026-05-12","reason":null,"title":null,"to_time":null})"},
        {"half day, pay asked", half, true,
         R"({"employee_id":"e1","end_date":null,"from_time":null,"is_half_day":true,"is_paid":false,"kind":"leave","leave_half":"second","on_date":"2026-05-12","reason":null,"title":null,"to_time":null})"},
        // A choice left in the form from an earlier question is not the person's answer.
        {"half day, pay not asked", half, false,
         R"({"employee_id":"e1","end_date":null,"from_time":null,"is_half_day":true,"kind":"leave","leave_half":"second","on_date":"2026-05-12","reason":null,"title":null,"to_time":null})"},
        {"excuse", excuse, false,
         R"({"employee_id":"e1","end_date":null,"from_time":"09:30:00","kind":"excuse","on_date":"2026-05-12","reason":null,"title":null,"to_time":"11:00:00"})"},
        {"mission", mission, false,
         R"({"employee_id":"e1","end_date":"2026-05-14","from_time":null,"kind":"mission","on_date":"2026-05-12","reason":"Supplier","title":null,"to_time":null})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(requestBodyText(c.form, c.payAsked), c.body);
    }
}

TEST(TeamRequestsData, ChecksBeforeFiling)
{
    // A mission needs a title or a reason. With neither, the problem is put on the title; the
    // reason alone clears it.
    NewRequestForm mission = requestFormOf("mission");
    EXPECT_EQ(newRequestProblems(mission).value(QStringLiteral("title")),
              QStringLiteral("staff.missionNeedsText"));
    mission.reason = QStringLiteral("visit");
    EXPECT_TRUE(newRequestProblems(mission).isEmpty());
    // 200 characters is the longest title allowed, and 201 fails.
    mission.title = QString(200, u'a');
    EXPECT_TRUE(newRequestProblems(mission).isEmpty());
    mission.title = QString(201, u'a');
    EXPECT_EQ(newRequestProblems(mission).value(QStringLiteral("title")),
              QStringLiteral("staff.titleTooLong"));

    NewRequestForm late = requestFormOf("late_arrival");
    late.reason = QString(500, u'a');
    EXPECT_TRUE(newRequestProblems(late).isEmpty());
    late.reason = QString(501, u'a');
    // The form starts with an end time that passes, as the check above shows, so it has to be
    // cleared to bring the problem out.
    late.toTime.clear();
    // Both problems are reported together, so one does not hide the other.
    const auto problems = newRequestProblems(late);
    EXPECT_EQ(problems.value(QStringLiteral("reason")), QStringLiteral("staff.reasonTooLong"));
    EXPECT_EQ(problems.value(QStringLiteral("to_time")), QStringLiteral("staff.timeNeeded"));
    EXPECT_FALSE(problems.contains(QStringLiteral("from_time")));

    NewRequestForm leave = requestFormOf("leave");
    // One day before the start date of 2026-05-12.
    leave.endDate = QStringLiteral("2026-05-11");
    EXPECT_EQ(newRequestProblems(leave).value(QStringLiteral("end_date")),
              QStringLiteral("staff.endBeforeStart"));
    leave.halfDay = true; // a single day: no end to check
    EXPECT_TRUE(newRequestProblems(leave).isEmpty());
}

TEST(TeamRequestsData, WhoCancelledAndTheNoteACancellationNeeds)
{
    state::StringTable table{{"staff.cancelledBy", "Cancelled by {{name}}"},
                             {"staff.req_cancelled", "Cancelled"}};
    const state::Translator t(std::make_shared<state::Strings>(state::StringTables{{"en", table}}),
                              QStringLiteral("en"));
    // Maps user ids to names; "u9" is left out so that a case can ask for somebody unknown.
    const QHash<QString, QString> names{{QStringLiteral("u1"), QStringLiteral("Layla")}};
    struct Case
    {
        const char *name;
        QString status;
        std::optional<QString> by;
        std::optional<QString> byName;
        std::optional<QString> note;
        std::optional<QString> words;
    };
    // Name and note are expected in their isolated form, built with the same function, so the
    // table need not spell out what it adds.
    const QString layla = state::isolate(QStringLiteral("Layla"));
    const QString late = state::isolate(QStringLiteral("late"));
    // byName stays unset throughout, so a name can come just from the map. An unknown canceller
    // falls back to "Cancelled: " and the note, no canceller at all leaves the bare note, and a
    // request in another status gives nothing even when it names one.
    const Case cases[] = {
        {"not cancelled", QStringLiteral("approved"), QStringLiteral("u1"), std::nullopt,
         std::nullopt, std::nullopt},
        {"name from the people", QStringLiteral("cancelled"), QStringLiteral("u1"), std::nullopt,
         QStringLiteral("late"),
         QStringLiteral("Cancelled by ") + layla + QStringLiteral(": ") + late},
        {"nobody known", QStringLiteral("cancelled"), QStringLiteral("u9"), std::nullopt,
         QStringLiteral("late"), QStringLiteral("Cancelled: ") + late},
        {"no canceller", QStringLiteral("cancelled"), std::nullopt, std::nullopt,
         QStringLiteral("late"), late},
        {"nothing said", QStringLiteral("cancelled"), std::nullopt, std::nullopt, std::nullopt,
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        api::StaffRequest request;
        request.status = c.status;
        request.cancelledBy = c.by;
        request.cancelledByName = c.byName;
        request.cancelNote = c.note;
        EXPECT_EQ(cancelWords(request, names, t), c.words);
    }

    // An empty optional means the note is acceptable. A blank one passes for a pending request
    // with the flag true, and is refused once either the status or the flag changes.
    const std::optional<QString> needed(QStringLiteral("staff.cancelNoteRequired"));
    EXPECT_EQ(cancelNoteProblem(QStringLiteral("  "), true, QStringLiteral("pending")),
              std::nullopt);
    EXPECT_EQ(cancelNoteProblem(QStringLiteral("  "), true, QStringLiteral("approved")), needed);
    EXPECT_EQ(cancelNoteProblem(QString(), false, QStringLiteral("pending")), needed);
    // The length limit of 500 holds even where no note is required.
    EXPECT_EQ(cancelNoteProblem(QString(501, u'a'), true, QStringLiteral("pending")),
              std::optional<QString>(QStringLiteral("staff.noteTooLong")));
}
