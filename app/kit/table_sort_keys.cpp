/*
 * Orders rows by typed keys and reads numbers out of figure texts. dashSortedRows splits the keys
 * into numbers, texts and absent ones, sorts the first two stably on their own and joins the three
 * lists, so keys of different kinds are never compared. The functions keep no state between calls.
 */
#include "kit/table_sort.h"

#include "state/format/digits.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace velto::kit {

namespace {

// Keys of one kind, made once before sorting so each comparison is cheap.
struct Prepared
{
    // Each number beside its row, so the sort compares them where they lie.
    std::vector<std::pair<double, int>> numbers;
    // Row indexes, not the texts or keys themselves.
    std::vector<int> texts;
    std::vector<int> absent;
};

// Each row lands in exactly one list, in rising order, which is what lets the stable sorts keep
// equal keys in row order. NaN counts as absent because it compares false with everything and
// would break the sort's ordering; an empty text counts as absent too.
Prepared split(const std::vector<DashSortKey> &keys)
{
    Prepared out;
    out.numbers.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const DashSortKey &key = keys[i];
        if (const auto *number = std::get_if<double>(&key); number && !std::isnan(*number))
            out.numbers.emplace_back(*number, int(i));
        else if (const auto *text = std::get_if<QString>(&key); text && !text->isEmpty())
            out.texts.push_back(int(i));
        else
            out.absent.push_back(int(i));
    }
    return out;
}

bool isDigit(QChar ch)
{
    return ch.unicode() >= u'0' && ch.unicode() <= u'9';
}

// Natural order over case-folded texts: runs of digits compare by their value (leading zeros
// aside, a longer run is larger), everything else by code unit.
int naturalCompare(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            while (i < a.size() && a[i] == u'0')
                ++i;
            while (j < b.size() && b[j] == u'0')
                ++j;
            // With the zeros passed, the run's length decides before its digits do: "T2" against
            // "T10" is 1 digit against 2, so "T2" comes first. Nothing is converted to a number,
            // so a long run cannot overflow.
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && isDigit(a[ei]))
                ++ei;
            while (ej < b.size() && isDigit(b[ej]))
                ++ej;
            if (ei - i != ej - j)
                return ei - i < ej - j ? -1 : 1;
            for (; i < ei; ++i, ++j)
                if (a[i] != b[j])
                    return a[i] < b[j] ? -1 : 1;
            // Equal runs leave both indexes just past their digits, even when the zeros differed:
            // "07" and "7" compare equal, and their rows keep their order.
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // One text is the start of the other here, and the shorter comes first.
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

} // namespace

std::vector<int> dashSortedRows(const std::vector<DashSortKey> &keys, DashSortOrder order)
{
    Prepared parts = split(keys);
    const bool descending = order == DashSortOrder::Descending;
    std::stable_sort(
        parts.numbers.begin(), parts.numbers.end(),
        [descending](const std::pair<double, int> &a, const std::pair<double, int> &b) {
            // Descending swaps the operands instead of reversing the sorted list, as a reversal
            // would also turn round the rows with equal keys.
            return descending ? b.first < a.first : a.first < b.first;
        });
    std::vector<int> numbers;
    numbers.reserve(parts.numbers.size());
    for (const auto &[number, row] : parts.numbers)
        numbers.push_back(row);
    if (!parts.texts.empty()) {
        std::vector<QString> folded;
        folded.reserve(parts.texts.size());
        for (const int row : parts.texts)
            folded.push_back(std::get<QString>(keys[std::size_t(row)]).toCaseFolded());
        // Places in `folded` are sorted, not rows, as the folded texts are indexed by place. Texts
        // from rows 3, 5 and 9 have places 0, 1 and 2; a sorted order of 2, 0, 1 maps back to rows
        // 9, 3, 5.
        std::vector<int> places(parts.texts.size());
        std::iota(places.begin(), places.end(), 0);
        std::stable_sort(places.begin(), places.end(), [&](int a, int b) {
            const int cmp = naturalCompare(folded[std::size_t(a)], folded[std::size_t(b)]);
            return descending ? cmp > 0 : cmp < 0;
        });
        std::vector<int> texts;
        texts.reserve(places.size());
        for (const int place : places)
            texts.push_back(parts.texts[std::size_t(place)]);
        parts.texts = std::move(texts);
    }
    std::vector<int> rows;
    rows.reserve(keys.size());
    // Numbers before texts ascending, texts before numbers descending; none last both ways.
    const auto &first = descending ? parts.texts : numbers;
    const auto &second = descending ? numbers : parts.texts;
    rows.insert(rows.end(), first.begin(), first.end());
    rows.insert(rows.end(), second.begin(), second.end());
    rows.insert(rows.end(), parts.absent.begin(), parts.absent.end());
    return rows;
}

std::optional<double> dashFigureValue(const QString &text)
{
    QString digits;
    digits.reserve(text.size());
    bool negative = false;
    bool point = false;
    // "−1,250.50 EGP" sets the minus, passes the comma and stops at the E with "1250.50", giving
    // −1250.5. Letters before the first digit are passed over, while a minus or a second point
    // after a digit ends the figure: "12-15" gives 12.
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (const int digit = state::digitValue(ch); digit >= 0)
            digits.append(QChar(char16_t(u'0' + digit)));
        else if ((u == u'.' || u == 0x066B) && !point && !digits.isEmpty()) {
            digits.append(QLatin1Char('.'));
            point = true;
        } else if ((u == u'-' || u == 0x2212) && digits.isEmpty())
            negative = true;
        else if (!digits.isEmpty() && u != u',' && u != 0x066C && u != 0x00A0 && u != u' '
                 && u != 0x202F)
            break; // the figure ends: a suffix or a second figure
    }
    if (digits.isEmpty())
        return std::nullopt;
    bool ok = false;
    // `digits` holds nothing but ASCII digits and at most one point, whatever script the text
    // used, so the conversion does not depend on the locale.
    const double value = digits.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<DashSort> dashNextSort(const std::optional<DashSort> &current, const QString &column)
{
    // Another column starts at ascending, whatever order the last one had.
    if (!current || current->column != column)
        return DashSort{column, DashSortOrder::Ascending};
    if (current->order == DashSortOrder::Ascending)
        return DashSort{column, DashSortOrder::Descending};
    return std::nullopt;
}

} // namespace velto::kit
