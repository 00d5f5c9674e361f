/*
 * Drives the customer sheet and the dialogs around it as real widgets in a window, with scripted
 * service answers, and checks both what is shown and what was sent. A harness holds a table from
 * "METHOD /path" to an answer or a handler; a test adjusts that table, opens the sheet or a
 * dialog, acts on it, and lets the event loop settle before looking. Widgets are then found by
 * object name and requests are read back through sent(). Answers for a first read have to be in
 * place before the sheet or dialog opens. The sheet's parameterised tests run once in English and
 * once in Arabic, so they cover both reading directions.
 */
#include "customers/data/people_queries.h"
#include "customers/dialogs.h"
#include "customers/sections.h"
#include "customers/sheet.h"
#include "kit/foundation/wrap_text.h"
#include "kit/more_row.h"
#include "kit/saved_note.h"
#include "pages/read_mark.h"
#include "pages/testing/held.h"

#include "pages/testing/area_fixture.h"
#include "pages/testing/ink.h"
#include "platform/testing/run_task.h"

#include "api/exception.h"
#include "design/clipped_text.h"
#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/popover.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "state/data/header_transport.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/ports/till.h"
#include "state/testing/till_port.h"
#include "state/testing/time_port.h"

#include <QApplication>
#include <QTest>

#include <QLabel>
#include <QMainWindow>

#include <QPointer>

#include <QScrollArea>

#include <QScrollBar>

#include <gtest/gtest.h>

namespace velto::customers {
namespace {

using pages::testing::bodyOf;
using pages::testing::settle;

// Several tests lean on details of this answer. One id in merged_from gives the singular phrase,
// the missing locale, birthday and source give the three "not given" rows, and the order id is
// longer than the eight characters shown. recent_orders has to stay the last field, because the
// test with 100,000 rows replaces everything from there to the end. It also serves as the answer
// to create, edit and merge requests.
const char *kCustomer = R"({"customer":{"id":"c1","name":"Mona Adel","phone":"01012345678",
    "is_member":true,"orders_count":4,"total_spent":250000,"created_at":"2025-01-02T10:00:00Z",
    "updated_at":"2025-01-02T10:00:00Z","last_order_at":"2026-05-01T10:00:00Z"},
    "merged_from":["c9"],"recent_orders":[{"id":"order-123456789","branch_id":"b1",
    "branch_name":"Zamalek","status":"completed","total_amount":12500,
    "created_at":"2026-05-01T10:00:00Z"}]})";

// The member's name differs from the one in kCustomer, so the sheet's title tells which answer it
// was taken from. Entry e2 gives back the 20 points that e1 took and points at it through
// reverses_id, which makes e1 the undone redemption in the ledger.
const char *kMember
    = R"({"member":{"balance":40,"can_redeem":false,"enrolled_at":"2025-02-01T10:00:00Z",
    "id":"c1","lifetime_points":120,"lifetime_visits":3,"locale":"ar","mode":"points",
    "name":"Mona A.","next_reward_cost":100,"org_id":"o1","phone":"01099998888",
    "points_balance":40,"points_to_next_reward":60,"progress_to_next":40,"rewards_ready":0,
    "visits_balance":0},"ledger":[
    {"branch_id":"b1","branch_name":"Zamalek","created_at":"2026-05-01T10:00:00Z","currency":"points",
     "id":"e1","kind":"redeem","points":-20,"source":"redemption","order_id":"o1",
     "reward_name":"Free Latte"},
    {"branch_id":"b1","created_at":"2026-05-02T10:00:00Z","currency":"points","id":"e2",
     "kind":"reverse_redeem","points":20,"source":"refund","reverses_id":"e1"}]})";

// The capabilities of a user who sees every section the sheet tests look for. The members-only
// test leaves this list aside and passes loyalty.members.list alone, which is not in here.
const QList<QString> kAll{
    QStringLiteral("customers.view"),           QStringLiteral("customers.edit"),
    QStringLiteral("customers.merge"),          QStringLiteral("customers.erase"),
    QStringLiteral("customers.addresses.view"), QStringLiteral("loyalty.read"),
    QStringLiteral("loyalty.points.adjust"),    QStringLiteral("bookings.read")};

// Holds the window, the scripted answers and the sheet's route for one test. The callback made in
// open() keeps a pointer to this object, so a harness has to stay where it was built for as long
// as the sheet lives.
struct SheetHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    // Ids handed to the sheet's openOrder callback, in the order they came; a test reads it to see
    // which order was asked for.
    std::vector<QString> openedOrders;
    // The sheet's route; it deletes itself once closed.
    QPointer<kit::DashOverlayRoute> route;

    // Sets things up in a fixed order: capabilities and default answers, then start(), then the
    // window, which has its container before any sheet or dialog is built inside it. No sheet is
    // opened here, so a test can still change the answers first.
    SheetHarness(QList<QString> caps, const QString &language)
        : AreaFixture(pages::testing::bundledAreaStrings())
    {
        capabilities = std::move(caps);
        // These are defaults. A test that answers the same key again before open() gets its own
        // answer instead, as the one with the unbroken name does.
        answer(QStringLiteral("GET /customers/c1"), kCustomer);
        answer(QStringLiteral("GET /loyalty/members/c1"), kMember);
        // The label is two spaces, so the sheet has to treat it as no label at all. The three uses
        // are a number for which Arabic has its own plural form, and CountsTakeTheirPluralForm
        // looks for that phrase.
        answer(QStringLiteral("GET /customers/c1/addresses"),
               R"([{"id":"a1","channel":"pickup","label":"  ","address_line":"12 Nile St",
                   "use_count":3,"last_used_at":"2026-04-01T10:00:00Z","customer_id":"c1",
                   "created_at":"2026-01-01T10:00:00Z"}])");
        // A handler and not a fixed answer, because its length follows the query: limit=10 gives
        // bk0 to bk9 and limit=20 gives bk0 to bk19. A limit that is not a number reads as 0 and
        // gives an empty list.
        routes[QStringLiteral("GET /customers/c1/bookings")] = [](const api::ApiRequest &request) {
            // Exactly the limit asked for, so more can be asked.
            const int limit = pages::testing::queryValue(request, QStringLiteral("limit")).toInt();
            std::string json = "[";
            // The comma is written before each booking but the first, so none trails after the
            // last one, which JSON does not allow.
            for (int i = 0; i < limit; ++i)
                json += std::string(i ? "," : "") + R"({"id":"bk)" + std::to_string(i)
                        + R"(","branch_id":"b1","starts_at":"2026-03-01T23:30:00Z",
                    "ends_at":"2026-03-02T01:00:00Z","held_from":"2026-03-01T23:00:00Z",
                    "party_size":4,"status":"confirmed","created_at":"2026-02-01T10:00:00Z",
                    "guest_name":"Mona","guest_phone":"","locale":"en","org_id":"o1",
                    "source":"host","updated_at":"2026-02-01T10:00:00Z","needs_table":false,
                    "phone_verified":false,"table_ids":[],"table_labels":[]})";
            return state::testing::jsonAnswer(json + "]");
        };
        // The till rules read phone numbers, as the app's do.
        start(language, {state::tillPortProvider.overrideWithValue(std::shared_ptr<state::TillPort>(
                            std::make_shared<state::testing::LocalTillPort>()))});
        // Set on the window so that the widgets built inside inherit it. Any language but "ar"
        // reads left to right.
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        // The window gets a plain pointer and no ownership. The container belongs to the base
        // fixture, and base members are destroyed after those of this struct, so it outlives the
        // window and the widgets that read from it.
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
        // The window owns this empty widget. It is the opener the sheet and the dialogs are shown
        // from, and one test also finds the toast layer through it.
        window.setCentralWidget(new QWidget);
        // The tests check visibility, keyboard focus and laid-out sizes, which mean nothing on a
        // window that was never shown.
        window.show();
    }
    // Opens the sheet of customer c1 and waits for its first reads. The result is null when no
    // such sheet stands in the window, so callers assert it before use. With readOnly the sheet
    // offers no actions.
    CustomerSheet *open(bool readOnly = false)
    {
        CustomerSheetOptions options;
        options.readOnly = readOnly;
        options.openOrder = [this](const QString &id) { openedOrders.push_back(id); };
        route
            = showCustomerSheet(window.centralWidget(), *container, QStringLiteral("c1"), options);
        // The sheet is looked up only after settling, so its answers have had time to arrive and
        // its sections to be built.
        settle();
        return dynamic_cast<CustomerSheet *>(
            window.findChild<QWidget *>(QStringLiteral("customer-sheet")));
    }
    // Returns the first widget of that name and type anywhere in the window, or null. Tests use
    // the null to check that something is not offered. T needs a meta-object of its own, since
    // findChild matches on it; the dialogs are found another way, through DialogHarness.
    template<typename T> T *find(const char *name) const
    {
        return window.findChild<T *>(QString::fromLatin1(name));
    }
};

// Types with key events into the field's inner editor, so the text takes the same path as a user's
// typing, with the change signals and the marking of edits that follow from it. The text is read
// as Latin-1.
void type(kit::DashTextField *field, const char *text)
{
    QTest::keyClicks(field->input()->editor(), QString::fromLatin1(text));
}

// The parameter is the language code given to the harness. Each TEST_P below runs once for every
// value listed where the suite is instantiated.
class CustomerSheetTest : public ::testing::TestWithParam<const char *>
{
};

TEST_P(CustomerSheetTest, ShowsHeaderFiguresDetailsLoyaltyAndSections)
{
    SheetHarness harness(kAll, QString::fromLatin1(GetParam()));
    CustomerSheet *sheet = harness.open();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("Mona Adel"));
    EXPECT_TRUE(harness.find<QWidget>("customer-sheet-phone"));
    EXPECT_TRUE(harness.find<QWidget>("customer-stats"));
    EXPECT_TRUE(harness.find<QWidget>("customer-identity"));
    EXPECT_TRUE(harness.find<QWidget>("customer-merged-from"));
    // No locale, birthday or source: three rows say so; marketing always says on or off.
    EXPECT_EQ(sheet->findChildren<QWidget *>(QStringLiteral("customer-not-given")).size(), 3);
    EXPECT_TRUE(sheet->editButton() && sheet->mergeButton() && sheet->eraseButton());
    // The address with a blank label is titled by its channel.
    EXPECT_TRUE(harness.find<QWidget>("customer-address-a1"));
    // Ten bookings of ten asked: more can be asked for.
    auto *more = harness.find<kit::DashButton>("customer-bookings-more");
    // Asserted before it is pressed: if the answer held fewer bookings than asked for, there might
    // be no button here and the rest of the test would use a null pointer.
    ASSERT_TRUE(more);
    more->activate();
    settle();
    // back() is the latest request. The sheet first asked for ten, and one press raises the limit
    // by ten to 20.
    EXPECT_EQ(
        pages::testing::queryValue(
            harness.sent(QStringLiteral("GET"), QStringLiteral("/customers/c1/bookings")).back(),
            QStringLiteral("limit")),
        QStringLiteral("20"));
    // The loyalty section: its ledger, the undone redemption and the adjust action.
    EXPECT_TRUE(harness.find<QWidget>("member-section"));
    EXPECT_TRUE(harness.find<QWidget>("ledger-row-e1"));
    EXPECT_TRUE(harness.find<QWidget>("ledger-undone"));
    EXPECT_TRUE(harness.find<QWidget>("member-adjust"));
    // With the capabilities in kAll the balance can be adjusted, but leaving the programme is not
    // offered.
    EXPECT_FALSE(harness.find<QWidget>("member-leave"));
    // The long order id is cut to eight characters; the link opens the order over the sheet.
    auto *order = harness.find<kit::DashButton>("customer-order-order-123456789");
    ASSERT_TRUE(order);
    // Only the label is shortened. The button's object name still carries the whole id, which is
    // how it was found above.
    EXPECT_EQ(order->label(), QStringLiteral("order-12"));
    order->activate();
    // The callback receives the whole id and not the shortened label, or the order could not be
    // looked up.
    EXPECT_EQ(harness.openedOrders, std::vector<QString>{QStringLiteral("order-123456789")});
    // A sheet with actions stays open under the order. The read-only sheet does the opposite and
    // closes first.
    EXPECT_FALSE(harness.route->isFinished());
}

// A ledger entry's branch and reward named in Latin start at the row's reading edge, under their
// headings: in Arabic they had lined up by their own script, at the far side of their columns.
// The sheet kept the customer's figures unmarked once their read failed again: it says they are
// kept from an earlier answer, with the time and Retry; the next answer takes the mark away.
// The customer, its addresses or its bookings read again in vain stayed on the sheet unmarked: a
// line over it says they are kept from an earlier answer, with the time and Retry.
TEST_P(CustomerSheetTest, ACustomerKeptFromAnEarlierAnswerAfterAFailedReadIsMarked)
{
    // Each path gets a harness of its own, so one read fails at a time and the mark can only come
    // from that one.
    for (const char *path :
         {"/customers/c1", "/customers/c1/addresses", "/customers/c1/bookings"}) {
        SCOPED_TRACE(path);
        SheetHarness harness(kAll, QString::fromLatin1(GetParam()));
        const QString route = QString::fromLatin1(path);
        // Called once the harness has its good answer for the route and before the sheet opens, so
        // the first read succeeds and there is something to keep. The status to fail with is set
        // later, through failWith.
        const auto failing
            = velto::pages::testing::failable(harness, QStringLiteral("GET ") + route);
        CustomerSheet *sheet = harness.open();
        ASSERT_NE(sheet, nullptr);
        // The shared check drives the test through these callbacks: they tell it what to look at,
        // how to make the read fail, how to read again, and what must still be on show.
        velto::pages::testing::HeldRead read;
        read.root = [sheet]() -> QWidget * { return sheet; };
        read.failWith = [failing](int status) { *failing = status; };
        // All three reads are asked for again whichever path is failing, so the other two answer
        // as usual beside it. The bookings provider is keyed by customer and limit: the 10 has to
        // be the limit the sheet first asks for, or the line would name an entry the sheet is not
        // showing.
        read.readAgain = [&harness] {
            harness.container->invalidate(customerDetailProvider(QStringLiteral("c1")));
            harness.container->invalidate(customerAddressesProvider(QStringLiteral("c1")));
            harness.container->invalidate(customerBookingsProvider({QStringLiteral("c1"), 10}));
        };
        // One piece from each of the three reads: the identity block, the address line and the
        // button for more bookings. A failed read must not blank its own section or either of the
        // others.
        read.expectShown = [sheet] {
            EXPECT_TRUE(sheet->findChild<QWidget *>(QStringLiteral("customer-identity")));
            bool address = false;
            for (const QLabel *label : sheet->findChildren<QLabel *>())
                address = address || label->text().contains(QStringLiteral("12 Nile St"));
            EXPECT_TRUE(address);
            EXPECT_TRUE(sheet->findChild<QWidget *>(QStringLiteral("customer-bookings-more")));
        };
        // Counts requests for the path under test only, so reads of the other two do not pass for
        // a new try.
        read.sent = [&harness, route] { return harness.sent(QStringLiteral("GET"), route).size(); };
        velto::pages::testing::expectHeldAfterFailedRead(
            read, harness.container->read(state::tProvider), 500);
    }
}

// Looks at the painted pixels and not at the label's geometry. A label can fill its column exactly
// and still draw its text at the wrong end, which its position and width would not show.
TEST_P(CustomerSheetTest, LatinLedgerTextsStartAtTheReadingEdge)
{
    const QString language = QString::fromLatin1(GetParam());
    SheetHarness harness(kAll, language);
    ASSERT_TRUE(harness.open());
    const bool rtl = language == QStringLiteral("ar");
    for (const char *name : {"ledger-branch", "ledger-reward"}) {
        SCOPED_TRACE(name);
        auto *label = harness.find<QLabel>(name);
        ASSERT_TRUE(label);
        ASSERT_TRUE(label->isVisible());
        const auto [left, right] = pages::testing::inkColumns(*label);
        // Without painted text there are no columns to compare, and the edge checks below would
        // say nothing.
        ASSERT_GE(right, 0);
        // Wider than its text, so the side it keeps shows.
        ASSERT_GT(label->width(), right - left + 20);
        // Four pixels are allowed at the reading edge. In a label 200 wide, Arabic ink has to
        // reach beyond column 196 and English ink has to begin before column 4.
        if (rtl)
            EXPECT_GT(right, label->width() - 4) << left << ".." << right;
        else
            EXPECT_LT(left, 4) << left << ".." << right;
    }
}

TEST_P(CustomerSheetTest, ReadOnlySheetOffersNoActionsAndClosesBeforeAnOrder)
{
    SheetHarness harness(kAll, QString::fromLatin1(GetParam()));
    CustomerSheet *sheet = harness.open(true);
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->editButton() || sheet->mergeButton() || sheet->eraseButton());
    EXPECT_FALSE(harness.find<QWidget>("member-adjust"));
    // Called on the sheet directly, so the check does not depend on which order links the answer
    // happens to produce.
    sheet->openOrder(QStringLiteral("o1"));
    // Read without settling first. A closed route deletes itself, and letting the event loop run
    // could leave the pointer null before this line.
    EXPECT_TRUE(harness.route->isFinished());
    EXPECT_EQ(harness.openedOrders, std::vector<QString>{QStringLiteral("o1")});
}

TEST_P(CustomerSheetTest, MembersOnlyUserSeesTheMemberAndItsFailure)
{
    // With this capability alone the sheet is built from the loyalty answer: the title is the
    // member's name, the customer figures are absent, and the customer itself is never asked for.
    SheetHarness harness({QStringLiteral("loyalty.members.list")}, QString::fromLatin1(GetParam()));
    CustomerSheet *sheet = harness.open();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("Mona A."));
    EXPECT_TRUE(harness.find<QWidget>("member-section"));
    EXPECT_FALSE(harness.find<QWidget>("customer-stats"));
    EXPECT_TRUE(harness.sent(QStringLiteral("GET"), QStringLiteral("/customers/c1")).empty());

    // A second harness with its own window and container. The one above stays alive but has no
    // part in what follows.
    SheetHarness failing({QStringLiteral("loyalty.members.list")}, QString::fromLatin1(GetParam()));
    // With its route gone the member read has no scripted answer, so the sheet has to show its
    // failed state.
    failing.routes.erase(QStringLiteral("GET /loyalty/members/c1"));
    failing.open();
    settle(200);
    auto *failed = failing.find<QWidget>("customer-sheet-failed");
    ASSERT_TRUE(failed);
    const auto labels = failed->findChildren<QLabel *>();
    // The expected text comes from the same translator the sheet uses, so the check holds in both
    // languages. It also pins the message to the member's own failure and not a general one.
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](QLabel *label) {
        return label->text()
               == failing.container->read(state::tProvider)(
                   QStringLiteral("loyalty.memberLoadFailed"));
    }));
}

TEST_P(CustomerSheetTest, EraseAsksFirstAndClosesOnceErased)
{
    SheetHarness harness(kAll, QString::fromLatin1(GetParam()));
    harness.answer(QStringLiteral("POST /customers/c1/erase"), "{}");
    CustomerSheet *sheet = harness.open();
    ASSERT_TRUE(sheet);
    // erase() only asks. The request may go out after the user confirms, which the two halves of
    // this test check by cancelling first and confirming second.
    sheet->erase();
    settle();
    auto *confirm = harness.window.findChild<kit::DashConfirmDialog *>();
    ASSERT_TRUE(confirm);
    // The cast is unchecked. It holds only as long as the confirm dialog builds its two buttons as
    // DashButton.
    static_cast<kit::DashButton *>(confirm->cancelButton())->activate();
    settle();
    EXPECT_TRUE(
        harness.sent(QStringLiteral("POST"), QStringLiteral("/customers/c1/erase")).empty());
    // Cancelling has to clear the busy state too, or a second erase could not be started.
    EXPECT_FALSE(sheet->erasing());

    sheet->erase();
    settle();
    // Looked up again because the first confirm dialog was closed by its Cancel button, and the
    // old pointer may no longer point at anything.
    confirm = harness.window.findChild<kit::DashConfirmDialog *>();
    ASSERT_TRUE(confirm);
    static_cast<kit::DashButton *>(confirm->confirmButton())->activate();
    // The sheet closes once the erase has answered; on a loaded machine that takes a while.
    // A closed sheet's route finishes, then deletes itself.
    const auto closed = [&] { return !harness.route || harness.route->isFinished(); };
    // The wait can run out without the sheet having closed, so closed() is checked once more at
    // the end.
    platform::testing::settleUntil(closed, std::chrono::seconds(5));
    // Counted over the whole test: the cancelled attempt adds nothing and the confirmed one adds
    // exactly one.
    EXPECT_EQ(harness.sent(QStringLiteral("POST"), QStringLiteral("/customers/c1/erase")).size(),
              1u);
    EXPECT_TRUE(closed());
}

TEST(CustomerSheetBookings, ABookingLeadsToItsLocalDay)
{
    // 23:30 UTC on 1 March is 2 March in Cairo (UTC+2).
    api::BookingView booking;
    // The space is there to show that the id is encoded for a query: "bk 1" appears in the link as
    // "bk+1".
    booking.id = QStringLiteral("bk 1");
    booking.branchId = QStringLiteral("b1");
    booking.startsAt = api::ApiDateTime(std::chrono::sys_days(std::chrono::year(2026) / 3 / 1)
                                        + std::chrono::hours(23) + std::chrono::minutes(30));
    // The day depends on the zone given here and not on that of the machine running the test.
    const state::DashFormat format(QStringLiteral("en"), "Africa/Cairo",
                                   std::make_shared<state::testing::TzTimePort>());
    EXPECT_EQ(bookingLocation(booking, format),
              QStringLiteral("/bookings?branchId=b1&date=2026-03-02&booking=bk+1"));
}

// A name of 120 letters and a note of 2,000 with no space among them wrap inside the sheet: it
// keeps its width and nothing in it scrolls sideways.
TEST_P(CustomerSheetTest, AnUnbrokenNameOrNoteNeverWidensTheSheet)
{
    SheetHarness harness(kAll, QString::fromLatin1(GetParam()));
    // One letter repeated leaves no place to break a line between words, so wrapping has to break
    // inside the word.
    const std::string name(120, 'M');
    const std::string note(2000, 'n');
    harness.answer(QStringLiteral("GET /customers/c1"), R"({"customer":{"id":"c1","name":")" + name
                                                            + R"(","phone":"01012345678",
        "notes":")" + note + R"(","orders_count":0,"total_spent":0,
        "created_at":"2025-01-02T10:00:00Z","updated_at":"2025-01-02T10:00:00Z"},
        "merged_from":[],"recent_orders":[]})");
    CustomerSheet *sheet = harness.open();
    ASSERT_TRUE(sheet);
    settle();
    // The title keeps all 120 letters, so the width checks below cannot pass just because the name
    // was cut.
    ASSERT_EQ(sheet->titleLabel()->text(), QString::fromStdString(name));
    ASSERT_TRUE(harness.find<QWidget>("customer-notes"));
    const int shownWidth = sheet->width();
    // The least width the sheet needs must fit the width it has. A child that cannot wrap would
    // push this hint above it.
    EXPECT_LE(sheet->minimumSizeHint().width(), shownWidth);
    EXPECT_LE(sheet->titleLabel()->width(), shownWidth);
    // At 4000 wide the name has far more room than the sheet gives it. Being taller than that
    // height means the title really did wrap onto further lines.
    EXPECT_GT(sheet->titleLabel()->height(), sheet->titleLabel()->heightForWidth(4000));
    // A horizontal range of 0 means there is nothing to scroll to sideways. The loop covers every
    // scroll area in the sheet.
    for (auto *scroll : sheet->findChildren<QScrollArea *>())
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
}

// These values reach the harness as its language: "en" lays the window out left to right and "ar"
// right to left.
INSTANTIATE_TEST_SUITE_P(BothDirections, CustomerSheetTest, ::testing::Values("en", "ar"));

// Adds a typed lookup for dialogs to the sheet's harness. A test may open a dialog straight from
// the window's central widget, without opening the sheet at all.
struct DialogHarness : SheetHarness
{
    using SheetHarness::SheetHarness;
    // The dialogs have no meta-object of their own: found by name, then cast.
    template<typename Dialog> Dialog *dialog(const char *name)
    {
        settle();
        return dynamic_cast<Dialog *>(window.findChild<QWidget *>(QString::fromLatin1(name)));
    }
};

TEST(CustomerDialogs, CreateSendsBlankPhoneAndNotesAsNull)
{
    DialogHarness harness(kAll, QStringLiteral("en"));
    harness.answer(QStringLiteral("POST /customers"), kCustomer);
    std::optional<QString> saved;
    // With no customer passed the dialog creates one and sends a POST. Given a customer, as in the
    // tests after this one, it edits and sends a PATCH to that id.
    showCustomerDialog(harness.window.centralWidget(), *harness.container, std::nullopt,
                       [&](const api::CustomerDetail &detail) { saved = detail.customer.id; });
    auto *dialog = harness.dialog<CustomerDialog>("customer-dialog");
    ASSERT_TRUE(dialog);
    type(dialog->nameField(), " Mona ");
    dialog->submit();
    dialog->submit(); // a second press while saving sends nothing more
    settle();
    const auto sent = harness.sent(QStringLiteral("POST"), QStringLiteral("/customers"));
    ASSERT_EQ(sent.size(), 1u);
    // The body is compared as exact text, so the order of its keys counts as well. The spaces
    // typed around the name are gone, and the two fields left blank are sent as null and not as
    // empty strings.
    EXPECT_EQ(bodyOf(sent.front()), R"({"name":"Mona","notes":null,"phone":null})");
    // The id comes from the service's answer, not from anything typed, so the callback ran with
    // the created customer.
    EXPECT_EQ(saved, QStringLiteral("c1"));
}

TEST(CustomerDialogs, TakenPhoneShowsOnItsFieldUntilTyped)
{
    DialogHarness harness(kAll, QStringLiteral("en"));
    // The return type is spelled out because the body only throws. Left to deduction it would be
    // void, which does not fit a handler that has to return a response.
    harness.routes[QStringLiteral("PATCH /customers/c1")]
        = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(409, QStringLiteral("CUSTOMER_PHONE_EXISTS"),
                                QStringLiteral("taken"));
    };
    harness.answer(QStringLiteral("GET /customers/c1"),
                   R"({"customer":{"id":"c1","name":"Mona","orders_count":0,"total_spent":0,
                       "created_at":"2025-01-02T10:00:00Z","updated_at":"2025-01-02T10:00:00Z"},
                       "merged_from":[],"recent_orders":[]})");
    api::Customer customer;
    customer.id = QStringLiteral("c1");
    customer.name = QStringLiteral("Mona");
    showCustomerDialog(harness.window.centralWidget(), *harness.container, customer, {});
    auto *dialog = harness.dialog<CustomerDialog>("customer-dialog");
    ASSERT_TRUE(dialog);
    // Nothing was typed, yet the form is still sent: the message checked below can only come from
    // the refused PATCH.
    dialog->submit();
    settle();
    const QString taken
        = harness.container->read(state::tProvider)(QStringLiteral("customers.errors.phoneTaken"));
    EXPECT_EQ(dialog->phoneField()->message(), taken);
    // Focus moves to the field that has to change, so the user can type at once.
    EXPECT_EQ(QApplication::focusWidget(), dialog->phoneField()->input()->editor());
    // The refusal has to end the saving state, or the form would stay locked and could not be sent
    // again.
    EXPECT_FALSE(dialog->saving());
    type(dialog->phoneField(), "0");
    settle();
    // Only this message has to go. Another one about the half-typed number may take its place.
    EXPECT_NE(dialog->phoneField()->message(), taken);
}

// A name the service holds past the limit is shown whole and refused until shortened.
TEST(CustomerDialogs, ALongStoredNameIsRefusedUntilShortened)
{
    DialogHarness harness(kAll, QStringLiteral("en"));
    harness.answer(QStringLiteral("PATCH /customers/c1"), kCustomer);
    api::Customer customer;
    customer.id = QStringLiteral("c1");
    // Ten letters over the limit, the same number that is deleted further down.
    customer.name = QString(kCustomerNameMax + 10, QLatin1Char('m'));
    harness.answer(QStringLiteral("GET /customers/c1"),
                   QStringLiteral(R"({"customer":{"id":"c1","name":"%1","orders_count":0,
                       "total_spent":0,"created_at":"2025-01-02T10:00:00Z",
                       "updated_at":"2025-01-02T10:00:00Z"},"merged_from":[],"recent_orders":[]})")
                       .arg(customer.name)
                       .toStdString());
    showCustomerDialog(harness.window.centralWidget(), *harness.container, customer, {});
    auto *dialog = harness.dialog<CustomerDialog>("customer-dialog");
    ASSERT_TRUE(dialog);
    // The field shows the whole stored name. Cutting it to the limit on loading would change the
    // customer's name unseen at the next save.
    EXPECT_EQ(dialog->nameField()->input()->text(), customer.name);
    dialog->submit();
    settle();
    EXPECT_TRUE(harness.sent(QStringLiteral("PATCH"), QStringLiteral("/customers/c1")).empty());
    state::TranslateOptions options;
    // The limit goes into the message as an argument, so the expected text is built with the same
    // option as the one shown.
    options.args["max"] = kCustomerNameMax;
    EXPECT_EQ(dialog->nameField()->message(),
              harness.container->read(state::tProvider)(QStringLiteral("customers.errors.nameLong"),
                                                        options));
    QWidget *editor = dialog->nameField()->input()->editor();
    // The cursor may be anywhere in the name, and Backspace deletes before it. End makes sure all
    // ten presses find a letter to remove.
    QTest::keyClick(editor, Qt::Key_End);
    // Ten deletions leave exactly kCustomerNameMax letters, so the submit that follows also shows
    // that a name right at the limit is accepted.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(editor, Qt::Key_Backspace);
    dialog->submit();
    settle();
    EXPECT_EQ(harness.sent(QStringLiteral("PATCH"), QStringLiteral("/customers/c1")).size(), 1u);
}

// Cancel, close and Escape drop what was typed only once the user says so.
TEST(CustomerDialogs, LeavingWithTypedEditsAsksFirst)
{
    DialogHarness harness(kAll, QStringLiteral("en"));
    kit::DashOverlayRoute *route
        = showCustomerDialog(harness.window.centralWidget(), *harness.container, std::nullopt, {});
    // A closed route deletes itself, so the raw pointer could not be tested afterwards. This one
    // turns null instead.
    QPointer<kit::DashOverlayRoute> alive(route);
    auto *dialog = harness.dialog<CustomerDialog>("customer-dialog");
    ASSERT_TRUE(dialog);
    type(dialog->nameField(), "Mona");
    settle();
    // The typed text has to count as an edit first, or the dismissal below would be tried on an
    // untouched form.
    ASSERT_TRUE(dialog->draft().dirty());
    route->dismiss();
    settle();
    // The dismissal was held back: the route is neither finished nor deleted while the question is
    // open.
    EXPECT_TRUE(alive && !alive->isFinished());
    EXPECT_TRUE(harness.dialog<CustomerDialog>("customer-dialog"));
}

// A customer picked to merge with is an edit: Cancel asks before dropping it, as the close does.
TEST(CustomerDialogs, MergeCancelAsksOnceACustomerIsPicked)
{
    // Runs the same steps with and without a pick, so the question is shown to depend on the pick
    // and not to appear on each Cancel.
    for (const bool picked : {false, true}) {
        SCOPED_TRACE(picked ? "picked" : "untouched");
        DialogHarness harness(kAll, QStringLiteral("en"));
        harness.answer(QStringLiteral("GET /customers"),
                       R"([{"id":"c2","name":"Mona A","is_member":false,"orders_count":0,
                            "total_spent":0,"created_at":"2026-01-01T10:00:00Z",
                            "updated_at":"2026-01-01T10:00:00Z"}])");
        api::Customer duplicate;
        duplicate.id = QStringLiteral("c1");
        duplicate.name = QStringLiteral("Mona");
        QPointer<kit::DashOverlayRoute> route
            = showMergeDialog(harness.window.centralWidget(), *harness.container, duplicate, {});
        auto *dialog = harness.dialog<MergeDialog>("merge-dialog");
        ASSERT_TRUE(dialog);
        settle();
        if (picked) {
            const auto options = dialog->options();
            ASSERT_FALSE(options.isEmpty());
            dialog->pick(options.front());
            settle();
        }
        dialog->cancelButton()->activate();
        settle();
        // Closed exactly when nobody was picked. Untouched, the route is finished or already
        // deleted; with a pick it has to be still open behind the question.
        EXPECT_EQ(route.isNull() || route->isFinished(), !picked);
    }
}

// A lost answer followed by a second press sent a second adjustment under a new key, so the
// service could book it twice.
// The answer to the write is lost: it may be booked. The member is read again and the dialog says
// so; pressing again is the same submission under the same key.
TEST(CustomerDialogs, AdjustAfterALostAnswerRereadsTheMemberAndRetriesUnderOneKey)
{
    DialogHarness harness(kAll, QStringLiteral("en"));
    ASSERT_TRUE(harness.open()); // the sheet reads the member
    const auto memberReads = [&] {
        return harness.sent(QStringLiteral("GET"), QStringLiteral("/loyalty/members/c1")).size();
    };
    // Taken after the sheet's own first read, so a higher count later can only mean the member was
    // read again.
    const std::size_t readsBefore = memberReads();
    int tries = 0;
    harness.routes[QStringLiteral("POST /loyalty/adjust")] = [&](const api::ApiRequest &) {
        // Status 0 with no code stands for a request that got no answer, so nobody can tell
        // whether it was booked. The second try succeeds, with 45 as the balance: the 40 from
        // before plus the 5 typed.
        if (++tries == 1)
            throw api::ApiException(0, std::nullopt, QStringLiteral("connection lost"));
        return state::testing::jsonAnswer(
            R"({"balance":45,"can_redeem":false,"enrolled_at":"2025-02-01T10:00:00Z","id":"c1",
                "lifetime_points":125,"lifetime_visits":3,"locale":"ar","mode":"points","name":"M",
                "next_reward_cost":100,"org_id":"o1","phone":"","points_balance":45,
                "points_to_next_reward":55,"progress_to_next":45,"rewards_ready":0,
                "visits_balance":0})");
    };
    api::MemberView member;
    member.id = QStringLiteral("c1");
    member.balance = 40;
    member.mode = QStringLiteral("points");
    api::Branch branch;
    branch.id = QStringLiteral("b1");
    branch.name = QStringLiteral("Zamalek");
    showAdjustDialog(harness.window.centralWidget(), *harness.container, {branch}, std::nullopt,
                     member);
    auto *dialog = harness.dialog<AdjustDialog>("adjust-dialog");
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->branchShown()); // one branch, chosen for the user
    type(dialog->amountField(), "5");
    type(dialog->reasonField(), "goodwill");
    dialog->save();
    settle();
    EXPECT_GT(memberReads(), readsBefore);
    const state::Translator t = harness.container->read(state::tProvider);
    std::vector<QString> toasts;
    // There may be no toast layer at all. The list then stays empty and the check below fails,
    // without a null pointer being used.
    if (const auto *layer = kit::DashToastLayer::of(dialog, false))
        for (const auto &entry : layer->entries())
            toasts.push_back(entry->title);
    EXPECT_NE(std::find(toasts.begin(), toasts.end(),
                        t(QStringLiteral("loyalty.errors.adjustMaybeBooked"))),
              toasts.end());
    // The dialog closes once the retry is taken: its key is read while it is still open.
    const QString key = dialog->idempotencyKey();
    // The retry closes the dialog and deletes it, so only this guarded pointer may be looked at
    // afterwards.
    QPointer<AdjustDialog> alive(dialog);
    dialog->save();
    settle();
    EXPECT_FALSE(alive);
    const auto sent = harness.sent(QStringLiteral("POST"), QStringLiteral("/loyalty/adjust"));
    ASSERT_EQ(sent.size(), 2u);
    // Two empty keys would also be equal to each other, so the comparisons below mean something
    // only when the key has content.
    EXPECT_FALSE(key.isEmpty());
    // The key is what lets the service recognise the second request as the first one again. A
    // fresh key would make it a separate adjustment, and the points could be counted twice.
    EXPECT_EQ(sent[0].headers.value(state::kIdempotencyHeader), key);
    EXPECT_EQ(sent[1].headers.value(state::kIdempotencyHeader), key);
    // The retry carries the same content as well as the same key, with the amount as a number and
    // not as text.
    EXPECT_EQ(bodyOf(sent[1]),
              R"({"branch_id":"b1","customer_id":"c1","note":"goodwill","points":5})");
}

// A booked adjustment toasted "Balance adjusted", naming nobody; the toast names the member.
TEST(CustomerDialogs, AdjustToastNamesTheMember)
{
    const std::pair<const char *, QString> cases[] = {
        {"en", QStringLiteral("Mona's balance adjusted")},
        {"ar", QStringLiteral(u"تم تعديل رصيد Mona")},
    };
    // Both languages place the name inside the sentence, so the whole toast is compared and not
    // just searched for the name.
    for (const auto &[language, expected] : cases) {
        SCOPED_TRACE(language);
        DialogHarness harness(kAll, QString::fromLatin1(language));
        harness.routes[QStringLiteral("POST /loyalty/adjust")] = [](const api::ApiRequest &) {
            return state::testing::jsonAnswer(
                R"({"balance":45,"can_redeem":false,"enrolled_at":"2025-02-01T10:00:00Z",
                    "id":"c1","lifetime_points":125,"lifetime_visits":3,"locale":"ar",
                    "mode":"points","name":"Mona","next_reward_cost":100,"org_id":"o1",
                    "phone":"","points_balance":45,"points_to_next_reward":55,
                    "progress_to_next":45,"rewards_ready":0,"visits_balance":0})");
        };
        api::MemberView member;
        member.id = QStringLiteral("c1");
        member.name = QStringLiteral("Mona");
        member.balance = 40;
        member.mode = QStringLiteral("points");
        api::Branch branch;
        branch.id = QStringLiteral("b1");
        QWidget *opener = harness.window.centralWidget();
        showAdjustDialog(opener, *harness.container, {branch}, std::nullopt, member);
        auto *dialog = harness.dialog<AdjustDialog>("adjust-dialog");
        ASSERT_TRUE(dialog);
        type(dialog->amountField(), "5");
        type(dialog->reasonField(), "goodwill");
        dialog->save();
        settle();
        std::vector<QString> toasts;
        // Looked up through the opener, because the dialog has closed by now and the toast has to
        // outlive it.
        if (const auto *layer = kit::DashToastLayer::of(opener, false))
            for (const auto &entry : layer->entries())
                toasts.push_back(entry->title);
        EXPECT_NE(std::find(toasts.begin(), toasts.end(), expected), toasts.end());
    }
}

// The service asks for a reason in words only; it lands under the reason, the dialog stays.
TEST(CustomerDialogs, AdjustPlacesTheServicesAskForAReasonUnderTheReason)
{
    DialogHarness harness(kAll, QStringLiteral("en"));
    harness.routes[QStringLiteral("POST /loyalty/adjust")]
        = [](const api::ApiRequest &) -> api::ApiResponse {
        // There is no error code, so the dialog has only the status and the sentence to go by when
        // it decides which field is meant.
        throw api::ApiException(400, std::nullopt,
                                QStringLiteral("Say why the points are being adjusted (note)"));
    };
    api::MemberView member;
    member.id = QStringLiteral("c1");
    member.balance = 40;
    member.mode = QStringLiteral("points");
    api::Branch branch;
    branch.id = QStringLiteral("b1");
    showAdjustDialog(harness.window.centralWidget(), *harness.container, {branch}, std::nullopt,
                     member);
    auto *dialog = harness.dialog<AdjustDialog>("adjust-dialog");
    ASSERT_TRUE(dialog);
    type(dialog->amountField(), "5");
    type(dialog->reasonField(), "abc");
    dialog->save();
    settle();
    const state::Translator t = harness.container->read(state::tProvider);
    // The field shows the app's own translated text and not the sentence the service sent.
    EXPECT_EQ(dialog->reasonField()->message(),
              t(QStringLiteral("loyalty.errors.serverNoteRequired")));
    EXPECT_EQ(QApplication::focusWidget(), dialog->reasonField()->input()->editor());
    // Comparing pointers shows that this is the same dialog with what was typed still in it, and
    // not a new one opened in its place.
    EXPECT_EQ(harness.dialog<AdjustDialog>("adjust-dialog"), dialog);
    EXPECT_FALSE(dialog->busy());
    // Typing in the reason takes the mark away.
    QTest::keyClicks(dialog->reasonField()->input()->editor(), QStringLiteral("d"));
    settle();
    EXPECT_FALSE(dialog->reasonField()->message().has_value());
}

// The amount is labelled with the unit named on its own; Arabic showed its dual ("two visits").
TEST(CustomerDialogs, AdjustAmountNamesTheUnitInItsOtherForm)
{
    const std::pair<const char *, QString> cases[] = {
        {"en", QStringLiteral("(visits)")},
        {"ar", QStringLiteral(u"(زيارة)")},
    };
    for (const auto &[language, unit] : cases) {
        SCOPED_TRACE(language);
        DialogHarness harness(kAll, QString::fromLatin1(language));
        api::MemberView member;
        member.id = QStringLiteral("c1");
        member.balance = 2;
        member.mode = QStringLiteral("visits");
        // The branch list is empty here and the dialog still opens. The unit in the label follows
        // from the member's mode, which is "visits".
        showAdjustDialog(harness.window.centralWidget(), *harness.container, {}, std::nullopt,
                         member);
        auto *dialog = harness.dialog<AdjustDialog>("adjust-dialog");
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->amountField()->labelWidget()->text().contains(unit))
            << dialog->amountField()->labelWidget()->text().toStdString();
        dialog->close();
    }
}

// Walks a merge that the service refuses in one direction: c1 is to go into c2, the service
// insists that c1 survives, the dialog turns the pair round, and the next submit sends c2 into c1.
TEST(CustomerDialogs, MergeTurnsOnceWhenTheServiceKeepsTheMember)
{
    DialogHarness harness(kAll, QStringLiteral("en"));
    // The list also contains c1, the record being merged, so its absence from the options is the
    // dialog's own doing.
    harness.answer(QStringLiteral("GET /customers"),
                   R"([{"id":"c1","name":"Mona","is_member":true,"orders_count":0,"total_spent":0,
                        "created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"},
                       {"id":"c2","name":"Mona A","is_member":true,"orders_count":0,
                        "total_spent":0,"created_at":"2026-01-01T10:00:00Z",
                        "updated_at":"2026-01-01T10:00:00Z"}])");
    std::vector<QString> addressed;
    // This code is the one that makes the dialog turn the merge round. The path is recorded before
    // throwing, so refused attempts are counted as well.
    harness.routes[QStringLiteral("POST /customers/c1/merge")]
        = [&](const api::ApiRequest &r) -> api::ApiResponse {
        addressed.push_back(r.path);
        throw api::ApiException(409, QStringLiteral("CUSTOMER_MERGE_MEMBER_SURVIVES"),
                                QStringLiteral("member"));
    };
    harness.routes[QStringLiteral("POST /customers/c2/merge")] = [&](const api::ApiRequest &r) {
        addressed.push_back(r.path);
        return state::testing::jsonAnswer(kCustomer);
    };
    api::Customer duplicate;
    duplicate.id = QStringLiteral("c1");
    duplicate.name = QStringLiteral("Mona");
    duplicate.isMember = true;
    std::optional<QString> survivor;
    showMergeDialog(harness.window.centralWidget(), *harness.container, duplicate,
                    [&](const api::CustomerDetail &detail) { survivor = detail.customer.id; });
    auto *dialog = harness.dialog<MergeDialog>("merge-dialog");
    ASSERT_TRUE(dialog);
    // The duplicate is never offered.
    const auto options = dialog->options();
    ASSERT_EQ(options.size(), 1);
    EXPECT_EQ(options.front().id, QStringLiteral("c2"));
    // Merging with no one picked says so under the picker and sends nothing.
    dialog->submit();
    settle();
    EXPECT_TRUE(addressed.empty());
    auto *into = harness.find<kit::DashFormField>("merge-into");
    ASSERT_TRUE(into);
    EXPECT_TRUE(into->message().has_value());
    // The picker opens the options in a popover; choosing a row closes it and picks.
    EXPECT_TRUE(dialog->picker()->isPlaceholder());
    dialog->picker()->activate();
    settle();
    ASSERT_TRUE(dialog->pickerPopover()->controller()->isOpen());
    // Searched from the window and not from the dialog, so it is found wherever the popover places
    // its surface.
    auto *row = harness.window.findChild<kit::DashPressable *>(QStringLiteral("merge-option-c2"));
    ASSERT_TRUE(row);
    EXPECT_FALSE(harness.window.findChild<QWidget *>(QStringLiteral("merge-option-c1")));
    row->activate();
    settle();
    EXPECT_FALSE(dialog->pickerPopover()->controller()->isOpen());
    ASSERT_TRUE(dialog->picked());
    EXPECT_EQ(dialog->picked()->id, QStringLiteral("c2"));
    EXPECT_EQ(dialog->picker()->text(), QStringLiteral("Mona A"));
    // Both records are loyalty members in this test, which is what brings up the note about two
    // memberships.
    EXPECT_TRUE(harness.find<QWidget>("merge-both-members"));
    dialog->submit();
    settle();
    // The refusal turns the dialog round and tells the user so. The turned merge goes out only
    // with the next submit.
    EXPECT_TRUE(dialog->turned());
    EXPECT_TRUE(harness.find<QWidget>("merge-reversed"));
    dialog->submit();
    settle();
    // Exact and in order: one try each way, with nothing sent for the submit made before anyone
    // was picked.
    EXPECT_EQ(addressed, (std::vector<QString>{QStringLiteral("/customers/c1/merge"),
                                               QStringLiteral("/customers/c2/merge")}));
    // After the turn c2 is the record given up, so it is in the path, and c1 is the one kept, so
    // it is in the body.
    EXPECT_EQ(
        bodyOf(harness.sent(QStringLiteral("POST"), QStringLiteral("/customers/c2/merge")).front()),
        R"({"into":"c1"})");
    EXPECT_EQ(survivor, QStringLiteral("c1"));
}

// The search asks the service once typing pauses, with the trimmed text, never the duplicate.
TEST(CustomerDialogs, MergeSearchAsksOnceTypingPauses)
{
    DialogHarness harness(kAll, QStringLiteral("en"));
    // The answer depends on the search text: an empty one gives c1 and c2, any other gives c1
    // alone. That lets the test reach a search whose only match is the duplicate.
    harness.routes[QStringLiteral("GET /customers")] = [](const api::ApiRequest &request) {
        const QString q = pages::testing::queryValue(request, QStringLiteral("q"));
        return state::testing::jsonAnswer(
            q.isEmpty() ? R"([{"id":"c1","name":"Mona","orders_count":0,"total_spent":0,
                      "created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"},
                     {"id":"c2","name":"Nour","orders_count":0,"total_spent":0,
                      "created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"}])"
                        : R"([{"id":"c1","name":"Mona","orders_count":0,"total_spent":0,
                      "created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"}])");
    };
    api::Customer duplicate;
    duplicate.id = QStringLiteral("c1");
    duplicate.name = QStringLiteral("Mona");
    showMergeDialog(harness.window.centralWidget(), *harness.container, duplicate, {});
    auto *dialog = harness.dialog<MergeDialog>("merge-dialog");
    ASSERT_TRUE(dialog);
    dialog->picker()->activate();
    settle();
    auto *search = harness.window.findChild<kit::DashTextInput *>(QStringLiteral("merge-search"));
    ASSERT_TRUE(search);
    // Lists the search text of each request so far, so one comparison checks how many were sent
    // and what they asked.
    const auto reads = [&harness] {
        std::vector<QString> qs;
        for (const auto &request :
             harness.sent(QStringLiteral("GET"), QStringLiteral("/customers")))
            qs.push_back(pages::testing::queryValue(request, QStringLiteral("q")));
        return qs;
    };
    ASSERT_EQ(reads(), std::vector<QString>{QString()});
    // Two customers were answered and one is offered, since c1 is left out.
    EXPECT_EQ(dialog->options().size(), 1);
    QTest::keyClicks(search->editor(), QStringLiteral(" mo "));
    settle();
    EXPECT_EQ(reads().size(), 1u); // nothing asked while typing
    // This wait has to be longer than the pause the dialog waits for, while the settle above has
    // to be shorter. If that pause changes, both need another look.
    QTest::qWait(350);
    settle();
    // Four keys led to one further request, and the spaces around the text are not in it.
    EXPECT_EQ(reads(), (std::vector<QString>{QString(), QStringLiteral("mo")}));
    // The duplicate is the only match: none to offer.
    EXPECT_TRUE(dialog->options().isEmpty());
    // Four presses for the four characters typed, spaces included, which brings the search back to
    // empty.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(search->editor(), Qt::Key_Backspace);
    QTest::qWait(350);
    settle();
    // Only the options are checked this time, so it does not matter whether they were asked for
    // again or kept from the first answer.
    ASSERT_EQ(dialog->options().size(), 1);
    EXPECT_EQ(dialog->options().front().id, QStringLiteral("c2"));
}

// A duplicate named by one unbroken 120-letter word: the notes naming it once a record is picked
// widened the merge dialog's body into a sideways scroll.
TEST(CustomerDialogs, MergeNotesWrapAnUnbrokenName)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        DialogHarness harness(kAll, language);
        harness.answer(QStringLiteral("GET /customers"),
                       R"([{"id":"c2","name":"Mona A","is_member":true,"orders_count":0,
                            "total_spent":0,"created_at":"2026-01-01T10:00:00Z",
                            "updated_at":"2026-01-01T10:00:00Z"}])");
        api::Customer duplicate;
        duplicate.id = QStringLiteral("c1");
        // A wide letter repeated 120 times, with no space to break at. The duplicate is a member,
        // and so is the customer it is merged into.
        duplicate.name = QString(120, QLatin1Char('W'));
        duplicate.isMember = true;
        showMergeDialog(harness.window.centralWidget(), *harness.container, duplicate, {});
        auto *dialog = harness.dialog<MergeDialog>("merge-dialog");
        ASSERT_TRUE(dialog);
        dialog->picker()->activate();
        settle();
        auto *row
            = harness.window.findChild<kit::DashPressable *>(QStringLiteral("merge-option-c2"));
        ASSERT_TRUE(row);
        row->activate();
        settle();
        auto *note = harness.find<QWidget>("status-note");
        ASSERT_TRUE(note);
        // The note still reads out whole, the long name in it.
        EXPECT_TRUE(note->accessibleDescription().contains(duplicate.name));
        // The least width of the note must fit the dialog, or its long word would push the body
        // wider.
        EXPECT_LE(note->minimumSizeHint().width(), dialog->width());
        // It stands right under the picker, as tall as its lines: its least height had left a
        // blank the height of a few letters a line between them.
        const QWidget *picker = dialog->picker();
        // Both edges are measured in the dialog's coordinates so that they can be subtracted,
        // whatever containers the picker and the note stand in.
        const int pickerBottom = picker->mapTo(dialog, QPoint(0, picker->height())).y();
        // With the picker ending at 200, for example, the note has to begin at 240 or above.
        EXPECT_LE(note->mapTo(dialog, QPoint()).y() - pickerBottom, 40);
        // The height is compared with what the text needs at the width the note really has, with
        // 40 to spare for the space around it.
        EXPECT_LE(note->height(), note->heightForWidth(note->width()) + 40);
        for (auto *scroll : dialog->findChildren<QScrollArea *>())
            EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    }
}

// The merge options open as tall as their rows up to the popover's 360, inside the window in
// both directions and at 700 wide, each row's phone whole: the popover had opened a row and a
// half tall with the phones cut.
TEST(CustomerDialogs, MergeOptionsOpenAtTheirRowsHeightWithWholePhones)
{
    std::string customers = "[";
    // Ids run from c2 to c13. Starting at c1 would clash with the duplicate, which is never
    // offered, and leave eleven rows where twelve are expected.
    for (int i = 0; i < 12; ++i)
        customers += std::string(i ? "," : "") + R"({"id":"c)" + std::to_string(i + 2)
                     + R"(","name":"Mariam Abdelrahman )" + std::to_string(i)
                     + R"(","phone":"0156784495)" + std::to_string(i % 10)
                     + R"(","is_member":true,"orders_count":0,"total_spent":0,
                         "created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"})";
    customers += "]";
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        for (const int width : {1280, 700}) {
            SCOPED_TRACE(language.toStdString() + " " + std::to_string(width));
            DialogHarness harness(kAll, language);
            // Resized before the dialog opens, so dialog and popover are laid out for this width
            // from the start.
            harness.window.resize(width, 800);
            harness.answer(QStringLiteral("GET /customers"), customers);
            api::Customer duplicate;
            duplicate.id = QStringLiteral("c1");
            duplicate.name = QStringLiteral("Mona");
            showMergeDialog(harness.window.centralWidget(), *harness.container, duplicate, {});
            auto *dialog = harness.dialog<MergeDialog>("merge-dialog");
            ASSERT_TRUE(dialog);
            dialog->picker()->activate();
            settle();
            QWidget *surface = dialog->pickerPopover()->surface();
            ASSERT_TRUE(surface);
            // Mapped into the window's coordinates, so that the window's own rectangle can tell
            // whether the popover sticks out on any side.
            const QRect shown(surface->mapTo(&harness.window, QPoint(0, 0)), surface->size());
            EXPECT_TRUE(harness.window.rect().contains(shown));
            EXPECT_GE(shown.height(), 300);
            EXPECT_LE(shown.height(), 360);
            int phones = 0;
            for (auto *phone : surface->findChildren<design::VeltoClippedText *>(
                     QStringLiteral("merge-option-phone"))) {
                EXPECT_FALSE(phone->isCut()) << phone->text().toStdString();
                // As the customer list shows it: the picker showed the digits as stored.
                EXPECT_TRUE(phone->text().contains(QStringLiteral("+20 156 784 495")))
                    << phone->text().toStdString();
                ++phones;
            }
            // Guards the loop above: had no phone been found under that name, its checks would
            // have passed without looking at anything.
            EXPECT_EQ(phones, 12);
        }
    }
}

// Every order of the recent orders stands under a rule, as the sheet's other tables do.
TEST(CustomerSheet, RecentOrdersRuleEachRow)
{
    SheetHarness harness(kAll, QStringLiteral("en"));
    ASSERT_TRUE(harness.open());
    auto *section = harness.find<QWidget>("customer-recent-orders");
    ASSERT_TRUE(section);
    // The answer holds a single order, so a single rule is expected: a row has one even with no
    // other row to be parted from.
    EXPECT_EQ(section->findChildren<QWidget *>(QStringLiteral("customer-order-rule")).size(), 1);
}

// 100,000 orders, addresses and bookings in the sheet's answers made a widget each: each section
// makes its first rows (the bookings no more than asked for) and tells the rest in one line.
TEST(CustomerSheet, AHundredThousandRowsInEachSectionShowTheFirst)
{
    constexpr int kRows = 100000;
    SheetHarness harness(kAll, QStringLiteral("en"));
    // No opening bracket here, unlike the addresses: these orders are spliced into kCustomer,
    // which already has one.
    std::string orders;
    std::string addresses = "[";
    for (int i = 0; i < kRows; ++i) {
        const std::string n = std::to_string(i);
        const std::string comma = i ? "," : "";
        orders
            += comma + R"({"id":"order-)" + n
               + R"(","branch_id":"b1","branch_name":"Zamalek",)"
                 R"("status":"completed","total_amount":100,"created_at":"2026-05-01T10:00:00Z"})";
        addresses += comma + R"({"id":"a)" + n
                     + R"(","channel":"pickup","label":"Home",)"
                       R"("address_line":"12 Nile St","use_count":3,)"
                       R"("last_used_at":"2026-04-01T10:00:00Z","customer_id":"c1",)"
                       R"("created_at":"2026-01-01T10:00:00Z"})";
    }
    std::string customer = kCustomer;
    const std::string one = R"("recent_orders":[)";
    // Keeps kCustomer up to and including the opening of its order list, then adds the new orders
    // and closes both list and object. If the marker were ever missing from kCustomer, find would
    // give npos and replace would throw.
    customer.replace(customer.find(one), customer.size() - customer.find(one), one + orders + "]}");
    harness.answer(QStringLiteral("GET /customers/c1"), customer);
    harness.answer(QStringLiteral("GET /customers/c1/addresses"), addresses + "]");
    // Ignores the limit in the request and answers with everything, so the sheet itself has to
    // stop at the number it asked for.
    harness.routes[QStringLiteral("GET /customers/c1/bookings")] = [](const api::ApiRequest &) {
        std::string json = "[";
        for (int i = 0; i < 100000; ++i)
            json += std::string(i ? "," : "") + R"({"id":"bk)" + std::to_string(i)
                    + R"(","branch_id":"b1","starts_at":"2026-03-01T23:30:00Z",
                "ends_at":"2026-03-02T01:00:00Z","held_from":"2026-03-01T23:00:00Z",
                "party_size":4,"status":"confirmed","created_at":"2026-02-01T10:00:00Z",
                "guest_name":"Mona","guest_phone":"","locale":"en","org_id":"o1",
                "source":"host","updated_at":"2026-02-01T10:00:00Z","needs_table":false,
                "phone_verified":false,"table_ids":[],"table_labels":[]})";
        return state::testing::jsonAnswer(json + "]");
    };
    ASSERT_TRUE(harness.open());
    // Counts by the start of the object name, since the rest of the name is the id of the row. The
    // prefixes used below include the first letters of those ids, which keeps other widgets of the
    // section out of the count.
    const auto named = [&harness](const QString &prefix) {
        int count = 0;
        for (const QWidget *widget : harness.window.findChildren<QWidget *>())
            count += widget->objectName().startsWith(prefix) ? 1 : 0;
        return count;
    };
    EXPECT_EQ(named(QStringLiteral("customer-order-rule")), kit::kDashRowsShownAtMost);
    EXPECT_EQ(named(QStringLiteral("customer-address-a")), kit::kDashRowsShownAtMost);
    // Ten is the limit the sheet first asks for.
    EXPECT_EQ(named(QStringLiteral("customer-booking-bk")), 10);
    // One line each for the orders and the addresses. The bookings have their own button for
    // asking for more.
    EXPECT_EQ(harness.window.findChildren<kit::DashMoreRow *>().size(), 2);
}

// Leaving the programme is answered by its two buttons: no close button, and while the leave is
// sent nothing closes the dialog.
TEST(CustomerDialogs, LeaveProgrammeClosesOnlyByItsButtons)
{
    DialogHarness harness(kAll, QStringLiteral("en"));
    harness.routes[QStringLiteral("DELETE /loyalty/members/c1")]
        = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(0, std::nullopt, QStringLiteral("connection lost"));
    };
    api::MemberView member;
    member.id = QStringLiteral("c1");
    member.name = QStringLiteral("Mona");
    kit::DashOverlayRoute *route
        = showLeaveProgrammeDialog(harness.window.centralWidget(), *harness.container, member);
    QPointer<kit::DashOverlayRoute> alive(route);
    auto *dialog = harness.dialog<QWidget>("leave-dialog");
    ASSERT_TRUE(dialog);
    auto *surface = dialog->findChild<kit::DashSurface *>();
    ASSERT_TRUE(surface);
    // Either no close button exists or it is hidden; both leave the user with the two buttons of
    // the dialog.
    EXPECT_FALSE(surface->closeButton() && surface->closeButton()->isVisible());
    auto *confirm = dialog->findChild<kit::DashButton *>(QStringLiteral("leave-confirm"));
    ASSERT_TRUE(confirm);
    confirm->activate();
    // There is no settle between the press and this call, so the leave has not been answered yet.
    // Settling first would let the refusal arrive and turn this into the idle case checked further
    // down.
    route->dismiss(); // while the leave is on its way
    EXPECT_TRUE(alive && !alive->isFinished());
    settle();
    // Refused, the dialog takes its buttons again and closes when asked.
    ASSERT_TRUE(alive);
    route->dismiss();
    settle();
    // A closed route may be finished or already deleted, so both count.
    EXPECT_TRUE(!alive || alive->isFinished());
}

// Leaving is a delete: two presses before the answer send it once, and the dialog closes
// answering that the member left.
TEST(CustomerDialogs, LeaveProgrammeSendsOnceAndAnswersItLeft)
{
    DialogHarness harness(kAll, QStringLiteral("en"));
    harness.routes[QStringLiteral("DELETE /loyalty/members/c1")]
        = [](const api::ApiRequest &) { return state::testing::jsonAnswer("null"); };
    api::MemberView member;
    member.id = QStringLiteral("c1");
    member.name = QStringLiteral("Mona");
    QPointer<kit::DashOverlayRoute> route
        = showLeaveProgrammeDialog(harness.window.centralWidget(), *harness.container, member);
    std::optional<QVariant> answer;
    // Registered before anything is pressed, so the result cannot be missed when the dialog
    // closes.
    route->onFinished([&answer](std::optional<QVariant> result) { answer = result; });
    settle();
    auto *dialog = harness.dialog<QWidget>("leave-dialog");
    ASSERT_TRUE(dialog);
    auto *confirm = dialog->findChild<kit::DashButton *>(QStringLiteral("leave-confirm"));
    ASSERT_TRUE(confirm);
    confirm->activate();
    // Pressed again before the event loop has run, so the first request is still waiting for its
    // answer.
    confirm->activate();
    settle();
    EXPECT_EQ(harness.sent(QStringLiteral("DELETE"), QStringLiteral("/loyalty/members/c1")).size(),
              1u);
    EXPECT_TRUE(!route || route->isFinished());
    // Without a value the dialog would have closed without saying how. True means the member left;
    // the Escape test below shows that cancelling gives false.
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->toBool());
}

// Escape did nothing at all: a tap outside keeps the dialog, but Escape cancels it while idle,
// and only while nothing is being sent.
TEST(CustomerDialogs, EscapeCancelsTheLeaveDialogWhileItIsIdle)
{
    DialogHarness harness(kAll, QStringLiteral("en"));
    // Qt gives keyboard focus only to widgets of the active window, and a shown window is not made
    // active on every platform.
    QApplication::setActiveWindow(&harness.window);
    harness.routes[QStringLiteral("DELETE /loyalty/members/c1")]
        = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(0, std::nullopt, QStringLiteral("connection lost"));
    };
    api::MemberView member;
    member.id = QStringLiteral("c1");
    member.name = QStringLiteral("Mona");
    const auto escape = [&harness] {
        // With no widget focused in the application, the key goes to the one the window itself
        // remembers. The assert below ends only this lambda, so a failure is recorded and the test
        // goes on.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget()
                                                      : harness.window.focusWidget();
        ASSERT_TRUE(target);
        QTest::keyClick(target, Qt::Key_Escape);
        settle();
    };
    // Idle: closed, and counted as staying.
    QPointer<kit::DashOverlayRoute> idle
        = showLeaveProgrammeDialog(harness.window.centralWidget(), *harness.container, member);
    std::optional<QVariant> answer;
    idle->onFinished([&answer](std::optional<QVariant> result) { answer = result; });
    settle();
    ASSERT_TRUE(harness.dialog<QWidget>("leave-dialog"));
    escape();
    EXPECT_TRUE(!idle || idle->isFinished());
    // Escape has to report a result and not just close, so that the opener can tell staying from
    // leaving.
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->toBool());

    // While the leave is on its way Escape keeps the dialog.
    QPointer<kit::DashOverlayRoute> sending
        = showLeaveProgrammeDialog(harness.window.centralWidget(), *harness.container, member);
    settle();
    auto *dialog = harness.dialog<QWidget>("leave-dialog");
    ASSERT_TRUE(dialog);
    dialog->findChild<kit::DashButton *>(QStringLiteral("leave-confirm"))->activate();
    // Sent directly and not through escape(), which settles afterwards: the refusal could then
    // arrive before the check and the dialog would no longer be sending.
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(sending && !sending->isFinished());
    // Lets the refused request finish while the harness and its window are still there.
    settle();
}

// Counted phrases take their language's plural form: one merged record is no "records", and
// Arabic counts three uses in the form for three to ten.
TEST(CustomerSheet, CountsTakeTheirPluralForm)
{
    struct Case
    {
        const char *language;
        QString merged;
        QString used;
    };
    const Case cases[] = {
        {"en", QStringLiteral("1 record merged into this one"), QStringLiteral("Used 3 times")},
        {"ar", QStringLiteral(u"دُمج سجل واحد في هذا السجل"), QStringLiteral(u"استُخدم 3 مرات")},
    };
    // Both numbers come from the default answers: one id in merged_from and three uses of the
    // address.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        SheetHarness harness(kAll, QString::fromLatin1(c.language));
        ASSERT_TRUE(harness.open());
        auto *merged = harness.find<QLabel>("customer-merged-from");
        ASSERT_TRUE(merged);
        EXPECT_EQ(merged->text(), c.merged);
        QStringList texts;
        // The clipped text has no meta-object of its own: found as widgets, then cast.
        for (auto *widget : harness.window.findChildren<QWidget *>())
            if (auto *text = dynamic_cast<design::VeltoClippedText *>(widget))
                texts << text->text();
        // Contains looks for an element equal to the whole phrase, not for a part of one. On
        // failure the message lists each text found, which shows the form that was used instead.
        EXPECT_TRUE(texts.contains(c.used)) << texts.join(QLatin1Char('|')).toStdString();
    }
}

} // namespace
} // namespace velto::customers
