// Transfers between an organisation's locations: the keys and reads of the transfer lists, the
// differences report, the locations and a warehouse's replenishment; the status words; which
// actions a viewer may take on a transfer; what a received transfer gained or lost in transit;
// a transfer's one-line summary; the whole list read for an export and its workbook.
#pragma once

#include "api/client/inventory_transfers.h"
#include "api/transport.h"
#include "platform/provider_async.h"
#include "state/exports/excel.h"
#include "state/exports/gather.h"
#include "state/format/dash_format.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"
#include "state/i18n/strings.h"
#include "state/ports/catalog.h"
#include "state/scope/state.h"

#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace velto::inventory {

struct TransfersKey
{
    QString branchId; // the nil id: every branch of the organisation
    std::optional<QString> direction;
    std::optional<QString> status;
    bool operator==(const TransfersKey &) const = default;
};

struct TransferDifferencesKey
{
    QString from;
    QString orgId;
    QString to;
    bool operator==(const TransferDifferencesKey &) const = default;
};

struct ReplenishmentKey
{
    QString branchId;
    QString warehouseId;
    bool operator==(const ReplenishmentKey &) const = default;
};

} // namespace velto::inventory

template<> struct std::hash<velto::inventory::TransfersKey>
{
    std::size_t operator()(const velto::inventory::TransfersKey &key) const noexcept;
};
template<> struct std::hash<velto::inventory::TransferDifferencesKey>
{
    std::size_t operator()(const velto::inventory::TransferDifferencesKey &key) const noexcept;
};
template<> struct std::hash<velto::inventory::ReplenishmentKey>
{
    std::size_t operator()(const velto::inventory::ReplenishmentKey &key) const noexcept;
};

namespace velto::inventory {

[[nodiscard]] TransfersKey transfersKey(const state::Scope &scope,
                                        std::optional<QString> direction = std::nullopt,
                                        std::optional<QString> status = std::nullopt);
// None without an organisation.
[[nodiscard]] std::optional<TransferDifferencesKey> differencesKey(const state::Scope &scope);

template<typename T, typename Key>
using TransferQuery = platform::Family<platform::FutureProvider<T>, Key>;
extern const TransferQuery<QList<api::StockTransfer>, TransfersKey> transfersProvider;
extern const TransferQuery<QList<api::TransferDifferenceRow>, TransferDifferencesKey>
    transferDifferencesProvider;
extern const TransferQuery<QList<api::TransferLocation>, QString> transferLocationsProvider;
extern const TransferQuery<QList<api::ReplenishmentRow>, ReplenishmentKey> replenishmentProvider;

// The five statuses, in the order they are listed.
[[nodiscard]] QStringList transferStatuses();
// The tab's status when it is one; none for "all" and "differences".
[[nodiscard]] std::optional<QString> tabStatus(const QString &tab);
// The status in words; a status this app does not know shows as sent.
[[nodiscard]] QString transferStatusLabel(const state::Translator &t, const QString &status);

enum class TransferAction { Edit, Accept, Decline, Dispatch, Receive, Cancel };
[[nodiscard]] QString transferActionName(TransferAction action);
// Whether the viewer holds the capability at that location.
using TransferCan = std::function<bool(const QString &capability, const QString &locationId)>;
// The actions the step rule opens in the transfer's status whose acting side the viewer acts
// for with its capability there, in the actions' order.
[[nodiscard]] QList<TransferAction> transferActions(state::CatalogPort &rules,
                                                    const api::StockTransfer &transfer,
                                                    const QSet<QString> &viewerLocations,
                                                    const TransferCan &can);

// Piastres gained (above zero) or lost in transit over the lines with a cost and a receipt.
[[nodiscard]] double transitValue(const api::StockTransfer &transfer);
// One line: "name · quantity unit", or the lines' names joined by ", ".
[[nodiscard]] QString lineSummary(const state::DashFormat &format, const state::Translator &t,
                                  const api::StockTransfer &transfer);
// When it last moved: received, else dispatched, else created.
[[nodiscard]] api::ApiDateTime transferShownAt(const api::StockTransfer &transfer);

// One received line as typed: what it reads as and what the receive-line rule says of it.
struct ReceivedLine
{
    std::optional<double> got; // none when the text does not read
    bool ok = false;           // it may be sent
    bool over = false;
    bool shortfall = false;
    bool needsNote = false; // more arrived than was sent and the note says nothing
};
[[nodiscard]] ReceivedLine checkReceivedLine(state::CatalogPort &rules,
                                             const api::StockTransferLine &line,
                                             const QString &typed,
                                             const std::optional<QString> &note);

// One received line as typed: the transfer's line, the quantity that arrived and the note.
namespace receiveTransferLineKeys {
inline constexpr state::FormKey<QString> line_id{"line_id"};
inline constexpr state::FormKey<QString> received{"received"};
inline constexpr state::FormKey<QString> note{"note"};
} // namespace receiveTransferLineKeys

namespace receiveTransferKeys {
inline constexpr state::FormKey<QVariantList> lines{"lines"};
} // namespace receiveTransferKeys

// The receive dialog's form: one line per transferred line, its quantity read by the quantity
// grammar and refused under it, more than was sent refused under the note until it says why;
// the body is the receipt of `receiveRequest`.
[[nodiscard]] state::FormSpec receiveTransferForm(std::shared_ptr<state::CatalogPort> rules,
                                                  const api::StockTransfer &transfer);
// The lines as the dialog opens: everything arrived as sent.
[[nodiscard]] QVariantList receiveTransferLines(const api::StockTransfer &transfer);
// The transfer's line a typed line receives; null when the transfer has none.
[[nodiscard]] const api::StockTransferLine *receivedLineOf(const api::StockTransfer &transfer,
                                                           const QString &lineId);
// Every line of the transfer, in its order, with what arrived and its trimmed note, null when it
// has none; none while a line may not be sent or the typed lines are not the transfer's.
[[nodiscard]] std::optional<api::ReceiveTransferRequest>
receiveRequest(state::CatalogPort &rules, const api::StockTransfer &transfer,
               const QVariantList &lines);
// A cancel's or a decline's body: the trimmed reason, null when blank.
[[nodiscard]] api::CloseTransferRequest closeRequest(const QString &reason);

// The whole list of the key, 500 a page, each read marked as an export's.
[[nodiscard]] QCoro::Task<QList<api::StockTransfer>>
fetchAllTransfers(api::ApiTransportPtr transport, TransfersKey key,
                  state::ExportGatherWatch watch = {});

// One row per line, transfers in order; a transfer without lines makes none.
[[nodiscard]] state::ExcelConfig transfersWorkbook(const state::Translator &t,
                                                   const QList<api::StockTransfer> &transfers);

} // namespace velto::inventory
