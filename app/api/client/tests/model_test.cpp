// The conventions every generated model follows: reading in table order with exact failure
// paths, writing with explicit nulls, masked text forms, open enumerations and unions.
#include "test_support.h"

#include "api/client/reports_sales.h"
#include "api/client/union.h"
#include "api/client/users.h"

#include <gtest/gtest.h>

#include <optional>

namespace velto::api {
namespace {

using testing::jsonString;
using testing::parseJson;

// A model of every wire type, to exercise each codec once.
struct SampleModel
{
    std::optional<JsonValue> unusedAny;
    JsonValue anything;
    QList<qint64> counts;
    std::optional<ApiDateTime> endsAt;
    ApiMap<QString> labels;
    JsonObject meta;
    std::optional<double> rate;
    UserRole role;
    std::optional<QString> secret;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(SampleModel)
};

VELTO_API_FIELDS(SampleModel, field<&M::anything>("anything"), field<&M::counts>("counts"),
                 field<&M::endsAt>("ends_at"), field<&M::labels>("labels"), field<&M::meta>("meta"),
                 field<&M::rate>("rate"), field<&M::role>("role"),
                 field<&M::secret>("secret", kSecret))

SampleModel readSample(std::string_view json)
{
    return SampleModel::fromJson(parseJson(json).as_object());
}

// The path named by the decode failure of reading json, or "" when it reads.
std::string failurePath(std::string_view json)
{
    try {
        (void)readSample(json);
    } catch (const ApiException &failure) {
        EXPECT_EQ(failure.code(), QStringLiteral("decode"));
        return std::string(failure.details()->at("path").as_string());
    }
    return {};
}

TEST(ClientModel, ReadsEveryTypeAndWritesItBack)
{
    const SampleModel model = readSample(
        R"({"anything":[1,"x"],"counts":[1,2.0],"ends_at":"2026-03-01T11:30:00+02:00",)"
        R"("labels":{"en":"Cash","ar":"نقد"},"meta":{"k":true},"rate":14,"role":"teller","extra":1})");
    EXPECT_EQ(model.counts, (QList<qint64>{1, 2}));
    EXPECT_EQ(model.labels.keys(), (QList<QString>{"en", "ar"}));
    EXPECT_EQ(model.rate, 14.0);
    EXPECT_EQ(model.role, UserRole("teller"));
    EXPECT_FALSE(model.secret);
    EXPECT_EQ(
        jsonString(model.toJson()),
        R"({"anything":[1,"x"],"counts":[1,2],"ends_at":"2026-03-01T09:30:00.000Z",)"
        R"("labels":{"en":"Cash","ar":"نقد"},"meta":{"k":true},"rate":1.4E1,"role":"teller"})");
}

TEST(ClientModel, FailsAtTheFirstBadKeyInTableOrder)
{
    struct Row
    {
        const char *name;
        const char *json;
        const char *path;
    };
    const Row rows[] = {
        {"required text missing", R"({"counts":[],"meta":{}})", "SampleModel.role"},
        {"absent list reads empty, then the object", R"({"role":"x"})", "SampleModel.meta"},
        // counts comes before role alphabetically, so its failure wins.
        {"list item", R"({"counts":[1,2.5],"meta":{}})", "SampleModel.counts[]"},
        {"map value", R"({"labels":{"en":1},"meta":{},"role":"x"})", "SampleModel.labels{}"},
        {"enum must be text", R"({"meta":{},"role":3})", "SampleModel.role"},
        {"date-time", R"({"ends_at":"soon","meta":{},"role":"x"})", "SampleModel.ends_at"},
        {"nullable keys accept null", R"({"ends_at":null,"rate":null,"meta":{},"role":"x"})", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(failurePath(row.json), row.path);
    }
}

TEST(ClientModel, KeyOrderOfTheAnswerDoesNotMatter)
{
    // Keys are read in the order the object holds them; answers in another order, with unknown
    // keys between or keys missing, read the same.
    const std::string expected = jsonString(
        readSample(R"({"anything":1,"counts":[3],"meta":{"k":1},"rate":2.5,"role":"teller"})")
            .toJson());
    const char *rows[] = {
        R"({"role":"teller","rate":2.5,"meta":{"k":1},"counts":[3],"anything":1})",
        R"({"x":0,"anything":1,"y":0,"counts":[3],"meta":{"k":1},"z":[],"rate":2.5,"role":"teller"})",
        R"({"meta":{"k":1},"anything":1,"role":"teller","counts":[3],"rate":2.5})",
        R"({"counts":[3],"rate":2.5,"anything":1,"role":"teller","meta":{"k":1},"ends_at":null})",
    };
    for (const char *json : rows) {
        SCOPED_TRACE(json);
        EXPECT_EQ(jsonString(readSample(json).toJson()), expected);
    }
    // The first failure is still the first bad key of the table, not of the answer.
    EXPECT_EQ(failurePath(R"({"role":3,"meta":{},"counts":["a"]})"), "SampleModel.counts[]");
}

TEST(ClientModel, AKeyMatchesOnlyItselfWhateverItsLength)
{
    // Keys are compared a few bytes at a time: each length, one byte changed at each place, and
    // a key that is the start of another must not be taken for the field.
    const ModelSpec &spec = SampleModel::spec();
    const std::string keys[] = {"a",      "ab",      "abc",      "abcd",      "abcde",
                                "abcdef", "abcdefg", "abcdefgh", "abcdefghi", "abcdefghijklmnopq"};
    for (const std::string &key : keys) {
        SCOPED_TRACE(key);
        const ModelSpec one(
            "One",
            {ModelField{key, [](void *model) -> void * { return model; }, nullptr, nullptr, nullptr,
                        [](const void *, unsigned) { return true; }, kPlain}},
            nullptr);
        EXPECT_EQ(one.indexOf(key, 0), 0U);
        for (std::size_t at = 0; at < key.size(); ++at) {
            std::string changed = key;
            changed[at] = 'X';
            EXPECT_EQ(one.indexOf(changed, 0), 1U) << changed;
        }
        EXPECT_EQ(one.indexOf(key + "z", 0), 1U);
        EXPECT_EQ(one.indexOf(std::string_view(key).substr(0, key.size() - 1), 0), 1U);
    }
    // A table's own keys at a wrong guess are still found.
    EXPECT_EQ(spec.indexOf("role", 0), 6U);
    EXPECT_EQ(spec.indexOf("rolE", 6), spec.fields().size());
}

TEST(ClientModel, DecodedAnswersKeepNoMemoryOfTheParsedBody)
{
    // Answers are parsed into an arena that the next answer reuses: JSON kept by a model (any
    // value, an object) must live in memory of its own, or it would dangle or be overwritten.
    std::optional<SampleModel> model;
    {
        const ApiResponse response{
            200,
            {},
            QByteArray(R"({"anything":{"deep":["kept text that is long enough"]},)"
                       R"("meta":{"k":"another long text value"},"role":"teller"})")};
        model.emplace(AnswerDecoder<SampleModel>::decode(response, "get_sample"));
    }
    JsonObject meta = model->meta;
    const JsonValue deep = model->anything.at("deep");
    model.reset();
    // The next answer takes the same block and overwrites what the first left there.
    const ApiResponse next{200,
                           {},
                           QByteArray(R"({"anything":{"deep":["XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"]},)"
                                      R"("meta":{"k":"YYYYYYYYYYYYYYYYYYYYYYYY"},"role":"x"})")};
    const SampleModel other = AnswerDecoder<SampleModel>::decode(next, "get_sample");
    EXPECT_EQ(jsonString(deep), R"(["kept text that is long enough"])");
    EXPECT_EQ(jsonString(meta), R"({"k":"another long text value"})");
    // What is kept can still change, in memory that stays with it.
    meta["added"] = "a third long text value, after the answer";
    EXPECT_EQ(
        jsonString(meta),
        R"({"k":"another long text value","added":"a third long text value, after the answer"})");
    EXPECT_EQ(jsonString(other.meta), R"({"k":"YYYYYYYYYYYYYYYYYYYYYYYY"})");
}

TEST(ClientModel, ExplicitNullsWriteAbsentKeysAsNull)
{
    UpdateUserRequest request;
    request.name = QStringLiteral("Mona");
    EXPECT_EQ(jsonString(request.toJson()), R"({"name":"Mona"})");
    request.explicitNulls = {"phone", "email"};
    // Written in table order, not in the order the keys were listed.
    EXPECT_EQ(jsonString(request.toJson()), R"({"email":null,"name":"Mona","phone":null})");
    request.phone = QStringLiteral("0100");
    EXPECT_EQ(jsonString(request.toJson()), R"({"email":null,"name":"Mona","phone":"0100"})");
}

TEST(ClientModel, TextFormMasksSecretsButTheWireFormKeepsThem)
{
    CreateUserRequest request;
    request.name = "Ali";
    request.orgId = "o1";
    request.password = "hunter22";
    request.pin = "123456";
    request.role = UserRole("teller");
    const QString text = request.toString();
    EXPECT_EQ(text,
              "CreateUserRequest({name: Ali, org_id: o1, password: ***, pin: ***, role: teller})");
    EXPECT_EQ(PinSuggestion{"482913"}.toString(), "PinSuggestion({pin: ***})");
    // The wire form keeps the values.
    EXPECT_EQ(
        jsonString(request.toJson()),
        R"({"name":"Ali","org_id":"o1","password":"hunter22","pin":"123456","role":"teller"})");
}

TEST(ClientModel, TextFormOfValues)
{
    EXPECT_EQ(jsonText(parseJson(R"({"a":[1,2.5,14.0],"b":null,"c":"x y","d":{"e":false}})")),
              "{a: [1, 2.5, 14.0], b: null, c: x y, d: {e: false}}");
}

TEST(ClientModel, OpenEnumerationKeepsUnknownValues)
{
    const UserRole cashier = UserRole::fromJson("cashier");
    EXPECT_EQ(cashier.value(), "cashier");
    EXPECT_FALSE(cashier.isKnown());
    EXPECT_EQ(cashier, UserRole::fromJson("cashier"));
    EXPECT_FALSE(cashier == UserRole("teller"));
    EXPECT_TRUE(UserRole::fromJson("teller").isKnown());
    EXPECT_EQ(UserRole::known().size(), 6);
    EXPECT_EQ(UserRole::known().front(), "super_admin");
    EXPECT_EQ(pathSegment(UserRole("a/b")), "a%2Fb");

    const UserPublic user = UserPublic::fromJson(
        parseJson(R"({"id":"u","is_active":true,"name":"N","role":"cashier"})").as_object());
    EXPECT_EQ(jsonString(user.toJson()),
              R"({"id":"u","is_active":true,"name":"N","role":"cashier"})");
}

// A discriminated union and a union by key presence, as the service's chat frames and asset
// references use them.
struct FrameStarted
{
    QString id;
    static constexpr std::string_view kTag = "started";
    VELTO_API_MODEL(FrameStarted)
};
VELTO_API_FIELDS(FrameStarted, field<&M::id>("id"))

struct FrameDelta
{
    QString text;
    static constexpr std::string_view kTag = "delta";
    VELTO_API_MODEL(FrameDelta)
};
VELTO_API_FIELDS(FrameDelta, field<&M::text>("text"))

struct Frame : TaggedUnion<Frame, FrameStarted, FrameDelta>
{
    using TaggedUnion::TaggedUnion;
    static constexpr std::string_view kName = "Frame";
    static constexpr std::string_view kDiscriminator = "event";
};

// A series period is read once, at the decode: the zone's wall-clock date or hour, or nothing
// for a text that does not read (an instant with its zone, a date the calendar does not have);
// the point still decodes and keeps its text, so a page can leave it out.
TEST(ClientModel, SeriesPeriodsReadAsTheWallClockOrNothing)
{
    const auto wall = [](const char *utc) { return parseApiDateTime(utc); };
    const std::pair<const char *, std::optional<ApiDateTime>> cases[] = {
        {"2026-12-30", wall("2026-12-30T00:00:00Z")},
        {"2026-12-30T14:00:00", wall("2026-12-30T14:00:00Z")},
        {"2026-12-30T14:00", wall("2026-12-30T14:00:00Z")},
        {"2026-12-30T00:00:00Z", std::nullopt},
        {"2026-12-30T10:00:00+02:00", std::nullopt},
        {"2026-12-30T10:00:00-05:00", std::nullopt},
        {"not-a-date", std::nullopt},
        {"", std::nullopt},
        {"2026-02-30", std::nullopt},
        {"2026-13-01", std::nullopt},
        {"2026-12-30T25:00:00", std::nullopt},
        {"2026-12-30T14:00:00.000000000000000000000000000", std::nullopt},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text);
        const std::string json
            = std::string(R"({"addons":0,"discount":0,"line_items":0,"orders":0,"period":")") + text
              + R"(","revenue":0,"revenue_by_method":null,"tax":0,"voided":0})";
        const TimeseriesPoint point = TimeseriesPoint::fromJson(parseJson(json).as_object());
        EXPECT_EQ(point.period.text, QString::fromLatin1(text));
        EXPECT_EQ(point.period.wallClock, expected);
    }
}

TEST(ClientUnion, TaggedUnionPicksTheCaseByTag)
{
    const Frame delta = Frame::fromJson(parseJson(R"({"text":"hi","event":"delta"})").as_object());
    ASSERT_NE(delta.as<FrameDelta>(), nullptr);
    EXPECT_EQ(delta.as<FrameDelta>()->text, "hi");
    EXPECT_EQ(jsonString(delta.toJson()), R"({"event":"delta","text":"hi"})");
    EXPECT_EQ(delta.toString(), "FrameDelta({event: delta, text: hi})");

    // A case's reader failure names the case's own path.
    try {
        (void)Frame::fromJson(parseJson(R"({"event":"started"})").as_object());
        ADD_FAILURE() << "a started frame without id read";
    } catch (const ApiException &failure) {
        EXPECT_EQ(failure.details()->at("path").as_string(), "FrameStarted.id");
    }
}

TEST(ClientUnion, UnmatchedObjectsStayWholeInTheUnknownVariant)
{
    for (const char *json :
         {R"({"text":"hi"})", R"({"event":"stopped","n":1})", R"({"event":7})"}) {
        SCOPED_TRACE(json);
        const Frame frame = Frame::fromJson(parseJson(json).as_object());
        EXPECT_TRUE(frame.isUnknown());
        EXPECT_EQ(jsonString(frame.toJson()), jsonString(parseJson(json)));
    }
    EXPECT_EQ(Frame::fromJson(parseJson(R"({"n":1})").as_object()).toString(),
              "FrameUnknown({n: 1})");
}

TEST(ClientUnion, UnknownVariantOfADecodedAnswerOwnsItsObject)
{
    const ApiResponse response{
        200, {}, QByteArray(R"({"event":"stopped","why":"a text long enough"})")};
    const Frame frame = AnswerDecoder<Frame>::decode(response, "get_frame");
    ASSERT_TRUE(frame.isUnknown());
    EXPECT_EQ(jsonString(frame.toJson()), R"({"event":"stopped","why":"a text long enough"})");
}

struct JobRef
{
    QString jobId;
    QString status;
    VELTO_API_MODEL(JobRef)
};
VELTO_API_FIELDS(JobRef, field<&M::jobId>("job_id"), field<&M::status>("status"))

struct GroupRef
{
    QString groupId;
    VELTO_API_MODEL(GroupRef)
};
VELTO_API_FIELDS(GroupRef, field<&M::groupId>("group_id"))

struct RefProcessing : UnionWrapper<JobRef>
{
    static constexpr std::string_view kName = "RefProcessing";
    static constexpr std::string_view kMarkers[] = {"status", "job_id"};
};
struct RefReady : UnionWrapper<GroupRef>
{
    static constexpr std::string_view kName = "RefReady";
    static constexpr std::string_view kMarkers[] = {"group_id"};
};
struct Ref : KeyedUnion<Ref, RefProcessing, RefReady>
{
    using KeyedUnion::KeyedUnion;
    static constexpr std::string_view kName = "Ref";
};

TEST(ClientUnion, KeyedUnionTestsCasesInOrder)
{
    const Ref ready = Ref::fromJson(parseJson(R"({"group_id":"g","status":"x"})").as_object());
    ASSERT_NE(ready.as<RefReady>(), nullptr);
    EXPECT_EQ(jsonString(ready.toJson()), R"({"group_id":"g"})");
    EXPECT_EQ(ready.toString(), "RefReady({group_id: g})");

    const Ref processing
        = Ref::fromJson(parseJson(R"({"group_id":"g","status":"s","job_id":"j"})").as_object());
    ASSERT_NE(processing.as<RefProcessing>(), nullptr);
    EXPECT_EQ(processing.as<RefProcessing>()->value.jobId, "j");

    const Ref unknown = Ref::fromJson(parseJson(R"({"status":"s"})").as_object());
    EXPECT_TRUE(unknown.isUnknown());
    EXPECT_EQ(jsonString(unknown.toJson()), R"({"status":"s"})");
}

} // namespace
} // namespace velto::api
