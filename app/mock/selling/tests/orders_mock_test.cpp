// The orders routes through the real orders client over the demo service: list, filter, page,
// summary, the full view, the export, voiding and its refusals.
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/selling/orders_mock.h"
#include "mock/selling/orders_seed.h"
#include "mock/selling/support.h"
#include "mock/selling/tests/test_support.h"
#include "mock/tests/test_support.h"

#include <QDateTime>
#include <QTimeZone>

#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::mock::selling {
namespace {

namespace json = boost::json;
using namespace testing;

// Turns milliseconds since the epoch into the type that the client's filters take.
api::ApiDateTime instant(qint64 ms)
{
    return api::ApiDateTime(std::chrono::milliseconds(ms));
}

// The common base that the tests narrow by setting one or two more filters. It runs from 1
// September to 9 October 2026, so it includes 8 October, the day of the till that the till filter
// asks for. Without a branch it spans the whole organisation.
api::OrderListFilters monthOf(std::optional<QString> branch = std::nullopt)
{
    api::OrderListFilters filters;
    filters.branchId = std::move(branch);
    filters.from = instant(utcMillis(2026, 9, 1));
    filters.to = instant(utcMillis(2026, 10, 9));
    return filters;
}

TEST(SellingOrdersMockTest, ListPagesNewestFirstWithTheSummaryOfEveryMatch)
{
    SellingService service;
    const api::PaginatedOrders page = answerOf(service.api.orders().listOrders(1, monthOf()));
    ASSERT_FALSE(page.data.isEmpty());
    // More matches than the page holds means that a second page exists, which the request for page
    // 2 below relies on.
    EXPECT_GT(page.total, page.data.size());
    // Starts at 1 because each order is compared with the one before it. Equal times are allowed,
    // so the order among ties is left open.
    for (qsizetype i = 1; i < page.data.size(); ++i)
        EXPECT_GE(page.data[i - 1].createdAt, page.data[i].createdAt);
    // The summary covers every match, not only the page.
    EXPECT_EQ(page.summary.completed + page.summary.voided, page.total);
    // The count is optional; value_or(0) turns an absent one into a failure here.
    EXPECT_GT(page.summary.inMallOrders.value_or(0), 0);

    const api::PaginatedOrders second = answerOf(service.api.orders().listOrders(2, monthOf()));
    EXPECT_EQ(second.page, 2);
    // Different first orders show that the page number moves the window and does not merely come
    // back in the answer.
    EXPECT_NE(second.data.front().id, page.data.front().id);
}

// Each row pairs a filter with a condition that every returned order must meet. That alone cannot
// show that a match was left out, so the split sale is looked for by its id at the end.
TEST(SellingOrdersMockTest, FiltersNarrowTheList)
{
    SellingService service;
    const QString zamalek = MockSeed::branchIdOf(u"zamalek");
    const QString counter = counterTill(u"zamalek", u"2026-10-08");
    struct Row
    {
        const char *name;
        api::OrderListFilters filters;
        std::function<bool(const api::Order &)> holds;
    };
    api::OrderListFilters byTill = monthOf();
    byTill.tillId = counter.toUpper(); // upper case is read as the same till
    api::OrderListFilters card = monthOf(zamalek);
    // The trailing comma and space leave an empty entry after "card". It is skipped and not taken
    // for an unknown method, which would be refused.
    card.paymentMethod = QStringLiteral("card, ");
    api::OrderListFilters teller = monthOf();
    // The seeded name is written "Youssef"; the condition below checks that spelling, so the match
    // has to ignore case.
    teller.tellerName = QStringLiteral("YOUSSEF");
    api::OrderListFilters mall = monthOf();
    mall.orderType = QStringLiteral("delivery");
    // The channel is set together with the delivery order type, and the condition then reads the
    // channel from the order itself.
    mall.channel = QStringLiteral("in_mall");
    api::OrderListFilters voided = monthOf();
    voided.status = QStringLiteral("voided");
    const Row rows[] = {
        {"till", byTill, [&](const api::Order &o) { return o.tillId == counter; }},
        // A split payment with a card leg counts as paid by card.
        {"card in any leg", card,
         [](const api::Order &o) {
             return o.paymentMethod == QLatin1String("card")
                    || std::any_of(
                        o.paymentLegs.begin(), o.paymentLegs.end(),
                        [](const api::PaymentLeg &l) { return l.method == QLatin1String("card"); });
         }},
        {"teller name in any case", teller,
         [](const api::Order &o) { return o.tellerName.contains(u"Youssef"); }},
        {"in-mall deliveries", mall,
         [](const api::Order &o) { return o.deliveryChannel == QStringLiteral("in_mall"); }},
        {"voided", voided, [](const api::Order &o) { return o.status == QLatin1String("voided"); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const api::PaginatedOrders page = answerOf(service.api.orders().listOrders(1, row.filters));
        // An empty page would meet any condition, so it has to fail before the loop over the
        // orders.
        ASSERT_FALSE(page.data.isEmpty());
        for (const api::Order &order : page.data)
            EXPECT_TRUE(row.holds(order)) << order.id.toStdString();
    }
    // The split sale is in the card list of its branch.
    const api::PaginatedOrders cards = answerOf(service.api.orders().listOrders(1, card));
    EXPECT_TRUE(std::any_of(cards.data.begin(), cards.data.end(), [](const api::Order &o) {
        return o.id == OrderSeedIds::showcase(u"split");
    }));
}

// Status and message are both compared exactly, since the client's exception passes on the
// server's wording and the four cases differ in it.
TEST(SellingOrdersMockTest, BadFiltersAreRefused)
{
    SellingService service;
    struct Row
    {
        const char *name;
        api::OrderListFilters filters;
        int status;
        QString message;
    };
    api::OrderListFilters method = monthOf();
    // One valid method beside a bad one does not save the list: the whole request is refused, and
    // the message names just the bad entry.
    method.paymentMethod = QStringLiteral("cash,bitcoin");
    api::OrderListFilters till = monthOf();
    till.tillId = QStringLiteral("not-a-uuid");
    api::OrderListFilters unknownTill = monthOf();
    // This id is well formed but belongs to no till. It gets past parsing and ends as a 404, while
    // the malformed one above is a 400.
    unknownTill.tillId = mockUuid(u"till:nowhere");
    api::OrderListFilters exclude = monthOf();
    exclude.excludeItems = QStringLiteral("abc");
    const Row rows[] = {
        {"inactive method", method, 400,
         QStringLiteral("Bad request: Invalid or inactive payment_method: bitcoin")},
        {"malformed till", till, 400,
         QStringLiteral("Bad request: Query deserialize error: UUID parsing failed")},
        {"unknown till", unknownTill, 404, QStringLiteral("Not found: Shift not found")},
        {"malformed excluded item", exclude, 400,
         QStringLiteral("Bad request: Invalid uuid in exclude_items: abc")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const api::ApiException e = failureOf(service.api.orders().listOrders(1, row.filters));
        EXPECT_EQ(e.status(), row.status);
        EXPECT_EQ(e.message(), row.message);
    }
}

TEST(SellingOrdersMockTest, FullViewCarriesLinesDealsAndDeliveryDetails)
{
    SellingService service;
    const api::OrderFull combo
        = answerOf(service.api.orders().getOrder(OrderSeedIds::showcase(u"combo")));
    EXPECT_EQ(combo.items.size(), 4);
    // Takes an order from the seed's own history, as opposed to the showcase orders used elsewhere
    // in this test.
    const api::OrderFull history = answerOf(service.api.orders().getOrder(
        service.db().seed().orders().back().get_object().at("id").get_string().c_str()));
    // Lines of the core history come with deductions added.
    ASSERT_FALSE(history.items.isEmpty());

    // A malformed order id in the path answers 404 just as an unknown order would, unlike the
    // malformed till filter, which answers 400.
    const api::ApiException missing
        = failureOf(service.api.orders().getOrder(QStringLiteral("{not-a-uuid}")));
    EXPECT_EQ(missing.status(), 404);
    EXPECT_EQ(missing.message(), QStringLiteral("Not found: Order not found"));
    // The persona stays set on the server for every later request, so this step comes last. The
    // order exists and was readable a moment ago; the 403 comes from the change of persona alone.
    service.server->setPersona(Persona::Limited); // maadi only
    const api::ApiException other
        = failureOf(service.api.orders().getOrder(OrderSeedIds::showcase(u"combo")));
    EXPECT_EQ(other.status(), 403);
}

// The steps build on one another in a single service: a refused void, a successful one, the same
// one again, and then a refusal for money already returned. The summary taken at the start is the
// baseline for the successful void.
TEST(SellingOrdersMockTest, VoidingChangesTheListAndRefusesWhatItMust)
{
    SellingService service;
    const QString reward = OrderSeedIds::showcase(u"reward");
    api::OrderListFilters helio = monthOf(MockSeed::branchIdOf(u"heliopolis"));
    const api::OrderSummary before = answerOf(service.api.orders().listOrders(1, helio)).summary;

    api::VoidOrderRequest other;
    other.reason = QStringLiteral("other");
    // A note made only of spaces counts as no note, so the reason "other" is refused.
    other.note = QStringLiteral("   ");
    const api::ApiException noNote = failureOf(service.api.orders().voidOrder(reward, other));
    EXPECT_EQ(noNote.message(),
              QStringLiteral("Bad request: A note is required when void reason is 'other'"));
    // Reads the status from the table and not through the client, to show that the refused request
    // changed nothing in the stored order.
    EXPECT_EQ(textAt(*service.db().table(QStringLiteral("orders")).find(reward), "status"),
              QStringLiteral("completed"));

    // An unknown reason becomes "other" with the reason kept as the note.
    api::VoidOrderRequest spilled;
    spilled.reason = QStringLiteral("spilled on the counter");
    const api::Order voided = answerOf(service.api.orders().voidOrder(reward, spilled));
    EXPECT_EQ(voided.status, QStringLiteral("voided"));
    EXPECT_EQ(voided.voidReason, QStringLiteral("other"));
    EXPECT_EQ(voided.voidNote, QStringLiteral("spilled on the counter"));
    const api::OrderSummary after = answerOf(service.api.orders().listOrders(1, helio)).summary;
    // The order moves from one count to the other, so voided gains one and completed loses one.
    // This holds because the order was still completed when the first summary was taken.
    EXPECT_EQ(after.voided, before.voided + 1);
    EXPECT_EQ(after.completed, before.completed - 1);
    // Voiding again answers the order unchanged.
    EXPECT_EQ(answerOf(service.api.orders().voidOrder(reward, spilled)).voidedAt, voided.voidedAt);

    // A refunded sale cannot be voided.
    const QString refused = OrderSeedIds::showcase(u"refused");
    // The refund is written straight into its table, with just the order it belongs to and the
    // amount. The 1500 comes back in the refusal below, so the two numbers must be changed
    // together.
    service.db()
        .table(QStringLiteral("order_refunds"))
        .insert(json::object{{"order_id", jsonString(refused)}, {"amount", 1500}});
    api::VoidOrderRequest wrong;
    wrong.reason = QStringLiteral("wrong_order");
    const api::ApiException refundedConflict
        = failureOf(service.api.orders().voidOrder(refused, wrong));
    EXPECT_EQ(refundedConflict.status(), 409);
    EXPECT_TRUE(refundedConflict.message().startsWith(u"Conflict: 1500 has already been refunded"));
}

// The demo's teller who may void was refused every void ("You don't have permission to do this:
// Void orders"), his own sale half an hour old included: his grant of it, beyond the teller
// role's, reaches any order of his branch whatever its age; a till already closed still refuses.
TEST(SellingOrdersMockTest, TheVoiderVoidsOrdersOfAnOpenTillWhateverTheirAge)
{
    // The zamalek counter teller rang the split sale at 09:30; the demo opens at 10:00.
    const QString split = OrderSeedIds::showcase(u"split");
    struct Row
    {
        const char *name;
        bool closeTill;
        int status;
    };
    const Row rows[]
        = {{"half an hour after he rang it", false, 200}, {"once its till has closed", true, 403}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own service, because the first one voids the split sale. In a shared
        // service the second row would meet an order already voided. The fixed clock keeps the
        // sale's age at half an hour.
        SellingService service(MockClock::kDefaultNowMs);
        service.server->setPersona(Persona::Voider);
        if (row.closeTill) {
            // The till is found through the order's own till_id, so the test closes the one that
            // the permission check is about. Setting the status on the returned row changes the
            // table at once.
            const MockRow order = service.db().table(QStringLiteral("orders")).find(split);
            const MockRow till
                = service.db().table(QStringLiteral("tills")).find(textAt(*order, "till_id"));
            ASSERT_TRUE(till);
            (*till)["status"] = "closed";
        }
        api::VoidOrderRequest request;
        request.reason = QStringLiteral("customer_request");
        // settle keeps the value or the error instead of failing the test, so one call serves both
        // the accepted and the refused row.
        CallOutcome<api::Order> out = settle(service.api.orders().voidOrder(split, request));
        if (row.status == 200) {
            ASSERT_FALSE(out.error);
            EXPECT_EQ(out.value->status, QStringLiteral("voided"));
            EXPECT_EQ(out.value->voidedBy, personaUserId(Persona::Voider));
        } else {
            ASSERT_TRUE(out.error);
            // The error is held as an exception pointer and has to be thrown again to read its
            // status. An exception of another type is not caught here and fails the test.
            try {
                std::rethrow_exception(out.error);
            } catch (const api::ApiException &e) {
                EXPECT_EQ(e.status(), row.status);
                EXPECT_EQ(e.message(), QStringLiteral("Forbidden: This order's shift is closed — "
                                                      "ask a manager to void it."));
            }
        }
    }
}

TEST(SellingOrdersMockTest, ExportCarriesPaymentsAndIngredientCostsAndIsRateLimited)
{
    SellingService service;
    api::OrderFilters filters;
    filters.branchId = MockSeed::branchIdOf(u"zamalek");
    // The bounds are given in Cairo time and cover 8 October there, the day on which the split
    // sale was rung.
    filters.from = instant(MockClock::fromCairoMs(2026, 10, 8, 0, 0));
    filters.to = instant(MockClock::fromCairoMs(2026, 10, 8, 23, 59));
    const api::ExportResponse exported = answerOf(service.api.orders().exportOrders(filters));
    const auto split
        = std::find_if(exported.data.begin(), exported.data.end(), [](const api::OrderExport &o) {
              return o.id == OrderSeedIds::showcase(u"split");
          });
    // The iterator is used right below, so the test has to stop here if the sale is not in the
    // export.
    ASSERT_NE(split, exported.data.end());
    ASSERT_EQ(split->payments.size(), 2);
    EXPECT_FALSE(split->payments[0].reference);
    // The reference is derived from the order's id: "RRN " and the id's first six characters in
    // upper case. The first payment has none.
    EXPECT_EQ(split->payments[1].reference, QStringLiteral("RRN ") + split->id.left(6).toUpper());

    // Marked exports: ten pass within a minute, the eleventh is refused, unmarked ones never count.
    auto exportRequest = [](bool marked) {
        // Only the header sets the two kinds of request apart; path and query are the same. The
        // limit therefore depends on the mark and not on the route.
        api::ApiRequest request = velto::mock::testing::get(QStringLiteral("/orders/export"));
        if (marked)
            request.headers.insert(QStringLiteral("X-Velto-Export"), QStringLiteral("1"));
        return request;
    };
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(velto::mock::testing::respondNow(*service.server, exportRequest(true)).status,
                  200);
    // Sent while the allowance is used up, this shows that an unmarked export is not held back
    // either.
    EXPECT_EQ(velto::mock::testing::respondNow(*service.server, exportRequest(false)).status, 200);
    const MockResponse limited
        = velto::mock::testing::respondNow(*service.server, exportRequest(true));
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(
        limited.text(),
        QStringLiteral(
            R"({"error":"Too many exports; try again in a minute","code":"EXPORT_RATE_LIMITED","retry_after_seconds":60})"));
    // Moves the mock clock forward by 60'000 ms, the same 60 seconds that the refusal asks for, so
    // the test does not have to wait.
    service.server->context().clock().setNowMs(service.server->context().clock().nowMs() + 60'000);
    EXPECT_EQ(velto::mock::testing::respondNow(*service.server, exportRequest(true)).status, 200);
}

// Calls the report function directly on table rows, first on the seed for how the figures relate
// to one another, then on three handmade rows for exact numbers.
TEST(SellingOrdersMockTest, DeliverySalesOfTheWholeOrganisation)
{
    SellingService service;
    const json::object report = deliverySalesOf(
        service.db().table(QStringLiteral("delivery_orders")).rows(), std::nullopt, std::nullopt);
    // The report lists the channels in a fixed order, in_mall first and outside second, and the
    // checks below pick them by position.
    const json::object &mall = report.at("channels").get_array()[0].get_object();
    const json::object &outside = report.at("channels").get_array()[1].get_object();
    EXPECT_EQ(textAt(mall, "channel"), QStringLiteral("in_mall"));
    EXPECT_EQ(intAt(outside, "cancelled_orders"), 5);
    EXPECT_EQ(intAt(mall, "avg_order_value"), intAt(mall, "revenue") / intAt(mall, "orders"));
    EXPECT_EQ(intAt(report, "total_orders"), intAt(mall, "orders") + intAt(outside, "orders"));
    // Revenue 10001 over two orders averages 5000.
    MockRows two = mockRowsOf(json::array{
        json::object{{"channel", "outside"},
                     {"status", "delivered"},
                     {"total", 5000},
                     {"delivery_fee", 2500}},
        json::object{{"channel", "outside"},
                     {"status", "delivered"},
                     {"total", 5001},
                     {"delivery_fee", 2500}},
        json::object{{"channel", "outside"}, {"status", "out_for_delivery"}, {"total", 9999}}});
    // Totals of 5000 and 5001 give 10001, and half of that is cut to 5000. The delivery fees are
    // not added on top. The order still out for delivery stays out: with its 9999 the average
    // would be 20000 / 3, or 6666.
    const json::object small = deliverySalesOf(two, std::nullopt, std::nullopt);
    EXPECT_EQ(intAt(small, "avg_order_value"), 5000);
    // A channel without orders is still listed, with a count of zero.
    EXPECT_EQ(intAt(small.at("channels").get_array()[0].get_object(), "orders"), 0);
}

// The same list is asked for twice, once by branch and window alone and once with an extra filter
// that makes it go through the rows. Total and summary must agree in all 28 combinations of seven
// windows, two scopes and two item exclusions.
TEST(SellingOrdersMockTest, ABranchAndWindowSummaryIsTheWalksForEveryPresetAndScope)
{
    using velto::mock::testing::get;
    using velto::mock::testing::jsonOf;
    using velto::mock::testing::respondNow;
    SellingService service;
    const QTimeZone cairo("Africa/Cairo");
    const qint64 now = service.db().clock().nowMs();
    const QDate today = QDateTime::fromMSecsSinceEpoch(now, cairo).date();
    // Midnight is found from the calendar date in Cairo and not by taking away multiples of 24
    // hours, so a day made longer or shorter by a clock change still starts at the right moment.
    const auto dayStart
        = [&](QDate day) { return QDateTime(day, QTime(0, 0), cairo).toMSecsSinceEpoch(); };
    struct Window
    {
        const char *name;
        std::optional<qint64> from, to;
    };
    // Whole-day windows end one millisecond before the next midnight. "Last 7 days" means today
    // and the six days before it, hence -6, and likewise -29 for thirty. "Cutting days" starts
    // just past eleven hours into a day and ends seven minutes before now, so its bounds fall
    // inside days.
    const Window windows[] = {
        {"today", dayStart(today), dayStart(today.addDays(1)) - 1},
        {"yesterday", dayStart(today.addDays(-1)), dayStart(today) - 1},
        {"last 7 days", dayStart(today.addDays(-6)), dayStart(today.addDays(1)) - 1},
        {"last 30 days", dayStart(today.addDays(-29)), dayStart(today.addDays(1)) - 1},
        {"month to date", dayStart(QDate(today.year(), today.month(), 1)),
         dayStart(today.addDays(1)) - 1},
        {"cutting days", dayStart(today.addDays(-4)) + 11 * 3600000 + 1, now - 7 * 60000},
        {"no bounds", std::nullopt, std::nullopt},
    };
    const QString latte = MockSeed::menuItemId(u"latte");
    for (const Window &window : windows) {
        for (const std::optional<QString> &branch :
             {std::optional<QString>(), std::optional(MockSeed::branchIdOf(u"zamalek"))}) {
            // The latte is named twice, in upper and in lower case. Both spellings mean one item,
            // and naming it twice must not take it off twice.
            for (const QString &exclude :
                 {QString(), latte.toUpper() + QStringLiteral(",") + latte}) {
                SCOPED_TRACE(std::string(window.name) + (branch ? " at one branch" : " at all")
                             + (exclude.isEmpty() ? "" : " without lattes"));
                // The query is built anew for each combination. A bound that is not set is left
                // out of it entirely, which is how the window without bounds is asked for.
                api::ApiQuery query;
                if (window.from)
                    query.set(QStringLiteral("from"), {isoMillis(*window.from)});
                if (window.to)
                    query.set(QStringLiteral("to"), {isoMillis(*window.to)});
                if (branch)
                    query.set(QStringLiteral("branch_id"), {*branch});
                if (!exclude.isEmpty())
                    query.set(QStringLiteral("exclude_items"), {exclude});
                const json::value rolled = jsonOf(
                    respondNow(*service.server, get(QStringLiteral("/orders"), query)).body);
                // A filter every order passes makes the list walk its rows.
                query.set(QStringLiteral("updated_after"),
                          {QStringLiteral("2000-01-01T00:00:00Z")});
                const json::value walked = jsonOf(
                    respondNow(*service.server, get(QStringLiteral("/orders"), query)).body);
                ASSERT_TRUE(rolled.is_object());
                EXPECT_EQ(rolled.at("total"), walked.at("total"));
                // Comparing the serialized summaries covers every field at once, including any
                // added later.
                EXPECT_EQ(json::serialize(rolled.at("summary")),
                          json::serialize(walked.at("summary")));
            }
        }
    }
    // Not equal by being empty: a month of the organisation sells lattes among thousands of items.
    api::ApiQuery month;
    month.set(QStringLiteral("from"), {isoMillis(dayStart(today.addDays(-29)))});
    const json::value all
        = jsonOf(respondNow(*service.server, get(QStringLiteral("/orders"), month)).body);
    month.set(QStringLiteral("exclude_items"), {latte});
    const json::value noLattes
        = jsonOf(respondNow(*service.server, get(QStringLiteral("/orders"), month)).body);
    // Guards the comparison above, which two empty summaries would also pass. The exclusion has to
    // lower the number of line items, otherwise the latte cases would repeat the plain ones.
    EXPECT_GT(all.at("summary").at("completed").as_int64(), 1000);
    EXPECT_GT(all.at("summary").at("line_items").as_int64(),
              noLattes.at("summary").at("line_items").as_int64());
}

} // namespace
} // namespace velto::mock::selling

namespace velto::mock::selling {
namespace {

// A counter till is made from its own branch's sales of its own Cairo day alone, whatever else
// carries its id: each order's cash leg is a power of two, so the till's cash names the orders
// it was made from.
TEST(SellingCounterTillsTest, ACounterTillTakesItsBranchsSalesOfItsCairoDayAlone)
{
    // Works on a bare context without the selling service, so the orders inserted below are the
    // ones the till is made from.
    MockContext context;
    MockDb &db = context.db();
    const QString till = counterTill(u"zamalek", u"2026-10-06");
    struct Sale
    {
        const char *branch;
        const char *at;
        std::int64_t cash;
    };
    // In Cairo, three hours ahead of UTC on this date, 21:30 UTC is 00:30 on 7 October and 20:30
    // UTC is 23:30 on 6 October. The last two sales thus lie on either side of midnight although
    // their UTC dates are the same.
    const Sale sales[] = {
        {"zamalek", "2026-10-06T10:00:00.000Z", 1},
        {"zamalek", "2026-10-05T10:00:00.000Z", 2},    // the day before
        {"heliopolis", "2026-10-06T11:00:00.000Z", 4}, // another branch
        {"zamalek", "2026-10-06T21:30:00.000Z", 8},    // past midnight in Cairo
        {"zamalek", "2026-10-06T20:30:00.000Z", 16},   // before it
    };
    int n = 0;
    for (const Sale &sale : sales) {
        // All five orders carry the same till_id, also the one from heliopolis, so the id cannot
        // be what separates them. Only branch and creation time differ.
        json::object order{
            {"id", "o" + std::to_string(++n)},
            {"branch_id", jsonString(MockSeed::branchIdOf(QString::fromLatin1(sale.branch)))},
            {"till_id", jsonString(till)},
            {"created_at", sale.at},
            {"status", "completed"},
            {"payment_legs", json::array{json::object{
                                 {"amount", sale.cash}, {"is_cash", true}, {"method", "cash"}}}}};
        db.table(QStringLiteral("orders")).insert(std::move(order), false);
    }
    // Has to run after the inserts, because it makes the tills from the orders it finds in the
    // table.
    loadCounterTills(db);
    const MockRow made = db.table(QStringLiteral("tills")).find(till);
    ASSERT_TRUE(made);
    // A single till means that the three sales left out did not give rise to tills of their own.
    EXPECT_EQ(db.table(QStringLiteral("tills")).length(), 1u);
    // Beyond the fixed 100000 the till holds 17, which only 1 + 16 can make: the midday sale and
    // the one before midnight. Any other sale would show in the sum, the one past midnight for
    // instance as 25.
    EXPECT_EQ(made->at("closing_cash_system").to_number<std::int64_t>(), 100000 + 1 + 16);
}

} // namespace
} // namespace velto::mock::selling
