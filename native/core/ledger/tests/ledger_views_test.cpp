// The local order views: the ledger row of a queued checkout or ticket settlement, built from
// the queued command alone.
#include "core/ledger/views.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace velto::core;
namespace json = boost::json;

namespace {

json::value checkout_view(const char *request, const char *device = nullptr,
                          const std::vector<CashMethod> &methods = {})
{
    json::object payload{{"request", json::parse(request)}};
    if (device)
        payload["device"] = json::parse(device);
    auto view = ledger_local_order_view(payload, "key-1", "u1", "Mona", methods);
    EXPECT_TRUE(view);
    return view ? *view : json::value();
}

constexpr const char *kIds = R"("branch_id":"B1B1B1B1-0000-4000-8000-000000000001",)"
                             R"("till_id":"{a2a2a2a2-0000-4000-8000-000000000002}")";

std::string request_of(const std::string &members)
{
    return std::string("{") + kIds + R"(,"payment_method":"cash","items":[])"
           + (members.empty() ? "" : "," + members) + "}";
}

TEST(LocalOrderView, TheCheckoutViewCarriesTheQueuedSaleInKeyOrder)
{
    const auto view = checkout_view(
        request_of(
            R"("total_amount":500,"created_at":"2026-12-15T12:00:00.000+03:00",)"
            R"("customer_id":"C3C3C3C3-0000-4000-8000-000000000003","discount_id":"not-a-uuid",)"
            R"("items":[{"quantity":2,"Notes":"x","menu_item_id":"D4D4D4D4-0000-4000-8000-000000000004",)"
            R"("staff_drink":null}])")
            .c_str());
    const auto &o = view.as_object();
    // UUIDs lower case and hyphenated; till_id and shift_id the same.
    EXPECT_EQ(o.at("branch_id"), "b1b1b1b1-0000-4000-8000-000000000001");
    EXPECT_EQ(o.at("till_id"), "a2a2a2a2-0000-4000-8000-000000000002");
    EXPECT_EQ(o.at("shift_id"), o.at("till_id"));
    EXPECT_EQ(o.at("customer_id"), "c3c3c3c3-0000-4000-8000-000000000003");
    EXPECT_EQ(o.at("id"), "key-1");
    EXPECT_EQ(o.at("idempotency_key"), "key-1");
    // The request's own offset, no fraction at a whole second.
    EXPECT_EQ(o.at("created_at"), "2026-12-15T12:00:00+03:00");
    // The items as the service will read them: the unknown member gone, the null kept.
    EXPECT_EQ(
        json::serialize(o.at("local_items")),
        R"([{"menu_item_id":"d4d4d4d4-0000-4000-8000-000000000004","quantity":2,"staff_drink":null}])");
    EXPECT_TRUE(o.at("items").as_array().empty());
    // Members in byte order of key.
    std::string previous;
    for (const auto &member : o) {
        EXPECT_LT(previous, std::string(member.key()));
        previous = std::string(member.key());
    }
}

TEST(LocalOrderView, LegsTipsAndNumbersFollowTheRequest)
{
    const std::vector<CashMethod> catalogue = {{"Cash", true}, {"cash", false}, {"cash", true}};
    struct Row
    {
        const char *name;
        std::string members;
        const char *device;
        const char *legs;
        json::value tip_is_cash;
        const char *display;
    };
    const Row rows[] = {
        {"no splits and no total: one leg of 0", "", nullptr,
         R"([{"amount":0,"is_cash":false,"method":"cash"}])", nullptr, ""},
        {"an empty split list", R"("payment_splits":[],"total_amount":9)", nullptr, "[]", nullptr,
         ""},
        // The reference never reaches the view; "Cash" is cash because its entry says so.
        {"splits", R"("payment_splits":[{"method":"Cash","amount":3,"reference":"r"}])", nullptr,
         R"([{"amount":3,"is_cash":true,"method":"Cash"}])", nullptr, ""},
        {"a positive tip without its own method", R"("tip_amount":5,"total_amount":1)",
         "{\"device_code\":\"A\",\"order_number\":42}",
         R"([{"amount":1,"is_cash":false,"method":"cash"}])", false, "A-42"},
        {"a negative tip", R"("tip_amount":-5,"tip_payment_method":"Cash")",
         "{\"device_code\":\"A\",\"order_number\":-3}",
         R"([{"amount":0,"is_cash":false,"method":"cash"}])", nullptr, "A--3"},
        {"an empty device code", "", "{\"device_code\":\"\",\"order_number\":42}",
         R"([{"amount":0,"is_cash":false,"method":"cash"}])", nullptr, "42"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto view = checkout_view(request_of(row.members).c_str(), row.device, catalogue);
        const auto &o = view.as_object();
        EXPECT_EQ(json::serialize(o.at("payment_legs")), row.legs);
        EXPECT_EQ(o.at("tip_is_cash"), row.tip_is_cash);
        EXPECT_EQ(o.at("display_number"), row.display);
        if (!row.device) {
            EXPECT_TRUE(o.at("device_code").is_null());
            EXPECT_TRUE(o.at("verification").is_null());
        }
    }
    // The tip method is copied even when there is no tip; no time gives null.
    const auto plain = checkout_view(request_of(R"("tip_payment_method":"card")").c_str());
    EXPECT_EQ(plain.at("tip_payment_method"), "card");
    EXPECT_TRUE(plain.at("created_at").is_null());
}

// A sale queued by an older version, or one whose body no longer reads as the order record,
// still shows: each member is read on its own, and one that does not read leaves only itself out.
TEST(LocalOrderView, OldAndCorruptBodiesStillShowTheirSale)
{
    const struct
    {
        const char *name;
        std::string members;
        const char *member;
        const char *shown;
    } rows[] = {
        // Past the order record's 32 bits.
        {"a total past 32 bits", R"("total_amount":3000000000)", "total_amount", "3000000000"},
        {"a leg past 32 bits", R"("total_amount":3000000000)", "payment_legs",
         R"([{"amount":3000000000,"is_cash":true,"method":"cash"}])"},
        {"an id that is no UUID", R"("discount_id":"not-a-uuid")", "discount_id",
         R"("not-a-uuid")"},
        {"an id that is no text", R"("customer_id":7)", "customer_id", "null"},
        {"an unreadable time", R"("created_at":"yesterday")", "created_at", "null"},
        {"a subtotal as text", R"("subtotal":"12")", "subtotal", R"("12")"},
        {"items that no longer read", R"("items":[{"product_id":"p"}])", "local_items", "null"},
        // An amount that does not read is kept as it came, never 0: the till's readers name it.
        {"a split without method, its amount a text", R"("payment_splits":[{"amount":"3"}])",
         "payment_legs", R"([{"amount":"3","is_cash":false,"method":""}])"},
        {"a split without method or amount", R"("payment_splits":[{}])", "payment_legs",
         R"([{"amount":0,"is_cash":false,"method":""}])"},
        {"splits that are no list", R"("payment_splits":5,"total_amount":4)", "payment_legs", "[]"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto view = checkout_view(request_of(row.members).c_str());
        ASSERT_TRUE(view.is_object());
        EXPECT_EQ(json::serialize(view.at(row.member)), row.shown);
    }
    // Without a text branch, till or method, or with items that are no list, it is no checkout;
    // an older body naming its till only as shift_id is none either.
    for (const char *request :
         {R"({"branch_id":"b","till_id":7,"payment_method":"cash","items":[]})",
          R"({"branch_id":"b","shift_id":"t","payment_method":"cash","items":[]})",
          R"({"branch_id":"b","till_id":"t","payment_method":"cash","items":{}})",
          R"({"branch_id":"b","till_id":"t","items":[]})"}) {
        SCOPED_TRACE(request);
        EXPECT_FALSE(ledger_local_order_view(json::object{{"request", json::parse(request)}},
                                             "key-1", "u1", "Mona", {}));
    }
}

TEST(LocalOrderView, TheTicketViewWaivesTheRateAndWritesNoNonFiniteNumber)
{
    TicketSale sale;
    sale.key = "tk";
    sale.branch_id = "b";
    sale.till_id = "t";
    sale.payment_method = "card";
    sale.totals.total = 700;
    sale.totals.service_charge_rate = 0.12;
    sale.totals.tax_rate = std::numeric_limits<double>::quiet_NaN();
    sale.created_at = "2026-12-15T12:00:00Z";
    sale.waived_by = "m1";
    const auto view = ledger_local_ticket_order(sale, {});
    const auto &o = view.as_object();
    EXPECT_EQ(o.at("service_charge_rate_applied"), 0.0);
    EXPECT_EQ(o.at("service_charge_waived_at"), json::value(sale.created_at));
    EXPECT_TRUE(o.at("tax_rate_applied").is_null());
    EXPECT_EQ(json::serialize(o.at("payment_legs")),
              R"([{"amount":700,"is_cash":false,"method":"card"}])");
    EXPECT_EQ(o.at("open_ticket_id"), "tk");
    EXPECT_EQ(o.at("shift_id"), "t");
}

} // namespace
