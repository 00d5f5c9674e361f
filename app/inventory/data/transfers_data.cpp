/*
 * Reads transfers, transfer differences, locations and replenishment rows through keyed providers,
 * and turns loaded transfers into what is shown, sent and exported. A key such as transfersKey or
 * differencesKey builds picks the entry, and the provider's loader makes the service call. For a
 * receipt, receiveTransferLines seeds the lines, receiveTransferForm checks them as typed, and
 * receiveRequest builds the body when the form is finished. The note check and the body both go
 * through checkReceivedLine, so they follow one verdict. Which steps are open and whether a
 * received quantity stands is decided by the CatalogPort passed in, not here.
 */
#include "inventory/data/transfers_data.h"

#include "inventory/data/ingredients_data.h"
#include "inventory/data/inventory_queries.h"

#include "state/format/number_kinds.h"
#include "state/format/typed_number.h"
#include "state/forms/form_draft.h"
#include "state/query/key_hash.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "api/client/inventory.h"
#include "api/codec.h"
#include "api/exception.h"

// Equal keys must hash equal: a field hashed here but ignored by the key's equality would break
// lookups, while a field left out would merely cost collisions.
std::size_t std::hash<velto::inventory::TransfersKey>::operator()(
    const velto::inventory::TransfersKey &key) const noexcept
{
    return velto::state::hashKey(key.branchId, key.direction, key.status);
}

// The period's ends are hashed as the key holds them, as text, so two spellings of one instant
// count as two different keys.
std::size_t std::hash<velto::inventory::TransferDifferencesKey>::operator()(
    const velto::inventory::TransferDifferencesKey &key) const noexcept
{
    return velto::state::hashKey(key.from, key.orgId, key.to);
}

std::size_t std::hash<velto::inventory::ReplenishmentKey>::operator()(
    const velto::inventory::ReplenishmentKey &key) const noexcept
{
    return velto::state::hashKey(key.branchId, key.warehouseId);
}

namespace velto::inventory {

namespace {

// Not a coroutine: it hands on the client's task, so an exception from serviceRead reaches the
// caller directly and not through the task. Direction and status go with the call but are not part
// of the path given to serviceRead; an unset one is passed on unset.
QCoro::Task<QList<api::StockTransfer>> loadTransfers(platform::Ref ref, TransfersKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/inventory/branches/") + key.branchId
                                                 + QStringLiteral("/transfers"));
    return api->inventory().listTransfers(key.branchId, key.direction, key.status);
}

// A coroutine, unlike the other loaders, because it has to refuse a bad period itself: the throw
// below is stored in the task and surfaces when that is awaited. The key is taken by value so that
// it lives in the coroutine's frame across the wait.
QCoro::Task<QList<api::TransferDifferenceRow>> loadDifferences(platform::Ref ref,
                                                               TransferDifferencesKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/inventory/orgs/") + key.orgId
                                                 + QStringLiteral("/transfer-differences"));
    // Both ends are parsed before either is tested, so one refusal covers a bad start, a bad end
    // or both, and its message quotes the two texts as they came.
    const auto from = api::parseApiDateTime(key.from.toStdString());
    const auto to = api::parseApiDateTime(key.to.toStdString());
    // A period that does not read fails the read: never the differences of 1970 as the period's.
    if (!from || !to)
        throw api::ApiException(0, QString::fromLatin1(api::kApiCodeValidation),
                                QStringLiteral("The period ") + key.from + QStringLiteral(" – ")
                                    + key.to + QStringLiteral(" is no pair of instants."));
    co_return co_await api->inventory().transferDifferences(*from, key.orgId, *to);
}

QCoro::Task<QList<api::TransferLocation>> loadLocations(platform::Ref ref, QString orgId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/inventory/orgs/") + orgId
                                                 + QStringLiteral("/transfer-locations"));
    return api->inventory().transferLocations(orgId);
}

QCoro::Task<QList<api::ReplenishmentRow>> loadReplenishment(platform::Ref ref, ReplenishmentKey key)
{
    // The path names the warehouse alone, while the call below needs the branch as well; that is
    // why both ids are in the key.
    const auto api
        = state::serviceRead(ref, QStringLiteral("/inventory/warehouses/") + key.warehouseId
                                      + QStringLiteral("/replenishment"));
    return api->inventory().replenishment(key.branchId, key.warehouseId);
}

} // namespace

// Ties a loader to its key type: the loader's second parameter must be the provider's key, as in
// the three providers below.
const TransferQuery<QList<api::StockTransfer>, TransfersKey> transfersProvider{
    "transfersProvider", loadTransfers, platform::kAutoDispose};
const TransferQuery<QList<api::TransferDifferenceRow>, TransferDifferencesKey>
    transferDifferencesProvider{"transferDifferencesProvider", loadDifferences,
                                platform::kAutoDispose};
const TransferQuery<QList<api::TransferLocation>, QString> transferLocationsProvider{
    "transferLocationsProvider", loadLocations, platform::kAutoDispose};
const TransferQuery<QList<api::ReplenishmentRow>, ReplenishmentKey> replenishmentProvider{
    "replenishmentProvider", loadReplenishment, platform::kAutoDispose};

// A scope without a branch still gives a key, with kNoBranchId in the branch's place, so callers
// need not handle a missing one. differencesKey differs: without an organisation it gives none.
TransfersKey transfersKey(const state::Scope &scope, std::optional<QString> direction,
                          std::optional<QString> status)
{
    return {scope.branchId.value_or(QString::fromLatin1(kNoBranchId)), std::move(direction),
            std::move(status)};
}

std::optional<TransferDifferencesKey> differencesKey(const state::Scope &scope)
{
    if (!scope.orgId)
        return std::nullopt;
    // Filled by position: start, organisation, end. The organisation sits between the two ends, so
    // a reordering of the key's members has to be followed here.
    return TransferDifferencesKey{scope.range.from(), *scope.orgId, scope.range.to()};
}

// The one list of known statuses: tabStatus and transferStatusLabel both test against it. A status
// added here also needs its text under inventory.transfers.status.
QStringList transferStatuses()
{
    return {QStringLiteral("requested"), QStringLiteral("draft"), QStringLiteral("dispatched"),
            QStringLiteral("received"), QStringLiteral("cancelled")};
}

// A tab named after a status filters by it: "received" gives "received". Any other tab name gives
// none, which leaves the status filter unset.
std::optional<QString> tabStatus(const QString &tab)
{
    if (transferStatuses().contains(tab))
        return tab;
    return std::nullopt;
}

// A status not in the list is shown as the service sent it, so no translation is looked up for a
// key that was never planned.
QString transferStatusLabel(const state::Translator &t, const QString &status)
{
    if (!transferStatuses().contains(status))
        return status;
    return t(QStringLiteral("inventory.transfers.status.") + status);
}

// These words are what transferActions passes to the rules' transferStep, so they are lookup keys
// and not display text. The switch has no default, which lets a compiler warn when a new action is
// left out; the empty string after it serves values outside the enum.
QString transferActionName(TransferAction action)
{
    switch (action) {
    case TransferAction::Edit:
        return QStringLiteral("edit");
    case TransferAction::Accept:
        return QStringLiteral("accept");
    case TransferAction::Decline:
        return QStringLiteral("decline");
    case TransferAction::Dispatch:
        return QStringLiteral("dispatch");
    case TransferAction::Receive:
        return QStringLiteral("receive");
    case TransferAction::Cancel:
        return QStringLiteral("cancel");
    }
    return QString();
}

// Tries the actions in a fixed order, which is also the order of the result. An action is kept
// when the rules know a step for it from the transfer's current status, the viewer has the
// location on the step's side, and can grants the step's capability there.
QList<TransferAction> transferActions(state::CatalogPort &rules, const api::StockTransfer &transfer,
                                      const QSet<QString> &viewerLocations, const TransferCan &can)
{
    QList<TransferAction> out;
    for (const TransferAction action :
         {TransferAction::Edit, TransferAction::Accept, TransferAction::Decline,
          TransferAction::Dispatch, TransferAction::Receive, TransferAction::Cancel}) {
        const std::optional<state::TransferStepRule> step
            = rules.transferStep(transfer.status.value(), transferActionName(action));
        if (!step)
            continue;
        // A step is judged at one end of the transfer. Any side other than "source" counts as the
        // destination, so a step on the source side is tested against sourceBranchId even when the
        // viewer also has the destination.
        const QString &location
            = step->side == u"source" ? transfer.sourceBranchId : transfer.destinationBranchId;
        // can is tested before it is called, so an unset one yields no actions at all.
        if (viewerLocations.contains(location) && can && can(step->capability, location))
            out.append(action);
    }
    return out;
}

double transitValue(const api::StockTransfer &transfer)
{
    double value = 0;
    for (const api::StockTransferLine &line : transfer.lines) {
        // A line without a cost or not yet received is skipped; reading a missing quantity as 0
        // would book the whole line as lost.
        if (line.unitCost && line.qtyReceived)
            value += (*line.qtyReceived - line.qtySent) * *line.unitCost;
    }
    return value;
}

// A single line shows its quantity too; several show their names alone, joined by commas, and a
// transfer without lines gives an empty text.
QString lineSummary(const state::DashFormat &format, const state::Translator &t,
                    const api::StockTransfer &transfer)
{
    if (transfer.lines.size() == 1) {
        const api::StockTransferLine &line = transfer.lines.front();
        return line.ingredientName + QStringLiteral(" · ")
               + quantityText(format, t, line.qtySent, line.unit);
    }
    QStringList names;
    for (const api::StockTransferLine &line : transfer.lines)
        names << line.ingredientName;
    return names.join(QStringLiteral(", "));
}

// The latest stage reached decides, so the tests run from the last stage back: a received transfer
// has usually been dispatched too, and testing dispatch first would show the older time.
api::ApiDateTime transferShownAt(const api::StockTransfer &transfer)
{
    if (transfer.received)
        return transfer.received->at;
    if (transfer.dispatched)
        return transfer.dispatched->at;
    return transfer.created.at;
}

QCoro::Task<QList<api::StockTransfer>>
fetchAllTransfers(api::ApiTransportPtr transport, TransfersKey key, state::ExportGatherWatch watch)
{
    std::shared_ptr<api::DashboardApi> api = state::apiWithHeaders(std::move(transport));
    // The fetcher owns a copy of the client pointer and of the key, since pages are asked for
    // after this statement has run. It receives offset before limit while listTransfers takes
    // limit first; both are integers, so a swap would compile unnoticed.
    state::ExportPageFetch<api::StockTransfer> page
        = [api, key](int offset, int limit) -> QCoro::Task<state::ExportPage<api::StockTransfer>> {
        QList<api::StockTransfer> items = co_await api->inventory().listTransfers(
            key.branchId, key.direction, key.status, qint64(limit), qint64(offset));
        co_return state::ExportPage<api::StockTransfer>{std::move(items), std::nullopt};
    };
    co_return co_await state::fetchAllPages<api::StockTransfer>(std::move(page), std::move(watch));
}

// Reads the typed quantity and asks the rules about it against the quantity sent. Text that is
// blank or does not read returns the untouched result, with no got.
ReceivedLine checkReceivedLine(state::CatalogPort &rules, const api::StockTransferLine &line,
                               const QString &typed, const std::optional<QString> &note)
{
    ReceivedLine out;
    const state::TypedValue<double> read = state::readQuantity(typed.trimmed());
    if (!read.ok() || !read.value)
        return out;
    const state::ReceiveLineCheck check = rules.checkReceiveLine(line.qtySent, *read.value, note);
    // got is set even when the rules refuse the quantity, so callers must look at ok and not at
    // got alone.
    out.got = read.value;
    out.needsNote = check.error == QStringLiteral("over_needs_note");
    out.ok = check.status.has_value() && !check.error;
    // A refusal for a missing note also counts as over, whatever the status says. With 10 sent, 12
    // typed and the answer over_needs_note, over and needsNote are true, ok is false and got is
    // 12.
    out.over = out.needsNote || check.status == QStringLiteral("over");
    out.shortfall = check.status == QStringLiteral("short");
    return out;
}

// The pointer leads into the given transfer's own list, so it must not outlive that transfer or a
// change to its lines. An unknown id gives null.
const api::StockTransferLine *receivedLineOf(const api::StockTransfer &transfer,
                                             const QString &lineId)
{
    for (const api::StockTransferLine &line : transfer.lines)
        if (line.id == lineId)
            return &line;
    return nullptr;
}

namespace {

// A missing entry reads as an empty string, so an absent quantity is treated like a blank one.
QString entryText(const QVariantMap &line, const state::FormKey<QString> &key)
{
    return line.value(key.name()).toString();
}

} // namespace

// All or nothing: one line that does not match or does not pass leaves no request, so a partial
// receipt is never built. Lines are paired by position and then confirmed by id, which rules out
// swapped or repeated ones as long as the transfer's ids are distinct.
std::optional<api::ReceiveTransferRequest> receiveRequest(state::CatalogPort &rules,
                                                          const api::StockTransfer &transfer,
                                                          const QVariantList &lines)
{
    namespace keys = receiveTransferLineKeys;
    // Every line of the transfer exactly once, in its order.
    if (lines.size() != transfer.lines.size())
        return std::nullopt;
    api::ReceiveTransferRequest request;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QVariantMap typed = lines[index].toMap();
        const api::StockTransferLine &line = transfer.lines[index];
        if (entryText(typed, keys::line_id) != line.id)
            return std::nullopt;
        const QString note = entryText(typed, keys::note);
        const ReceivedLine checked
            = checkReceivedLine(rules, line, entryText(typed, keys::received), note);
        if (!checked.ok || !checked.got)
            return std::nullopt;
        api::ReceiveTransferLine sent;
        sent.lineId = line.id;
        sent.qtyReceived = *checked.got;
        // note is named here whether or not one was typed; a note that is blank after trimming
        // leaves sent.note unset.
        sent.explicitNulls = {QStringLiteral("note")};
        if (const QString trimmed = note.trimmed(); !trimmed.isEmpty())
            sent.note = trimmed;
        request.lines.append(std::move(sent));
    }
    return request;
}

// Seeds each received quantity with the quantity sent, so an untouched form reports a full
// receipt. The order is the transfer's, which receiveRequest relies on when it pairs lines by
// position.
QVariantList receiveTransferLines(const api::StockTransfer &transfer)
{
    namespace keys = receiveTransferLineKeys;
    QVariantList out;
    for (const api::StockTransferLine &line : transfer.lines)
        out.append(QVariantMap{{keys::line_id.name(), line.id},
                               {keys::received.name(), state::numberFieldText(line.qtySent)},
                               {keys::note.name(), QString()}});
    return out;
}

// rules and the transfer are captured by value in the checks below, because the form runs them
// after this call has returned and the caller's reference may be gone.
state::FormSpec receiveTransferForm(std::shared_ptr<state::CatalogPort> rules,
                                    const api::StockTransfer &transfer)
{
    namespace keys = receiveTransferLineKeys;
    using Check = std::optional<QString>;
    auto lineForm = std::make_shared<state::FormSpec>();
    lineForm->fields = {
        state::textField(keys::line_id, QString()),
        state::numberField(keys::received, QStringLiteral("inventory.transfers.received"))
            .check([](const QVariant &value, const state::FormDraft &) -> Check {
                const state::TypedValue<double> read = state::readQuantity(value.toString());
                // This check reports just a refused reading, with the message for its kind; a
                // reading that is ok but holds no value passes here and is turned down by
                // checkReceivedLine.
                if (!read.ok())
                    return QString::fromLatin1(
                        state::numberRefusalKey(state::NumberKind::Quantity, read.refusal));
                return std::nullopt;
            }),
        state::textField(keys::note, QStringLiteral("inventory.transfers.note"))
            .check([rules, transfer](const QVariant &value, const state::FormDraft &line) -> Check {
                // The note's check looks at its sibling fields: the line id finds the quantity
                // sent, and the received text decides whether a note is due. Without rules or a
                // matching line it raises nothing.
                const api::StockTransferLine *sent
                    = receivedLineOf(transfer, line.value(keys::line_id));
                if (!rules || !sent)
                    return std::nullopt;
                if (checkReceivedLine(*rules, *sent, line.value(keys::received), value.toString())
                        .needsNote)
                    return QStringLiteral("inventory.transfers.overNote");
                return std::nullopt;
            }),
    };
    state::FormSpec spec;
    // The lines are kept out of the body as the form holds them; finishBody writes them in the
    // shape of a receipt instead.
    spec.fields = {state::subFormsField(receiveTransferKeys::lines, QString(),
                                        std::shared_ptr<const state::FormSpec>(std::move(lineForm)))
                       .notSent()};
    // The receipt the lines show is the body: a retry with other figures is another receipt.
    spec.finishBody = [rules, transfer](boost::json::object &body, const state::FormDraft &form) {
        if (!rules)
            return;
        // Members of the receipt replace those of the same name in the body. When receiveRequest
        // gives none, the body stays as it was.
        if (const auto request
            = receiveRequest(*rules, transfer, form.value(receiveTransferKeys::lines)))
            for (auto &member : request->toJson())
                body[member.key()] = member.value();
    };
    return spec;
}

// The reason goes trimmed: "  late " is sent as "late", and one of spaces alone leaves note unset
// while explicitNulls still names it.
api::CloseTransferRequest closeRequest(const QString &reason)
{
    api::CloseTransferRequest request;
    request.explicitNulls = {QStringLiteral("note")};
    const QString trimmed = reason.trimmed();
    if (!trimmed.isEmpty())
        request.note = trimmed;
    return request;
}

namespace {

// One sheet row: a line with its transfer.
struct TransferLineRow
{
    api::StockTransfer transfer;
    api::StockTransferLine line;
};

} // namespace

// One row a line, not one a transfer: transfers with 2, 0 and 1 lines give 3 rows, and the one
// without lines does not appear. Headings are translated at once, while the status and unit
// columns keep their own copy of the translator for when the cells are read.
state::ExcelConfig transfersWorkbook(const state::Translator &t,
                                     const QList<api::StockTransfer> &transfers)
{
    using Column = state::ExcelColumn<TransferLineRow>;
    using Type = state::ExcelColumnType;
    using Row = TransferLineRow;
    QList<Row> rows;
    for (const api::StockTransfer &transfer : transfers) {
        for (const api::StockTransferLine &line : transfer.lines)
            rows.append({transfer, line});
    }
    const QString title = t(QStringLiteral("inventory.transfers.title"));
    state::ExcelSheetData<Row> sheet{title, title};
    sheet.columns = {
        Column{t(QStringLiteral("inventory.transfers.reference")),
               [](const Row &r) -> state::ExportValue { return r.transfer.reference; }, Type::Text,
               10},
        Column{t(QStringLiteral("common.date")),
               [](const Row &r) -> state::ExportValue {
                   return state::Instant(r.transfer.created.at);
               },
               Type::DateTime, 20},
        Column{t(QStringLiteral("common.status")),
               [t](const Row &r) -> state::ExportValue {
                   return transferStatusLabel(t, r.transfer.status.value());
               },
               Type::Text, 12},
        Column{t(QStringLiteral("inventory.transfers.from")),
               [](const Row &r) -> state::ExportValue { return r.transfer.sourceBranchName; },
               Type::Text, 22},
        Column{t(QStringLiteral("inventory.transfers.to")),
               [](const Row &r) -> state::ExportValue { return r.transfer.destinationBranchName; },
               Type::Text, 22},
        Column{t(QStringLiteral("inventory.transfers.ingredient")),
               [](const Row &r) -> state::ExportValue { return r.line.ingredientName; }, Type::Text,
               26},
        Column{t(QStringLiteral("inventory.transfers.sent")),
               [](const Row &r) -> state::ExportValue { return r.line.qtySent; }, Type::Number, 10},
        Column{t(QStringLiteral("inventory.transfers.received")),
               [](const Row &r) -> state::ExportValue {
                   // A line not yet received gives an empty cell, so it cannot be mistaken for one
                   // where 0 arrived.
                   if (!r.line.qtyReceived)
                       return std::monostate{};
                   return *r.line.qtyReceived;
               },
               Type::Number, 10},
        Column{t(QStringLiteral("inventory.transfers.unit")),
               [t](const Row &r) -> state::ExportValue { return unitLabel(t, r.line.unit); },
               Type::Text, 8},
        Column{
            t(QStringLiteral("inventory.transfers.note")),
            [](const Row &r) -> state::ExportValue { return r.transfer.note.value_or(QString()); },
            Type::Text, 30},
    };
    sheet.rows = std::move(rows);
    state::ExcelConfig config;
    config.filePrefix = QStringLiteral("Velto-Transfers");
    config.sheets = {state::ExcelSheet(std::move(sheet))};
    return config;
}

} // namespace velto::inventory
