// A branch's equipment and kitchen layout (sections, printers, device slots), saved as
// numbered versions. A save names the version it started from; the service refuses a stale one
// with 409 "PLAN_CHANGED" (see isPlanChangedConflict).
#pragma once

#include "api/client/branches.h"

namespace velto::api {

struct PlanDevice
{
    std::optional<QString> deviceId;
    QString id;
    QString kind;
    QString name;
    std::optional<QString> receiptPrinterId;
    double x = 0;
    double y = 0;
    VELTO_API_MODEL(PlanDevice)
};

struct PlanPrinter
{
    std::optional<PrinterBrand> brand;
    QString connection;
    std::optional<QString> hostDeviceId;
    QString id;
    std::optional<QString> ip;
    QString name;
    qint64 paperMm = 0;
    std::optional<qint64> port;
    QString role;
    double x = 0;
    double y = 0;
    VELTO_API_MODEL(PlanPrinter)
};

struct PlanSection
{
    std::optional<QList<QString>> categoryIds;
    QString id;
    bool isDefault = false;
    QString name;
    std::optional<QList<QString>> printerIds;
    std::optional<QList<QString>> screenIds;
    double x = 0;
    double y = 0;
    VELTO_API_MODEL(PlanSection)
};

struct BranchPlan
{
    std::optional<QList<PlanDevice>> devices;
    std::optional<QList<PlanPrinter>> printers;
    std::optional<QList<PlanSection>> sections;
    std::optional<bool> tillPrintsKitchen;
    VELTO_API_MODEL(BranchPlan)
};

struct PlanRegisteredDevice
{
    std::optional<QString> appVersion;
    QString code;
    QString id;
    QString kind;
    std::optional<QString> label;
    ApiDateTime lastSeenAt;
    std::optional<QString> platform;
    VELTO_API_MODEL(PlanRegisteredDevice)
};

struct PlanCategory
{
    QString id;
    QString name;
    JsonValue nameTranslations; // taken unchecked; null when absent
    VELTO_API_MODEL(PlanCategory)
};

struct SectionCount
{
    qint64 count = 0;
    QString sectionId;
    VELTO_API_MODEL(SectionCount)
};

struct BranchPlanView
{
    QString branchId;
    QList<PlanCategory> categories;
    QList<PlanRegisteredDevice> devices;
    QList<SectionCount> itemOverrides;
    QList<SectionCount> openItems;
    BranchPlan plan;
    QString routingMode;
    bool saved = false;
    qint64 version = 0;
    VELTO_API_MODEL(BranchPlanView)
};

struct PlanVersionView
{
    BranchPlan plan;
    ApiDateTime savedAt;
    std::optional<QString> savedByName;
    qint64 version = 0;
    VELTO_API_MODEL(PlanVersionView)
};

struct SavePlanRequest
{
    QString branchId;
    qint64 expectedVersion = 0; // the view's version the edit started from; 0 if never saved
    BranchPlan plan;
    VELTO_API_MODEL(SavePlanRequest)
};

// The refusal of a save whose expected version is no longer the branch's saved version.
inline constexpr std::string_view kPlanChangedCode = "PLAN_CHANGED";
[[nodiscard]] bool isPlanChangedConflict(const ApiException &failure);

class BranchPlanApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    [[nodiscard]] QCoro::Task<BranchPlanView> getPlan(QString branchId) const;
    [[nodiscard]] QCoro::Task<BranchPlanView> savePlan(SavePlanRequest request) const;
    [[nodiscard]] QCoro::Task<QList<PlanVersionView>> listVersions(QString branchId) const;
};

} // namespace velto::api
