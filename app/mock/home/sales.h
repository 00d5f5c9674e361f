// The demo service's sales figures for the home reports: which orders fall in a window, an
// order's lines, and the branch sales report, the time series, the branch comparison rows and the
// delivery report made from the sums of the window's orders (sums.h). Money is integer piastres.
#pragma once

#include "mock/db.h"
#include "mock/home/lines.h"

#include <QSet>
#include <QString>
#include <QTimeZone>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace velto::mock::home {

struct SalesSums;
struct ChannelSum;

inline const QString kAllBranches = QStringLiteral("00000000-0000-0000-0000-000000000000");

struct SalesTotals
{
    qint64 counted = 0;
    qint64 voided = 0;
    qint64 totalAmount = 0;
    qint64 subtotal = 0;
    qint64 discount = 0;
    qint64 tax = 0;
    qint64 serviceCharge = 0;
    qint64 serviceChargeWaived = 0;
    qint64 serviceChargeWaivers = 0;
    qint64 deliveryFee = 0;
    qint64 tips = 0;
    qint64 cashTips = 0;
};

// A window bound in epoch milliseconds; none leaves that side open.
using Bound = std::optional<qint64>;

// A text field, or an empty text when absent or not text.
[[nodiscard]] QString rowText(const boost::json::object &row, std::string_view key);
// The integer part of a number (toward zero); 0 for anything else or a missing key.
[[nodiscard]] qint64 moneyOf(const boost::json::object &row, std::string_view key);
// Neither "voided" nor "refunded".
[[nodiscard]] bool isCounted(const boost::json::object &order);
// The row's "created_at" in epoch ms, parsed once per text; none when it does not read.
[[nodiscard]] std::optional<qint64> createdAtOf(const boost::json::object &row);
// Rows of "orders" in table order on the branches, created within [from, to], as the table holds
// them (MockHeldRow::read).
[[nodiscard]] std::vector<MockHeldRow> ordersIn(MockDb &db, const std::vector<QString> &branchIds,
                                                Bound from, Bound to);
// The span of equal length just before [from, end], end being to or else now; none without from
// or when end is not after from.
[[nodiscard]] std::optional<std::pair<qint64, qint64>> previousWindow(Bound from, Bound to,
                                                                      qint64 nowMs);
// {"en", "ar"} of a seed item; an empty object outside the seed.
[[nodiscard]] boost::json::object homeItemNames(const QString &menuItemId);

// The sales report; the excluded items (lower-case ids) leave the top items, the categories and
// the line count, while the order sums keep them.
[[nodiscard]] boost::json::object branchSalesReport(const QString &branchId,
                                                    const QString &branchName, Bound from,
                                                    const SalesSums &sums, Bound to, qint64 limit,
                                                    const QSet<QString> &excluded = {});
// The sums of the dated orders per period of the granularity in the zone, by walking the rows.
[[nodiscard]] std::map<QString, SalesSums> salesPeriods(const OrderLines &lines,
                                                        const MockRows &orders,
                                                        const QString &granularity,
                                                        const QString &zone);
// A point per period, in period order.
[[nodiscard]] boost::json::array salesTimeseries(const std::map<QString, SalesSums> &periods);
// The bucket text of an instant in the zone's wall-clock time ("2026-10-08T10:00:00" hourly).
[[nodiscard]] QString periodOf(qint64 instantMs, const QString &granularity, const QString &zone);
// The same in a zone made once by reportTimeZone.
[[nodiscard]] QString periodIn(qint64 instantMs, const QString &granularity, const QTimeZone &zone);
// The zone of that id, UTC for one that is not known.
[[nodiscard]] QTimeZone reportTimeZone(const QString &zone);
// The branch's zone, else its organisation's, else "Africa/Cairo".
[[nodiscard]] QString scopeZone(MockDb &db, const QString &branchId, const QString &orgId);
[[nodiscard]] boost::json::object branchComparisonRow(const boost::json::object &branchRow,
                                                      const SalesSums &sums);

// The delivery channels of the "delivery_orders" table's rows on the branches in the window; none
// when that table is absent or empty, and the orders' delivery channels answer instead.
[[nodiscard]] std::optional<std::vector<ChannelSum>>
deliveryTableSums(MockDb &db, const std::vector<QString> &branchIds, Bound from, Bound to);
[[nodiscard]] boost::json::object deliverySalesReport(const std::vector<ChannelSum> &channels,
                                                      Bound from, Bound to);

// The seed item of a menu item id, by index into seed::items(); none outside the seed.
[[nodiscard]] std::optional<std::size_t> seedItemIndex(const QString &menuItemId);
// "one_size" for an item with fewer than two sizes, else the label.
[[nodiscard]] QString sizeKeyOf(std::size_t itemIndex, std::size_t sizeIndex);
// An instant as the wire writes it, or null.
[[nodiscard]] boost::json::value instantJson(Bound instant);

} // namespace velto::mock::home
