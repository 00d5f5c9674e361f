#include "mock/inventory/seed_events.h"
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
const QString kStatusNames[]
    = {QStringLiteral("requested"), QStringLiteral("draft"), QStringLiteral("dispatched"),
       QStringLiteral("received"), QStringLiteral("cancelled")};

json::value rdValue(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    return value ? *value : json::value(nullptr);
}

struct TransferDoc
{
    std::string_view key, status, from, to, by, at;
    std::vector<std::pair<std::string_view, double>> lines;
    std::string_view note, cancelledAt;
};

const std::vector<TransferDoc> &transferDocs()
{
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
    };
    return docs;
}

QString rdText(std::string_view view)
{
    return QString::fromUtf8(view.data(), qsizetype(view.size()));
}

json::object seedStamp(std::string_view at, std::string_view person)
{
    return {{"at", at},
            {"by", jsonString(SeedIds::user(rdText(person)))},
            {"by_name", jsonString(seedPersonName(person))}};
}

qint64 createdAt(const json::object &row)
{
    const json::value *created = row.if_contains("created");
    if (!created || !created->is_object())
        return 0;
    return parseIsoMillis(textAt(created->as_object(), "at")).value_or(0);
}

} // namespace

void convertSeedTransfers(MockDb &db, state::CatalogPort &rules)
{
    MockTable &table = db.table(kTransferTable);
    bool converted = false;
    table.each([&](const json::object &row) { converted = converted || row.contains("lines"); });
    if (converted)
        return;
    std::vector<json::object> flat;
    table.each([&](const json::object &row) { flat.push_back(row); });
    std::stable_sort(flat.begin(), flat.end(), [](const json::object &a, const json::object &b) {
        return textAt(a, "initiated_at") < textAt(b, "initiated_at");
    });
    MockTable &ingredients = db.table(QStringLiteral("org_ingredients"));
    MockTable &branches = db.table(QStringLiteral("branches"));
    qint64 counter = 0;
    for (const json::object &row : flat) {
        const MockRow ingredient = ingredients.find(textAt(row, "org_ingredient_id"));
        if (!ingredient)
            continue;
        ++counter;
        const QString id = textAt(row, "id");
        const QString source = textAt(row, "source_branch_id");
        const json::object stamp{{"at", rdValue(row, "initiated_at")},
                                 {"by", rdValue(row, "initiated_by")},
                                 {"by_name", rdValue(row, "initiated_by_name")}};
        const MockRow stock
            = db.table(QStringLiteral("branch_stock"))
                  .firstWhere([&](const json::object &candidate) {
                      return textAt(candidate, "branch_id") == source
                             && textAt(candidate, "org_ingredient_id") == textAt(*ingredient, "id");
                  });
        json::value cost = stock ? rdValue(*stock, "cost_per_unit") : json::value(nullptr);
        if (!cost.is_number())
            cost = rdValue(*ingredient, "cost_per_unit");
        const json::value quantity = rdValue(row, "quantity");
        json::object full;
        full["id"] = jsonString(id);
        full["org_id"] = rdValue(row, "org_id");
        full["number"] = counter;
        full["reference"] = jsonString(QStringLiteral("TR-") + QString::number(counter));
        full["status"] = "received";
        for (const char *side : {"source", "destination"}) {
            const std::string prefix(side);
            const QString location = textAt(row, prefix + "_branch_id");
            const MockRow branch = branches.find(location);
            full[prefix + "_branch_id"] = jsonString(location);
            full[prefix + "_branch_name"] = rdValue(row, prefix + "_branch_name");
            full[prefix + "_kind"] = jsonString(transferKind(branch.get()));
        }
        full["note"] = rdValue(row, "note");
        full["created"] = stamp;
        full["requested"] = nullptr;
        full["dispatched"] = stamp;
        full["received"] = stamp;
        full["cancelled"] = nullptr;
        full["lines"] = json::array{transferLine(
            id, 1, *ingredient, quantity.is_number() ? quantity.to_number<double>() : 0.0, quantity,
            cost.is_number() ? cost : json::value(nullptr))};
        table.put(std::move(full));
    }
    for (const TransferDoc &doc : transferDocs()) {
        std::vector<MockRow> rows;
        for (const auto &[key, quantity] : doc.lines)
            rows.push_back(ingredients.find(MenuSeedIds::ingredient(rdText(key))));
        if (std::any_of(rows.begin(), rows.end(), [](const MockRow &row) { return !row; }))
            continue;
        ++counter;
        const QString id = idOf({u"transfer:", rdText(doc.key)});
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
            row[prefix + "_branch_name"] = branch ? rdValue(*branch, "name") : json::value(nullptr);
            row[prefix + "_kind"] = jsonString(transferKind(branch.get()));
        }
        row["note"] = doc.note.empty() ? json::value(nullptr) : json::value(doc.note);
        row["created"] = stamp;
        row["requested"] = doc.status == "requested" ? json::value(stamp) : json::value(nullptr);
        row["dispatched"] = nullptr;
        row["received"] = nullptr;
        row["cancelled"] = doc.cancelledAt.empty()
                               ? json::value(nullptr)
                               : json::value(seedStamp(doc.cancelledAt, doc.by));
        json::array lines;
        for (std::size_t i = 0; i < rows.size(); ++i)
            lines.push_back(transferLine(id, int(i + 1), *rows[i], doc.lines[i].second));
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

void registerTransferReads(MockServer &server, MockDb &db)
{
    MockDb *database = &db;
    server.onOperation("list_transfers", [database](const MockRequest &request) {
        const QString branch = request.param(QStringLiteral("branch_id"));
        QString org;
        std::optional<std::vector<QString>> locations;
        if (branch == QLatin1String("00000000-0000-0000-0000-000000000000")) {
            request.requireCap("inventory.transfers.read");
            org = request.orgId();
            if (org.isEmpty())
                request.fail(MockResponse::forbidden(QStringLiteral("No organization in scope")));
            locations = personaBranchIds(request.persona());
        } else {
            request.requireCap("inventory.transfers.read", branch);
            const MockRow row = database->table(QStringLiteral("branches")).find(branch);
            if (!row)
                request.notFound(QStringLiteral("Branch not found"));
            request.requireSameOrg(textAt(*row, "org_id"));
            org = textAt(*row, "org_id");
            locations = std::vector<QString>{branch};
        }
        const QString status = request.q(QStringLiteral("status")).value_or(QString());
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
            return direction == u"incoming" ? in : direction == u"outgoing" ? out : in || out;
        });
        std::stable_sort(rows.begin(), rows.end(), [](const MockRow &a, const MockRow &b) {
            const qint64 left = createdAt(*a);
            const qint64 right = createdAt(*b);
            if (left != right)
                return left > right;
            return a->at("number").to_number<double>() > b->at("number").to_number<double>();
        });
        return MockResponse::ok(jsonArrayOf(sliceOf(rows, request, 100, 500)));
    });
    server.onOperation("transfer_locations", [database](const MockRequest &request) {
        const QString org = request.param(QStringLiteral("org_id"));
        request.requireSameOrg(org);
        request.requireCap("inventory.transfers.create");
        MockRows rows
            = database->table(QStringLiteral("branches")).where([&](const json::object &row) {
                  const json::value *active = row.if_contains("is_active");
                  return textAt(row, "org_id") == org
                         && !(active && active->is_bool() && !active->as_bool());
              });
        std::stable_sort(rows.begin(), rows.end(), [](const MockRow &a, const MockRow &b) {
            const QString left = transferKind(a.get());
            const QString right = transferKind(b.get());
            if (left != right)
                return left < right;
            return textAt(*a, "name") < textAt(*b, "name");
        });
        json::array out;
        for (const MockRow &row : rows)
            out.push_back(json::object{{"id", rdValue(*row, "id")},
                                       {"name", rdValue(*row, "name")},
                                       {"kind", jsonString(transferKind(row.get()))}});
        return MockResponse::ok(out);
    });
}

} // namespace velto::mock::inventory
