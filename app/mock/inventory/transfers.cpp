/*
 * Each handler works straight on the mock tables. One that acts on an existing transfer goes
 * through Transfers::authorize(), which finds the row, asks the catalog rules whether the step is
 * open and hands back the row with its next status. Body checks come before the first write, so a
 * refused call leaves transfers and stock as they were. Stock changes on dispatch, on receipt and
 * when a dispatched transfer is cancelled; move() does it and adds a matching row to
 * stock_movements. setStatus() closes a step, after the old status has been read.
 */
#include "mock/inventory/transfers.h"

#include "mock/inventory/seed_events.h"

#include "mock/db.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/response.h"
#include "mock/seed_ids.h"
#include "mock/selling/support.h"
#include "mock/server.h"

#include "state/ports/catalog.h"

#include <algorithm>
#include <set>

namespace velto::mock::inventory {

namespace json = boost::json;
using selling::textAt;

namespace {

const QString kTransferRows = QStringLiteral("stock_transfers");

// Text trimmed of white space; null for no text or nothing left.
json::value trimmed(const json::value *value)
{
    if (!value || !value->is_string())
        return nullptr;
    const QString text
        = QString::fromUtf8(value->as_string().data(), qsizetype(value->as_string().size()))
              .trimmed();
    return text.isEmpty() ? json::value(nullptr) : json::value(jsonString(text));
}

// A value as text, a non-text one by its JSON form.
QString asText(const json::value *value)
{
    // A missing field becomes empty text, so callers can hand over the result of if_contains()
    // without a check of their own.
    if (!value)
        return {};
    if (value->is_string())
        return QString::fromUtf8(value->as_string().data(), qsizetype(value->as_string().size()));
    // An id sent as the number 5 becomes the text 5, so lines() sees it as a duplicate of an id
    // sent as the string "5".
    return QString::fromStdString(json::serialize(*value));
}

// Adds text under the note already there, on a new line, so the earlier words survive: "Fragile"
// followed by "Declined: no stock" gives two lines. A null text, which is what trimmed() returns
// for a blank one, leaves the row alone. It serves transfers and their lines alike.
void appendNote(json::object &row, const json::value &text)
{
    if (text.is_null())
        return;
    const QString old = textAt(row, "note");
    row["note"] = old.isEmpty() ? text : json::value(jsonString(old + u'\n' + asText(&text)));
}

// Records who took a step and when. The time is passed in so that a caller can use one stamp in
// several fields, as createTransfer() does for "created" and "requested".
json::object stampOf(const json::string &at, const MockRequest &request)
{
    return {{"at", at},
            {"by", jsonString(personaUserId(request.persona()))},
            {"by_name", jsonString(personaFullName(request.persona()))}};
}

// Orders the lines by ingredient name, on a copy that then replaces the array. The sort is stable,
// so lines of the same name keep their order. Comparison is case-sensitive: "Milk" comes before
// "flour".
void sortLines(json::object &row)
{
    json::value *lines = row.if_contains("lines");
    if (!lines || !lines->is_array())
        return;
    std::vector<json::value> items(lines->as_array().begin(), lines->as_array().end());
    std::stable_sort(items.begin(), items.end(), [](const json::value &a, const json::value &b) {
        const auto name = [](const json::value &line) {
            const json::value *value
                = line.is_object() ? line.as_object().if_contains("ingredient_name") : nullptr;
            // A line without a name counts as empty text and sorts ahead of the named ones.
            return value && value->is_string() ? std::string(value->as_string()) : std::string();
        };
        return name(a) < name(b); // code unit by code unit
    });
    json::array sorted;
    for (json::value &item : items)
        sorted.push_back(std::move(item));
    row["lines"] = std::move(sorted);
}

// Finds the stock row by its pair of location and ingredient; the handle is null when the location
// has not held the ingredient. Writes through the handle change the stored row, which move()
// relies on.
MockRow stockRecord(MockDb &db, const QString &location, const QString &ingredient)
{
    return db.table(QStringLiteral("branch_stock")).firstWhere([&](const json::object &row) {
        return textAt(row, "branch_id") == location
               && textAt(row, "org_ingredient_id") == ingredient;
    });
}

// The location's own averaged cost goes first and the catalog's cost is the fallback. Null means
// the cost is unknown, which move() treats differently from a cost of 0.
json::value costAt(MockDb &db, const QString &location, const json::object &ingredient)
{
    const MockRow stock = stockRecord(db, location, textAt(ingredient, "id"));
    if (stock) {
        if (const std::optional<double> cost = mockNumber(*stock, "cost_per_unit"))
            return *cost;
    }
    if (const std::optional<double> cost = mockNumber(ingredient, "cost_per_unit"))
        return *cost;
    return nullptr;
}

// Builds the participle for the refusal text: "receive" gives "received", "dispatch" gives
// "dispatched". It suits the action names passed in here, not English verbs at large.
QString pastOf(const QString &action)
{
    return action + (action.endsWith(u'e') ? QStringLiteral("d") : QStringLiteral("ed"));
}

// What the handlers share: permission and step checks, line building, status changes and stock
// movements. It holds the database by plain pointer, so the database must outlive it, while the
// rules are kept alive by shared ownership.
class Transfers
{
public:
    Transfers(MockDb &db, std::shared_ptr<state::CatalogPort> rules)
        : m_db(&db)
        , m_rules(std::move(rules))
    {}

    MockDb &db() const { return *m_db; }
    state::CatalogPort &rules() const { return *m_rules; }
    // Goes through the rules' thousandths, so stored quantities have the same precision as the
    // comparisons made with milli(): 1250 thousandths come back as 1.25.
    double round3(double value) const { return double(m_rules->milli(value)) / 1000.0; }

    // The outcome of a permitted step. The pointer leads into the stock_transfers table, so a
    // change made through it is a change to the stored transfer.
    struct Authorized
    {
        json::object *row;
        // The status the step leads to, for setStatus(); an edit ignores it and keeps the current
        // status.
        QString next;
    };

    // Checks run from the general to the particular: the capability by itself, the transfer's
    // existence, its organisation, whether the step is open from the current status, then the
    // capability at the location concerned. It writes nothing. The code after a refusal counts on
    // that call not returning, since the step is dereferenced right after the conflict.
    Authorized authorize(const MockRequest &request, const QString &action) const
    {
        request.requireCap(action == u"receive" ? "inventory.transfers.edit"
                                                : "inventory.transfers.create");
        json::object &row
            = m_db->table(kTransferRows)
                  .get(request.param(QStringLiteral("id")), QStringLiteral("Transfer not found"));
        // Comes before the status check because that refusal quotes the transfer's status.
        request.requireSameOrg(textAt(row, "org_id"));
        const QString status = textAt(row, "status");
        const std::optional<state::TransferStepRule> step = m_rules->transferStep(status, action);
        if (!step)
            request.conflict(
                QStringLiteral("A %1 transfer can't be %2.")
                    .arg(status, action == u"cancel" ? QStringLiteral("canceled") : pastOf(action)),
                QStringLiteral("TRANSFER_STEP_NOT_OPEN"));
        // The step rule says which end of the transfer acts, so the permission is asked for at the
        // source or at the destination accordingly.
        const QString location
            = textAt(row, step->side == u"source" ? "source_branch_id" : "destination_branch_id");
        request.requireCap(step->capability.toStdString(), location);
        return {&row, step->nextStatus};
    }

    // The lines of a body, every quantity and duplicate checked before any ingredient.
    std::vector<json::object> lines(const MockRequest &request, const QString &org,
                                    const QString &transferId, const json::value *raw) const
    {
        // Static, so that the reference below has something lasting to bind to. A missing list, or
        // one that is not an array, then falls into the same refusal as an empty one.
        static const json::array kNone;
        const json::array &elements = raw && raw->is_array() ? raw->as_array() : kNone;
        if (elements.empty())
            request.badRequest(QStringLiteral("A transfer needs at least one item."));
        if (elements.size() > 500)
            request.badRequest(QStringLiteral("A transfer can carry at most 500 items."));
        // Ids are compared as text, before the catalog is looked at, so a repeated unknown id is
        // reported as a repeat.
        std::set<QString> seen;
        for (const json::value &element : elements) {
            const json::value *quantity
                = element.is_object() ? element.as_object().if_contains("quantity") : nullptr;
            // The limit is one thousandth, not just above zero: a smaller amount would be stored
            // as 0 by round3(). The finite test goes first so that milli() is not given an
            // infinite value.
            if (!quantity || !quantity->is_number() || !std::isfinite(quantity->to_number<double>())
                || m_rules->milli(quantity->to_number<double>()) < 1)
                request.badRequest(QStringLiteral("Every quantity must be greater than 0."));
            if (!seen.insert(asText(element.as_object().if_contains("org_ingredient_id"))).second)
                request.badRequest(QStringLiteral("Each item can appear only once on a transfer."));
        }
        std::vector<json::object> out;
        int position = 0;
        // The first pass has shown that the elements are objects with a numeric quantity, which is
        // why as_object() and at("quantity") need no guard here.
        for (const json::value &value : elements) {
            const json::object &element = value.as_object();
            const MockRow ingredient = m_db->table(QStringLiteral("org_ingredients"))
                                           .find(asText(element.if_contains("org_ingredient_id")));
            if (!ingredient || textAt(*ingredient, "org_id") != org)
                request.badRequest(
                    QStringLiteral("An item is not in this organization's catalog."));
            // Positions count from 1 in the order of the body and go into the line ids. The
            // received quantity and the cost stay null until receipt and dispatch fill them in.
            out.push_back(transferLine(transferId, ++position, *ingredient,
                                       round3(element.at("quantity").to_number<double>()), nullptr,
                                       nullptr, trimmed(element.if_contains("note"))));
        }
        return out;
    }

    // Replaces the whole set of lines; the caller must have built them with lines() first, because
    // nothing is checked here. It does not report the change to the table, which is left to the
    // caller.
    void setLines(json::object &row, std::vector<json::object> lines) const
    {
        json::array out;
        int index = 0;
        for (json::object &line : lines) {
            // Replaces the id that transferLine() made from transfer and position. With a new
            // database id in the mix, the first line of an edited transfer does not take over the
            // id of the first line before the edit.
            line["id"] = jsonString(mockUuid(QStringLiteral("transfer-line:") + textAt(row, "id")
                                             + u':' + m_db->newId(QStringLiteral("tl")) + u':'
                                             + QString::number(index++)));
            out.push_back(std::move(line));
        }
        row["lines"] = std::move(out);
        sortLines(row);
    }

    // Sets the status and reports the row as changed, which also covers edits the caller made to
    // the row before this call.
    void setStatus(json::object &row, const QString &status, const MockRequest &request) const
    {
        row["status"] = jsonString(status);
        // These statuses have a field of the same name on the row, and the stamp goes there:
        // "received" fills row["received"]. Another status changes without a stamp.
        if (status == u"dispatched" || status == u"received" || status == u"cancelled")
            row[status.toStdString()] = stampOf(jsonString(m_db->nowIso()), request);
        m_db->table(kTransferRows).changed();
    }

    // Moves stock at the location, averaging the cost of what comes in.
    void move(const MockRequest &request, const QString &location, const json::value &unitCost,
              const json::object &ingredient, const char *note, double quantity,
              const QString &transferId, const char *type) const
    {
        MockDb &db = *m_db;
        const json::string now = jsonString(db.nowIso());
        const QString ingredientId = textAt(ingredient, "id");
        MockTable &stockTable = db.table(QStringLiteral("branch_stock"));
        MockRow stock = stockRecord(db, location, ingredientId);
        // First contact of this location with the ingredient: an empty stock row is made, with no
        // cost, so the first costed arrival sets the cost outright.
        if (!stock) {
            stockTable.insert({{"id", jsonString(db.newId(QStringLiteral("branch_stock")))},
                               {"branch_id", jsonString(location)},
                               {"org_ingredient_id", jsonString(ingredientId)},
                               {"on_hand", 0.0},
                               {"par_min", nullptr},
                               {"par_max", nullptr},
                               {"cost_per_unit", nullptr},
                               {"last_counted_at", nullptr},
                               {"last_movement_at", nullptr}},
                              false);
            // Fetched again, because the writes below need a handle to the row now in the table.
            stock = stockRecord(db, location, ingredientId);
        }
        const double before = mockNumber(*stock, "on_hand").value_or(0);
        // The quantity is signed, negative for stock going out, so one sum serves both directions.
        const double after = round3(before + quantity);
        // Outgoing stock leaves the average cost alone, and so does incoming stock of unknown
        // cost.
        if (quantity > 0 && unitCost.is_number()) {
            const double cost = unitCost.to_number<double>();
            // With 10 on hand at 200 and 5 arriving at 260, the new cost is (10 * 200 + 5 * 260) /
            // 15 = 220. With nothing on hand, a negative balance or no earlier cost there is
            // nothing to average, and the incoming cost stands: from -2, those 5 leave 3 on hand
            // at 260.
            const std::optional<double> old = mockNumber(*stock, "cost_per_unit");
            (*stock)["cost_per_unit"] = before > 0 && old.has_value()
                                            ? (before * old.value_or(0) + cost * quantity) / after
                                            : cost;
        }
        (*stock)["on_hand"] = after;
        (*stock)["last_movement_at"] = now;
        // The row was edited in place through its handle, so the table has to be told.
        stockTable.changed();
        const MockRow branch = db.table(QStringLiteral("branches")).find(location);
        json::object row;
        row["branch_id"] = jsonString(location);
        row["branch_name"] = branch ? mockValueOrNull(*branch, "name") : json::value(nullptr);
        row["branch_stock_id"] = (*stock)["id"];
        row["org_ingredient_id"] = jsonString(ingredientId);
        row["ingredient_name"] = mockValueOrNull(ingredient, "name");
        row["unit"] = mockValueOrNull(ingredient, "unit");
        row["movement_type"] = type;
        // The signed quantity and the balance it led to are kept together, so a ledger row can be
        // read without adding up the earlier ones.
        row["quantity"] = quantity;
        row["balance_after"] = after;
        row["below_zero"] = after < 0;
        row["unit_cost"] = unitCost;
        row["reason"] = nullptr;
        row["note"] = note;
        row["source_type"] = "transfer";
        row["source_id"] = jsonString(transferId);
        row["created_at"] = now;
        row["created_by"] = jsonString(personaUserId(request.persona()));
        row["created_by_name"] = jsonString(personaFullName(request.persona()));
        db.table(QStringLiteral("stock_movements")).insert(std::move(row), false);
    }

    // Null when the ingredient is not in the catalog table; the callers then leave stock alone for
    // that line and carry on.
    MockRow ingredientOf(const json::value &line) const
    {
        return m_db->table(QStringLiteral("org_ingredients"))
            .find(textAt(line.as_object(), "org_ingredient_id"));
    }

private:
    MockDb *m_db;
    std::shared_ptr<state::CatalogPort> m_rules;
};

// Creates a draft, or a request when the body's flag is true. The transfer is built in full before
// it is inserted, and no stock moves yet.
MockResponse createTransfer(const Transfers &t, const MockRequest &request)
{
    MockDb &db = t.db();
    const json::object &body = request.json();
    const json::value *source = body.if_contains("source_branch_id");
    const json::value *destination = body.if_contains("destination_branch_id");
    if (!source || !source->is_string() || !destination || !destination->is_string())
        request.badRequest(
            QStringLiteral("Json deserialize error: missing field `source_branch_id`"));
    const QString sourceId = asText(source);
    const QString destinationId = asText(destination);
    if (sourceId == destinationId)
        request.badRequest(QStringLiteral("Pick two different locations."));
    const json::value *requestFlag = body.if_contains("request");
    // A flag that is missing or not a boolean means a draft.
    const bool isRequest = requestFlag && requestFlag->is_bool() && requestFlag->as_bool();
    // A request is made by the location that wants the goods, a draft by the one that will send
    // them, so the permission is asked for at a different end.
    request.requireCap("inventory.transfers.create", isRequest ? destinationId : sourceId);
    const MockRow from = db.table(QStringLiteral("branches")).find(sourceId);
    const MockRow to = db.table(QStringLiteral("branches")).find(destinationId);
    if (!from || !to || textAt(*from, "org_id") != textAt(*to, "org_id"))
        request.badRequest(
            QStringLiteral("Both locations must exist and belong to the same organization."));
    const QString org = textAt(*from, "org_id");
    request.requireSameOrg(org);
    const QString id = db.newId(kTransferRows);
    std::vector<json::object> lines = t.lines(request, org, id, body.if_contains("lines"));
    // Numbers run per organisation, one above the highest in use: with 1, 2 and 5 present the next
    // is 6, reference "TR-6". A gap is not filled, and a row without a number counts as 0.
    qint64 number = 0;
    db.table(kTransferRows).each([&](const json::object &row) {
        if (textAt(row, "org_id") == org)
            number = std::max(number, qint64(mockNumber(row, "number").value_or(0)));
    });
    ++number;
    // One stamp for both fields, so a request shows the same time for "created" and "requested".
    const json::object stamp = stampOf(jsonString(db.nowIso()), request);
    json::object row;
    row["id"] = jsonString(id);
    row["org_id"] = jsonString(org);
    row["number"] = number;
    row["reference"] = jsonString(QStringLiteral("TR-") + QString::number(number));
    row["status"] = isRequest ? "requested" : "draft";
    row["source_branch_id"] = jsonString(sourceId);
    row["source_branch_name"] = mockValueOrNull(*from, "name");
    row["source_kind"] = jsonString(transferKind(from.get()));
    row["destination_branch_id"] = jsonString(destinationId);
    row["destination_branch_name"] = mockValueOrNull(*to, "name");
    row["destination_kind"] = jsonString(transferKind(to.get()));
    row["note"] = trimmed(body.if_contains("note"));
    row["created"] = stamp;
    row["requested"] = isRequest ? json::value(stamp) : json::value(nullptr);
    row["dispatched"] = nullptr;
    row["received"] = nullptr;
    row["cancelled"] = nullptr;
    json::array stored;
    for (json::object &line : lines)
        stored.push_back(std::move(line));
    row["lines"] = std::move(stored);
    // Ids were given in body order, so after the sort a line's place no longer tells the position
    // its id was made from.
    sortLines(row);
    return MockResponse::created(db.table(kTransferRows).insert(std::move(row), false));
}

// Serves both "edit" and "accept", which may replace the lines. An edit can also change the note
// but keeps the status; an accept moves to the next status and takes no note from the body.
MockResponse editTransfer(const Transfers &t, const MockRequest &request, const char *action)
{
    const Transfers::Authorized done = t.authorize(request, QString::fromLatin1(action));
    json::object &row = *done.row;
    const json::object &body = request.json();
    const json::value *lines = body.if_contains("lines");
    std::vector<json::object> fresh;
    // The new lines are built and checked before the row is touched. A missing or null list keeps
    // the present lines, while an empty one is refused by lines().
    if (lines && !lines->is_null())
        fresh = t.lines(request, textAt(row, "org_id"), textAt(row, "id"), lines);
    if (lines && !lines->is_null())
        t.setLines(row, std::move(fresh));
    if (std::string_view(action) == "edit") {
        // Null keeps the old note, whereas blank text clears it, as trimmed() turns it into null.
        if (const json::value *note = body.if_contains("note"); note && !note->is_null())
            row["note"] = trimmed(note);
        t.db().table(kTransferRows).changed();
    } else {
        t.setStatus(row, done.next, request);
    }
    return MockResponse::ok(row);
}

// Declining needs a reason, and that is checked before the transfer is looked up, so a blank note
// is refused whatever the id. The reason joins the transfer's note after "Declined: ".
MockResponse declineTransfer(const Transfers &t, const MockRequest &request)
{
    request.requireCap("inventory.transfers.create");
    const json::value note = trimmed(request.json().if_contains("note"));
    if (note.is_null())
        request.badRequest(QStringLiteral("Say why you're declining the request."));
    const Transfers::Authorized done = t.authorize(request, QStringLiteral("decline"));
    appendNote(*done.row, jsonString(QStringLiteral("Declined: ") + asText(&note)));
    t.setStatus(*done.row, done.next, request);
    return MockResponse::ok(*done.row);
}

// Cancelling before dispatch changes the transfer alone; after dispatch the goods go back to the
// source first.
MockResponse cancelTransfer(const Transfers &t, const MockRequest &request)
{
    const Transfers::Authorized done = t.authorize(request, QStringLiteral("cancel"));
    json::object &row = *done.row;
    // Must be read before setStatus() overwrites it, or the sent stock would not be put back.
    if (textAt(row, "status") == u"dispatched") {
        for (const json::value &line : row.at("lines").as_array()) {
            const MockRow ingredient = t.ingredientOf(line);
            if (!ingredient)
                continue;
            // Goods return at the cost stored on the line at dispatch, not the source's present
            // cost, so they re-enter its average at the value they left with.
            t.move(request, textAt(row, "source_branch_id"),
                   mockValueOrNull(line.as_object(), "unit_cost"), *ingredient,
                   "Transfer cancelled", mockNumber(line.as_object(), "qty_sent").value_or(0),
                   textAt(row, "id"), "transfer_in");
        }
    }
    appendNote(row, trimmed(request.json().if_contains("note")));
    t.setStatus(row, done.next, request);
    return MockResponse::ok(row);
}

// Works in two passes: the first finds the lines that the source cannot cover, the second takes
// the stock out. A single short line therefore stops the whole transfer before anything has moved,
// and the refusal names the short lines together.
MockResponse dispatchTransfer(const Transfers &t, const MockRequest &request)
{
    const Transfers::Authorized done = t.authorize(request, QStringLiteral("dispatch"));
    json::object &row = *done.row;
    const QString source = textAt(row, "source_branch_id");
    QStringList short_;
    // Testing line by line is enough, because lines() allows an ingredient once per transfer and
    // so two lines do not draw on the same stock.
    for (const json::value &line : row.at("lines").as_array()) {
        const double onHand
            = transferOnHand(t.db(), source, textAt(line.as_object(), "org_ingredient_id"));
        // Compared in thousandths, so that a trace of floating-point error does not make a full
        // shelf look short.
        if (t.rules().milli(onHand)
            < t.rules().milli(mockNumber(line.as_object(), "qty_sent").value_or(0)))
            short_.append(textAt(line.as_object(), "ingredient_name") + QStringLiteral(" (")
                          + QString::number(onHand, 'f', 3) + QStringLiteral(" on hand)"));
    }
    if (!short_.isEmpty())
        request.conflict(QStringLiteral("Not enough stock to send: %1.").arg(short_.join(u", ")),
                         QStringLiteral("TRANSFER_INSUFFICIENT_STOCK"));
    for (json::value &line : row.at("lines").as_array()) {
        const MockRow ingredient = t.ingredientOf(line);
        if (!ingredient)
            continue;
        const json::value cost = costAt(t.db(), source, *ingredient);
        // Fixes the cost for the rest of the transfer's life: receipt and cancellation both value
        // the goods by this field, even if the source's cost has changed since.
        line.as_object()["unit_cost"] = cost;
        t.move(request, source, cost, *ingredient, "Transfer out",
               -mockNumber(line.as_object(), "qty_sent").value_or(0), textAt(row, "id"),
               "transfer_out");
    }
    t.setStatus(row, done.next, request);
    return MockResponse::ok(row);
}

// The body must account for the transfer's lines one for one, by line id. Quantities and notes are
// checked in a first loop over the lines and written in a second, so a bad last line does not
// leave the earlier ones received.
MockResponse receiveTransfer(const Transfers &t, const MockRequest &request)
{
    const Transfers::Authorized done = t.authorize(request, QStringLiteral("receive"));
    json::object &row = *done.row;
    static const json::array kNone;
    const json::value *raw = request.json().if_contains("lines");
    const json::array &elements = raw && raw->is_array() ? raw->as_array() : kNone;
    struct Entry
    {
        double quantity;
        json::value note;
    };
    std::map<QString, Entry> entries;
    for (const json::value &element : elements) {
        const json::object *object = element.is_object() ? &element.as_object() : nullptr;
        const json::value *quantity = object ? object->if_contains("qty_received") : nullptr;
        // A missing or non-numeric quantity is held as NaN, so that the coverage check below
        // speaks first and the finite test then refuses it.
        entries[asText(object ? object->if_contains("line_id") : nullptr)]
            = {quantity && quantity->is_number() ? quantity->to_number<double>() : std::nan(""),
               trimmed(object ? object->if_contains("note") : nullptr)};
    }
    json::array &lines = row.at("lines").as_array();
    // Equal sizes rule out repeats and extras, and the loop rules out strangers. For lines A and
    // B, a body of A, A gives one entry for two elements and fails; A, C has the right count but
    // lacks B.
    bool covered = entries.size() == elements.size() && entries.size() == lines.size();
    for (const json::value &line : lines)
        covered = covered && entries.count(textAt(line.as_object(), "id")) > 0;
    if (!covered)
        request.badRequest(
            QStringLiteral("Say what arrived for every line on the transfer, once each."));
    for (const json::value &line : lines) {
        const Entry &entry = entries.at(textAt(line.as_object(), "id"));
        if (!std::isfinite(entry.quantity))
            request.badRequest(QStringLiteral("qty_received must be a number."));
        const std::optional<QString> note
            = entry.note.is_null() ? std::nullopt : std::optional<QString>(asText(&entry.note));
        // The rules decide whether the difference is acceptable, with the note as part of the
        // question: arriving above the sent quantity needs one.
        const state::ReceiveLineCheck check = t.rules().checkReceiveLine(
            mockNumber(line.as_object(), "qty_sent").value_or(0), entry.quantity, note);
        if (check.error == u"negative")
            request.badRequest(QStringLiteral("A received quantity can't be negative."));
        if (check.error)
            request.conflict(QStringLiteral("More %1 arrived than was sent. Add a note saying why.")
                                 .arg(textAt(line.as_object(), "ingredient_name")),
                             QStringLiteral("OVER_RECEIVE_NEEDS_NOTE"));
    }
    // Every check is behind: the first write.
    for (json::value &value : lines) {
        json::object &line = value.as_object();
        const Entry &entry = entries.at(textAt(line, "id"));
        const double got = t.round3(entry.quantity);
        line["qty_received"] = got;
        appendNote(line, entry.note);
        const MockRow ingredient = t.ingredientOf(value);
        // A line on which nothing arrived keeps qty_received 0 but makes no movement. What did
        // arrive is averaged into the destination's cost at the line's dispatch cost.
        if (ingredient && t.rules().milli(entry.quantity) > 0)
            t.move(request, textAt(row, "destination_branch_id"),
                   mockValueOrNull(line, "unit_cost"), *ingredient, "Transfer in", got,
                   textAt(row, "id"), "transfer_in");
    }
    t.setStatus(row, done.next, request);
    return MockResponse::ok(row);
}

} // namespace

// Name and unit are copied from the ingredient, so the line keeps the wording it was made with if
// the catalog changes later.
json::object transferLine(const QString &transferId, int position, const json::object &ingredient,
                          double quantity, json::value received, json::value cost, json::value note)
{
    json::object line;
    line["id"] = jsonString(
        mockUuid(QStringLiteral("transfer-line:") + transferId + u':' + QString::number(position)));
    line["org_ingredient_id"] = mockValueOrNull(ingredient, "id");
    line["ingredient_name"] = mockValueOrNull(ingredient, "name");
    line["unit"] = mockValueOrNull(ingredient, "unit");
    line["qty_sent"] = quantity;
    line["qty_received"] = std::move(received);
    line["unit_cost"] = std::move(cost);
    line["note"] = std::move(note);
    return line;
}

QString transferKind(const json::object *location)
{
    const QString kind = location ? textAt(*location, "kind") : QString();
    return kind.isEmpty() ? QStringLiteral("branch") : kind;
}

double transferOnHand(MockDb &db, const QString &location, const QString &ingredient)
{
    const MockRow stock = stockRecord(db, location, ingredient);
    return stock ? mockNumber(*stock, "on_hand").value_or(0) : 0.0;
}

void registerTransfersMocks(MockServer &server, MockDb &db,
                            std::shared_ptr<state::CatalogPort> rules)
{
    // Takes its own share of the rules and has to come before the next statement, whose move
    // leaves the pointer empty.
    registerTransferReads(server, db, rules);
    // Shared by the handlers below, each of which holds a reference, so it lives as long as they
    // are registered.
    const auto t = std::make_shared<Transfers>(db, std::move(rules));
    // Creation alone runs inside onceByKey(), having no earlier status to test; the other
    // operations go through the step rule in authorize().
    server.onOperation("create_transfer", [t](const MockRequest &request) {
        return onceByKey(request, "create_transfer", [&] { return createTransfer(*t, request); });
    });
    server.onOperation("update_transfer", [t](const MockRequest &request) {
        return editTransfer(*t, request, "edit");
    });
    server.onOperation("accept_transfer", [t](const MockRequest &request) {
        return editTransfer(*t, request, "accept");
    });
    server.onOperation("decline_transfer",
                       [t](const MockRequest &request) { return declineTransfer(*t, request); });
    server.onOperation("dispatch_transfer",
                       [t](const MockRequest &request) { return dispatchTransfer(*t, request); });
    server.onOperation("receive_transfer",
                       [t](const MockRequest &request) { return receiveTransfer(*t, request); });
    server.onOperation("cancel_stock_transfer",
                       [t](const MockRequest &request) { return cancelTransfer(*t, request); });
}

} // namespace velto::mock::inventory
