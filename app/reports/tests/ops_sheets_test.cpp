// The operations report's own guest and order sheets, as the app shows them with no customers
// area installed: the guest's figures, details and recent orders, the figures' rows by the
// width, an order opened in the guest's place with its lines, totals and payment, and a read
// that failed with its retry.

#include "reports/data/ops_tables.h"
#include "reports/data/staff_pool.h"
#include "reports/ops_sheets.h"

#include "pages/testing/area_fixture.h"
#include "pages/testing/held.h"
#include "platform/testing/run_task.h"

#include "api/exception.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/overlays.h"
#include "kit/table.h"
#include "shell/customer_sheet_opener.h"
#include "state/i18n/providers.h"
#include "state/testing/fake_transport.h"

#include <QLabel>
#include <QMainWindow>

#include <boost/json.hpp>

#include <gtest/gtest.h>

namespace velto::reports {
namespace {

namespace json = boost::json;
using pages::testing::settle;
using pages::testing::withoutMarks;

// The figures the tests expect come from here: `total_spent` 345600 is shown as 3,456.00, so
// amounts are in hundredths, and the three ids in `merged_from` give the 3 in the merged line. The
// record has no `marketing_opt_out`, which the sheet must read as consent. The second order has no
// reference and an id longer than eight characters, so its row label has to be cut.
const char *const kGuest = R"({"customer":{"id":"c1","name":"Mona Adel","phone":"01001234567",
    "is_member":true,"orders_count":12,"total_spent":345600,
    "last_order_at":"2026-05-01T09:00:00Z","created_at":"2025-01-10T09:00:00Z",
    "updated_at":"2026-05-01T09:00:00Z","locale":"ar","source":"booking",
    "notes":"Likes the window seat"},
  "merged_from":["m1","m2","m3"],"resolved_from":"c0",
  "recent_orders":[
    {"id":"o1","branch_id":"b1","branch_name":"Zamalek","created_at":"2026-05-01T09:00:00Z",
     "order_ref":"Z-101","status":"completed","total_amount":15000},
    {"id":"0f3c2b7e9a","branch_id":"b1","created_at":"2026-04-20T09:00:00Z",
     "status":"voided","total_amount":2000}]})";

// The totals agree with each other: lines of 9000 and 3900 make the subtotal 12900, and less the
// discount 1500 plus the tax 1400 that is the total 12800. It has both a display number and an
// order number but no `order_ref`, so the title tests can add or erase one to reach each case. Tea
// and Oat milk carry an empty Arabic name on purpose, to show the fallback to the typed name.
const char *const kOrder = R"({"id":"o1","branch_id":"b1","created_at":"2026-05-02T10:00:00Z",
    "delivery_fee":0,"discount_amount":1500,"discount_value":0,"order_number":58,
    "display_number":"12","order_type":"dine_in","payment_method":"mixed",
    "payment_legs":[{"method":"cash","amount":10000},{"method":"card","amount":1400}],
    "shift_id":"s1","status":"completed","subtotal":12900,"tax_amount":1400,"teller_id":"u1",
    "teller_name":"Mona","started_by":"u1","started_by_name":"Mona","till_id":"t1",
    "total_amount":12800,"items":[
     {"id":"l1","order_id":"o1","item_name":"Latte","name_translations":{"ar":"لاتيه"},
      "size_label":"Large","quantity":2,"unit_price":4500,"line_total":9000,"cost_missing":false,
      "deductions_snapshot":null,"optionals":[],
      "addons":[{"id":"a1","addon_item_id":"x","addon_name":"Oat milk",
                 "name_translations":{"ar":""},"order_item_id":"l1","quantity":1,
                 "unit_price":500,"line_total":500}]},
     {"id":"l2","order_id":"o1","item_name":"Tea","name_translations":{"ar":""},"quantity":1,
      "unit_price":3900,"line_total":3900,"cost_missing":false,"deductions_snapshot":null,
      "addons":[],"optionals":[]}]})";

// Parses the record afresh at each call, so a change made for one table row never reaches the next
// or the constant itself. A record that is not a JSON object throws here, before any sheet is
// opened.
std::string with(const char *record, const std::function<void(json::object &)> &change)
{
    json::object object = json::parse(record).as_object();
    change(object);
    return json::serialize(object);
}

// The window is a member of the derived struct, so it and its widgets are destroyed before the
// base fixture and the container they read from. Keep the container in the base, or sheets would
// outlive what they use.
struct SheetsHarness : pages::testing::AreaFixture
{
    QMainWindow window;

    // The two default answers are in place before the fixture starts. A test may still replace one
    // after construction, as long as it does so before it shows the sheet, because the sheet's
    // opening is what sends the read.
    explicit SheetsHarness(const QString &language = QStringLiteral("en"))
        : AreaFixture(pages::testing::bundledAreaStrings())
    {
        answer(QStringLiteral("GET /customers/c1"), kGuest);
        answer(QStringLiteral("GET /orders/o1"), kOrder);
        start(language);
        // The functions that show a sheet are handed only the window and an id, so the container
        // has to be attached to the window before one is called.
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 900);
        // The language alone does not turn this window round, so the direction is set by hand to
        // match it.
        window.setLayoutDirection(language == u"ar" ? Qt::RightToLeft : Qt::LeftToRight);
        window.setCentralWidget(new QWidget);
        window.show();
        settle();
    }
    // Searches the whole tree under the window and gives the first widget with that object name
    // and type, or null. Tests that use the result assert on it first, and those that expect
    // nothing compare it with null.
    template<typename W> [[nodiscard]] W *find(const char *name) const
    {
        return window.findChild<W *>(QString::fromLatin1(name));
    }
    // Gives the text of each label below the named widget that would be visible if that widget
    // were. A missing host gives an empty list, so a later `contains` fails the test instead of
    // crashing. The host itself is not searched: a name that sits on a label has to be looked up
    // with `find<QLabel>`.
    [[nodiscard]] QStringList texts(const char *name) const
    {
        QStringList out;
        if (QWidget *host = find<QWidget>(name))
            for (QLabel *label : host->findChildren<QLabel *>())
                if (label->isVisibleTo(host))
                    out << withoutMarks(label->text());
        return out;
    }
    // Expected wording is looked up by key in the harness's own language, so a change of
    // translation does not break the tests and the same check works in English and Arabic.
    [[nodiscard]] QString text(const char *key) const
    {
        return container->read(state::tProvider)(QString::fromLatin1(key));
    }
};

TEST(OpsSheets, TheGuestsSheetShowsFiguresDetailsConsentAndOrders)
{
    SheetsHarness h;
    // No customers area: nothing else would open the guest.
    ASSERT_FALSE(h.container->read(shell::customerSheetOpenerProvider));
    // The read is still to be answered when this returns; the sheet's content is looked at only
    // after `settle`.
    kit::DashOverlayRoute *route = showOpsCustomerSheet(&h.window, QStringLiteral("c1"));
    ASSERT_TRUE(route);
    settle();
    auto *sheet = h.find<QWidget>("ops-customer-sheet");
    ASSERT_TRUE(sheet);
    // The width belongs to the panel around the sheet, which is the sheet's parent, so it is
    // measured there.
    EXPECT_EQ(sheet->parentWidget()->width(), kOpsSheetWidth);
    const QStringList header = h.texts("ops-customer-sheet");
    EXPECT_TRUE(header.contains(QStringLiteral("Mona Adel")));
    EXPECT_TRUE(header.contains(QStringLiteral("01001234567")));
    EXPECT_TRUE(h.find<QWidget>("ops-customer-member"));
    // Shown because the record carries `resolved_from`: the answer is for another id than the one
    // it names there.
    EXPECT_TRUE(header.contains(h.text("reports.opsSheets.resolvedFrom")));
    EXPECT_TRUE(h.texts("ops-customer-orders-count").contains(QStringLiteral("12")));
    // `contains` on a list wants a whole label to match. The labels are joined first, so the
    // amount is found even when its label holds more than the number.
    EXPECT_TRUE(h.texts("ops-customer-spent").join(u' ').contains(QStringLiteral("3,456.00")));
    const QStringList details = h.texts("ops-customer-details");
    for (const char *key : {"reports.opsSheets.languageAr", "reports.opsSheets.source.booking",
                            "reports.opsSheets.marketingOn", "reports.opsSheets.marketingNote"})
        EXPECT_TRUE(details.contains(h.text(key))) << key;
    EXPECT_TRUE(details.contains(QStringLiteral("Likes the window seat")));
    // The name is on the label itself, so `texts`, which lists only what lies below a widget,
    // would not give it.
    auto *merged = h.find<QLabel>("ops-customer-merged");
    ASSERT_TRUE(merged);
    EXPECT_TRUE(merged->text().contains(u'3'));
    auto *orders = h.find<kit::DashDataTable>("ops-customer-orders");
    ASSERT_TRUE(orders);
    // An assertion, not an expectation, because the two labels below are read by row index.
    ASSERT_EQ(orders->processed().size(), 2u);
    // An order without a reference is named by its id's first eight characters.
    EXPECT_EQ(orders->rowLabelOf(0), QStringLiteral("Z-101"));
    EXPECT_EQ(orders->rowLabelOf(1), QStringLiteral("0f3c2b7e"));
}

// What the guest left unsaid reads "Not given"; consent unrecorded is consent; no orders is said.
TEST(OpsSheets, WhatTheGuestLeftOutIsSaidAsSuch)
{
    // Each row edits a copy of the guest and names the keys its details must then show. The first
    // row's name also decides, further down, whether the orders and the merged line are expected,
    // so renaming it changes what is checked.
    const struct
    {
        const char *name;
        std::function<void(json::object &)> change;
        const char *language;
        const char *source;
        const char *marketing;
    } rows[] = {
        {"nothing given",
         [](json::object &o) {
             o["customer"].as_object().erase("locale");
             o["customer"].as_object().erase("source");
             o["customer"].as_object().erase("phone");
             o["recent_orders"] = json::array();
             o["merged_from"] = json::array();
         },
         "reports.opsSheets.notGiven", "reports.opsSheets.notGiven",
         "reports.opsSheets.marketingOn"},
        {"a source without a word, declined",
         [](json::object &o) {
             // Both values are present but have no word of their own in the sheet, so they must
             // read as not given, and neither the raw code nor a missing key may stand in their
             // place.
             o["customer"].as_object()["locale"] = "fr";
             o["customer"].as_object()["source"] = "walk_in";
             o["customer"].as_object()["marketing_opt_out"] = true;
         },
         "reports.opsSheets.notGiven", "reports.opsSheets.notGiven",
         "reports.opsSheets.marketingOff"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SheetsHarness h;
        // Replaces the harness's default answer, which works because nothing has asked for the
        // guest yet.
        h.answer(QStringLiteral("GET /customers/c1"), with(kGuest, row.change));
        showOpsCustomerSheet(&h.window, QStringLiteral("c1"));
        settle();
        const QStringList details = h.texts("ops-customer-details");
        // Language and source can both read the same word, so it may stand in the details more
        // than once.
        EXPECT_GE(details.count(h.text(row.language)), 1);
        EXPECT_TRUE(details.contains(h.text(row.source)));
        EXPECT_TRUE(details.contains(h.text(row.marketing)));
        const bool none = std::string_view(row.name) == "nothing given";
        EXPECT_EQ(h.find<QWidget>("ops-customer-no-orders") != nullptr, none);
        // Only the first row empties `merged_from`; the second keeps the three ids and so keeps
        // the line.
        EXPECT_EQ(h.find<QWidget>("ops-customer-merged") != nullptr, !none);
    }
}

// The four figures stand four to a row from 640 wide, each a quarter less the gaps; narrower,
// two by two, each half less the gap.
TEST(OpsSheets, TheGuestsFiguresStandFourOrTwoToARowByTheWidth)
{
    for (const int width : {600, 700}) {
        SCOPED_TRACE(width);
        SheetsHarness h;
        // Built directly as the window's content, not through `showOpsCustomerSheet`, whose panel
        // is held to `kOpsSheetWidth`; here the figures have to follow the window.
        // `setCentralWidget` takes ownership and deletes the plain widget that was there.
        auto *sheet = new OpsCustomerSheet(*h.container, QStringLiteral("c1"));
        h.window.setCentralWidget(sheet);
        settle();
        auto *figures = h.find<QWidget>("ops-customer-figures");
        ASSERT_TRUE(figures);
        // Widen the window until the figures take the width asked for.
        h.window.resize(1280 + width - figures->width(), 1400);
        settle();
        // The resize adds the missing width on the understanding that what surrounds the figures
        // keeps its size: figures 1200 wide in a window of 1280 would need a window of 680 to
        // become 600. If that ever stops holding, the test ends here instead of measuring against
        // a wrong width.
        ASSERT_EQ(figures->width(), width);
        const int perRow = width >= 640 ? 4 : 2;
        // At 700 four share the row: 700 less three gaps of 8 is 676, so 169 each. At 600 two
        // share it: 592, so 296 each.
        const int each = (width - (perRow - 1) * 8) / perRow;
        const char *names[] = {"ops-customer-orders-count", "ops-customer-spent",
                               "ops-customer-last-visit", "ops-customer-since"};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(names[i]);
            QWidget *figure = h.find<QWidget>(names[i]);
            ASSERT_TRUE(figure);
            EXPECT_NEAR(figure->width(), each, 1);
            // The index is rounded down to the first figure of the row. With two to a row, figure
            // 3 is compared with figure 2; with four, with figure 0.
            EXPECT_EQ(figure->y(), h.find<QWidget>(names[(i / perRow) * perRow])->y());
        }
        EXPECT_EQ(h.find<QWidget>(names[2])->y() > h.find<QWidget>(names[0])->y(), perRow == 2);
    }
}

// An order's link closes the guest's panel and opens the order's in its place: its title, lines
// (the Arabic name where there is one), totals with the discount, the payment and the teller.
TEST(OpsSheets, AnOrderOpensInTheGuestsPlace)
{
    SheetsHarness h(QStringLiteral("ar"));
    // Held in a `QPointer` because closing may delete the route, and the check further down then
    // finds null instead of a dangling pointer.
    QPointer<kit::DashOverlayRoute> guest = showOpsCustomerSheet(&h.window, QStringLiteral("c1"));
    // The table makes its row cells once it has laid its rows out.
    platform::testing::settleUntil(
        [&h] { return h.find<kit::DashButton>("ops-customer-order-o1") != nullptr; },
        std::chrono::seconds(5));
    auto *link = h.find<kit::DashButton>("ops-customer-order-o1");
    ASSERT_TRUE(link);
    link->activate();
    // Closing the one panel, opening the other and reading the order follow one another, so a
    // single `settle` is not relied on to finish them all.
    for (int i = 0; i < 4; ++i)
        settle();
    EXPECT_TRUE(!guest || guest->isFinished());
    EXPECT_FALSE(h.find<QWidget>("ops-customer-sheet"));
    // Found as a plain widget by its name, then checked by its C++ type: the cast gives null if
    // something else bears that name.
    auto *sheet = dynamic_cast<OpsOrderSheet *>(h.find<QWidget>("ops-order-sheet"));
    ASSERT_TRUE(sheet);
    const QStringList shown = h.texts("ops-order-sheet");
    EXPECT_TRUE(shown.contains(QStringLiteral("#12")));
    QStringList names;
    for (QLabel *name : sheet->findChildren<QLabel *>(QStringLiteral("ops-order-line-name")))
        names << name->text();
    ASSERT_EQ(names.size(), 2);
    // Only the start is compared, so what the label carries after the name is left free. Tea,
    // having no Arabic name, must match exactly.
    EXPECT_TRUE(names[0].startsWith(QStringLiteral("لاتيه")));
    EXPECT_EQ(names[1], QStringLiteral("Tea"));
    // An empty Arabic name keeps the name as typed.
    EXPECT_TRUE(shown.contains(QStringLiteral("+ Oat milk")));
    EXPECT_TRUE(h.find<QWidget>("ops-order-discount"));
    // The two payment legs must be joined in one text, in the order the record lists them.
    const QString payment = h.texts("ops-order-payment").join(u'|');
    EXPECT_TRUE(
        payment.contains(h.text("payments.cash") + QStringLiteral(" + ") + h.text("payments.card")))
        << payment.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Mona")));
}

TEST(OpsSheets, AnOrdersTitleAndItsDiscountLine)
{
    // The rows go down the order of preference: the reference wins though both numbers are
    // present, then the display number, then the order number. The numbers take a `#` in front,
    // the reference does not.
    const struct
    {
        const char *name;
        std::function<void(json::object &)> change;
        const char *title;
        bool discount;
    } rows[] = {
        {"a reference", [](json::object &o) { o["order_ref"] = "R-9"; }, "R-9", true},
        {"a display number", [](json::object &) {}, "#12", true},
        {"neither, no discount",
         [](json::object &o) {
             o.erase("display_number");
             o["discount_amount"] = 0;
         },
         "#58", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SheetsHarness h;
        h.answer(QStringLiteral("GET /orders/o1"), with(kOrder, row.change));
        showOpsOrderSheet(&h.window, QStringLiteral("o1"));
        settle();
        EXPECT_TRUE(h.texts("ops-order-sheet").contains(QString::fromLatin1(row.title)));
        EXPECT_EQ(h.find<QWidget>("ops-order-discount") != nullptr, row.discount);
        if (row.discount) {
            const QString discount = h.texts("ops-order-discount").join(u' ');
            // The discount of 1500 is written as 15.00 and marked as taken off; either the hyphen
            // or the true minus sign is accepted.
            EXPECT_TRUE(discount.contains(QStringLiteral("15.00"))) << discount.toStdString();
            EXPECT_TRUE(discount.contains(u'-') || discount.contains(u'−'))
                << discount.toStdString();
        }
    }
}

// A guest the service will not give says why and asks again on retry, then shows the guest.
// A guest or an order read again in vain stayed on its sheet unmarked: a line over it says it is
// kept from an earlier answer, with the time and Retry, in either language, after a 500 or a 403.
TEST(OpsSheets, ASheetKeptFromAnEarlierAnswerAfterAFailedReadIsMarked)
{
    // Each of the two sheets is tried once in each language and once with each status, without
    // running all eight combinations.
    const struct
    {
        const char *language;
        int status;
        bool order;
    } rows[] = {{"en", 500, false}, {"ar", 403, false}, {"en", 403, true}, {"ar", 500, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.language) + " " + std::to_string(row.status)
                     + (row.order ? " order" : " guest"));
        SheetsHarness h(QString::fromLatin1(row.language));
        const QString path
            = row.order ? QStringLiteral("/orders/o1") : QStringLiteral("/customers/c1");
        // Set up before the sheet opens but left letting reads through, so the first answer
        // arrives and there is something to keep. The returned handle is shared with the route,
        // and writing a status to it makes later reads fail.
        const auto failing = pages::testing::failable(h, QStringLiteral("GET ") + path);
        const char *sheet = row.order ? "ops-order-sheet" : "ops-customer-sheet";
        const char *body = row.order ? "ops-order-body" : "ops-customer-body";
        if (row.order)
            showOpsOrderSheet(&h.window, QStringLiteral("o1"));
        else
            showOpsCustomerSheet(&h.window, QStringLiteral("c1"));
        settle();
        // Without a first good answer a failed read would give the error state, not a kept sheet,
        // and the rest would test the wrong thing.
        ASSERT_TRUE(h.find<QWidget>(body));
        pages::testing::HeldRead read;
        // Looks the sheet up at each call instead of keeping a pointer, so it stays right if the
        // sheet is rebuilt between reads.
        read.root = [&h, sheet]() -> QWidget * { return h.find<QWidget>(sheet); };
        read.failWith = [failing](int status) { *failing = status; };
        // Invalidating the provider the sheet reads from sends the request again while the sheet
        // stays open. Each sheet has its own provider, and the wrong one would leave it unmarked.
        read.readAgain = [&h, &row] {
            if (row.order)
                h.container->invalidate(staffDrinkOrderProvider(QStringLiteral("o1")));
            else
                h.container->invalidate(opsCustomerProvider(QStringLiteral("c1")));
        };
        // Kept content and a full error state exclude each other: the body must still stand, and
        // neither sheet's failure view may have replaced it.
        read.expectShown = [&h, body] {
            EXPECT_TRUE(h.find<QWidget>(body));
            EXPECT_FALSE(h.find<QWidget>("ops-customer-failed"));
            EXPECT_FALSE(h.find<QWidget>("ops-order-failed"));
        };
        // Counts the requests for this path, which lets the shared check tell that a retry really
        // asked the service again.
        read.sent = [&h, path] { return h.sent(QStringLiteral("GET"), path).size(); };
        pages::testing::expectHeldAfterFailedRead(read, h.container->read(state::tProvider),
                                                  row.status);
    }
}

TEST(OpsSheets, AGuestThatCannotBeReadSaysWhyAndAsksAgain)
{
    SheetsHarness h;
    bool refuse = true;
    // Answers by a function in place of a fixed text. It looks at `refuse` at each request, so the
    // same route fails first and succeeds once the flag is turned.
    h.routes[QStringLiteral("GET /customers/c1")]
        = [&refuse](const api::ApiRequest &) -> api::ApiResponse {
        if (refuse)
            throw api::ApiException(503, std::nullopt, QStringLiteral("down"));
        return state::testing::jsonAnswer(kGuest);
    };
    showOpsCustomerSheet(&h.window, QStringLiteral("c1"));
    settle();
    auto *failed = h.find<kit::DashErrorState>("ops-customer-failed");
    ASSERT_TRUE(failed);
    // With no guest read there is no name for the title, so the general word stands there.
    EXPECT_TRUE(h.texts("ops-customer-sheet").contains(h.text("reports.opsSheets.customer")));
    // Turned before the retry, since the request goes out on the button's press.
    refuse = false;
    ASSERT_TRUE(failed->retryButton());
    failed->retryButton()->activate();
    settle();
    EXPECT_FALSE(h.find<QWidget>("ops-customer-failed"));
    EXPECT_TRUE(h.texts("ops-customer-sheet").contains(QStringLiteral("Mona Adel")));
}

} // namespace
} // namespace velto::reports
