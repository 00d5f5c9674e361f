// A location of the app: a path and an ordered query. Query values are decoded with "+" as a
// space and written with every character but letters, digits, "-", ".", "_" and "~" percent-
// encoded and a space as "+", the way the app's locations are compared and stored.
#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace velto::platform {

class Location
{
public:
    Location() = default;
    explicit Location(QString path, std::vector<std::pair<QString, QString>> query = {})
        : m_path(std::move(path))
        , m_query(std::move(query))
    {}

    // Parses "path?query#fragment"; the fragment is dropped.
    [[nodiscard]] static Location parse(const QString &text);

    [[nodiscard]] const QString &path() const { return m_path; }
    [[nodiscard]] const std::vector<std::pair<QString, QString>> &query() const { return m_query; }
    // The first value of `key`, or none.
    [[nodiscard]] std::optional<QString> queryValue(const QString &key) const;
    [[nodiscard]] bool hasQuery() const { return !m_query.empty(); }

    // This location with `key` set to `value` (replacing the first entry, or appended).
    [[nodiscard]] Location withQueryValue(const QString &key, const QString &value) const;
    [[nodiscard]] Location withoutQueryKey(const QString &key) const;
    [[nodiscard]] Location withQuery(std::vector<std::pair<QString, QString>> query) const;

    // "path" or "path?k=v&...".
    [[nodiscard]] QString toString() const;

    friend bool operator==(const Location &, const Location &) = default;

private:
    QString m_path = QStringLiteral("/");
    std::vector<std::pair<QString, QString>> m_query;
};

// Percent-encodes a query key or value ("+" for a space).
[[nodiscard]] QString encodeQueryComponent(const QString &text);
// Decodes a query key or value ("+" is a space; a malformed escape stays as written).
[[nodiscard]] QString decodeQueryComponent(const QString &text);
// Trailing slashes removed, never shorter than one character.
[[nodiscard]] QString normalizeRoutePath(const QString &path);

} // namespace velto::platform
