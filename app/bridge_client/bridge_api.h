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

// The store's alert: its file failed the integrity check, so queued commands were saved beside
// it (exportPath, empty when that failed) and nothing more is queued into it. `text` is the
// core's own account, for logs.
struct StoreAlert
{
    QString text;
    QString exportPath;
    friend bool operator==(const StoreAlert &, const StoreAlert &) = default;
};

// Listening end of one api_stream call; closing it stops delivery to the callbacks.
class BridgeStreamListener
{
public:
    BridgeStreamListener(std::shared_ptr<DashboardBridge> bridge, int64_t port)
        : m_bridge(std::move(bridge))
        , m_port(port)
    {}
    ~BridgeStreamListener() { close(); }
    BridgeStreamListener(const BridgeStreamListener &) = delete;
    BridgeStreamListener &operator=(const BridgeStreamListener &) = delete;
    void close();

private:
    std::shared_ptr<DashboardBridge> m_bridge;
    int64_t m_port;
    bool m_closed = false;
};

// The native core, held by handle id; it keeps the bridge it was opened through.
class VeltoBridge
{
public:
    VeltoBridge(std::shared_ptr<DashboardBridge> bridge, uint64_t id, int32_t sizeHint)
        : m_bridge(std::move(bridge))
        , m_id(id)
        , m_sizeHint(sizeHint)
    {}
    ~VeltoBridge();
    VeltoBridge(const VeltoBridge &) = delete;
    VeltoBridge &operator=(const VeltoBridge &) = delete;

    static QCoro::Task<std::shared_ptr<VeltoBridge>>
    newInstance(std::shared_ptr<DashboardBridge> bridge, VeltoConfig config);

    [[nodiscard]] const std::shared_ptr<DashboardBridge> &bridge() const { return m_bridge; }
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
    void setActiveScope(const std::optional<QString> &orgId,
                        const std::optional<QString> &branchId);
    void setLocale(const QString &locale);
    QString tr(const QString &key);
    // Becomes the one listener of the store's alerts (a listener made before stops hearing):
    // `onAlert` runs on the UI thread for each alert raised from now on, until the listener
    // closes or the core goes. `raised` is the alert raised before, if any; no alert comes both
    // ways.
    struct StoreAlertListening
    {
        std::optional<StoreAlert> raised;
        std::unique_ptr<BridgeStreamListener> listener;
    };
    StoreAlertListening storeAlerts(std::function<void(const StoreAlert &)> onAlert);

private:
    // The handle first on the wire, with the holder the call takes over.
    ArgWriter withHandle();
    std::shared_ptr<DashboardBridge> m_bridge;
    uint64_t m_id;
    int32_t m_sizeHint;
};

class OfflineCache
{
public:
    OfflineCache(std::shared_ptr<DashboardBridge> bridge, uint64_t id, int32_t sizeHint)
        : m_bridge(std::move(bridge))
        , m_id(id)
        , m_sizeHint(sizeHint)
    {}
    ~OfflineCache();
    OfflineCache(const OfflineCache &) = delete;
    OfflineCache &operator=(const OfflineCache &) = delete;

    static std::shared_ptr<OfflineCache> inMemory(std::shared_ptr<DashboardBridge> bridge,
                                                  int64_t windowMs);
    static std::optional<ZoneOf> zoneOf(DashboardBridge &bridge, const QString &path);

    [[nodiscard]] const std::shared_ptr<DashboardBridge> &bridge() const { return m_bridge; }
    [[nodiscard]] uint64_t handleId() const { return m_id; }

    void claim(const QString &userId);
    void forgetRecent();
    std::optional<QByteArray> recent(const CacheScope &scope, const CacheRequest &request,
                                     int64_t nowMs, const std::optional<QString> &zone);
    void save(const CacheScope &scope, const CacheRequest &request,
              const std::vector<ApiPair> &headers, const QByteArray &body, int64_t nowMs);
    std::optional<CachedAnswer> saved(const CacheScope &scope, const CacheRequest &request,
                                      const std::optional<QString> &zone);
    void wipe();

private:
    ArgWriter withHandle();
    std::shared_ptr<DashboardBridge> m_bridge;
    uint64_t m_id;
    int32_t m_sizeHint;
};

// The spreadsheet functions. A workbook read answers its reply as it came, to be opened with
// xlsxReadJson where the caller chooses: the sheets' text runs to 64 MiB.
QCoro::Task<QByteArray> xlsxRead(std::shared_ptr<DashboardBridge> bridge, QByteArray bytes);
// The sheets' JSON text (UTF-8, unchecked) in a workbook read's reply; any thread. Throws the
// VeltoError the native side refused with, BridgePanic, or BridgeDecodeError for a reply that
// does not decode.
QByteArray xlsxReadJson(const QByteArray &reply);
QCoro::Task<QByteArray> xlsxWrite(std::shared_ptr<DashboardBridge> bridge, QString descriptionJson,
                                  std::optional<QByteArray> logo);

// A store file that cannot be used at all, as the native side diagnosed it.
struct UnusableStore
{
    enum class Reason { corrupt = 0, unreadable = 1, newer = 2 };
    Reason reason = Reason::corrupt;
    QString path;
    // Commands still queued in it, when its outbox could be read.
    std::optional<int64_t> queuedCommands;
    QString detail; // SQLite's own message
};
// Why the store file at dbPath cannot be used; none when it reads. Reads only.
QCoro::Task<std::optional<UnusableStore>> storeDiagnose(std::shared_ptr<DashboardBridge> bridge,
                                                        QString dbPath);
// Renames the file and its side files under a dated name beside it (never deletes); answers
// the new path.
QCoro::Task<QString> storeMoveAside(std::shared_ptr<DashboardBridge> bridge, QString dbPath);

// Rule calls: synchronous and pure, through the given bridge; a refusal comes back as none.
namespace rules {
QString coreVersion(DashboardBridge &bridge);
int32_t ffiSurfaceVersion(DashboardBridge &bridge);
std::optional<QString> businessDate(DashboardBridge &bridge, const QString &zone, int64_t epochMs);
struct DayBounds
{
    int64_t startMs = 0;
    int64_t endMs = 0;
    friend bool operator==(const DayBounds &, const DayBounds &) = default;
};
std::optional<DayBounds> dayBounds(DashboardBridge &bridge, const QString &zone,
                                   const QString &date);
std::optional<int64_t> localInstant(DashboardBridge &bridge, const QString &zone,
                                    const QString &date, uint32_t hour, uint32_t minute);
struct LocalParts
{
    QString date;
    uint32_t hour = 0;
    uint32_t minute = 0;
    friend bool operator==(const LocalParts &, const LocalParts &) = default;
};
std::optional<LocalParts> localParts(DashboardBridge &bridge, const QString &zone, int64_t epochMs);
std::optional<QString> weekStart(DashboardBridge &bridge, const QString &date);
int64_t averageTicket(DashboardBridge &bridge, int64_t totalPiastres, int64_t orders);
struct LoyaltyCard
{
    int32_t fullCards = 0;
    int32_t onCard = 0;
    int32_t toNext = 0;
    bool canRedeem = false;
    friend bool operator==(const LoyaltyCard &, const LoyaltyCard &) = default;
};
LoyaltyCard loyaltyCard(DashboardBridge &bridge, uint32_t balance, uint32_t rewardCost);
std::optional<QString> phoneCanonical(DashboardBridge &bridge, const QString &raw);

int64_t milli(DashboardBridge &bridge, double value);
std::optional<double> margin(DashboardBridge &bridge, int64_t pricePiastres, int64_t costPiastres);
std::optional<QString> foodCostBand(DashboardBridge &bridge, int64_t costPiastres,
                                    int64_t pricePiastres);
double scaleQty(DashboardBridge &bridge, double qty, double factor);
int64_t lineCost(DashboardBridge &bridge, double qty, double costPerUnit);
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
RecipeCost recipeCost(DashboardBridge &bridge, const std::vector<CostLine> &lines);
struct LineAddon
{
    int64_t pricePiastres = 0;
    int64_t qty = 0;
};
int64_t extrasPerUnit(DashboardBridge &bridge, const std::vector<LineAddon> &addons,
                      const std::vector<int64_t> &amounts);
struct LineCosts
{
    int64_t lineCost = 0;
    int64_t unitCost = 0;
    double unitCostExact = 0;
    std::optional<QString> error;
    friend bool operator==(const LineCosts &, const LineCosts &) = default;
};
LineCosts lineCosts(DashboardBridge &bridge, double quantityOrdered,
                    std::optional<int64_t> lineCost, std::optional<int64_t> unitCost);
std::optional<double> recipeBaseQty(DashboardBridge &bridge, double qty, const QString &unit,
                                    const QString &baseUnit, std::optional<double> densityGPerMl,
                                    std::optional<double> yieldPct);
QStringList unitsOf(DashboardBridge &bridge, const QString &unit);
double usableQty(DashboardBridge &bridge, double qty, std::optional<double> yieldPct);
std::optional<double> unitCostFromTotal(DashboardBridge &bridge, int64_t totalPiastres, double qty);
std::optional<int64_t> deliveryCost(DashboardBridge &bridge, double receivedQty,
                                    std::optional<int64_t> deliveredTotal,
                                    std::optional<int64_t> unitCost, int64_t lineCost,
                                    double orderedQty);
std::optional<int64_t> estimateLineTotal(DashboardBridge &bridge, std::optional<double> costPerUnit,
                                         double qty, const QString &qtyUnit,
                                         const QString &costUnit);
bool isVarianceFlagged(DashboardBridge &bridge, double expectedQty, double countedQty,
                       double thresholdPct);
struct TransferStep
{
    QString side;
    QString capability;
    QString nextStatus;
    friend bool operator==(const TransferStep &, const TransferStep &) = default;
};
std::optional<TransferStep> transferStep(DashboardBridge &bridge, const QString &status,
                                         const QString &action);

// Pay.
std::optional<int64_t> absenceDeductionPiastres(DashboardBridge &bridge, int64_t salaryPiastres,
                                                double workingDaysPerMonth, double days,
                                                double multiplier);
struct FirstPay
{
    QString from;
    QString to;
    int64_t daysWorked = 0;
    int64_t daysInPeriod = 0;
    int64_t amountPiastres = 0;
    friend bool operator==(const FirstPay &, const FirstPay &) = default;
};
std::optional<FirstPay> firstPay(DashboardBridge &bridge, int64_t salaryPiastres,
                                 const QString &hireDate, int64_t periodStartDay);
std::optional<int64_t> lateDeductionPiastres(DashboardBridge &bridge, const QString &kind,
                                             double value, int64_t salaryPiastres,
                                             double workingDaysPerMonth, int64_t shiftMinutes);
struct PayPeriod
{
    QString start;
    QString end;
    friend bool operator==(const PayPeriod &, const PayPeriod &) = default;
};
std::optional<PayPeriod> payPeriod(DashboardBridge &bridge, const QString &date,
                                   int64_t periodStartDay);
std::optional<int64_t> percentOfSalary(DashboardBridge &bridge, int64_t salaryPiastres,
                                       double percent);
struct SalaryEntry
{
    QString fromDate;
    int64_t salaryPiastres = 0;
};
std::optional<int64_t> proratedBase(DashboardBridge &bridge,
                                    const std::vector<SalaryEntry> &history,
                                    int64_t baseSalaryPiastres, const QString &periodStart,
                                    const QString &periodEnd, const QString &employedFrom,
                                    const QString &employedTo);
struct SalaryRates
{
    int64_t monthly = 0;
    int64_t daily = 0;
    int64_t hourly = 0;
    friend bool operator==(const SalaryRates &, const SalaryRates &) = default;
};
std::optional<SalaryRates> salaryRates(DashboardBridge &bridge, const QString &kind,
                                       int64_t amountPiastres, double workingDaysPerMonth,
                                       int64_t shiftMinutes);
struct LadderRung
{
    uint32_t fromMinutes = 0;
    std::optional<int32_t> toMinutes;
    friend bool operator==(const LadderRung &, const LadderRung &) = default;
};
std::optional<uint32_t> selectLateTier(DashboardBridge &bridge,
                                       const std::vector<LadderRung> &rungs, int64_t minutesLate);

// Item prices and combo offers.
std::optional<int64_t> unitPrice(DashboardBridge &bridge, const QString &itemJson,
                                 const std::optional<QString> &sizeLabel);
QStringList comboSlotsFor(DashboardBridge &bridge, const QString &comboJson,
                          const QString &menuItemId, const std::optional<QString> &categoryId);
QString comboQuote(DashboardBridge &bridge, const QString &comboJson, const QString &picksJson,
                   int64_t count);

// Selling, tills and stock.
int64_t chargedSubtotal(DashboardBridge &bridge, int64_t unitPiastres, int64_t quantity);
struct ReceiveCheck
{
    std::optional<QString> status;
    double delta = 0;
    std::optional<QString> error;
    friend bool operator==(const ReceiveCheck &, const ReceiveCheck &) = default;
};
ReceiveCheck checkReceiveLine(DashboardBridge &bridge, double expectedQty, double receivedQty,
                              const std::optional<QString> &note);
struct Replenish
{
    double need = 0;
    double available = 0;
    double suggested = 0;
    friend bool operator==(const Replenish &, const Replenish &) = default;
};
Replenish replenishSuggest(DashboardBridge &bridge, double onHand, double parMin,
                           std::optional<double> parMax, double inTransit, double openInbound,
                           double sourceOnHand, double sourceDrafted);
struct ReconcileTotal
{
    QString method;
    std::optional<QString> paymentMethodId;
    bool isCash = false;
    int64_t systemTotal = 0;
    int64_t orderCount = 0;
};
struct ReconcileInput
{
    QString method;
    QString status;
    std::optional<int32_t> declaredAmount;
    std::optional<QString> note;
};
struct ReconcileRefusal
{
    std::optional<QString> code;
    QString method;
    friend bool operator==(const ReconcileRefusal &, const ReconcileRefusal &) = default;
};
std::optional<ReconcileRefusal> reconcileRefusal(DashboardBridge &bridge,
                                                 const std::vector<ReconcileTotal> &totals,
                                                 uint32_t cashDeclared, uint32_t cashSystem,
                                                 const std::optional<QString> &cashNote,
                                                 const std::vector<ReconcileInput> &inputs);
} // namespace rules

} // namespace velto::bridge_client
