/*
 * Loads purchase orders, receipts and reorder suggestions, turns what is typed in the order and
 * receiving dialogs into request bodies, and sends the writes. Typed lines stay text until they
 * are checked: the order's field checks, total and body builder all go through checkPoLine, so
 * they agree on which lines are blank, invalid or valid. Each form's finishBody produces the body
 * that createPurchaseOrder or receivePurchaseOrder expects. Those two restore the lines' explicit
 * nulls before sending, and mark the stock paths stale when the write succeeded or its answer was
 * lost.
 */
#include "inventory/data/purchasing_data.h"

#include "state/forms/form_draft.h"

#include "state/data/core_providers.h"
#include "state/data/header_transport.h"
#include "state/data/stale_paths.h"
#include "state/format/amount_text.h"
#include "state/format/number_kinds.h"
#include "state/format/typed_number.h"
#include "state/forms/form_body.h"
#include "state/ports/catalog.h"
#include "state/query/key_hash.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "api/exception.h"

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>

#include <cmath>

namespace velto::inventory {

namespace json = boost::json;

const QStringList &poStatuses()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QStringList statuses{QStringLiteral("draft"), QStringLiteral("ordered"),
                                      QStringLiteral("partially_received"),
                                      QStringLiteral("received"), QStringLiteral("cancelled")};
    return statuses;
}

namespace paths {

QString branchOrders(const QString &branchId)
{
    return QStringLiteral("/purchasing/branches/") + branchId + QStringLiteral("/orders");
}
QString order(const QString &orderId)
{
    return QStringLiteral("/purchasing/orders/") + orderId;
}
QString orderReceipts(const QString &orderId)
{
    // Extends order(), so the receipts path always begins with the path of the order it belongs
    // to.
    return order(orderId) + QStringLiteral("/receipts");
}
QString reorderSuggestions(const QString &branchId)
{
    return QStringLiteral("/purchasing/branches/") + branchId
           + QStringLiteral("/reorder-suggestions");
}

} // namespace paths

namespace {

QCoro::Task<QList<api::PurchaseOrder>> loadOrders(platform::Ref ref, PurchaseOrdersKey key)
{
    const auto api = state::serviceRead(ref, paths::branchOrders(key.branchId));
    // An empty status passes through as no filter; the path above is the same for every status.
    return api->purchasing().listPurchaseOrders(key.branchId, key.status);
}

QCoro::Task<api::PurchaseOrderFull> loadOrder(platform::Ref ref, QString orderId)
{
    const auto api = state::serviceRead(ref, paths::order(orderId));
    return api->purchasing().getPurchaseOrder(orderId);
}

QCoro::Task<QList<api::GoodsReceipt>> loadReceipts(platform::Ref ref, QString orderId)
{
    const auto api = state::serviceRead(ref, paths::orderReceipts(orderId));
    return api->purchasing().listPoReceipts(orderId);
}

QCoro::Task<QList<api::ReorderSuggestion>> loadSuggestions(platform::Ref ref, QString branchId)
{
    const auto api = state::serviceRead(ref, paths::reorderSuggestions(branchId));
    return api->purchasing().reorderSuggestions(branchId);
}

json::string jsonText(const QString &text)
{
    // The view points into this array, so it needs a name that outlives the view. json::string
    // then copies the bytes, and nothing returned refers back to it.
    const QByteArray utf8 = text.toUtf8();
    return json::string(json::string_view(utf8.constData(), std::size_t(utf8.size())));
}

bool blankText(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

const InventoryQuery<QList<api::PurchaseOrder>, PurchaseOrdersKey> purchaseOrdersProvider{
    "purchaseOrdersProvider", loadOrders, platform::kAutoDispose};
const InventoryQuery<api::PurchaseOrderFull> purchaseOrderProvider{
    "purchaseOrderProvider", loadOrder, platform::kAutoDispose};
const InventoryQuery<QList<api::GoodsReceipt>> poReceiptsProvider{
    "poReceiptsProvider", loadReceipts, platform::kAutoDispose};
const InventoryQuery<QList<api::ReorderSuggestion>> reorderSuggestionsProvider{
    "reorderSuggestionsProvider", loadSuggestions, platform::kAutoDispose};

QString poReference(const state::Translator &t, const api::PurchaseOrder &order)
{
    if (order.reference && !order.reference->isEmpty())
        return *order.reference;
    // A name of spaces counts as no name, which avoids a title with a gap where the supplier
    // should be.
    if (!order.supplierName || order.supplierName->trimmed().isEmpty())
        return t(QStringLiteral("inventory.purchasing.unreferencedOrder"));
    state::TranslateOptions named;
    named.args["supplier"] = order.supplierName->toStdString();
    return t(QStringLiteral("inventory.purchasing.supplierOrder"), named);
}

PoLineCheck checkPoLine(const PoLineText &line)
{
    PoLineCheck check;
    const bool chosen = line.ingredientId && !line.ingredientId->isEmpty();
    // A line with no ingredient, quantity or total returns the untouched check, which callers see
    // as Blank. The unit is not looked at: choosing only a unit leaves the line blank, while
    // typing only a quantity makes it a line with its ingredient missing.
    if (!chosen && blankText(line.quantity) && blankText(line.total))
        return check;
    const state::TypedValue<double> quantity = state::readQuantity(line.quantity);
    const state::TypedAmount total = state::readAmount(line.total, kPoMoney);
    check.ingredientMissing = !chosen;
    // ok() is tested first because the value is dereferenced right after it. Zero is refused as
    // well: an order line has to order something.
    check.quantityInvalid = !quantity.ok() || *quantity.value <= 0;
    check.totalInvalid = !total.ok();
    // quantity and totalPiastres are set only when their part reads. A Valid line therefore has
    // both, which is what lets purchaseOrderBody and purchaseOrderTotal dereference them without a
    // test.
    if (!check.quantityInvalid)
        check.quantity = quantity.value;
    if (!check.totalInvalid)
        check.totalPiastres = total.piastres;
    check.state = check.ingredientMissing || check.quantityInvalid || check.totalInvalid
                      ? PoLineState::Invalid
                      : PoLineState::Valid;
    return check;
}

// Returns nothing when any line is invalid or when every line is blank, so a caller never gets a
// body holding part of what was typed. With one valid, one blank and one invalid line the result
// is nothing; with the invalid one cleared, the body has one line.
std::optional<json::object>
purchaseOrderBody(const PurchaseOrderDraft &draft,
                  const std::function<QString(const QString &ingredientId)> &baseUnitOf)
{
    json::array lines;
    for (const PoLineText &line : draft.lines) {
        const PoLineCheck check = checkPoLine(line);
        if (check.state == PoLineState::Invalid)
            return std::nullopt;
        if (check.state == PoLineState::Blank)
            continue;
        // The unit is settled in three steps: the one on the line, then the ingredient's base
        // unit, then "pcs". The lookup may be an empty function, and calling an empty
        // std::function throws, hence the test. It may also answer with an empty text, which the
        // last step covers.
        QString unit = line.unit;
        if (unit.isEmpty() && baseUnitOf)
            unit = baseUnitOf(*line.ingredientId);
        if (unit.isEmpty())
            unit = QStringLiteral("pcs");
        json::object out;
        // The cost sent is the total of the whole line in piastres, not a price per unit.
        out["line_cost"] = *check.totalPiastres;
        out["org_ingredient_id"] = jsonText(*line.ingredientId);
        out["purchase_unit"] = jsonText(unit);
        out["quantity_ordered"] = *check.quantity;
        // Sent as an explicit null. keepLineNulls later carries it over to the typed request line.
        out["units_per_purchase_unit"] = nullptr;
        lines.push_back(std::move(out));
    }
    // Only blank lines were found, or none at all.
    if (lines.empty())
        return std::nullopt;
    json::object body;
    body["expected_at"]
        = draft.expectedAtIso ? json::value(jsonText(*draft.expectedAtIso)) : json::value(nullptr);
    body["lines"] = std::move(lines);
    // Trimmed before the test, so a reference of spaces is sent as null and not as an empty text.
    const QString reference = draft.reference.trimmed();
    body["reference"]
        = reference.isEmpty() ? json::value(nullptr) : json::value(jsonText(reference));
    // An absent supplier and an empty id both become null.
    body["supplier_id"] = draft.supplierId && !draft.supplierId->isEmpty()
                              ? json::value(jsonText(*draft.supplierId))
                              : json::value(nullptr);
    return body;
}

namespace {

// Gives checkPoLine the same line poLinesOf would build from the stored values, but from a draft
// still being edited. An empty ingredient text becomes no ingredient. A part added to PoLineText
// has to be read in both places.
PoLineText poLineOfEntry(const state::FormDraft &entry)
{
    PoLineText line;
    const QString ingredient = entry.value(poLineKeys::ingredient);
    if (!ingredient.isEmpty())
        line.ingredientId = ingredient;
    line.unit = entry.value(poLineKeys::unit);
    line.quantity = entry.value(poLineKeys::quantity);
    line.total = entry.value(poLineKeys::total);
    return line;
}

// One line's entry: each part says why it does not read, once the line is not blank.
std::shared_ptr<const state::FormSpec> poLineForm()
{
    // Built once and shared by every order form. The checks capture nothing and work only from the
    // entry they are given, so no state passes from one line or dialog to another.
    static const std::shared_ptr<const state::FormSpec> spec = [] {
        using Check = std::optional<QString>;
        auto out = std::make_shared<state::FormSpec>();
        out->fields = {
            state::providerSelectField(poLineKeys::ingredient,
                                       QStringLiteral("inventory.purchasing.ingredient"))
                .placeholder(QStringLiteral("inventory.purchasing.pickIngredient"))
                .check([](const QVariant &, const state::FormDraft &entry) -> Check {
                    // The whole entry is read, not just this field, because whether an ingredient
                    // is required depends on the other parts. A blank line needs no test of its
                    // own here: checkPoLine returns before it sets ingredientMissing.
                    const PoLineCheck check = checkPoLine(poLineOfEntry(entry));
                    if (check.ingredientMissing)
                        return QStringLiteral("common.requiredField");
                    return std::nullopt;
                }),
            state::providerSelectField(poLineKeys::unit,
                                       QStringLiteral("inventory.purchasing.purchaseUnit")),
            state::numberField(poLineKeys::quantity,
                               QStringLiteral("inventory.purchasing.qtyOrdered"))
                .check([](const QVariant &value, const state::FormDraft &entry) -> Check {
                    // A blank line is skipped when the body is built, so it must not report an
                    // error. As soon as an ingredient or a total is entered, the quantity is
                    // checked too.
                    if (checkPoLine(poLineOfEntry(entry)).state == PoLineState::Blank)
                        return std::nullopt;
                    // Read again although checkPoLine already did, because its result only says
                    // that the quantity is invalid, while the message needs the refusal.
                    const state::TypedValue<double> quantity
                        = state::readQuantity(value.toString());
                    if (!quantity.ok())
                        return QString::fromLatin1(
                            state::numberRefusalKey(state::NumberKind::Quantity, quantity.refusal));
                    // Zero reads as a number, so it has no refusal to show and gets its own
                    // message. This is the same limit checkPoLine applies.
                    if (*quantity.value <= 0)
                        return QStringLiteral("common.forms.moreThanZero");
                    return std::nullopt;
                }),
            state::moneyField(poLineKeys::total, QStringLiteral("inventory.purchasing.lineTotal"))
                .check([](const QVariant &value, const state::FormDraft &entry) -> Check {
                    if (checkPoLine(poLineOfEntry(entry)).state == PoLineState::Blank)
                        return std::nullopt;
                    // Uses the same kPoMoney as checkPoLine, so a total accepted in the field is
                    // also accepted when the body is built.
                    const state::TypedAmount total = state::readAmount(value.toString(), kPoMoney);
                    if (!total.ok())
                        return QString::fromLatin1(state::amountRefusalKey(total.refusal));
                    return std::nullopt;
                }),
            state::switchField(poLineKeys::edited, QString()).notSent(),
        };
        return std::shared_ptr<const state::FormSpec>(std::move(out));
    }();
    return spec;
}

} // namespace

// The inverse of poLineValue, except that the edited flag is dropped. The result has one line per
// entry, in order, blank ones included. A variant that holds no list gives an empty result.
QList<PoLineText> poLinesOf(const QVariant &lines)
{
    QList<PoLineText> out;
    for (const QVariant &entry : lines.toList()) {
        const QVariantMap values = entry.toMap();
        PoLineText line;
        const QString ingredient = values.value(poLineKeys::ingredient.name()).toString();
        // poLineValue stores a missing ingredient as an empty text; this turns it back into none.
        if (!ingredient.isEmpty())
            line.ingredientId = ingredient;
        line.unit = values.value(poLineKeys::unit.name()).toString();
        line.quantity = values.value(poLineKeys::quantity.name()).toString();
        line.total = values.value(poLineKeys::total.name()).toString();
        out.append(line);
    }
    return out;
}

QVariantMap poLineValue(const PoLineText &line, bool edited)
{
    return QVariantMap{{poLineKeys::ingredient.name(), line.ingredientId.value_or(QString())},
                       {poLineKeys::unit.name(), line.unit},
                       {poLineKeys::quantity.name(), line.quantity},
                       {poLineKeys::total.name(), line.total},
                       {poLineKeys::edited.name(), edited}};
}

// All fields are marked notSent, and finishBody writes the body from them instead. This is because
// the lines need checking and reshaping, and the day needs turning into a moment, before they
// match the request.
state::FormSpec purchaseOrderForm(std::function<QString(const QString &ingredientId)> baseUnitOf,
                                  std::function<QString(const QString &isoDay)> endOfDay)
{
    state::FormSpec spec;
    spec.fields = {
        state::providerSelectField(purchaseKeys::supplier_id,
                                   QStringLiteral("inventory.purchasing.supplier"))
            .notSent()
            .placeholder(QStringLiteral("inventory.purchasing.pickSupplier")),
        state::dateField(purchaseKeys::expected_at,
                         QStringLiteral("inventory.purchasing.expectedAt"))
            .notSent(),
        state::textField(purchaseKeys::reference, QStringLiteral("inventory.purchasing.reference"))
            .notSent()
            .maxLength(80)
            .markedOptional(),
        state::subFormsField(purchaseKeys::lines, QStringLiteral("inventory.purchasing.lines"),
                             poLineForm())
            .notSent()
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                // One line that is not blank is enough, even an invalid one: the line's own checks
                // explain what is wrong with it, and "needLine" would be misleading there.
                for (const PoLineText &line : poLinesOf(value))
                    if (checkPoLine(line).state != PoLineState::Blank)
                        return std::nullopt;
                return QStringLiteral("inventory.purchasing.needLine");
            }),
    };
    spec.sideBySide = {{{QStringLiteral("supplier_id"), QStringLiteral("expected_at")}}};
    // The two functions are moved into the closure, which owns them for as long as the spec or a
    // copy of it lives. What they capture in turn must last as long.
    spec.finishBody = [baseUnitOf = std::move(baseUnitOf), endOfDay = std::move(endOfDay)](
                          json::object &body, const state::FormDraft &form) {
        PurchaseOrderDraft draft;
        const QString supplier = form.value(purchaseKeys::supplier_id);
        if (!supplier.isEmpty())
            draft.supplierId = supplier;
        const QString day = form.value(purchaseKeys::expected_at);
        // With no day, or no endOfDay to convert it, expectedAtIso stays unset and
        // purchaseOrderBody sends null.
        if (!day.isEmpty() && endOfDay)
            draft.expectedAtIso = endOfDay(day);
        draft.reference = form.value(purchaseKeys::reference);
        draft.lines = poLinesOf(form.value(purchaseKeys::lines));
        // When the lines make no body, the form's body is left as it came, with no "lines" member.
        // Otherwise each member is copied in, replacing one of the same name.
        if (auto made = purchaseOrderBody(draft, baseUnitOf))
            for (auto &member : *made)
                body[member.key()] = member.value();
    };
    return spec;
}

// Adds up whole piastres, so no rounding enters the sum. Blank and invalid lines add nothing:
// totals of 1500 and 250 beside a half-typed line give 1750, and the sum can be shown while the
// user is still typing.
std::int64_t purchaseOrderTotal(const QList<PoLineText> &lines)
{
    std::int64_t total = 0;
    for (const PoLineText &line : lines) {
        const PoLineCheck check = checkPoLine(line);
        if (check.state == PoLineState::Valid)
            total += *check.totalPiastres;
    }
    return total;
}

// Unlike an order line, both parts may be blank: a blank quantity means the line did not arrive,
// and a blank total leaves its cost unset. Each part is judged alone, so an unreadable total is
// flagged even when no quantity is typed.
ReceiveTextCheck checkReceiveInput(const ReceiveLineText &line)
{
    ReceiveTextCheck check;
    if (!blankText(line.quantity)) {
        const state::TypedValue<double> quantity = state::readQuantity(line.quantity);
        check.quantityInvalid = !quantity.ok();
        // Zero receives nothing of the line.
        if (quantity.ok() && *quantity.value > 0)
            check.quantity = quantity.value;
    }
    if (!blankText(line.total)) {
        const state::TypedAmount total = state::readAmount(line.total, kPoMoney);
        check.totalInvalid = !total.ok();
        if (total.ok())
            check.cost = total.piastres;
    }
    return check;
}

std::optional<json::object> receiveBody(const QList<ReceiveLineText> &lines)
{
    json::array out;
    for (const ReceiveLineText &line : lines) {
        const ReceiveTextCheck check = checkReceiveInput(line);
        // Tested before the quantity, so an unreadable entry stops the whole receipt, even on a
        // line that would otherwise be left out.
        if (check.quantityInvalid || check.totalInvalid)
            return std::nullopt;
        // Lines with a blank or zero quantity are left out. If 3 of 5 lines have a quantity, the
        // body holds 3; if none has, there is no body.
        if (!check.quantity)
            continue;
        json::object sent;
        // A total left blank goes as null, not as zero, which would say the goods cost nothing.
        sent["line_cost"] = check.cost ? json::value(*check.cost) : json::value(nullptr);
        sent["line_id"] = jsonText(line.lineId);
        sent["quantity_received"] = *check.quantity;
        sent["unit_cost"] = nullptr;
        out.push_back(std::move(sent));
    }
    if (out.empty())
        return std::nullopt;
    json::object body;
    body["lines"] = std::move(out);
    return body;
}

namespace {

std::shared_ptr<const state::FormSpec> receiveLineForm()
{
    // Shared and built once, like the order line's spec.
    static const std::shared_ptr<const state::FormSpec> spec = [] {
        using Check = std::optional<QString>;
        auto out = std::make_shared<state::FormSpec>();
        out->fields = {
            state::textField(receiveLineKeys::line_id, QString()),
            state::numberField(receiveLineKeys::quantity,
                               QStringLiteral("inventory.purchasing.receiving"))
                .check([](const QVariant &value, const state::FormDraft &) -> Check {
                    // Blank passes, since a delivery need not include every line. Zero passes too,
                    // where the order form refuses it, because checkReceiveInput takes it as
                    // nothing received.
                    if (blankText(value.toString()))
                        return std::nullopt;
                    const state::TypedValue<double> quantity
                        = state::readQuantity(value.toString());
                    if (!quantity.ok())
                        return QString::fromLatin1(
                            state::numberRefusalKey(state::NumberKind::Quantity, quantity.refusal));
                    return std::nullopt;
                }),
            state::moneyField(receiveLineKeys::total,
                              QStringLiteral("inventory.purchasing.invoiceTotal"))
                .check([](const QVariant &value, const state::FormDraft &) -> Check {
                    if (blankText(value.toString()))
                        return std::nullopt;
                    const state::TypedAmount total = state::readAmount(value.toString(), kPoMoney);
                    if (!total.ok())
                        return QString::fromLatin1(state::amountRefusalKey(total.refusal));
                    return std::nullopt;
                }),
        };
        return std::shared_ptr<const state::FormSpec>(std::move(out));
    }();
    return spec;
}

} // namespace

QVariantMap receiveLineValue(const ReceiveLineText &line)
{
    return QVariantMap{{receiveLineKeys::line_id.name(), line.lineId},
                       {receiveLineKeys::quantity.name(), line.quantity},
                       {receiveLineKeys::total.name(), line.total}};
}

QList<ReceiveLineText> receiveLinesOf(const QVariant &lines)
{
    QList<ReceiveLineText> out;
    for (const QVariant &entry : lines.toList()) {
        const QVariantMap values = entry.toMap();
        // The values fill ReceiveLineText by position: line id, quantity, total. All three are
        // texts, so a change in the order of its fields would still compile and would swap them.
        out.append({values.value(receiveLineKeys::line_id.name()).toString(),
                    values.value(receiveLineKeys::quantity.name()).toString(),
                    values.value(receiveLineKeys::total.name()).toString()});
    }
    return out;
}

state::FormSpec receiveForm()
{
    state::FormSpec spec;
    spec.fields = {
        // No heading: the lines are the dialog's one field.
        state::subFormsField(receiveKeys::lines, QString(), receiveLineForm()).notSent(),
    };
    // As in the order form, a receipt that cannot be built leaves the body untouched.
    spec.finishBody = [](json::object &body, const state::FormDraft &form) {
        if (auto made = receiveBody(receiveLinesOf(form.value(receiveKeys::lines))))
            for (auto &member : *made)
                body[member.key()] = member.value();
    };
    return spec;
}

// The text to offer as the quantity still to come. With 10 ordered and 4 received, 6 remain; with
// 10 received, or 12, the result is an empty text, so neither a zero nor a negative number is
// offered.
QString remainingText(const api::PurchaseOrderLine &line)
{
    const double remaining = line.quantityOrdered - line.quantityReceived;
    return remaining > 0 ? state::numberFieldText(remaining) : QString();
}

// Gives no cost until the typed quantity reads and is above zero. The calculation itself belongs
// to the catalogue port, which gets the typed quantity with the line's full cost and the quantity
// that cost was for.
std::optional<std::int64_t> expectedDeliveryCost(state::CatalogPort &rules,
                                                 const api::PurchaseOrderLine &line,
                                                 const QString &quantity)
{
    const state::TypedValue<double> typed = state::readQuantity(quantity);
    if (!typed.ok() || *typed.value <= 0)
        return std::nullopt;
    return rules.deliveryCost(*typed.value, std::nullopt, std::nullopt, line.lineCost.value(),
                              line.quantityOrdered);
}

// Tells a write that was refused from one whose outcome is unknown. Status 0, 408 and 500 upwards
// count as lost: a 503 gives true, a 422 gives false. An exception of any other type also gives
// false.
bool answerLost(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const api::ApiException &error) {
        return error.status() == 0 || error.status() == 408 || error.status() >= 500;
    } catch (...) {
        return false;
    }
}

namespace {

// A write whose answer was lost may have been taken: the reads refetch either way.
QCoro::Task<api::PurchaseOrderFull> markedWrite(const state::StaleMarker &marks,
                                                QCoro::Task<api::PurchaseOrderFull> write)
{
    // The failure is kept so that the marking below can run before it is thrown again. marks is
    // taken by reference, so the caller has to keep it alive until this task ends; both callers
    // hold it in their own frame and await the task.
    std::exception_ptr failure;
    api::PurchaseOrderFull saved;
    try {
        saved = co_await write;
    } catch (...) {
        failure = std::current_exception();
    }
    // A refused write changed nothing, so it refetches nothing. A lost one marks the paths and
    // still reaches the caller as a failure.
    if (!failure || answerLost(failure))
        marks();
    if (failure)
        std::rethrow_exception(failure);
    co_return saved;
}

// The lines' nulls go as null too, as the body says (the request reader keeps only the top's).
template<typename Line> void keepLineNulls(QList<Line> &lines, const json::object &body)
{
    // at() and as_array() throw when the body has no "lines" array, so only bodies that carry one
    // may come here.
    const json::array &sent = body.at("lines").as_array();
    // Pairs the typed lines with the sent ones by position, so both must be in the same order. The
    // second bound keeps the index inside the shorter list.
    for (qsizetype i = 0; i < lines.size() && std::size_t(i) < sent.size(); ++i) {
        for (const auto &member : sent[std::size_t(i)].as_object()) {
            // A received line without a total has "line_cost" and "unit_cost" null, so both names
            // are appended. An order line from purchaseOrderBody has only
            // "units_per_purchase_unit".
            if (member.value().is_null())
                lines[i].explicitNulls.append(QString::fromUtf8(
                    member.key().data(), static_cast<qsizetype>(member.key().size())));
        }
    }
}

QCoro::Task<api::PurchaseOrderFull> sendCreate(std::shared_ptr<api::DashboardApi> api,
                                               QString branchId, json::object body)
{
    auto request = state::requestOf<api::CreatePurchaseOrderRequest>(body);
    // Has to run before the request is moved into the call, and needs the original body, where the
    // nulls can still be seen.
    keepLineNulls(request.lines, body);
    co_return co_await api->purchasing().createPurchaseOrder(std::move(request), branchId);
}

// The client and the body are taken by value, so the coroutine's frame owns them while the call is
// pending, whatever the caller does with its own.
QCoro::Task<api::PurchaseOrderFull> sendReceive(std::shared_ptr<api::DashboardApi> api,
                                                QString orderId, json::object body)
{
    auto request = state::requestOf<api::ReceivePurchaseOrderRequest>(body);
    keepLineNulls(request.lines, body);
    co_return co_await api->purchasing().receivePurchaseOrder(std::move(request), orderId);
}

} // namespace

QCoro::Task<api::PurchaseOrderFull> createPurchaseOrder(std::shared_ptr<api::DashboardApi> api,
                                                        platform::ProviderContainer *container,
                                                        QString branchId, json::object body)
{
    // The marker is built before the first suspension, the only point where this function touches
    // the container. It stays in this frame until markedWrite, which refers to it, has finished.
    const state::StaleMarker marks(*container, stale::stock());
    co_return co_await markedWrite(marks, sendCreate(std::move(api), branchId, std::move(body)));
}

QCoro::Task<api::PurchaseOrderFull> receivePurchaseOrder(std::shared_ptr<api::DashboardApi> api,
                                                         platform::ProviderContainer *container,
                                                         QString orderId, json::object body)
{
    const state::StaleMarker marks(*container, stale::stock());
    co_return co_await markedWrite(marks, sendReceive(std::move(api), orderId, std::move(body)));
}

// Sends no body and drops the order that comes back, leaving the pages to read it again. The
// marking comes after the await, so a call that throws leaves before it, even when only the answer
// was lost; that differs from markedWrite.
QCoro::Task<> submitPurchaseOrder(platform::ProviderContainer *container, QString orderId)
{
    const state::StaleMarker marks(*container, stale::stock());
    const auto api = container->read(state::apiProvider);
    (void)co_await api->purchasing().submitPurchaseOrder(orderId);
    marks();
}

QCoro::Task<> cancelPurchaseOrder(platform::ProviderContainer *container, QString orderId)
{
    const state::StaleMarker marks(*container, stale::stock());
    const auto api = container->read(state::apiProvider);
    (void)co_await api->purchasing().cancelPurchaseOrder(orderId);
    marks();
}

QCoro::Task<> deleteSupplier(platform::ProviderContainer *container, QString supplierId)
{
    const state::StaleMarker marks(*container, stale::stock());
    const auto api = container->read(state::apiProvider);
    // Suppliers are read under "/purchasing", which stale::stock() includes, so the stock set
    // covers this write as well.
    co_await api->purchasing().deleteSupplier(supplierId);
    marks();
}

} // namespace velto::inventory

std::size_t std::hash<velto::inventory::PurchaseOrdersKey>::operator()(
    const velto::inventory::PurchaseOrdersKey &key) const noexcept
{
    // No status and an empty status hash alike. That is allowed, since a hash may collide and
    // equality decides; only equal keys with different hashes would break the lookup.
    return velto::state::hashKey(key.branchId, key.status.value_or(QString()));
}
