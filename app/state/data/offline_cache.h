// The offline answer store kept by the native core per user: short synchronous bridge calls that
// raise PortStateError before the bridge is initialised. What counts as recent is the store's.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace velto::state {

using ApiPair = std::pair<QString, QString>;

struct CacheRequest
{
    QString method;
    QString path;
    std::vector<ApiPair> query;
    std::vector<ApiPair> headers;
    bool operator==(const CacheRequest &) const = default;
};

struct CacheScope
{
    QString userId;
    std::optional<QString> orgId;
    std::optional<QString> branchId;
    bool operator==(const CacheScope &) const = default;
};

struct SavedAnswer
{
    QByteArray body;
    std::int64_t savedAtMs = 0;
};

// Whether answers of a path depend on a zone, and whose: a branch's, or the organisation's.
struct PathZone
{
    std::optional<QString> branchId; // nothing: the organisation's zone
};

class OfflineCache
{
public:
    virtual ~OfflineCache() = default;
    virtual void claim(const QString &userId) = 0;
    virtual void wipe() = 0;
    virtual void forgetRecent() = 0;
    [[nodiscard]] virtual std::optional<QByteArray>
    recent(std::int64_t nowMs, const CacheRequest &request, const CacheScope &scope,
           const std::optional<QString> &zone)
        = 0;
    [[nodiscard]] virtual std::optional<SavedAnswer>
    saved(const CacheRequest &request, const CacheScope &scope, const std::optional<QString> &zone)
        = 0;
    virtual void save(std::int64_t nowMs, const QByteArray &body,
                      const std::vector<ApiPair> &headers, const CacheRequest &request,
                      const CacheScope &scope)
        = 0;
    [[nodiscard]] virtual std::optional<PathZone> zoneOf(const QString &path) = 0;
};

} // namespace velto::state
