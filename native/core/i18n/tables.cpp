/*
 * Holds the English and Arabic rows as constexpr arrays and finds a key in them by binary search
 * under a length-first order. The same comparison checks the rows at compile time and drives the
 * search, so a misplaced or repeated row stops the build instead of hiding a text.
 */
#include "core/i18n/tables.h"

#include <algorithm>

namespace velto::core {
namespace {

// Keys outside 6 to 48 bytes are turned away unsearched. A new row beyond these bounds would still
// build, but its text couldn't be found until they are moved.
constexpr size_t kShortestKey = 6;
constexpr size_t kLongestKey = 48;

// Rows are ordered by key length, then by key bytes, so one search finds the key's length first.
constexpr bool text_row_before(const TextRow &a, const TextRow &b)
{
    if (a.key.size() != b.key.size()) {
        return a.key.size() < b.key.size();
    }
    return a.key < b.key;
}

constexpr TextRow kEnglishRows[] = {
#include "core/i18n/i18n_texts_en.inc"
};

constexpr TextRow kArabicRows[] = {
#include "core/i18n/i18n_texts_ar.inc"
};

template<size_t N> constexpr bool rows_strictly_ordered(const TextRow (&rows)[N])
{
    for (size_t i = 1; i < N; ++i) {
        if (!text_row_before(rows[i - 1], rows[i])) {
            return false;
        }
    }
    return true;
}

static_assert(rows_strictly_ordered(kEnglishRows), "English rows out of order or repeated");
static_assert(rows_strictly_ordered(kArabicRows), "Arabic rows out of order or repeated");

template<size_t N>
std::optional<std::string_view> find_text(const TextRow (&rows)[N], std::string_view key)
{
    if (key.size() < kShortestKey || key.size() > kLongestKey) {
        return std::nullopt;
    }
    const TextRow wanted{key, {}};
    const auto *found = std::lower_bound(std::begin(rows), std::end(rows), wanted, text_row_before);
    // The search gives the first row not ordered before the key, which may be a mere neighbour, so
    // the key itself is compared.
    if (found == std::end(rows) || found->key != key) {
        return std::nullopt;
    }
    return found->text;
}

} // namespace

std::optional<std::string_view> english_text(std::string_view key)
{
    return find_text(kEnglishRows, key);
}

std::optional<std::string_view> arabic_text(std::string_view key)
{
    return find_text(kArabicRows, key);
}

const TextRow *english_rows(std::size_t &count)
{
    count = std::size(kEnglishRows);
    return kEnglishRows;
}

const TextRow *arabic_rows(std::size_t &count)
{
    count = std::size(kArabicRows);
    return kArabicRows;
}

} // namespace velto::core
