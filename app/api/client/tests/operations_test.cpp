// The operations table: complete, in table order, and holding every operation the client sends.
#include "api/client/operations.h"
#include "platform/testing/table_rows.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace velto::api {
namespace {

TEST(ClientOperations, HasEveryRowUnderItsTag)
{
    // The row count is compared with the table source, whose location comes in through a macro set
    // by the build. This catches a dropped row even if the tallies below were edited to match.
    EXPECT_EQ(apiOperations().size(),
              platform::testing::tableRows(QStringLiteral(VELTO_OPERATIONS_TABLE)));
    std::map<std::string, int> perTag;
    // Holds views, not copies, so the ids must outlive the set.
    std::set<std::string_view> ids;
    for (const ApiOperation &row : apiOperations()) {
        ++perTag[std::string(row.tag)];
        // `insert` reports false in `second` when the id is already there, so a duplicate is named
        // at its second appearance.
        EXPECT_TRUE(ids.insert(row.operationId).second) << row.operationId << " twice";
    }
    // Adding, removing or retagging an operation means changing its tag's count here. A tag absent
    // from this list fails as well, because the maps are compared whole. The order of the entries
    // does not matter, since the map sorts them.
    const std::map<std::string, int> expected = {
        {"ai", 6},
        {"assets", 3},
        {"auth", 5},
        {"authz", 16},
        {"bookings", 12},
        {"bookings-public", 7},
        {"branch_plan", 3},
        {"branches", 7},
        {"costing", 2},
        {"customers", 8},
        {"delivery", 20},
        {"delivery-public", 9},
        {"devices", 8},
        {"discounts", 4},
        {"floor", 5},
        {"floor_transfers", 4},
        {"insights", 7},
        {"integrations", 5},
        {"inventory", 28},
        {"kitchen", 14},
        {"loyalty", 21},
        {"loyalty-public", 7},
        {"menu", 88},
        {"metrics", 2},
        {"open_tickets", 13},
        {"order-now", 3},
        {"orders", 6},
        {"orgs", 19},
        {"payment_methods", 10},
        {"permissions", 6},
        {"public", 4},
        {"purchasing", 14},
        {"push", 2},
        {"qr", 14},
        {"realtime", 1},
        {"recipes", 9},
        {"refunds", 4},
        {"reports", 46},
        {"reservations", 9},
        {"shifts", 8},
        {"staff", 129},
        {"staff-auth", 3},
        {"staff_pool", 7},
        {"stocktakes", 7},
        {"sync", 1},
        {"tills", 16},
        {"uploads", 2},
        {"users", 9},
        {"whatsapp", 4},
    };
    EXPECT_EQ(perTag, expected);
}

TEST(ClientOperations, RowsAreOrderedByTagThenPathThenMethod)
{
    const auto rows = apiOperations();
    // Starts at 1 because each row is checked against the one before it.
    for (std::size_t index = 1; index < rows.size(); ++index) {
        const ApiOperation &before = rows[index - 1];
        const ApiOperation &row = rows[index];
        SCOPED_TRACE(std::string(row.operationId));
        // Ends the test at the first tag out of order, as the later comparisons would mostly
        // repeat the same fault.
        ASSERT_LE(before.tag, row.tag);
        if (before.tag == row.tag) {
            // Compares paths first and methods only when the paths are equal. It runs only within
            // one tag, because paths may start over when the tag changes. Equal neighbours pass
            // here; the id check in the first test is what rejects repeats.
            EXPECT_LE(std::tie(before.path, before.method), std::tie(row.path, row.method));
        }
    }
}

TEST(ClientOperations, SampleRows)
{
    struct Row
    {
        std::string_view id, method, path, tag, client;
    };
    // The samples include rows whose tag does not follow from the path: `/delivery-orders/{id}/qr`
    // sits under `qr`, and `/auth/staff/refresh` under `staff-auth`. The client names are the ids
    // in camel case, as `delivery_order_qr` gives `deliveryOrderQr`.
    const Row rows[] = {
        {"me", "GET", "/auth/me", "auth", "me"},
        {"chat", "POST", "/ai/chat", "ai", "chat"},
        {"get_asset_bundle", "GET", "/sync/asset-bundles/{org_id}/{file_name}", "assets",
         "getAssetBundle"},
        {"update_branch", "PUT", "/branches/{id}", "branches", "updateBranch"},
        {"get_effective", "GET", "/payment-methods/effective", "payment_methods", "getEffective"},
        {"delivery_order_qr", "GET", "/delivery-orders/{id}/qr", "qr", "deliveryOrderQr"},
        {"staff_token_refresh", "POST", "/auth/staff/refresh", "staff-auth", "staffTokenRefresh"},
        {"get_user", "GET", "/users/{id}", "users", "getUser"},
        {"unassign_branch", "DELETE", "/users/{id}/branches/{branch_id}", "users",
         "unassignBranch"},
        {"stream", "GET", "/realtime/stream", "realtime", "stream"},
    };
    for (const Row &expected : rows) {
        SCOPED_TRACE(std::string(expected.id));
        const ApiOperation *row = findApiOperation(expected.id);
        // Must be fatal, since the lines below dereference the pointer.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->method, expected.method);
        EXPECT_EQ(row->path, expected.path);
        EXPECT_EQ(row->tag, expected.tag);
        EXPECT_EQ(row->clientMethod, expected.client);
    }
    // An unknown id gives a null pointer, so callers have to check before using the row.
    EXPECT_EQ(findApiOperation("no_such_operation"), nullptr);
    // Checked while compiling, so `operation` has to stay usable in constant expressions; if it
    // stops being so, this file no longer builds.
    static_assert(operation("me").path == "/auth/me");
}

} // namespace
} // namespace velto::api
