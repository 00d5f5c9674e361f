/*
 * Drives the approvals page, where pending requests, shift swaps, open-shift claims and attendance
 * records are decided, against canned server answers. An ApprovalsHarness serves its JSON strings
 * as the GET answers; a test fills them, builds the page, waits until its rows stand, then acts on
 * the queue by row key and reads back the PATCH bodies, the toasts and the rows left. A key is one
 * letter for the source, a bar and the record's id, as in "q|r1" for a request. The routes read
 * the strings at each call, so changing one and invalidating its provider plays a later answer.
 * The tests at the end check the layout at several widths.
 */
#include "team/approvals_page.h"

#include "team/approvals_dialogs.h"
#include "team/data/approvals_queries.h"
#include "team/page_gate.h"

#include "pages/form_dialog.h"
#include "pages/read_mark.h"
#include "pages/testing/area_fixture.h"
#include "pages/testing/held.h"
#include "platform/testing/run_task.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/saved_note.h"
#include "kit/toast.h"
#include "state/format/dash_format.h"
#include "state/forms/form_draft.h"
#include "state/testing/fake_transport.h"
#include "state/testing/stale_log.h"

#include "api/exception.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>

namespace velto::team {
namespace {

using pages::testing::bodyOf;
using pages::testing::queryValue;
using pages::testing::settle;

// One pending request as the server lists it. The employee's id is made from the request's ("r1"
// gives "e-r1"), so two requests belong to two people. `extra` goes in before the closing brace
// and so must start with a comma, as in ,"paid_default":false. Nothing is escaped, so the
// arguments must be plain text.
std::string requestJson(const char *id, const char *kind, const char *name, const char *createdAt,
                        const std::string &extra = {})
{
    return std::string(R"({"id":")") + id + R"(","org_id":"o1","employee_id":"e-)" + id
           + R"(","employee_name":")" + name + R"(","kind":")" + kind
           + R"(","status":"pending","on_date":"2026-05-10","created_at":")" + createdAt
           + R"(","updated_at":")" + createdAt + R"(","is_half_day":false)" + extra + "}";
}

// A pending swap between two fixed people; just the id and the creation time vary, and the time
// decides the swap's place in the queue.
std::string swapJson(const char *id, const char *createdAt)
{
    return std::string(R"({"id":")") + id + R"(","created_at":")" + createdAt
           + R"(","peer_date":"2026-05-14","peer_id":"e2","peer_name":"Sara",)"
             R"("peer_shift_id":"w2","peer_shift_name":"Evening","requester_date":"2026-05-13",)"
             R"("requester_id":"e1","requester_name":"Omar","requester_shift_id":"w1",)"
             R"("requester_shift_name":"Morning","status":"pending"})";
}

// An attendance record with 45 minutes of overtime. `extra` follows the same rule as in
// requestJson and carries the status that makes the record wait for a decision, such as a pending
// overtime_status.
std::string recordJson(const char *id, const char *name, const std::string &extra)
{
    return std::string(R"({"id":")") + id + R"(","org_id":"o1","branch_id":"b1","employee_id":"e-)"
           + id + R"(","employee_name":")" + name
           + R"(","business_date":"2026-05-08","created_at":"2026-05-08T18:00:00Z",)"
             R"("updated_at":"2026-05-08T18:00:00Z","early_leave_minutes":0,"is_manual":false,)"
             R"("late_minutes":0,"overtime_minutes":45,"status":"present","tracking_off":false,)"
             R"("worked_minutes":480)"
           + extra + "}";
}

// A broad set of rights, for tests that mix several sources in one queue. Tests about a single
// right pass their own shorter list.
const QList<QString> kOwnerCapabilities{
    QStringLiteral("hr.leave.edit"),          QStringLiteral("hr.attendance.edit"),
    QStringLiteral("hr.advances.decide"),     QStringLiteral("hr.schedule.edit"),
    QStringLiteral("hr.shift_cover.confirm"), QStringLiteral("hr.overtime.approve"),
    QStringLiteral("hr.payroll.run")};

// The strings below are the server's lists, empty arrays until a test fills them. Handlers return
// their value at the time of the call and hold `this`, so a harness must stay where it was built.
struct ApprovalsHarness : pages::testing::AreaFixture
{
    // As a member of the derived struct it goes, with the page inside it, before the base's
    // container.
    QMainWindow window;
    // Null until open() or the test itself builds the page.
    QWidget *page = nullptr;
    std::string requests = "[]";
    std::string swaps = "[]";
    std::string claims = "[]";
    std::string cover = "[]";
    std::string overtime = "[]";
    std::string attendance = "[]";

    explicit ApprovalsHarness(QList<QString> caps, const QString &language = QStringLiteral("en"))
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("team")))
    {
        capabilities = std::move(caps);
        routes[QStringLiteral("GET /staff/requests")]
            = [this](const api::ApiRequest &) { return state::testing::jsonAnswer(requests); };
        routes[QStringLiteral("GET /staff/swaps")]
            = [this](const api::ApiRequest &) { return state::testing::jsonAnswer(swaps); };
        routes[QStringLiteral("GET /staff/open-shifts")]
            = [this](const api::ApiRequest &) { return state::testing::jsonAnswer(claims); };
        // One path serves several reads, told apart by their query: pending cover, pending
        // overtime, and any other read, such as one employee's punches, which gets `attendance`.
        routes[QStringLiteral("GET /staff/attendance")] = [this](const api::ApiRequest &request) {
            if (queryValue(request, QStringLiteral("cover_status")) == u"pending")
                return state::testing::jsonAnswer(cover);
            if (queryValue(request, QStringLiteral("overtime_status")) == u"pending")
                return state::testing::jsonAnswer(overtime);
            return state::testing::jsonAnswer(attendance);
        };
        answer(QStringLiteral("GET /staff/payroll/advances"), "[]");
        answer(QStringLiteral("GET /staff/adjustments"), "[]");
        answer(QStringLiteral("GET /staff/employees"), "[]");
        // The container starts here but the page is not built until open(), so a test can still
        // fill the lists, replace routes or resize the window after construction.
        start(language);
        window.setLayoutDirection(language == u"ar" ? Qt::RightToLeft : Qt::LeftToRight);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 900);
    }
    void open()
    {
        auto *host = new QWidget;
        window.setCentralWidget(host);
        page = approvalsPage(*container, host);
        auto *layout = new QVBoxLayout(host);
        layout->addWidget(page);
        window.show();
        // Gives the queue a chance to appear first, because the wait below takes a missing queue
        // as finished; a page kept shut by its gate has nothing to wait for.
        settle();
        // The answers of the open are built after a pause, the rows past the window's edge a
        // frame after those.
        platform::testing::settleUntil([this] { return !queue() || !queue()->holding(); });
        settle();
    }
    // Looked up anew at each call and null while the window holds no queue.
    [[nodiscard]] ApprovalsQueue *queue() const
    {
        return dynamic_cast<ApprovalsQueue *>(
            window.findChild<QWidget *>(QStringLiteral("approvals-queue")));
    }
    // The keys of the section's rows in their order, from sectionRows(), where row() below
    // searches visibleRows(). There is no null check, so call it once the queue exists.
    [[nodiscard]] QStringList keys() const
    {
        QStringList shown;
        for (const Pending &row : queue()->sectionRows())
            shown.append(row.key);
        return shown;
    }
    // Null means the row is not in the queue, which is how the tests prove that an approval took
    // it out.
    [[nodiscard]] const Pending *row(const QString &key) const
    {
        for (const Pending &row : queue()->visibleRows()) {
            if (row.key == key)
                return &row;
        }
        return nullptr;
    }
    [[nodiscard]] std::vector<std::shared_ptr<kit::DashToastEntry>> toasts()
    {
        // No layer yet reads as no toasts.
        auto *layer = kit::DashToastLayer::of(&window, false);
        return layer ? layer->entries() : std::vector<std::shared_ptr<kit::DashToastEntry>>{};
    }
    // Translates through the page's own container, so expected wording follows the harness's
    // language. A negative count stands for none, which leaves zero usable as a real count.
    [[nodiscard]] QString text(const QString &key, double count = -1) const
    {
        state::TranslateOptions options;
        if (count >= 0)
            options.count = count;
        return container->read(state::tProvider)(key, options);
    }
    // Answers the confirmation that is open. The assertion leaves just this helper, so a missing
    // dialog is reported here while the calling test runs on.
    void confirm(bool yes = true)
    {
        auto *dialog = window.findChild<kit::DashConfirmDialog *>();
        ASSERT_NE(dialog, nullptr);
        static_cast<kit::DashButton *>(yes ? dialog->confirmButton() : dialog->cancelButton())
            ->activate();
        settle();
    }
    // Every decision PATCH, in order, as "path body".
    [[nodiscard]] std::vector<std::string> patches() const
    {
        std::vector<std::string> all;
        for (const api::ApiRequest &request : transport->requests) {
            // Keeping PATCH alone filters out the reads that follow a decision. Refused decisions
            // are listed as well, since the request was sent.
            if (request.method == u"PATCH")
                all.push_back(request.path.toStdString() + " " + bodyOf(request));
        }
        return all;
    }
};

// Packs a 409 refusal for routes to rethrow. The code is the part that matters: the page treats
// SWAP_STALE differently from a code it does not count as stale, while the message is the same
// throughout.
std::exception_ptr refusalOf(const char *code)
{
    return std::make_exception_ptr(
        api::ApiException(409, QString::fromLatin1(code), QStringLiteral("no"), {}));
}

TEST(ApprovalsPage, TheGateAndWhatEachCapabilityLoads)
{
    {
        SCOPED_TRACE("no capability");
        // Being able to read the schedule gives nothing to decide, so the gate keeps the page
        // shut.
        ApprovalsHarness h({QStringLiteral("hr.schedule.read")});
        h.open();
        auto *gate = dynamic_cast<TeamPageGate *>(h.page);
        ASSERT_NE(gate, nullptr);
        EXPECT_FALSE(gate->showsChild());
    }
    {
        SCOPED_TRACE("overtime only");
        ApprovalsHarness h({QStringLiteral("hr.overtime.approve")});
        // A request waits on the server too, but this person may only decide overtime, so the one
        // key expected below is the overtime record's.
        h.requests = "[" + requestJson("r1", "late_arrival", "Mona", "2026-05-09T08:00:00Z") + "]";
        h.overtime = "[" + recordJson("a1", "Karim", R"(,"overtime_status":"pending")") + "]";
        h.open();
        EXPECT_EQ(h.keys(), QStringList{QStringLiteral("t|a1")});
        // The recorded calls are checked and not just the rows: a source this person may not
        // decide must not even be asked for.
        for (const api::ApiRequest &request : h.transport->requests) {
            if (request.path.startsWith(QStringLiteral("/staff"))) {
                EXPECT_TRUE(request.path == u"/staff/attendance") << request.path.toStdString();
            }
        }
        EXPECT_EQ(h.window.findChild<QWidget *>(QStringLiteral("approvals-error")), nullptr);
    }
}

TEST(ApprovalsPage, TheBatchBoxTicksAllOrNoneAndShowsMixed)
{
    ApprovalsHarness h(kOwnerCapabilities);
    h.swaps = "[" + swapJson("s1", "2026-05-09T10:00:00Z") + "]";
    // The claim has no creation time, just its date, 8 May, so it sorts behind the three rows of 9
    // May.
    h.claims = R"([{"id":"o1","branch_id":"b1","on_date":"2026-05-08","shift_name":"Morning",)"
               R"("status":"claimed","claimed_by_name":"Hany","work_shift_id":"w1"}])";
    h.requests = "[" + requestJson("r1", "late_arrival", "Mona", "2026-05-09T08:00:00Z") + ","
                 + requestJson("r2", "leave", "Sara", "2026-05-09T09:00:00Z") + "]";
    h.open();
    // Newest first; the leave is approved with its pay, so it never joins a batch.
    EXPECT_EQ(h.keys(), (QStringList{QStringLiteral("w|s1"), QStringLiteral("q|r2"),
                                     QStringLiteral("q|r1"), QStringLiteral("o|o1")}));
    // Looked up at each use, because the box goes away when the section has no batch to offer.
    auto box = [&] {
        return h.window.findChild<kit::DashCheckbox *>(QStringLiteral("approvals-select-all"));
    };
    ASSERT_NE(box(), nullptr);
    // The box has three values: false for none ticked, no value for some, true for all that can be
    // ticked.
    EXPECT_EQ(box()->value(), std::optional<bool>(false));
    h.queue()->pick(QStringLiteral("q|r1"), true);
    EXPECT_EQ(box()->value(), std::nullopt);
    box()->activate();
    settle();
    // Three of the four rows: the leave is left out, and the box still counts as fully ticked
    // without it.
    EXPECT_EQ(h.queue()->picked().size(), 3);
    EXPECT_EQ(box()->value(), std::optional<bool>(true));
    // Pressed when full, the box clears every tick; pressed when mixed, as above, it fills them.
    box()->activate();
    settle();
    EXPECT_TRUE(h.queue()->picked().isEmpty());

    // A section with a single batchable row offers no batch at all.
    h.queue()->setSection(ApprovalSection::Requests);
    settle();
    EXPECT_EQ(box(), nullptr);
    // The tick box on the row itself goes along with the one for all.
    EXPECT_EQ(h.window.findChild<kit::DashCheckbox *>(QStringLiteral("approvals-pick")), nullptr);
}

TEST(ApprovalsPage, ABatchRunsEveryRowAndReportsSuccessesAndFailuresApart)
{
    struct Case
    {
        const char *name;
        // Ids whose decision the server refuses. Successes and failures add up to the five rows in
        // each case.
        QSet<QString> failing;
        int successes;
        int failures;
        // One less than the failures in each case: 1 gives 0, 2 gives 1, 4 gives 3 and 5 gives 4.
        int descriptionLines; // 0: a plain toast
    };
    const Case cases[] = {
        {"one fails midway", {QStringLiteral("r2")}, 4, 1, 0},
        {"two fail", {QStringLiteral("r1"), QStringLiteral("r4")}, 3, 2, 1},
        {"four of five fail",
         {QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral("r3"), QStringLiteral("r4")},
         1,
         4,
         3},
        {"all fail",
         {QStringLiteral("r0"), QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral("r3"),
          QStringLiteral("r4")},
         0,
         5,
         4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ApprovalsHarness h(kOwnerCapabilities);
        std::string list = "[";
        for (int i = 0; i < 5; ++i) {
            const std::string id = "r" + std::to_string(i);
            // The hour falls as the index rises, from 09:00 for r0 to 05:00 for r4, so newest
            // first means r0 to r4.
            const std::string at = "2026-05-09T0" + std::to_string(9 - i) + ":00:00Z";
            list += (i ? "," : "")
                    + requestJson(id.c_str(), "late_arrival", ("P" + id).c_str(), at.c_str());
        }
        h.requests = list + "]";
        h.routes[QStringLiteral("PATCH /staff/requests/{id}/decision")];
        h.routes.erase(QStringLiteral("PATCH /staff/requests/{id}/decision"));
        for (int i = 0; i < 5; ++i) {
            const QString id = QStringLiteral("r") + QString::number(i);
            // Each id gets a route of its own with its own copies of the id and the failing set,
            // so the answer depends on which row is sent and not on the order of sending.
            h.routes[QStringLiteral("PATCH /staff/requests/") + id + QStringLiteral("/decision")]
                = [id, failing = c.failing](const api::ApiRequest &) -> api::ApiResponse {
                if (failing.contains(id))
                    std::rethrow_exception(refusalOf("REQUEST_ALREADY_DECIDED"));
                return state::testing::jsonAnswer(requestJson(
                    id.toLatin1().constData(), "late_arrival", "x", "2026-05-09T08:00:00Z"));
            };
        }
        h.open();
        // Started after the page has opened, so the log counts what the batch marks and not the
        // first load.
        const state::testing::StaleLog log(*h.container);
        // Ticks every row without going through the boxes; all five are late arrivals, a kind that
        // can join a batch.
        h.queue()->pickAll(true);
        h.queue()->approvePicked();
        settle();
        EXPECT_TRUE(h.patches().empty()); // nothing before the answer
        h.confirm();
        // Five in every case: a refusal in the middle does not stop the rows after it.
        ASSERT_EQ(h.patches().size(), 5u);
        // Each sent once, newest first.
        EXPECT_EQ(h.patches()[0], R"(/staff/requests/r0/decision {"status":"approved"})");
        EXPECT_EQ(h.patches()[4], R"(/staff/requests/r4/decision {"status":"approved"})");
        // At least one mark on the requests, which makes the page read them again; how many marks
        // there are is left open.
        EXPECT_GE(log.marksOf(QStringLiteral("/staff/requests")), 1);
        const auto toasts = h.toasts();
        // Sorted by kind, so the check does not depend on which of the two toasts came first.
        std::vector<std::shared_ptr<kit::DashToastEntry>> errors, successes;
        for (const auto &toast : toasts)
            (toast->kind == kit::DashToastKind::Error ? errors : successes).push_back(toast);
        if (c.successes > 0) {
            ASSERT_EQ(successes.size(), 1u);
            EXPECT_EQ(successes[0]->title,
                      h.text(QStringLiteral("sulvaneOps.bulkDone"), c.successes));
        } else {
            EXPECT_TRUE(successes.empty());
        }
        // Every case has at least one failure, and however many there are they share a single
        // toast.
        ASSERT_EQ(errors.size(), 1u);
        const QString description = errors[0]->description;
        // An empty description counts as 0 lines; otherwise the lines are the line breaks plus
        // one.
        EXPECT_EQ(description.isEmpty() ? 0 : int(description.count(u'\n')) + 1,
                  c.descriptionLines);
        // Approved rows leave at once; failed ones stay, unticked.
        EXPECT_EQ(h.queue()->visibleRows().size(), c.failures);
        EXPECT_TRUE(h.queue()->picked().isEmpty());
        // The queue must not stay busy after failures, or its rows could not be decided again.
        EXPECT_FALSE(h.queue()->busyKey().has_value());
    }
}

TEST(ApprovalsPage, ASingleApprovalHidesItsRowAndAStaleRefusalReloads)
{
    ApprovalsHarness h(kOwnerCapabilities);
    h.swaps = "[" + swapJson("s1", "2026-05-09T10:00:00Z") + ","
              + swapJson("s2", "2026-05-09T09:00:00Z") + "]";
    h.claims = R"([{"id":"o1","branch_id":"b1","on_date":"2026-05-08","shift_name":"Morning",)"
               R"("status":"claimed","claimed_by_name":"Hany","work_shift_id":"w1"}])";
    h.answer(QStringLiteral("PATCH /staff/swaps/s1/decision"), "{}");
    h.routes[QStringLiteral("PATCH /staff/swaps/s2/decision")]
        = [](const api::ApiRequest &) -> api::ApiResponse {
        // This code is not among those the page takes as stale, so the row has to stay and nothing
        // is read again.
        std::rethrow_exception(refusalOf("SWAP_NOT_PENDING_X"));
    };
    // Two warnings of different sorts. week_hours has a translated text, and its 2,940 minutes
    // stand 60 over the limit of 2,880; odd_kind is a name the page has no text for.
    h.answer(
        QStringLiteral("PATCH /staff/open-shifts/o1/decision"),
        R"({"status":"approved","warnings":[)"
        R"({"date":"2026-05-08","employee_id":"e1","kind":"week_hours","limit_minutes":2880,"minutes":2940},)"
        R"({"date":"2026-05-08","employee_id":"e1","kind":"odd_kind","limit_minutes":600,"minutes":660}]})");
    h.open();
    const state::testing::StaleLog log(*h.container);

    // A single swap is approved without a question: no confirm() is needed before its row goes.
    h.queue()->approve(*h.row(QStringLiteral("w|s1")));
    settle();
    EXPECT_EQ(h.row(QStringLiteral("w|s1")), nullptr);
    ASSERT_EQ(h.toasts().size(), 1u);
    EXPECT_EQ(h.toasts()[0]->title, h.text(QStringLiteral("staff.decisionSaved")));
    // Kept as the level to compare with: the refusal that is not stale must leave it unchanged,
    // the stale one must raise it.
    const int marks = log.marksOf(QStringLiteral("/staff/swaps"));
    EXPECT_GE(marks, 1);

    // A refusal that is not stale keeps the row and reloads nothing.
    h.queue()->approve(*h.row(QStringLiteral("w|s2")));
    settle();
    EXPECT_NE(h.row(QStringLiteral("w|s2")), nullptr);
    EXPECT_EQ(log.marksOf(QStringLiteral("/staff/swaps")), marks);

    // The same row is tried again with a stale code. Replacing the route is enough, as the row is
    // still in the queue.
    h.routes[QStringLiteral("PATCH /staff/swaps/s2/decision")]
        = [](const api::ApiRequest &) -> api::ApiResponse {
        std::rethrow_exception(refusalOf("SWAP_STALE"));
    };
    h.queue()->approve(*h.row(QStringLiteral("w|s2")));
    settle();
    EXPECT_GT(log.marksOf(QStringLiteral("/staff/swaps")), marks);

    // A claim's labour warnings follow its success, one toast each.
    for (const auto &toast : h.toasts())
        kit::DashToastHandle(toast, kit::DashToastLayer::of(&h.window, false)).dismiss();
    h.queue()->approve(*h.row(QStringLiteral("o|o1")));
    settle();
    // Earlier toasts were dismissed above, so these three belong to this approval alone: its
    // success and the two warnings.
    const auto toasts = h.toasts();
    // The stack holds the newest first.
    ASSERT_EQ(toasts.size(), 3u);
    EXPECT_EQ(toasts[2]->kind, kit::DashToastKind::Success);
    EXPECT_EQ(toasts[1]->kind, kit::DashToastKind::Warning);
    // Just the first nine characters are compared, because the text read here by its key has no
    // figures filled in.
    EXPECT_EQ(toasts[1]->title.left(9), h.text(QStringLiteral("sulvane.warn_week_hours")).left(9));
    // A kind without a text of its own shows under its raw name, so the warning is not lost.
    EXPECT_TRUE(toasts[0]->title.startsWith(QStringLiteral("odd_kind")));
}

// The swaps read again in vain kept their rows unmarked: a line over the queue says they are kept
// from an earlier answer, with the time and Retry, in either language; the next answer takes it
// away.
TEST(ApprovalsPage, RowsKeptFromAnEarlierAnswerAfterAFailedReadAreMarked)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        ApprovalsHarness h(kOwnerCapabilities, QString::fromLatin1(language));
        h.swaps = "[" + swapJson("s1", "2026-05-09T10:00:00Z") + "]";
        h.open();
        // The line is present from the start; its note is what comes and goes, null while the rows
        // are fresh.
        auto *line = dynamic_cast<pages::ReadMarkLine *>(
            h.window.findChild<QWidget *>(QStringLiteral("read-mark-line")));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->note(), nullptr);
        // Settles in up to 40 short rounds until the note is there or gone. It gives up silently,
        // so the check after each call is what decides.
        const auto waitFor = [&line](bool marked) {
            for (int i = 0; i < 40 && (line->note() != nullptr) != marked; ++i)
                settle(20);
        };
        // The working route is kept aside, so the recovery below gives the same swap as the first
        // answer.
        const auto answered = h.routes[QStringLiteral("GET /staff/swaps")];
        h.routes[QStringLiteral("GET /staff/swaps")]
            = [](const api::ApiRequest &) -> api::ApiResponse {
            throw api::ApiException(500, std::nullopt, QStringLiteral("down"), {});
        };
        // Makes the provider read again, this time into the 500 set just above.
        h.container->invalidate(approvalsSwapsProvider);
        waitFor(true);
        ASSERT_NE(line->note(), nullptr);
        EXPECT_TRUE(line->isVisibleTo(&h.window));
        pages::testing::expectSaysHeld(line->note()->text(), h.container->read(state::tProvider));
        // The failed read leaves the earlier answer's row in place and still open to a decision.
        EXPECT_NE(h.row(QStringLiteral("w|s1")), nullptr);
        h.routes[QStringLiteral("GET /staff/swaps")] = answered;
        ASSERT_NE(line->note()->retryButton(), nullptr);
        // Nothing is invalidated here, so the new read has to come from the Retry button itself.
        line->note()->retryButton()->activate();
        waitFor(false);
        EXPECT_EQ(line->note(), nullptr);
    }
}

TEST(ApprovalsPage, RejectingAsksAndSendsTheRightBody)
{
    ApprovalsHarness h(kOwnerCapabilities);
    h.swaps = "[" + swapJson("s1", "2026-05-09T10:00:00Z") + "]";
    h.requests = "[" + requestJson("r1", "late_arrival", "Mona", "2026-05-09T08:00:00Z") + "]";
    h.answer(QStringLiteral("PATCH /staff/swaps/s1/decision"), "{}");
    h.answer(QStringLiteral("PATCH /staff/requests/r1/decision"),
             requestJson("r1", "late_arrival", "Mona", "2026-05-09T08:00:00Z"));
    h.open();
    h.queue()->reject(*h.row(QStringLiteral("w|s1")));
    settle();
    // A swap's rejection asks with a plain confirmation, while the request further down opens a
    // form with room for a note.
    h.confirm();
    ASSERT_EQ(h.patches().size(), 1u);
    // A swap carries its decision as a boolean, a request as a status with a note, so the two
    // bodies are not interchangeable.
    EXPECT_EQ(h.patches()[0], R"(/staff/swaps/s1/decision {"approve":false})");

    // A request's optional note: none typed goes as null.
    h.queue()->reject(*h.row(QStringLiteral("q|r1")));
    settle();
    // The form is found under an object name that speaks of payroll, though here it rejects a
    // request.
    auto *dialog = dynamic_cast<pages::FormDialog *>(
        h.window.findChild<QWidget *>(QStringLiteral("payroll-reject-prompt")));
    ASSERT_NE(dialog, nullptr);
    dialog->save();
    settle();
    ASSERT_EQ(h.patches().size(), 2u);
    EXPECT_EQ(h.patches()[1], R"(/staff/requests/r1/decision {"note":null,"status":"rejected"})");
}

TEST(ApprovalsPage, AMissionAsksEvenWhenItsPunchesCannotBeRead)
{
    // The request has no worked_dates, so the page must read the punches itself before it can tell
    // whether the mission falls on worked days.
    ApprovalsHarness h(kOwnerCapabilities);
    h.requests = "["
                 + requestJson("r1", "mission", "Mona", "2026-05-09T08:00:00Z",
                               R"(,"end_date":"2026-05-11")")
                 + "]";
    // Replaces the harness's route. Just the read that names an employee fails; the queue's own
    // attendance reads still get an empty list, so the page opens as usual.
    h.routes[QStringLiteral("GET /staff/attendance")]
        = [](const api::ApiRequest &request) -> api::ApiResponse {
        if (!queryValue(request, QStringLiteral("employee_id")).isEmpty())
            throw api::ApiException(500, std::nullopt, QStringLiteral("down"), {});
        return state::testing::jsonAnswer("[]");
    };
    h.answer(QStringLiteral("PATCH /staff/requests/r1/decision"),
             requestJson("r1", "mission", "Mona", "2026-05-09T08:00:00Z"));
    h.open();
    h.queue()->approve(*h.row(QStringLiteral("q|r1")));
    // A longer settle than usual, since the question comes after the read of the punches has
    // failed.
    settle(200);
    auto *dialog = h.window.findChild<kit::DashConfirmDialog *>();
    ASSERT_NE(dialog, nullptr);
    // The failed read must not be taken for "no punches": nothing is sent until the person
    // answers.
    EXPECT_TRUE(h.patches().empty());
    h.confirm(false);
    // Saying no sends nothing, keeps the row and raises no toast, neither for the answer nor for
    // the failed read.
    EXPECT_TRUE(h.patches().empty());
    EXPECT_NE(h.row(QStringLiteral("q|r1")), nullptr);
    EXPECT_TRUE(h.toasts().empty());

    // The same row can be approved again after a no, and the question is asked anew.
    h.queue()->approve(*h.row(QStringLiteral("q|r1")));
    settle(200);
    h.confirm(true);
    ASSERT_EQ(h.patches().size(), 1u);
    EXPECT_EQ(h.row(QStringLiteral("q|r1")), nullptr);
}

TEST(ApprovalsPage, AMissionWithoutPunchesIsApprovedUnasked)
{
    ApprovalsHarness h(kOwnerCapabilities);
    // An empty worked_dates is an answer in itself, that no day was worked, unlike the missing
    // field in the test before, so there is nothing to ask about.
    h.requests
        = "["
          + requestJson("r1", "mission", "Mona", "2026-05-09T08:00:00Z", R"(,"worked_dates":[])")
          + "]";
    h.answer(QStringLiteral("PATCH /staff/requests/r1/decision"),
             requestJson("r1", "mission", "Mona", "2026-05-09T08:00:00Z"));
    h.open();
    h.queue()->approve(*h.row(QStringLiteral("q|r1")));
    settle();
    EXPECT_EQ(h.window.findChild<kit::DashConfirmDialog *>(), nullptr);
    EXPECT_EQ(h.patches().size(), 1u);
    // With the worked days already known, the punches of this employee are not read at all; the
    // reads found here are the queue's own.
    for (const api::ApiRequest &read :
         h.sent(QStringLiteral("GET"), QStringLiteral("/staff/attendance")))
        EXPECT_TRUE(queryValue(read, QStringLiteral("employee_id")).isEmpty());
}

TEST(ApprovalsPage, ApproveWithPaySendsThePayFlagOnlyWhenItMust)
{
    struct Case
    {
        const char *name;
        const char *kind;
        std::string extra;
        // No value leaves the switch as the dialog opened it, which is not the same as setting it
        // to the value it already has.
        std::optional<bool> toggleTo;
        // When empty, the draft's note is not touched at all.
        QString note;
        // The whole expected body, keys in alphabetical order.
        std::string body;
    };
    // Both leaves send is_paid though the switch was not touched: false from the rule, true where
    // there is no rule. An excuse sends it only once moved, so the untouched one has no such key
    // even with an unpaid rule. Notes are trimmed: three spaces go as null and " ok " as "ok".
    const Case cases[] = {
        {"leave untouched, rule unpaid",
         "leave",
         R"(,"paid_default":false)",
         std::nullopt,
         {},
         R"({"is_paid":false,"note":null,"status":"approved"})"},
        {"leave untouched, no rule", "leave", "", std::nullopt, QStringLiteral("   "),
         R"({"is_paid":true,"note":null,"status":"approved"})"},
        {"excuse untouched", "excuse", R"(,"paid_default":false)", std::nullopt,
         QStringLiteral(" ok "), R"({"note":"ok","status":"approved"})"},
        {"excuse moved",
         "excuse",
         "",
         false,
         {},
         R"({"is_paid":false,"note":null,"status":"approved"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ApprovalsHarness h(kOwnerCapabilities);
        const std::string request
            = requestJson("r1", c.kind, "Mona", "2026-05-09T08:00:00Z", c.extra);
        h.requests = "[" + request + "]";
        h.answer(QStringLiteral("PATCH /staff/requests/r1/decision"), request);
        h.open();
        // A leave or an excuse opens the form with the pay switch, where the swap in the earlier
        // test went through at once.
        h.queue()->approve(*h.row(QStringLiteral("q|r1")));
        settle();
        auto *dialog = dynamic_cast<pages::FormDialog *>(
            h.window.findChild<QWidget *>(QStringLiteral("approve-with-pay")));
        ASSERT_NE(dialog, nullptr);
        if (c.toggleTo)
            (void)dialog->draft().setValue(QStringLiteral("paid"), *c.toggleTo);
        if (!c.note.isEmpty())
            (void)dialog->draft().setValue(QStringLiteral("note"), c.note);
        dialog->save();
        settle();
        ASSERT_EQ(h.patches().size(), 1u);
        EXPECT_EQ(h.patches()[0], "/staff/requests/r1/decision " + c.body);
    }
}

// What the punches and the rules say stands under the switch's hint, inside its box; the switch
// follows a fresher rule until the user moves it.
TEST(ApprovalsPage, ApproveWithPayNotesWhatThePunchesAndRulesSay)
{
    struct Case
    {
        const char *name;
        const char *kind;
        std::string extra;
        const char *noteKey; // none: no note shown
    };
    const Case cases[] = {
        {"leave over punches", "leave", R"(,"worked_dates":["2026-05-10"])",
         "staff.leaveOverPunches"},
        {"leave, no punches", "leave", R"(,"worked_dates":[],"paid_default":true)", nullptr},
        {"excuse, rule paid", "excuse", R"(,"paid_default":true)", "staff.ruleSaysPaid"},
        {"excuse, rule unpaid", "excuse", R"(,"paid_default":false)", "staff.ruleSaysUnpaid"},
        {"excuse, no rule", "excuse", "", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ApprovalsHarness h(kOwnerCapabilities);
        const std::string request
            = requestJson("r1", c.kind, "Mona", "2026-05-09T08:00:00Z", c.extra);
        // The page's list and the dialog get the same request, so the list has no other rule for
        // the dialog to follow.
        h.requests = "[" + request + "]";
        h.open();
        (void)showApproveWithPayDialog(
            &h.window, *h.container,
            api::StaffRequest::fromJson(boost::json::parse(request).as_object()));
        settle();
        // Looked up before the case without a note is decided, because the label exists either way
        // and is merely hidden when it has nothing to say.
        auto *notes = h.window.findChild<QLabel *>(QStringLiteral("approve-with-pay-notes"));
        ASSERT_NE(notes, nullptr);
        auto *box = h.window.findChild<kit::DashSwitchField *>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isAncestorOf(notes));
        if (!c.noteKey) {
            EXPECT_FALSE(notes->isVisible());
            continue;
        }
        ASSERT_TRUE(notes->isVisible());
        // This note has the employee's name filled in, so it cannot equal the bare text of its
        // key; the two notes on rules have nothing to fill in and are compared whole.
        if (std::string(c.noteKey) == "staff.leaveOverPunches")
            EXPECT_TRUE(notes->text().contains(QStringLiteral("Mona")));
        else
            EXPECT_EQ(notes->text(), h.text(QString::fromLatin1(c.noteKey)));
    }
}

TEST(ApprovalsPage, ApproveWithPayFollowsAFresherRuleUntilMoved)
{
    ApprovalsHarness h(kOwnerCapabilities);
    const std::string opened
        = requestJson("r1", "excuse", "Mona", "2026-05-09T08:00:00Z", R"(,"paid_default":true)");
    h.requests = "[" + opened + "]";
    h.open();
    (void)showApproveWithPayDialog(
        &h.window, *h.container,
        api::StaffRequest::fromJson(boost::json::parse(opened).as_object()));
    settle();
    auto *dialog = dynamic_cast<pages::FormDialog *>(
        h.window.findChild<QWidget *>(QStringLiteral("approve-with-pay")));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->draft().value(QStringLiteral("paid")).toBool());
    // Plays a newer answer: the server's list changes first, then the provider is told to read
    // again. The dialog is not touched, so what changes in it comes from that read.
    const auto refresh = [&h](const char *paidDefault) {
        h.requests = "["
                     + requestJson("r1", "excuse", "Mona", "2026-05-09T08:00:00Z",
                                   std::string(R"(,"paid_default":)") + paidDefault)
                     + "]";
        h.container->invalidate(approvalsRequestsProvider());
        settle();
    };
    refresh("false");
    // The switch moved by itself from paid to unpaid, and the note below it changed with it.
    EXPECT_FALSE(dialog->draft().value(QStringLiteral("paid")).toBool());
    EXPECT_EQ(h.window.findChild<QLabel *>(QStringLiteral("approve-with-pay-notes"))->text(),
              h.text(QStringLiteral("staff.ruleSaysUnpaid")));
    // Pressed through the control as a person would, which turns it from unpaid back to paid.
    h.window.findChild<kit::DashSwitchField *>()->toggle()->activate();
    settle();
    // The server says unpaid once more, and the person's own choice has to outlast it.
    refresh("false");
    EXPECT_TRUE(dialog->draft().value(QStringLiteral("paid")).toBool());
}

// The limit is 500 characters: 501 is held back with nothing sent, 500 goes through.
TEST(ApprovalsPage, ApproveWithPayRefusesALongNote)
{
    ApprovalsHarness h(kOwnerCapabilities);
    const std::string request = requestJson("r1", "leave", "Mona", "2026-05-09T08:00:00Z");
    h.requests = "[" + request + "]";
    h.answer(QStringLiteral("PATCH /staff/requests/r1/decision"), request);
    h.open();
    (void)showApproveWithPayDialog(
        &h.window, *h.container,
        api::StaffRequest::fromJson(boost::json::parse(request).as_object()));
    settle();
    auto *dialog = dynamic_cast<pages::FormDialog *>(
        h.window.findChild<QWidget *>(QStringLiteral("approve-with-pay")));
    ASSERT_NE(dialog, nullptr);
    (void)dialog->draft().setValue(QStringLiteral("note"), QString(501, u'a'));
    dialog->save();
    settle();
    EXPECT_TRUE(h.patches().empty());
    (void)dialog->draft().setValue(QStringLiteral("note"), QString(500, u'a'));
    // The same dialog is saved a second time, so the refused save must have left it open and
    // usable.
    dialog->save();
    settle();
    EXPECT_EQ(h.patches().size(), 1u);
}

// The confirmation with a form asks like every dialog before a typed note goes.
TEST(ApprovalsPage, ApproveWithPayAsksBeforeDroppingATypedNote)
{
    ApprovalsHarness h(kOwnerCapabilities);
    const std::string request = requestJson("r1", "leave", "Mona", "2026-05-09T08:00:00Z");
    h.requests = "[" + request + "]";
    h.open();
    (void)showApproveWithPayDialog(
        &h.window, *h.container,
        api::StaffRequest::fromJson(boost::json::parse(request).as_object()));
    settle();
    auto *dialog = dynamic_cast<pages::FormDialog *>(
        h.window.findChild<QWidget *>(QStringLiteral("approve-with-pay")));
    ASSERT_NE(dialog, nullptr);
    (void)dialog->draft().setValue(QStringLiteral("note"), QStringLiteral("back on Sunday"));
    settle();
    dialog->cancelButton()->activate();
    settle();
    // The form is still there under the question, with the note in it, until the person confirms
    // leaving.
    EXPECT_NE(h.window.findChild<QWidget *>(QStringLiteral("approve-with-pay")), nullptr);
    EXPECT_NE(h.window.findChild<kit::DashConfirmDialog *>(), nullptr);
}

// A long queue opens with the rows that reach the window's edge; the others come a frame later
// into the room held for them, so the page's height (its scroll range) stays as it was.
TEST(ApprovalsPage, RowsPastTheWindowsEdgeComeLaterIntoTheirHeldRoom)
{
    // The leave right is enough here, since the twenty rows are all requests.
    ApprovalsHarness h({QStringLiteral("hr.leave.edit")});
    std::string requests;
    QStringList order;
    // Counting from 10 keeps ids and minutes at two digits: r10 at 08:10 up to r29 at 08:29. Later
    // means newer, so each name is put at the front of the expected order.
    for (int i = 0; i < 20; ++i) {
        const std::string id = "r" + std::to_string(10 + i);
        const std::string at = "2026-05-09T08:" + std::to_string(10 + i) + ":00Z";
        requests
            += (i ? "," : "") + requestJson(id.c_str(), "late_arrival", "Mona Adel", at.c_str());
        order.prepend(QStringLiteral("approvals-row-q|") + QString::fromStdString(id));
    }
    h.requests = "[" + requests + "]";
    h.window.resize(1280, 800);
    // The page is built by hand, because open() waits until every row stands and the first,
    // partial state would be gone.
    auto *host = new QWidget;
    h.window.setCentralWidget(host);
    h.page = approvalsPage(*h.container, host);
    (new QVBoxLayout(host))->addWidget(h.page);
    h.window.show();
    const auto card
        = [&h] { return h.window.findChild<QWidget *>(QStringLiteral("approvals-list")); };
    // The first rows stand only until the next frame's come: looked at in the pass that made them.
    platform::testing::settleUntil([&] { return card() != nullptr; });
    // Collects the row widgets by the start of their object name; the reserve, which holds the
    // room for the missing rows, is named differently and stays out.
    const auto rowNames = [&] {
        QStringList names;
        for (QWidget *row : card()->findChildren<QWidget *>()) {
            if (row->objectName().startsWith(QStringLiteral("approvals-row-")))
                names.append(row->objectName());
        }
        return names;
    };
    const QStringList first = rowNames();
    EXPECT_FALSE(first.isEmpty());
    // Fewer than the twenty rows, or the test would not be looking at a partly filled list.
    EXPECT_LT(first.size(), order.size());
    ASSERT_NE(card()->findChild<QWidget *>(QStringLiteral("approvals-reserve")), nullptr);
    // The room held is measured laid out, while the rest is still held: posted events only, so
    // the rest's timer cannot fire however long the machine takes.
    for (int round = 0; round < 8; ++round)
        QCoreApplication::sendPostedEvents();
    ASSERT_NE(card()->findChild<QWidget *>(QStringLiteral("approvals-reserve")), nullptr);
    // Measured while the reserve stands in for the missing rows; the full list is compared with it
    // below.
    const int held = card()->height();

    platform::testing::settleUntil([&] { return !h.queue()->holding(); });
    settle();
    // Names and order are checked in one go: the late rows must follow the early ones and not be
    // mixed in among them.
    EXPECT_EQ(rowNames(), order);
    EXPECT_EQ(card()->findChild<QWidget *>(QStringLiteral("approvals-reserve")), nullptr);
    // Rows alike take the room held at their mean height, lines between them included.
    EXPECT_EQ(card()->height(), held);
    for (QWidget *row : card()->findChildren<QWidget *>()) {
        if (row->objectName().startsWith(QStringLiteral("approvals-row-"))) {
            EXPECT_TRUE(row->isVisible());
        }
    }
}

TEST(ApprovalsPage, ResumingReloadsOnlyAfterThirtySeconds)
{
    // The right to edit the schedule is what lets the page read swaps, whose reads are counted
    // here.
    ApprovalsHarness h({QStringLiteral("hr.schedule.edit")});
    h.open();
    const auto reads
        = [&] { return h.sent(QStringLiteral("GET"), QStringLiteral("/staff/swaps")).size(); };
    const std::size_t first = reads();
    // The harness's clock is moved by hand, so no real time passes.
    h.clock->advance(std::chrono::seconds(29));
    h.queue()->resumed();
    settle();
    EXPECT_EQ(reads(), first);
    // 29 + 2 = 31 seconds since the page's read, past the thirty. The resume at 29 seconds must
    // not restart the count, or just 2 would have passed and nothing would be read.
    h.clock->advance(std::chrono::seconds(2));
    h.queue()->resumed();
    settle();
    // One read more and no second one for the same resume.
    EXPECT_EQ(reads(), first + 1);
}

TEST(ApprovalsPage, APersonsEnglishWordsStandIsolatedInTheArabicRow)
{
    const QString reason = QStringLiteral("Renewing my national ID first thing.");
    for (const char *language : {"ar", "en"}) {
        SCOPED_TRACE(language);
        const bool arabic = QString::fromLatin1(language) == u"ar";
        ApprovalsHarness h({QStringLiteral("hr.leave.edit")}, QString::fromLatin1(language));
        h.requests = "["
                     + requestJson("r1", "late_arrival", "Mona Adel", "2026-05-09T08:00:00Z",
                                   R"(,"reason":"Renewing my national ID first thing.")")
                     + "]";
        h.open();
        auto *row = h.window.findChild<QWidget *>(QStringLiteral("approvals-row-q|r1"));
        ASSERT_NE(row, nullptr);
        auto *detail = row->findChild<QLabel *>(QStringLiteral("approvals-detail"));
        ASSERT_NE(detail, nullptr);
        // The line reads as its row does, the reason inside it whole in its own isolate (its
        // full stop with it, not pushed to the line's far end).
        EXPECT_EQ(detail->text().isRightToLeft(), arabic);
        // The reason is isolated in both languages, while the name further down is isolated in the
        // Arabic row alone.
        EXPECT_TRUE(detail->text().contains(state::isolate(reason)));
        QLabel *name = nullptr;
        // The label of the name is found by its text, which holds the name with or without the
        // isolate's marks around it.
        for (QLabel *label : row->findChildren<QLabel *>()) {
            if (label->text().contains(QStringLiteral("Mona Adel")))
                name = label;
        }
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text().isRightToLeft(), arabic);
        if (arabic)
            EXPECT_TRUE(name->text().contains(state::isolate(QStringLiteral("Mona Adel"))));
        else
            EXPECT_EQ(name->text(), QStringLiteral("Mona Adel"));
    }
}

} // namespace
} // namespace velto::team
namespace velto::team {
namespace {

// At 420 the batch bar kept its hint between the two choices: "Select all 4" read "S..." and
// "Approve selected" "Approve...". Short of room the hint goes under them; wide, it stays beside.
TEST(ApprovalsPage, TheBatchBarKeepsItsChoicesWholeAtAnyWidth)
{
    struct Row
    {
        const char *name;
        const char *language;
        int width;
        // Whether the hint shares a line with the approve button or stands under it.
        bool hintBeside;
    };
    const Row rows[] = {
        {"narrow", "en", 420, false},
        {"narrow, Arabic", "ar", 420, false},
        {"wide", "en", 1280, true},
        {"wide, Arabic", "ar", 1280, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ApprovalsHarness h(kOwnerCapabilities, QString::fromLatin1(row.language));
        // Two late arrivals, because the batch bar is not offered for a single row that can be
        // ticked.
        h.requests = "[" + requestJson("r1", "late_arrival", "Mona", "2026-05-09T08:00:00Z") + ","
                     + requestJson("r3", "late_arrival", "Sara", "2026-05-09T09:00:00Z") + "]";
        h.window.resize(row.width, 800);
        h.open();
        // Qt does not shrink a window below the minimum its content asks for, so this fails if the
        // page cannot get as narrow as 420.
        EXPECT_EQ(h.window.width(), row.width);
        auto *bar = h.window.findChild<QWidget *>(QStringLiteral("approvals-batch"));
        auto *choice
            = h.window.findChild<kit::DashButton *>(QStringLiteral("approvals-select-all-label"));
        auto *approve
            = h.window.findChild<kit::DashButton *>(QStringLiteral("approvals-approve-picked"));
        auto *hint = h.window.findChild<QLabel *>(QStringLiteral("approvals-batch-hint"));
        ASSERT_TRUE(bar && choice && approve && hint);
        EXPECT_LE(bar->width(), row.width);
        // A button at least as wide as its size hint has room for its whole label; narrower, the
        // text would be cut.
        EXPECT_GE(choice->width(), choice->sizeHint().width());
        EXPECT_GE(approve->width(), approve->sizeHint().width());
        // The height the wrapped text needs at this width must not exceed the height the label
        // got, or its last line would be cut.
        EXPECT_LE(hint->heightForWidth(hint->width()), hint->height());
        // The three rectangles are put in the window's coordinates, since widgets with different
        // parents cannot be compared in their own.
        const QRect barRect(bar->mapTo(&h.window, QPoint()), bar->size());
        const QRect approveRect(approve->mapTo(&h.window, QPoint()), approve->size());
        const QRect hintRect(hint->mapTo(&h.window, QPoint()), hint->size());
        EXPECT_TRUE(barRect.contains(approveRect));
        EXPECT_TRUE(barRect.contains(hintRect));
        // If the hint's top is above the button's bottom the two share a line; stacked, the hint
        // starts below the button.
        EXPECT_EQ(hintRect.top() < approveRect.bottom(), row.hintBeside);
        // Beside the button the hint has the line's room: one line, not a wrapped column.
        if (row.hintBeside) {
            // The text's full length on one line has to fit into the label's width.
            EXPECT_GE(hint->width(), hint->fontMetrics().horizontalAdvance(hint->text()));
        }
    }
}

// At 760 the page stands beside the sidebar with some 500 of room: its rows kept their wide
// layout there, so the page scrolled sideways and cut Approve, Reject and Approve selected, in
// Arabic at its start edge. Short of room the rows stack as on a phone; wide, they stay.
TEST(ApprovalsPage, RowsFollowThePagesOwnRoomBesideTheSidebar)
{
    // The width given is the window's. The sidebar takes 256 of it, so 760 leaves about 504 for
    // the page and 1280 about 1024.
    const struct
    {
        const char *language;
        int window;
        bool stacked;
    } rows[] = {
        {"en", 760, true},
        {"ar", 760, true},
        {"en", 1280, false},
        {"ar", 1280, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.language) + " " + std::to_string(row.window));
        ApprovalsHarness h(kOwnerCapabilities, QString::fromLatin1(row.language));
        h.requests = "[" + requestJson("r1", "late_arrival", "Mona", "2026-05-09T08:00:00Z") + ","
                     + requestJson("r3", "late_arrival", "Sara", "2026-05-09T09:00:00Z") + "]";
        // As the app's frame: a sidebar, and the page in a scroll area beside it.
        auto *host = new QWidget;
        auto *line = new QHBoxLayout(host);
        line->setContentsMargins(0, 0, 0, 0);
        auto *sidebar = new QWidget(host);
        sidebar->setFixedWidth(256);
        line->addWidget(sidebar);
        auto *scroll = new QScrollArea(host);
        // A resizable scroll area gives the page the width of its viewport, but not less than the
        // page's minimum, so a page wider than the viewport is one that scrolls sideways.
        scroll->setWidgetResizable(true);
        line->addWidget(scroll, 1);
        h.window.setCentralWidget(host);
        h.window.resize(row.window, 800);
        h.page = approvalsPage(*h.container, scroll);
        // From here the scroll area owns the page.
        scroll->setWidget(h.page);
        h.window.show();
        settle();
        // Rows past the window's edge come late, so the buttons are not looked at until the queue
        // has stopped holding any back.
        platform::testing::settleUntil([&h] { return !h.queue() || !h.queue()->holding(); });
        settle();
        ASSERT_TRUE(h.queue());
        auto *reject = h.window.findChild<QWidget *>(QStringLiteral("approvals-reject"));
        ASSERT_TRUE(reject);
        // The reject button tells the layouts apart: an icon button in stacked rows, another kind
        // of button in wide ones.
        EXPECT_EQ(dynamic_cast<kit::DashIconButton *>(reject) != nullptr, row.stacked);
        // Nothing asks for more room than the scroll area shows: it never scrolls sideways.
        EXPECT_LE(h.page->width(), scroll->viewport()->width());
        // Buttons are mapped into the viewport and must lie within its rectangle, so one cut off
        // at either side fails, whichever way the language reads.
        const QRect shown = scroll->viewport()->rect();
        for (const char *name :
             {"approvals-approve", "approvals-reject", "approvals-approve-picked"})
            for (const QWidget *button :
                 h.window.findChildren<QWidget *>(QString::fromLatin1(name)))
                EXPECT_TRUE(shown.contains(
                    QRect(button->mapTo(scroll->viewport(), QPoint()), button->size())))
                    << name;
    }
}

// Opened narrow and widened, the rows kept their phone layout (icon-only reject, actions under
// the text) until something else rebuilt them; past the breakpoint they are laid out again.
TEST(ApprovalsPage, WideningPastThePhonesWidthLaysTheRowsOutAgain)
{
    ApprovalsHarness h(kOwnerCapabilities);
    h.requests = "[" + requestJson("r1", "late_arrival", "Mona", "2026-05-09T08:00:00Z") + "]";
    h.window.resize(420, 800);
    h.open();
    // Looked up each time, because a new layout may replace the button. A missing button also
    // gives false, so a check that expects false needs the button asserted first.
    const auto rejectIsIcon = [&h] {
        auto *reject = h.window.findChild<QWidget *>(QStringLiteral("approvals-reject"));
        return reject && dynamic_cast<kit::DashIconButton *>(reject) != nullptr;
    };
    ASSERT_TRUE(h.window.findChild<QWidget *>(QStringLiteral("approvals-reject")));
    EXPECT_TRUE(rejectIsIcon());
    // Just the window changes, with no new data and no section change, so the rows must follow the
    // width by themselves.
    h.window.resize(1280, 800);
    settle();
    ASSERT_TRUE(h.window.findChild<QWidget *>(QStringLiteral("approvals-reject")));
    EXPECT_FALSE(rejectIsIcon());
    // Back below the breakpoint, the phone layout has to return as well.
    h.window.resize(420, 800);
    settle();
    EXPECT_TRUE(rejectIsIcon());
}

} // namespace
} // namespace velto::team
