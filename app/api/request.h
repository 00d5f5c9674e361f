// The request, answer and file-part records that every call to the service passes through.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <boost/json/value.hpp>

#include <initializer_list>
#include <optional>
#include <utility>

namespace velto::api {

// Query parameters: each key carries a list of values; keys keep the order in which they were
// added, and each value goes out as its own key=value pair.
class ApiQuery
{
public:
    using Entry = std::pair<QString, QStringList>;
    using const_iterator = QList<Entry>::const_iterator;

    ApiQuery() = default;
    ApiQuery(std::initializer_list<Entry> entries);

    // Replaces the values of key, keeping its place; a new key goes last.
    void set(const QString &key, QStringList values);
    // Appends one value to key; a new key goes last.
    void add(const QString &key, const QString &value);

    [[nodiscard]] bool contains(QStringView key) const { return find(key) != nullptr; }
    // The values of key, or nullptr when the key is absent.
    [[nodiscard]] const QStringList *find(QStringView key) const;
    [[nodiscard]] QStringList values(QStringView key) const;
    // Every key=value pair, in key order, one pair per value.
    [[nodiscard]] QList<std::pair<QString, QString>> pairs() const;

    [[nodiscard]] bool isEmpty() const { return m_entries.isEmpty(); }
    [[nodiscard]] qsizetype size() const { return m_entries.size(); }
    [[nodiscard]] const_iterator begin() const { return m_entries.cbegin(); }
    [[nodiscard]] const_iterator end() const { return m_entries.cend(); }

    friend bool operator==(const ApiQuery &, const ApiQuery &) = default;

private:
    QList<Entry> m_entries;
};

using ApiHeaders = QMap<QString, QString>;

// An answer's headers: one entry per name, in the order the service sent them.
class ApiResponseHeaders
{
public:
    using Entry = std::pair<QString, QString>;
    using const_iterator = QList<Entry>::const_iterator;

    ApiResponseHeaders() = default;
    ApiResponseHeaders(std::initializer_list<Entry> entries);
    // The map's entries in its key order.
    ApiResponseHeaders(const QMap<QString, QString> &map); // NOLINT: implicit on purpose

    // Replaces the value of name, keeping its place; a new name goes last.
    void insert(const QString &name, const QString &value);
    [[nodiscard]] bool contains(const QString &name) const;
    [[nodiscard]] QString value(const QString &name, const QString &fallback = {}) const;

    [[nodiscard]] bool isEmpty() const { return m_entries.isEmpty(); }
    [[nodiscard]] qsizetype size() const { return m_entries.size(); }
    [[nodiscard]] const_iterator begin() const { return m_entries.cbegin(); }
    [[nodiscard]] const_iterator end() const { return m_entries.cend(); }

    friend bool operator==(const ApiResponseHeaders &, const ApiResponseHeaders &) = default;

private:
    QList<Entry> m_entries;
};

// One file of a multipart request.
struct ApiFilePart
{
    QString field{};    // the form field name ("image", "logo")
    QString filename{}; // the file name sent with the part
    QByteArray bytes{};
    QString contentType{};

    friend bool operator==(const ApiFilePart &, const ApiFilePart &) = default;
};

// The MIME type callers give a part, from the file name's extension (the text after its last
// point, any case; the whole name without one): "image/png", "image/jpeg", "image/webp",
// "image/gif", "image/svg+xml", else "application/octet-stream".
[[nodiscard]] QString contentTypeForFileName(const QString &fileName);

// One call to the service. Built once and not changed afterwards; decorators that alter a
// request build a copy. Collections are empty, never absent, so decorators can iterate them.
struct ApiRequest
{
    QString method{}; // the HTTP verb in upper case as built by the caller
    QString path{};   // begins with "/", path parameters already encoded as single segments
    ApiQuery query{};
    // The JSON body: an object as a rule, a list for list bodies; for a multipart request the
    // object whose entries become the text form fields. nullopt means no body.
    std::optional<boost::json::value> body{};
    QList<ApiFilePart> files{}; // at least one part makes the request a multipart form
    ApiHeaders headers{};

    // Whether the upper-cased verb is "GET".
    [[nodiscard]] bool isGet() const;
    [[nodiscard]] bool isMultipart() const { return !files.isEmpty(); }
};

// The answer of a call that reached the service and was not refused.
struct ApiResponse
{
    int status = 0;
    ApiResponseHeaders headers{}; // one entry per header name, in the service's order
    QByteArray body{};            // empty when the service sent none
};

} // namespace velto::api
