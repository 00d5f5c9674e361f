// The catalogue, stock, staff and analytics clients: every model read and written back, every
// operation through the recording transport, malformed answers, and the assistant's answer
// stream read frame by frame, cancelled mid-answer and cut mid-frame.
#include "domain_cases.h"

#include "api/client/ai.h"
#include "api/client/inventory.h"
#include "api/client/menu.h"
#include "api/client/purchasing.h"
#include "api/client/staff.h"
#include "api/client/stocktakes.h"

#include <gtest/gtest.h>

namespace velto::api {
namespace {

using namespace testing;

// Joins the four tables in a fixed order, so one test can walk through them all.
std::vector<DomainModelCase> allModelCases()
{
    std::vector<DomainModelCase> all;
    // All four functions are called before the first pass, as they fill one initializer list. Its
    // elements are const, so they are copied into the result and not moved.
    for (auto cases :
         {catalogueModelCases(), stockModelCases(), staffModelCases(), analyticsModelCases()})
        all.insert(all.end(), cases.begin(), cases.end());
    return all;
}

// The same joining for the request rows, which two tests share: one checks the good answers, the
// other replaces them with malformed ones.
std::vector<DomainRequestCase> allRequestCases()
{
    std::vector<DomainRequestCase> all;
    for (auto cases : {catalogueRequestCases(), stockRequestCases(), staffRequestCases(),
                       analyticsRequestCases()})
        all.insert(all.end(), cases.begin(), cases.end());
    return all;
}

// The expected text passes through the same parser and serialiser as the actual one, so only the
// content, the key order and the kind of number can differ.
TEST(DomainModels, EveryModelWritesBackWhatItRead)
{
    for (const DomainModelCase &c : allModelCases()) {
        SCOPED_TRACE(c.name);
        try {
            EXPECT_EQ(c.roundTrip(c.json), jsonString(parseJson(c.json)));
        } catch (const ApiException &failure) {
            // Not fatal, so the models after this one are still checked.
            ADD_FAILURE() << failure.toString().toStdString();
        }
    }
}

// Each row's send calls one operation and hands back its failure, if there was one. The row passes
// only if the recorded request matches in every part and the prepared answer could be decoded.
TEST(DomainRequests, EveryOperationSendsItsRequestAndReadsItsAnswer)
{
    for (const DomainRequestCase &c : allRequestCases()) {
        SCOPED_TRACE(c.operationId);
        // A new transport for each row, so the count of one request below covers this operation
        // alone and no prepared answer is left over from the row before.
        auto transport = std::make_shared<RecordingTransport>();
        if (c.answer)
            transport->answer(c.answer);
        DashboardApi api(transport);
        const std::optional<ApiException> failure = c.send(api);
        // The message is built only when there is a failure, since dereferencing an empty optional
        // would be undefined.
        EXPECT_FALSE(failure) << (failure ? failure->toString().toStdString() : "");
        // An ASSERT leaves the whole test and not just this pass, so the remaining rows do not
        // run. It must come before front(), which needs a request to exist.
        ASSERT_EQ(transport->requests.size(), 1u);
        const ApiRequest &request = transport->requests.front();
        EXPECT_EQ(request.method, QString::fromLatin1(c.method));
        EXPECT_EQ(request.path, QString::fromLatin1(c.path));
        // Converted only to have the same type as pairs(). The comparison is of lists, so the
        // order of the query parameters matters too.
        const QList<std::pair<QString, QString>> query(c.query.begin(), c.query.end());
        EXPECT_EQ(request.query.pairs(), query);
        if (c.body) {
            ASSERT_TRUE(request.body);
            // The row's body is parsed and serialised again, which makes its spacing irrelevant
            // but not its key order.
            EXPECT_EQ(jsonString(*request.body), jsonString(parseJson(c.body)));
        } else {
            // An operation without a body must send none at all, which is different from sending
            // an empty object.
            EXPECT_FALSE(request.body);
        }
        EXPECT_TRUE(request.files.isEmpty());
        EXPECT_TRUE(request.headers.isEmpty());
    }
}

// An answer of the wrong shape fails at the operation id: an object where a list is due, a list
// where an object is due. Every API class meets it through its operations here.
TEST(DomainRequests, MalformedAnswersFailAtTheOperation)
{
    // Counts the rows that were really checked, so the test cannot pass by skipping all of them.
    int checked = 0;
    for (const DomainRequestCase &c : allRequestCases()) {
        // A row without an answer has no shape to get wrong, and a text that starts with 'a' is
        // neither a JSON list nor a JSON object. The null test must come first, as the second test
        // reads the character.
        if (!c.answer || c.answer[0] == 'a')
            continue;
        SCOPED_TRACE(c.operationId);
        // The first character of the good answer decides which shape is due. Everything that is
        // left and is not a list is taken to be an object.
        const bool list = c.answer[0] == '[';
        auto transport = std::make_shared<RecordingTransport>();
        // The status is a success, so the failure can come only from decoding. An operation that
        // expects [...] gets {} and one that expects {...} gets [].
        transport->answer(list ? "{}" : "[]", 200);
        DashboardApi api(transport);
        const std::optional<ApiException> failure = c.send(api);
        // Must hold before the failure is dereferenced below.
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->code(), QStringLiteral("decode"));
        ASSERT_TRUE(failure->details());
        // jsonString keeps the quotes of a JSON text, so they are added to the expected side. The
        // path is the operation id because decoding stops at the outer shape, before a model reads
        // a key.
        EXPECT_EQ(jsonString(failure->details()->at("path")),
                  "\"" + std::string(c.operationId) + "\"");
        EXPECT_EQ(jsonString(failure->details()->at("expected")),
                  list ? "\"a list\"" : "\"an object\"");
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST(DomainModels, FailuresNameTheModelAndKey)
{
    // Generic, because the fromJson functions passed in return different types. The path comes
    // back with its JSON quotes, so the unquoted "no failure" cannot equal an expected path.
    const auto failurePath = [](auto read, std::string_view json) -> std::string {
        try {
            read(parseJson(json).as_object());
        } catch (const ApiException &failure) {
            return jsonString(failure.details()->at("path"));
        }
        return "no failure";
    };
    // A count may come without a scope (the whole stock): the first key it lacks is its start.
    EXPECT_EQ(failurePath(
                  &Stocktake::fromJson,
                  R"({"branch_id":"b","created_at":"2024-05-01T09:30:00Z","id":"s","org_id":"o"})"),
              "\"Stocktake.started_at\"");
    // The movement has a value of a fitting type for the keys read before unit_cost; the fraction
    // 12.5 is what is refused.
    EXPECT_EQ(
        failurePath(
            &StockMovement::fromJson,
            R"({"balance_after":1,"below_zero":false,"branch_id":"b","created_at":"2024-05-01T09:30:00Z","id":"m",)"
            R"("ingredient_name":"Milk","movement_type":"waste","org_ingredient_id":"i","quantity":-1,"unit":"l","unit_cost":12.5})"),
        "\"StockMovement.unit_cost\"");
    // The name is missing as well, but is_active is read earlier and so is the key reported.
    EXPECT_EQ(
        failurePath(
            &MenuItemFull::fromJson,
            R"({"base_price":100,"created_at":"2024-05-01T09:30:00Z","description_translations":{},"id":"m"})"),
        "\"MenuItemFull.is_active\"");
}

// Shows the two ways in which a request writes null: some keys are always written, even when
// unset, while others are written as null only if explicitNulls names them.
TEST(DomainModels, ExplicitNullsAndAlwaysWrittenKeys)
{
    // Only the ingredient is set. The unset count is still written, as null.
    ItemCountInput cleared;
    cleared.orgIngredientId = "i1";
    EXPECT_EQ(jsonString(cleared.toJson()), R"({"counted_qty":null,"org_ingredient_id":"i1"})");

    PutSizeBaseRequest unlink;
    EXPECT_EQ(jsonString(unlink.toJson()), R"({"base_id":null})");

    CreatePackagingRuleRequest rule;
    rule.name = "Cups";
    rule.isActive = true;
    // These two keys are written as null because they are named here; otherwise an unset optional
    // key stays out of the body.
    rule.explicitNulls = {"match_category_id", "match_item_id"};
    rule.matchSizeLabel = "Large";
    EXPECT_EQ(
        jsonString(rule.toJson()),
        R"({"is_active":true,"lines":[],"match_category_id":null,"match_item_id":null,"match_size_label":"Large","name":"Cups"})");

    SaleWindow always;
    always.weekdays = 127;
    // The names are listed in a different order from the one expected below: the model's own order
    // decides where each null is written, not the order of this list.
    always.explicitNulls = {"branch_id", "starts_at", "ends_at", "valid_from", "valid_to"};
    EXPECT_EQ(
        jsonString(always.toJson()),
        R"({"branch_id":null,"ends_at":null,"starts_at":null,"valid_from":null,"valid_to":null,"weekdays":127})");

    // A decoded full order keeps its own key after the order's keys.
    const auto full = PurchaseOrderFull::fromJson(
        parseJson(
            R"({"branch_id":"b","created_at":"2024-05-01T09:30:00.000Z","created_by":"u","id":"p","org_id":"o","status":"weird","updated_at":"2024-05-01T09:30:00.000Z"})")
            .as_object());
    // The missing "lines" were read as an empty list and are written last, after updated_at. The
    // unknown status "weird" is kept as it came.
    EXPECT_EQ(
        jsonString(full.toJson()),
        R"({"branch_id":"b","created_at":"2024-05-01T09:30:00.000Z","created_by":"u","id":"p","org_id":"o","status":"weird","updated_at":"2024-05-01T09:30:00.000Z","lines":[]})");
}

// Keys the stock models may lack or hold as null: read as none, written back as each model says.
TEST(DomainModels, StockKeysThatMayBeNull)
{
    // The keys of a count without the braces, so each case can close the object at once or add its
    // own scope.
    constexpr const char *kCount
        = R"("branch_id":"b","created_at":"2024-05-01T09:30:00.000Z","id":"s","org_id":"o",)"
          R"("started_at":"2024-05-01T09:30:00.000Z","started_by":"u","status":"draft")";
    // A count without a scope, or with a null one, covers the whole stock; the list still reads.
    for (const std::string &json :
         {std::string("{") + kCount + "}", std::string("{") + kCount + R"(,"scope":null})"}) {
        SCOPED_TRACE(json);
        EXPECT_FALSE(Stocktake::fromJson(parseJson(json).as_object()).scope);
    }
    // The branch's list as the client reads an answer: the count with a scope keeps it.
    auto transport = std::make_shared<RecordingTransport>();
    // Two counts in one answer, the first with a null scope and the second with an object. This
    // shows that the null does not affect its neighbour or fail the whole list.
    transport->answer(std::string("[{") + kCount + R"(,"scope":null},{)" + kCount
                      + R"(,"scope":{"kind":"items"}}])");
    // The temporary client lives until the end of this full expression, and run has finished the
    // task by then.
    const auto listed = run(DashboardApi(transport).stocktakes().listStocktakes("b"));
    // A failure would put an ApiException in the variant, and the std::get below would throw on
    // it.
    ASSERT_TRUE(std::holds_alternative<QList<Stocktake>>(listed));
    const auto &counts = std::get<QList<Stocktake>>(listed);
    ASSERT_EQ(counts.size(), 2);
    EXPECT_FALSE(counts[0].scope);
    ASSERT_TRUE(counts[1].scope);
    EXPECT_EQ(jsonString(*counts[1].scope), R"({"kind":"items"})");
    // A scope of another kind is refused at its key, not read as a whole-stock count.
    try {
        (void)Stocktake::fromJson(
            parseJson(std::string("{") + kCount + R"(,"scope":"full"})").as_object());
        ADD_FAILURE() << "a text scope was read";
    } catch (const ApiException &failure) {
        EXPECT_EQ(jsonString(failure.details()->at("path")), "\"Stocktake.scope\"");
    }

    // A supplier without contact details still writes all nine keys.
    const auto supplier = Supplier::fromJson(
        parseJson(
            R"({"contact_name":null,"created_at":"2024-05-01T09:30:00.000Z","id":"s","is_active":false,)"
            R"("name":"Nile Dairy","org_id":"o","updated_at":"2024-05-01T09:30:00.000Z"})")
            .as_object());
    // An explicit null reads the same as a key that is absent. Email and phone are absent from
    // this input, and all three are written as null below.
    EXPECT_FALSE(supplier.contactName);
    EXPECT_EQ(
        jsonString(supplier.toJson()),
        R"({"contact_name":null,"created_at":"2024-05-01T09:30:00.000Z","email":null,"id":"s","is_active":false,)"
        R"("name":"Nile Dairy","org_id":"o","phone":null,"updated_at":"2024-05-01T09:30:00.000Z"})");
}

TEST(DomainModels, OpenEnumerationsAndUnionsKeepUnknownValues)
{
    const auto transfer = TransferStatus::fromJson("lost");
    EXPECT_FALSE(transfer.isKnown());
    EXPECT_EQ(transfer, TransferStatus("lost"));

    // The event is a number, not even a text, and the frame still becomes an unknown one with its
    // JSON intact instead of a failure.
    const ChatFrame unknown = decodeChatFrame(R"({"event":5,"x":1})");
    EXPECT_TRUE(unknown.isUnknown());
    EXPECT_EQ(jsonString(unknown.toJson()), R"({"event":5,"x":1})");

    // A known frame is rebuilt from its fields, so its keys come out in the model's order: step
    // came first in the input, and event is first in the output.
    const ChatFrame thinking = decodeChatFrame(R"({"step":3,"event":"thinking"})");
    ASSERT_TRUE(thinking.as<ChatFrameThinking>());
    EXPECT_EQ(thinking.as<ChatFrameThinking>()->step, 3);
    EXPECT_EQ(jsonString(thinking.toJson()), R"({"event":"thinking","step":3})");

    const auto response = AiChatResponse::fromJson(
        parseJson(R"({"kind":"later","provider":"p","timezone":"Africa/Cairo","extra":1})")
            .as_object());
    // An unknown kind keeps the whole object, including the "extra" key that no model reads, and
    // writes the keys back in the order in which they came.
    EXPECT_TRUE(response.kind.isUnknown());
    EXPECT_EQ(jsonString(response.toJson()),
              R"({"kind":"later","provider":"p","timezone":"Africa/Cairo","extra":1})");

    const auto image = MenuItem::fromJson(
        parseJson(
            R"({"base_price":1,"created_at":"2024-05-01T09:30:00.000Z","description_translations":{},"id":"m","image":{"url":"u"},)"
            R"("is_active":true,"name":"n","name_translations":{},"org_id":"o","updated_at":"2024-05-01T09:30:00.000Z"})")
            .as_object());
    // The optional is filled even though the image is of no known kind: unknown is not the same as
    // absent.
    ASSERT_TRUE(image.image);
    EXPECT_TRUE(image.image->isUnknown());
}

// The assistant's own rules: the response reads its keys before its kind's, a turn always
// writes its queries, and frames and queries write only what they hold.
TEST(DomainModels, AssistantAnswersKeepTheirOrderAndNulls)
{
    // Takes the path as plain text, so the expected values below carry no quotes, unlike those of
    // the similar helper in the test above.
    const auto failurePath = [](std::string_view json) -> std::string {
        try {
            (void)AiChatResponse::fromJson(parseJson(json).as_object());
        } catch (const ApiException &failure) {
            return std::string(failure.details()->at("path").as_string());
        }
        return "no failure";
    };
    // Both the kind's text and the provider are wrong: the response's own key fails first.
    EXPECT_EQ(failurePath(R"({"kind":"answer","text":5,"provider":3,"timezone":"Africa/Cairo"})"),
              "AiChatResponse.provider");
    // With the provider corrected, the same wrong text is reached and is reported under the kind's
    // own model.
    EXPECT_EQ(failurePath(R"({"kind":"answer","text":5,"provider":"p","timezone":"Africa/Cairo"})"),
              "AiChatKindAnswer.text");

    const auto turn = StoredTurn::fromJson(
        parseJson(
            R"({"created_at":"2024-05-01T09:30:00.000Z","id":"t","kind":"answer","question":"q","seq":1})")
            .as_object());
    // A missing "specs" is held as a JSON null, and the turn writes that null back.
    EXPECT_TRUE(turn.specs.is_null());
    EXPECT_EQ(
        jsonString(turn.toJson()),
        R"({"created_at":"2024-05-01T09:30:00.000Z","id":"t","kind":"answer","question":"q","seq":1,"specs":null})");

    // The frame came without a conversation id and is written without one, not with a null.
    EXPECT_EQ(jsonString(decodeChatFrame(R"({"event":"started"})").toJson()),
              R"({"event":"started"})");
    QuerySpec onlyDataset;
    onlyDataset.dataset = "sales";
    EXPECT_EQ(jsonString(onlyDataset.toJson()), R"({"dataset":"sales"})");
    AiChatRequest fresh;
    fresh.locale = "en";
    fresh.question = "q";
    EXPECT_EQ(jsonString(fresh.toJson()), R"({"locale":"en","question":"q"})");
}

// Hands out a stream whose writing end the test keeps, so the test decides when a text arrives,
// when the answer ends and how it fails. Requests are recorded in the list of the base class.
class StreamTransport : public RecordingTransport
{
public:
    ApiStream stream(ApiRequest request) override
    {
        requests.push_back(std::move(request));
        // The local writer hides the member of the same name, which is why the member is reached
        // through this->.
        auto [stream, writer] = ApiStream::create();
        this->writer = writer;
        // The callback holds a bare this, so the transport must outlive the stream. The tests
        // create the transport first, so their handle to it is destroyed last.
        this->writer.setOnCancel([this] { ++cancels; });
        // The move is written out because a structured binding is not moved implicitly on return.
        return std::move(stream);
    }
    // Belongs to the latest stream opened; another call to stream() would replace it.
    ApiStreamWriter writer;
    int cancels = 0;
};

// Follows an answer that ends normally, with one read that starts before its text arrives and one
// that starts after.
TEST(ChatStream, FramesAreDecodedAsTheyArrive)
{
    auto transport = std::make_shared<StreamTransport>();
    DashboardApi api(transport);
    AiChatRequest question;
    question.locale = "ar";
    question.question = "sales today?";
    ChatFrameStream frames(api.ai().chatStream(question));
    // The request is already recorded before the first next(), so it is opening the stream that
    // sends it, not reading from it.
    ASSERT_EQ(transport->requests.size(), 1u);
    EXPECT_EQ(transport->requests[0].path, "/ai/chat/stream");
    EXPECT_EQ(jsonString(*transport->requests[0].body),
              R"({"locale":"ar","question":"sales today?"})");

    auto first = frames.next(); // waits: nothing has arrived yet
    transport->writer.push(R"({"event":"started","conversation_id":"c1"})");
    // The read that was waiting is completed by the text pushed above.
    const std::optional<ChatFrame> started = velto::platform::testing::runTask(std::move(first));
    ASSERT_TRUE(started && started->as<ChatFrameStarted>());
    EXPECT_EQ(started->as<ChatFrameStarted>()->conversationId, QStringLiteral("c1"));

    // An error event is an ordinary frame for the reader: it is returned by next() and does not
    // throw.
    transport->writer.push(R"({"event":"error","message":"busy"})");
    transport->writer.finish();
    const std::optional<ChatFrame> error = velto::platform::testing::runTask(frames.next());
    ASSERT_TRUE(error && error->as<ChatFrameError>());
    // After finish(), and once the queued frame is read, next() gives an empty result.
    EXPECT_FALSE(velto::platform::testing::runTask(frames.next()));
    // A normal end must not be reported to the transport as a cancellation.
    EXPECT_EQ(transport->cancels, 0);
}

TEST(ChatStream, CancelledMidAnswer)
{
    auto transport = std::make_shared<StreamTransport>();
    DashboardApi api(transport);
    ChatFrameStream frames(api.ai().chatStream(AiChatRequest{}));
    transport->writer.push(R"({"event":"thinking","step":1})");
    ASSERT_TRUE(velto::platform::testing::runTask(frames.next()));
    // Left waiting on purpose, so that the cancellation meets a read in progress.
    auto pending = frames.next();
    frames.cancel();
    // The waiting read ends with an empty result, not with an exception and not by hanging.
    EXPECT_FALSE(velto::platform::testing::runTask(std::move(pending)));
    EXPECT_EQ(transport->cancels, 1);
    // push() returns false once the reader has cancelled, which tells the writing side to stop.
    EXPECT_FALSE(transport->writer.push(R"({"event":"thinking","step":2})"));
}

// The transport is told of the cancellation at once, without a read having been started, and later
// reads are empty.
TEST(ChatStream, CancelledBeforeTheFirstText)
{
    auto transport = std::make_shared<StreamTransport>();
    DashboardApi api(transport);
    ChatFrameStream frames(api.ai().chatStream(AiChatRequest{}));
    frames.cancel();
    EXPECT_EQ(transport->cancels, 1);
    EXPECT_FALSE(velto::platform::testing::runTask(frames.next()));
    EXPECT_FALSE(transport->writer.push(R"({"event":"started"})"));
}

// The failure is queued behind the texts, so the reads meet three results in turn: the whole
// frame, a decoding failure for the cut text, and then the transport's own failure.
TEST(ChatStream, CutMidFrame)
{
    auto transport = std::make_shared<StreamTransport>();
    DashboardApi api(transport);
    ChatFrameStream frames(api.ai().chatStream(AiChatRequest{}));
    transport->writer.push(R"({"event":"thinking","step":1})");
    transport->writer.push(R"({"event":"querying","dat)");
    transport->writer.fail(std::make_exception_ptr(
        ApiException(0, QStringLiteral("network"), QStringLiteral("connection lost"))));

    ASSERT_TRUE(velto::platform::testing::runTask(frames.next()));
    // A failing read is run to its end through run(): waitFor never returns from a task that
    // throws.
    const auto cut = run(frames.next());
    const ApiException *decodeFailure = std::get_if<ApiException>(&cut);
    ASSERT_TRUE(decodeFailure) << "a cut frame decoded";
    EXPECT_EQ(decodeFailure->code(), QStringLiteral("decode"));
    // Zero, because the failure arose while reading the text and not from an HTTP status.
    EXPECT_EQ(decodeFailure->status(), 0);

    // A frame that cannot be decoded does not end the stream, so the next read still reaches the
    // reason for the cut.
    const auto lost = run(frames.next());
    const ApiException *transportFailure = std::get_if<ApiException>(&lost);
    ASSERT_TRUE(transportFailure) << "the transport's failure was lost";
    EXPECT_EQ(transportFailure->code(), QStringLiteral("network"));
    // The transport's failure is delivered once; after it the stream is at its end.
    EXPECT_FALSE(velto::platform::testing::runTask(frames.next()));
}

} // namespace
} // namespace velto::api
