// The orders tests' additions to the selling area's fixture: the catalogue and till rules
// computed here as the native core does, and JSON orders and list pages.
#pragma once

#include "orders/testing/sell_fixture.h"

#include "shell/strings.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"
#include "state/testing/catalog_port.h"
#include "state/testing/fake_transport.h"
#include "state/testing/gateways.h"
#include "state/testing/run_task.h"
#include "state/testing/till_port.h"
#include "state/testing/time_port.h"

#include "api/exception.h"
#include "platform/widgets/providers.h"

#include <QApplication>

#include <memory>

namespace velto::orders::testing {

// The fixture and its container share one catalogue and one till port, so a test can hand
// `*fixture.till` to a function and get the same rules the widgets use.
struct OrdersFixture : SellFixture
{
    std::shared_ptr<state::testing::LocalCatalogPort> catalog
        = std::make_shared<state::testing::LocalCatalogPort>();
    std::shared_ptr<state::testing::LocalTillPort> till
        = std::make_shared<state::testing::LocalTillPort>();

    [[nodiscard]] std::vector<platform::Override> areaOverrides() const override
    {
        // The pointers are upcast by hand because the providers hold the port interfaces, while
        // the fixture keeps the local types.
        return {state::catalogPortProvider.overrideWithValue(
                    std::shared_ptr<state::CatalogPort>(catalog)),
                state::tillPortProvider.overrideWithValue(std::shared_ptr<state::TillPort>(till))};
    }
};

// A JSON order of the list with every key the decoder needs.
inline std::string orderJson(const std::string &id, const std::string &status = "completed",
                             const std::string &extra = {})
{
    // `extra` lands right after the last value, so it must be empty or start with a comma, as in
    // `,"items":[]`. Nothing is escaped. The amounts agree: 10000 + 1400 = 11400.
    return R"({"id":")" + id
           + R"(","branch_id":"b1","created_at":"2026-05-02T10:00:00Z","delivery_fee":0,
        "discount_amount":0,"discount_value":0,"order_number":57,"order_type":"dine_in","payment_legs":[],
        "payment_method":"cash","shift_id":"s1","status":")"
           + status + R"(","subtotal":10000,"tax_amount":1400,
        "teller_id":"u1","teller_name":"Mona","till_id":"t1","total_amount":11400)"
           + extra + "}";
}

inline std::string pageJson(const std::vector<std::string> &orders, int totalPages = 3,
                            int page = 1)
{
    std::string data;
    // The comma goes in only once there is text before it: two orders give `a,b`, and an empty
    // list gives `"data":[]`.
    for (const auto &order : orders)
        data += (data.empty() ? "" : ",") + order;
    // The totals don't follow `orders`: 45 orders at 20 a page make the default of 3 pages,
    // however few are passed in.
    return R"({"data":[)" + data + R"(],"page":)" + std::to_string(page)
           + R"(,"per_page":20,"summary":{"completed":12,
        "discounts":500,"revenue":136800,"tips":0,"voided":1,"line_items":30},"total":45,"total_pages":)"
           + std::to_string(totalPages) + "}";
}

} // namespace velto::orders::testing
