/*
 * Rewrites the flat seed rows of stock_transfers as full transfer documents, adds a few
 * hand-written ones, and registers four read handlers over transfers and branches. The handlers
 * look for status, stamps, numbers and lines, which the conversion fills in, so
 * convertSeedTransfers has to run before they are called. Scoping follows the persona: its
 * organisation, its capabilities and the branches it sees. The quantity arithmetic for differences
 * and the replenishment advice come from the CatalogPort, while filtering, joining and sorting
 * happen here.
 */
#include "mock/inventory/seed_events.h"
#include "mock/inventory/shared_reads.h"
#include "mock/inventory/transfers.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/response.h"
#include "mock/seed_ids.h"
#include "mock/selling/support.h"
#include "mock/server.h"

#include "state/ports/catalog.h"

#include <algorithm>
#include <cmath>

namespace velto::mock::inventory {

namespace json = boost::json;
using selling::textAt;

namespace {

const QString kTransferTable = QStringLiteral("stock_transfers");
// The statuses list_transfers accepts as a filter; another non-empty value is answered as a bad
// request.
const QString kStatusNames[]
    = {QStringLiteral("requested"), QStringLiteral("draft"), QStringLiteral("dispatched"),
       QStringLiteral("received"), QStringLiteral("cancelled")};

// One hand-written transfer in seed keys, which convertSeedTransfers resolves to ids. The views
// own no text, so they must point at storage that lasts, such as the string literals below.
struct TransferDoc
{
    std::string_view key, status, from, to, by, at;
    // Pairs of an ingredient's seed key and its quantity. Their order here decides the line
    // numbers.
    std::vector<std::pair<std::string_view, double>> lines;
    // An empty view means none and becomes null in the stored row.
    std::string_view note, cancelledAt;
};

const std::vector<TransferDoc> &transferDocs()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid between
    // calls.
    static const std::vector<TransferDoc> docs{
        {"t6",
         "requested",
         "maadi",
         "zamalek",
         "karim",
         "2026-10-07T09:10:00Z",
         {{"oat_milk", 1500}, {"house_blend", 1000}},
         "Weekend rush: please send before Friday",
         ""},
        {"t7",
         "draft",
         "maadi",
         "heliopolis",
         "omar",
         "2026-10-07T15:30:00Z",
         {{"croissant_dough", 10}, {"vanilla_syrup", 300}},
         "",
         ""},
        {"t8",
         "cancelled",
         "new-cairo",
         "zamalek",
         "dina",
         "2026-10-02T11:00:00Z",
         {{"caramel_syrup", 500}},
         "Zamalek got its own delivery instead",
         "2026-10-02T13:20:00Z"},
        // Sent this morning, not yet counted in at Heliopolis: a ninth transfer beyond the
        // service's seed, so that receiving has a transfer to open in the demo.
        {"t9",
         "dispatched",
         "new-cairo",
         "heliopolis",
         "dina",
         "2026-10-08T06:20:00Z",
         {{"croissant_dough", 12}, {"vanilla_syrup", 500}},
         "",
         ""},
    };
    return docs;
}

// Gives the same three keys as the stamp built from a flat row, so readers need not know which
// kind of seed a transfer came from.
json::object seedStamp(std::string_view at, std::string_view person)
{
    return {{"at", at},
            {"by", jsonString(SeedIds::user(mockText(person)))},
            {"by_name", jsonString(seedPersonName(person))}};
}

// Gives the creation time in milliseconds, or 0 when the stamp is missing or unreadable. In the
// newest-first list such a transfer falls behind those with a date after 1970.
qint64 createdAt(const json::object &row)
{
    const json::value *created = row.if_contains("created");
    if (!created || !created->is_object())
        return 0;
    return parseIsoMillis(textAt(created->as_object(), "at")).value_or(0);
}

} // namespace

// Works in two passes over one running number: first the flat rows, oldest first, then the
// hand-written documents. Each flat row carries a single ingredient and becomes a received
// transfer with one line.
void convertSeedTransfers(MockDb &db, state::CatalogPort &rules)
{
    MockTable &table = db.table(kTransferTable);
    bool converted = false;
    // One row with lines is enough to treat the table as converted. A second call therefore
    // neither renumbers the transfers nor inserts the documents again.
    table.each([&](const json::object &row) { converted = converted || row.contains("lines"); });
    if (converted)
        return;
    std::vector<json::object> flat;
    // The rows are copied first because the loop below puts new rows into the same table, which
    // should not happen while each is walking it.
    table.each([&](const json::object &row) { flat.push_back(row); });
    // Numbers are handed out in this order, so the earliest transfer becomes TR-1. The stamps are
    // compared as text, which matches time order as long as they share one format and time zone.
    std::stable_sort(flat.begin(), flat.end(), [](const json::object &a, const json::object &b) {
        return textAt(a, "initiated_at") < textAt(b, "initiated_at");
    });
    MockTable &ingredients = db.table(QStringLiteral("org_ingredients"));
    MockTable &branches = db.table(QStringLiteral("branches"));
    qint64 counter = 0;
    for (const json::object &row : flat) {
        const MockRow ingredient = ingredients.find(textAt(row, "org_ingredient_id"));
        // Skipped before the counter moves, so the row leaves no gap in the numbers. It also stays
        // in the table in its flat shape, without lines.
        if (!ingredient)
            continue;
        ++counter;
        const QString id = textAt(row, "id");
        const QString source = textAt(row, "source_branch_id");
        const json::object stamp{{"at", mockValueOrNull(row, "initiated_at")},
                                 {"by", mockValueOrNull(row, "initiated_by")},
                                 {"by_name", mockValueOrNull(row, "initiated_by_name")}};
        // The cost is looked up at the source branch, where the goods came from, and falls back to
        // the catalogue when that stock row or its cost is missing.
        const MockRow stock
            = db.table(QStringLiteral("branch_stock"))
                  .firstWhere([&](const json::object &candidate) {
                      return textAt(candidate, "branch_id") == source
                             && textAt(candidate, "org_ingredient_id") == textAt(*ingredient, "id");
                  });
        json::value cost = stock ? mockValueOrNull(*stock, "cost_per_unit") : json::value(nullptr);
        if (!cost.is_number())
            cost = mockValueOrNull(*ingredient, "cost_per_unit");
        const json::value quantity = mockValueOrNull(row, "quantity");
        json::object full;
        full["id"] = jsonString(id);
        full["org_id"] = mockValueOrNull(row, "org_id");
        full["number"] = counter;
        full["reference"] = jsonString(QStringLiteral("TR-") + QString::number(counter));
        // A flat row records a finished movement with one moment and one person, so the same stamp
        // serves as created, dispatched and received. Requested and cancelled stay null.
        full["status"] = "received";
        // The prefix builds the key names, such as source_branch_id and destination_branch_id. The
        // branch name is taken from the flat row, so it survives when the branch is not in the
        // table; transferKind then receives a null pointer.
        for (const char *side : {"source", "destination"}) {
            const std::string prefix(side);
            const QString location = textAt(row, prefix + "_branch_id");
            const MockRow branch = branches.find(location);
            full[prefix + "_branch_id"] = jsonString(location);
            full[prefix + "_branch_name"] = mockValueOrNull(row, prefix + "_branch_name");
            full[prefix + "_kind"] = jsonString(transferKind(branch.get()));
        }
        full["note"] = mockValueOrNull(row, "note");
        full["created"] = stamp;
        full["requested"] = nullptr;
        full["dispatched"] = stamp;
        full["received"] = stamp;
        full["cancelled"] = nullptr;
        // The quantity is passed both as a number, with zero as fallback, and as the raw value, so
        // a missing one is still visible as null in the second.
        full["lines"] = json::array{transferLine(
            id, 1, *ingredient, quantity.is_number() ? quantity.to_number<double>() : 0.0, quantity,
            cost.is_number() ? cost : json::value(nullptr))};
        table.put(std::move(full));
    }
    for (const TransferDoc &doc : transferDocs()) {
        std::vector<MockRow> rows;
        for (const auto &[key, quantity] : doc.lines)
            rows.push_back(ingredients.find(MenuSeedIds::ingredient(mockText(key))));
        // One unknown ingredient drops the whole document, before it takes a number. The code
        // below relies on this when it dereferences each entry of rows.
        if (std::any_of(rows.begin(), rows.end(), [](const MockRow &row) { return !row; }))
            continue;
        // The count continues from the flat rows: after five converted rows the first document
        // here is number 6, with the reference TR-6.
        ++counter;
        const QString id = idOf({u"transfer:", mockText(doc.key)});
        const json::object stamp = seedStamp(doc.at, doc.by);
        json::object row;
        row["id"] = jsonString(id);
        row["org_id"] = jsonString(SeedIds::oakrunOrg());
        row["number"] = counter;
        row["reference"] = jsonString(QStringLiteral("TR-") + QString::number(counter));
        row["status"] = doc.status;
        for (const auto &[prefix, key] :
             {std::pair<std::string, std::string_view>{"source", doc.from},
              {"destination", doc.to}}) {
            const QString location = seedBranchId(key);
            const MockRow branch = branches.find(location);
            row[prefix + "_branch_id"] = jsonString(location);
            row[prefix + "_branch_name"]
                = branch ? mockValueOrNull(*branch, "name") : json::value(nullptr);
            row[prefix + "_kind"] = jsonString(transferKind(branch.get()));
        }
        row["note"] = doc.note.empty() ? json::value(nullptr) : json::value(doc.note);
        row["created"] = stamp;
        // Only the stamp that fits the status is set, next to created. A draft has neither, and
        // received stays null because no document above has that status.
        row["requested"] = doc.status == "requested" ? json::value(stamp) : json::value(nullptr);
        row["dispatched"] = doc.status == "dispatched" ? json::value(stamp) : json::value(nullptr);
        row["received"] = nullptr;
        // The cancellation has its own time but reuses the person who created the transfer.
        row["cancelled"] = doc.cancelledAt.empty()
                               ? json::value(nullptr)
                               : json::value(seedStamp(doc.cancelledAt, doc.by));
        json::array lines;
        // The number i + 1 is given before the sort below, so it follows the document's order: in
        // t6, oat_milk gets 1 and house_blend 2, wherever their names place them afterwards.
        for (std::size_t i = 0; i < rows.size(); ++i)
            lines.push_back(transferLine(id, int(i + 1), *rows[i], doc.lines[i].second));
        // Sorted by display name, not by seed key. Both at and as_string throw on a mismatch, so
        // each line needs an ingredient_name that is a string.
        std::stable_sort(lines.begin(), lines.end(),
                         [](const json::value &a, const json::value &b) {
                             return std::string(a.at("ingredient_name").as_string())
                                    < std::string(b.at("ingredient_name").as_string());
                         });
        row["lines"] = std::move(lines);
        table.insert(std::move(row), false);
    }
    (void)rules;
}

// With halves to even, 2.5 gives 2 and 3.5 gives 4. The result follows the thread's floating-point
// rounding mode, so changing that mode elsewhere would change these amounts.
qint64 differenceValue(double value)
{
    return qint64(std::nearbyint(value)); // the default rounding: halves to even
}

namespace {

// Gives one entry for each line whose received quantity differs from the sent one, over the
// organisation's received transfers. A transfer counts when either of its ends is a branch the
// persona sees.
json::array receivingDifferences(const MockRequest &request, MockDb &db, state::CatalogPort &rules)
{
    const QString org = request.param(QStringLiteral("org_id"));
    request.requireSameOrg(org);
    request.requireCap("inventory.transfers.read");
    const std::optional<QDateTime> from = request.qDateTime(QStringLiteral("from"));
    const std::optional<QDateTime> to = request.qDateTime(QStringLiteral("to"));
    const std::optional<std::vector<QString>> locations = personaBranchIds(request.persona());
    // No list at all means no restriction, while an empty list matches no branch. The two must not
    // be confused.
    const auto at = [&locations](const QString &id) {
        return !locations
               || std::find(locations->begin(), locations->end(), id) != locations->end();
    };
    std::vector<json::object> out;
    db.table(kTransferTable).each([&](const json::object &row) {
        if (textAt(row, "org_id") != org || textAt(row, "status") != u"received"
            || !(at(textAt(row, "source_branch_id")) || at(textAt(row, "destination_branch_id"))))
            return;
        const json::value *received = row.if_contains("received");
        const std::optional<qint64> when = received && received->is_object()
                                               ? parseIsoMillis(textAt(received->as_object(), "at"))
                                               : std::nullopt;
        // The range includes from and excludes to, so two adjoining periods never report the same
        // transfer twice. A transfer without a readable receiving time is skipped even when no
        // range is given.
        if (!when || (from && *when < from->toMSecsSinceEpoch())
            || (to && *when >= to->toMSecsSinceEpoch()))
            return;
        const json::value *lines = row.if_contains("lines");
        if (!lines || !lines->is_array())
            return;
        for (const json::value &value : lines->as_array()) {
            if (!value.is_object())
                continue;
            const json::object &line = value.as_object();
            const json::value sentValue = mockValueOrNull(line, "qty_sent");
            const json::value gotValue = mockValueOrNull(line, "qty_received");
            // The quantities are compared as the integers from rules.milli, not as doubles. A
            // missing quantity counts as zero in the comparison, but the entry still reports the
            // raw value, which may be null.
            const std::int64_t sent
                = rules.milli(sentValue.is_number() ? sentValue.to_number<double>() : 0.0);
            const std::int64_t got
                = rules.milli(gotValue.is_number() ? gotValue.to_number<double>() : 0.0);
            if (sent == got)
                continue;
            // Negative when less arrived than was sent: 1500000 thousandths sent and 1450000
            // received give -50. At a unit cost of 3 the value difference is -150; without a cost
            // it is null.
            const double difference = double(got - sent) / 1000.0;
            const json::value cost = mockValueOrNull(line, "unit_cost");
            json::object entry;
            entry["transfer_id"] = mockValueOrNull(row, "id");
            entry["reference"] = mockValueOrNull(row, "reference");
            entry["received_at"] = jsonString(isoMillis(*when));
            entry["source_branch_name"] = mockValueOrNull(row, "source_branch_name");
            entry["destination_branch_name"] = mockValueOrNull(row, "destination_branch_name");
            for (const std::string_view key : {"org_ingredient_id", "ingredient_name", "unit"})
                entry[key] = mockValueOrNull(line, key);
            entry["qty_sent"] = sentValue;
            entry["qty_received"] = gotValue;
            entry["difference"] = difference;
            entry["unit_cost"] = cost;
            entry["value_difference"]
                = cost.is_number()
                      ? json::value(differenceValue(difference * cost.to_number<double>()))
                      : json::value(nullptr);
            entry["note"] = mockValueOrNull(line, "note");
            out.push_back(std::move(entry));
        }
    });
    // Newest first, then by ingredient name. Comparing the times as text works because isoMillis
    // wrote all of them.
    std::stable_sort(out.begin(), out.end(), [](const json::object &a, const json::object &b) {
        const QString left = textAt(a, "received_at");
        const QString right = textAt(b, "received_at");
        if (left != right)
            return left > right;
        return textAt(a, "ingredient_name") < textAt(b, "ingredient_name");
    });
    json::array answer;
    // The cap comes after the sort, so the oldest differences are the ones cut off.
    for (std::size_t i = 0; i < out.size() && i < 2000; ++i)
        answer.push_back(std::move(out[i]));
    return answer;
}

// The quantity of the ingredient on the transfers that pass, whatever their organisation.
double onTransfers(MockDb &db, const QString &ingredient,
                   const std::function<bool(const json::object &)> &keep)
{
    // Adds up qty_sent, whatever the transfer's status, so the caller's filter alone decides what
    // the sum means. An ingredient on two lines of one transfer counts twice, and a quantity that
    // is not a number adds zero.
    double sum = 0;
    db.table(kTransferTable).each([&](const json::object &row) {
        const json::value *lines = row.if_contains("lines");
        if (!keep(row) || !lines || !lines->is_array())
            return;
        for (const json::value &line : lines->as_array()) {
            if (line.is_object() && textAt(line.as_object(), "org_ingredient_id") == ingredient) {
                const json::value sent = mockValueOrNull(line.as_object(), "qty_sent");
                sum += sent.is_number() ? sent.to_number<double>() : 0.0;
            }
        }
    });
    return sum;
}

// Lists the branch's low ingredients with advice on what the warehouse can send. It collects the
// stock and the quantities on open transfers, and leaves need, available and suggested to the
// rules.
json::array replenishment(const MockRequest &request, MockDb &db, state::CatalogPort &rules)
{
    const std::optional<QString> branchId = request.q(QStringLiteral("branch_id"));
    if (!branchId)
        request.badRequest(QStringLiteral("Query deserialize error: missing field `branch_id`"));
    const QString warehouseId = request.param(QStringLiteral("warehouse_id"));
    // The capability is checked at the warehouse in the path, not at the branch that would receive
    // the goods.
    request.requireCap("inventory.transfers.read", warehouseId);
    const MockRow warehouse = db.table(QStringLiteral("branches")).find(warehouseId);
    const MockRow branch = db.table(QStringLiteral("branches")).find(*branchId);
    // Two organisations, or the same id on both sides, get the same answer as a missing row. The
    // lines below dereference both rows, so they rely on notFound not returning.
    if (!warehouse || !branch || textAt(*warehouse, "org_id") != textAt(*branch, "org_id")
        || warehouseId == *branchId)
        request.notFound(QStringLiteral("Warehouse or branch not found"));
    if (transferKind(warehouse.get()) != u"warehouse")
        request.badRequest(QStringLiteral("Replenishment comes from a warehouse."));
    request.requireSameOrg(textAt(*warehouse, "org_id"));
    std::vector<json::object> low;
    for (const json::value &value : branchStockView(db, *branchId)) {
        const json::object &row = value.as_object();
        const json::value parMin = mockValueOrNull(row, "par_min");
        const json::value onHand = mockValueOrNull(row, "on_hand");
        const double minimum = parMin.is_number() ? parMin.to_number<double>() : 0.0;
        // Reaching the minimum already counts as low. Unlike lowStock, a missing on_hand drops the
        // row here, and the conversions of on_hand and par_min further down depend on both being
        // numbers.
        if (minimum > 0 && onHand.is_number() && onHand.to_number<double>() <= minimum)
            low.push_back(row);
    }
    std::stable_sort(low.begin(), low.end(), [](const json::object &a, const json::object &b) {
        // The categories are compared in serialised form, so null can take part. A string starts
        // with a quotation mark, which sorts before the n of null, and rows without a category
        // therefore come last.
        const std::string left = json::serialize(mockValueOrNull(a, "category_name"));
        const std::string right = json::serialize(mockValueOrNull(b, "category_name"));
        if (left != right)
            return left < right;
        return textAt(a, "ingredient_name") < textAt(b, "ingredient_name");
    });
    json::array out;
    for (const json::object &row : low) {
        const QString ingredient = textAt(row, "org_ingredient_id");
        // Builds a filter for transfers into the branch with one of the given statuses. The
        // initializer list does not own its array, which lives only until the end of the calling
        // expression, so the filter has to be used within that call and not stored.
        const auto toBranch = [&](std::initializer_list<const char16_t *> statuses) {
            return [&, statuses](const json::object &transfer) {
                if (textAt(transfer, "destination_branch_id") != *branchId)
                    return false;
                const QString status = textAt(transfer, "status");
                return std::any_of(statuses.begin(), statuses.end(),
                                   [&](const char16_t *s) { return status == QStringView(s); });
            };
        };
        const double inTransit = onTransfers(db, ingredient, toBranch({u"dispatched"}));
        // Goods asked for or drafted but not yet sent are kept apart from those on the road, since
        // the rules take the two as separate inputs.
        const double openInbound = onTransfers(db, ingredient, toBranch({u"requested", u"draft"}));
        // Counts drafts leaving this warehouse for any destination. A draft of 10 from here to
        // this very branch is therefore in both openInbound and reserved, while a requested
        // transfer reserves nothing.
        const double reserved = onTransfers(db, ingredient, [&](const json::object &transfer) {
            return textAt(transfer, "source_branch_id") == warehouseId
                   && textAt(transfer, "status") == u"draft";
        });
        const double spare = transferOnHand(db, warehouseId, ingredient);
        const json::value parMax = mockValueOrNull(row, "par_max");
        // A missing par_max goes in as nullopt rather than zero, so the rules can tell no maximum
        // from a maximum of nothing. Reserved is used only here and is not part of the entry.
        const state::ReplenishAdvice advice = rules.replenishSuggest(
            row.at("on_hand").to_number<double>(), row.at("par_min").to_number<double>(),
            parMax.is_number() ? std::optional<double>(parMax.to_number<double>()) : std::nullopt,
            inTransit, openInbound, spare, reserved);
        json::object entry;
        for (const std::string_view key : {"org_ingredient_id", "ingredient_name", "unit",
                                           "category_name", "on_hand", "par_min", "par_max"})
            entry[key] = mockValueOrNull(row, key);
        entry["in_transit"] = inTransit;
        entry["open_inbound"] = openInbound;
        entry["warehouse_on_hand"] = spare;
        entry["need"] = advice.need;
        entry["available"] = advice.available;
        entry["suggested"] = advice.suggested;
        out.push_back(std::move(entry));
    }
    return out;
}

} // namespace

// Each handler that needs the rules holds a share of them and so keeps them alive. The database is
// held as a raw pointer and must outlive the handlers.
void registerTransferReads(MockServer &server, MockDb &db,
                           std::shared_ptr<state::CatalogPort> rules)
{
    MockDb *database = &db;
    server.onOperation("transfer_differences", [database, rules](const MockRequest &request) {
        return MockResponse::ok(receivingDifferences(request, *database, *rules));
    });
    server.onOperation("replenishment", [database, rules](const MockRequest &request) {
        return MockResponse::ok(replenishment(request, *database, *rules));
    });
    server.onOperation("list_transfers", [database](const MockRequest &request) {
        const QString branch = request.param(QStringLiteral("branch_id"));
        QString org;
        std::optional<std::vector<QString>> locations;
        if (branch == QLatin1String("00000000-0000-0000-0000-000000000000")) {
            request.requireCap("inventory.transfers.read");
            org = request.orgId();
            if (org.isEmpty())
                request.fail(MockResponse::forbidden(QStringLiteral("No organization in scope")));
            // Without a single branch the organisation comes from the request, and the list is
            // narrowed to the branches the persona sees. No value means no narrowing.
            locations = personaBranchIds(request.persona());
        } else {
            request.requireCap("inventory.transfers.read", branch);
            const MockRow row = database->table(QStringLiteral("branches")).find(branch);
            if (!row)
                request.notFound(QStringLiteral("Branch not found"));
            request.requireSameOrg(textAt(*row, "org_id"));
            org = textAt(*row, "org_id");
            // With one branch the same filter below works on a list of one, so both cases share
            // the rest of the code.
            locations = std::vector<QString>{branch};
        }
        const QString status = request.q(QStringLiteral("status")).value_or(QString());
        // An empty status counts as no filter.
        if (!status.isEmpty()
            && std::find(std::begin(kStatusNames), std::end(kStatusNames), status)
                   == std::end(kStatusNames))
            request.badRequest(QStringLiteral("Unknown transfer status."));
        const QString direction = request.q(QStringLiteral("direction")).value_or(QString());
        const auto at = [&locations](const QString &id) {
            return !locations
                   || std::find(locations->begin(), locations->end(), id) != locations->end();
        };
        MockRows rows = database->table(kTransferTable).where([&](const json::object &row) {
            if (textAt(row, "org_id") != org
                || (!status.isEmpty() && textAt(row, "status") != status))
                return false;
            const bool in = at(textAt(row, "destination_branch_id"));
            const bool out = at(textAt(row, "source_branch_id"));
            // Only the two named directions narrow the list; an empty or unknown one gives both.
            // When several branches are in scope, a transfer between two of them appears as
            // incoming and as outgoing.
            return direction == u"incoming" ? in : direction == u"outgoing" ? out : in || out;
        });
        std::stable_sort(rows.begin(), rows.end(), [](const MockRow &a, const MockRow &b) {
            const qint64 left = createdAt(*a);
            const qint64 right = createdAt(*b);
            if (left != right)
                return left > right;
            // Transfers created at the same moment are ordered by the higher number first. Here at
            // throws when the number is absent, so rows that tie need the converted shape.
            return a->at("number").to_number<double>() > b->at("number").to_number<double>();
        });
        // The slice is taken after filtering and sorting, so it cuts from the newest-first list.
        return MockResponse::ok(jsonArrayOf(sliceOf(rows, request, 100, 500)));
    });
    server.onOperation("transfer_locations", [database](const MockRequest &request) {
        const QString org = request.param(QStringLiteral("org_id"));
        request.requireSameOrg(org);
        // Asks for the right to create transfers, not just to read them as the other handlers do.
        request.requireCap("inventory.transfers.create");
        MockRows rows
            = database->table(QStringLiteral("branches")).where([&](const json::object &row) {
                  // Only an explicit false hides a branch; a missing or non-boolean is_active
                  // leaves it in the list.
                  const json::value *active = row.if_contains("is_active");
                  return textAt(row, "org_id") == org
                         && !(active && active->is_bool() && !active->as_bool());
              });
        // Groups the locations by kind, in the text order of the kind, and sorts by name within
        // each group.
        std::stable_sort(rows.begin(), rows.end(), [](const MockRow &a, const MockRow &b) {
            const QString left = transferKind(a.get());
            const QString right = transferKind(b.get());
            if (left != right)
                return left < right;
            return textAt(*a, "name") < textAt(*b, "name");
        });
        json::array out;
        for (const MockRow &row : rows)
            out.push_back(json::object{{"id", mockValueOrNull(*row, "id")},
                                       {"name", mockValueOrNull(*row, "name")},
                                       {"kind", jsonString(transferKind(row.get()))}});
        return MockResponse::ok(out);
    });
}

} // namespace velto::mock::inventory
