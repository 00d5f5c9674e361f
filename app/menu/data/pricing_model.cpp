/*
 * Works out what each pricing cell holds, whether a draft changes it and what request would store
 * the change. sizeTargets and addonTarget gather the base price and the branch and channel
 * overrides of a target; resolve picks those of one column and resolveCell layers them.
 * collectPending then compares drafts with the resolved cells, firstInvalidCell finds a price that
 * does not read, and planCell builds the request. Drafts and cells meet only through
 * pricingCellKey, so both sides must use it.
 */
#include "menu/data/pricing_model.h"

#include "menu/data/price_text.h"

#include "state/format/dash_format.h"
#include "state/format/menu_text.h"

#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>

#include <algorithm>
#include <cmath>

namespace velto::menu {

const QStringList &pricingChannels()
{
    static const QStringList channels{QStringLiteral("in_mall"), QStringLiteral("outside"),
                                      QStringLiteral("umbrella"), QStringLiteral("pickup")};
    return channels;
}

const QList<PricingColumn> &pricingColumns()
{
    static const QList<PricingColumn> columns = [] {
        // The first column has no channel and stands for the branch itself; the four channels
        // follow in their fixed order.
        QList<PricingColumn> out{PricingColumn{}};
        for (const QString &channel : pricingChannels())
            out << PricingColumn{channel};
        return out;
    }();
    return columns;
}

QString pricingColId(const PricingColumn &column)
{
    return column.channel ? QStringLiteral("channel:") + *column.channel
                          : QStringLiteral("in_store");
}

// For target "a1" the branch column gives "a1|in_store" and the pickup channel
// "a1|channel:pickup". Changing the form would orphan the drafts already held under the old keys.
QString pricingCellKey(const PricingColumn &column, const QString &targetId)
{
    return targetId + QLatin1Char('|') + pricingColId(column);
}

QString pricingColKey(const PricingColumn &column)
{
    return QStringLiteral("menu.pricing.col_")
           + column.channel.value_or(QStringLiteral("in_store"));
}

// Falls from channel to branch to base price. With a base of 5000 piastres, a branch price of 4500
// and no channel price, the channel column shows 4500 as inherited, with priceFromBranch set and
// priceOverridden not.
ResolvedCell resolveCell(const PricingColumn &column, api::Piastres basePrice,
                         const PricingOverride &branch, const PricingOverride &channel)
{
    ResolvedCell cell;
    if (!column.channel) {
        cell.price = branch.price.value_or(basePrice);
        cell.inheritedPrice = basePrice;
        cell.priceOverridden = branch.price.has_value();
        cell.available = branch.isAvailable.value_or(true);
        cell.availabilityOverridden = branch.isAvailable.has_value();
        cell.hasOverride = branch.price || branch.isAvailable;
        // Nothing lies above the branch column, so without an override it counts as available.
        cell.inheritedAvailable = true;
        return cell;
    }
    cell.inheritedPrice = branch.price.value_or(basePrice);
    cell.price = channel.price.value_or(cell.inheritedPrice);
    cell.priceOverridden = channel.price.has_value();
    // Describes the inherited price, so it is set even when the channel has a price of its own.
    cell.priceFromBranch = branch.price.has_value();
    cell.inheritedAvailable = branch.isAvailable.value_or(true);
    cell.available = channel.isAvailable.value_or(cell.inheritedAvailable);
    cell.availabilityOverridden = channel.isAvailable.has_value();
    cell.hasOverride = channel.price || channel.isAvailable;
    return cell;
}

ResolvedCell PricingTarget::resolve(const PricingColumn &column) const
{
    // A channel without an entry gives an empty override, which resolves as inheriting everything.
    const PricingOverride channel
        = column.channel ? channels.value(*column.channel) : PricingOverride{};
    return resolveCell(column, basePrice, branch, channel);
}

// An inherited price is left as empty text, which is how a draft tells "inherit" from a price of
// its own that happens to be equal.
PricingDraft pristineDraft(const ResolvedCell &cell)
{
    return PricingDraft{cell.available,
                        cell.priceOverridden ? state::egpText(cell.price) : QString()};
}

bool isDirtyCell(const PricingDraft &draft, const ResolvedCell &cell)
{
    if (draft.available != cell.available)
        return true;
    // By amount, not by text: "12.00" or "١٢" over a stored 12 is no change; a text that reads
    // as no amount always is one, so it is never dropped unsaved.
    const QString typed = draft.price.trimmed();
    // Empty text asks for no price override, which is a change only if one is stored.
    if (typed.isEmpty())
        return cell.priceOverridden;
    const state::TypedAmount amount = readPrice(typed);
    // The amount is compared only once the text has read and an override exists. Typing 12 over an
    // inherited 12 is thus a change, as it would pin the price; over a stored override of 12 it is
    // none.
    return !amount.ok() || !cell.priceOverridden || amount.amount() != cell.price;
}

// Walks the targets rather than the drafts, so cells come out in target and column order and a
// draft of an unlisted target is passed over.
QList<PendingCell> collectPending(const QList<PricingTarget> &targets, const QString &label,
                                  const QHash<QString, PricingDraft> &drafts,
                                  const QSet<QString> &cleared)
{
    QList<PendingCell> out;
    for (const PricingTarget &target : targets) {
        for (const PricingColumn &column : pricingColumns()) {
            const QString key = pricingCellKey(column, target.targetId);
            const auto draft = drafts.constFind(key);
            if (draft == drafts.constEnd())
                continue;
            const ResolvedCell cell = target.resolve(column);
            if (!isDirtyCell(*draft, cell))
                continue;
            out << PendingCell{key, column, target, *draft, cell, label, cleared.contains(key)};
        }
    }
    return out;
}

std::optional<PendingCell> firstInvalidCell(const QList<PendingCell> &cells)
{
    for (const PendingCell &cell : cells) {
        const QString price = cell.draft.price.trimmed();
        // An empty price is valid, since it means inheriting.
        if (!price.isEmpty() && !readPrice(price).ok())
            return cell;
    }
    return std::nullopt;
}

// Gives nothing in two cases: the price does not read, or there is neither a value to store nor an
// override to remove. firstInvalidCell tells them apart beforehand.
std::optional<CellPlan> planCell(const PendingCell &cell, const QString &branchId)
{
    std::optional<api::Piastres> price;
    const QString typed = cell.draft.price.trimmed();
    if (!cell.cleared && !typed.isEmpty()) {
        price = readPrice(typed).amount();
        if (!price)
            return std::nullopt;
    }
    std::optional<bool> available;
    // The mark must be checked: clearing sets the draft to the inherited availability, and if that
    // is off, the branch below would store an explicit false instead of removing the override.
    if (!cell.cleared) {
        if (!cell.draft.available)
            available = false;
        else if (!cell.cell.inheritedAvailable)
            available = true;
    }
    api::PriceOverrideRequest request;
    request.branchId = branchId;
    request.channel = cell.column.channel;
    request.scope
        = cell.column.channel ? QStringLiteral("branch_channel") : QStringLiteral("branch");
    request.targetId = cell.target.targetId;
    request.targetType = cell.target.targetType;
    request.explicitNulls
        = {QStringLiteral("price"), QStringLiteral("is_available"), QStringLiteral("channel")};
    // Nothing is left to store, so a stored override is removed: emptying a channel's 40 while it
    // stays available under an available branch yields a plan without values, marked false.
    // Without an override no request is needed.
    if (!price && !available) {
        if (!cell.cell.hasOverride)
            return std::nullopt;
        return CellPlan{std::move(request), false};
    }
    request.price = price;
    request.isAvailable = available;
    return CellPlan{std::move(request), true};
}

// The rule reads an item as JSON text, so the rows are rebuilt as one item holding all sizes, and
// the label selects the size to price. A missing amount is written as null, not left out.
std::optional<api::Piastres> unitPrice(const QList<UnitPriceRow> &rows, const QString &label,
                                       const UnitPriceRule &rule)
{
    boost::json::array sizes;
    // Both arms are made a json value so that the conditional has a single type.
    auto optional = [](const std::optional<api::Piastres> &value) {
        return value ? boost::json::value(value->value()) : boost::json::value(nullptr);
    };
    for (const UnitPriceRow &row : rows) {
        sizes.push_back(boost::json::object{{"label", row.label.toStdString()},
                                            {"price", optional(row.price)},
                                            {"is_active", row.isActive},
                                            {"branch_price", optional(row.branchPrice)}});
    }
    const boost::json::object item{{"id", ""}, {"branch_price", nullptr}, {"sizes", sizes}};
    return api::optionalPiastres(rule(QString::fromStdString(boost::json::serialize(item)), label));
}

QList<std::pair<api::SizeOut, PricingTarget>>
sizeTargets(const api::StudioAggregate &item, const QString &branchId, const UnitPriceRule &rule)
{
    QList<api::SizeOut> sizes = item.sizes;
    // Works on a copy, as the item is const; the stable sort keeps sizes of equal sort in the
    // order received.
    std::stable_sort(sizes.begin(), sizes.end(),
                     [](const api::SizeOut &a, const api::SizeOut &b) { return a.sort < b.sort; });
    const api::BranchAvailabilityOut *branch = nullptr;
    for (const api::BranchAvailabilityOut &row : item.availability.branches) {
        if (row.branchId == branchId) {
            branch = &row;
            break;
        }
    }
    QHash<QString, PricingOverride> branchSizes;
    QHash<QString, QHash<QString, PricingOverride>> channelSizes;
    // A branch without a row leaves both maps empty, and its targets then inherit throughout.
    if (branch) {
        for (const api::SizeOverrideOut &size : branch->sizes)
            branchSizes.insert(size.sizeId, PricingOverride{size.isAvailable, size.price});
        for (const api::ChannelOverrideOut &channel : branch->channels) {
            // A channel without a column could be neither shown nor edited, so its overrides are
            // skipped.
            if (!pricingChannels().contains(channel.channel))
                continue;
            QHash<QString, PricingOverride> bySize;
            for (const api::SizeOverrideOut &size : channel.sizes)
                bySize.insert(size.sizeId, PricingOverride{size.isAvailable, size.price});
            channelSizes.insert(channel.channel, bySize);
        }
    }
    // Rows are complete before any size is priced, because the rule is given the whole item. The
    // branch price is left empty: resolveCell applies it later, and including it here would blur
    // base price and override.
    QList<UnitPriceRow> rows;
    for (const api::SizeOut &size : sizes)
        rows << UnitPriceRow{std::nullopt, size.isActive, size.label, size.price};
    QList<std::pair<api::SizeOut, PricingTarget>> out;
    for (const api::SizeOut &size : sizes) {
        PricingTarget target;
        target.targetType = QStringLiteral("menu_item_size");
        target.targetId = size.id;
        target.catalogPrice = size.price;
        // Falls back to the size's own price when the rule yields none.
        target.basePrice = unitPrice(rows, size.label, rule).value_or(size.price);
        target.branch = branchSizes.value(size.id);
        // Missing entries become empty overrides, so the target has one for each known channel.
        for (const QString &channel : pricingChannels())
            target.channels.insert(channel, channelSizes.value(channel).value(size.id));
        out.emplace_back(size, std::move(target));
    }
    return out;
}

PricingTarget addonTarget(const api::AddonItem &addon,
                          const QHash<QString, api::BranchAddonOverride> &branch,
                          const QMap<QString, QHash<QString, api::ChannelAddonOverride>> &channels)
{
    PricingTarget target;
    target.targetType = QStringLiteral("modifier_option");
    target.targetId = addon.id;
    target.catalogPrice = addon.defaultPrice;
    // Add-ons do not go through the unit price rule; their default price serves as both catalogue
    // and base price.
    target.basePrice = addon.defaultPrice;
    if (const auto found = branch.constFind(addon.id); found != branch.constEnd())
        target.branch = PricingOverride{found->isAvailable, found->priceOverride};
    for (const QString &channel : pricingChannels()) {
        // Stays empty when the channel or the add-on has no row, and is inserted all the same, so
        // the channel inherits from the branch.
        PricingOverride level;
        const auto byAddon = channels.constFind(channel);
        if (byAddon != channels.constEnd()) {
            if (const auto found = byAddon->constFind(addon.id); found != byAddon->constEnd())
                level = PricingOverride{found->isAvailable, found->priceOverride};
        }
        target.channels.insert(channel, level);
    }
    return target;
}

} // namespace velto::menu
