// The pricing page's edits: an edit typed back, a text kept as typed, a cleared override, the
// order of the pending cells, what a save no longer needs to send, and the edits as the form's
// entries.
#include "menu/data/pricing_edits.h"

#include "api/client/delivery.h"

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

const PricingColumn kStoreCol{};
const PricingColumn kOutsideCol{QStringLiteral("outside")};
const PricingColumn kPickupCol{QStringLiteral("pickup")};

// A size of 25 pounds whose branch sets 30 pounds, and whose "outside" channel sets 35.
PricingTarget sizeTarget(const QString &id = QStringLiteral("s1"))
{
    PricingTarget target;
    target.targetType = QStringLiteral("menu_item_size");
    target.targetId = id;
    target.catalogPrice = api::Piastres(2500);
    target.basePrice = api::Piastres(2500);
    target.branch.price = api::Piastres(3000);
    for (const QString &channel : pricingChannels())
        target.channels.insert(channel, {});
    target.channels[QStringLiteral("outside")].price = api::Piastres(3500);
    return target;
}

api::AddonItem addon(const QString &id, const QString &name, const QString &arName = {})
{
    api::AddonItem out;
    out.id = id;
    out.name = name;
    out.defaultPrice = api::Piastres(500);
    if (!arName.isEmpty())
        out.nameTranslations = boost::json::object{{"ar", arName.toStdString()}};
    return out;
}

// The edits with the typing over them and the targets shown, as the page holds them.
struct PricingCells
{
    PricingEdits edits;
    PricingTyping typing;
    PricingTargets targets;

    void set(const PricingColumn &column, const PricingTarget &target,
             std::optional<bool> available, std::optional<QString> price)
    {
        typing.set(edits, column, target, available, std::move(price));
    }
    void clear(const PricingColumn &column, const PricingTarget &target)
    {
        typing.clear(edits, column, target);
    }
    [[nodiscard]] PricingDraft draftFor(const PricingColumn &column,
                                        const PricingTarget &target) const
    {
        return typing.draftFor(edits, column, target);
    }
    [[nodiscard]] QList<PendingCell> pending(const AddonOverrideMaps &maps,
                                             const QString &language) const
    {
        return targets.pending(edits, maps, language);
    }
    void discard()
    {
        edits = {};
        typing.forget();
    }
};

TEST(PricingEdits, AnEditTypedBackToTheStoredValueLeavesNoDraft)
{
    PricingCells drafts;
    const PricingTarget target = sizeTarget();
    drafts.set(kStoreCol, target, std::nullopt, QStringLiteral("31"));
    EXPECT_EQ(drafts.edits.count(), 1);
    EXPECT_EQ(drafts.draftFor(kStoreCol, target).price, QStringLiteral("31"));
    // The column's own 3000 piastres read "30"; blanks around it do not count, and the text
    // stays as typed.
    drafts.set(kStoreCol, target, std::nullopt, QStringLiteral(" 30 "));
    EXPECT_EQ(drafts.edits.count(), 0);
    EXPECT_EQ(drafts.draftFor(kStoreCol, target).price, QStringLiteral(" 30 "));
    // Hiding and showing again is no change either.
    drafts.set(kPickupCol, target, false, std::nullopt);
    EXPECT_EQ(drafts.edits.count(), 1);
    drafts.set(kPickupCol, target, true, std::nullopt);
    EXPECT_EQ(drafts.edits.count(), 0);
}

// Typing "30.5" over a stored 30 passes through "30.", which reads as 30: the draft was dropped
// and the cell's text put back to "30" mid-typing, so the next key made "305".
TEST(PricingEdits, ATextReadingAsTheStoredAmountIsKeptAsTypedButIsNoChange)
{
    PricingCells drafts;
    const PricingTarget target = sizeTarget();
    const QString key = pricingCellKey(kStoreCol, target.targetId);
    for (const QString &typed :
         {QStringLiteral("3"), QStringLiteral("30"), QStringLiteral("30.")}) {
        drafts.set(kStoreCol, target, std::nullopt, typed);
        EXPECT_EQ(drafts.draftFor(kStoreCol, target).price, typed);
    }
    EXPECT_EQ(drafts.edits.count(), 0);
    EXPECT_FALSE(drafts.edits.anyDirty({target}));
    drafts.set(kStoreCol, target, std::nullopt, QStringLiteral("30.5"));
    EXPECT_EQ(drafts.edits.drafts().value(key), (PricingDraft{true, QStringLiteral("30.5")}));
    EXPECT_TRUE(drafts.edits.anyDirty({target}));

    // Hiding a cell that holds "30.00" keeps the text; showing it again is no change.
    drafts.set(kStoreCol, target, std::nullopt, QStringLiteral("30.00"));
    drafts.set(kStoreCol, target, false, std::nullopt);
    EXPECT_EQ(drafts.edits.drafts().value(key), (PricingDraft{false, QStringLiteral("30.00")}));
    drafts.set(kStoreCol, target, true, std::nullopt);
    EXPECT_EQ(drafts.edits.count(), 0);
    EXPECT_EQ(drafts.draftFor(kStoreCol, target).price, QStringLiteral("30.00"));

    // A newer stored price replaces the retyped text of an unchanged cell.
    PricingTarget newer = target;
    newer.branch.price = api::Piastres(3300);
    EXPECT_EQ(drafts.draftFor(kStoreCol, newer), (PricingDraft{true, QStringLiteral("33")}));
    EXPECT_FALSE(isDirtyCell(drafts.draftFor(kStoreCol, newer), newer.resolve(kStoreCol)));
    // Discard forgets the typed text.
    drafts.discard();
    EXPECT_EQ(drafts.draftFor(kStoreCol, target).price, QStringLiteral("30"));
}

TEST(PricingEdits, AClearedChannelPriceIsADraftUntilEditedBack)
{
    PricingCells drafts;
    const PricingTarget target = sizeTarget();
    const QString key = pricingCellKey(kOutsideCol, target.targetId);
    drafts.clear(kOutsideCol, target);
    EXPECT_EQ(drafts.edits.drafts().value(key), (PricingDraft{true, QString()}));
    EXPECT_TRUE(drafts.edits.clearedKeys().contains(key));
    EXPECT_TRUE(isDirtyCell(drafts.draftFor(kOutsideCol, target), target.resolve(kOutsideCol)));
    EXPECT_TRUE(drafts.edits.anyDirty({target}));

    // Typing a new price is an edit, no longer a clear.
    drafts.set(kOutsideCol, target, std::nullopt, QStringLiteral("36"));
    EXPECT_FALSE(drafts.edits.clearedKeys().contains(key));
    EXPECT_EQ(drafts.edits.count(), 1);
    // Typing the stored price back drops the draft.
    drafts.clear(kOutsideCol, target);
    drafts.set(kOutsideCol, target, std::nullopt, QStringLiteral("35"));
    EXPECT_EQ(drafts.edits.count(), 0);
    EXPECT_TRUE(drafts.edits.clearedKeys().isEmpty());
}

TEST(PricingEdits, PendingCellsComeItemsFirstThenAddOnsInColumnOrder)
{
    PricingCells drafts;
    const PricingTarget second = sizeTarget(QStringLiteral("s2"));
    const PricingTarget first = sizeTarget(QStringLiteral("s1"));
    drafts.targets.rememberItem(QStringLiteral("latte"), QStringLiteral("Latte"), {first});
    drafts.targets.rememberItem(QStringLiteral("mocha"), QStringLiteral("Mocha"), {second});
    // Remembered again with new targets: the item keeps its place.
    drafts.targets.rememberItem(QStringLiteral("latte"), QStringLiteral("Latte"), {first});
    drafts.targets.rememberAddon(
        addon(QStringLiteral("a1"), QStringLiteral("Oat milk"), QStringLiteral("حليب الشوفان")));
    const PricingTarget addonCell = addonTarget(addon(QStringLiteral("a1"), QString()), {}, {});
    drafts.set(kPickupCol, addonCell, false, std::nullopt);
    drafts.set(kPickupCol, first, std::nullopt, QStringLiteral("40"));
    drafts.set(kStoreCol, second, std::nullopt, QStringLiteral("41"));
    drafts.set(kStoreCol, first, std::nullopt, QStringLiteral("42"));
    const QList<PendingCell> pending = drafts.pending({}, QStringLiteral("ar"));
    QStringList order;
    for (const PendingCell &cell : pending)
        order << cell.label + QLatin1Char(':') + cell.key;
    EXPECT_EQ(order, (QStringList{QStringLiteral("Latte:s1|in_store"),
                                  QStringLiteral("Latte:s1|channel:pickup"),
                                  QStringLiteral("Mocha:s2|in_store"),
                                  QString::fromUtf8("حليب الشوفان:a1|channel:pickup")}));
}

TEST(PricingEdits, KeepOnlyDropsDraftsThatNoLongerDifferOrWhoseTargetIsUnknown)
{
    PricingCells drafts;
    PricingTarget target = sizeTarget();
    drafts.targets.rememberItem(QStringLiteral("latte"), QStringLiteral("Latte"), {target});
    drafts.set(kStoreCol, target, std::nullopt, QStringLiteral("31"));
    drafts.clear(kOutsideCol, target);
    // A draft of a size the page never showed expanded.
    drafts.set(kStoreCol, sizeTarget(QStringLiteral("gone")), std::nullopt, QStringLiteral("9"));
    EXPECT_EQ(drafts.edits.count(), 3);
    // The service now holds 31 pounds and no "outside" price: both drafts equal what is stored.
    target.branch.price = api::Piastres(3100);
    target.channels[QStringLiteral("outside")].price.reset();
    drafts.targets.rememberItem(QStringLiteral("latte"), QStringLiteral("Latte"), {target});
    const QList<PendingCell> pending = drafts.pending({}, QStringLiteral("en"));
    EXPECT_TRUE(pending.isEmpty());
    EXPECT_TRUE(drafts.edits.keepOnly(pending));
    EXPECT_EQ(drafts.edits.count(), 0);
    EXPECT_TRUE(drafts.edits.clearedKeys().isEmpty());
    EXPECT_FALSE(drafts.edits.keepOnly(pending));
}

TEST(PricingEdits, AddOnOverrideMapsKeepEveryChannelAndTheLaterRow)
{
    api::BranchAddonOverride early;
    early.addonItemId = QStringLiteral("a1");
    early.priceOverride = api::Piastres(100);
    api::BranchAddonOverride late = early;
    late.priceOverride = api::Piastres(200);
    api::ChannelAddonOverride pickup;
    pickup.addonItemId = QStringLiteral("a1");
    pickup.isAvailable = false;
    const AddonOverrideMaps maps = addonOverrideMaps(
        {early, late}, {{QStringLiteral("pickup"), {pickup}}, {QStringLiteral("drone"), {pickup}}});
    EXPECT_EQ(maps.branch.value(QStringLiteral("a1")).priceOverride, api::Piastres(200));
    EXPECT_EQ(maps.channels.keys(),
              (QList<QString>{QStringLiteral("in_mall"), QStringLiteral("outside"),
                              QStringLiteral("pickup"), QStringLiteral("umbrella")}));
    const PricingTarget target
        = addonTarget(addon(QStringLiteral("a1"), QString()), maps.branch, maps.channels);
    EXPECT_EQ(target.resolve(kPickupCol).price, api::Piastres(200));
    EXPECT_FALSE(target.resolve(kPickupCol).available);
}

// The form holds the edits as entries: read back, they keep their order, drafts and clears.
TEST(PricingEdits, EntriesKeepTheOrderTheDraftsAndTheClears)
{
    PricingCells drafts;
    const PricingTarget target = sizeTarget();
    drafts.set(kPickupCol, target, std::nullopt, QStringLiteral("40"));
    drafts.clear(kOutsideCol, target);
    drafts.set(kStoreCol, target, false, std::nullopt);
    const PricingEdits back(drafts.edits.entries());
    EXPECT_EQ(back.entries(), drafts.edits.entries());
    EXPECT_EQ(back.drafts(), drafts.edits.drafts());
    EXPECT_EQ(back.clearedKeys(), QSet<QString>{pricingCellKey(kOutsideCol, target.targetId)});
    EXPECT_EQ(back.indexOf(pricingCellKey(kPickupCol, target.targetId)), 0);
    EXPECT_EQ(back.indexOf(pricingCellKey(kStoreCol, target.targetId)), 2);
    EXPECT_EQ(back.indexOf(pricingCellKey(kStoreCol, QStringLiteral("other"))), -1);
    // Editing a cell again keeps its place.
    drafts.set(kPickupCol, target, std::nullopt, QStringLiteral("41"));
    EXPECT_EQ(drafts.edits.indexOf(pricingCellKey(kPickupCol, target.targetId)), 0);
}

} // namespace
} // namespace velto::menu
