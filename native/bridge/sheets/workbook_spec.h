// The workbook description: the JSON text the app sends with every spreadsheet export, read
// whole into records before anything is written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <boost/json/value.hpp>

#include "base/error.h"
#include "base/json_record.h"

namespace velto::bridge {

struct Palette
{
    std::string brand = "FF0D6273";
    std::string accent = "FF2E94A6";
    std::string white = "FFFFFFFF";
    std::string zebra = "FFEDF2F3";
    std::string text = "FF14181E";
    std::string muted = "FF76828B";
};

struct ColumnSpec
{
    std::string header;
    std::optional<double> width;
    std::optional<std::string> num_fmt;
};

struct StatSpec
{
    std::string label;
    boost::json::value value;
    std::string from_col;
    std::string to_col;
    std::optional<std::string> num_fmt;
};

struct SheetSpec
{
    std::string name;
    std::string title;
    std::string subtitle;
    std::vector<ColumnSpec> columns;
    std::vector<double> padding_widths;
    std::vector<StatSpec> stats;
    std::vector<std::vector<boost::json::value>> rows;
    std::optional<std::vector<boost::json::value>> totals_row;
    std::uint32_t header_row = 7;
    std::uint32_t first_data_row = 8;
};

struct WorkbookSpec
{
    std::optional<std::string> creator;
    Palette palette;
    bool rtl = false;
    std::vector<SheetSpec> sheets;
};

// Reads the whole description; a refusal is an invalid-input error whose message ends with
// " at line L column C".
[[nodiscard]] base::Result<WorkbookSpec> read_workbook_spec(std::string_view text);

// A colour text as 0xRRGGBB: trimmed, leading "#"s dropped, an alpha pair of an eight-character
// text dropped, then exactly six hex digits.
[[nodiscard]] std::optional<std::uint32_t> parse_colour(std::string_view text);

// Column letters (trimmed, ASCII letters, bijective base 26) as a 1-based column number; none
// when the text is no column letters. Numbers beyond any worksheet saturate.
[[nodiscard]] std::optional<std::uint64_t> parse_column_letters(std::string_view text);

} // namespace velto::bridge

template<> struct velto::base::json::Record<velto::bridge::Palette>
{
    using T = velto::bridge::Palette;
    static constexpr std::string_view name = "Palette";
    static constexpr auto fields = std::make_tuple(
        field("brand", &T::brand), field("accent", &T::accent), field("white", &T::white),
        field("zebra", &T::zebra), field("text", &T::text), field("muted", &T::muted));
};

template<> struct velto::base::json::Record<velto::bridge::ColumnSpec>
{
    using T = velto::bridge::ColumnSpec;
    static constexpr std::string_view name = "ColumnSpec";
    static constexpr auto fields = std::make_tuple(
        field("header", &T::header), field("width", &T::width), field("num_fmt", &T::num_fmt));
};

template<> struct velto::base::json::Record<velto::bridge::StatSpec>
{
    using T = velto::bridge::StatSpec;
    static constexpr std::string_view name = "StatSpec";
    static constexpr auto fields = std::make_tuple(
        field("label", &T::label), field("value", &T::value), field("from_col", &T::from_col),
        field("to_col", &T::to_col), field("num_fmt", &T::num_fmt));
};

template<> struct velto::base::json::Record<velto::bridge::SheetSpec>
{
    using T = velto::bridge::SheetSpec;
    static constexpr std::string_view name = "SheetSpec";
    static constexpr auto fields = std::make_tuple(
        field("name", &T::name), field("title", &T::title), field("subtitle", &T::subtitle),
        field("columns", &T::columns), field("padding_widths", &T::padding_widths),
        field("stats", &T::stats), field("rows", &T::rows), field("totals_row", &T::totals_row),
        field("header_row", &T::header_row), field("first_data_row", &T::first_data_row));
};

template<> struct velto::base::json::Record<velto::bridge::WorkbookSpec>
{
    using T = velto::bridge::WorkbookSpec;
    static constexpr std::string_view name = "WorkbookSpec";
    static constexpr auto fields
        = std::make_tuple(field("creator", &T::creator), field("palette", &T::palette),
                          field("rtl", &T::rtl), field("sheets", &T::sheets));
};
