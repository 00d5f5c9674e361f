// The workbook writer: a workbook description and an optional logo become the bytes of an XLSX
// file. Invalid-input errors are faults of the description; internal errors are refusals of the
// XLSX writer. Each call owns everything it touches; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "bridge/sheets/workbook_spec.h"

namespace velto::bridge {

[[nodiscard]] base::Result<std::vector<std::uint8_t>>
write_workbook(std::string_view description, std::optional<std::span<const std::uint8_t>> logo);

[[nodiscard]] base::Result<std::vector<std::uint8_t>>
write_workbook(const WorkbookSpec &spec, std::optional<std::span<const std::uint8_t>> logo);

// The tab name of a sheet: forbidden characters dropped, at most 31 characters, "Sheet<p>" when
// blank, made unique against `used` (ASCII case ignored) and recorded there.
[[nodiscard]] std::string sheet_tab_name(std::string_view name, std::size_t position,
                                         std::vector<std::string> &used);

// The cached result of a totals formula: only a SUM over part of one column of the data rows.
// `column` is 1-based; the sum is the decimal its terms add up to (rounded to their decimal
// places); the text is whole below 1e15, else the shortest round-trip form.
[[nodiscard]] std::optional<double>
sum_total(std::string_view formula, const std::vector<std::vector<boost::json::value>> &rows,
          std::uint32_t first_data_row, std::uint64_t column);
[[nodiscard]] std::optional<std::string>
sum_result(std::string_view formula, const std::vector<std::vector<boost::json::value>> &rows,
           std::uint32_t first_data_row, std::uint64_t column);

} // namespace velto::bridge
