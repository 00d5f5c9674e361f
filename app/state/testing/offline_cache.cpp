/*
 * Keeps JSON answers of GET requests under a key made of user, organisation, branch, path and
 * sorted query. A user must claim the store before save() takes anything. Date-range lists are
 * also held in a short-lived second map, from which recent() cuts narrower ranges, while saved()
 * works on the lasting map and weighs an exact answer against cuts from newer ones. Both reads
 * share the same key, range and cutting helpers, so a change to one of these affects saving and
 * reading together.
 */
#include "state/testing/offline_cache.h"

#include <boost/json.hpp>

#include <algorithm>
#include <stdexcept>

namespace velto::state::testing {

namespace {

// The lists whose date range can be cut from a wider answer, and the date field of their rows.
const char *dateFieldOf(const QString &path)
{
    // A null result means that answers for the path are neither cut nor put in the recent map.
    if (path == QLatin1String("/staff/attendance") || path == QLatin1String("/staff-pool/drinks"))
        return "business_date";
    return nullptr;
}

// Asked on saving and on both kinds of reading, so a request excluded here is neither stored nor
// looked up.
bool cacheable(const CacheRequest &request)
{
    if (request.method.toUpper() != QLatin1String("GET"))
        return false;
    for (const auto &[name, value] : request.headers)
        if (name.compare(QLatin1String("x-velto-export"), Qt::CaseInsensitive) == 0)
            return false;
    for (const char *prefix : {"/auth/", "/public/", "/sync/", "/realtime/", "/devices/me/"})
        if (request.path.startsWith(QLatin1String(prefix)))
            return false;
    if (request.path == QLatin1String("/users/pin-suggestion"))
        return false;
    // The leading slash yields an empty first part, so "/orgs/o1/offline-auth-bundle" splits into
    // four.
    const QStringList parts = request.path.split(QLatin1Char('/'));
    return !(parts.size() == 4 && parts[1] == QLatin1String("orgs") && !parts[2].isEmpty()
             && parts[3] == QLatin1String("offline-auth-bundle"));
}

// User u1 in organisation o1 without a branch gives "u1|o1||GET /staff/attendance". An absent id
// and an empty one give the same prefix.
QString prefixOf(const CacheScope &scope, const QString &path)
{
    return scope.userId + QLatin1Char('|') + scope.orgId.value_or(QString()) + QLatin1Char('|')
           + scope.branchId.value_or(QString()) + QLatin1String("|GET ") + path;
}

// Stable, so parameters with the same name keep their order: a=1, a=2 and a=2, a=1 stay different
// queries, while b=1, a=1 equals a=1, b=1.
std::vector<ApiPair> sortedQuery(std::vector<ApiPair> query)
{
    std::stable_sort(query.begin(), query.end(),
                     [](const ApiPair &a, const ApiPair &b) { return a.first < b.first; });
    return query;
}

QString keyOf(const QString &prefix, const std::vector<ApiPair> &query)
{
    QString key = prefix + QLatin1Char('?');
    for (const auto &[name, value] : sortedQuery(query))
        key += name + QLatin1Char('=') + value + QLatin1Char('&');
    return key;
}

// Checks the shape, not the calendar, so "2024-99-99" passes. The fixed width is what lets dates
// be compared as strings elsewhere here.
bool isDate(const QString &text)
{
    if (text.size() != 10 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-'))
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!text[i].isDigit() || text[i].unicode() > '9')
            return false;
    return true;
}

struct DateRange
{
    QString from;
    QString to;
};

// Exactly one "from" and one "to", both dates, in order.
std::optional<DateRange> dateRangeOf(const std::vector<ApiPair> &query)
{
    std::vector<QString> from;
    std::vector<QString> to;
    for (const auto &[name, value] : query) {
        if (name == QLatin1String("from"))
            from.push_back(value);
        else if (name == QLatin1String("to"))
            to.push_back(value);
    }
    // A repeated or missing bound, or a reversed range, makes the query one that cannot be cut.
    // Equal bounds are a valid single day.
    if (from.size() != 1 || to.size() != 1 || !isDate(from[0]) || !isDate(to[0]) || to[0] < from[0])
        return std::nullopt;
    return DateRange{from[0], to[0]};
}

std::vector<ApiPair> withoutRange(const std::vector<ApiPair> &query)
{
    std::vector<ApiPair> rest;
    for (const auto &pair : sortedQuery(query))
        if (pair.first != QLatin1String("from") && pair.first != QLatin1String("to"))
            rest.push_back(pair);
    return rest;
}

// Every parameter besides the range must match, since rows selected by another filter cannot stand
// in. With equal filters, 2024-01-01 to 2024-01-31 covers 2024-01-10 to 2024-01-12, both ends
// inclusive.
bool covers(const std::vector<ApiPair> &source, const std::vector<ApiPair> &request)
{
    const auto wide = dateRangeOf(source);
    const auto narrow = dateRangeOf(request);
    return wide && narrow && withoutRange(source) == withoutRange(request)
           && wide->from <= narrow->from && wide->to >= narrow->to;
}

// The rows of the source within the request's range; nothing when any row lacks a date.
std::optional<QByteArray> cut(const QByteArray &body, const char *field, const DateRange &range)
{
    boost::json::error_code ec;
    const auto parsed
        = boost::json::parse(std::string_view(body.constData(), std::size_t(body.size())), ec);
    if (ec || !parsed.is_array())
        return std::nullopt;
    boost::json::array kept;
    // One row without a usable date voids the whole cut, because it could not be told whether that
    // row belongs in the range. Kept rows stay in source order, and no match gives "[]", which is
    // still an answer.
    for (const auto &row : parsed.get_array()) {
        const auto *object = row.if_object();
        const auto *date = object ? object->if_contains(field) : nullptr;
        if (!date || !date->is_string())
            return std::nullopt;
        const QString text
            = QString::fromUtf8(date->get_string().data(), qsizetype(date->get_string().size()));
        if (!isDate(text))
            return std::nullopt;
        if (range.from <= text && text <= range.to)
            kept.push_back(row);
    }
    return QByteArray::fromStdString(boost::json::serialize(kept));
}

} // namespace

// Drops what other users saved. The recent answers and cut marks are cleared only when the
// claimant changes, so claiming again for the same user keeps them.
void MemoryOfflineCache::claim(const QString &userId)
{
    for (auto it = answers.begin(); it != answers.end();)
        it = it->second.userId == userId ? std::next(it) : answers.erase(it);
    if (claimedBy != userId) {
        claimedBy = userId;
        m_recent.clear();
        m_derived.clear();
    }
}

void MemoryOfflineCache::wipe()
{
    // With no claimant, save() stores nothing until the next claim.
    claimedBy.reset();
    m_recent.clear();
    m_derived.clear();
    answers.clear();
    ++wipes;
}

void MemoryOfflineCache::forgetRecent()
{
    ++forgets;
    // The lasting answers and the cut marks stay, so a key cut within the window is still refused
    // by recent().
    m_recent.clear();
}

// An entry expires when its age reaches the window: with 30000 ms, one saved at 1000 is gone at
// 31000. The lasting answers are not aged.
void MemoryOfflineCache::prune(std::int64_t nowMs)
{
    std::erase_if(m_recent, [&](const auto &item) {
        return nowMs - item.second.answer.savedAtMs >= recentWindowMs;
    });
    std::erase_if(m_derived,
                  [&](const auto &item) { return nowMs - item.second >= recentWindowMs; });
}

std::optional<QByteArray> MemoryOfflineCache::recent(std::int64_t nowMs,
                                                     const CacheRequest &request,
                                                     const CacheScope &scope,
                                                     const std::optional<QString> &zone)
{
    // Noted ahead of the checks, so calls that get no answer are recorded too.
    zonesSeen.push_back(zone);
    const char *field = dateFieldOf(request.path);
    const auto range = dateRangeOf(request.query);
    if (!cacheable(request) || !field || !range)
        return std::nullopt;
    // Must run before the lookups below, which do not check ages themselves.
    prune(nowMs);
    const QString prefix = prefixOf(scope, request.path);
    const QString key = keyOf(prefix, request.query);
    // A range cut at time 0 is refused at 10000. From 30000 on the mark is gone, and it can be cut
    // again if a source that is still recent covers it.
    if (m_derived.contains(key))
        return std::nullopt;
    for (const auto &[sourceKey, source] : m_recent) {
        // Skipping the request's own key is what keeps an exact repeat from being answered here.
        if (sourceKey == key || source.prefix != prefix || !covers(source.query, request.query))
            continue;
        if (auto body = cut(source.answer.body, field, *range)) {
            // Marked only when the cut succeeded; a source whose rows cannot be cut leaves the
            // next one to be tried. Sources come in key order, not by age.
            m_derived[key] = nowMs;
            return body;
        }
    }
    return std::nullopt;
}

std::optional<SavedAnswer> MemoryOfflineCache::saved(const CacheRequest &request,
                                                     const CacheScope &scope,
                                                     const std::optional<QString> &zone)
{
    zonesSeen.push_back(zone);
    if (!cacheable(request))
        return std::nullopt;
    const QString prefix = prefixOf(scope, request.path);
    const QString key = keyOf(prefix, request.query);
    const auto exact = answers.find(key);
    const char *field = dateFieldOf(request.path);
    if (const auto range = dateRangeOf(request.query); field && range) {
        std::vector<const Entry *> sources;
        for (const auto &[sourceKey, source] : answers)
            if (sourceKey != key && source.prefix == prefix)
                sources.push_back(&source);
        // Newest first, so the first source that covers the range and can be cut is the freshest
        // one, and the loop can stop once the exact answer is as new.
        std::sort(sources.begin(), sources.end(), [](const Entry *a, const Entry *b) {
            return a->answer.savedAtMs > b->answer.savedAtMs;
        });
        // With an exact answer from 500 and sources from 900 and 400, the one from 900 is tried.
        // If it does not cover the range or cannot be cut, the one from 400 ends the loop and the
        // exact answer is returned.
        for (const Entry *source : sources) {
            // An exact answer at least as new as the rest wins.
            if (exact != answers.end()
                && exact->second.answer.savedAtMs >= source->answer.savedAtMs)
                break;
            if (!covers(source->query, request.query))
                continue;
            // The cut keeps the save time of its source, so callers see the real age of the rows.
            if (auto body = cut(source->answer.body, field, *range))
                return SavedAnswer{*body, source->answer.savedAtMs};
        }
    }
    if (exact == answers.end())
        return std::nullopt;
    return exact->second.answer;
}

void MemoryOfflineCache::save(std::int64_t nowMs, const QByteArray &body,
                              const std::vector<ApiPair> &headers, const CacheRequest &request,
                              const CacheScope &scope)
{
    // Thrown ahead of the filters, so even a request that would not be stored fails.
    if (failSave)
        throw std::runtime_error("Cannot save the answer: store closed");
    if (!cacheable(request) || body.isEmpty())
        return;
    const auto type = std::find_if(headers.begin(), headers.end(), [](const ApiPair &header) {
        return header.first.compare(QLatin1String("content-type"), Qt::CaseInsensitive) == 0;
    });
    // A substring match in lower case, so "application/problem+json" and a type with a charset
    // both count. An answer without a content type is not stored.
    if (type == headers.end() || !type->second.toLower().contains(QLatin1String("json")))
        return;
    // Covers both an unclaimed store and an answer that arrives for a user other than the
    // claimant.
    if (claimedBy != scope.userId)
        return;
    const QString prefix = prefixOf(scope, request.path);
    const QString key = keyOf(prefix, request.query);
    Entry entry{SavedAnswer{body, nowMs}, scope.userId, prefix, request.query};
    // Copied here before the move below empties the entry. Saving the same key again replaces the
    // body and restarts its window.
    if (dateFieldOf(request.path)) {
        prune(nowMs);
        m_recent[key] = entry;
    }
    answers[key] = std::move(entry);
}

std::optional<PathZone> MemoryOfflineCache::zoneOf(const QString &path)
{
    // "/reports/branches/b1/sales/timeseries" has six parts counting the empty one before the
    // first slash, and the branch id is parts[3]. Longer, shorter or differently named paths give
    // nothing.
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() != 6 || parts[1] != QLatin1String("reports")
        || parts[2] != QLatin1String("branches") || parts[3].isEmpty()
        || parts[4] != QLatin1String("sales") || parts[5] != QLatin1String("timeseries"))
        return std::nullopt;
    if (parts[3] == QLatin1String("00000000-0000-0000-0000-000000000000"))
        return PathZone{};
    return PathZone{parts[3]};
}

} // namespace velto::state::testing
