// Branch deviations from the menu and price-and-availability overrides.
#pragma once

#include "api/client/model.h"

namespace velto::api {

// Unlike the overrides that hold it, a size override has no optional price: an entry in the list
// is there to give one.
struct BranchSizeOverride
{
    Piastres priceOverride;
    QString sizeLabel;
    VELTO_API_MODEL(BranchSizeOverride)
};

struct BranchMenuOverride
{
    QString branchId;
    bool isAvailable = false;
    QString menuItemId;
    // No value means that no price is set here, which differs from a price of zero.
    std::optional<Piastres> priceOverride;
    // No value and an empty list are separate states; test the optional before reading the list.
    std::optional<QList<BranchSizeOverride>> sizes;
    ApiDateTime updatedAt;
    VELTO_API_MODEL(BranchMenuOverride)
};

struct BranchAddonOverride
{
    QString addonItemId;
    QString branchId;
    bool isAvailable = false;
    std::optional<Piastres> priceOverride;
    ApiDateTime updatedAt;
    VELTO_API_MODEL(BranchAddonOverride)
};

struct PriceOverrideRequest
{
    QString branchId;
    std::optional<QString> channel;
    // Optional, unlike in the branch records above: a plain bool could not tell "not available"
    // from "nothing said".
    std::optional<bool> isAvailable;
    std::optional<Piastres> price;
    QString scope;
    QString targetId;
    QString targetType;
    // Holds JSON keys, not member names: listing "price" while `price` has no value writes null,
    // and without the listing the key is left out.
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(PriceOverrideRequest)
};

struct PriceOverrideOut
{
    // Optional in the answer although the request must name a branch, so the two records cannot be
    // copied member by member without a check.
    std::optional<QString> branchId;
    std::optional<QString> channel;
    QString id;
    std::optional<bool> isAvailable;
    std::optional<Piastres> price;
    QString scope;
    QString targetId;
    QString targetType;
    VELTO_API_MODEL(PriceOverrideOut)
};

} // namespace velto::api
