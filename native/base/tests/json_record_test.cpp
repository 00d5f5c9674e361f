/*
 * Checks how C++ structs are read from and written to JSON through compile-time descriptions. A
 * Record specialisation gives each struct the name used in refusals and a tuple of its fields, and
 * EnumNames pairs enumerators with strings. The tests hand text to read_text, or a parsed value to
 * read_value, and compare the result or the refusal's wording; write_text covers the way back.
 * Tuple order matters, as it sets both the element order of the array form and the member order of
 * the output. A specialisation has to stand before the first test that uses it.
 */
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/json_record.h"

namespace velto::base::json::testing {

struct Column
{
    std::string header;
    // Null in the text leaves this empty and is no refusal.
    std::optional<double> width;
    std::optional<std::string> num_fmt;
};

struct Sheet
{
    std::string name;
    std::vector<Column> columns;
    // The initialisers here serve as defaults: a member missing from the object, or left off the
    // end of the array, keeps 7 or 8. The unsigned 32-bit type sets the range, so 4294967296 is
    // one too large.
    std::uint32_t header_row = 7;
    std::uint32_t first_data_row = 8;
    std::optional<std::vector<boost::json::value>> totals_row;
};

struct Limits
{
    std::optional<std::int64_t> max_amount;
    std::optional<std::int64_t> max_percent;
    bool own = false;
};

struct Envelope
{
    std::string kid;
    // Keys are text in JSON but numbers here, so there is one entry for each number and 9 sorts
    // before 10.
    std::map<std::uint16_t, Limits> limits;
    // The length is exact: three or five elements in the text are refused.
    std::array<std::uint64_t, 4> caps{};
    std::uint8_t kinds = 0;
    // Tells absent, null and a value apart, where an optional would fold the first two into one.
    Presence<std::string> note;
    std::vector<RawJson> rows;
};

// The counterpart of the lenient records: its Record turns down the array form and unknown
// members.
struct Strict
{
    int value = 0;
};

// A member optional in an object but needed in the array form, and a UUID.
struct Grant
{
    std::string id;
    std::optional<std::int64_t> amount;
    std::optional<std::int64_t> value;
    Uuid owner;
};

} // namespace velto::base::json::testing

namespace velto::base::json {

using namespace testing;

template<> struct Record<Column>
{
    // Refusals print this name and not the C++ one: a null element in columns gives "expected
    // struct ColumnSpec".
    static constexpr std::string_view name = "ColumnSpec";
    static constexpr auto fields
        = std::make_tuple(field("header", &Column::header), field("width", &Column::width),
                          field("num_fmt", &Column::num_fmt));
};

template<> struct Record<Sheet>
{
    static constexpr std::string_view name = "SheetSpec";
    // In the array form the position alone says which member is meant: ["S", [["H", 20]], 3] fills
    // name, columns and header_row. Moving an entry changes the meaning of such arrays.
    static constexpr auto fields = std::make_tuple(
        field("name", &Sheet::name), field("columns", &Sheet::columns),
        field("header_row", &Sheet::header_row), field("first_data_row", &Sheet::first_data_row),
        field("totals_row", &Sheet::totals_row));
};

template<> struct Record<Limits>
{
    static constexpr std::string_view name = "Limits";
    // IfAbsent drops an empty optional from the output and IfDefault drops own while it is false,
    // so a Limits with nothing set is written as {}.
    static constexpr auto fields
        = std::make_tuple(field("max_amount", &Limits::max_amount, Skip::IfAbsent),
                          field("max_percent", &Limits::max_percent, Skip::IfAbsent),
                          field("own", &Limits::own, Skip::IfDefault));
};

template<> struct Record<Envelope>
{
    static constexpr std::string_view name = "Envelope";
    // kid, caps and kinds must be present. kinds is the fourth entry, so an array needs at least
    // four elements, while note and rows may be left off.
    static constexpr auto fields = std::make_tuple(
        required("kid", &Envelope::kid), field("limits", &Envelope::limits),
        required("caps", &Envelope::caps), required("kinds", &Envelope::kinds),
        field("note", &Envelope::note, Skip::IfAbsent), field("rows", &Envelope::rows));
};

template<> struct Record<Grant>
{
    static constexpr std::string_view name = "Grant";
    // in_array lets amount be missing from an object but not from an array: ["g"] is refused and
    // ["g",null] is accepted. The two fields after it may be left off in both forms.
    static constexpr auto fields
        = std::make_tuple(required("id", &Grant::id), in_array("amount", &Grant::amount),
                          field("value", &Grant::value), field("owner", &Grant::owner));
};

template<> struct Record<Strict>
{
    static constexpr std::string_view name = "Strict";
    // An array is refused as a whole: [1] gives a refusal at column 0.
    static constexpr bool positional = false;
    // An unlisted member is refused by its name; Sheet, which does not set this, skips such a
    // member.
    static constexpr bool deny_unknown = true;
    static constexpr auto fields = std::make_tuple(field("value", &Strict::value));
};

namespace {

// Gives the refusal text, or "ok" when the text was read, so a case that is wrongly accepted shows
// up as a plain mismatch.
template<class T> std::string error_of(std::string_view text)
{
    auto r = read_text<T>(text);
    return r ? std::string("ok") : r.error().message();
}

TEST(JsonRecord, KeyedFormTakesDefaultsAndSkipsUnknownMembers)
{
    // logo is no field of Sheet, and its nested array and object have to be stepped over whole for
    // the members after it to be found.
    auto sheet = read_text<Sheet>(
        R"({"logo":{"deep":[1,{"x":null}]},"name":"Sales","columns":[{"header":"A","width":12},{"width":null,"num_fmt":"0.0%"}]})");
    ASSERT_TRUE(sheet) << sheet.error().message();
    EXPECT_EQ(sheet->name, "Sales");
    EXPECT_EQ(sheet->header_row, 7u);
    EXPECT_EQ(sheet->first_data_row, 8u);
    ASSERT_EQ(sheet->columns.size(), 2u);
    EXPECT_EQ(sheet->columns[0].width, 12.0);
    EXPECT_FALSE(sheet->columns[1].width);
    EXPECT_EQ(sheet->columns[1].num_fmt, "0.0%");
    EXPECT_FALSE(sheet->totals_row);
}

TEST(JsonRecord, RefusalsUseSerdeTexts)
{
    struct Row
    {
        const char *name;
        const char *text;
        const char *error;
    };
    // Columns count from 1, and a refused scalar is placed at its last character: in
    // {"header_row":7.5} the number fills columns 15 to 17. A repeated name is placed at the colon
    // after it, a map at the column before its brace, and a surplus element at that element. 7e0
    // counts as floating point although its value is whole, and it is printed as 7.0.
    const Row rows[] = {
        {"duplicate", R"({"name":"a","name":"b"})", "duplicate field `name` at line 1 column 19"},
        {"fraction for u32", R"({"header_row":7.5})",
         "invalid type: floating point `7.5`, expected u32 at line 1 column 17"},
        {"exponent for u32", R"({"header_row":7e0})",
         "invalid type: floating point `7.0`, expected u32 at line 1 column 17"},
        {"string for u32", R"({"header_row":"7"})",
         "invalid type: string \"7\", expected u32 at line 1 column 17"},
        {"negative for u32", R"({"header_row":-1})",
         "invalid value: integer `-1`, expected u32 at line 1 column 16"},
        {"too large for u32", R"({"header_row":4294967296})",
         "invalid value: integer `4294967296`, expected u32 at line 1 column 24"},
        {"null for text", R"({"name":null})",
         "invalid type: null, expected a string at line 1 column 12"},
        {"bool for list", R"({"columns":true})",
         "invalid type: boolean `true`, expected a sequence at line 1 column 15"},
        {"null record", R"({"columns":[null]})",
         "invalid type: null, expected struct ColumnSpec at line 1 column 16"},
        {"string for f64", R"({"columns":[{"width":"12"}]})",
         "invalid type: string \"12\", expected f64 at line 1 column 25"},
        {"map for text", R"({"name":{}})",
         "invalid type: map, expected a string at line 1 column 8"},
        {"too many positional", R"(["a",[],7,8,null,1])",
         "trailing characters at line 1 column 18"},
        {"trailing text", R"({} [])", "trailing characters at line 1 column 4"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(error_of<Sheet>(row.text), row.error);
    }
}

TEST(JsonRecord, PositionalFormFillsDefaultsAtTheEnd)
{
    // Three of the five elements are given, and the inner ["H", 20] is a Column in array form, so
    // the form works at both levels.
    auto sheet = read_text<Sheet>(R"(["S", [["H", 20]], 3])");
    ASSERT_TRUE(sheet) << sheet.error().message();
    EXPECT_EQ(sheet->name, "S");
    EXPECT_EQ(sheet->columns.at(0).header, "H");
    EXPECT_EQ(sheet->header_row, 3u);
    EXPECT_EQ(sheet->first_data_row, 8u);
    // A required field missing from the array form.
    EXPECT_EQ(error_of<Envelope>(R"(["k", {}])"),
              "invalid length 2, expected struct Envelope with 6 elements at line 1 column 9");
    EXPECT_EQ(error_of<Strict>("[1]"),
              "invalid type: sequence, expected struct Strict at line 1 column 0");
}

TEST(JsonRecord, AMemberCanBeOptionalInAnObjectYetNeededInTheArrayForm)
{
    const auto keyed = read_text<Grant>(R"({"id":"g"})");
    ASSERT_TRUE(keyed);
    EXPECT_FALSE(keyed->amount);
    // The refusal comes at the closing bracket, column 5, where it is known that no second element
    // follows.
    EXPECT_EQ(error_of<Grant>(R"(["g"])"),
              "invalid length 1, expected struct Grant with 4 elements at line 1 column 5");
    const auto positional = read_text<Grant>(R"(["g",null])");
    ASSERT_TRUE(positional);
    EXPECT_FALSE(positional->amount);
}

TEST(JsonRecord, UuidsReadInAnyOfTheirFormsAndAreWrittenLowerCaseHyphenated)
{
    const auto braced
        = read_text<Grant>(R"({"id":"g","owner":"{67E55044-10B1-426F-9247-BB680E5FE0C8}"})");
    ASSERT_TRUE(braced) << braced.error().message();
    // A search is enough here, because the output also holds the other members of the record.
    EXPECT_NE(write_text(*braced).find(R"("owner":"67e55044-10b1-426f-9247-bb680e5fe0c8")"),
              std::string::npos);
    EXPECT_NE(error_of<Grant>(R"({"id":"g","owner":12})")
                  .find("invalid type: integer `12`, expected a formatted UUID string"),
              std::string::npos);
    EXPECT_NE(error_of<Grant>(R"({"id":"g","owner":"x"})").find("UUID parsing failed: "),
              std::string::npos);
}

TEST(JsonRecord, RequiredFieldsAndPresence)
{
    // That a field is missing is known only when the object ends, so the position is the closing
    // brace at column 21.
    EXPECT_EQ(error_of<Envelope>(R"({"kid":"k","kinds":1})"),
              "missing field `caps` at line 1 column 21");
    // 18446744073709551615 is the largest unsigned 64-bit value. It must not pass through a double
    // on the way, as that would round it up to 2^64.
    auto absent
        = read_text<Envelope>(R"({"kid":"k","caps":[1,0,0,18446744073709551615],"kinds":255})");
    ASSERT_TRUE(absent) << absent.error().message();
    EXPECT_TRUE(absent->note.is_absent());
    EXPECT_EQ(absent->caps[3], UINT64_MAX);
    auto null_note = read_text<Envelope>(R"({"kid":"k","caps":[0,0,0,0],"kinds":0,"note":null})");
    ASSERT_TRUE(null_note);
    EXPECT_TRUE(null_note->note.is_null());
    auto valued = read_text<Envelope>(R"({"kid":"k","caps":[0,0,0,0],"kinds":0,"note":"n"})");
    ASSERT_TRUE(valued);
    EXPECT_EQ(valued->note.value(), "n");
    // Too few elements are noticed at the closing bracket, column 25; too many, in the next case,
    // at the fifth element, column 28.
    EXPECT_EQ(error_of<Envelope>(R"({"kid":"k","caps":[0,0,0],"kinds":0})"),
              "invalid length 3, expected an array of length 4 at line 1 column 25");
    EXPECT_EQ(error_of<Envelope>(R"({"kid":"k","caps":[0,0,0,0,0],"kinds":0})"),
              "trailing characters at line 1 column 28");
    EXPECT_EQ(error_of<Envelope>(R"({"kid":"k","caps":[0,0,0,0],"kinds":256})"),
              "invalid value: integer `256`, expected u8 at line 1 column 39");
    EXPECT_EQ(error_of<Strict>(R"({"value":1,"other":2})"),
              "unknown field `other`, expected one of `value` at line 1 column 19");
}

TEST(JsonRecord, NumberKeyedMapsTakeExactIntegerLiterals)
{
    // Five entries with four different keys, as 9 occurs twice. A repeated map key is no refusal,
    // unlike a repeated field name. [5] and [6] are Limits in array form and set max_amount.
    auto ok = read_text<Envelope>(
        R"({"kid":"k","caps":[0,0,0,0],"kinds":0,"limits":{"10":{"own":true},"9":[5],"65535":{},"0":{},"9":[6]}})");
    ASSERT_TRUE(ok) << ok.error().message();
    ASSERT_EQ(ok->limits.size(), 4u);
    EXPECT_EQ(ok->limits.begin()->first, 0);
    EXPECT_EQ(ok->limits.at(9).max_amount, 6); // the later entry replaces the earlier
    // A key has to be the plain decimal spelling of a number from 0 to 65535, without leading
    // zeros, sign, fraction, exponent or blanks. 65536 is one past the range.
    for (const char *key : {"007", "1.0", "1e2", "-1", "-0", "65536", "abc", " 1", "1 ", ""}) {
        SCOPED_TRACE(key);
        // The key is spliced in between the quotes, and the rest of the text is valid, so only the
        // key can cause the refusal.
        const std::string text = std::string(R"({"kid":"k","caps":[0,0,0,0],"kinds":0,"limits":{")")
                                 + key + R"(":{}}})";
        EXPECT_FALSE(read_text<Envelope>(text));
    }
}

TEST(JsonRecord, RawElementsKeepSourceText)
{
    // Blanks around the elements are dropped, but those inside the first object stay, and so does
    // the last zero of 1.50, which a number type would lose.
    auto env = read_text<Envelope>(
        R"({"kid":"k","caps":[0,0,0,0],"kinds":0,"rows":[ {"a" : 1.50}, "x" ]})");
    ASSERT_TRUE(env);
    ASSERT_EQ(env->rows.size(), 2u);
    EXPECT_EQ(env->rows[0].text, R"({"a" : 1.50})");
    EXPECT_EQ(env->rows[1].text, R"("x")");
}

TEST(JsonRecord, WriterSkipsAbsentAndDefaultMembers)
{
    EXPECT_EQ(write_text(Limits{}), "{}");
    EXPECT_EQ(write_text(Limits{std::nullopt, 5, true}), R"({"max_percent":5,"own":true})");
    // An explicit false and a null leave the same state as an empty object, so writing does not
    // bring them back.
    auto back = read_text<Limits>(R"({"own":false,"max_amount":null})");
    ASSERT_TRUE(back);
    EXPECT_EQ(write_text(*back), "{}");
    Envelope env;
    env.kid = "k\"1";
    // 10 goes in before 9 and is written after it, because the map orders keys as numbers; as
    // text, "10" would come first. rows has no skip rule and appears as [] although empty, while
    // the absent note is dropped.
    env.limits[10] = Limits{1, std::nullopt, false};
    env.limits[9] = Limits{};
    EXPECT_EQ(
        write_text(env),
        R"({"kid":"k\"1","limits":{"9":{},"10":{"max_amount":1}},"caps":[0,0,0,0],"kinds":0,"rows":[]})");
}

TEST(JsonRecord, ReadingFromAParsedValueGivesTheSameRefusalsWithoutPosition)
{
    // A parsed value carries no source positions, so the message ends before the line and column
    // that read_text adds.
    auto value = parse(R"({"name":"a","header_row":-1})");
    ASSERT_TRUE(value);
    auto sheet = read_value<Sheet>(*value);
    ASSERT_FALSE(sheet);
    EXPECT_EQ(sheet.error().message(), "invalid value: integer `-1`, expected u32");
    auto good = read_value<Envelope>(*parse(R"(["k",{"3":{"own":true}},[1,2,3,4],9])"));
    ASSERT_TRUE(good) << good.error().message();
    EXPECT_TRUE(good->limits.at(3).own);
    EXPECT_EQ(good->caps[2], 3u);
    // The key rules hold on this path too: 03 is refused for its leading zero.
    EXPECT_FALSE(read_value<Envelope>(*parse(R"(["k",{"03":{}},[1,2,3,4],9])")));
}

} // namespace
} // namespace velto::base::json

namespace velto::base::json {

enum class PayKind { Minutes, Piastres, DayFraction };
enum class Side { Left, Right };

template<> struct EnumNames<PayKind>
{
    static constexpr std::string_view name = "PayKind";
    // These strings are what appears in JSON, and a refusal lists them in this order.
    static constexpr std::array<std::pair<PayKind, std::string_view>, 3> values{
        {{PayKind::Minutes, "minutes"},
         {PayKind::Piastres, "piastres"},
         {PayKind::DayFraction, "day_fraction"}}};
};

template<> struct EnumNames<Side>
{
    static constexpr std::string_view name = "Side";
    // With two names a refusal says "expected `left` or `right`"; the three of PayKind give
    // "expected one of".
    static constexpr std::array<std::pair<Side, std::string_view>, 2> values{
        {{Side::Left, "left"}, {Side::Right, "right"}}};
};

namespace {

TEST(JsonRecord, EnumsAsStrings)
{
    EXPECT_EQ(read_text<std::vector<PayKind>>(R"(["day_fraction","minutes"])").value(),
              (std::vector<PayKind>{PayKind::DayFraction, PayKind::Minutes}));
    EXPECT_EQ(read_text<PayKind>(R"("hours")").error().message(),
              "unknown variant `hours`, expected one of `minutes`, `piastres`, `day_fraction` at "
              "line 1 column 7");
    EXPECT_EQ(read_text<Side>(R"("up")").error().message(),
              "unknown variant `up`, expected `left` or `right` at line 1 column 4");
    // A number is the wrong type and is not taken as an enumerator's index, although Side::Right
    // has the value 1.
    EXPECT_EQ(read_text<Side>("1").error().message(),
              "invalid type: integer `1`, expected variant identifier at line 1 column 1");
    EXPECT_EQ(write_text(std::vector<Side>{Side::Right}), R"(["right"])");
}

} // namespace
} // namespace velto::base::json

namespace velto::base::json {

// A queued request as the outbox keeps one: a body read the lenient way, a time that keeps its
// offset, a name-only variant.
struct Queued
{
    testing::Limits body;
    Presence<DateTime> at;
    // Stays Left when the member is missing, and is written even then, as its field has no skip
    // rule.
    Side side = Side::Left;
};

template<> struct Record<Queued>
{
    static constexpr std::string_view name = "Queued";
    // The custom fields change how a member is read: LastOfRepeated lets a later key inside the
    // body override an earlier one, and UnitVariant accepts a map with a single name whose value
    // is null.
    static constexpr auto fields = std::make_tuple(
        custom_field<LastOfRepeated<testing::Limits>>("body", &Queued::body, true),
        field("at", &Queued::at, Skip::IfAbsent),
        custom_field<UnitVariant<Side>>("side", &Queued::side));
};

namespace {

TEST(JsonRecord, QueuedBodiesTakeTheLastOfARepeatedKeyAndTimesKeepTheirOffset)
{
    auto read = read_text<Queued>(
        R"({"body":{"max_amount":1,"own":true,"max_amount":2},"at":"2026-03-10T14:00:00.5+02:00",)"
        R"("side":{"right":null}})");
    ASSERT_TRUE(read) << read.error().message();
    // max_amount occurs twice with own between: 2 wins and own is kept, so the repeat replaces one
    // member and not the whole body.
    EXPECT_EQ(read->body.max_amount, 2);
    EXPECT_TRUE(read->body.own);
    EXPECT_EQ(read->at.value().offset_minutes, 120);
    EXPECT_EQ(read->side, Side::Right);
    // side came in as a map and goes out as a bare string. The fraction .5 is padded to three
    // digits, and the time is not converted to UTC.
    EXPECT_EQ(write_text(*read), R"({"body":{"max_amount":2,"own":true},)"
                                 R"("at":"2026-03-10T14:00:00.500+02:00","side":"right"})");
    // A zero offset is written "Z" however it was read.
    EXPECT_EQ(write_text(*read_text<Queued>(R"({"body":{},"at":"2026-03-10T14:00:00+00:00"})")),
              R"({"body":{},"at":"2026-03-10T14:00:00Z","side":"left"})");

    // A date-time without an offset is refused; with its quotes the string fills columns 17 to 37.
    // A map for side must hold exactly one name, so none and two get the same message.
    const struct
    {
        const char *text;
        const char *error;
    } refusals[] = {
        // Around the body, a repeated key is still refused.
        {R"({"body":{},"body":{}})", "duplicate field `body` at line 1 column 18"},
        // A refusal inside the body is placed at the body's last byte.
        {R"({"body":{"max_amount":"x"}})",
         "invalid type: string \"x\", expected i64 at line 1 column 26"},
        {R"({"body":{},"at":"2026-03-10T14:00:00"})",
         "invalid value: string \"2026-03-10T14:00:00\", expected an RFC 3339 date-time at line "
         "1 column 37"},
        {R"({"body":{},"at":5})", "invalid type: integer `5`, expected an RFC 3339 date-time"},
        {R"({"body":{},"side":{}})", "invalid value: map, expected map with a single key"},
        {R"({"body":{},"side":{"left":null,"right":null}})",
         "invalid value: map, expected map with a single key"},
        {R"({"body":{},"side":{"left":true}})",
         "invalid type: boolean `true`, expected unit variant"},
        {R"({"body":{},"side":{"up":null}})", "unknown variant `up`, expected `left` or `right`"},
        {R"({"body":{},"side":5})", "invalid type: integer `5`, expected string or map"},
    };
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.text);
        const auto got = error_of<Queued>(r.text);
        // rfind with position 0 can match only at the very start, which makes this a prefix check.
        // Entries that give no position therefore match whatever follows.
        EXPECT_EQ(got.rfind(r.error, 0), 0u) << got;
    }
}

} // namespace

// A count that may be left out but is never null.
struct Counted
{
    // Empty can only mean that the member was left out, since null is refused on reading.
    std::optional<std::int64_t> count;
};

template<> struct Record<Counted>
{
    static constexpr std::string_view name = "Counted";
    // A plain optional field takes null as empty; with NonNull, null gets the refusal of the bare
    // integer type, "expected i64".
    static constexpr auto fields = std::make_tuple(
        custom_field<NonNull<std::int64_t>>("count", &Counted::count, false, Skip::IfAbsent));
};

namespace {

TEST(JsonRecord, ANonNullMemberMayBeLeftOutButNeverNull)
{
    EXPECT_EQ(read_text<Counted>(R"({"count":3})")->count, 3);
    EXPECT_EQ(read_text<Counted>("{}")->count, std::nullopt);
    const auto got = error_of<Counted>(R"({"count":null})");
    EXPECT_EQ(got.rfind("invalid type: null, expected i64", 0), 0u) << got;
    EXPECT_EQ(write_text(Counted{5}), R"({"count":5})");
    EXPECT_EQ(write_text(Counted{}), "{}");
}

} // namespace
} // namespace velto::base::json
