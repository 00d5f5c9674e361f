// Stock counts of a branch and their variance report.
#pragma once

#include "api/client/call.h"

namespace velto::api {

struct Stocktake
{
    QString branchId;
    std::optional<QString> branchName;
    // Optional, so a missing progress count differs from 0 counted; test both this and totalItems
    // before working out a share.
    std::optional<qint64> countedItems;
    ApiDateTime createdAt;
    std::optional<ApiDateTime> finalizedAt;
    std::optional<QString> finalizedBy;
    QString id;
    std::optional<QString> note;
    QString orgId;
    std::optional<JsonObject> scope; // none (absent or null): the whole stock
    ApiDateTime startedAt;
    QString startedBy;
    std::optional<QString> startedByName;
    QString status;
    std::optional<qint64> totalItems;
    VELTO_API_MODEL(Stocktake)
};

struct StocktakeItem
{
    double bookQty = 0;
    QString categoryId;
    QString categoryName;
    std::optional<QString> countedBy;
    // Empty means the line has no count, while 0 is a count that found nothing. Code that uses
    // value_or(0) would turn uncounted lines into empty shelves.
    std::optional<double> countedQty;
    ApiDateTime createdAt;
    QString id;
    QString ingredientName;
    bool isNew = false;
    std::optional<QString> note;
    double openingQty = 0;
    QString orgIngredientId;
    QString stocktakeId;
    QString unit;
    std::optional<Piastres> unitCost;
    std::optional<double> variance;
    std::optional<QString> varianceReason;
    VELTO_API_MODEL(StocktakeItem)
};

// Can be passed wherever a Stocktake is expected, but copying it into one drops the items and the
// threshold. It declares its own model because the base's declaration knows only the base's
// fields.
struct StocktakeFull : Stocktake
{
    QList<StocktakeItem> items;
    double varianceThresholdPct = 0;
    VELTO_API_MODEL(StocktakeFull)
};

// Has no item id, so match a row to its StocktakeItem by orgIngredientId. The cost, variance and
// value are optional on their own, so test each one before use.
struct VarianceRow
{
    double bookQty = 0;
    QString categoryName;
    std::optional<double> countedQty;
    QString ingredientName;
    bool isFlagged = false;
    double openingQty = 0;
    QString orgIngredientId;
    QString unit;
    std::optional<Piastres> unitCost;
    std::optional<double> variance;
    std::optional<QString> varianceReason;
    std::optional<Piastres> varianceValue;
    VELTO_API_MODEL(VarianceRow)
};

// The three totals are plain amounts although a row's value may be missing, so unknownCostCount
// has to be shown with them for a reader to judge how complete they are. The threshold is repeated
// so that the report can be read without its stocktake.
struct VarianceReport
{
    Piastres netVarianceValue;
    QList<VarianceRow> rows;
    QString stocktakeId;
    Piastres totalOverageValue;
    Piastres totalShrinkageValue;
    qint64 unknownCostCount = 0;
    double varianceThresholdPct = 0;
    VELTO_API_MODEL(VarianceReport)
};

struct CreateStocktakeRequest
{
    std::optional<QString> categoryId;
    std::optional<QString> note;
    // An empty optional and a present but empty list are different values; leave it unset when no
    // ingredients are being named.
    std::optional<QList<QString>> orgIngredientIds;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CreateStocktakeRequest)
};

// One line of a save, keyed by ingredient. A countedQty of 0 records that nothing was found, while
// an empty one removes an earlier count, so a blank input field must not be turned into 0.
struct ItemCountInput
{
    std::optional<double> countedQty; // null clears the line's count; always sent
    std::optional<QString> note;
    QString orgIngredientId;
    std::optional<QString> varianceReason;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(ItemCountInput)
};

struct UpsertItemsRequest
{
    QList<ItemCountInput> items;
    VELTO_API_MODEL(UpsertItemsRequest)
};

// Holds no members of its own: constructors come from ClientApi and the methods are const, so one
// object can serve many calls. Dropping a returned task draws a compiler warning through
// nodiscard, since its result and any failure would be lost with it.
class StocktakesApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    [[nodiscard]] QCoro::Task<QList<Stocktake>> listStocktakes(QString branchId) const;
    [[nodiscard]] QCoro::Task<StocktakeFull> createStocktake(CreateStocktakeRequest request,
                                                             QString branchId) const;
    [[nodiscard]] QCoro::Task<StocktakeFull> getStocktake(QString id) const;
    [[nodiscard]] QCoro::Task<StocktakeFull> upsertItems(UpsertItemsRequest request,
                                                         QString id) const;
    [[nodiscard]] QCoro::Task<StocktakeFull> finalizeStocktake(QString id) const;
    [[nodiscard]] QCoro::Task<Stocktake> cancelStocktake(QString id) const;
    [[nodiscard]] QCoro::Task<VarianceReport> varianceReport(QString id) const;
};

} // namespace velto::api
