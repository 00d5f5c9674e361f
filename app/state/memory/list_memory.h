// The list memory: what list pages remember (tab, filters, search, page), the queries the shell
// puts back, one view-state bucket per location and where detail pages were opened from. It
// lives in process memory only and forgets everything when the organisation changes; every
// entry carries the branch it was written under.
#pragma once

#include "platform/provider.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace velto::state {

struct DashLocation;

// What a page gets back when it restores.
class DashMemo
{
public:
    DashMemo() = default;
    DashMemo(std::shared_ptr<const QVariantMap> values, bool sameScope)
        : m_values(std::move(values))
        , m_sameScope(sameScope)
    {}

    [[nodiscard]] bool sameScope() const { return m_sameScope; }
    [[nodiscard]] QVariantMap values() const { return m_values ? *m_values : QVariantMap(); }

    template<typename T> [[nodiscard]] std::optional<T> get(const QString &key) const
    {
        if (!m_values)
            return std::nullopt;
        const auto it = m_values->find(key);
        if (it == m_values->end() || !it->isValid() || it->isNull()
            || it->metaType() != QMetaType::fromType<T>())
            return std::nullopt;
        return it->template value<T>();
    }
    template<typename T> [[nodiscard]] T getOr(const QString &key, T fallback) const
    {
        return get<T>(key).value_or(std::move(fallback));
    }
    // The empty text counts as nothing.
    [[nodiscard]] std::optional<QString> string(const QString &key) const;
    // The member whose name is stored under the key.
    template<typename E>
    [[nodiscard]] std::optional<E>
    enumOrNull(const QString &key, const std::vector<std::pair<E, QString>> &members) const
    {
        const auto name = get<QString>(key);
        if (!name)
            return std::nullopt;
        for (const auto &[member, memberName] : members) {
            if (memberName == *name)
                return member;
        }
        return std::nullopt;
    }
    template<typename E>
    [[nodiscard]] E enumOr(const QString &key, const std::vector<std::pair<E, QString>> &members,
                           E fallback) const
    {
        return enumOrNull(key, members).value_or(fallback);
    }

private:
    std::shared_ptr<const QVariantMap> m_values;
    bool m_sameScope = true;
};

struct RecalledQuery
{
    std::map<QString, QString> query;
    bool sameScope = true;
};

using ViewBucket = std::shared_ptr<QVariantMap>;

class DashListMemory
{
public:
    // (branch, organisation) of the scope at the moment of the call.
    using ScopeKey = std::function<std::pair<std::optional<QString>, std::optional<QString>>()>;

    explicit DashListMemory(ScopeKey scopeKey)
        : m_scopeKey(std::move(scopeKey))
    {}

    void remember(const QString &key, const QVariantMap &values);
    [[nodiscard]] DashMemo recall(const QString &key);
    void rememberQuery(const QString &path, const std::map<QString, QString> &query);
    [[nodiscard]] std::optional<RecalledQuery> recallQuery(const QString &path);
    [[nodiscard]] ViewBucket bucketFor(const QString &path);
    void openedFrom(const QString &detailPath, const DashLocation &from);
    [[nodiscard]] QString backTarget(const QString &path, const QString &fallback);
    void clear();

private:
    struct Remembered
    {
        std::shared_ptr<const QVariantMap> values;
        std::optional<QString> branch;
    };
    struct QueryEntry
    {
        std::map<QString, QString> query;
        std::optional<QString> branch;
    };

    std::optional<QString> current();

    ScopeKey m_scopeKey;
    std::optional<QString> m_org;
    bool m_started = false;
    std::map<QString, Remembered> m_lists;
    std::map<QString, QueryEntry> m_queries;
    std::map<QString, ViewBucket> m_buckets;
    std::map<QString, QString> m_origins;
};

// Present, known options that do not hold the value.
template<typename T, typename Options>
[[nodiscard]] bool dashStale(const std::optional<T> &value, const std::optional<Options> &options)
{
    return value && options
           && std::find(options->begin(), options->end(), *value) == options->end();
}

extern const platform::Provider<std::shared_ptr<DashListMemory>> dashListMemoryProvider;

} // namespace velto::state
