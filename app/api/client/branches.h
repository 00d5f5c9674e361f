// Branches and warehouses of an organisation, and the time-zone names a branch may take.
#pragma once

#include "api/client/call.h"
#include "api/client/enum.h"

namespace velto::api {

// Passes itself to OpenEnum as the template argument, which lets the base find this type's
// kValues.
struct BranchKind : OpenEnum<BranchKind>
{
    using OpenEnum::OpenEnum;
    // These are the spellings used in the JSON, so a change here must match what the service
    // sends.
    static constexpr std::string_view kValues[] = {"branch", "warehouse"};
};

struct PrinterBrand : OpenEnum<PrinterBrand>
{
    using OpenEnum::OpenEnum;
    static constexpr std::string_view kValues[] = {"star", "epson"};
};

struct Branch
{
    std::optional<QString> address;
    std::optional<QString> code;
    ApiDateTime createdAt;
    std::optional<qint64> geoRadiusMeters;
    QString id;
    bool isActive = false;
    BranchKind kind;
    // Latitude and longitude are separately optional: check both before using them as a position.
    std::optional<double> latitude;
    std::optional<double> longitude;
    QString name;
    // Has no unset state here, while the update request makes it optional so that 0 can be told
    // from "unchanged".
    qint64 oldBillHours = 0;
    QString orgId;
    std::optional<QString> orgLogoUrl;
    std::optional<QString> orgReceiptFooter;
    std::optional<QString> phone;
    // Brand, address and port are independent, so one may be present without the others.
    std::optional<PrinterBrand> printerBrand;
    std::optional<QString> printerIp;
    std::optional<qint64> printerPort;
    std::optional<bool> requireTableForOrders;
    std::optional<double> serviceChargeRate;
    std::optional<bool> serviceChargeTaxable;
    std::optional<qint64> standardFloat;
    // Three states: none, false and true. Testing the optional itself only asks whether a value is
    // present, so an engaged false would pass; read the value as well.
    std::optional<bool> taxInclusive;
    std::optional<double> taxRate;
    QString timezone;
    ApiDateTime updatedAt;
    VELTO_API_MODEL(Branch)
    VELTO_API_OUT_OF_LINE_MEMBERWISE(Branch)
};

// Only name and orgId are plain members. Tax, service charge and the other settings missing here
// can be set afterwards through patchBranch.
struct CreateBranchRequest
{
    std::optional<QString> address;
    std::optional<qint64> geoRadiusMeters;
    std::optional<BranchKind> kind;
    std::optional<double> latitude;
    std::optional<double> longitude;
    QString name;
    // The update request has no such member, so the organisation is settled at creation.
    QString orgId;
    std::optional<QString> phone;
    std::optional<PrinterBrand> printerBrand;
    std::optional<QString> printerIp;
    std::optional<qint64> printerPort;
    std::optional<QString> timezone;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CreateBranchRequest)
};

// A partial update: an absent key leaves its field unchanged.
struct UpdateBranchRequest
{
    std::optional<QString> address;
    std::optional<qint64> geoRadiusMeters;
    // Lets a patch turn a branch inactive without deleting it.
    std::optional<bool> isActive;
    std::optional<BranchKind> kind;
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<QString> name;
    std::optional<qint64> oldBillHours;
    std::optional<QString> phone;
    std::optional<PrinterBrand> printerBrand;
    std::optional<QString> printerIp;
    std::optional<qint64> printerPort;
    std::optional<bool> requireTableForOrders;
    std::optional<double> serviceChargeRate;
    std::optional<bool> serviceChargeTaxable;
    std::optional<qint64> standardFloat;
    std::optional<bool> taxInclusive;
    std::optional<double> taxRate;
    std::optional<QString> timezone;
    // An optional can say "this value" or "not sent"; this adds the third choice, an explicit
    // null.
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(UpdateBranchRequest)
};

class BranchesApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    // Warehouses are always included; callers tell them apart by kind.
    [[nodiscard]] QCoro::Task<QList<Branch>> listBranches(QString orgId) const;
    // The request carries no id, so the returned Branch is where the caller learns it.
    [[nodiscard]] QCoro::Task<Branch> createBranch(CreateBranchRequest request) const;
    // Await the task even though it holds no value: that is how a caller learns that the deletion
    // finished or failed.
    [[nodiscard]] QCoro::Task<void> deleteBranch(QString id) const;
    [[nodiscard]] QCoro::Task<Branch> getBranch(QString id) const;
    [[nodiscard]] QCoro::Task<Branch> patchBranch(QString id, UpdateBranchRequest request) const;
    [[nodiscard]] QCoro::Task<QList<QString>> listTimezones() const;
};

} // namespace velto::api
