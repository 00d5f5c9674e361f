#pragma once
// Column sorting of the data table: a typed key per cell (none, a number, a text), the stable
// order of a column's rows by it, and the value a figure's text stands for.

#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace velto::kit {

// None sorts last whichever way; numbers come before texts; texts compare in natural,
// case-insensitive order ("T2" before "T10").
using DashSortKey = std::variant<std::monostate, double, QString>;

enum class DashSortOrder { Ascending, Descending };

struct DashSort
{
    QString column;
    DashSortOrder order = DashSortOrder::Ascending;

    friend bool operator==(const DashSort &, const DashSort &) = default;
};

// The row indexes 0 … keys.size() − 1 ordered by their keys; equal keys keep their order, and
// rows without a key follow the others in their order, both ways.
[[nodiscard]] std::vector<int> dashSortedRows(const std::vector<DashSortKey> &keys,
                                              DashSortOrder order);

// The number a figure's text shows ("−1,250.50 EGP", "١٢٫٥٪", "12%"): Western or Arabic-Indic
// digits, one decimal point, a minus sign before them; none when the text holds no digit.
[[nodiscard]] std::optional<double> dashFigureValue(const QString &text);

// What a header press makes of the sort: ascending on a new column, then descending, then none
// (the rows' own order).
[[nodiscard]] std::optional<DashSort> dashNextSort(const std::optional<DashSort> &current,
                                                   const QString &column);

} // namespace velto::kit
