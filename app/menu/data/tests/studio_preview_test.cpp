// The studio preview's model: the groups it offers, picks in single, required and capped groups,
// the request's option ids in group order with the item's own after them, and the price line.
#include "menu/data/studio_preview.h"

#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

// The name repeats the id. Both flags default to true, the state in which an option is offered, so
// a test spells out only the flag that should hide it.
api::ModifierOptionOut option(const char *id, bool included = true, bool active = true)
{
    api::ModifierOptionOut out;
    out.id = QString::fromLatin1(id);
    out.name = out.id;
    out.included = included;
    out.isActive = active;
    return out;
}

// The defaults describe an optional group that takes several picks. An empty max means no upper
// limit, which differs from a max of zero.
api::ModifierGroupOut group(const char *id, qint64 sort, QList<api::ModifierOptionOut> options,
                            const char *selection = "multiple", qint64 min = 0,
                            std::optional<qint64> max = std::nullopt, bool required = false)
{
    api::ModifierGroupOut out;
    out.groupId = QString::fromLatin1(id);
    out.name = out.groupId;
    out.sort = sort;
    out.options = std::move(options);
    out.selectionType = QString::fromLatin1(selection);
    out.min = min;
    out.max = max;
    out.isRequired = required;
    return out;
}

// Fills the model directly instead of going through toPreviewGroups, so single, required and max
// can be combined freely, such as a single group that has no max.
PreviewGroup previewGroup(bool single, bool required, std::optional<qint64> max)
{
    PreviewGroup g;
    g.id = QStringLiteral("g");
    g.single = single;
    g.required = required;
    g.max = max;
    for (const char *id : {"a", "b", "c"})
        g.options << PreviewOption{QString::fromLatin1(id), QString::fromLatin1(id), {}};
    return g;
}

TEST(StudioPreviewModel, GroupsBySortWithOfferedOptionsOnly)
{
    api::StudioAggregate studio;
    // The group "none" has the lowest sort and would come first, but one of its options isn't
    // included and the other is inactive, so the whole group drops out. "first" and "capped" share
    // sort 1 and are expected in the order they are listed here.
    studio.modifierGroups = {
        group("late", 2, {option("x")}),
        group("none", 0, {option("off", false), option("gone", true, false)}),
        group("first", 1, {option("y"), option("hidden", false)}, "multiple", 1),
        group("capped", 1, {option("z")}, "multiple", 0, 1),
    };
    const QList<PreviewGroup> groups = toPreviewGroups(studio);
    // A fatal check, because the indexing below would run past the end of a shorter list.
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].id, QStringLiteral("first"));
    EXPECT_TRUE(groups[0].required); // a minimum of one
    EXPECT_EQ(groups[0].options.size(), 1);
    EXPECT_EQ(groups[1].id, QStringLiteral("capped"));
    EXPECT_TRUE(groups[1].single); // a maximum of one
    EXPECT_EQ(groups[2].id, QStringLiteral("late"));
}

TEST(StudioPreviewModel, TappingAnOptionByTheGroupsRules)
{
    // Maps a group id to its default option. A row that follows the default therefore starts with
    // "a" picked, which is why tapping "a" in a single group empties it.
    const PreviewDefaults defaults{{QStringLiteral("g"), QStringLiteral("a")}};
    struct Row
    {
        const char *name;
        PreviewGroup group;
        QStringList picked; // none means following the default
        bool follows;
        const char *tapped;
        QStringList expected;
    };
    const PreviewGroup single = previewGroup(true, false, std::nullopt);
    const PreviewGroup required = previewGroup(true, true, std::nullopt);
    const PreviewGroup capped = previewGroup(false, false, 2);
    for (const Row &row : {
             Row{"single takes the other", single, {}, true, "b", {"b"}},
             Row{"single empties itself", single, {}, true, "a", {}},
             Row{"required keeps its pick", required, {}, true, "a", {"a"}},
             Row{"multiple adds", capped, {"a"}, false, "b", {"a", "b"}},
             // Two picked already in a group of at most two.
             Row{"capped refuses a third", capped, {"a", "b"}, false, "c", {"a", "b"}},
             Row{"multiple removes", capped, {"a", "b"}, false, "a", {"b"}},
         }) {
        SCOPED_TRACE(row.name);
        PreviewSelection selection;
        // A following row must leave the group without an entry: an empty list stored here would
        // mean that the guest cleared it, and the default would no longer apply.
        if (!row.follows)
            selection.picks.insert(QStringLiteral("g"), row.picked);
        const PreviewSelection next
            = togglePick(selection, row.group, QString::fromLatin1(row.tapped), defaults);
        // The group gets an entry of its own in every case.
        ASSERT_TRUE(next.picks.contains(QStringLiteral("g")));
        // value() also returns an empty list for a missing key, so without the check above the row
        // expecting no picks would pass even if nothing had been stored.
        EXPECT_EQ(next.picks.value(QStringLiteral("g")), row.expected);
    }
}

TEST(StudioPreviewModel, TheRequestListsGroupPicksThenTheItemsOwnOptions)
{
    QList<PreviewGroup> groups{previewGroup(true, false, std::nullopt)};
    PreviewGroup second = previewGroup(false, false, std::nullopt);
    second.id = QStringLiteral("h");
    groups << second;
    PreviewSelection selection;
    // Only "h" gets an entry, so "g" falls back to its default "a" and the request starts with
    // "a", "c".
    selection.picks.insert(QStringLiteral("h"), {QStringLiteral("c")});
    // Listed out of alphabetical order to show that the order of the picks is kept, not sorted.
    selection.optionals = {QStringLiteral("own2"), QStringLiteral("own1")};
    // Below the smallest quantity that can be ordered; the request is expected to raise it to 1.
    selection.quantity = 0;
    const PreviewDefaults defaults{{QStringLiteral("g"), QStringLiteral("a")}};
    const api::PreviewRequest request = toPreviewBody(selection, groups, defaults);
    EXPECT_EQ(request.optionIds, QStringList({"a", "c", "own2", "own1"}));
    EXPECT_EQ(request.quantity, 1);
    // No size chosen and no branch: both left out of the body.
    const PreviewKey key = previewKeyOf(QStringLiteral("i1"), request);
    // Compares the exact text, so the order of the fields and the lack of spaces matter too. The
    // service mode appears although the selection never sets it.
    EXPECT_EQ(key.body.toStdString(),
              R"({"option_ids":["a","c","own2","own1"],"quantity":1,"service_mode":"takeaway"})");
    // An emptied group sends nothing of it, not even its default.
    selection.picks.insert(QStringLiteral("g"), {});
    EXPECT_EQ(toPreviewBody(selection, groups, defaults).optionIds,
              QStringList({"c", "own2", "own1"}));
    EXPECT_EQ(toggleOptional(selection, QStringLiteral("own2")).optionals, QStringList({"own1"}));
}

TEST(StudioPreviewModel, ThePriceLineLeavesOutZeroDeltas)
{
    api::PreviewPrice price;
    price.base = api::Piastres(3800);
    api::PreviewOptionPrice free;
    free.priceDelta = api::Piastres(0);
    api::PreviewOptionPrice oat;
    oat.priceDelta = api::Piastres(500);
    price.options = {free, oat};
    price.total = api::Piastres(4300);
    // Integer division drops any piastres below a whole pound, so the amounts here are multiples
    // of 100: 3800 becomes "38".
    const auto money = [](api::Piastres amount) { return QString::number(amount.value() / 100); };
    EXPECT_EQ(priceLine(price, 1, money), QStringLiteral("38 + 5 = 43"));
    // The total covers the whole quantity, 2 × 4300 = 8600, while the base and the deltas stay per
    // unit; hence the brackets in the expected line.
    price.total = api::Piastres(8600);
    EXPECT_EQ(priceLine(price, 2, money), QStringLiteral("(38 + 5) × 2 = 86"));
}

} // namespace
} // namespace velto::menu
