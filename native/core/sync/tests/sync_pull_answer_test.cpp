// The pull answer: control members, changes and checksums as records, rows of `data` kept as
// exact slices of the body.
#include "core/sync/pull_answer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace velto::core;

namespace {

// These members carry no outer braces so that answer() can put more after them. Leaving out `full`
// or `server_time` makes an answer fail, as the table of malformed answers shows, so the tests of
// optional members start from here.
const std::string kBase
    = R"("full":false,"has_more":false,"server_time":"2026-01-02T03:04:05+02:00")";
const std::string kId = "67e55044-10b1-426f-9247-bb680e5fe0c8";

// The comma is added only when there are members to follow, since a trailing comma would not be
// valid JSON. The given members come after the base, so one that repeats a base member is the
// later of the two: answer(R"("has_more":true)") holds has_more as false and then as true.
std::string answer(const std::string &members)
{
    return "{" + kBase + (members.empty() ? "" : "," + members) + "}";
}

TEST(PullAnswer, TheSmallestAnswerLeavesEveryOptionalMemberEmpty)
{
    // Blanks before the object and a newline after it must not matter, while any other text after
    // the closing brace is refused (see the row "trailing text").
    auto decoded = pull_response_from_json("  " + answer("") + "\n");
    ASSERT_TRUE(decoded) << decoded.error().message();
    const PullResponse &r = decoded->response;
    EXPECT_FALSE(r.full);
    EXPECT_FALSE(r.has_more);
    EXPECT_EQ(r.server_time, "2026-01-02T03:04:05+02:00");
    // One present member is enough to make the whole expression true, so a failure here says that
    // something was set but not which member it was.
    EXPECT_FALSE(r.asset_bundle || r.changes || r.checksums || r.ledger_window || r.next
                 || r.resync_required || r.since || r.snapshot_cursor || r.types);
    EXPECT_FALSE(decoded->data);
}

TEST(PullAnswer, MembersAndNestedRecordsAreRead)
{
    // The text is broken at each kId, and neighbouring literals without a plus are joined before
    // the plus applies. `extra` inside a change and `unknown` at the top level belong to no record
    // and must be skipped at both depths without disturbing the members around them.
    const std::string body = answer(
        R"("changes":[{"type":"tickets","id":")" + kId
        + R"(","op":"delete","seq":41,"data":null},{"type":"menu","id":")" + kId
        + R"(","op":"upsert","seq":42,"data":{"a":1},"extra":true}],)"
          R"("checksums":{"menu":{"checksum":"ab","count":3}},"next":42,"since":-1,)"
          R"("snapshot_cursor":{"after_seq":7,"horizon":90,"started_at":"s","window_from":"w"},)"
          R"("ledger_window":{"from":"2026-01-01"},"resync_required":null,"types":["menu"],)"
          R"("asset_bundle":{"bytes":10,"seq":3,"sha256":"ff","url":"/a"},"unknown":[1,{"x":2}])");
    auto decoded = pull_response_from_json(body);
    ASSERT_TRUE(decoded) << decoded.error().message();
    const PullResponse &r = decoded->response;
    ASSERT_TRUE(r.changes);
    ASSERT_EQ(r.changes->size(), 2u);
    EXPECT_EQ((*r.changes)[0].op, "delete");
    // A change must have its `data` member, but the member may be null: here it reads as a JSON
    // null, while a change without it is refused as a missing field.
    EXPECT_TRUE((*r.changes)[0].data.is_null());
    EXPECT_EQ((*r.changes)[1].id.hyphenated(), kId);
    EXPECT_EQ((*r.changes)[1].seq, 42);
    EXPECT_EQ((*r.changes)[1].data.at("a").as_int64(), 1);
    EXPECT_EQ(r.checksums->at("menu"), (TypeChecksum{"ab", 3}));
    // An empty optional equals no value, so comparing the optional itself checks in one step that
    // the member was read and that it holds 42. The comparisons of since, the cursor, the window,
    // types and the bundle below work the same way.
    EXPECT_EQ(r.next, 42);
    EXPECT_EQ(r.since, -1);
    // All four values differ, so two members of the same type read into each other's place, such
    // as after_seq and horizon, would show.
    EXPECT_EQ(r.snapshot_cursor, (SnapshotCursor{7, 90, "s", "w"}));
    EXPECT_EQ(r.ledger_window, (LedgerWindow{"2026-01-01"}));
    // Null for an optional member reads as if the member were absent.
    EXPECT_FALSE(r.resync_required);
    EXPECT_EQ(r.types, (std::vector<std::string>{"menu"}));
    EXPECT_EQ(r.asset_bundle, (AssetBundleRef{10, 3, "ff", "/a"}));
}

TEST(PullAnswer, RowsKeepTheirExactTextAndOrder)
{
    // Each expected row is the source text between the separators: the first menu row keeps both
    // spaces after `2,` and has b before a, the blanks around it are dropped, and the string row
    // keeps its quotes. Parsing a row and writing it out again would break this.
    const struct
    {
        const char *name;
        std::string data;
        // No value and an empty PullData are different results: `"data":null` gives the first and
        // `"data":{}` the second.
        std::optional<PullData> rows;
    } rows[] = {
        {"null data", R"("data":null)", std::nullopt},
        {"empty data", R"("data":{})", PullData{}},
        {"rows of any kind, spacing kept",
         R"("data":{"menu":[ {"b": 2,  "a":1} ,7,"x",[1]],"floors":[]})",
         PullData{{"menu", {R"({"b": 2,  "a":1})", "7", R"("x")", "[1]"}}, {"floors", {}}}},
        {"a repeated type keeps its last rows", R"("data":{"menu":[1],"menu":[2]})",
         PullData{{"menu", {"2"}}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The body stays alive in a named local through the comparison, so the check holds whether
        // or not the rows own their text.
        const std::string body = answer(row.data);
        auto decoded = pull_response_from_json(body);
        ASSERT_TRUE(decoded) << decoded.error().message();
        EXPECT_EQ(decoded->data, row.rows);
    }
}

TEST(PullAnswer, ARepeatedTopLevelMemberCountsOnceWithItsLastValue)
{
    // On its own "bad" is refused for `next`, as a row of the malformed table shows, so this
    // passes only if the earlier value is dropped before it is read as a number. Members repeated
    // inside a change or a checksum are treated differently: they are an error.
    auto decoded = pull_response_from_json(answer(R"("next":"bad","next":5,"has_more":true)"));
    ASSERT_TRUE(decoded) << decoded.error().message();
    EXPECT_EQ(decoded->response.next, 5);
    EXPECT_TRUE(decoded->response.has_more);
}

// The ledger window and the checksums read in their keyed and positional forms, through the
// one record layer; a change's id reads through the one UUID codec, in any standard text form.
TEST(PullAnswer, WindowChecksumsAndChangeIdsReadAsTheirRecordsSay)
{
    // Two lines run through these rows. Null is accepted for the window as a whole but not for its
    // `from`. An array with too few elements is refused by its length, one with too many as
    // trailing input. A count of 1.0 is refused although its value is whole.
    const struct
    {
        const char *name;
        std::string members;
        // A null pointer marks acceptance because an empty string could not: it would be found in
        // any message.
        const char *refusal; // none: reads
    } rows[] = {
        {"window with another key", R"("ledger_window":{"from":"x","to":5})", nullptr},
        {"window as an array", R"("ledger_window":["x"])", nullptr},
        {"null window", R"("ledger_window":null)", nullptr},
        {"empty window", R"("ledger_window":{})", "missing field `from`"},
        {"window from null", R"("ledger_window":{"from":null})", "invalid type: null"},
        {"empty window array", R"("ledger_window":[])",
         "invalid length 0, expected struct LedgerWindow with 1 element"},
        {"window array too long", R"("ledger_window":["x","y"])", "trailing"},
        {"window a number", R"("ledger_window":5)", "expected struct LedgerWindow"},
        {"checksum as an array", R"("checksums":{"order":["ab",3]})", nullptr},
        {"checksums an array", R"("checksums":[])", "expected a map"},
        {"checksum without count", R"("checksums":{"order":{"checksum":"ab"}})",
         "missing field `count`"},
        {"checksum without checksum", R"("checksums":{"order":{"count":3}})",
         "missing field `checksum`"},
        {"checksum array of one", R"("checksums":{"order":["ab"]})",
         "invalid length 1, expected struct TypeChecksum with 2 elements"},
        {"count with a fraction", R"("checksums":{"order":{"checksum":"ab","count":1.0}})",
         "invalid type"},
        {"change id in braces, upper case",
         R"("changes":[{"type":"t","id":"{67E55044-10B1-426F-9247-BB680E5FE0C8}","op":"x","seq":1,"data":null}])",
         nullptr},
        {"change id not a UUID", R"("changes":[{"type":"t","id":"42","op":"x","seq":1,"data":1}])",
         "UUID parsing failed: "},
        {"change id a number", R"("changes":[{"type":"t","id":42,"op":"x","seq":1,"data":1}])",
         "expected a formatted UUID string"},
        {"cursor as an array", R"("snapshot_cursor":[1,2,"s","w"])", nullptr},
        {"bundle as an array", R"("asset_bundle":[10,3,"ff","/a"])", nullptr},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto decoded = pull_response_from_json(answer(row.members));
        if (!row.refusal) {
            EXPECT_TRUE(decoded) << decoded.error().message();
            continue;
        }
        ASSERT_FALSE(decoded);
        EXPECT_NE(decoded.error().message().find(row.refusal), std::string::npos)
            << decoded.error().message();
    }
    // The second `order` entry is keyed, with count before checksum and an extra member, so it
    // also shows that key order is free and that unknown keys are skipped. The count of -1 shows
    // that negative counts are read as they stand.
    auto read = pull_response_from_json(answer(
        R"("ledger_window":["x"],"checksums":{"order":["ab",3],"menu":{"checksum":"m","count":-1},)"
        R"("order":{"count":4,"checksum":"cd","extra":[1,2]}},)"
        R"("changes":[{"type":"t","id":"{67E55044-10B1-426F-9247-BB680E5FE0C8}","op":"x","seq":1,"data":null}])"));
    ASSERT_TRUE(read) << read.error().message();
    EXPECT_EQ(read->response.ledger_window, (LedgerWindow{"x"}));
    // The same type twice keeps the second entry.
    EXPECT_EQ(*read->response.checksums,
              (std::map<std::string, TypeChecksum>{{"menu", {"m", -1}}, {"order", {"cd", 4}}}));
    // The id came in braces and upper case; hyphenated() gives the plain lower-case form, so equal
    // ids compare equal however they were sent.
    EXPECT_EQ(read->response.changes->at(0).id.hyphenated(), kId);

    // The array forms hold the members in declaration order: a change's data first.
    auto arrays = pull_response_from_json(
        answer(R"("changes":[[{"a":1},")" + kId
               + R"(","upsert",-1,"menu"]],)"
                 R"("snapshot_cursor":[1,2,"s","w"],"asset_bundle":[10,3,"ff","/a"])"));
    ASSERT_TRUE(arrays) << arrays.error().message();
    // By position the array reads as data, id, op, seq, type, so -1 is the seq and "menu" the
    // type. Moving a member within the record's declaration would change what this form means.
    const PullChange &change = arrays->response.changes->at(0);
    EXPECT_EQ(change.type, "menu");
    EXPECT_EQ(change.seq, -1);
    EXPECT_EQ(change.data.at("a").as_int64(), 1);
    EXPECT_EQ(arrays->response.snapshot_cursor, (SnapshotCursor{1, 2, "s", "w"}));
    EXPECT_EQ(arrays->response.asset_bundle->url, "/a");
}

TEST(PullAnswer, MalformedAnswersFailWholeAndNameTheFault)
{
    // This change is valid by itself and stands before a faulty one in the last check, so the
    // failure there can come only from its neighbour.
    const std::string change
        = R"({"type":"t","id":")" + kId + R"(","op":"upsert","seq":1,"data":1})";
    // 9223372036854775808 is one more than the largest signed 64-bit integer, so it must be
    // refused and not wrapped to a negative number. The 200 nested arrays sit under a member no
    // record knows, which shows that skipped values count towards the depth limit too.
    const struct
    {
        const char *name;
        std::string body;
        // An empty text is found in every message, so those rows check the error's kind and prefix
        // alone.
        const char *names;
    } rows[] = {
        {"empty body", "", ""},
        {"an array", "[]", ""},
        {"trailing text", answer("") + "x", "trailing"},
        {"missing full", R"({"has_more":false,"server_time":"t"})", "missing field `full`"},
        {"missing server_time", R"({"full":false,"has_more":false})",
         "missing field `server_time`"},
        {"null required member", R"({"full":null,"has_more":false,"server_time":"t"})", "`full`"},
        {"boolean as a string", R"({"full":"true","has_more":false,"server_time":"t"})", "`full`"},
        {"next with a fraction", answer(R"("next":12.0)"), "`next`"},
        {"next as a string", answer(R"("next":"12")"), "`next`"},
        {"next past 64 bits", answer(R"("next":9223372036854775808)"), "`next`"},
        {"data of one type an object", answer(R"("data":{"menu":{}})"), ""},
        {"data an array", answer(R"("data":[])"), ""},
        {"change id not a UUID",
         answer(R"("changes":[{"type":"t","id":"42","op":"upsert","seq":1,"data":1}])"),
         "`changes`"},
        {"duplicate member in a change",
         answer(R"("changes":[{"type":"t","type":"u","id":")" + kId
                + R"(","op":"x","seq":1,"data":1}])"),
         "duplicate field `type`"},
        {"missing member in a change",
         answer(R"("changes":[{"type":"t","id":")" + kId + R"(","op":"x","seq":1}])"),
         "missing field `data`"},
        {"duplicate member in a checksum",
         answer(R"("checksums":{"m":{"checksum":"a","count":1,"count":2}})"),
         "duplicate field `count`"},
        {"cursor missing a member",
         answer(R"("snapshot_cursor":{"after_seq":1,"horizon":2,"started_at":"s"})"),
         "missing field `window_from`"},
        {"cursor array of three", answer(R"("snapshot_cursor":[1,2,"s"])"),
         "invalid length 3, expected struct SnapshotCursor with 4 elements"},
        {"bundle array of five", answer(R"("asset_bundle":[10,3,"ff","/a","x"])"), "trailing"},
        {"change array of four", answer(R"("changes":[[null,")" + kId + R"(","delete",1]])"),
         "invalid length 4, expected struct PullChange with 5 elements"},
        {"nesting past the limit",
         answer(R"("unknown":)" + std::string(200, '[') + std::string(200, ']')),
         "recursion limit"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto decoded = pull_response_from_json(row.body);
        ASSERT_FALSE(decoded);
        EXPECT_EQ(decoded.error().kind(), CoreError::Kind::internal);
        // rfind with position 0 can match only at the start, so this is a test for the prefix.
        EXPECT_EQ(decoded.error().message().rfind("decode: ", 0), 0u) << decoded.error().message();
        EXPECT_NE(decoded.error().message().find(row.names), std::string::npos)
            << decoded.error().message();
    }
    // A valid change next to the faulty one does not rescue the answer.
    EXPECT_FALSE(pull_response_from_json(answer(
        R"("changes":[)" + change + R"(,{"type":"t","id":"x","op":"a","seq":1,"data":1}])")));
}

} // namespace
