// Typed calls of the bridge functions the app uses, and the two handle objects.
#pragma once

#include "bridge_client/bridge_records.h"
#include "bridge_client/bridge_runtime.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace velto::bridge_client {

class OfflineCache;

// Callbacks of one relayed event stream, called on the UI thread.
struct StreamSinkCallbacks
{
    std::function<void(const ApiStreamItem &)> onItem;
    std::function<void(const QString &)> onError;
    std::function<void()> onDone;
};

// Listening end of one api_stream call; closing it stops delivery to the callbacks.
class BridgeStreamListener
{
public:
    explicit BridgeStreamListener(int64_t port) : m_port(port) {}
    ~BridgeStreamListener() { close(); }
    BridgeStreamListener(const BridgeStreamListener &) = delete;
    BridgeStreamListener &operator=(const BridgeStreamListener &) = delete;
    void close();

private:
    int64_t m_port;
    bool m_closed = false;
};

// The native core, held by handle id for the life of the process.
class VeltoBridge
{
public:
    VeltoBridge(uint64_t id, int32_t sizeHint) : m_id(id), m_sizeHint(sizeHint) {}
    ~VeltoBridge();
    VeltoBridge(const VeltoBridge &) = delete;
    VeltoBridge &operator=(const VeltoBridge &) = delete;

    static QCoro::Task<std::shared_ptr<VeltoBridge>> newInstance(VeltoConfig config);

    [[nodiscard]] uint64_t handleId() const { return m_id; }
    [[nodiscard]] int32_t sizeHint() const { return m_sizeHint; }

    QCoro::Task<ApiReply> apiRequest(ApiCall call);
    std::unique_ptr<BridgeStreamListener> apiStream(const ApiCall &call, const QString &streamId,
                                                    StreamSinkCallbacks callbacks);
    void apiStreamCancel(const QString &streamId);
    std::optional<SessionSnapshot> currentSession();
    QCoro::Task<SessionSnapshot> dashboardSignIn(QString email, QString password,
                                                 std::optional<QString> orgId);
    bool isAuthenticated();
    QCoro::Task<void> logout(bool clearOutbox);
    std::shared_ptr<OfflineCache> offlineCache(int64_t windowMs);
    std::optional<SessionSnapshot> restoreSessionCached();
    void setActiveScope(const std::optional<QString> &orgId, const std::optional<QString> &branchId);
    void setLocale(const QString &locale);
    QString tr(const QString &key);

private:
    // The handle first on the wire, with the holder the call takes over.
    ArgWriter withHandle();
    uint64_t m_id;
    int32_t m_sizeHint;
};

class OfflineCache
{
public:
    OfflineCache(uint64_t id, int32_t sizeHint) : m_id(id), m_sizeHint(sizeHint) {}
    ~OfflineCache();
    OfflineCache(const OfflineCache &) = delete;
    OfflineCache &operator=(const OfflineCache &) = delete;

    static std::shared_ptr<OfflineCache> inMemory(int64_t windowMs);
    static std::optional<ZoneOf> zoneOf(const QString &path);

    [[nodiscard]] uint64_t handleId() const { return m_id; }

    void claim(const QString &userId);
    void forgetRecent();
    std::optional<QByteArray> recent(const CacheScope &scope, const CacheRequest &request, int64_t nowMs,
                                     const std::optional<QString> &zone);
    void save(const CacheScope &scope, const CacheRequest &request, const std::vector<ApiPair> &headers,
              const QByteArray &body, int64_t nowMs);
    std::optional<CachedAnswer> saved(const CacheScope &scope, const CacheRequest &request,
                                      const std::optional<QString> &zone);
    void wipe();

private:
    ArgWriter withHandle();
    uint64_t m_id;
    int32_t m_sizeHint;
};

// The spreadsheet functions.
QCoro::Task<QString> xlsxRead(QByteArray bytes);
QCoro::Task<QByteArray> xlsxWrite(QString descriptionJson, std::optional<QByteArray> logo);

// Rule calls: synchronous and pure; a refusal comes back as none.
namespace rules {
QString coreVersion();
int32_t ffiSurfaceVersion();
std::optional<QString> businessDate(const QString &zone, int64_t epochMs);
struct DayBounds
{
    int64_t startMs = 0;
    int64_t endMs = 0;
    friend bool operator==(const DayBounds &, const DayBounds &) = default;
};
std::optional<DayBounds> dayBounds(const QString &zone, const QString &date);
std::optional<int64_t> localInstant(const QString &zone, const QString &date, uint32_t hour, uint32_t minute);
struct LocalParts
{
    QString date;
    uint32_t hour = 0;
    uint32_t minute = 0;
    friend bool operator==(const LocalParts &, const LocalParts &) = default;
};
std::optional<LocalParts> localParts(const QString &zone, int64_t epochMs);
std::optional<QString> weekStart(const QString &date);
int64_t averageTicket(int64_t totalPiastres, int64_t orders);
struct LoyaltyCard
{
    int32_t fullCards = 0;
    int32_t onCard = 0;
    int32_t toNext = 0;
    bool canRedeem = false;
    friend bool operator==(const LoyaltyCard &, const LoyaltyCard &) = default;
};
LoyaltyCard loyaltyCard(uint32_t balance, uint32_t rewardCost);
std::optional<QString> phoneCanonical(const QString &raw);

int64_t milli(double value);
std::optional<double> margin(int64_t pricePiastres, int64_t costPiastres);
std::optional<QString> foodCostBand(int64_t costPiastres, int64_t pricePiastres);
double scaleQty(double qty, double factor);
int64_t lineCost(double qty, double costPerUnit);
struct CostLine
{
    double qty = 0;
    std::optional<double> costPerUnit;
};
struct RecipeCost
{
    int64_t costPiastres = 0;
    bool complete = true;
    friend bool operator==(const RecipeCost &, const RecipeCost &) = default;
};
RecipeCost recipeCost(const std::vector<CostLine> &lines);
struct LineAddon
{
    int64_t pricePiastres = 0;
    int64_t qty = 0;
};
int64_t extrasPerUnit(const std::vector<LineAddon> &addons, const std::vector<int64_t> &amounts);
struct LineCosts
{
    int64_t lineCost = 0;
    int64_t unitCost = 0;
    double unitCostExact = 0;
    std::optional<QString> error;
    friend bool operator==(const LineCosts &, const LineCosts &) = default;
};
LineCosts lineCosts(double quantityOrdered, std::optional<int64_t> lineCost, std::optional<int64_t> unitCost);
std::optional<double> recipeBaseQty(double qty, const QString &unit, const QString &baseUnit,
                                    std::optional<double> densityGPerMl, std::optional<double> yieldPct);
QStringList unitsOf(const QString &unit);
double usableQty(double qty, std::optional<double> yieldPct);
std::optional<double> unitCostFromTotal(int64_t totalPiastres, double qty);
std::optional<int64_t> deliveryCost(double receivedQty, std::optional<int64_t> deliveredTotal,
                                    std::optional<int64_t> unitCost, int64_t lineCost, double orderedQty);
std::optional<int64_t> estimateLineTotal(std::optional<double> costPerUnit, double qty, const QString &qtyUnit,
                                         const QString &costUnit);
bool isVarianceFlagged(double expectedQty, double countedQty, double thresholdPct);
struct TransferStep
{
    QString side;
    QString capability;
    QString nextStatus;
    friend bool operator==(const TransferStep &, const TransferStep &) = default;
};
std::optional<TransferStep> transferStep(const QString &status, const QString &action);
} // namespace rules

} // namespace velto::bridge_client
