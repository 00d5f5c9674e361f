// The transfer dialog's rules: which typed lines are sent and which are over the source's stock,
// the request switch, and a save of several steps that a second press after a failure resumes
// where the service stopped, with one idempotency key for every try of the create.
#include "inventory/data/transfer_save.h"

#include "platform/testing/run_task.h"
#include "state/data/core_providers.h"
#include "state/data/header_transport.h"
#include "state/testing/fake_transport.h"
#include "state/testing/gateways.h"

#include "api/exception.h"

#include <gtest/gtest.h>

#include <map>

namespace velto::inventory {
namespace transfer_save_tests {

// The texts are read as UTF-8 so that a case can type its quantity in Arabic-Indic digits.
TransferLineDraft draftLine(int key, const char *ingredient, const char *quantity)
{
    return {key, QString::fromUtf8(ingredient), QString::fromUtf8(quantity)};
}

// Two functions are held to the same lines: one says whether the dialog may send, the other builds
// what is sent. They agree except on a repeated ingredient, where the lines read well but the
// dialog may not send them.
TEST(TransferSave, OnlyLinesThatReadAboveZeroAreSentAndBlankLinesAreIgnored)
{
    struct Case
    {
        const char *name;
        QList<TransferLineDraft> lines;
        bool valid;
        QList<double> sent; // empty with valid false: nothing is sent
    };
    // A wholly blank line is ignored, yet a form with nothing else in it is not valid. One
    // unreadable line spoils the good one beside it, so "3" milk is not sent while "5-" ice
    // stands.
    const Case cases[] = {
        {"plain", {draftLine(0, "milk", "5"), draftLine(1, "ice", "2.5")}, true, {5, 2.5}},
        {"a blank line is left out", {draftLine(0, "milk", "5"), draftLine(1, "", "")}, true, {5}},
        {"arabic digits and separator", {draftLine(0, "milk", "١٢٫٥")}, true, {12.5}},
        {"zero", {draftLine(0, "milk", "0")}, false, {}},
        {"a lone point", {draftLine(0, "milk", ".")}, false, {}},
        {"empty quantity", {draftLine(0, "milk", "")}, false, {}},
        {"unreadable", {draftLine(0, "milk", "1.2.3")}, false, {}},
        {"one bad line of two", {draftLine(0, "milk", "3"), draftLine(1, "ice", "5-")}, false, {}},
        {"only blank lines", {draftLine(0, "", "")}, false, {}},
        {"the same ingredient twice",
         {draftLine(0, "milk", "1"), draftLine(1, "milk", "2")},
         false,
         {1, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(transferLinesValid(c.lines), c.valid);
        const auto payload = transferPayload(c.lines);
        // A refused payload may be missing or empty; either means that nothing is sent. The
        // repeated ingredient does not stop here, because its expected list is not empty, and goes
        // on to the comparison.
        if (c.sent.isEmpty() && !c.valid) {
            EXPECT_TRUE(!payload || payload->isEmpty());
            continue;
        }
        ASSERT_TRUE(payload);
        QList<double> sent;
        for (const api::TransferLineInput &line : *payload)
            sent.append(line.quantity);
        EXPECT_EQ(sent, c.sent);
    }
    // Repeats are judged by ingredient alone, so the second milk line counts although it has no
    // quantity yet. Two lines with no ingredient chosen are not repeats of each other.
    EXPECT_TRUE(transferLinesDuplicate({draftLine(0, "milk", "1"), draftLine(1, "milk", "")}));
    EXPECT_FALSE(transferLinesDuplicate({draftLine(0, "", ""), draftLine(1, "", "")}));
}

// The stock is taken to three decimals before the comparison. 4.9996 becomes 5.000, so typing 5 is
// within it; 5.0004 becomes 5.000 as well, so 5.001 is over.
TEST(TransferSave, ALineIsOverStockOnlyPastTheSourcesThousandths)
{
    struct Case
    {
        const char *typed;
        double onHand;
        bool over;
    };
    // Text that gives no amount above zero is not reported as over, even with no stock at all.
    // Such lines are caught by the validity check instead.
    const Case cases[] = {
        {"5", 4.9996, false}, {"5.001", 5.0004, true}, {"5", 5, false}, {"6", 5, true},
        {"", 1, false},       {"0", 0, false},         {".", 0, false}, {"٣", 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(transferLineOver(QString::fromUtf8(c.typed), c.onHand), c.over);
    }
}

// Changing the option swaps source and destination, so applying it twice would undo the swap. The
// function therefore acts on a change and returns the sides as they are when the option is already
// chosen.
TEST(TransferSave, ChoosingTheSelectedRequestOptionAgainKeepsTheSides)
{
    const TransferSides send{QStringLiteral("b1"), QStringLiteral("b2"), false};
    TransferSides sides = chooseRequestOption(send, true);
    EXPECT_EQ(sides.sourceId, QStringLiteral("b2"));
    EXPECT_EQ(sides.destinationId, QStringLiteral("b1"));
    EXPECT_TRUE(sides.asRequest);
    // Pressed twice: the second press is the option already chosen.
    sides = chooseRequestOption(sides, true);
    EXPECT_EQ(sides.sourceId, QStringLiteral("b2"));
    EXPECT_EQ(sides.destinationId, QStringLiteral("b1"));
    // The inner call goes back to sending and swaps the branches back; the outer one changes
    // nothing. The source is b1 again, as at the start.
    sides = chooseRequestOption(chooseRequestOption(sides, false), false);
    EXPECT_EQ(sides.sourceId, QStringLiteral("b1"));
    EXPECT_FALSE(sides.asRequest);
}

// The status is the one part that varies. The id "t9" is the same in each answer, and the plans
// that edit or accept an existing transfer use it too.
std::string savedTransfer(const std::string &status)
{
    return R"({"id":"t9","reference":"TR-9","org_id":"o1","status":")" + status
           + R"(","source_branch_id":"b1","source_branch_name":"Maadi","source_kind":"branch",)"
             R"("destination_branch_id":"b2","destination_branch_name":"Zamalek",)"
             R"("destination_kind":"branch","note":null,"lines":[)"
             R"({"id":"l1","org_ingredient_id":"milk","ingredient_name":"Oat milk","unit":"ml",)"
             R"("qty_sent":5,"qty_received":null,"unit_cost":null,"note":null}],)"
             R"("created":{"at":"2026-05-06T09:30:00Z","by":"u1","by_name":"Karim Adel"}})";
}

// A service that answers each transfer step and fails the ones the test names.
struct Service
{
    // Shared with the container in the harness, so the requests a save makes can be read back from
    // here.
    std::shared_ptr<state::testing::FakeTransport> transport;
    std::map<std::string, int> failing; // step → status to fail with (0: no answer)
    std::map<std::string, bool> lose;   // step → taken, then its answer lost

    // The handler captures this object's address and looks up the maps on each request. A test can
    // therefore change what fails between two presses, and the object has to stay where it is
    // while the transport is in use.
    Service()
        : transport(std::make_shared<state::testing::FakeTransport>())
    {
        transport->handler = [this](const api::ApiRequest &request) {
            const std::string step = stepOf(request);
            // Failing steps throw before any answer is made up. The request itself is still in the
            // transport's list, so a failed step shows up in steps().
            if (failing.count(step))
                throw api::ApiException(failing.at(step), std::nullopt, QStringLiteral("down"));
            // Plain creates, updates and accepts all answer as a draft; the branches below change
            // it for the rest.
            std::string status = "draft";
            if (step == "dispatch")
                status = "dispatched";
            else if (step == "receive")
                status = "received";
            else if (step == "create" && request.body && request.body->is_object()
                     && request.body->as_object().at("request").as_bool())
                status = "requested";
            // Status 0 stands for no answer. Reading the map with [] adds a false entry for a step
            // the test did not name, which does no harm, as that step then answers normally.
            if (lose[step])
                throw api::ApiException(0, std::nullopt, QStringLiteral("lost"));
            return state::testing::jsonAnswer(savedTransfer(status));
        };
    }

    // The endings are tested before the method alone, because a POST with none of them is taken to
    // be the create. Whatever is left over counts as an update.
    static std::string stepOf(const api::ApiRequest &request)
    {
        const QString path = request.path;
        if (request.method == QStringLiteral("POST") && path.endsWith(QStringLiteral("/dispatch")))
            return "dispatch";
        if (path.endsWith(QStringLiteral("/receive")))
            return "receive";
        if (path.endsWith(QStringLiteral("/accept")))
            return "accept";
        if (request.method == QStringLiteral("POST"))
            return "create";
        return "update";
    }

    // The steps in the order they were sent, failed ones included, which is what the retry tests
    // compare.
    [[nodiscard]] std::vector<std::string> steps() const
    {
        std::vector<std::string> out;
        for (const api::ApiRequest &request : transport->requests)
            out.push_back(stepOf(request));
        return out;
    }
};

// One opening of the dialog. The progress and the write keys live as long as the harness, so they
// carry over from one press to the next, while each plan is handed in anew. The service comes
// before the container because the container is built from its transport.
struct Harness
{
    Service service;
    platform::ProviderContainer container;
    std::shared_ptr<TransferSaveProgress> progress = std::make_shared<TransferSaveProgress>();

    Harness()
        : container({state::transportProvider.overrideWithValue(
                         std::shared_ptr<api::ApiTransport>(service.transport)),
                     state::preferencesProvider.overrideWithValue(
                         std::shared_ptr<state::PreferencesGateway>(
                             std::make_shared<state::testing::MemoryPreferences>()))})
    {}
    // The keys of the opening's writes, as the form host holds them.
    std::shared_ptr<state::WriteKeys> keys = std::make_shared<state::WriteKeys>();

    // One press: the final status, or the failure's status.
    std::string press(TransferSavePlan plan)
    {
        // Marks the start of a new press on keys that are otherwise kept. Replacing the object
        // instead would lose the key that a retry of the same create has to repeat.
        keys->nextPress();
        try {
            // The task is run to its end here, and a failure inside it comes out as the exception
            // caught below. The api is wrapped again on each press, but around the same keys.
            const api::StockTransfer answer = platform::testing::runTask(saveTransfer(
                state::apiWithWriteKeys(container.read(state::transportProvider), keys), &container,
                progress, std::move(plan)));
            return answer.status.value().toStdString();
        } catch (const api::ApiException &error) {
            // The status becomes part of the text, so a refusal reads "failed 500" and a lost
            // answer "failed 0".
            return "failed " + std::to_string(error.status());
        }
    }
};

// Five of milk from b1 to b2 as a plain send. Two calls give equal plans, so any difference
// between two presses comes from the remembered progress.
TransferSavePlan sendPlan(bool dispatch, bool receive)
{
    TransferSavePlan plan;
    plan.sides = {QStringLiteral("b1"), QStringLiteral("b2"), false};
    api::TransferLineInput line;
    line.orgIngredientId = QStringLiteral("milk");
    line.quantity = 5;
    plan.lines = {line};
    plan.dispatch = dispatch;
    plan.receive = receive;
    return plan;
}

// A failed save leaves its finished steps in the progress, and the next press goes on from there.
// Each case fails one step, clears the failure and compares what the second press sends.
TEST(TransferSave, ARetryAfterAFailedStepRepeatsNoneThatSucceeded)
{
    struct Case
    {
        const char *name;
        bool receive;
        std::string failingStep;
        std::vector<std::string> firstSteps;
        std::vector<std::string> retrySteps;
        std::string finalStatus;
    };
    // After a failed dispatch the draft exists, so the retry updates it with the current form and
    // dispatches it, without a second create. After a failed receive the goods are already on
    // their way and just the receive is left. If the create failed there is nothing to build on,
    // so the retry starts from the beginning.
    const Case cases[] = {
        {"dispatch fails after the create",
         false,
         "dispatch",
         {"create", "dispatch"},
         {"update", "dispatch"},
         "dispatched"},
        {"receive fails after the dispatch",
         true,
         "receive",
         {"create", "dispatch", "receive"},
         {"receive"},
         "received"},
        {"the create itself fails",
         false,
         "create",
         {"create"},
         {"create", "dispatch"},
         "dispatched"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.service.failing[c.failingStep] = 500;
        EXPECT_EQ(h.press(sendPlan(true, c.receive)), "failed 500");
        EXPECT_EQ(h.service.steps(), c.firstSteps);
        h.service.failing.clear();
        // Emptied so that the second list of steps holds the retry alone.
        h.service.transport->requests.clear();
        EXPECT_EQ(h.press(sendPlan(true, c.receive)), c.finalStatus);
        EXPECT_EQ(h.service.steps(), c.retrySteps);
    }
}

TEST(TransferSave, ARetryOfTheSameCreateCarriesItsKey)
{
    Harness h;
    // The create reaches the service, but its answer never reaches the caller, who cannot tell
    // whether the transfer was made. That is why the repeated request has to be recognisable as
    // the same one.
    h.service.lose["create"] = true;
    EXPECT_EQ(h.press(sendPlan(false, false)), "failed 0");
    // A failure with status 0 is the kind that leaves the outcome unknown.
    EXPECT_TRUE(transferAnswerLost(
        std::make_exception_ptr(api::ApiException(0, std::nullopt, QStringLiteral("lost")))));
    // Nothing came back, so nothing is remembered: the retry creates again with the same key.
    EXPECT_FALSE(h.progress->saved);
    h.service.lose.clear();
    EXPECT_EQ(h.press(sendPlan(false, false)), "draft");
    const auto &requests = h.service.transport->requests;
    ASSERT_EQ(requests.size(), 2u);
    const QString key = requests[0].headers.value(state::kIdempotencyHeader);
    // Checked first, because two missing headers would also be equal to each other.
    EXPECT_FALSE(key.isEmpty());
    EXPECT_EQ(requests[1].headers.value(state::kIdempotencyHeader), key);
}

TEST(TransferSave, ASentRequestIsNotUpdatedAgainAndEditAndAcceptUseTheirSteps)
{
    Harness h;
    TransferSavePlan request = sendPlan(false, false);
    request.sides.asRequest = true;
    EXPECT_EQ(h.press(request), "requested");
    // The second press gets the remembered answer and sends nothing, so the create below is the
    // only step.
    EXPECT_EQ(h.press(request), "requested");
    EXPECT_EQ(h.service.steps(), std::vector<std::string>{"create"});

    // A new harness for each mode, so that no progress from the request is carried into the edit.
    Harness edit;
    TransferSavePlan editPlan = sendPlan(false, false);
    editPlan.mode = TransferDialogMode::Edit;
    editPlan.transferId = QStringLiteral("t9");
    // A note of blanks counts as no note and goes as null.
    editPlan.note = QStringLiteral("  ");
    EXPECT_EQ(edit.press(editPlan), "draft");
    ASSERT_EQ(edit.service.steps(), std::vector<std::string>{"update"});
    const auto &body = edit.service.transport->requests[0].body->as_object();
    EXPECT_TRUE(body.at("note").is_null());
    // Every write goes under the key of its request, an update too.
    EXPECT_TRUE(edit.service.transport->requests[0].headers.contains(state::kIdempotencyHeader));

    Harness accept;
    // Accepting starts from a transfer that already exists, so there is no create; with dispatch
    // set, the accept is followed by the dispatch in the same press.
    TransferSavePlan acceptPlan = sendPlan(true, false);
    acceptPlan.mode = TransferDialogMode::Accept;
    acceptPlan.transferId = QStringLiteral("t9");
    EXPECT_EQ(accept.press(acceptPlan), "dispatched");
    EXPECT_EQ(accept.service.steps(), (std::vector<std::string>{"accept", "dispatch"}));
}

api::ReplenishmentRow suggestion(const char *id, double suggested)
{
    api::ReplenishmentRow row;
    row.orgIngredientId = QString::fromLatin1(id);
    row.suggested = suggested;
    return row;
}

// The form keeps the typed text and the tick of each row by ingredient id, and the lines to send
// are worked out from both. A ticked row with no readable amount above zero is listed as unread
// and holds back the whole request.
TEST(ReplenishForm, SeedsFromTheSuggestionsAndMarksATickedRowThatDoesNotRead)
{
    const QList<api::ReplenishmentRow> rows
        = {suggestion("milk", 12.5), suggestion("lid", 12), suggestion("ice", 0)};
    // Amounts are written without needless decimals: 12.5 stays "12.5" and 12 is "12". A
    // suggestion of 0 leaves the field empty and the row unticked.
    ReplenishForm form = replenishSeed(rows);
    EXPECT_EQ(form.quantities.value(QStringLiteral("milk")), QStringLiteral("12.5"));
    EXPECT_EQ(form.quantities.value(QStringLiteral("lid")), QStringLiteral("12"));
    EXPECT_EQ(form.quantities.value(QStringLiteral("ice")), QString());
    EXPECT_FALSE(form.ticked.value(QStringLiteral("ice")));
    ReplenishLines lines = replenishLines(rows, form);
    // Milk and lid. The ice row is not ticked, so it is neither sent nor reported as unread.
    ASSERT_EQ(lines.lines.size(), 2);
    EXPECT_TRUE(lines.sendable());

    struct Case
    {
        const char *name;
        const char *typed; // the milk row's quantity, ticked
        bool ticked;
        // The lid row is ticked and readable in each case, so 2 means milk and lid, and 1 means
        // lid alone.
        int sent;
        bool unread;
    };
    const Case cases[] = {
        {"arabic digits", "١٢٫٥", true, 2, false},
        {"unreadable", "1.2.3", true, 1, true},
        {"empty", "", true, 1, true},
        {"zero", "0", true, 1, true},
        {"unticked keeps its text but sends nothing", "7", false, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A copy of the seeded form for each case, so one case's typing does not reach the next.
        ReplenishForm edited = form;
        edited.quantities[QStringLiteral("milk")] = QString::fromUtf8(c.typed);
        edited.ticked[QStringLiteral("milk")] = c.ticked;
        lines = replenishLines(rows, edited);
        EXPECT_EQ(lines.lines.size(), c.sent);
        EXPECT_EQ(lines.unread.contains(QStringLiteral("milk")), c.unread);
        // One unread row is enough to hold the request back, although the lid line is ready to go.
        EXPECT_EQ(lines.sendable(), !c.unread);
        // Working out the lines leaves the typed text as it was, also for a row that is unticked
        // or does not read.
        EXPECT_EQ(edited.quantities.value(QStringLiteral("milk")), QString::fromUtf8(c.typed));
    }
    // Ticking a row suggested nothing, without a quantity, blocks rather than vanishes.
    form.ticked[QStringLiteral("ice")] = true;
    // Milk and lid still read here, so ice is the single unread row and alone stops the request.
    lines = replenishLines(rows, form);
    EXPECT_EQ(lines.unread, QStringList{QStringLiteral("ice")});
    EXPECT_FALSE(lines.sendable());
}

} // namespace transfer_save_tests
} // namespace velto::inventory
