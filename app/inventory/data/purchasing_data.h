// The purchasing reads (a branch's orders by status, one order, its deliveries, the branch's
// reorder suggestions) and what the order and delivery dialogs send. A line the user typed is
// either sent as shown or marks the dialog invalid: a quantity or total that does not read is
// never dropped or booked at another cost.
#pragma once

#include "inventory/data/inventory_queries.h"

#include "api/client/purchasing.h"
#include "platform/provider_container.h"
#include "state/format/amount_text.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QVariant>

#include <boost/json/object.hpp>

#include <cstdint>
#include <memory>
#include <optional>

namespace velto::state {
class CatalogPort;
} // namespace velto::state

namespace velto::api {
class DashboardApi;
} // namespace velto::api

namespace velto::inventory {

// The order statuses, in the order every list of them is written.
[[nodiscard]] const QStringList &poStatuses();

struct PurchaseOrdersKey
{
    QString branchId; // kNoBranchId for every branch
    std::optional<QString> status;
    bool operator==(const PurchaseOrdersKey &) const = default;
};

} // namespace velto::inventory

template<> struct std::hash<velto::inventory::PurchaseOrdersKey>
{
    std::size_t operator()(const velto::inventory::PurchaseOrdersKey &key) const noexcept;
};

namespace velto::inventory {

namespace purchaseKeys {
inline constexpr state::FormKey<QString> supplier_id{"supplier_id"};
inline constexpr state::FormKey<QString> expected_at{"expected_at"};
inline constexpr state::FormKey<QString> reference{"reference"};
inline constexpr state::FormKey<QVariantList> lines{"lines"};
} // namespace purchaseKeys

// One line of the order: the ingredient, its purchase unit, the quantity and the line total as
// typed, and whether the user typed the total (then no estimate replaces it).
namespace poLineKeys {
inline constexpr state::FormKey<QString> ingredient{"ingredient"};
inline constexpr state::FormKey<QString> unit{"unit"};
inline constexpr state::FormKey<QString> quantity{"quantity"};
inline constexpr state::FormKey<QString> total{"total"};
inline constexpr state::FormKey<bool> edited{"edited"};
} // namespace poLineKeys

namespace paths {
[[nodiscard]] QString branchOrders(const QString &branchId);
[[nodiscard]] QString order(const QString &orderId);
[[nodiscard]] QString orderReceipts(const QString &orderId);
[[nodiscard]] QString reorderSuggestions(const QString &branchId);
} // namespace paths

extern const InventoryQuery<QList<api::PurchaseOrder>, PurchaseOrdersKey> purchaseOrdersProvider;
extern const InventoryQuery<api::PurchaseOrderFull> purchaseOrderProvider;
extern const InventoryQuery<QList<api::GoodsReceipt>> poReceiptsProvider;
extern const InventoryQuery<QList<api::ReorderSuggestion>> reorderSuggestionsProvider;

// The reference as stored when there is one; else the order named by its supplier, never by the
// first characters of its id ("#086e990a" said nothing to anyone).
[[nodiscard]] QString poReference(const state::Translator &t, const api::PurchaseOrder &order);

// A line's and an invoice's money: pounds to the piastre, so a third decimal ("210.00210") is
// refused as typed and read, never rounded away. Typed figures go through their kind's one
// grammar (state/format), so this area keeps no number reader or pounds writer of its own.
// Its label-over-value pairs two to a line are the list scaffold's phone cards and the form
// lines' figures, so the area keeps no grid of its own for them either.
inline constexpr state::AmountRules kPoMoney{false, true, 2, state::kMaxPiastres};

// One line of the order dialog as typed.
struct PoLineText
{
    std::optional<QString> ingredientId;
    QString unit; // empty: the ingredient's base unit
    QString quantity;
    QString total; // pounds
};

enum class PoLineState {
    Blank,   // nothing chosen or typed: not sent, blocks nothing
    Valid,   // sent as shown
    Invalid, // marked, and the order is not sent
};

struct PoLineCheck
{
    PoLineState state = PoLineState::Blank;
    bool ingredientMissing = false;
    bool quantityInvalid = false;
    bool totalInvalid = false;
    std::optional<double> quantity;
    std::optional<std::int64_t> totalPiastres;
};

[[nodiscard]] PoLineCheck checkPoLine(const PoLineText &line);

struct PurchaseOrderDraft
{
    std::optional<QString> supplierId;
    std::optional<QString> expectedAtIso; // the last millisecond of the chosen day, UTC
    QString reference;
    QList<PoLineText> lines;
};

// The create body: every non-blank line valid and at least one of them, else none. A line's
// unit falls back to `baseUnitOf` its ingredient, then "pcs".
[[nodiscard]] std::optional<boost::json::object>
purchaseOrderBody(const PurchaseOrderDraft &draft,
                  const std::function<QString(const QString &ingredientId)> &baseUnitOf);
// The order dialog's form: the supplier ("supplier_id"), the expected day ("expected_at", an ISO
// day), the reference and the lines ("lines": entries of "ingredient", "unit", "quantity" and
// "total" as typed, and "edited", set once the user typed the total). A line that is not blank
// says under it why it does not read; the list needs one line. The body is the create body
// (purchaseOrderBody), `endOfDay` writing the expected day as the instant the service takes.
[[nodiscard]] state::FormSpec
purchaseOrderForm(std::function<QString(const QString &ingredientId)> baseUnitOf,
                  std::function<QString(const QString &isoDay)> endOfDay);
// The typed lines a draft of that form holds.
[[nodiscard]] QList<PoLineText> poLinesOf(const QVariant &lines);
[[nodiscard]] QVariantMap poLineValue(const PoLineText &line, bool edited);
// The sum of the lines that will be sent, in piastres.
[[nodiscard]] std::int64_t purchaseOrderTotal(const QList<PoLineText> &lines);

// One line of a delivery: the order line it receives, the quantity arriving now and the invoice
// total as typed.
namespace receiveLineKeys {
inline constexpr state::FormKey<QString> line_id{"line_id"};
inline constexpr state::FormKey<QString> quantity{"quantity"};
inline constexpr state::FormKey<QString> total{"total"};
} // namespace receiveLineKeys

namespace receiveKeys {
inline constexpr state::FormKey<QVariantList> lines{"lines"};
} // namespace receiveKeys

// One order line's delivery as typed.
struct ReceiveLineText
{
    QString lineId;
    QString quantity;
    QString total; // pounds; empty: the order's pro-rata cost
};

struct ReceiveTextCheck
{
    bool quantityInvalid = false;
    bool totalInvalid = false;
    std::optional<double> quantity;   // above zero: the line is sent
    std::optional<std::int64_t> cost; // the typed total
};

[[nodiscard]] ReceiveTextCheck checkReceiveInput(const ReceiveLineText &line);
// The receive body: lines with a quantity above zero; none while any field does not read or
// nothing is received.
[[nodiscard]] std::optional<boost::json::object> receiveBody(const QList<ReceiveLineText> &lines);

// The receive dialog's form: its "lines" (one `receiveLineValue` per order line, each typed
// figure read by its kind's grammar), sent as `receiveBody` of them.
[[nodiscard]] state::FormSpec receiveForm();
[[nodiscard]] QVariantMap receiveLineValue(const ReceiveLineText &line);
[[nodiscard]] QList<ReceiveLineText> receiveLinesOf(const QVariant &lines);

// What still arrives of a line, as the quantity field starts ("" when nothing).
[[nodiscard]] QString remainingText(const api::PurchaseOrderLine &line);
// The pro-rata share of the line's cost for a typed quantity; none when it does not read.
[[nodiscard]] std::optional<std::int64_t> expectedDeliveryCost(state::CatalogPort &rules,
                                                               const api::PurchaseOrderLine &line,
                                                               const QString &quantity);

// Whether a failure may have been taken by the service (no answer, a time-out, a 5xx).
[[nodiscard]] bool answerLost(const std::exception_ptr &failure);

// The writes, each under the form host's key of its request (its `api` carries them), marking
// every stock read stale once taken or when its answer was lost; each answers the order as the
// service saved it.
[[nodiscard]] QCoro::Task<api::PurchaseOrderFull>
createPurchaseOrder(std::shared_ptr<api::DashboardApi> api, platform::ProviderContainer *container,
                    QString branchId, boost::json::object body);
[[nodiscard]] QCoro::Task<api::PurchaseOrderFull>
receivePurchaseOrder(std::shared_ptr<api::DashboardApi> api, platform::ProviderContainer *container,
                     QString orderId, boost::json::object body);
[[nodiscard]] QCoro::Task<> submitPurchaseOrder(platform::ProviderContainer *container,
                                                QString orderId);
[[nodiscard]] QCoro::Task<> cancelPurchaseOrder(platform::ProviderContainer *container,
                                                QString orderId);
[[nodiscard]] QCoro::Task<> deleteSupplier(platform::ProviderContainer *container,
                                           QString supplierId);

} // namespace velto::inventory
