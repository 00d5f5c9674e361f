/*
 * Drives the staff requests inbox and its dialogs through a fake transport, then checks what
 * stands on screen against what was sent. A harness answers the list read from a string that a
 * test sets before it opens the page, because opening is what sends the first read. Its transport
 * can hold chosen routes, so that two decisions can be in flight at once and be let through one by
 * one. Dialogs are filled through their draft and saved directly, and the bodies recorded by the
 * transport are the final evidence. Widgets are found by object name, so those names are part of
 * what is tested.
 */
#include "team/requests_page.h"

#include "team/requests_dialogs.h"

#include "pages/form_dialog.h"
#include "pages/read_mark.h"
#include "pages/testing/area_fixture.h"
#include "pages/testing/held.h"
#include "pages/testing/many_rows.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/form_fields.h"
#include "kit/foundation/press.h"
#include "kit/saved_note.h"
#include "kit/select.h"
#include "pages/form_view.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/session/state.h"
#include "state/testing/fake_transport.h"

#include "api/client/staff_requests.h"
#include "api/exception.h"
#include "platform/future.h"

#include <QMainWindow>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace velto::team {
namespace {

using pages::testing::bodyOf;
using pages::testing::queryValue;
using pages::testing::settle;

// Holds the chosen routes' requests until the test lets each through.
class GatedTransport : public state::testing::FakeTransport
{
public:
    // A held request waits here before it reaches the base class, so its route handler has not run
    // and it has no answer until release(). The key is the method, a space and the path, as in
    // "PATCH /staff/requests/a/decision".
    QCoro::Task<api::ApiResponse> send(api::ApiRequest request) override
    {
        const QString route = request.method + QLatin1Char(' ') + request.path;
        if (gated.count(route)) {
            // One copy goes into the list and the coroutine awaits its own. release() completes
            // the listed copy, which wakes this one because copies of a completer share one
            // completion.
            platform::Completer<> gate;
            gates[route].push_back(gate);
            co_await gate;
        }
        // The request is moved from only here, after its method and path have been read for the
        // route key.
        co_return co_await FakeTransport::send(std::move(request));
    }
    // Lets one request through, the one that has waited longest on the route. With nobody waiting
    // it does nothing and leaves no credit behind: a request that comes later still waits for a
    // release of its own.
    void release(const QString &route)
    {
        auto &waiting = gates[route];
        if (waiting.empty())
            return;
        // The completer is copied out before its slot is erased, and the slot goes before the
        // completion. Completing may resume the waiting send at once, and the list must by then no
        // longer count it.
        const platform::Completer<> gate = waiting.front();
        waiting.erase(waiting.begin());
        gate.complete();
    }
    // Routes to hold, in the same "METHOD path" form that send() builds. A release frees one
    // request and leaves the route in this set, so a second request on it is held too.
    std::set<QString> gated;
    // The requests still waiting on each route, oldest first. The size of an entry tells how many
    // have been sent and not yet let through, which is how a test proves that a request left the
    // page.
    std::map<QString, std::vector<platform::Completer<>>> gates;
};

// Builds one request by joining text, so the arguments must already be valid inside JSON strings.
// The id also makes the employee's, "a" giving "e-a". `extra` is put before the closing brace and
// has to bring its own leading comma, as in ,"is_own":true.
std::string requestJson(const char *id, const char *kind, const char *status,
                        const std::string &extra = {})
{
    return std::string(R"({"id":")") + id + R"(","org_id":"o1","employee_id":"e-)" + id
           + R"(","employee_name":"Mona","kind":")" + kind + R"(","status":")" + status
           + R"(","on_date":"2026-05-10","created_at":"2026-05-09T08:00:00Z",)"
             R"("updated_at":"2026-05-09T08:00:00Z","is_half_day":false)"
           + extra + "}";
}

// The first employee carries the user id "u-layla". Tests that override the session's user with
// that id make "e-me" the person filing, while "e-other" has no user id and so stands for somebody
// else.
const char *kEmployeesAnswer = R"([
 {"id":"e-me","org_id":"o1","name":"Layla","user_id":"u-layla","kind":"app","branch_ids":["b1"],
  "cant_work_days":[],"created_at":"2026-01-01T10:00:00Z","employment_status":"active",
  "pay_method":"cash","app_access":true,"advance_within_cap":true,"on_payroll":true,"salary_set":true,
  "updated_at":"2026-01-01T10:00:00Z"},
 {"id":"e-other","org_id":"o1","name":"Omar","kind":"manual","branch_ids":["b1"],
  "cant_work_days":[],"created_at":"2026-01-01T10:00:00Z","employment_status":"active",
  "pay_method":"cash","app_access":false,"advance_within_cap":true,"on_payroll":true,"salary_set":true,
  "updated_at":"2026-01-01T10:00:00Z"}])";

// The fixture for the inbox tests. Construction prepares answers, capabilities and language but
// shows no page; a test then adjusts `list`, the routes and the gates, and calls open().
struct RequestsHarness : pages::testing::AreaFixture
{
    // Parent of the page and of the dialogs. As a member of the derived struct it is destroyed
    // before the base fixture, so its widgets go while the fixture's container is still held.
    QMainWindow window;
    std::shared_ptr<GatedTransport> gated = std::make_shared<GatedTransport>();
    // The body answered to each read of the list. The route looks at it when a request arrives, so
    // a change after opening shows with the next read and not before.
    std::string list = "[]";

    // The default capabilities let the user decide on leave and file it. `extra` replaces
    // providers in the container, for example to say whose session it is.
    explicit RequestsHarness(QList<QString> caps
                             = {QStringLiteral("hr.leave.edit"), QStringLiteral("hr.leave.create")},
                             std::vector<platform::Override> extra = {},
                             const QString &language = QStringLiteral("en"))
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("team")))
    {
        capabilities = std::move(caps);
        // The fixture's handler is carried over before the transport pointer is replaced. The
        // other way round the gated transport would be handed its own handler, and the routes set
        // below would answer nothing.
        gated->handler = transport->handler;
        transport = gated;
        // The handler captures `this`, so the harness must stay where it was built.
        routes[QStringLiteral("GET /staff/requests")]
            = [this](const api::ApiRequest &) { return state::testing::jsonAnswer(list); };
        answer(QStringLiteral("GET /staff/employees"), kEmployeesAnswer);
        start(language, std::move(extra));
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 900);
    }
    // Builds the page and lets its first read be answered. It is apart from the constructor so
    // that a test can set the list, the answers and the held routes first.
    void open()
    {
        auto *host = new QWidget;
        window.setCentralWidget(host);
        auto *layout = new QVBoxLayout(host);
        layout->addWidget(requestsPage(*container, host));
        window.show();
        settle();
    }
    // Null before open(), so tests call it only once the page stands.
    [[nodiscard]] RequestsInbox *inbox() const
    {
        return dynamic_cast<RequestsInbox *>(
            window.findChild<QWidget *>(QStringLiteral("requests-inbox")));
    }
    // Looks for a named control inside one request's row. Null means either that the row is absent
    // or that it lacks the control, so a test that expects a control to be absent has to prove the
    // row first.
    [[nodiscard]] QWidget *in(const QString &id, const char *name) const
    {
        QWidget *row = window.findChild<QWidget *>(QStringLiteral("requests-row-") + id);
        return row ? row->findChild<QWidget *>(QString::fromLatin1(name)) : nullptr;
    }
    // Finds an open dialog by its object name. A test that opens the same kind twice must ask
    // again for the second, since the pointer belongs to the first.
    [[nodiscard]] pages::FormDialog *dialog(const char *name) const
    {
        return dynamic_cast<pages::FormDialog *>(
            window.findChild<QWidget *>(QString::fromLatin1(name)));
    }
    // Each decision sent, as its path, a space and its body, in the order the transport recorded
    // them. Joined this way, one string comparison covers both the target and the content.
    [[nodiscard]] std::vector<std::string> patches() const
    {
        std::vector<std::string> all;
        for (const api::ApiRequest &request : transport->requests) {
            if (request.method == u"PATCH")
                all.push_back(request.path.toStdString() + " " + bodyOf(request));
        }
        return all;
    }
};

// 100,000 requests made a row each: the inbox shows the first and tells the rest.
TEST(RequestsInbox, AHundredThousandRequestsShowTheFirstAndTellTheRest)
{
    RequestsHarness h;
    // Set before open(), which sends the read this answers. Rows are named by request id, so the
    // {i} in the id is there to tell one from the next.
    h.list = pages::testing::manyRows(requestJson("r{i}", "leave", "pending"));
    h.open();
    auto *list = h.window.findChild<QWidget *>(QStringLiteral("requests-list"));
    ASSERT_NE(list, nullptr);
    pages::testing::expectFirstRowsAndTheRestTold(*list, QStringLiteral("requests-row-"));
}

// The pending requests read again in vain stayed on screen unmarked: a line over them says they
// are kept from an earlier answer, with the time and Retry, in either language; another filter's
// own answer takes it away, and so does the next answer of the first.
TEST(RequestsInbox, RequestsKeptFromAnEarlierAnswerAfterAFailedReadAreMarked)
{
    // The language is fixed when the harness starts its container, so each one gets a harness of
    // its own.
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        RequestsHarness h({QStringLiteral("hr.leave.edit"), QStringLiteral("hr.leave.create")}, {},
                          QString::fromLatin1(language));
        h.list = "[" + requestJson("r1", "leave", "pending") + "]";
        h.open();
        auto *line = dynamic_cast<pages::ReadMarkLine *>(
            h.window.findChild<QWidget *>(QStringLiteral("read-mark-line")));
        ASSERT_NE(line, nullptr);
        // The starting state has to be unmarked, or the wait for a mark further down would end at
        // once and prove nothing.
        EXPECT_EQ(line->note(), nullptr);
        // Turns the event loop up to 40 times until the mark is there or gone. It reports nothing
        // when the turns run out; the check after each call does that.
        const auto waitFor = [&line](bool marked) {
            for (int i = 0; i < 40 && (line->note() != nullptr) != marked; ++i)
                settle(20);
        };
        // Captured by reference in the route below, so flipping it changes the next answer without
        // setting the route again.
        bool down = true;
        // A copy of the handler in place, taken before the route is replaced, to answer the reads
        // that are meant to succeed.
        const auto answered = h.routes[QStringLiteral("GET /staff/requests")];
        h.routes[QStringLiteral("GET /staff/requests")]
            = [&down, answered](const api::ApiRequest &request) -> api::ApiResponse {
            // Only the pending list fails. The "__all__" filter sends no status, so it is answered
            // even while `down` is true, and the last step of this test depends on that.
            if (down && queryValue(request, QStringLiteral("status")) == u"pending")
                throw api::ApiException(500, std::nullopt, QStringLiteral("down"), {});
            return answered(request);
        };
        // Reads again exactly the list on screen, whose provider is picked by the inbox's current
        // kind and status.
        h.container->invalidate(requestsReadFor(h.inbox()->key()));
        waitFor(true);
        ASSERT_NE(line->note(), nullptr);
        EXPECT_TRUE(line->isVisibleTo(&h.window));
        pages::testing::expectSaysHeld(line->note()->text(), h.container->read(state::tProvider));
        // The failed read must not empty the list: the row from the first answer is still there
        // under the mark.
        EXPECT_NE(h.window.findChild<QWidget *>(QStringLiteral("requests-row-r1")), nullptr);

        // Restored before Retry is pressed, or the retried read would fail as well and the mark
        // would rightly stay.
        down = false;
        ASSERT_NE(line->note()->retryButton(), nullptr);
        line->note()->retryButton()->activate();
        waitFor(false);
        EXPECT_EQ(line->note(), nullptr);

        // Failed a second time and left failing, so that the mark can go only because the other
        // filter has an answer of its own, not because the pending list recovered.
        down = true;
        h.container->invalidate(requestsReadFor(h.inbox()->key()));
        waitFor(true);
        ASSERT_NE(line->note(), nullptr);
        h.inbox()->setFilter(QStringLiteral("__all__"), std::nullopt);
        waitFor(false);
        EXPECT_EQ(line->note(), nullptr);
    }
}

// The harness answers an empty list to each filter, so the page shows its empty state throughout.
// What changes is the query that went out and whether a way back to the pending list is offered.
TEST(RequestsInbox, FiltersReadTheirOwnListAndTheEmptyStatesDiffer)
{
    RequestsHarness h;
    h.open();
    auto reads = h.sent(QStringLiteral("GET"), QStringLiteral("/staff/requests"));
    // One read for opening. sent() returns the reads since the start, so the next filter's read is
    // the second, at index 1.
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(queryValue(reads[0], QStringLiteral("status")), QStringLiteral("pending"));
    // The key takes the kind first and the status second, while setFilter() takes the status
    // first.
    EXPECT_EQ(h.inbox()->key(), (RequestsKey{std::nullopt, QStringLiteral("pending")}));
    // The pending list of every kind shows no way back, there being nowhere to go back to.
    ASSERT_NE(h.window.findChild<QWidget *>(QStringLiteral("requests-empty")), nullptr);
    EXPECT_EQ(h.window.findChild<QWidget *>(QStringLiteral("requests-show-pending")), nullptr);

    // "__all__" is the select's own word for any status and does not go on the wire: the read it
    // causes has an empty status and the kind alone.
    h.inbox()->setFilter(QStringLiteral("__all__"), QStringLiteral("mission"));
    settle();
    reads = h.sent(QStringLiteral("GET"), QStringLiteral("/staff/requests"));
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_TRUE(queryValue(reads[1], QStringLiteral("status")).isEmpty());
    EXPECT_EQ(queryValue(reads[1], QStringLiteral("kind")), QStringLiteral("mission"));
    auto *back = dynamic_cast<kit::DashButton *>(
        h.window.findChild<QWidget *>(QStringLiteral("requests-show-pending")));
    ASSERT_NE(back, nullptr);
    // One press undoes both choices, the status back to pending and the kind back to all.
    back->activate();
    settle();
    EXPECT_EQ(h.inbox()->status(), QStringLiteral("pending"));
    EXPECT_EQ(h.inbox()->kind(), std::nullopt);
}

// Resting on a kind in the kind select warms that kind's list under the status shown, as the
// status segments do, so the press shows its rows at once.
TEST(RequestsInbox, EachKindOptionWarmsItsListUnderTheStatusShown)
{
    RequestsHarness h;
    h.open();
    // Moved off the pending list first, so that the warmed reads prove they take the status shown
    // and not the one the page opens on.
    h.inbox()->setFilter(QStringLiteral("approved"), std::nullopt);
    settle();
    auto *select = h.window.findChild<kit::DashSelect *>(QStringLiteral("requests-kind"));
    ASSERT_NE(select, nullptr);
    // The options exist only while the list is open, so the select is opened before its rows are
    // looked for.
    select->trigger()->activate();
    settle();
    ASSERT_NE(select->openList(), nullptr);
    // Counts the reads made so far. Whatever comes after this index was caused by resting on an
    // option.
    const auto before = h.sent(QStringLiteral("GET"), QStringLiteral("/staff/requests")).size();
    // Signals the intent to press without pressing, which should read the option's list and leave
    // the filter alone.
    for (kit::DashPressable *row : select->openList()->findChildren<kit::DashPressable *>())
        row->fireIntent();
    settle();
    const auto reads = h.sent(QStringLiteral("GET"), QStringLiteral("/staff/requests"));
    // A set, so a kind read twice counts once. Had the all-kinds option been read again, its empty
    // kind would stand in the set and the comparison would fail.
    std::set<QString> warmed;
    for (std::size_t i = before; i < reads.size(); ++i) {
        EXPECT_EQ(queryValue(reads[i], QStringLiteral("status")), QStringLiteral("approved"));
        warmed.insert(queryValue(reads[i], QStringLiteral("kind")));
    }
    // Every kind but all kinds, whose list is the one on screen.
    EXPECT_EQ(warmed,
              (std::set<QString>{QStringLiteral("leave"), QStringLiteral("late_arrival"),
                                 QStringLiteral("early_departure"), QStringLiteral("excuse"),
                                 QStringLiteral("mission"), QStringLiteral("correction")}));
    // Warmed, not chosen.
    EXPECT_EQ(h.inbox()->kind(), std::nullopt);
}

// Eight requests differ by status, kind or one flag, and the table says which of the three buttons
// each row then has.
TEST(RequestsInbox, WhatEachRowOffers)
{
    RequestsHarness h;
    h.list = "[" + requestJson("a", "late_arrival", "pending") + ","
             + requestJson("b", "late_arrival", "pending", R"(,"can_decide":false)") + ","
             + requestJson("c", "late_arrival", "pending", R"(,"is_own":true)") + ","
             + requestJson("d", "leave", "pending", R"(,"month_closed":true)") + ","
             + requestJson("e", "leave", "approved", R"(,"month_closed":true)") + ","
             + requestJson("f", "correction", "approved") + ","
             + requestJson("g", "leave", "approved") + "," + requestJson("h", "leave", "rejected")
             + "]";
    h.open();
    struct Case
    {
        const char *id;
        bool approve;
        bool reject;
        bool cancel;
    };
    // A pending request with no flags (a) offers all three. Being barred from deciding (b) or
    // owning the request (c) leaves only cancel, and a closed month (d) takes approve alone. An
    // approved leave (g) can still be cancelled, but not in a closed month (e), nor if it is a
    // correction (f). A rejected one (h) offers nothing.
    const Case cases[] = {
        {"a", true, true, true},   {"b", false, false, true},  {"c", false, false, true},
        {"d", false, true, true},  {"e", false, false, false}, {"f", false, false, false},
        {"g", false, false, true}, {"h", false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const QString id = QString::fromLatin1(c.id);
        // in() gives null for an absent row too, so without this check the rows that expect no
        // buttons would pass on an empty page.
        ASSERT_NE(h.window.findChild<QWidget *>(QStringLiteral("requests-row-") + id), nullptr);
        EXPECT_EQ(h.in(id, "requests-approve") != nullptr, c.approve);
        EXPECT_EQ(h.in(id, "requests-reject") != nullptr, c.reject);
        EXPECT_EQ(h.in(id, "requests-cancel") != nullptr, c.cancel);
    }
}

// A row's actions stand beside its texts on a wide window and under them on a narrow one, and a
// window resized past the phone's breakpoint lays the rows out again: built once, they kept the
// width they were opened at.
TEST(RequestsInbox, ARowsActionsFollowTheWindowPastThePhoneBreakpoint)
{
    RequestsHarness h;
    h.list = "[" + requestJson("a", "late_arrival", "pending") + "]";
    h.open();
    // Maps the button's top into the row and compares it with the row's middle: in a row 100 high,
    // a top at 50 or more counts as under the texts.
    const auto actionsUnderTexts = [&] {
        QWidget *row = h.window.findChild<QWidget *>(QStringLiteral("requests-row-a"));
        QWidget *approve = h.in(QStringLiteral("a"), "requests-approve");
        EXPECT_NE(approve, nullptr);
        return approve && approve->mapTo(row, QPoint(0, 0)).y() >= row->height() / 2;
    };
    EXPECT_FALSE(actionsUnderTexts());
    // Narrow first and then wide again, so the layout is checked in both directions. 700 is below
    // the breakpoint of 760 and expects the actions underneath; 1280 is above it and expects them
    // beside.
    for (const int width : {700, 1280}) {
        SCOPED_TRACE(width);
        h.window.resize(width, 900);
        settle();
        EXPECT_EQ(actionsUnderTexts(), width < 760);
    }
}

// Both decisions are held by the gated transport, which makes it visible that the second is sent
// before the first is answered and that each row is busy on its own account.
TEST(RequestsInbox, EachRowsApprovalRunsOnItsOwn)
{
    RequestsHarness h;
    h.list = "[" + requestJson("a", "late_arrival", "pending") + ","
             + requestJson("b", "late_arrival", "pending") + "]";
    for (const char *id : {"a", "b"}) {
        const QString route = QStringLiteral("PATCH /staff/requests/") + QLatin1String(id)
                              + QStringLiteral("/decision");
        h.answer(route, requestJson(id, "late_arrival", "approved"));
        // Held before the page opens, so neither decision can be answered until the test releases
        // it.
        h.gated->gated.insert(route);
    }
    h.open();
    h.inbox()->approve(api::StaffRequest::fromJson(
        boost::json::parse(requestJson("a", "late_arrival", "pending")).as_object()));
    settle();
    EXPECT_TRUE(h.inbox()->busy(QStringLiteral("a")));
    // The second late arrival goes while the first still waits for its answer.
    h.inbox()->approve(api::StaffRequest::fromJson(
        boost::json::parse(requestJson("b", "late_arrival", "pending")).as_object()));
    settle();
    // One request waiting on each route: the second left without queueing behind the first, and
    // neither was sent twice.
    EXPECT_EQ(h.gated->gates[QStringLiteral("PATCH /staff/requests/a/decision")].size(), 1u);
    EXPECT_EQ(h.gated->gates[QStringLiteral("PATCH /staff/requests/b/decision")].size(), 1u);
    // Answering the first frees its row only; the second stays busy until its own release.
    h.gated->release(QStringLiteral("PATCH /staff/requests/a/decision"));
    settle();
    EXPECT_FALSE(h.inbox()->busy(QStringLiteral("a")));
    EXPECT_TRUE(h.inbox()->busy(QStringLiteral("b")));
    h.gated->release(QStringLiteral("PATCH /staff/requests/b/decision"));
    settle();
    EXPECT_FALSE(h.inbox()->busy(QStringLiteral("b")));
    // Recorded first because it was released first: a held request gets to the recording base
    // class only after its gate opens.
    EXPECT_EQ(h.patches()[0], R"(/staff/requests/a/decision {"status":"approved"})");
}

// An answer given to the pay question while filing for oneself must be dropped when somebody else
// is picked, or that person's leave would carry a choice that was not made for them.
TEST(RequestsInbox, APayChoiceForOneselfDoesNotGoWithTheNextPersonPicked)
{
    // The question needs both the right to approve one's own requests and a session user who
    // matches an employee; "u-layla" makes "e-me" that employee.
    RequestsHarness h({QStringLiteral("hr.leave.edit"), QStringLiteral("hr.leave.create"),
                       QStringLiteral("hr.requests.self_approve")},
                      {state::sessionUserIdProvider.overrideWithValue(
                          std::optional<QString>(QStringLiteral("u-layla")))});
    h.answer(QStringLiteral("POST /staff/requests"), requestJson("n", "leave", "pending"));
    h.open();
    (void)showNewRequestDialog(&h.window, *h.container);
    settle();
    pages::FormDialog *dialog = h.dialog("new-request");
    ASSERT_NE(dialog, nullptr);
    // A reference into the dialog, so it is used only up to the last save below.
    state::FormDraft &draft = dialog->draft();
    (void)draft.setValue(QStringLiteral("kind"), QStringLiteral("leave"));
    (void)draft.setValue(QStringLiteral("employee"), QStringLiteral("e-me"));
    settle();
    // For oneself the question shows, and the leave waits for its answer.
    EXPECT_TRUE(draft.value(QStringLiteral("self_pay")).toBool());
    dialog->save();
    settle();
    // The unanswered question stops the save before anything goes out.
    EXPECT_TRUE(h.sent(QStringLiteral("POST"), QStringLiteral("/staff/requests")).empty());
    (void)draft.setValue(QStringLiteral("pay"), QStringLiteral("unpaid"));
    (void)draft.setValue(QStringLiteral("employee"), QStringLiteral("e-other"));
    settle();
    // The form works this value out again from the employee picked; nothing here sets it directly.
    EXPECT_FALSE(draft.value(QStringLiteral("self_pay")).toBool());
    dialog->save();
    settle();
    const auto posts = h.sent(QStringLiteral("POST"), QStringLiteral("/staff/requests"));
    ASSERT_EQ(posts.size(), 1u);
    // The draft was given "unpaid" just before the person changed, and still the body has no
    // is_paid at all.
    EXPECT_EQ(bodyOf(posts[0]).find("is_paid"), std::string::npos) << bodyOf(posts[0]);
    // The test sets no end date, so this one was filled in by the form.
    EXPECT_NE(bodyOf(posts[0]).find(R"("end_date":"2026-05-12")"), std::string::npos);
}

// Runs the cancel dialog twice on the same request. The last argument says whether the request is
// the user's own, which decides if an empty note may be sent.
TEST(RequestsInbox, CancellingSomeoneElsesRequestNeedsANote)
{
    RequestsHarness h;
    const std::string pending = requestJson("a", "leave", "pending");
    h.answer(QStringLiteral("PATCH /staff/requests/a/decision"), pending);
    h.open();
    const auto request = api::StaffRequest::fromJson(boost::json::parse(pending).as_object());
    (void)showCancelRequestDialog(&h.window, *h.container, request, false);
    settle();
    pages::FormDialog *dialog = h.dialog("cancel-request");
    ASSERT_NE(dialog, nullptr);
    dialog->save();
    settle();
    // Saved with the note still empty: the dialog refuses by itself and sends nothing.
    EXPECT_TRUE(h.patches().empty());
    (void)dialog->draft().setValue(QStringLiteral("note"), QStringLiteral(" wrong day "));
    dialog->save();
    settle();
    ASSERT_EQ(h.patches().size(), 1u);
    // The spaces around the typed note are trimmed before it is sent. The whole text is compared,
    // so the order of the members matters too.
    EXPECT_EQ(h.patches()[0],
              R"(/staff/requests/a/decision {"note":"wrong day","status":"cancelled"})");

    // One's own pending request goes without a note.
    (void)showCancelRequestDialog(&h.window, *h.container, request, true);
    settle();
    dialog = h.dialog("cancel-request");
    ASSERT_NE(dialog, nullptr);
    dialog->save();
    settle();
    ASSERT_EQ(h.patches().size(), 2u);
    // The member is sent as null when no note is given, not left out of the body.
    EXPECT_EQ(h.patches()[1], R"(/staff/requests/a/decision {"note":null,"status":"cancelled"})");
}

// An excuse says under its end time that it cannot run past midnight; the other kinds do not.
// A new request opens on a late arrival by 14:00 with nothing to file until a person is picked;
// a leave's own questions stand in a bordered box that no other kind shows.
TEST(RequestsInbox, ANewRequestWaitsForAPersonAndBoxesALeavesQuestions)
{
    RequestsHarness h;
    h.open();
    (void)showNewRequestDialog(&h.window, *h.container);
    settle();
    pages::FormDialog *dialog = h.dialog("new-request");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->draft().value(QStringLiteral("kind")), QStringLiteral("late_arrival"));
    EXPECT_EQ(dialog->draft().value(QStringLiteral("to_time")), QStringLiteral("14:00"));
    // Everything but the person has a starting value, so picking one is enough to make the save
    // active.
    EXPECT_FALSE(dialog->saveButton()->isActive());
    (void)dialog->draft().setValue(QStringLiteral("employee"), QStringLiteral("e-other"));
    settle();
    EXPECT_TRUE(dialog->saveButton()->isActive());

    // The box exists while another kind is chosen and is merely hidden, so it can be found before
    // leave is picked.
    auto *box = dialog->findChild<QWidget *>(QStringLiteral("new-request-leave"));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isVisibleTo(dialog));
    (void)dialog->draft().setValue(QStringLiteral("kind"), QStringLiteral("leave"));
    (void)dialog->draft().setValue(QStringLiteral("half_day"), true);
    settle();
    EXPECT_TRUE(box->isVisibleTo(dialog));
    // Checks parentage and not visibility: the three questions belong to the box, so they come and
    // go with it.
    for (const char *key : {"half_day", "leave_half", "pay"})
        EXPECT_TRUE(box->isAncestorOf(dialog->form()->fieldWidget(QString::fromLatin1(key))))
            << key;
    // The date stays outside the box, or it would vanish whenever another kind hides the box.
    EXPECT_FALSE(box->isAncestorOf(dialog->form()->fieldWidget(QStringLiteral("on_date"))));
    (void)dialog->draft().setValue(QStringLiteral("kind"), QStringLiteral("mission"));
    settle();
    EXPECT_FALSE(box->isVisibleTo(dialog));
}

// Walks the kind back and forth and compares the message under the end time with the translated
// hint.
TEST(RequestsInbox, AnExcuseSaysItEndsBeforeMidnight)
{
    RequestsHarness h;
    h.open();
    (void)showNewRequestDialog(&h.window, *h.container);
    settle();
    pages::FormDialog *dialog = h.dialog("new-request");
    ASSERT_NE(dialog, nullptr);
    const QString hint
        = h.container->read(state::tProvider)(QStringLiteral("staff.excuseMidnightHint"));
    // Gives an empty text unless both the field and its message show, so a hint left over in a
    // hidden label does not count.
    const auto under = [dialog] {
        auto *field = qobject_cast<kit::DashFormField *>(
            dialog->form()->fieldWidget(QStringLiteral("to_time")));
        return field && field->isVisibleTo(dialog) && field->messageWidget()->isVisibleTo(dialog)
                   ? field->messageWidget()->text()
                   : QString();
    };
    // Late arrival comes again after the excuse, to prove that the hint is taken away and not just
    // absent at the start.
    for (const auto &[kind, hinted] : {std::pair{"late_arrival", false}, std::pair{"excuse", true},
                                       std::pair{"late_arrival", false}}) {
        SCOPED_TRACE(kind);
        (void)dialog->draft().setValue(QStringLiteral("kind"), QString::fromLatin1(kind));
        settle();
        EXPECT_EQ(under() == hint, hinted) << under().toStdString();
    }
}

// The pay question stands only for a leave one files for oneself with the right to approve it at
// once; unanswered, the save sends nothing and says so under the question, and the answer goes.
TEST(RequestsInbox, ThePayQuestionIsAskedOnlyOfALeaveApprovedAtOnce)
{
    // Each row changes one condition from the first: the right to approve one's own requests is
    // dropped, or the leave is filed for someone else. The question is expected only when both
    // hold.
    const struct
    {
        const char *name;
        bool selfApprove;
        const char *employee;
        bool asked;
    } rows[] = {
        {"oneself with the right", true, "e-me", true},
        {"oneself without it", false, "e-me", false},
        {"someone else", true, "e-other", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QList<QString> caps{QStringLiteral("hr.leave.edit"), QStringLiteral("hr.leave.create")};
        if (row.selfApprove)
            caps << QStringLiteral("hr.requests.self_approve");
        RequestsHarness h(caps, {state::sessionUserIdProvider.overrideWithValue(
                                    std::optional<QString>(QStringLiteral("u-layla")))});
        h.answer(QStringLiteral("POST /staff/requests"), requestJson("n", "leave", "approved"));
        h.open();
        (void)showNewRequestDialog(&h.window, *h.container);
        settle();
        pages::FormDialog *dialog = h.dialog("new-request");
        ASSERT_NE(dialog, nullptr);
        (void)dialog->draft().setValue(QStringLiteral("kind"), QStringLiteral("leave"));
        (void)dialog->draft().setValue(QStringLiteral("employee"),
                                       QString::fromLatin1(row.employee));
        settle();
        auto *question = qobject_cast<kit::DashFormField *>(
            dialog->form()->fieldWidget(QStringLiteral("pay")));
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->isVisibleTo(dialog), row.asked);
        // Asks the transport anew on each call, since the count is compared before and after the
        // answer.
        const auto posts
            = [&h] { return h.sent(QStringLiteral("POST"), QStringLiteral("/staff/requests")); };
        dialog->save();
        settle();
        if (!row.asked) {
            ASSERT_EQ(posts().size(), 1u);
            // When the question is not asked, the first save goes through and the body leaves
            // is_paid out, even for one's own leave.
            EXPECT_EQ(bodyOf(posts()[0]).find("is_paid"), std::string::npos);
            continue;
        }
        EXPECT_TRUE(posts().empty());
        EXPECT_EQ(question->message(), std::optional<QString>(h.container->read(state::tProvider)(
                                           QStringLiteral("staff.payChoiceNeeded"))));
        // The first segment is the paid one, as the body sent below shows.
        dialog->form()->segments(QStringLiteral("pay"))->segments().at(0)->activate();
        settle();
        // The complaint goes with the answer itself, before another save.
        EXPECT_FALSE(question->message().has_value());
        dialog->save();
        settle();
        ASSERT_EQ(posts().size(), 1u);
        EXPECT_NE(bodyOf(posts()[0]).find(R"("is_paid":true)"), std::string::npos)
            << bodyOf(posts()[0]);
    }
}

} // namespace
} // namespace velto::team
