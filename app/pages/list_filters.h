// The filters of a list page, declared once as fields: each gives one control of the filter
// bar and one parsed value, kept in the page's address or in the list memory.
#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace velto::state {
class DashMemo;
} // namespace velto::state

namespace velto::pages {

class ListFilters;

enum class ListFieldKind { Search, Choice, Toggle };

struct ListChoice
{
    QString value;
    QString label;
    bool operator==(const ListChoice &) const = default;
};

struct ListField
{
    QString key; // the address parameter or the memory entry
    ListFieldKind kind = ListFieldKind::Choice;
    QString label;    // a search's placeholder
    QString allLabel; // the choice that clears the filter
    // Fixed choices; a value outside them is dropped when read back.
    std::vector<ListChoice> choices;
    // Choices made as the page shows (from what it lists); they replace `choices` and any value
    // is kept.
    std::function<std::vector<ListChoice>()> choicesOf;
    double width = 0; // a select's least width, a search box's width
    QString objectName;
    bool asSwitch = false; // a toggle drawn as a labelled switch row, not a check chip
    // The switch row drawn in a box of its own, as boxed toolbar controls beside the bar are.
    bool boxed = false;
    // A choice drawn as a segmented control, its unset choice (`allLabel`) first; on a bar
    // narrower than its labels it scrolls sideways rather than cutting them.
    bool asSegments = false;
    // The field is shown, and its value kept, only while this holds.
    std::function<bool(const ListFilters &)> shownWhen;
};

// The parsed filters: a value per field key, absent when unset (an empty search, the all
// choice, a toggle that is off).
class ListFilters
{
public:
    [[nodiscard]] std::optional<QString> value(const QString &key) const;
    [[nodiscard]] QString text(const QString &key) const { return value(key).value_or(QString()); }
    [[nodiscard]] bool on(const QString &key) const { return value(key).has_value(); }
    void set(const QString &key, const std::optional<QString> &value);
    bool operator==(const ListFilters &) const = default;

private:
    std::map<QString, QString> m_values;
};

inline const QString kListToggleOn = QStringLiteral("true");

// The filters with values a field does not allow dropped: a fixed choice that is not offered,
// a toggle other than "true" or "1" (read as "true"), a field that is not shown.
[[nodiscard]] ListFilters normalisedFilters(const std::vector<ListField> &fields,
                                            const ListFilters &filters);
[[nodiscard]] ListFilters filtersFromQuery(const std::vector<ListField> &fields,
                                           const std::vector<std::pair<QString, QString>> &query);
// The query with each field whose value differs between the two filters set to its new value
// (removed when unset); other entries, and values the filters could not read, stay as written.
[[nodiscard]] std::vector<std::pair<QString, QString>>
queryWithFilters(const std::vector<ListField> &fields,
                 std::vector<std::pair<QString, QString>> query, const ListFilters &before,
                 const ListFilters &after);
// The list memory's entries: searches as text, choices as text or null, toggles as booleans.
[[nodiscard]] QVariantMap memoOfFilters(const std::vector<ListField> &fields,
                                        const ListFilters &filters);
// Entries of the wrong type or outside the choices are dropped.
[[nodiscard]] ListFilters filtersFromMemo(const std::vector<ListField> &fields,
                                          const state::DashMemo &memo);
// The filters in field order, for telling a change of filters from a change of page.
[[nodiscard]] QStringList filtersSignature(const std::vector<ListField> &fields,
                                           const ListFilters &filters);

} // namespace velto::pages
