// The constant text tables of the native core, looked up by dotted key byte for byte. The texts
// live as long as the program; lookups allocate nothing and take no lock (any thread).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace velto::core {

struct TextRow
{
    std::string_view key;
    std::string_view text;
};

// The English text of a key; none when the table has no such row.
[[nodiscard]] std::optional<std::string_view> english_text(std::string_view key);
// The Arabic text of a key; none when the table has no such row.
[[nodiscard]] std::optional<std::string_view> arabic_text(std::string_view key);

// Every row, for checks over the whole tables.
[[nodiscard]] const TextRow *english_rows(std::size_t &count);
[[nodiscard]] const TextRow *arabic_rows(std::size_t &count);

} // namespace velto::core
