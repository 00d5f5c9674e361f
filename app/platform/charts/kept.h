#pragma once
// What the chart painter keeps between frames per font: a bounded number of entries, the oldest
// going first, each with a bounded table of its texts, emptied when full.

#include <QHash>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace velto::platform::charts {

// The entry `matches` finds, else one `make` makes in place of the oldest when `limit` are kept.
template<class Entry, class Matches, class Make>
Entry &keptEntry(std::vector<Entry> &kept, std::size_t limit, Matches matches, Make make)
{
    const auto found = std::find_if(kept.begin(), kept.end(), matches);
    if (found != kept.end())
        return *found;
    if (kept.size() >= limit)
        kept.erase(kept.begin());
    kept.push_back(make());
    return kept.back();
}

// The value kept for `text`, else the one `make` makes, kept in a table of at most `limit`.
template<class Value, class Make>
const Value &keptText(QHash<QString, Value> &texts, qsizetype limit, const QString &text, Make make)
{
    if (const auto found = texts.constFind(text); found != texts.cend())
        return *found;
    if (texts.size() >= limit)
        texts.clear();
    return *texts.insert(text, make());
}

} // namespace velto::platform::charts
