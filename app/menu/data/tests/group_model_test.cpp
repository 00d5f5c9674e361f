// The group rules: pick rules both ways, add-on types of new groups, badges, the listed groups,
// shown names, option recipe lines and their signature, and list moves.
#include "menu/data/group_model.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velto::menu {
namespace {

// Required, max, min and type together read as a single rule, and the table checks that direction.
// The way back and the form's own rule are checked after the loop, because the two directions do
// not mirror each other.
TEST(GroupModelTest, SelectionReadsAsAPickRule)
{
    struct Row
    {
        const char *name;
        bool required;
        // No value means no upper limit, which is not the same as 0: with type multi the first
        // reads as any pick and the second as up to none.
        std::optional<int> max;
        int min;
        const char *type;
        PickRule rule;
    };
    // In these rows exactly one takes a maximum of 1 together with either the required flag or a
    // minimum of 1. Without a maximum the type decides: single gives up to one even when required
    // with a minimum of 1, and multi gives any pick.
    const Row rows[] = {
        // One at most but not required is "up to one", not "exactly one".
        {"optional single", false, 1, 0, "single", kUpToOne},
        {"required single", true, 1, 0, "single", kExactlyOne},
        {"minimum one", false, 1, 1, "multi", kExactlyOne},
        {"required without maximum", true, std::nullopt, 1, "single", kUpToOne},
        {"any", false, std::nullopt, 0, "multi", kAnyPick},
        {"up to three", false, 3, 0, "multi", PickRule{PickKind::UpTo, 3}},
        {"up to none", false, 0, 0, "multi", PickRule{PickKind::UpTo, 0}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const PickRule rule
            = selectionToPickRule(row.required, row.max, row.min, QString::fromLatin1(row.type));
        EXPECT_EQ(rule, row.rule) << rule.text().toStdString();
    }
    // A limit of 0 does not survive the way back: it is written as a maximum of 1 with type
    // single. A limit of 4 below keeps its number and turns the type to multi.
    EXPECT_EQ(pickRuleToSelection(PickRule{PickKind::UpTo, 0}),
              (Selection{false, 1, 0, QStringLiteral("single")}));
    EXPECT_EQ(pickRuleToSelection(PickRule{PickKind::UpTo, 4}),
              (Selection{false, 4, 0, QStringLiteral("multi")}));
    EXPECT_EQ(pickRuleToSelection(kAnyPick),
              (Selection{false, std::nullopt, 0, QStringLiteral("multi")}));
    // Swaps overrules what the form holds, so kind Any with 3 still gives exactly one. Adds takes
    // the form's kind and number as they are, even 0.
    EXPECT_EQ(formPickRule(GroupEffect::Swaps, PickKind::Any, 3), kExactlyOne);
    EXPECT_EQ(formPickRule(GroupEffect::Adds, PickKind::UpTo, 0), (PickRule{PickKind::UpTo, 0}));
    // The max of other kinds is carried but not compared.
    EXPECT_EQ((PickRule{PickKind::Any, 5}), kAnyPick);
    // Qt's hash containers need equal keys to hash alike, so a max that equality ignores must stay
    // out of the hash too. For UpTo it has to count, as 2 against 3 shows.
    EXPECT_EQ(qHash(PickRule{PickKind::Any, 5}), qHash(kAnyPick));
    EXPECT_EQ(qHash(PickRule{PickKind::ExactlyOne, 0}), qHash(kExactlyOne));
    EXPECT_NE(qHash(PickRule{PickKind::UpTo, 2}), qHash(PickRule{PickKind::UpTo, 3}));
}

// A free slug is the trimmed name in lower case with an underscore for the gap. When it is taken,
// numbering starts at 2 and climbs past what is in use: extra_cheese and extra_cheese_2 lead to
// extra_cheese_3.
TEST(GroupModelTest, NewGroupsGetAnUnusedAddonType)
{
    struct Row
    {
        // UTF-16, since the Arabic row cannot be written in Latin-1; the expected types are plain
        // ASCII.
        const char16_t *name;
        QStringList taken;
        const char *type;
    };
    // The names coffee and Milk_Type fall back although they would make usable slugs, while
    // coffeehouse keeps its own, so merely starting with such a word is not enough to fall back.
    const Row rows[] = {
        {u"  Extra Cheese!  ", {}, "extra_cheese"},
        {u"Extra Cheese",
         {QStringLiteral("extra_cheese"), QStringLiteral("extra_cheese_2")},
         "extra_cheese_3"},
        // The fallback "extra" is never checked against the types in use.
        {u"Milk options", {QStringLiteral("extra")}, "extra"},
        {u"coffee", {}, "extra"},
        {u"Milk_Type", {}, "extra"},
        {u"إضافات", {}, "extra"},
        {u"coffeehouse", {}, "coffeehouse"},
        // A name whose slug is "extra" is made unique like any other.
        {u"Extra", {QStringLiteral("extra")}, "extra_2"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(QString::fromUtf16(row.name).toStdString());
        EXPECT_EQ(effectToLegacyType(GroupEffect::Adds, QString::fromUtf16(row.name), row.taken),
                  QString::fromLatin1(row.type));
    }
}

// The legacy type has no default, so each caller must state it: both the badge and the listing
// depend on it.
api::GroupOut group(const char *name, qint64 sort, const char *effect,
                    std::optional<QString> legacy, std::optional<QString> slug = std::nullopt)
{
    api::GroupOut g;
    g.name = QString::fromLatin1(name);
    g.sort = sort;
    g.effect = QString::fromLatin1(effect);
    g.legacyAddonType = std::move(legacy);
    g.swapCategorySlug = std::move(slug);
    return g;
}

TEST(GroupModelTest, BadgesAndTheListedGroups)
{
    struct Row
    {
        const char *name;
        api::GroupOut group;
        const char *key;
    };
    // The legacy type can outweigh the effect: adds with coffee_type is badged as swapping beans.
    // Under swaps a category slug of tea gives the "other" badge, and with neither slug nor legacy
    // type the badge is milk.
    const Row rows[] = {
        {"adds with a beans type", group("a", 0, "adds", QStringLiteral("coffee_type")),
         "menu.groups.effect.swapsBeans"},
        {"swaps another category", group("a", 0, "swaps", std::nullopt, QStringLiteral("tea")),
         "menu.groups.effect.swapsOther"},
        {"swaps with nothing named", group("a", 0, "swaps", std::nullopt),
         "menu.groups.effect.swapsMilk"},
        {"older effect text", group("a", 0, "", QStringLiteral("extra")),
         "menu.groups.effect.addsOrNothing"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(effectBadgeKey(row.group), QString::fromLatin1(row.key));
    }
    // Four groups go in and three come out: the one without a legacy type is dropped, though its
    // sort of 0 would place it near the front. The rest go by sort, then by name regardless of
    // case; a plain character comparison would put Banana before apple.
    const QList<api::GroupOut> listed = sharedGroups(
        {group("Banana", 1, "adds", QStringLiteral("b")),
         group("apple", 1, "adds", QStringLiteral("a")), group("hidden", 0, "adds", std::nullopt),
         group("zed", 0, "adds", QStringLiteral("z"))});
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(listed[0].name, QStringLiteral("zed"));
    EXPECT_EQ(listed[1].name, QStringLiteral("apple"));

    api::GroupOut upTo = group("a", 0, "adds", QStringLiteral("a"));
    upTo.maxSelections = 3;
    upTo.selectionType = QStringLiteral("multi");
    // The limit travels beside the message key as its own number, so one key serves any limit.
    EXPECT_EQ(pickBadge(upTo),
              std::make_pair(QStringLiteral("menu.groups.pick.upToShort"), std::optional<int>(3)));

    // The locale ar_EG finds the entry stored under plain ar, and the spaces around the stored
    // name are trimmed.
    const boost::json::value names = boost::json::object{{"ar", "  حليب "}};
    EXPECT_EQ(shownName(QStringLiteral("Milk"), names, QStringLiteral("ar_EG")),
              QString::fromUtf8("حليب"));
    EXPECT_EQ(shownName(QStringLiteral("Milk"), names, QStringLiteral("en")),
              QStringLiteral("Milk"));
    // An Arabic entry that is present but empty counts as missing, so the base name shows instead
    // of a blank.
    EXPECT_EQ(
        shownName(QStringLiteral("Milk"), boost::json::object{{"ar", ""}}, QStringLiteral("ar")),
        QStringLiteral("Milk"));
}

// An option's cost is told only when every line can be costed in its ingredient's own unit; a
// cost shown for half the lines would read as the whole option's.
TEST(GroupModelTest, AnOptionsCostNeedsEveryLineCostedInItsOwnUnit)
{
    // Absence comes in two forms: an unknown id gives no record at all, while salt gives a record
    // with a unit but no cost. Either one must void the option's cost.
    const auto lookup = [](const QString &id) -> std::optional<IngredientCostOf> {
        if (id == QLatin1String("cheese"))
            return IngredientCostOf{2.5, QStringLiteral("g")};
        if (id == QLatin1String("milk"))
            return IngredientCostOf{0.4, QStringLiteral("ml")};
        if (id == QLatin1String("salt"))
            return IngredientCostOf{std::nullopt, QStringLiteral("g")};
        return std::nullopt;
    };
    const auto line = [](const char *id, const char *quantity, const char *unit) {
        return OptionLineDraft{QString::fromLatin1(id), QString::fromLatin1(quantity),
                               QString::fromLatin1(unit), std::nullopt};
    };
    // Worked sums: 30 g of cheese at 2.5 is 75, and 12.5 ml of milk at 0.4 adds 5 to make 80. An
    // empty quantity adds 0, leaving 10 ml of milk at 4. A lone "." is not empty and not a number,
    // so it voids the whole cost.
    const struct
    {
        const char *name;
        QList<OptionLineDraft> lines;
        std::optional<double> cost;
    } cases[] = {
        {"no lines", {}, std::nullopt},
        {"one line", {line("cheese", "30", "g")}, 75.0},
        {"summed, unrounded", {line("cheese", "30", "g"), line("milk", "12.5", "ml")}, 80.0},
        {"an empty quantity is 0", {line("cheese", "", "g"), line("milk", "10", "ml")}, 4.0},
        {"a unit not the ingredient's",
         {line("cheese", "30", "g"), line("milk", "50", "g")},
         std::nullopt},
        {"an ingredient without a cost",
         {line("cheese", "30", "g"), line("salt", "1", "g")},
         std::nullopt},
        {"an ingredient not in the catalogue", {line("saffron", "1", "g")}, std::nullopt},
        {"no ingredient chosen", {line("", "1", "g")}, std::nullopt},
        {"a quantity that does not read", {line("cheese", ".", "g")}, std::nullopt},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const std::optional<double> cost = optionLinesCost(row.lines, lookup);
        // Presence is asserted first so that the expected cost is never dereferenced when it is
        // absent. A failure here ends the test, and the later rows do not run.
        ASSERT_EQ(cost.has_value(), row.cost.has_value());
        if (cost) {
            EXPECT_DOUBLE_EQ(*cost, *row.cost);
        }
    }
}

TEST(GroupModelTest, OptionLinesAndTheirSignature)
{
    const auto unitOf = [](const QString &id) -> std::optional<QString> {
        return id == QLatin1String("milk") ? std::optional<QString>(QStringLiteral("ml"))
                                           : std::nullopt;
    };
    // The first line has no ingredient and is dropped under Adds, which leaves two records. The
    // second lacks an amount and a size, and the third is complete.
    const QList<OptionLineDraft> lines{
        {QString(), QStringLiteral("5"), QStringLiteral("g"), {}},
        {QStringLiteral("a"), QString(), QStringLiteral("g"), QString()},
        {QStringLiteral("b"), QStringLiteral("0.5"), QStringLiteral("ml"), QStringLiteral("L")}};
    const QList<RecipeLineRecord> adds = optionRecipeLines(GroupEffect::Adds, lines, {}, unitOf);
    ASSERT_EQ(adds.size(), 2);
    // An empty amount counts 0; an empty size label is every size.
    EXPECT_EQ(adds[0].quantity, 0);
    EXPECT_FALSE(adds[0].sizeLabel.has_value());
    // Under Swaps the typed lines do not set the number of records: an empty replacement gives
    // none, and oat gives one despite three lines.
    EXPECT_TRUE(optionRecipeLines(GroupEffect::Swaps, lines, QString(), unitOf).isEmpty());
    const QList<RecipeLineRecord> swap
        = optionRecipeLines(GroupEffect::Swaps, lines, QStringLiteral("oat"), unitOf);
    ASSERT_EQ(swap.size(), 1);
    // The lookup has no unit for oat, so the record falls back to pcs.
    EXPECT_EQ(swap[0].unit, QStringLiteral("pcs"));

    // The record holds size before unit, but the signature writes unit before size. A whole amount
    // of 2.0 is written as 2 and a missing size as null.
    EXPECT_EQ(recipeSig({{QStringLiteral("a"), 2.0, std::nullopt, QStringLiteral("g")},
                         {QStringLiteral("b"), 0.5, QStringLiteral("L"), QStringLiteral("ml")}}),
              QStringLiteral("[[\"a\",2,\"g\",null],[\"b\",0.5,\"ml\",\"L\"]]"));

    const QList<int> three{1, 2, 3};
    // The target is the index after removal: taking out 1 leaves 2, 3, and inserting it at index 2
    // gives 2, 3, 1.
    EXPECT_EQ(arrayMove(three, 0, 2), (QList<int>{2, 3, 1}));
    EXPECT_EQ(arrayMove(three, 2, 0), (QList<int>{3, 1, 2}));
}

} // namespace
} // namespace velto::menu
