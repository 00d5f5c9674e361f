// Branch stock with par levels, stock movements and waste.
#pragma once

#include "api/client/model.h"

namespace velto::api {

// Plain members hold a definite value from construction on, while the optional ones can also say
// that there is none. An onHand of 0 is a quantity, but an empty costPerUnit is no cost given.
struct BranchStockRow
{
    bool belowPar = false;
    QString branchId;
    QString categoryId;
    QString categoryName;
    QString categorySlug;
    // Held as a double, unlike unitCost in StockMovement, which is in Piastres.
    std::optional<double> costPerUnit;
    std::optional<QString> description;
    bool hasActivity = false;
    QString ingredientName;
    std::optional<ApiDateTime> lastCountedAt;
    std::optional<ApiDateTime> lastMovementAt;
    double onHand = 0;
    QString orgIngredientId;
    // Each bound can be empty by itself. Test each before comparing it with onHand, and do not
    // read an empty one as 0.
    std::optional<double> parMax;
    std::optional<double> parMin;
    QString unit;
    VELTO_API_MODEL(BranchStockRow)
};

struct StockMovement
{
    std::optional<QString> approvedByName;
    double balanceAfter = 0;
    bool belowZero = false;
    QString branchId;
    std::optional<QString> branchName;
    std::optional<QString> branchStockId;
    ApiDateTime createdAt;
    std::optional<QString> createdBy;
    std::optional<QString> createdByName;
    std::optional<QString> deviceId;
    std::optional<QString> deviceName;
    QString id;
    QString ingredientName;
    QString movementType;
    std::optional<QString> note;
    // May be empty although createdAt is not, so code that sorts or groups by this time needs a
    // fallback.
    std::optional<ApiDateTime> occurredAt;
    std::optional<QString> orderDisplayNumber;
    std::optional<QString> orderId;
    QString orgIngredientId;
    double quantity = 0;
    std::optional<QString> reason;
    std::optional<ApiDateTime> receivedAt;
    std::optional<QString> refundId;
    std::optional<QString> sourceId;
    std::optional<QString> sourceType;
    std::optional<QString> tillId;
    QString unit;
    std::optional<Piastres> unitCost;
    // The waste members are separately optional, so a quantity being present does not promise a
    // unit or a value.
    std::optional<double> wasteQuantity;
    std::optional<QString> wasteSizeLabel;
    std::optional<QString> wasteSource;
    std::optional<QString> wasteSubjectKind;
    std::optional<QString> wasteSubjectName;
    std::optional<QString> wasteUnit;
    std::optional<Piastres> wasteValueMinor;
    VELTO_API_MODEL(StockMovement)
};

struct SetParRequest
{
    std::optional<double> parMax;
    std::optional<double> parMin;
    // An empty bound alone does not say whether its key is left out or sent as null; this member
    // tells the two apart.
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(SetParRequest)
};

struct CreateWasteRequest
{
    std::optional<QString> note;
    QString orgIngredientId;
    // Starts at 0, and the ingredient and reason start as empty strings, so the caller has to fill
    // in all three.
    double quantity = 0;
    QString reason;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CreateWasteRequest)
};

} // namespace velto::api
