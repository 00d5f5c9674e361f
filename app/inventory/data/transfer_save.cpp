/*
 * Takes a stock transfer from the typed form to the service, and does the same for the lines of a
 * replenishment. The form specs refuse bad input row by row, the conversion functions move rows
 * between form values and drafts, and the payload functions turn them into request lines;
 * transferQuantity decides for both kinds what counts as a quantity. saveTransfer then creates,
 * edits or accepts, and if the plan says so dispatches and receives, in that order. Each answer
 * goes into a shared progress object, so a repeated save continues from the last step that
 * succeeded.
 */
#include "inventory/data/transfer_save.h"

#include "inventory/data/inventory_queries.h"
#include "inventory/data/purchasing_data.h"

#include "state/data/core_providers.h"
#include "state/data/header_transport.h"
#include "state/data/stale_paths.h"
#include "state/format/number_kinds.h"
#include "state/format/typed_number.h"
#include "state/forms/form_draft.h"

#include "api/client/facade.h"
#include "api/client/inventory.h"

#include <QSet>

#include <cmath>

namespace velto::inventory {

state::FormSpec transferForm()
{
    // The row spec is built once, on the first call, and shared by every form made afterwards. It
    // is handed out as const because a change would reach all of them.
    static const std::shared_ptr<const state::FormSpec> line = [] {
        using Check = std::optional<QString>;
        auto out = std::make_shared<state::FormSpec>();
        out->fields = {
            state::providerSelectField(transferLineKeys::ingredient,
                                       QStringLiteral("inventory.transfers.ingredient"))
                .placeholder(QStringLiteral("inventory.stock.pickIngredient")),
            // Blank is no refusal here: Send waits for a quantity; what is typed reads or says why.
            state::numberField(transferLineKeys::quantity,
                               QStringLiteral("inventory.transfers.quantity"))
                .check([](const QVariant &value, const state::FormDraft &) -> Check {
                    const QString typed = value.toString();
                    if (typed.trimmed().isEmpty())
                        return std::nullopt;
                    // Text that does not read gets the message for its own refusal. Zero and
                    // negative numbers do read, so they are caught separately below with a message
                    // of their own.
                    const state::TypedValue<double> read = state::readQuantity(typed);
                    if (!read.ok())
                        return QString::fromLatin1(
                            state::numberRefusalKey(state::NumberKind::Quantity, read.refusal));
                    if (*read.value <= 0)
                        return QStringLiteral("common.forms.moreThanZero");
                    return std::nullopt;
                }),
        };
        return std::shared_ptr<const state::FormSpec>(std::move(out));
    }();
    state::FormSpec spec;
    // Both fields are marked as not sent: firstStep takes the lines and the note from the save
    // plan. The duplicate check sits on the list and not on a row, because one row cannot see the
    // others.
    spec.fields = {
        state::subFormsField(transferKeys::lines, QStringLiteral("inventory.transfers.items"), line)
            .notSent()
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                if (transferLinesDuplicate(transferLinesOf(value)))
                    return QStringLiteral("inventory.transfers.duplicateItem");
                return std::nullopt;
            }),
        state::textField(transferKeys::note, QStringLiteral("inventory.transfers.note"))
            .notSent()
            .markedOptional()
            .lines(2, 4),
    };
    return spec;
}

// Stores the ingredient and the quantity but not the draft's key, which transferLinesOf numbers
// afresh when it reads the rows back.
QVariantList transferLinesValue(const QList<TransferLineDraft> &lines)
{
    QVariantList out;
    for (const TransferLineDraft &line : lines)
        out.append(QVariantMap{{transferLineKeys::ingredient.name(), line.ingredientId},
                               {transferLineKeys::quantity.name(), line.quantity}});
    return out;
}

// Keys are positions counted from 0 on each call, so they do not follow a row: with the first of
// three rows removed, the other two become 0 and 1. A value that is not a list gives no rows, and
// a missing entry gives blank text.
QList<TransferLineDraft> transferLinesOf(const QVariant &lines)
{
    QList<TransferLineDraft> out;
    int key = 0;
    for (const QVariant &entry : lines.toList()) {
        const QVariantMap values = entry.toMap();
        out.append({key++, values.value(transferLineKeys::ingredient.name()).toString(),
                    values.value(transferLineKeys::quantity.name()).toString()});
    }
    return out;
}

// Blank, unreadable, zero and negative input all give no value, and a caller cannot tell which it
// was. The form's own check is what gives the reason.
std::optional<double> transferQuantity(const QString &typed)
{
    const state::TypedValue<double> read = state::readQuantity(typed);
    if (!read.ok() || !read.value || *read.value <= 0)
        return std::nullopt;
    return read.value;
}

bool transferLinesDuplicate(const QList<TransferLineDraft> &lines)
{
    QSet<QString> seen;
    for (const TransferLineDraft &line : lines) {
        // Rows with no ingredient picked yet are passed over; otherwise two fresh rows would count
        // as a duplicate.
        if (line.ingredientId.isEmpty())
            continue;
        if (seen.contains(line.ingredientId))
            return true;
        seen.insert(line.ingredientId);
    }
    return false;
}

// A row without an ingredient is dropped even if it has a quantity, but a picked ingredient
// without a usable quantity voids the whole payload. So A with "2" beside an unpicked row with "5"
// gives one line, while A with "2" and B left blank gives none. No picked rows at all gives an
// empty list, not a missing one.
std::optional<QList<api::TransferLineInput>> transferPayload(const QList<TransferLineDraft> &lines)
{
    QList<api::TransferLineInput> out;
    for (const TransferLineDraft &line : lines) {
        if (line.ingredientId.isEmpty())
            continue;
        const std::optional<double> quantity = transferQuantity(line.quantity);
        if (!quantity)
            return std::nullopt;
        api::TransferLineInput input;
        input.orgIngredientId = line.ingredientId;
        input.quantity = *quantity;
        out.append(input);
    }
    return out;
}

bool transferLinesValid(const QList<TransferLineDraft> &lines)
{
    const auto payload = transferPayload(lines);
    // An empty payload is valid to transferPayload, so it is ruled out here. Duplicates need their
    // own test because the payload would keep both rows.
    return payload && !payload->isEmpty() && !transferLinesDuplicate(lines);
}

bool transferLineOver(const QString &typed, double onHand)
{
    const std::optional<double> quantity = transferQuantity(typed);
    if (!quantity)
        return false;
    // Compared in whole thousandths so that floating-point noise does not count as excess: 2.0004
    // against 2 on hand is 2000 against 2000 and not over, while 2.001 is 2001 and over. Text that
    // is no quantity has already been answered as not over.
    return std::llround(*quantity * 1000) > std::llround(onHand * 1000);
}

TransferSides chooseRequestOption(TransferSides sides, bool asRequest)
{
    // Choosing the option already in force must change nothing; without this test a second click
    // would swap the branches back. A real change from source A and destination B gives source B
    // and destination A.
    if (sides.asRequest == asRequest)
        return sides;
    std::swap(sides.sourceId, sides.destinationId);
    sides.asRequest = asRequest;
    return sides;
}

bool transferAnswerLost(const std::exception_ptr &failure)
{
    return answerLost(failure);
}

namespace {

std::optional<QString> noteOf(const QString &note)
{
    const QString trimmed = note.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// What was saved earlier is looked at before the plan's mode, so a repeated save does not create a
// second transfer. Both references stay valid across the awaits because laterSteps holds the
// progress and the plan in its own frame while it waits.
QCoro::Task<api::StockTransfer> firstStep(std::shared_ptr<api::DashboardApi> api,
                                          const TransferSaveProgress &progress,
                                          const TransferSavePlan &plan)
{
    api::UpdateTransferRequest update;
    update.lines = plan.lines;
    update.note = noteOf(plan.note);
    // Naming the note here lets a blank one be sent as an explicit null, so that an edit can clear
    // a note.
    update.explicitNulls = {QStringLiteral("note")};
    if (progress.saved) {
        // Only a draft still takes the edited lines; a request already sent stands as it is.
        if (progress.saved->status != "draft")
            co_return *progress.saved;
        // Uses the saved transfer's id and not the plan's, which has none to give when the first
        // attempt was a creation.
        co_return co_await api->inventory().updateTransfer(update, progress.saved->id);
    }
    if (plan.mode == TransferDialogMode::Edit)
        co_return co_await api->inventory().updateTransfer(update, plan.transferId);
    if (plan.mode == TransferDialogMode::Accept) {
        // Accepting sends the lines alone; a note in the plan is not passed on in this mode.
        api::AcceptTransferRequest accept;
        accept.lines = plan.lines;
        co_return co_await api->inventory().acceptTransfer(accept, plan.transferId);
    }
    api::CreateTransferRequest create;
    create.sourceBranchId = plan.sides.sourceId;
    create.destinationBranchId = plan.sides.destinationId;
    create.request = plan.sides.asRequest;
    create.lines = plan.lines;
    create.note = noteOf(plan.note);
    create.explicitNulls = {QStringLiteral("note")};
    co_return co_await api->inventory().createTransfer(create);
}

QCoro::Task<api::StockTransfer> laterSteps(std::shared_ptr<api::DashboardApi> api,
                                           std::shared_ptr<TransferSaveProgress> progress,
                                           TransferSavePlan plan)
{
    api::StockTransfer answer = co_await firstStep(api, *progress, plan);
    // Recorded before the next request starts. If the dispatch then fails, the draft is still
    // known and a repeated save updates it.
    progress->saved = answer;
    // The status decides as well as the plan: a transfer created as a request, or one dispatched
    // by an earlier attempt, is not a draft and skips this step.
    if (plan.dispatch && answer.status == "draft") {
        answer = co_await api->inventory().dispatchTransfer(answer.id);
        progress->saved = answer;
    }
    // Receiving is tied to dispatching, so a plan with receive alone does nothing here. A repeated
    // save whose transfer is already dispatched comes straight to this step.
    if (plan.dispatch && plan.receive && answer.status == "dispatched") {
        api::ReceiveTransferRequest receive;
        // Uses the lines the service answered with, since they hold the line ids, and takes each
        // as received in full: 4 sent is recorded as 4 received.
        for (const api::StockTransferLine &line : answer.lines) {
            api::ReceiveTransferLine got;
            got.lineId = line.id;
            got.qtyReceived = line.qtySent;
            receive.lines.append(got);
        }
        answer = co_await api->inventory().receiveTransfer(receive, answer.id);
        progress->saved = answer;
    }
    co_return answer;
}

} // namespace

QCoro::Task<api::StockTransfer> saveTransfer(std::shared_ptr<api::DashboardApi> api,
                                             platform::ProviderContainer *container,
                                             std::shared_ptr<TransferSaveProgress> progress,
                                             TransferSavePlan plan)
{
    // Made before the first await and called at the end, on success or on the failures that may
    // have changed the stock.
    const state::StaleMarker marks(*container, stale::stock());
    std::exception_ptr failure;
    try {
        // The progress is copied into the call and not moved, because it is read again after a
        // failure.
        api::StockTransfer answer = co_await laterSteps(std::move(api), progress, std::move(plan));
        marks();
        co_return answer;
    } catch (...) {
        failure = std::current_exception();
    }
    // An earlier step may have gone through even though a later one failed, and a request whose
    // answer was lost may have taken effect. In both cases the stock held by the app can be out of
    // date. A plain refusal of a first step changed nothing and marks nothing.
    if (progress->saved || answerLost(failure))
        marks();
    std::rethrow_exception(failure);
}

} // namespace velto::inventory

namespace velto::inventory {

// A suggestion above zero fills in the quantity and ticks the row; otherwise the row starts blank
// and unticked. Entries are kept by ingredient id, so a repeated id would keep the later row's
// values.
ReplenishForm replenishSeed(const QList<api::ReplenishmentRow> &rows)
{
    ReplenishForm form;
    for (const api::ReplenishmentRow &row : rows) {
        const bool some = row.suggested > 0;
        form.quantities.insert(row.orgIngredientId,
                               some ? state::numberFieldText(row.suggested) : QString());
        form.ticked.insert(row.orgIngredientId, some);
    }
    return form;
}

state::FormSpec replenishForm()
{
    static const std::shared_ptr<const state::FormSpec> line = [] {
        auto out = std::make_shared<state::FormSpec>();
        // The ingredient field has no label and carries the row's id, by which replenishFormOf
        // finds the row's tick and quantity again.
        out->fields = {
            state::textField(replenishLineKeys::ingredient, QString()),
            state::switchField(replenishLineKeys::ticked,
                               QStringLiteral("inventory.transfers.send")),
            state::numberField(replenishLineKeys::quantity,
                               QStringLiteral("inventory.transfers.quantity"))
                .check([](const QVariant &value,
                          const state::FormDraft &entry) -> std::optional<QString> {
                    // An unticked row passes whatever its text, since it will not be sent. A
                    // ticked one must hold a usable quantity, so here a blank is refused, unlike
                    // in the transfer form.
                    if (!entry.flag(replenishLineKeys::ticked.name())
                        || transferQuantity(value.toString()))
                        return std::nullopt;
                    return QStringLiteral("inventory.transfers.qtyUnread");
                }),
        };
        return std::shared_ptr<const state::FormSpec>(std::move(out));
    }();
    state::FormSpec spec;
    spec.fields = {state::subFormsField(replenishKeys::lines, QString(), line).notSent()};
    return spec;
}

// The order comes from the rows, as the form is only looked up by id. A row the form does not know
// comes out unticked and blank.
QVariantList replenishLinesValue(const QList<api::ReplenishmentRow> &rows,
                                 const ReplenishForm &form)
{
    QVariantList out;
    for (const api::ReplenishmentRow &row : rows)
        out.append(QVariantMap{
            {replenishLineKeys::ingredient.name(), row.orgIngredientId},
            {replenishLineKeys::ticked.name(), form.ticked.value(row.orgIngredientId)},
            {replenishLineKeys::quantity.name(), form.quantities.value(row.orgIngredientId)}});
    return out;
}

ReplenishForm replenishFormOf(const QVariant &lines)
{
    ReplenishForm form;
    for (const QVariant &entry : lines.toList()) {
        const QVariantMap values = entry.toMap();
        const QString id = values.value(replenishLineKeys::ingredient.name()).toString();
        form.ticked.insert(id, values.value(replenishLineKeys::ticked.name()).toBool());
        form.quantities.insert(id, values.value(replenishLineKeys::quantity.name()).toString());
    }
    return form;
}

// Walks the rows and not the form, so the lines keep the rows' order. A ticked row without a
// usable quantity is listed as unread and the others still go through, where transferPayload would
// give up on the whole list. With A ticked at "3", B ticked at "x" and C unticked at "5", the
// lines hold A with 3, unread holds B, and C appears in neither.
ReplenishLines replenishLines(const QList<api::ReplenishmentRow> &rows, const ReplenishForm &form)
{
    ReplenishLines out;
    for (const api::ReplenishmentRow &row : rows) {
        if (!form.ticked.value(row.orgIngredientId))
            continue;
        const std::optional<double> quantity
            = transferQuantity(form.quantities.value(row.orgIngredientId));
        if (!quantity) {
            out.unread.append(row.orgIngredientId);
            continue;
        }
        api::TransferLineInput line;
        line.orgIngredientId = row.orgIngredientId;
        line.quantity = *quantity;
        out.lines.append(line);
    }
    return out;
}

} // namespace velto::inventory
