// Deals: multi-buy offers on menu items.
#pragma once

#include "api/client/menu_items.h"
#include "api/client/model.h"

namespace velto::api {

// Pairs one branch with its own on/off state. A deal carries these as a list, so the type does not
// stop the same branchId from appearing twice.
struct DealBranchOverride
{
    QString branchId;
    bool isActive = false;
    VELTO_API_MODEL(DealBranchOverride)
};

// All three selectors are optional and the struct does not enforce which of them are set, so
// readers must test each one before dereferencing it.
struct DealPoolEntry
{
    std::optional<QString> categoryId;
    std::optional<QString> menuItemId;
    std::optional<QString> sizeLabel;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(DealPoolEntry)
};

// The deal as read back. The optional numbers keep "no value" apart from 0, so getPercent, getQty,
// maxPerOrder and price need a presence test before arithmetic.
struct DealRule
{
    QList<DealBranchOverride> branchOverrides;
    ApiDateTime createdAt;
    std::optional<qint64> getPercent;
    std::optional<qint64> getQty;
    QString id;
    bool isActive = false;
    QString kind;
    std::optional<qint64> maxPerOrder;
    QString name;
    JsonObject nameTranslations;
    QList<DealPoolEntry> pool;
    std::optional<Piastres> price;
    qint64 qty = 0;
    QList<DealPoolEntry> rewardPool;
    // Present here but not in DealWrite, so a DealRule copied into a DealWrite loses it, along
    // with the id, the timestamps and the branch overrides.
    std::optional<ChannelToggles> sell;
    qint64 sort = 0;
    ApiDateTime updatedAt;
    QList<SaleWindow> windows;
    VELTO_API_MODEL(DealRule)
};

// Plain members such as isActive, qty, pool and windows have no "leave unchanged" state. Code that
// edits an existing deal has to copy them all over first: with isActive left at its default, the
// write carries false.
struct DealWrite
{
    std::optional<qint64> getPercent;
    std::optional<qint64> getQty;
    bool isActive = false;
    QString kind;
    std::optional<qint64> maxPerOrder;
    QString name;
    JsonObject nameTranslations;
    QList<DealPoolEntry> pool;
    std::optional<Piastres> price;
    qint64 qty = 0;
    QList<DealPoolEntry> rewardPool;
    qint64 sort = 0;
    QList<SaleWindow> windows;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(DealWrite)
};

// Holds only the flag. Unlike DealBranchOverride it has no branchId, so the branch has to be named
// outside this body.
struct DealBranchWrite
{
    bool isActive = false;
    VELTO_API_MODEL(DealBranchWrite)
};

} // namespace velto::api
