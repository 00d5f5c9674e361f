// The pricing rules: the three levels a cell resolves through, drafts and when they are dirty,
// typed prices, and the override request each pending cell becomes.
#include "menu/data/pricing_model.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace velto::menu {
namespace {

using P = api::Piastres;

// A column without a channel is the in-store one. It resolves against the branch override alone,
// while a channel column has the branch level between itself and the base price.
const PricingColumn kInStore{};
const PricingColumn kOutside{QStringLiteral("outside")};

TEST(PricingModelTest, CellsResolveThroughBranchAndChannel)
{
    // Each row feeds one branch and one channel override into resolveCell over a base of 25
    // pounds. An override lists availability first and price second, and nullopt in either place
    // means that level sets nothing there.
    struct Row
    {
        const char *name;
        PricingColumn column;
        PricingOverride branch;
        PricingOverride channel;
        // In the order the rows write it: price in force, whether this column sets a price itself,
        // whether a channel has a branch price beneath it, shown or not, whether this column sets
        // availability itself, whether it sets either, then the availability and the price it
        // would fall back to. With 30 at the branch and 35 on the channel, the price is 3500 and
        // the fallback 3000.
        ResolvedCell cell;
    };
    const Row rows[] = {
        {"in store without overrides",
         kInStore,
         {},
         {},
         ResolvedCell{P(2500), false, false, true, false, false, true, P(2500)}},
        {"in store with a branch price",
         kInStore,
         {std::nullopt, P(3000)},
         {},
         ResolvedCell{P(3000), true, false, true, false, true, true, P(2500)}},
        // A channel inherits the branch price and says where it came from.
        {"channel under a branch price",
         kOutside,
         {std::nullopt, P(3000)},
         {},
         ResolvedCell{P(3000), false, true, true, false, false, true, P(3000)}},
        // Its own price over the branch's: the branch's is what it would inherit.
        {"channel price over a branch price",
         kOutside,
         {std::nullopt, P(3000)},
         {std::nullopt, P(3500)},
         ResolvedCell{P(3500), true, true, true, false, true, true, P(3000)}},
        {"channel shown where the branch hides",
         kOutside,
         {false, std::nullopt},
         {true, std::nullopt},
         ResolvedCell{P(2500), false, false, true, true, true, false, P(2500)}},
        {"channel hidden by the branch",
         kOutside,
         {false, std::nullopt},
         {},
         ResolvedCell{P(2500), false, false, false, false, false, false, P(2500)}},
        {"channel hiding only",
         kOutside,
         {},
         {false, std::nullopt},
         ResolvedCell{P(2500), false, false, false, true, true, true, P(2500)}},
    };
    // resolveCell takes plain values, so a level can be tested without building a whole target.
    // The row's name goes into the trace because a failed comparison alone would not tell which
    // row broke.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(resolveCell(row.column, P(2500), row.branch, row.channel), row.cell);
    }
    // Drafts and cleared cells are looked up by this text, so its shape matters: target id, a bar,
    // then the column.
    EXPECT_EQ(pricingCellKey(kOutside, QStringLiteral("s1")), QStringLiteral("s1|channel:outside"));
    EXPECT_EQ(pricingColKey(kInStore), QStringLiteral("menu.pricing.col_in_store"));
}

TEST(PricingModelTest, DraftsAndTypedPrices)
{
    // The own price is 1999 over a base of 2500, so a draft text built from the base would read
    // "25" and fail the next check.
    const ResolvedCell own = resolveCell(kInStore, P(2500), {std::nullopt, P(1999)}, {});
    EXPECT_EQ(pristineDraft(own).price, QStringLiteral("19.99"));
    EXPECT_FALSE(isDirtyCell(PricingDraft{true, QStringLiteral(" 19.99 ")}, own));
    // The price text matches what is stored, so only the changed availability can make this cell
    // dirty.
    EXPECT_TRUE(isDirtyCell(PricingDraft{false, QStringLiteral("19.99")}, own));
    // A cell with no price of its own starts with empty text, and leaving it empty means it goes
    // on inheriting, so that is no change.
    const ResolvedCell inherited = resolveCell(kInStore, P(2500), {}, {});
    EXPECT_FALSE(isDirtyCell(PricingDraft{true, QString()}, inherited));
    // Whole pounds are written without decimals: 2500 piastres give "25", not "25.00". The base of
    // zero shows that the text comes from the override.
    EXPECT_EQ(pristineDraft(resolveCell(kInStore, P(0), {std::nullopt, P(2500)}, {})).price,
              QStringLiteral("25"));
}

// A cell is dirty by the amount its text reads to, not by the text: a retyped "12.00" over a
// stored 12 was counted as an unsaved change.
TEST(PricingModelTest, ACellIsDirtyWhenItsTextReadsToAnotherAmount)
{
    // Both cells show 12 pounds, but only the first stores it. Typing 12 over the inherited one is
    // still an edit, since it would pin a price that until then followed the level above.
    const ResolvedCell own = resolveCell(kInStore, P(2500), {std::nullopt, P(1200)}, {});
    const ResolvedCell inherited = resolveCell(kInStore, P(1200), {}, {});
    const struct
    {
        // The cases hold Arabic digits as UTF-8 bytes, so the loop has to decode them with
        // fromUtf8. Empty text removes an own price but changes nothing on an inherited one. Text
        // that is no valid price counts as dirty over both, so a bad entry is not mistaken for an
        // unchanged cell.
        const char *typed;
        bool ownDirty;       // over a stored own price of 12
        bool inheritedDirty; // over an inherited 12
    } cases[] = {
        {"12", false, true},     {"12.00", false, true}, {"12.", false, true},
        {" 12.0 ", false, true}, {"١٢", false, true}, // Arabic-Indic "12"
        {"١٢٫٠", false, true},                        // "12٫0"
        {"12.5", true, true},    {"12.01", true, true},  {"", true, false},
        {"abc", true, true},     {"12.001", true, true}, {"-12", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_EQ(isDirtyCell(PricingDraft{true, typed}, own), c.ownDirty);
        EXPECT_EQ(isDirtyCell(PricingDraft{true, typed}, inherited), c.inheritedDirty);
    }
    // The same amount with the availability changed still is an edit.
    EXPECT_TRUE(isDirtyCell(PricingDraft{false, QStringLiteral("12.00")}, own));
}

// Builds a pending cell directly from a draft, without asking whether the draft is dirty, so
// planCell can be tried on states that collectPending would filter out. The channel override is
// used only when the column names a channel; for the in-store column it is ignored.
PendingCell pending(PricingColumn column, PricingOverride branch, PricingOverride channel,
                    PricingDraft draft, bool cleared = false)
{
    PricingTarget target;
    target.targetType = QStringLiteral("menu_item_size");
    target.targetId = QStringLiteral("s1");
    target.basePrice = P(2500);
    target.branch = branch;
    for (const QString &c : pricingChannels())
        target.channels.insert(c, {});
    if (column.channel)
        target.channels[*column.channel] = channel;
    // Resolve only after the overrides are in place: the cell is a snapshot, and later changes to
    // the target would not reach it.
    const ResolvedCell cell = target.resolve(column);
    return PendingCell{pricingCellKey(column, target.targetId),
                       column,
                       target,
                       draft,
                       cell,
                       QStringLiteral("Latte"),
                       cleared};
}

TEST(PricingModelTest, PendingCellsBecomeRequests)
{
    struct Row
    {
        const char *name;
        PendingCell cell;
        // False means planCell returns nothing, either because the text is no valid price or
        // because there is nothing to remove.
        bool planned;
        // True stores an override, false removes the existing one. Clearing a channel that holds
        // 3000 is planned with put false, while clearing one that holds nothing is not planned at
        // all.
        bool put;
        // Nullopt here and in the availability means that the request leaves that value unset. A
        // typed "12.5" on a cell that is shown anyway gives 1250 piastres and no availability.
        std::optional<api::Piastres> price;
        std::optional<bool> available;
    };
    const Row rows[] = {
        {"typed price", pending(kInStore, {}, {}, {true, QStringLiteral("12.5")}), true, true,
         P(1250), std::nullopt},
        {"Arabic digits", pending(kInStore, {}, {}, {true, QStringLiteral("١٢٫٥")}), true, true,
         P(1250), std::nullopt},
        {"grouped", pending(kInStore, {}, {}, {true, QStringLiteral("1,250")}), true, true,
         P(125000), std::nullopt},
        // Letters after a number are no price, where the leading number had gone out.
        {"leading number", pending(kInStore, {}, {}, {true, QStringLiteral("12abc")}), false, false,
         std::nullopt, std::nullopt},
        {"three decimals", pending(kInStore, {}, {}, {true, QStringLiteral("7.555")}), false, false,
         std::nullopt, std::nullopt},
        {"zero is a price", pending(kInStore, {}, {}, {true, QStringLiteral("0")}), true, true,
         P(0), std::nullopt},
        {"negative", pending(kInStore, {}, {}, {true, QStringLiteral("-5")}), false, false,
         std::nullopt, std::nullopt},
        // Its piastres pass what a JSON number carries: refused, where it had gone out wrapped.
        {"huge", pending(kInStore, {}, {}, {true, QStringLiteral("99999999999999999999")}), false,
         false, std::nullopt, std::nullopt},
        // Hidden is always stored; shown only where the level above hides.
        {"hidden", pending(kInStore, {}, {}, {false, QString()}), true, true, std::nullopt, false},
        {"shown where the branch hides",
         pending(kOutside, {false, std::nullopt}, {}, {true, QString()}), true, true, std::nullopt,
         true},
        {"cleared over an override",
         pending(kOutside, {}, {std::nullopt, P(3000)}, {true, QString()}, true), true, false,
         std::nullopt, std::nullopt},
        {"cleared without an override", pending(kOutside, {}, {}, {true, QString()}, true), false,
         false, std::nullopt, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<CellPlan> plan = planCell(row.cell, QStringLiteral("b1"));
        // A wrong outcome ends the test here, before the plan is read. Rows that rightly have no
        // plan are skipped just below, as they have no request to compare.
        ASSERT_EQ(plan.has_value(), row.planned);
        if (!plan)
            continue;
        EXPECT_EQ(plan->put, row.put);
        EXPECT_EQ(plan->request.price, row.price);
        EXPECT_EQ(plan->request.isAvailable, row.available);
        // The scope follows the column, not the level that supplied the price: an outside cell
        // that inherits from the branch is still written at channel level.
        EXPECT_EQ(plan->request.scope, row.cell.column.channel ? QStringLiteral("branch_channel")
                                                               : QStringLiteral("branch"));
    }
    // The valid cell comes first, so a check that simply returned the first cell of the list would
    // fail on the key.
    const QList<PendingCell> cells{pending(kInStore, {}, {}, {true, QStringLiteral("5")}),
                                   pending(kOutside, {}, {}, {true, QStringLiteral("abc")})};
    const std::optional<PendingCell> invalid = firstInvalidCell(cells);
    ASSERT_TRUE(invalid);
    EXPECT_EQ(invalid->key, cells[1].key);
    EXPECT_EQ(invalid->label, QStringLiteral("Latte"));
    for (const char *typed : {"1e20", "12abc", "7.555", "-5"})
        EXPECT_TRUE(firstInvalidCell({pending(kInStore, {}, {}, {true, QString::fromUtf8(typed)})}))
            << typed;
    // The in-store "5" alone is valid, so nothing is returned.
    EXPECT_FALSE(firstInvalidCell({cells[0]}));
}

TEST(PricingModelTest, OnlyDirtyDraftsArePending)
{
    PricingTarget target;
    target.targetType = QStringLiteral("modifier_option");
    target.targetId = QStringLiteral("oat");
    target.basePrice = P(2500);
    // The channel map stays empty here, and the outside column must still be considered: a channel
    // without an entry counts as one without overrides.
    target.branch = {std::nullopt, P(3000)};
    QHash<QString, PricingDraft> drafts;
    // Trimmed, this reads as 3000 piastres, the stored branch price, so the draft is dropped. The
    // outside draft below hides a cell that the branch shows, so it stays.
    drafts.insert(pricingCellKey(kInStore, QStringLiteral("oat")), {true, QStringLiteral(" 30 ")});
    drafts.insert(pricingCellKey(kOutside, QStringLiteral("oat")), {false, QString()});
    const QList<PendingCell> cells
        = collectPending({target}, QStringLiteral("Oat milk"), drafts,
                         {pricingCellKey(kOutside, QStringLiteral("oat"))});
    ASSERT_EQ(cells.size(), 1);
    EXPECT_EQ(cells[0].column, kOutside);
    // The flag comes from the set of cleared keys passed in, not from the draft's contents.
    EXPECT_TRUE(cells[0].cleared);
}

TEST(PricingModelTest, SizeTargetsAskTheUnitPriceOncePerSize)
{
    // The sizes are listed with the larger sort value first, so the order of the targets shows
    // that they are sorted rather than taken as they come.
    api::StudioAggregate item;
    api::SizeOut large;
    large.id = QStringLiteral("L");
    large.label = QStringLiteral("Large");
    large.price = P(3000);
    large.sort = 1;
    large.isActive = true;
    api::SizeOut regular = large;
    regular.id = QStringLiteral("R");
    regular.label = QStringLiteral("Regular");
    regular.price = P(2500);
    regular.sort = 0;
    item.sizes = {large, regular};
    api::BranchAvailabilityOut branch;
    branch.branchId = QStringLiteral("b1");
    // The fields run availability, price, size id, so this row sets only a branch price of 28
    // pounds for Regular.
    branch.sizes = {api::SizeOverrideOut{std::nullopt, P(2800), QStringLiteral("R")}};
    api::ChannelOverrideOut unknown;
    unknown.channel = QStringLiteral("drone");
    unknown.sizes = {api::SizeOverrideOut{false, std::nullopt, QStringLiteral("R")}};
    branch.channels = {unknown};
    item.availability.branches = {branch};
    int calls = 0;
    // The rule receives the whole size list as JSON together with one label, and answers in
    // piastres. For Large it returns 2999 rather than the listed 3000, which shows that its answer
    // wins. For Regular it returns nothing, and the base falls back to the size's own 2500.
    const UnitPriceRule rule
        = [&](const QString &json, const QString &label) -> std::optional<qint64> {
        ++calls;
        const boost::json::value sizes = boost::json::parse(json.toStdString()).at("sizes");
        EXPECT_EQ(sizes.as_array().size(), 2u);
        return label == QLatin1String("Large") ? std::optional<qint64>(2999) : std::nullopt;
    };
    const auto targets = sizeTargets(item, QStringLiteral("b1"), rule);
    ASSERT_EQ(targets.size(), 2);
    // Two sizes make two calls: the price is asked per size and not again for every column.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(targets[0].first.id, QStringLiteral("R"));
    // The branch's 2800 stays in the override and does not leak into the base, or a cleared branch
    // price would have nothing to fall back to.
    EXPECT_EQ(targets[0].second.basePrice, P(2500));
    EXPECT_EQ(targets[0].second.branch.price, P(2800));
    // An unknown channel of the branch row is ignored.
    EXPECT_EQ(targets[0].second.channels.value(QStringLiteral("pickup")), PricingOverride{});
    // The known channels all get an entry although the branch row carried none of them, and
    // "drone" adds no fifth.
    EXPECT_EQ(targets[0].second.channels.size(), 4);
    EXPECT_EQ(targets[1].second.basePrice, P(2999));
    EXPECT_TRUE(sizeTargets(api::StudioAggregate{}, QStringLiteral("b1"), rule).isEmpty());
}

} // namespace
} // namespace velto::menu
