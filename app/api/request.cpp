/*
 * Keeps query parameters and answer headers as flat lists of pairs, searched from the front on
 * every access, so entries hold their order and a key or name that is set again stays where it
 * was. The constructors taking a braced list go through the same replacing calls as later changes.
 * The rest reads a MIME type off a file name and tests a request's verb.
 */
#include "api/request.h"

#include <algorithm>

namespace velto::api {

// A key listed twice keeps its first place and its last values: a=[1], b=[2], a=[3] gives a=[3],
// b=[2].
ApiQuery::ApiQuery(std::initializer_list<Entry> entries)
{
    for (const Entry &entry : entries)
        set(entry.first, entry.second);
}

void ApiQuery::set(const QString &key, QStringList values)
{
    for (Entry &entry : m_entries) {
        if (entry.first == key) {
            entry.second = std::move(values);
            return;
        }
    }
    m_entries.append({key, std::move(values)});
}

void ApiQuery::add(const QString &key, const QString &value)
{
    for (Entry &entry : m_entries) {
        if (entry.first == key) {
            entry.second.append(value);
            return;
        }
    }
    m_entries.append({key, QStringList{value}});
}

ApiResponseHeaders::ApiResponseHeaders(std::initializer_list<Entry> entries)
{
    for (const Entry &entry : entries)
        insert(entry.first, entry.second);
}

ApiResponseHeaders::ApiResponseHeaders(const QMap<QString, QString> &map)
{
    // A map's keys are unique already, so the entries are appended without insert's search.
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        m_entries.append({it.key(), it.value()});
}

void ApiResponseHeaders::insert(const QString &name, const QString &value)
{
    for (Entry &entry : m_entries) {
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    }
    m_entries.append({name, value});
}

bool ApiResponseHeaders::contains(const QString &name) const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(),
                       [&name](const Entry &entry) { return entry.first == name; });
}

// The fallback is only for an absent name; a header stored with an empty value gives that empty
// value.
QString ApiResponseHeaders::value(const QString &name, const QString &fallback) const
{
    for (const Entry &entry : m_entries) {
        if (entry.first == name)
            return entry.second;
    }
    return fallback;
}

// The result points into m_entries, so use it before the next set or add, which may move or
// replace the list.
const QStringList *ApiQuery::find(QStringView key) const
{
    for (const Entry &entry : m_entries) {
        if (entry.first == key)
            return &entry.second;
    }
    return nullptr;
}

QStringList ApiQuery::values(QStringView key) const
{
    const QStringList *found = find(key);
    return found ? *found : QStringList{};
}

// A key with an empty list gives no pair, though contains finds it: a=[1, 2], b=[] gives a=1, a=2.
QList<std::pair<QString, QString>> ApiQuery::pairs() const
{
    QList<std::pair<QString, QString>> result;
    for (const Entry &entry : m_entries) {
        for (const QString &value : entry.second)
            result.append({entry.first, value});
    }
    return result;
}

// With no point, lastIndexOf gives -1 and the text is taken from 0, the whole name; "a.tar.gz" is
// judged by "gz" alone.
QString contentTypeForFileName(const QString &fileName)
{
    // "LOGO.PNG" is as much a PNG as "logo.png"; a name without a point is all extension.
    const QString extension = fileName.mid(fileName.lastIndexOf(QLatin1Char('.')) + 1).toLower();
    if (extension == QLatin1String("png"))
        return QStringLiteral("image/png");
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        return QStringLiteral("image/jpeg");
    if (extension == QLatin1String("webp"))
        return QStringLiteral("image/webp");
    if (extension == QLatin1String("gif"))
        return QStringLiteral("image/gif");
    if (extension == QLatin1String("svg"))
        return QStringLiteral("image/svg+xml");
    return QStringLiteral("application/octet-stream");
}

bool ApiRequest::isGet() const
{
    return method.compare(QLatin1String("GET"), Qt::CaseInsensitive) == 0;
}

} // namespace velto::api
