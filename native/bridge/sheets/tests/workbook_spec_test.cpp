#include "bridge/sheets/workbook_spec.h"

#include <gtest/gtest.h>

namespace velto::bridge {
namespace {

TEST(WorkbookSpec, AbsentFieldsTakeTheirDefaultsAndUnknownMembersAreSkipped)
{
    auto spec = read_workbook_spec(
        R"({"logo_url":"x","palette":{"zebra":"#112233","border":"FFD7E0E1"},"sheets":[{"name":"S","logo":1}]})");
    ASSERT_TRUE(spec) << spec.error().text();
    EXPECT_FALSE(spec->creator);
    EXPECT_FALSE(spec->rtl);
    EXPECT_EQ(spec->palette.zebra, "#112233");
    EXPECT_EQ(spec->palette.brand, "FF0D6273");
    EXPECT_EQ(spec->palette.muted, "FF76828B");
    ASSERT_EQ(spec->sheets.size(), 1u);
    EXPECT_EQ(spec->sheets[0].header_row, 7u);
    EXPECT_EQ(spec->sheets[0].first_data_row, 8u);
    EXPECT_FALSE(spec->sheets[0].totals_row);
}

TEST(WorkbookSpec, PositionalFormAndAnyJsonCellValues)
{
    auto spec = read_workbook_spec(
        R"(["me",[],true,[["N","T","",[["H",12,"0.0"]],[],[],[[1,"a",true,null,{}]]]]])");
    ASSERT_TRUE(spec) << spec.error().text();
    EXPECT_EQ(spec->creator, "me");
    EXPECT_TRUE(spec->rtl);
    const SheetSpec &s = spec->sheets.at(0);
    EXPECT_EQ(s.columns.at(0).width, 12.0);
    EXPECT_EQ(s.columns.at(0).num_fmt, "0.0");
    EXPECT_EQ(s.rows.at(0).size(), 5u);
    EXPECT_TRUE(s.rows[0][4].is_object());
}

TEST(WorkbookSpec, RefusalsNameTheFaultAndItsPosition)
{
    struct Case
    {
        const char *text;
        const char *message;
    };
    const Case cases[] = {
        {"{", "EOF while parsing"},
        {"{} x", "trailing characters at line 1 column 4"},
        {R"({"sheets":[{"title":"a","title":"b"}]})", "duplicate field `title`"},
        {R"({"sheets":[{"header_row":7.5}]})", "invalid type: floating point `7.5`, expected u32"},
        {R"({"sheets":[{"header_row":"7"}]})", "expected u32"},
        {R"({"sheets":[{"header_row":-1}]})", "invalid value: integer `-1`, expected u32"},
        {R"({"sheets":[{"header_row":4294967296}]})", "invalid value"},
        {R"({"palette":null})", "invalid type: null, expected struct Palette"},
        {R"({"palette":{"brand":null}})", "expected a string"},
        {R"({"rtl":1})", "expected a boolean"},
        {R"({"sheets":[{"columns":[{"width":"wide"}]}]})", "expected f64"},
        {R"({"sheets":[{"rows":[5]}]})", "expected a sequence"},
        {R"(["a",[],false,[],1])", "trailing characters"},

    };
    const std::string deep = R"({"x":)" + std::string(127, '[') + std::string(127, ']') + "}";
    const std::string deep_ok = R"({"x":)" + std::string(126, '[') + std::string(126, ']') + "}";
    EXPECT_TRUE(read_workbook_spec(deep_ok)) << "127 levels counting the outermost";
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back({deep.c_str(), "recursion limit exceeded"});
    for (const auto &c : all) {
        auto spec = read_workbook_spec(c.text);
        ASSERT_FALSE(spec) << c.text;
        EXPECT_TRUE(spec.error().is_invalid_input());
        EXPECT_NE(spec.error().message().find(c.message), std::string::npos)
            << c.text << " gave " << spec.error().message();
        EXPECT_NE(spec.error().message().find(" at line "), std::string::npos) << c.text;
    }
}

TEST(WorkbookSpec, ColourTexts)
{
    const std::pair<const char *, std::optional<std::uint32_t>> cases[] = {
        {"FF0D6273", 0x0D6273},   {"0D6273", 0x0D6273},
        {"#0d6273", 0x0D6273},    {" ##0D6273 ", 0x0D6273},
        {"0D627", std::nullopt},  {"GG0D6273", 0x0D6273}, // the alpha pair is dropped unread
        {"0D627Z", std::nullopt}, {"0D62é", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[text, rgb] : cases)
        EXPECT_EQ(parse_colour(text), rgb) << text;
}

TEST(WorkbookSpec, ColumnLetters)
{
    const std::pair<const char *, std::optional<std::uint64_t>> cases[] = {
        {"A", 1},           {"z", 26},
        {"AA", 27},         {"AZ", 52},
        {" c ", 3},         {"XFD", 16384},
        {"XFE", 16385},     {"A1", std::nullopt},
        {"", std::nullopt}, {"A B", std::nullopt},
    };
    for (const auto &[text, col] : cases)
        EXPECT_EQ(parse_column_letters(text), col) << text;
    EXPECT_GT(*parse_column_letters(std::string(40, 'Z')),
              16384u); // saturates, still refused later
}

} // namespace
} // namespace velto::bridge
