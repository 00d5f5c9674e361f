/*
 * Keeps JSON answers to GET requests per user, in an SQLite table and briefly in memory, and
 * serves them again for the same request or for a narrower date range. Each request passes the
 * cacheability check, then gets a key made of scope, path and sorted query. For a few paths a rule
 * says how a wider stored answer can be cut or totalled into the one requested. A user must be
 * claimed before anything is saved. The memory mutex is taken before the store lock, and that
 * order must be kept to avoid deadlock.
 */
#include "velto-core/cache/offline_cache.h"

#include "base/json_reader.h"

#include "velto-core/rfc3339.h"
#include "velto-time/time_local.h"

#include <SQLiteCpp/Statement.h>
#include <boost/json.hpp>

#include <algorithm>
#include <cmath>

namespace velto::native {

namespace json = boost::json;

namespace {

// Filter returns the matching elements as an array, summary returns totals over them as an object,
// and series cuts by whole local days of a branch.
enum class RuleKind { filter, summary, series };
// Dates are compared as fixed-width text, instants as milliseconds after parsing.
enum class RangeIn { dates, instants };

struct DerivationRule {
    RuleKind kind;
    // The path whose stored answers feed the derivation. It differs from the requested path just
    // for the drinks summary, which is computed from the drinks list.
    std::string source_path;
    RangeIn range;
    std::string field;
};

bool ieq(std::string_view a, std::string_view b)
{
    // Sizes are compared first, since std::equal with three iterators reads as many characters
    // from b as a has. The casts are needed because tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string lower(std::string s)
{
    for (auto &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "/reports/branches/{id}/<tail>": the id when the path has that exact form.
std::optional<std::string> branch_path_id(std::string_view path, std::string_view tail)
{
    // With tail "tills", "/reports/branches/b1/tills" leaves "b1/tills", the slash is at 2 and the
    // id is "b1". An empty id or further path segments do not match.
    constexpr std::string_view head = "/reports/branches/";
    if (path.substr(0, head.size()) != head)
        return std::nullopt;
    std::string_view rest = path.substr(head.size());
    const auto slash = rest.find('/');
    if (slash == 0 || slash == std::string_view::npos)
        return std::nullopt;
    if (rest.substr(slash + 1) != tail)
        return std::nullopt;
    return std::string(rest.substr(0, slash));
}

// Chooses how a path can be answered from a wider stored range; none means just an exact match can
// serve it. The drinks list and its summary share one source, so a saved list can answer both.
std::optional<DerivationRule> rule_for(const std::string &path)
{
    if (path == "/staff/attendance")
        return DerivationRule{RuleKind::filter, path, RangeIn::dates, "business_date"};
    if (path == "/staff-pool/drinks")
        return DerivationRule{RuleKind::filter, path, RangeIn::dates, "business_date"};
    if (path == "/staff-pool/drinks/summary")
        return DerivationRule{RuleKind::summary, "/staff-pool/drinks", RangeIn::dates, "business_date"};
    if (branch_path_id(path, "tills"))
        return DerivationRule{RuleKind::filter, path, RangeIn::instants, "opened_at"};
    if (branch_path_id(path, "sales/timeseries"))
        return DerivationRule{RuleKind::series, path, RangeIn::instants, "period"};
    return std::nullopt;
}

// Checks the shape and not the calendar, so 2024-99-99 passes. The fixed width with zero padding
// is what makes plain text comparison order dates correctly.
bool is_ymd(std::string_view s)
{
    if (s.size() != 10 || s[4] != '-' || s[7] != '-')
        return false;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (!std::isdigit(static_cast<unsigned char>(s[i])))
            return false;
    return true;
}

std::optional<int64_t> rfc3339_ms(const std::string &s) { return parse_rfc3339_ms(s); }

// Both ends are inclusive. The millisecond fields are filled for instants and stay 0 for dates.
struct Range {
    std::string from;
    std::string to;
    int64_t from_ms = 0;
    int64_t to_ms = 0;
};

// Reads the range out of a query. A missing, repeated, malformed or reversed bound gives none,
// which rules out any derivation for that request; equal bounds are accepted.
std::optional<Range> valid_range(const std::vector<TextPair> &query, RangeIn kind)
{
    const std::string *from = nullptr;
    const std::string *to = nullptr;
    for (const auto &[k, v] : query) {
        if (k == "from") {
            if (from)
                return std::nullopt;
            from = &v;
        } else if (k == "to") {
            if (to)
                return std::nullopt;
            to = &v;
        }
    }
    if (!from || !to)
        return std::nullopt;
    Range r{*from, *to};
    if (kind == RangeIn::dates) {
        if (!is_ymd(*from) || !is_ymd(*to) || *to < *from)
            return std::nullopt;
        return r;
    }
    auto f = rfc3339_ms(*from);
    auto t = rfc3339_ms(*to);
    if (!f || !t || *f > *t)
        return std::nullopt;
    r.from_ms = *f;
    r.to_ms = *t;
    return r;
}

std::vector<TextPair> without_range(const std::vector<TextPair> &query)
{
    std::vector<TextPair> rest;
    for (const auto &p : query)
        if (p.first != "from" && p.first != "to")
            rest.push_back(p);
    // A stable sort by name alone lets different parameters come in any order while repeated ones
    // keep theirs: b=1&a=2 equals a=2&b=1, but a=1&a=2 differs from a=2&a=1.
    std::stable_sort(rest.begin(), rest.end(), [](const TextPair &a, const TextPair &b) { return a.first < b.first; });
    return rest;
}

// A source can serve a request when its range encloses the requested one and the other parameters
// are the same. January 1 to 31 covers January 10 to 12, but not if one of them also filters by
// something else.
bool covers(const std::vector<TextPair> &source, const std::vector<TextPair> &request, RangeIn kind)
{
    auto s = valid_range(source, kind);
    auto r = valid_range(request, kind);
    if (!s || !r || without_range(source) != without_range(request))
        return false;
    if (kind == RangeIn::dates)
        return s->from <= r->from && s->to >= r->to;
    return s->from_ms <= r->from_ms && s->to_ms >= r->to_ms;
}

// Canonical text of a query, used as half of the table's primary key. Encoding the pairs as JSON
// keeps separators inside names or values from making two different queries look equal.
std::string query_text(const std::vector<TextPair> &query)
{
    std::vector<TextPair> sorted = query;
    std::stable_sort(sorted.begin(), sorted.end(), [](const TextPair &a, const TextPair &b) { return a.first < b.first; });
    json::array arr;
    for (const auto &[k, v] : sorted)
        arr.push_back(json::array{json::string(k), json::string(v)});
    return json::serialize(arr);
}

// The reverse of query_text, needed to compare a stored row's range with a request. Anything but
// an array of string pairs gives none, and the caller skips that row.
std::optional<std::vector<TextPair>> query_from_text(const std::string &text)
{
    json::error_code ec;
    auto v = json::parse(text, ec);
    if (ec || !v.is_array())
        return std::nullopt;
    std::vector<TextPair> out;
    for (const auto &e : v.get_array()) {
        if (!e.is_array() || e.get_array().size() != 2 || !e.get_array()[0].is_string() ||
            !e.get_array()[1].is_string())
            return std::nullopt;
        out.emplace_back(std::string(e.get_array()[0].get_string()), std::string(e.get_array()[1].get_string()));
    }
    return out;
}

int64_t saturating_i64(const json::value &v)
{
    if (v.is_int64())
        return v.get_int64();
    if (v.is_uint64())
        return v.get_uint64() > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(v.get_uint64());
    if (v.is_double()) {
        // Drops the fraction toward zero: 2.9 becomes 2 and -2.9 becomes -2.
        const double d = std::trunc(v.get_double());
        if (std::isnan(d))
            return 0;
        // The literal is 2^63, one more than int64 can hold. Converting a double outside the range
        // is undefined, so both limits are handled before the cast.
        if (d >= 9.2233720368547758e18)
            return INT64_MAX;
        if (d <= -9.2233720368547758e18)
            return INT64_MIN;
        return static_cast<int64_t>(d);
    }
    return 0;
}

int64_t sat_add(int64_t a, int64_t b)
{
    int64_t r;
    // Addition can overflow only when both operands have the same sign, so the sign of b tells
    // which limit was crossed.
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? INT64_MAX : INT64_MIN;
    return r;
}

// Cuts the elements within the range out of a source array; none when any element is unfit.
using SourceElements = std::vector<velto::base::json::RawElement>;
using KeptElements = std::vector<const velto::base::json::RawElement *>;

// Selects by pointer without copying, so arr must outlive the result. One element with a missing
// or malformed field refuses the whole array, because leaving it out would return an incomplete
// list as if it were complete.
std::optional<KeptElements> kept_elements(const SourceElements &arr, const DerivationRule &rule, const Range &r)
{
    KeptElements kept;
    for (const auto &e : arr) {
        if (!e.value.is_object())
            return std::nullopt;
        auto it = e.value.get_object().find(rule.field);
        if (it == e.value.get_object().end() || !it->value().is_string())
            return std::nullopt;
        const std::string value(it->value().get_string());
        if (rule.range == RangeIn::dates) {
            if (!is_ymd(value))
                return std::nullopt;
            if (value >= r.from && value <= r.to)
                kept.push_back(&e);
        } else {
            auto ms = rfc3339_ms(value);
            if (!ms)
                return std::nullopt;
            if (*ms >= r.from_ms && *ms <= r.to_ms)
                kept.push_back(&e);
        }
    }
    return kept;
}

// Each element exactly as the service wrote it (numbers keep their spelling).
std::string join_elements(const KeptElements &kept)
{
    std::string out = "[";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        // A comma goes before each element but the first, and an empty selection gives "[]".
        if (i)
            out += ",";
        out += kept[i]->text;
    }
    return out + "]";
}

// Builds the body for the requested range out of a wider stored body. It checks the source's
// elements but not that the source encloses the range, so covers must have been asked first. None
// means this source cannot be used, and the callers go on to the next one.
std::optional<std::vector<uint8_t>> derive(const DerivationRule &rule, const std::vector<uint8_t> &source,
                                           const std::vector<TextPair> &request_query,
                                           const std::optional<std::string> &zone)
{
    auto r = valid_range(request_query, rule.range);
    if (!r)
        return std::nullopt;
    // Parsing keeps the original text of each element, so the output repeats it without
    // reformatting the numbers.
    auto parsed = velto::base::json::parse_array_keeping_text(
        std::string_view(reinterpret_cast<const char *>(source.data()), source.size()));
    if (!parsed)
        return std::nullopt;
    const SourceElements &arr = *parsed;
    std::string out;
    if (rule.kind == RuleKind::filter) {
        auto kept = kept_elements(arr, rule, *r);
        if (!kept)
            return std::nullopt;
        out = join_elements(*kept);
    } else if (rule.kind == RuleKind::summary) {
        auto kept = kept_elements(arr, rule, *r);
        if (!kept)
            return std::nullopt;
        int64_t quantity = 0, comp = 0, extras = 0, cost = 0, overspent = 0, mismatches = 0, unpriced = 0;
        for (const auto *e : *kept) {
            const auto &o = e->value.get_object();
            // A missing or non-numeric member counts as 0, so one incomplete record does not spoil
            // the totals.
            auto num = [&o](std::string_view k) -> int64_t {
                auto it = o.find(k);
                return it == o.end() || !it->value().is_number() ? 0 : saturating_i64(it->value());
            };
            quantity = sat_add(quantity, num("quantity"));
            comp = sat_add(comp, num("comp_minor"));
            extras = sat_add(extras, num("extras_minor"));
            cost = sat_add(cost, num("cost_minor"));
            if (auto it = o.find("overspent"); it != o.end() && it->value().is_bool() && it->value().get_bool())
                ++overspent;
            auto cm = o.find("comp_minor");
            // Absent and null are treated alike. With comp_minor null and comp_minor_reported 300,
            // the drink counts both as unpriced and as a mismatch.
            const bool comp_missing = cm == o.end() || cm->value().is_null();
            if (comp_missing)
                ++unpriced;
            if (auto rep = o.find("comp_minor_reported"); rep != o.end() && !rep->value().is_null()) {
                bool differs = true;
                if (!comp_missing) {
                    // Numbers are compared as doubles because the JSON library treats an integer 5
                    // and a double 5.0 as different values.
                    if (rep->value().is_number() && cm->value().is_number())
                        differs = rep->value().to_number<double>() != cm->value().to_number<double>();
                    else
                        differs = rep->value() != cm->value();
                }
                if (differs)
                    ++mismatches;
            }
        }
        json::object s;
        s["drinks"] = static_cast<int64_t>(kept->size());
        s["quantity"] = quantity;
        s["overspent"] = overspent;
        s["comp_minor"] = comp;
        s["extras_minor"] = extras;
        s["cost_minor"] = cost;
        s["comp_mismatches"] = mismatches;
        s["unpriced"] = unpriced;
        out = json::serialize(s);
    } else {
        std::string granularity;
        bool granularity_seen = false;
        for (const auto &[k, val] : request_query)
            if (k == "granularity") {
                granularity = val;
                granularity_seen = true;
            }
        // An absent granularity is accepted. Other values are refused: the cut below works on
        // whole days, and a longer bucket could reach across its edge.
        if (granularity_seen && granularity != "daily" && granularity != "hourly")
            return std::nullopt;
        if (!zone || !velto::time::zone_exists(*zone))
            return std::nullopt;
        auto first_day = velto::time::time_local_date(*zone, r->from_ms);
        // The range ends on its last millisecond, so adding one gives the first instant after it.
        // In UTC, 1741651199999 becomes 1741651200000, the start of 2025-03-11, and the last day
        // kept is then 2025-03-10.
        auto end_day = velto::time::time_local_date(*zone, r->to_ms + 1);
        if (!first_day || !end_day)
            return std::nullopt;
        auto b1 = velto::time::time_day_bounds(*zone, *first_day);
        auto b2 = velto::time::time_day_bounds(*zone, *end_day);
        // The range has to begin and end exactly on local day boundaries. Otherwise an edge bucket
        // would hold sales from outside the request, and a stored bucket cannot be split.
        if (!b1 || !b2 || b1->start_ms != r->from_ms || b2->start_ms != r->to_ms + 1)
            return std::nullopt;
        const std::string from_day = velto::time::format_date(*first_day);
        const std::string last_day = velto::time::format_date(
            velto::time::civil_from_days(velto::time::days_from_civil(*end_day) - 1));
        if (last_day < from_day)
            return std::nullopt;
        KeptElements kept;
        for (const auto &e : arr) {
            if (!e.value.is_object())
                return std::nullopt;
            auto it = e.value.get_object().find("period");
            if (it == e.value.get_object().end() || !it->value().is_string())
                return std::nullopt;
            const std::string period(it->value().get_string());
            if (period.size() < 10 || !is_ymd(std::string_view(period).substr(0, 10)))
                return std::nullopt;
            // Daily and hourly periods both begin with the date, so the first ten characters are
            // enough. They are compared directly with the branch's local days, with no zone
            // conversion.
            const std::string day = period.substr(0, 10);
            if (day >= from_day && day <= last_day)
                kept.push_back(&e);
        }
        out = join_elements(kept);
    }
    return std::vector<uint8_t>(out.begin(), out.end());
}

std::string source_prefix(const CacheScope &scope, const std::string &source_path)
{
    // The query does not affect the prefix, so an empty one will do.
    return cache_answer_key(scope, source_path, {}).prefix;
}

}  // namespace

// Decides whether a request may touch the cache at all. Saving and both ways of reading ask it, so
// a path excluded here is neither stored nor served.
bool cache_request_cacheable(const CacheRequest &request)
{
    if (!ieq(request.method, "GET"))
        return false;
    for (const auto &[k, v] : request.headers)
        if (ieq(k, "x-velto-export"))
            return false;
    const std::string &p = request.path;
    for (std::string_view head : {"/auth/", "/public/", "/sync/", "/realtime/", "/devices/me/"})
        if (p.rfind(head, 0) == 0)
            return false;
    if (p == "/users/pin-suggestion")
        return false;
    constexpr std::string_view orgs = "/orgs/";
    constexpr std::string_view tail = "/offline-auth-bundle";
    // The strict length test keeps head and tail from sharing a slash: "/orgs/offline-auth-bundle"
    // has 25 characters where the two parts alone need 26.
    if (p.size() > orgs.size() + tail.size() && p.rfind(orgs, 0) == 0 &&
        p.compare(p.size() - tail.size(), tail.size(), tail) == 0) {
        const std::string id = p.substr(orgs.size(), p.size() - orgs.size() - tail.size());
        // Just a single segment counts as the id, so a deeper path with the same ending stays
        // cacheable.
        if (!id.empty() && id.find('/') == std::string::npos)
            return false;
    }
    return true;
}

AnswerKey cache_answer_key(const CacheScope &scope, const std::string &path, const std::vector<TextPair> &query)
{
    AnswerKey key;
    // A missing organisation or branch leaves its field blank but keeps the separators, as in
    // "u1|||GET /staff/attendance". The user comes first, so users never share rows.
    key.prefix = scope.user_id + "|" + scope.org_id.value_or("") + "|" + scope.branch_id.value_or("") + "|GET " + path;
    key.query = query_text(query);
    return key;
}

CoreResult<std::shared_ptr<OfflineCache>> OfflineCache::create(std::shared_ptr<Store> store, int64_t window_ms)
{
    try {
        auto l = store->lock();
        l.db().exec("CREATE TABLE IF NOT EXISTS api_cache (prefix TEXT NOT NULL, query TEXT NOT NULL, "
                    "user_id TEXT NOT NULL, size INTEGER NOT NULL, saved_at INTEGER NOT NULL, "
                    "used INTEGER NOT NULL, body BLOB NOT NULL, PRIMARY KEY (prefix, query))");
    } catch (const std::exception &e) {
        return tl::unexpected(CoreError::db(e.what()));
    }
    return std::shared_ptr<OfflineCache>(new OfflineCache(std::move(store), window_ms));
}

CoreResult<std::shared_ptr<OfflineCache>> OfflineCache::in_memory(int64_t window_ms)
{
    auto store = Store::open("");
    if (!store)
        return tl::unexpected(store.error());
    return create(std::move(*store), window_ms);
}

std::optional<std::string> OfflineCache::claimed_user() const
{
    std::lock_guard g(memory_);
    return claimed_;
}

// Makes a user the owner of the cache. Rows of other users are deleted first, and if that fails
// the previous claim and memory stay as they were. Claiming the same user again keeps the
// remembered answers.
CoreResult<void> OfflineCache::claim(const std::string &user_id)
{
    std::lock_guard g(memory_);
    try {
        auto l = store_->lock();
        SQLite::Statement st(l.db(), "DELETE FROM api_cache WHERE user_id <> ?1");
        st.bind(1, user_id);
        st.exec();
    } catch (const std::exception &e) {
        return tl::unexpected(CoreError::db(e.what()));
    }
    if (claimed_ != user_id) {
        claimed_ = user_id;
        recent_.clear();
        derived_.clear();
    }
    return {};
}

// Clears memory and the claim before the table, so even when the delete fails nothing remains in
// memory and save stores nothing until the next claim.
CoreResult<void> OfflineCache::wipe()
{
    std::lock_guard g(memory_);
    claimed_.reset();
    recent_.clear();
    derived_.clear();
    try {
        auto l = store_->lock();
        l.db().exec("DELETE FROM api_cache");
    } catch (const std::exception &e) {
        return tl::unexpected(CoreError::db(e.what()));
    }
    return {};
}

void OfflineCache::forget_recent()
{
    // Stored rows and the record of what was already derived are left alone.
    std::lock_guard g(memory_);
    recent_.clear();
}

// The caller must hold memory_. An answer expires at exactly the window's length: with a window of
// 5000, one saved at 1000 is kept at 5999 and dropped at 6000.
void OfflineCache::prune_recent(int64_t now_ms)
{
    std::erase_if(recent_, [&](const auto &kv) { return now_ms - kv.second.saved_at >= window_; });
}

// Stores an answer. Unfit requests, bodies or headers and unclaimed users return success without
// storing, so an error always means the database failed.
CoreResult<void> OfflineCache::save(const CacheScope &scope, const CacheRequest &request,
                                    const std::vector<TextPair> &headers, const std::vector<uint8_t> &body,
                                    int64_t now_ms)
{
    if (!cache_request_cacheable(request) || body.empty() || static_cast<int64_t>(body.size()) > kCap ||
        headers.empty())
        return {};
    const std::string *content_type = nullptr;
    for (const auto &[k, v] : headers)
        if (ieq(k, "content-type")) {
            content_type = &v;
            break;
        }
    // A substring test also admits types such as application/problem+json; the first content-type
    // header decides.
    if (!content_type || lower(*content_type).find("json") == std::string::npos)
        return {};
    std::lock_guard g(memory_);
    // Without a claim this differs for any user, so an answer arriving after a wipe or a change of
    // user is dropped.
    if (claimed_ != scope.user_id)
        return {};
    const AnswerKey key = cache_answer_key(scope, request.path, request.query);
    // Just paths with a rule are worth remembering, since recent serves derived answers alone.
    // This happens before the database write, so it holds even if that write fails.
    if (rule_for(request.path)) {
        prune_recent(now_ms);
        recent_[key] = Remembered{request.query, body, now_ms};
    }
    try {
        auto l = store_->lock();
        // The used column is a counter, one above the current maximum, and not a time, so clock
        // changes cannot disturb the eviction order. Saving the same key again replaces the body
        // and makes the row the newest.
        SQLite::Statement put(l.db(),
                              "INSERT INTO api_cache (prefix, query, user_id, size, saved_at, used, body) "
                              "VALUES (?1, ?2, ?3, ?4, ?5, (SELECT COALESCE(MAX(used), 0) + 1 FROM api_cache), ?6) "
                              "ON CONFLICT (prefix, query) DO UPDATE SET user_id = excluded.user_id, "
                              "body = excluded.body, size = excluded.size, saved_at = excluded.saved_at, "
                              "used = excluded.used");
        put.bind(1, key.prefix);
        put.bind(2, key.query);
        put.bind(3, scope.user_id);
        put.bind(4, static_cast<int64_t>(body.size()));
        put.bind(5, static_cast<int64_t>(now_ms));
        put.bind(6, body.data(), static_cast<int>(body.size()));
        put.exec();
        int64_t total = l.db().execAndGet("SELECT COALESCE(SUM(size), 0) FROM api_cache").getInt64();
        if (total > kCap) {
            // Trimming to nine tenths of the cap leaves room, so a full cache does not have to
            // evict on each following save.
            const int64_t goal = kCap * 9 / 10;
            SQLite::Statement rows(l.db(), "SELECT prefix, query, size FROM api_cache ORDER BY used");
            // The rows are collected before any delete, because changing a table while a SELECT
            // steps over it gives unpredictable rows in SQLite.
            std::vector<std::tuple<std::string, std::string, int64_t>> order;
            while (rows.executeStep())
                order.emplace_back(rows.getColumn(0).getString(), rows.getColumn(1).getString(),
                                   rows.getColumn(2).getInt64());
            SQLite::Statement del(l.db(), "DELETE FROM api_cache WHERE prefix = ?1 AND query = ?2");
            for (const auto &[prefix, query, size] : order) {
                if (total <= goal)
                    break;
                // The answer just saved is kept even when it alone is larger than the goal.
                if (prefix == key.prefix && query == key.query)
                    continue;
                del.bind(1, prefix);
                del.bind(2, query);
                del.exec();
                // A statement has to be reset before new values can be bound for the next row.
                del.reset();
                total -= size;
            }
        }
    } catch (const std::exception &e) {
        return tl::unexpected(CoreError::db(e.what()));
    }
    return {};
}

// Returns the stored answer for this request or, if a wider source was saved later, a cut of that
// source. Fresher data wins over an exact match.
CoreResult<std::optional<CachedAnswer>> OfflineCache::saved(const CacheScope &scope, const CacheRequest &request,
                                                            const std::optional<std::string> &zone)
{
    if (!cache_request_cacheable(request))
        return std::optional<CachedAnswer>();
    std::lock_guard g(memory_);
    const AnswerKey key = cache_answer_key(scope, request.path, request.query);
    try {
        auto l = store_->lock();
        auto read_body = [&l](const std::string &prefix, const std::string &query) -> std::optional<CachedAnswer> {
            SQLite::Statement get(l.db(), "SELECT body, saved_at FROM api_cache WHERE prefix = ?1 AND query = ?2");
            get.bind(1, prefix);
            get.bind(2, query);
            if (!get.executeStep())
                return std::nullopt;
            const auto col = get.getColumn(0);
            const auto *p = static_cast<const uint8_t *>(col.getBlob());
            // The blob pointer belongs to the statement, so the bytes are copied out while it is
            // still on this row.
            CachedAnswer a{std::vector<uint8_t>(p, p + col.getBytes()), get.getColumn(1).getInt64()};
            // Reading counts as use, for sources too, which keeps the rows that feed derivations
            // from being evicted early.
            SQLite::Statement mark(l.db(), "UPDATE api_cache SET used = (SELECT MAX(used) + 1 FROM api_cache) "
                                           "WHERE prefix = ?1 AND query = ?2");
            mark.bind(1, prefix);
            mark.bind(2, query);
            mark.exec();
            return a;
        };
        std::optional<CachedAnswer> exact = read_body(key.prefix, key.query);
        auto rule = rule_for(request.path);
        if (rule && valid_range(request.query, rule->range)) {
            const std::string src = source_prefix(scope, rule->source_path);
            // Newest first, which is what allows the loop below to stop early.
            SQLite::Statement rows(l.db(), "SELECT query, saved_at FROM api_cache WHERE prefix = ?1 ORDER BY saved_at DESC");
            rows.bind(1, src);
            std::vector<std::pair<std::string, int64_t>> candidates;
            while (rows.executeStep())
                candidates.emplace_back(rows.getColumn(0).getString(), rows.getColumn(1).getInt64());
            for (const auto &[query, saved_at] : candidates) {
                if (src == key.prefix && query == key.query)
                    continue;
                // With an exact answer saved at 100 and candidates at 120 and 90, the first is
                // tried and the loop ends at the second. A tie goes to the exact answer.
                if (exact && exact->saved_at >= saved_at)
                    break;
                auto pairs = query_from_text(query);
                if (!pairs || !covers(*pairs, request.query, rule->range))
                    continue;
                auto source = read_body(src, query);
                if (!source)
                    continue;
                // The result carries the source's save time, so its age describes the data and not
                // the moment of cutting. If the cut is refused, the next older source is tried.
                if (auto cut = derive(*rule, source->body, request.query, zone))
                    return std::optional<CachedAnswer>(CachedAnswer{std::move(*cut), saved_at});
            }
        }
        return exact;
    } catch (const std::exception &e) {
        return tl::unexpected(CoreError::db(e.what()));
    }
}

// Answers from memory alone, without the database, when a recently saved wider answer covers the
// request.
std::optional<std::vector<uint8_t>> OfflineCache::recent(const CacheScope &scope, const CacheRequest &request,
                                                         int64_t now_ms, const std::optional<std::string> &zone)
{
    if (!cache_request_cacheable(request))
        return std::nullopt;
    auto rule = rule_for(request.path);
    if (!rule || !valid_range(request.query, rule->range))
        return std::nullopt;
    std::lock_guard g(memory_);
    prune_recent(now_ms);
    std::erase_if(derived_, [&](const auto &kv) { return now_ms - kv.second >= window_; });
    const AnswerKey key = cache_answer_key(scope, request.path, request.query);
    // A key is served this way once per window. Asking again gets none, so a repeated request is
    // not answered from the same memory over and over.
    if (derived_.count(key))
        return std::nullopt;
    const std::string src = source_prefix(scope, rule->source_path);
    for (const auto &[k, remembered] : recent_) {
        // An identical request is not a derivation, so its own entry is passed over.
        if (k.prefix != src || k == key)
            continue;
        if (!covers(remembered.query, request.query, rule->range))
            continue;
        if (auto cut = derive(*rule, remembered.body, request.query, zone)) {
            // Marked just after a successful cut, so a failed attempt does not use up the key's
            // turn.
            derived_[key] = now_ms;
            return cut;
        }
    }
    return std::nullopt;
}

// Tells which branch's time zone derive will need. An outer none means the path needs no zone,
// since the series rule is the one that works in local days.
std::optional<ZoneOf> OfflineCache::zone_of(const std::string &path)
{
    auto id = branch_path_id(path, "sales/timeseries");
    if (!id)
        return std::nullopt;
    if (*id == "00000000-0000-0000-0000-000000000000")
        return ZoneOf{std::nullopt};
    return ZoneOf{*id};
}

}  // namespace velto::native
