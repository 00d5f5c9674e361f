// The waste log: the waste report of a period by reason, where each waste came from and whether it
// reached the service late, the whole log read page by page for an export, and its workbook.
#pragma once

#include "api/client/inventory_stock.h"
#include "api/client/reports_inventory.h"
#include "api/transport.h"
#include "platform/provider_async.h"
#include "state/exports/excel.h"
#include "state/exports/gather.h"
#include "state/i18n/strings.h"
#include "state/scope/state.h"

#include <QCoroTask>

#include <optional>

namespace velto::inventory {

// The waste report of a branch (or the nil id: every branch) over the scope's period.
struct WasteRangeKey
{
    QString from;
    QString id;
    QString to;
    bool operator==(const WasteRangeKey &) const = default;
};
[[nodiscard]] WasteRangeKey wasteRange(const state::Scope &scope);

} // namespace velto::inventory

template<> struct std::hash<velto::inventory::WasteRangeKey>
{
    std::size_t operator()(const velto::inventory::WasteRangeKey &key) const noexcept;
};

namespace velto::inventory {

extern const platform::Family<platform::FutureProvider<QList<api::WasteReportRow>>, WasteRangeKey>
    wasteReportProvider;

struct WasteReasonTotal
{
    QString reason;
    // The rows that carried a value, summed; none once the sum passes 64 bits.
    std::optional<state::Piastres> value = state::Piastres();
    bool hasValue = false; // some row of the reason carried one
    bool operator==(const WasteReasonTotal &) const = default;
};
// One entry per reason in first-seen order, then highest value first (stable; a sum past 64 bits
// first of all).
[[nodiscard]] QList<WasteReasonTotal> wasteByReason(const QList<api::WasteReportRow> &rows);
// Every known value; an unknown one counts nothing. None once the sum passes 64 bits.
[[nodiscard]] std::optional<state::Piastres> wasteTotal(const QList<api::WasteReportRow> &rows);

// "pos", "order", "refund" or "dashboard": the declared source when it is one of them, else what
// the source document says, else the dashboard.
[[nodiscard]] QString wasteSource(const std::optional<QString> &sourceType,
                                  const std::optional<QString> &wasteSource);
// When the waste reached the service (received, else created) more than five minutes from when
// it happened: that instant; none when it was on time or its time is not known.
[[nodiscard]] std::optional<api::ApiDateTime>
wasteReceivedLate(api::ApiDateTime createdAt, const std::optional<api::ApiDateTime> &occurredAt,
                  const std::optional<api::ApiDateTime> &receivedAt);
// When it happened, else when it was recorded.
[[nodiscard]] api::ApiDateTime wasteWhen(const api::StockMovement &movement);
// Recorded against a menu item with a name.
[[nodiscard]] bool wasteFromItem(const api::StockMovement &movement);

// The whole log of the branch key, 500 a page, each read marked as an export's.
[[nodiscard]] QCoro::Task<QList<api::StockMovement>>
fetchWholeWasteLog(api::ApiTransportPtr transport, QString branchKey,
                   state::ExportGatherWatch watch = {});

// The movements recorded within the report's period, as the report counts them.
[[nodiscard]] QList<api::StockMovement> wasteInPeriod(QList<api::StockMovement> rows,
                                                      const WasteRangeKey &range);
// The menu item a waste was recorded against, with its size: "Latte (Medium)"; empty for none.
[[nodiscard]] QString wasteItemText(const api::StockMovement &movement);

// The waste log's rows with what each cost, and the period's totals by reason as the page's card
// has them (`reasons`, from wasteByReason).
[[nodiscard]] state::ExcelConfig wasteWorkbook(const state::Translator &t,
                                               QList<api::StockMovement> rows,
                                               QList<WasteReasonTotal> reasons);

} // namespace velto::inventory
