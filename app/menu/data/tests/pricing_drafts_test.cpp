// The pricing page's drafts (an edit typed back, a cleared override, what a save sends and what
// it leaves) and the save's requests against the demo service: one per pending cell, a failure
// kept on its own cell, nothing for a cell that needs no request.
#include "menu/data/pricing_drafts.h"
#include "menu/data/pricing_save.h"
#include "menu/data/tests/logged_service.h"

#include "api/client/delivery.h"

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

using testing::SaveService;

// The column without a channel is the store's own; its cells get keys ending in "|in_store", a
// channel's in "|channel:" and its name.
const PricingColumn kStoreCol{};
const PricingColumn kOutsideCol{QStringLiteral("outside")};
const PricingColumn kPickupCol{QStringLiteral("pickup")};

// A size of 25 pounds whose branch sets 30 pounds, and whose "outside" channel sets 35.
PricingTarget sizeTarget(const QString &id = QStringLiteral("s1"))
{
    // Prices are in piastres, a hundred to the pound, while drafts hold the typed text in pounds:
    // 3000 here is "30" in a draft.
    PricingTarget target;
    target.targetType = QStringLiteral("menu_item_size");
    target.targetId = id;
    target.catalogPrice = api::Piastres(2500);
    target.basePrice = api::Piastres(2500);
    target.branch.price = api::Piastres(3000);
    for (const QString &channel : pricingChannels())
        target.channels.insert(channel, {});
    // Set after the loop, which puts an empty cell in for each channel and would wipe a price set
    // before it. Pickup keeps its empty cell, so it has no price of its own.
    target.channels[QStringLiteral("outside")].price = api::Piastres(3500);
    return target;
}

api::AddonItem addon(const QString &id, const QString &name, const QString &arName = {})
{
    api::AddonItem out;
    out.id = id;
    out.name = name;
    out.defaultPrice = api::Piastres(500);
    // Without an Arabic name no translation is stored at all, not an empty one.
    if (!arName.isEmpty())
        out.nameTranslations = boost::json::object{{"ar", arName.toStdString()}};
    return out;
}

TEST(PricingDrafts, AnEditTypedBackToTheStoredValueLeavesNoDraft)
{
    PricingDrafts drafts;
    const PricingTarget target = sizeTarget();
    // The third argument is the availability and the fourth the price text; `nullopt` leaves that
    // half of the cell as it is, so one edit never resets the other.
    drafts.set(kStoreCol, target, std::nullopt, QStringLiteral("31"));
    EXPECT_EQ(drafts.count(), 1);
    EXPECT_EQ(drafts.draftFor(kStoreCol, target).price, QStringLiteral("31"));
    // The column's own 3000 piastres read "30"; blanks around it do not count, and the text
    // stays as typed.
    drafts.set(kStoreCol, target, std::nullopt, QStringLiteral(" 30 "));
    // The count covers cells that differ from what is stored, while `draftFor` still returns the
    // typed text, so the two may disagree as they do here.
    EXPECT_EQ(drafts.count(), 0);
    EXPECT_EQ(drafts.draftFor(kStoreCol, target).price, QStringLiteral(" 30 "));
    // Hiding and showing again is no change either.
    drafts.set(kPickupCol, target, false, std::nullopt);
    // The price was not touched, so this one change is the availability alone.
    EXPECT_EQ(drafts.count(), 1);
    drafts.set(kPickupCol, target, true, std::nullopt);
    EXPECT_EQ(drafts.count(), 0);
}

// Typing "30.5" over a stored 30 passes through "30.", which reads as 30: the draft was dropped
// and the cell's text put back to "30" mid-typing, so the next key made "305".
TEST(PricingDrafts, ATextReadingAsTheStoredAmountIsKeptAsTypedButIsNoChange)
{
    PricingDrafts drafts;
    const PricingTarget target = sizeTarget();
    const QString key = pricingCellKey(kStoreCol, target.targetId);
    // "3" reads as 300 piastres and is a change, while "30" and "30." both read as the stored
    // 3000. All three must come back exactly as typed.
    for (const QString &typed :
         {QStringLiteral("3"), QStringLiteral("30"), QStringLiteral("30.")}) {
        drafts.set(kStoreCol, target, std::nullopt, typed);
        EXPECT_EQ(drafts.draftFor(kStoreCol, target).price, typed);
    }
    EXPECT_EQ(drafts.count(), 0);
    EXPECT_FALSE(drafts.anyDirty({target}));
    drafts.set(kStoreCol, target, std::nullopt, QStringLiteral("30.5"));
    // Compares the whole draft, because `value` gives a default one for a missing key; the price
    // text shows that an entry is really there.
    EXPECT_EQ(drafts.drafts().value(key), (PricingDraft{true, QStringLiteral("30.5")}));
    EXPECT_TRUE(drafts.anyDirty({target}));

    // Hiding a cell that holds "30.00" keeps the text; showing it again is no change.
    drafts.set(kStoreCol, target, std::nullopt, QStringLiteral("30.00"));
    drafts.set(kStoreCol, target, false, std::nullopt);
    // Once hidden the cell does differ from the store, so it becomes a draft and takes the
    // retained "30.00" with it, not the stored "30".
    EXPECT_EQ(drafts.drafts().value(key), (PricingDraft{false, QStringLiteral("30.00")}));
    drafts.set(kStoreCol, target, true, std::nullopt);
    EXPECT_EQ(drafts.count(), 0);
    EXPECT_EQ(drafts.draftFor(kStoreCol, target).price, QStringLiteral("30.00"));

    // A newer stored price replaces the retyped text of an unchanged cell.
    PricingTarget newer = target;
    // The typed "30.00" equalled the 3000 stored earlier. Against 3300 it would look like an edit
    // nobody made, so the cell shows the stored "33" instead.
    newer.branch.price = api::Piastres(3300);
    EXPECT_EQ(drafts.draftFor(kStoreCol, newer), (PricingDraft{true, QStringLiteral("33")}));
    EXPECT_FALSE(isDirtyCell(drafts.draftFor(kStoreCol, newer), newer.resolve(kStoreCol)));
    // Discard forgets the typed text.
    drafts.discard();
    // With the typed text gone the cell falls back to the stored 3000 piastres, written "30" and
    // no longer "30.00".
    EXPECT_EQ(drafts.draftFor(kStoreCol, target).price, QStringLiteral("30"));
}

TEST(PricingDrafts, AClearedChannelPriceIsADraftUntilEditedBack)
{
    PricingDrafts drafts;
    const PricingTarget target = sizeTarget();
    const QString key = pricingCellKey(kOutsideCol, target.targetId);
    drafts.clear(kOutsideCol, target);
    // A clear is held as an empty price with the availability kept, and its key is also put in
    // `clearedKeys`, which tells it apart from a field that was merely emptied.
    EXPECT_EQ(drafts.drafts().value(key), (PricingDraft{true, QString()}));
    EXPECT_TRUE(drafts.clearedKeys().contains(key));
    EXPECT_TRUE(isDirtyCell(drafts.draftFor(kOutsideCol, target), target.resolve(kOutsideCol)));
    EXPECT_TRUE(drafts.anyDirty({target}));

    // Typing a new price is an edit, no longer a clear.
    drafts.set(kOutsideCol, target, std::nullopt, QStringLiteral("36"));
    EXPECT_FALSE(drafts.clearedKeys().contains(key));
    EXPECT_EQ(drafts.count(), 1);
    // Typing the stored price back drops the draft.
    drafts.clear(kOutsideCol, target);
    // The 35 pounds are the channel's own stored price, so both records of the clear have to go:
    // the draft and the key in `clearedKeys`.
    drafts.set(kOutsideCol, target, std::nullopt, QStringLiteral("35"));
    EXPECT_EQ(drafts.count(), 0);
    EXPECT_TRUE(drafts.clearedKeys().isEmpty());
}

TEST(PricingDrafts, PendingCellsComeItemsFirstThenAddOnsInColumnOrder)
{
    PricingDrafts drafts;
    const PricingTarget second = sizeTarget(QStringLiteral("s2"));
    const PricingTarget first = sizeTarget(QStringLiteral("s1"));
    // The order of these calls settles the order of the items in `pending`, and the remembered
    // targets are what drafts are compared with there.
    drafts.rememberItem(QStringLiteral("latte"), QStringLiteral("Latte"), {first});
    drafts.rememberItem(QStringLiteral("mocha"), QStringLiteral("Mocha"), {second});
    // Remembered again with new targets: the item keeps its place.
    drafts.rememberItem(QStringLiteral("latte"), QStringLiteral("Latte"), {first});
    drafts.rememberAddon(
        addon(QStringLiteral("a1"), QStringLiteral("Oat milk"), QStringLiteral("حليب الشوفان")));
    // Built with an empty name, so the label expected below can only come from the add-on
    // remembered above.
    const PricingTarget addonCell = addonTarget(addon(QStringLiteral("a1"), QString()), {}, {});
    // The edits are made in nearly the reverse of the expected order, so the order in which cells
    // were typed cannot produce the result.
    drafts.set(kPickupCol, addonCell, false, std::nullopt);
    drafts.set(kPickupCol, first, std::nullopt, QStringLiteral("40"));
    drafts.set(kStoreCol, second, std::nullopt, QStringLiteral("41"));
    drafts.set(kStoreCol, first, std::nullopt, QStringLiteral("42"));
    // The empty maps mean no stored add-on overrides. The language picks the add-on's Arabic name,
    // while an item is labelled with the name it was remembered under.
    const QList<PendingCell> pending = drafts.pending({}, QStringLiteral("ar"));
    QStringList order;
    for (const PendingCell &cell : pending)
        order << cell.label + QLatin1Char(':') + cell.key;
    EXPECT_EQ(order, (QStringList{QStringLiteral("Latte:s1|in_store"),
                                  QStringLiteral("Latte:s1|channel:pickup"),
                                  QStringLiteral("Mocha:s2|in_store"),
                                  QString::fromUtf8("حليب الشوفان:a1|channel:pickup")}));
}

TEST(PricingDrafts, KeepOnlyDropsDraftsThatNoLongerDifferOrWhoseTargetIsUnknown)
{
    PricingDrafts drafts;
    PricingTarget target = sizeTarget();
    drafts.rememberItem(QStringLiteral("latte"), QStringLiteral("Latte"), {target});
    drafts.set(kStoreCol, target, std::nullopt, QStringLiteral("31"));
    // The two remembered cells differ from the store at this point: 31 pounds against 30, and a
    // clear against a stored 35.
    drafts.clear(kOutsideCol, target);
    // A draft of a size the page never showed expanded.
    drafts.set(kStoreCol, sizeTarget(QStringLiteral("gone")), std::nullopt, QStringLiteral("9"));
    // The count takes in the draft whose target was never remembered; `pending` leaves it out
    // below, having nothing to compare it with.
    EXPECT_EQ(drafts.count(), 3);
    // The service now holds 31 pounds and no "outside" price: both drafts equal what is stored.
    target.branch.price = api::Piastres(3100);
    target.channels[QStringLiteral("outside")].price.reset();
    // Remembering the item again is how the new stored values reach the drafts; changing the local
    // `target` alone would not.
    drafts.rememberItem(QStringLiteral("latte"), QStringLiteral("Latte"), {target});
    const QList<PendingCell> pending = drafts.pending({}, QStringLiteral("en"));
    EXPECT_TRUE(pending.isEmpty());
    // Returns whether something was dropped: true while the three drafts go, false on the second
    // call, when nothing is left to drop.
    EXPECT_TRUE(drafts.keepOnly(pending));
    EXPECT_EQ(drafts.count(), 0);
    EXPECT_TRUE(drafts.clearedKeys().isEmpty());
    EXPECT_FALSE(drafts.keepOnly(pending));
}

TEST(PricingDrafts, ASettledSaveDropsOnlyStoredCellsStillAsSent)
{
    PricingDrafts drafts;
    const PricingTarget target = sizeTarget();
    drafts.rememberItem(QStringLiteral("latte"), QStringLiteral("Latte"), {target});
    drafts.set(kStoreCol, target, std::nullopt, QStringLiteral("31"));
    drafts.set(kPickupCol, target, std::nullopt, QStringLiteral("32"));
    drafts.clear(kOutsideCol, target);
    // A snapshot of what is sent. Edits made afterwards do not change it, which lets `settle` tell
    // a cell still as sent from one typed into since.
    const QList<PendingCell> pending = drafts.pending({}, QStringLiteral("en"));
    ASSERT_EQ(pending.size(), 3);
    // Typed while the save ran.
    drafts.set(kPickupCol, target, std::nullopt, QStringLiteral("33"));
    QList<PricingCellResult> results;
    for (const PendingCell &cell : pending)
        results << PricingCellResult{cell, nullptr};
    // The clear failed.
    results[1].error = std::make_exception_ptr(std::runtime_error("refused"));
    // `pending` follows the column order, not the order of the edits, so the clear made last sits
    // in the middle. The check makes sure that the error was put on that cell.
    ASSERT_EQ(results[1].cell.key, pricingCellKey(kOutsideCol, target.targetId));
    // The store cell was stored and still reads "31", so it goes. Pickup was stored as "32" but
    // now holds "33", so the newer text stays. The clear failed, so it stays as well.
    drafts.settle(results);
    EXPECT_FALSE(drafts.drafts().contains(pricingCellKey(kStoreCol, target.targetId)));
    EXPECT_EQ(drafts.drafts().value(pricingCellKey(kPickupCol, target.targetId)).price,
              QStringLiteral("33"));
    EXPECT_TRUE(drafts.drafts().contains(pricingCellKey(kOutsideCol, target.targetId)));
    // The key has to survive along with the draft, or a second save would no longer see a clear.
    EXPECT_TRUE(drafts.clearedKeys().contains(pricingCellKey(kOutsideCol, target.targetId)));
}

TEST(PricingDrafts, AddOnOverrideMapsKeepEveryChannelAndTheLaterRow)
{
    api::BranchAddonOverride early;
    early.addonItemId = QStringLiteral("a1");
    early.priceOverride = api::Piastres(100);
    api::BranchAddonOverride late = early;
    late.priceOverride = api::Piastres(200);
    api::ChannelAddonOverride pickup;
    pickup.addonItemId = QStringLiteral("a1");
    pickup.isAvailable = false;
    // Two branch rows share one add-on, and "drone" is not among the known channels.
    const AddonOverrideMaps maps = addonOverrideMaps(
        {early, late}, {{QStringLiteral("pickup"), {pickup}}, {QStringLiteral("drone"), {pickup}}});
    EXPECT_EQ(maps.branch.value(QStringLiteral("a1")).priceOverride, api::Piastres(200));
    // All four known channels have an entry even though only pickup came with rows, and the
    // unknown one is dropped.
    EXPECT_EQ(maps.channels.keys(),
              (QList<QString>{QStringLiteral("in_mall"), QStringLiteral("outside"),
                              QStringLiteral("pickup"), QStringLiteral("umbrella")}));
    const PricingTarget target
        = addonTarget(addon(QStringLiteral("a1"), QString()), maps.branch, maps.channels);
    // The pickup row sets no price, so the branch's 200 is used and not the add-on's default of
    // 500; its availability does come from the row itself.
    EXPECT_EQ(target.resolve(kPickupCol).price, api::Piastres(200));
    EXPECT_FALSE(target.resolve(kPickupCol).available);
}

// Adds reads that ask the service directly through the typed client, past the container's cache,
// so the tests see what was really stored. They are logged as GET requests, which `writes()`
// skips.
struct PricingSaveService : SaveService
{
    QString branch = mock::SeedIds::heliopolis();
    // Takes the first row of the catalogue's first page, so the seed must hold at least one
    // add-on.
    api::AddonItem firstAddon() { return run(api->menu().listAddonCatalog(org, 1)).data.first(); }
    QList<api::ChannelAddonOverride> channel(const QString &name)
    {
        return run(api->delivery().listChannelAddonOverrides(branch, name));
    }
    QList<api::BranchAddonOverride> branchRows()
    {
        return run(api->menu().listBranchAddonOverrides(branch));
    }
};

TEST(PricingSave, EachPendingCellIsSentAndAFailureStaysOnItsOwnCell)
{
    PricingSaveService s;
    const api::AddonItem extra = s.firstAddon();
    PricingDrafts drafts;
    drafts.rememberAddon(extra);
    // Empty maps stand for an add-on without stored overrides, so each of the three edits below
    // differs from the store.
    const PricingTarget target = addonTarget(extra, {}, {});
    drafts.set(kStoreCol, target, std::nullopt, QStringLiteral("7.5"));
    drafts.set(kOutsideCol, target, false, std::nullopt);
    drafts.set(kPickupCol, target, std::nullopt, QStringLiteral("9"));
    const QList<PendingCell> pending = drafts.pending({}, QStringLiteral("en"));
    ASSERT_EQ(pending.size(), 3);
    // The method is tested first, so the body is opened for a PUT only; a read may have none. `at`
    // throws on a missing key, so each PUT must name a channel, the store's included. The service
    // drops `refuse` once it has matched.
    s.refuse = [](const api::ApiRequest &request) {
        return request.method == QStringLiteral("PUT")
               && request.body->as_object().at("channel") == "outside";
    };
    const QList<PricingCellResult> results
        = s.run(sendPricingCells(s.container, pending, s.branch));
    // One result for each pending cell, in the same order, so the index tells which cell failed.
    ASSERT_EQ(results.size(), 3);
    EXPECT_FALSE(results[0].error);
    EXPECT_TRUE(results[1].error);
    EXPECT_EQ(results[1].cell.key, pricingCellKey(kOutsideCol, extra.id));
    EXPECT_FALSE(results[2].error);
    // The transport logs before it refuses, so the refused PUT is among the three, and the third
    // shows that sending went on after the failure.
    EXPECT_EQ(s.writes(), (QStringList(3, QStringLiteral("PUT /menu-price-overrides"))));

    const QList<api::BranchAddonOverride> stored = s.branchRows();
    ASSERT_EQ(stored.size(), 1);
    // The typed "7.5" pounds are stored as 750 piastres.
    EXPECT_EQ(stored.first().priceOverride, api::Piastres(750));
    const QList<api::ChannelAddonOverride> pickup = s.channel(QStringLiteral("pickup"));
    ASSERT_EQ(pickup.size(), 1);
    EXPECT_EQ(pickup.first().priceOverride, api::Piastres(900));
    EXPECT_TRUE(s.channel(QStringLiteral("outside")).isEmpty());
}

TEST(PricingSave, AClearedOverrideIsDeletedAndACellWithNothingToStoreSendsNothing)
{
    PricingSaveService s;
    const api::AddonItem extra = s.firstAddon();
    {
        // A scope of its own: it puts a pickup price into the service, and its drafts are gone
        // before the part under test begins.
        PricingDrafts drafts;
        drafts.rememberAddon(extra);
        drafts.set(kPickupCol, addonTarget(extra, {}, {}), std::nullopt, QStringLiteral("9"));
        (void)s.run(
            sendPricingCells(s.container, drafts.pending({}, QStringLiteral("en")), s.branch));
        ASSERT_EQ(s.channel(QStringLiteral("pickup")).size(), 1);
    }
    // Leaves only the second save's writes to check. The bodies are cleared along with the log
    // because `writeBodies()` matches the two by index.
    s.log.clear();
    s.bodies.clear();
    // Built from what the service now returns, so the clear below works on an override that really
    // exists.
    const AddonOverrideMaps maps = addonOverrideMaps(
        s.branchRows(), {{QStringLiteral("pickup"), s.channel(QStringLiteral("pickup"))}});
    const PricingTarget stored = addonTarget(extra, maps.branch, maps.channels);
    PricingDrafts drafts;
    drafts.rememberAddon(extra);
    drafts.clear(kPickupCol, stored);
    // A cleared column that holds nothing of its own has nothing to remove.
    drafts.clear(kStoreCol, stored);
    const QList<PendingCell> pending = drafts.pending(maps, QStringLiteral("en"));
    // Two columns were cleared but only pickup holds a price, so the store cell equals what is
    // stored and never becomes a request.
    ASSERT_EQ(pending.size(), 1);
    const QList<PricingCellResult> results
        = s.run(sendPricingCells(s.container, pending, s.branch));
    EXPECT_FALSE(results.first().error);
    // A clear goes out as a DELETE on the path that a price is PUT to, so a PUT with an empty
    // price would fail here.
    EXPECT_EQ(s.writes(), QStringList{QStringLiteral("DELETE /menu-price-overrides")});
    EXPECT_TRUE(s.channel(QStringLiteral("pickup")).isEmpty());
}

} // namespace
} // namespace velto::menu
