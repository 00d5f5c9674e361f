// The demo service's purchasing: suppliers, purchase orders placed and cancelled, receiving into
// stock at an averaged cost with its goods receipt, and what a branch should reorder.
#pragma once

#include <QString>

#include <memory>

namespace velto::state {
class CatalogPort;
} // namespace velto::state

namespace velto::mock {
class MockServer;
class MockDb;
class MockRequest;
struct MockResponse;
} // namespace velto::mock

namespace velto::mock::inventory {

// Halves away from zero, as receiving books whole piastres.
[[nodiscard]] qint64 receiptPiastres(double amount);
// To the millionth, halves away from zero: the averaged cost of a unit of stock.
[[nodiscard]] double receiptMillionths(double value);
// A number as the service's messages write it: whole under 10^16, else the shortest reading.
[[nodiscard]] QString serviceNumberText(double value);

// Receiving against an order: every check before the first write, the stock at its averaged
// cost, one movement and one receipt line per line received, the order's status rolled up.
[[nodiscard]] MockResponse receivePurchaseOrder(MockDb &db, const MockRequest &request);
// The order's receipts, newest first, each under its supplier's present name.
[[nodiscard]] MockResponse purchaseOrderReceipts(MockDb &db, const MockRequest &request);

// Order lines are costed through the catalogue rules.
void registerPurchasingMocks(MockServer &server, MockDb &db,
                             std::shared_ptr<state::CatalogPort> rules);

} // namespace velto::mock::inventory
