// Stock transfers in the demo service: every step through the step rule, each refusal before the
// first write, the stock moved out and in at weighted costs, and the lists by direction.
#include "mock/inventory/seed.h"
#include "mock/inventory/tests/inventory_service.h"

#include "mock/seed_ids.h"
#include "mock/selling/support.h"

#include <gtest/gtest.h>

namespace velto::mock::inventory {
namespace {

namespace json = boost::json;
using selling::textAt;
using TransferService = testing::InventoryDemoService;

// Takes stock transfers through create, accept, decline, dispatch, receive and cancel, and checks
// the answers together with the rows behind them. Tests start from a seeded transfer, found by its
// short key, or from a draft they create through the service. Refusals are checked by comparing a
// text snapshot of the affected tables before and after. Stock is followed through row handles
// that stay valid across requests, so a handle taken before a step shows the quantity after it.
// The later tests cover repeated sends, the lists by direction, the valued differences and the
// replenishment read.
QString seededTransfer(const char *key)
{
    return idOf({u"transfer:", QString::fromLatin1(key)});
}

// For example, "t6" and "accept" give /inventory/transfers/, the seeded id of t6, then /accept.
QString actionPath(const char *key, const char *action)
{
    return QStringLiteral("/inventory/transfers/") + seededTransfer(key) + QChar(u'/')
           + QString::fromLatin1(action);
}

std::string ingredientId(const char16_t *key)
{
    return MenuSeedIds::ingredient(key).toStdString();
}

// Gives an empty string when the body is no object or has no error, so an unexpected success fails
// the message check instead of throwing while it is read.
std::string transferError(const MockResponse &answer)
{
    const json::value body = TransferService::parsed(answer);
    return body.is_object() && body.as_object().contains("error")
               ? std::string(body.at("error").as_string())
               : std::string();
}

// Takes in the three tables that the steps write to: the transfers, the branch stock and the
// movement history. Equal strings before and after mean that no row in them was added, removed or
// changed.
std::string transferTables(const TransferService &s)
{
    return s.tables({"stock_transfers", "branch_stock", "stock_movements"});
}

// Returns the live row, not a copy: writing through it sets up the service's stock, and reading it
// later shows what a request did. Callers dereference it unchecked, so the branch and ingredient
// must be a seeded pair.
MockRow stockOf(const TransferService &s, const char16_t *branch, const char16_t *ingredient)
{
    return s.db()
        .table(QStringLiteral("branch_stock"))
        .find(InvIds::branchStock(branch, ingredient));
}

// A valid request from Zamalek to Maadi, apart from the lines given, which the cases then spoil in
// one place. The spaces around the note are there so that the create test can see them trimmed.
json::object draftBody(json::array lines)
{
    return {{"source_branch_id", SeedIds::zamalek().toStdString()},
            {"destination_branch_id", SeedIds::maadi().toStdString()},
            {"note", "  For the weekend  "},
            {"lines", std::move(lines)}};
}

TEST(InventoryTransfersMock, ACreateIsRefusedWholeBeforeAnyWrite)
{
    const TransferService s;
    const std::string oat = ingredientId(u"oat_milk");
    // The quantity is a JSON value, not a double, so that a case can send text in its place.
    const auto line = [](const std::string &id, json::value quantity) {
        json::object out;
        out["org_ingredient_id"] = id;
        out["quantity"] = std::move(quantity);
        return out;
    };
    json::array many;
    // One line over the limit of 500. The ids all differ, so the rule against repeated items
    // cannot be what answers. None of them comes from the catalogue either, which means the count
    // has to be checked before the items are looked up.
    for (int i = 0; i < 501; ++i)
        many.push_back(line(std::to_string(i), 1));
    struct Case
    {
        const char *name;
        json::object body;
        const char *message;
    };
    json::object same = draftBody({line(oat, 1)});
    same["destination_branch_id"] = SeedIds::zamalek().toStdString();
    json::object missing = draftBody({line(oat, 1)});
    missing.erase("source_branch_id");
    json::object elsewhere = draftBody({line(oat, 1)});
    elsewhere["destination_branch_id"] = SeedIds::dokki().toStdString();
    // Several cases also fix the order of the checks, since the first failing rule decides the
    // message. Quantities are judged after rounding to thousandths: 0.0004 becomes 0 and is
    // refused like a zero. Text is refused even when it reads as a number.
    const Case cases[] = {
        {"no source", missing, "missing field `source_branch_id`"},
        {"one place twice", same, "Pick two different locations."},
        {"another organisation's branch", elsewhere,
         "Both locations must exist and belong to the same organization."},
        {"no lines", draftBody({}), "A transfer needs at least one item."},
        {"too many lines", draftBody(many), "A transfer can carry at most 500 items."},
        {"less than a thousandth", draftBody({line(oat, 0.0004)}),
         "Every quantity must be greater than 0."},
        {"a quantity sent as text", draftBody({line(oat, "1")}),
         "Every quantity must be greater than 0."},
        {"an unknown first, a zero last: the quantity answers",
         draftBody({line("nope", 1), line(oat, 0)}), "Every quantity must be greater than 0."},
        {"one item twice", draftBody({line(oat, 1), line(oat, 2)}),
         "Each item can appear only once on a transfer."},
        {"not in the catalogue", draftBody({line("nope", 1)}),
         "An item is not in this organization's catalog."},
    };
    // Taken once for all the cases, so a write by any one of them shows in the comparison after
    // the loop.
    const std::string before = transferTables(s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MockResponse answer
            = s.respond("POST", QStringLiteral("/inventory/transfers"), c.body);
        // Any 4xx status passes here; the message tells the refusals apart.
        EXPECT_EQ(answer.status / 100, 4);
        // Looks for the message inside the error, so words the service adds around it do not
        // matter.
        EXPECT_NE(transferError(answer).find(c.message), std::string::npos)
            << transferError(answer);
    }
    EXPECT_EQ(transferTables(s), before);
}

TEST(InventoryTransfersMock, ADraftIsSentAndReceivedAtTheSourcesCost)
{
    const TransferService s;
    // Both handles are taken before the first request and read again after dispatch and receipt.
    // The quantities and costs set here are the only inputs to the figures below.
    const MockRow sent = stockOf(s, u"zamalek", u"sugar");
    const MockRow there = stockOf(s, u"maadi", u"sugar");
    (*sent)["on_hand"] = 10.0;
    (*sent)["cost_per_unit"] = 20.0;
    (*there)["on_hand"] = 6.0;
    (*there)["cost_per_unit"] = 10.0;
    // The odd quantity shows the rounding to thousandths: 3.00001 is kept as 3.
    const json::value made
        = s.answer("POST", QStringLiteral("/inventory/transfers"),
                   draftBody({json::object{{"org_ingredient_id", ingredientId(u"sugar")},
                                           {"quantity", 3.00001}}}));
    EXPECT_EQ(textAt(made.as_object(), "status"), u"draft");
    EXPECT_EQ(textAt(made.as_object(), "reference"), u"TR-10"); // after the seed's nine
    EXPECT_EQ(textAt(made.as_object(), "note"), u"For the weekend");
    const json::object &line = made.at("lines").at(0).as_object();
    EXPECT_EQ(line.at("qty_sent").to_number<double>(), 3);
    const QString path = QStringLiteral("/inventory/transfers/") + textAt(made.as_object(), "id");
    const json::value dispatched = s.answer("POST", path + QStringLiteral("/dispatch"));
    EXPECT_EQ(textAt(dispatched.as_object(), "status"), u"dispatched");
    // The line takes the source's cost of 20 at dispatch. That cost, not Maadi's own 10, is what
    // the receipt later blends in.
    EXPECT_EQ(dispatched.at("lines").at(0).at("unit_cost").to_number<double>(), 20);
    // Stock leaves the source at dispatch, 10 − 3 = 7, while Maadi's is added to only on receipt.
    EXPECT_EQ((*sent)["on_hand"].to_number<double>(), 7);
    // Receiving needs every line once; more than was sent needs a note.
    const std::string lineId = textAt(line, "id").toStdString();
    const std::string before = transferTables(s);
    // In order: no lines at all, a line the transfer does not have, a negative quantity, 4
    // received of 3 sent with a note of one space, and a quantity sent as text. The blank note
    // counts as no note.
    for (const json::array &lines :
         {json::array{}, json::array{json::object{{"line_id", "x"}, {"qty_received", 3}}},
          json::array{json::object{{"line_id", lineId}, {"qty_received", -1}}},
          json::array{json::object{{"line_id", lineId}, {"qty_received", 4}, {"note", " "}}},
          json::array{json::object{{"line_id", lineId}, {"qty_received", "3"}}}}) {
        EXPECT_EQ(s.respond("POST", path + QStringLiteral("/receive"), {{"lines", lines}}).status
                      / 100,
                  4)
            << json::serialize(lines);
    }
    // The transfer has to be still dispatched after the refusals, or the valid receipt below would
    // have nothing to act on.
    EXPECT_EQ(transferTables(s), before);
    const json::value received = s.answer(
        "POST", path + QStringLiteral("/receive"),
        {{"lines", json::array{json::object{{"line_id", lineId}, {"qty_received", 3}}}}});
    EXPECT_EQ(textAt(received.as_object(), "status"), u"received");
    // 6 at 10 and 3 at 20: 9 at 13.33.
    EXPECT_EQ((*there)["on_hand"].to_number<double>(), 9);
    // The weighted cost is (6 × 10 + 3 × 20) / 9 and is kept unrounded, so it is compared within a
    // tiny tolerance and not to two decimals.
    EXPECT_NEAR((*there)["cost_per_unit"].to_number<double>(), 120.0 / 9, 1e-9);
    // Final: every step on it is refused.
    const MockResponse again = s.respond("POST", path + QStringLiteral("/cancel"));
    // 409 marks a step that the transfer's status does not allow, as opposed to 400 for a request
    // that is wrong in itself.
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(transferError(again), "A received transfer can't be canceled.");
}

TEST(InventoryTransfersMock, EachStepIsOpenOnlyWhereTheRuleOpensIt)
{
    const TransferService s;
    struct Case
    {
        const char *transfer, *action;
        json::object body;
        int status;
        const char *message;
    };
    (*stockOf(s, u"maadi", u"croissant_dough"))["on_hand"] = 4.0;
    // The first four fail on status alone: t1 is received, t8 cancelled, t6 requested and t7 a
    // draft. The decline of t6 is open by status but needs a reason, and one made of spaces is
    // none. The dispatch of t7 is open too, but its source, Maadi, was left with 4 of the dough,
    // fewer than the transfer sends.
    const Case cases[] = {
        {"t1", "cancel", {}, 409, "A received transfer can't be canceled."},
        {"t8", "accept", {}, 409, "A cancelled transfer can't be accepted."},
        {"t6", "dispatch", {}, 409, "A requested transfer can't be dispatched."},
        {"t7", "receive", {}, 409, "A draft transfer can't be received."},
        {"t6",
         "decline",
         {{"note", "   "}},
         400,
         "Bad request: Say why you're declining the request."},
        {"t7",
         "dispatch",
         {},
         409,
         "Not enough stock to send: Butter croissant (frozen) (4.000 on hand)."},
    };
    // Taken after the dough was set to 4, so that the test's own change is not counted as a write
    // by a refused step.
    const std::string before = transferTables(s);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.transfer) + " " + c.action);
        const MockResponse answer = s.respond("POST", actionPath(c.transfer, c.action), c.body);
        EXPECT_EQ(answer.status, c.status);
        // Compared whole, unlike in the create test, so the "Bad request: " prefix is part of what
        // is expected.
        EXPECT_EQ(transferError(answer), c.message);
    }
    EXPECT_EQ(transferTables(s), before);
    // Zamalek's manager asked for t6: Zamalek may not accept it, Maadi acts on it.
    const TransferService manager(Persona::Manager);
    EXPECT_EQ(manager.respond("POST", actionPath("t6", "accept")).status, 403);
    // Declining keeps the request's note and says why under it.
    const json::value declined
        = s.answer("POST", actionPath("t6", "decline"), {{"note", "  Out of oat milk  "}});
    // A declined request ends with the same status as a cancelled transfer; the line added to its
    // note is what tells the two apart.
    EXPECT_EQ(textAt(declined.as_object(), "status"), u"cancelled");
    EXPECT_EQ(textAt(declined.as_object(), "note"),
              u"Weekend rush: please send before Friday\nDeclined: Out of oat milk");
    EXPECT_FALSE(declined.at("cancelled").is_null());
}

TEST(InventoryTransfersMock, AcceptingReplacesTheLinesAndCancellingADispatchPutsStockBack)
{
    const TransferService s;
    // Accepting turns the request into a draft, which is what opens the dispatch further down. The
    // lines in the body take the place of those requested.
    const json::value accepted = s.answer(
        "POST", actionPath("t6", "accept"),
        {{"lines", json::array{json::object{{"org_ingredient_id", ingredientId(u"oat_milk")},
                                            {"quantity", 500}}}}});
    EXPECT_EQ(textAt(accepted.as_object(), "status"), u"draft");
    ASSERT_EQ(accepted.at("lines").as_array().size(), 1u);
    // The right-hand side rebuilds the id of the seeded first line. A different id shows that the
    // line was made anew and that the old one was not edited in place.
    EXPECT_NE(
        textAt(accepted.at("lines").at(0).as_object(), "id"),
        mockUuid(QStringLiteral("transfer-line:") + seededTransfer("t6") + QStringLiteral(":1")));
    // Maadi is the source of t6, so its oat milk is what the dispatch takes from. The quantity is
    // read before the dispatch because the handle shows the live value.
    const MockRow oat = stockOf(s, u"maadi", u"oat_milk");
    const double before = (*oat)["on_hand"].to_number<double>();
    (void)s.answer("POST", actionPath("t6", "dispatch"));
    EXPECT_EQ((*oat)["on_hand"].to_number<double>(), before - 500);
    const json::value cancelled = s.answer("POST", actionPath("t6", "cancel"));
    EXPECT_EQ(textAt(cancelled.as_object(), "status"), u"cancelled");
    EXPECT_EQ((*oat)["on_hand"].to_number<double>(), before);
    // Cancelling must also leave a trace in the history: one movement for the one line put back. A
    // count of 2 would mean that the stock was returned twice.
    std::size_t putBack = 0;
    s.db().table(QStringLiteral("stock_movements")).each([&](const json::object &row) {
        if (textAt(row, "note") == u"Transfer cancelled")
            ++putBack;
    });
    EXPECT_EQ(putBack, 1u);
}

TEST(InventoryTransfersMock, ACreateSentAgainWithItsKeyMakesOneTransfer)
{
    const TransferService s;
    // Built by hand, since the request needs an Idempotency-Key header. Each call makes a fresh
    // request with the same key and the same body, as a dialog does when it sends again.
    const auto send = [&] {
        api::ApiRequest r;
        r.method = QStringLiteral("POST");
        r.path = QStringLiteral("/inventory/transfers");
        r.body = json::value(draftBody(
            {json::object{{"org_ingredient_id", ingredientId(u"sugar")}, {"quantity", 1}}}));
        r.headers.insert(QStringLiteral("Idempotency-Key"), QStringLiteral("transfer-dialog"));
        return platform::testing::runTask(s.server->respond(std::move(r)));
    };
    const MockResponse first = send();
    ASSERT_EQ(first.status, 201);
    // The second answer must match the first byte for byte, so it carries the same transfer id and
    // not that of a new transfer.
    EXPECT_EQ(send().body, first.body);
    // Nine seeded transfers and one new one; a second create would make eleven.
    EXPECT_EQ(s.db().table(QStringLiteral("stock_transfers")).length(), 10u);
}

TEST(InventoryTransfersMock, ABranchListsWhatComesInAndWhatGoesOut)
{
    const TransferService s;
    // Passing nullptr leaves the direction out of the query altogether, which is not the same as
    // sending an empty one. References are collected in the order of the answer, so the
    // comparisons below check the sorting too.
    const auto references = [&](const char *direction) {
        api::ApiQuery query;
        if (direction)
            query.add(QStringLiteral("direction"), QString::fromLatin1(direction));
        const MockResponse answer = s.respond(
            "GET", QStringLiteral("/inventory/branches/%1/transfers").arg(SeedIds::zamalek()), {},
            query);
        std::vector<std::string> out;
        const json::value list = TransferService::parsed(answer);
        for (const json::value &row : list.as_array())
            out.emplace_back(row.at("reference").as_string());
        return out;
    };
    // Newest created first.
    EXPECT_EQ(references("incoming"), (std::vector<std::string>{"TR-6", "TR-5", "TR-8", "TR-2"}));
    EXPECT_EQ(references("outgoing"), (std::vector<std::string>{"TR-3"}));
    // Without a direction both lists come together: four in and one out. None is counted twice,
    // because a transfer's two ends must differ.
    EXPECT_EQ(references(nullptr).size(), 5u);
    api::ApiQuery bad;
    bad.add(QStringLiteral("status"), QStringLiteral("lost"));
    // An unknown status is refused and does not pass as a filter that matches nothing.
    EXPECT_EQ(s.respond("GET",
                        QStringLiteral("/inventory/branches/%1/transfers").arg(SeedIds::zamalek()),
                        {}, bad)
                  .status,
              400);
    const json::value places = s.answer(
        "GET", QStringLiteral("/inventory/orgs/%1/transfer-locations").arg(SeedIds::oakrunOrg()));
    EXPECT_EQ(places.as_array().size(), 5u);
}

} // namespace
} // namespace velto::mock::inventory

namespace velto::mock::inventory {
namespace {

TEST(InventoryTransfersMock, DifferencesAreValuedAndTheWindowEndsBeforeItsEnd)
{
    const TransferService s;
    const MockRow t1 = s.db().table(QStringLiteral("stock_transfers")).find(seededTransfer("t1"));
    // Refers to the line inside the stored row, so the three writes below change what the service
    // reads. Adding to the array while this reference is held could leave it dangling.
    json::object &line = (*t1)["lines"].as_array().front().as_object();
    line["qty_sent"] = 10;
    line["qty_received"] = 9.5;
    line["unit_cost"] = 25;
    const QString path
        = QStringLiteral("/inventory/orgs/%1/transfer-differences").arg(SeedIds::oakrunOrg());
    // A null bound is left out of the query, so each end of the window can be tried alone.
    const auto count = [&](const char *from, const char *to) {
        api::ApiQuery query;
        if (from)
            query.add(QStringLiteral("from"), QString::fromLatin1(from));
        if (to)
            query.add(QStringLiteral("to"), QString::fromLatin1(to));
        const json::value list = TransferService::parsed(s.respond("GET", path, {}, query));
        return list.as_array().size();
    };
    const json::value all = s.answer("GET", path);
    ASSERT_EQ(all.as_array().size(), 1u); // every other seeded line arrived in full
    // Received less sent: 9.5 − 10. A shortage is negative, and so is its value, −0.5 × 25.
    EXPECT_EQ(all.at(0).at("difference").to_number<double>(), -0.5);
    // as_int64 also requires the value to be stored as an integer, since it fails on a double.
    EXPECT_EQ(all.at(0).at("value_difference").as_int64(), -12); // −12.5, half to even
    // The same instant serves first as the start and then as the end. As the start it takes the
    // transfer in, as the end it leaves it out, so two windows that meet there count the
    // difference once.
    EXPECT_EQ(count("2026-10-06T08:30:00Z", nullptr), 1u);
    EXPECT_EQ(count(nullptr, "2026-10-06T08:30:00Z"), 0u);
    // The pair tells the rounding apart: half up would give 3 and 4, half to even gives 2 and 4.
    EXPECT_EQ(differenceValue(2.5), 2);
    EXPECT_EQ(differenceValue(3.5), 4);
}

TEST(InventoryTransfersMock, AWarehouseSparesWhatABranchNeedsLessWhatIsOnItsWay)
{
    const TransferService s;
    MockDb &db = s.db();
    const std::string org = SeedIds::oakrunOrg().toStdString();
    const std::string zamalek = SeedIds::zamalek().toStdString();
    const std::string maadi = SeedIds::maadi().toStdString();
    db.table(QStringLiteral("branches"))
        .insert({{"id", "warehouse-1"},
                 {"org_id", org},
                 {"name", "Obour warehouse"},
                 {"kind", "warehouse"},
                 {"is_active", true}},
                false);
    // With no minimum a row asks for nothing. Seeded shortages would otherwise add rows of their
    // own to the answer, and the test expects exactly one.
    for (const MockRow &row : db.table(QStringLiteral("branch_stock")).rows()) {
        if (textAt(*row, "branch_id") == SeedIds::zamalek())
            (*row)["par_min"] = nullptr; // only the almond milk below asks
    }
    const MockRow almond = stockOf(s, u"zamalek", u"almond_milk");
    (*almond)["on_hand"] = 2;
    (*almond)["par_min"] = 5;
    (*almond)["par_max"] = 8;
    const std::string almondId = ingredientId(u"almond_milk");
    db.table(QStringLiteral("branch_stock"))
        .insert({{"branch_id", "warehouse-1"}, {"org_ingredient_id", almondId}, {"on_hand", 10}},
                false);
    // Writes straight to the table, past the service, so any status can be set up directly and no
    // stock moves. The on-hand figures above therefore stay as they were given.
    const auto transfer
        = [&](const char *status, const std::string &from, const std::string &to, double quantity) {
              db.table(QStringLiteral("stock_transfers"))
                  .insert({{"org_id", org},
                           {"status", status},
                           {"source_branch_id", from},
                           {"destination_branch_id", to},
                           {"lines", json::array{json::object{{"org_ingredient_id", almondId},
                                                              {"qty_sent", quantity}}}}},
                          false);
          };
    // The first counts as in transit and the second as open inbound; both lower what Zamalek still
    // needs. The third is a draft out of the warehouse, and it holds back 3 of the 10 there even
    // though nothing has been sent.
    transfer("dispatched", maadi, zamalek, 1);
    transfer("requested", maadi, zamalek, 1);
    transfer("draft", "warehouse-1", maadi, 3);
    const QString path = QStringLiteral("/inventory/warehouses/%1/replenishment");
    api::ApiQuery query;
    query.add(QStringLiteral("branch_id"), SeedIds::zamalek());
    const MockResponse answer = s.respond("GET", path.arg(u"warehouse-1"), {}, query);
    ASSERT_EQ(answer.status, 200) << answer.text().toStdString();
    const json::value rows = TransferService::parsed(answer);
    ASSERT_EQ(rows.as_array().size(), 1u);
    const json::object &row = rows.at(0).as_object();
    // Need is the maximum less what is there or coming: 8 − 2 − 1 − 1 = 4. Available is 10 − 3 =
    // 7, so the whole need can be suggested.
    EXPECT_EQ(row.at("need").to_number<double>(), 4);
    EXPECT_EQ(row.at("available").to_number<double>(), 7);
    EXPECT_EQ(row.at("suggested").to_number<double>(), 4);
    EXPECT_EQ(row.at("in_transit").to_number<double>(), 1);
    EXPECT_EQ(row.at("open_inbound").to_number<double>(), 1);
    // From a branch, from itself, or without saying for which branch.
    EXPECT_EQ(s.respond("GET", path.arg(SeedIds::maadi()), {}, query).status, 400);
    api::ApiQuery itself;
    itself.add(QStringLiteral("branch_id"), QStringLiteral("warehouse-1"));
    // Naming the warehouse as its own branch is answered as not found, while a wrong source or a
    // missing branch is a bad request.
    EXPECT_EQ(s.respond("GET", path.arg(u"warehouse-1"), {}, itself).status, 404);
    EXPECT_EQ(s.respond("GET", path.arg(u"warehouse-1")).status, 400);
}

} // namespace
} // namespace velto::mock::inventory
