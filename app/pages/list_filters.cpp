/*
 * Turns a list's filters into address parameters and memory entries and back, with the field list
 * deciding which keys count. Both readers, from the query and from the memo, gather raw values and
 * pass them through normalisedFilters, so a stored value gets the same checks wherever it came
 * from. The writers take filters as given and check nothing. No state is kept here beyond the map
 * inside each ListFilters.
 */
#include "pages/list_filters.h"

#include "state/memory/list_memory.h"

namespace velto::pages {

namespace {

bool allowedChoice(const ListField &field, const QString &value)
{
    // The callback is not run to check the value, so a filter survives even when the rows its
    // choices come from are not there yet.
    if (field.choicesOf)
        return true;
    return std::any_of(field.choices.begin(), field.choices.end(),
                       [&](const ListChoice &choice) { return choice.value == value; });
}

} // namespace

std::optional<QString> ListFilters::value(const QString &key) const
{
    const auto it = m_values.find(key);
    return it == m_values.end() ? std::nullopt : std::optional<QString>(it->second);
}

void ListFilters::set(const QString &key, const std::optional<QString> &value)
{
    // An empty text is erased rather than stored, so on() is false for a cleared search and two
    // filters compare equal however they became unset.
    if (value && !value->isEmpty())
        m_values[key] = *value;
    else
        m_values.erase(key);
}

ListFilters normalisedFilters(const std::vector<ListField> &fields, const ListFilters &filters)
{
    // Built up from nothing, so a key that no field declares is left behind.
    ListFilters out;
    for (const ListField &field : fields) {
        const auto value = filters.value(field.key);
        if (!value)
            continue;
        if (field.kind == ListFieldKind::Choice && !allowedChoice(field, *value))
            continue;
        if (field.kind == ListFieldKind::Toggle) {
            // An address may say "1" as well.
            if (*value == kListToggleOn || *value == QLatin1String("1"))
                out.set(field.key, kListToggleOn);
            continue;
        }
        out.set(field.key, value);
    }
    // A field that depends on another is judged on the others as they end up.
    for (const ListField &field : fields) {
        // One pass in field order: a field sees earlier drops but not later ones, so declare it
        // after the field it depends on.
        if (field.shownWhen && !field.shownWhen(out))
            out.set(field.key, std::nullopt);
    }
    return out;
}

ListFilters filtersFromQuery(const std::vector<ListField> &fields,
                             const std::vector<std::pair<QString, QString>> &query)
{
    ListFilters filters;
    for (const ListField &field : fields) {
        for (const auto &[key, value] : query) {
            if (key == field.key) {
                filters.set(field.key, value);
                // The first entry of a repeated key wins: "status=a&status=b" reads as "a".
                break;
            }
        }
    }
    return normalisedFilters(fields, filters);
}

std::vector<std::pair<QString, QString>>
queryWithFilters(const std::vector<ListField> &fields,
                 std::vector<std::pair<QString, QString>> query, const ListFilters &before,
                 const ListFilters &after)
{
    for (const ListField &field : fields) {
        const auto value = after.value(field.key);
        // Compares parsed values, not the written text: a toggle written as "1" reads as "true" on
        // both sides and keeps its "1".
        if (value == before.value(field.key))
            continue;
        auto it = std::find_if(query.begin(), query.end(),
                               [&](const auto &entry) { return entry.first == field.key; });
        if (value) {
            if (it != query.end())
                it->second = *value;
            else
                query.emplace_back(field.key, *value);
        } else {
            // Removes every entry of the key, since a leftover duplicate would be read as the
            // value next time.
            query.erase(std::remove_if(query.begin(), query.end(),
                                       [&](const auto &entry) { return entry.first == field.key; }),
                        query.end());
        }
    }
    return query;
}

QVariantMap memoOfFilters(const std::vector<ListField> &fields, const ListFilters &filters)
{
    QVariantMap memo;
    for (const ListField &field : fields) {
        const auto value = filters.value(field.key);
        switch (field.kind) {
        case ListFieldKind::Search:
            memo.insert(field.key, value.value_or(QString()));
            break;
        case ListFieldKind::Choice:
            memo.insert(field.key, value ? QVariant(*value) : QVariant());
            break;
        case ListFieldKind::Toggle:
            memo.insert(field.key, value.has_value());
            break;
        }
    }
    return memo;
}

ListFilters filtersFromMemo(const std::vector<ListField> &fields, const state::DashMemo &memo)
{
    ListFilters filters;
    for (const ListField &field : fields) {
        if (field.kind == ListFieldKind::Toggle) {
            // A missing entry counts as off.
            if (memo.get<bool>(field.key).value_or(false))
                filters.set(field.key, kListToggleOn);
        } else {
            filters.set(field.key, memo.get<QString>(field.key));
        }
    }
    return normalisedFilters(fields, filters);
}

QStringList filtersSignature(const std::vector<ListField> &fields, const ListFilters &filters)
{
    // ListPage joins these parts with "|" and compares them with the remembered signature, so new
    // wording or field order returns a restored list to its first page. An empty search, an unset
    // choice and a toggle that is on give "|null|true".
    QStringList parts;
    for (const ListField &field : fields) {
        const auto value = filters.value(field.key);
        // A search reads "" when empty, a choice "null" when unset, as the list memory had them.
        if (field.kind == ListFieldKind::Search)
            parts << value.value_or(QString());
        else
            parts << value.value_or(QStringLiteral("null"));
    }
    return parts;
}

} // namespace velto::pages
