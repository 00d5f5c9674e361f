// The group editor's drafts: seeding from the service's group, defaults in single-choice groups,
// the group's own fields on their form, and validation with its keys in the order the editor
// reveals them.
#include "menu/data/group_form.h"

#include "menu/data/tests/scale_rule.h"

#include "state/forms/form_draft.h"

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

// Filled by position, so the order has to follow the fields of GroupMessages. Each text is its own
// reason's name, which lets the expected lists below show which message was chosen.
const GroupMessages kMessages{QStringLiteral("required"),
                              QStringLiteral("swapNeedsIngredient"),
                              QStringLiteral("duplicateIngredient"),
                              QStringLiteral("qtyPositive"),
                              QStringLiteral("priceMin"),
                              QStringLiteral("notANumber"),
                              QStringLiteral("commaDecimal"),
                              QStringLiteral("priceTooLarge")};

// Flattens the errors to key=message without sorting them, so a single list comparison checks the
// keys, the messages and their order.
QStringList keys(const GroupErrors &errors)
{
    QStringList out;
    for (const auto &[key, message] : errors)
        out << key + QLatin1Char('=') + message;
    return out;
}

// A stored group without options. Its effect is filled in here; the case of an older group clears
// it again to reach the fallback.
api::GroupOut storedGroup(bool required, std::optional<qint64> max, qint64 min, const char *type)
{
    api::GroupOut group;
    group.name = QStringLiteral("Milk");
    group.isRequired = required;
    group.maxSelections = max;
    group.minSelections = min;
    group.selectionType = QString::fromLatin1(type);
    group.effect = QStringLiteral("adds");
    group.legacyAddonType = QStringLiteral("extra");
    group.isActive = true;
    return group;
}

// Seeding returns an optional because a group may have to wait for data. The direct dereferences
// in this test are for groups that can be seeded at once.
TEST(GroupFormTest, SeedsFromTheStoredGroup)
{
    const GroupDraft fresh = *seedGroupDraft(std::nullopt, std::nullopt);
    EXPECT_EQ(fresh.pick, PickKind::Any);
    EXPECT_EQ(fresh.upTo, QStringLiteral("1"));
    EXPECT_EQ(fresh.effect, GroupEffect::Adds);

    // A required group with a maximum of one is a pick of exactly one; an optional group with a
    // maximum of three is up to three, and the maximum becomes the typed count.
    EXPECT_EQ(seedGroupDraft(storedGroup(true, 1, 1, "single"), {})->pick, PickKind::ExactlyOne);
    const GroupDraft upTo = *seedGroupDraft(storedGroup(false, 3, 0, "multi"), {});
    EXPECT_EQ(upTo.pick, PickKind::UpTo);
    EXPECT_EQ(upTo.upTo, QStringLiteral("3"));

    // An older swap group without a stored category waits for the categories.
    api::GroupOut older = storedGroup(true, 1, 1, "single");
    // With no effect stored, the older add-on type decides: milk_type makes it a swap group, and
    // its category is the one with the slug milk.
    older.effect = QString();
    older.legacyAddonType = QStringLiteral("milk_type");
    EXPECT_FALSE(seedGroupDraft(older, std::nullopt).has_value());
    api::IngredientCategory milk;
    milk.id = QStringLiteral("cat-milk");
    milk.slug = QStringLiteral("milk");
    const GroupDraft swap = *seedGroupDraft(older, QList<api::IngredientCategory>{milk});
    EXPECT_EQ(swap.effect, GroupEffect::Swaps);
    EXPECT_EQ(swap.swapCategoryId, QStringLiteral("cat-milk"));
    // A list that has loaded but lacks the category still gives a draft, with no category chosen.
    // That differs from no list at all, where there is no draft yet.
    EXPECT_EQ(seedGroupDraft(older, QList<api::IngredientCategory>{})->swapCategoryId, QString());

    api::GroupOut withRecipe = storedGroup(false, std::nullopt, 0, "multi");
    api::GroupOptionOut option;
    option.id = QStringLiteral("o1");
    option.price = api::Piastres(1250);
    api::GroupOptionRecipeLine line;
    line.ingredientId = QStringLiteral("oat");
    // Differs from the usable quantity so that the check on 25 shows which of the two was read.
    line.quantity = 30;
    line.usableQuantity = 25;
    line.unit = QStringLiteral("ml");
    line.sizeLabel = QStringLiteral("L");
    option.recipe = QList<api::GroupOptionRecipeLine>{line};
    withRecipe.options = {option};
    const OptionDraft seeded = seedGroupDraft(withRecipe, {})->options.front();
    // Prices are stored in piastres and edited in whole units: 1250 becomes 12.5, without a
    // trailing zero.
    EXPECT_EQ(seeded.price, QStringLiteral("12.5"));
    // The usable amount is what the editor shows.
    EXPECT_EQ(seeded.lines.front().quantity, QStringLiteral("25"));
    // The recipe line's ingredient is also offered as the option's swap ingredient, even though
    // this group adds. The size label on the line is what turns per-size quantities on.
    EXPECT_EQ(seeded.swapIngredientId, QStringLiteral("oat"));
    EXPECT_TRUE(seeded.perSize);
}

// Whether the group is single-choice follows from the pick and the typed count together, so
// editing the count changes how defaults behave.
TEST(GroupFormTest, DefaultsAndTypedCounts)
{
    GroupDraft draft;
    draft.options = {OptionDraft{}, OptionDraft{}, OptionDraft{}};
    draft.options[0].isDefault = true;
    draft.pick = PickKind::UpTo;
    draft.upTo = QStringLiteral("1");
    EXPECT_TRUE(draft.singleChoice());
    // With one choice allowed, marking the second option takes the default away from the first.
    draft.setDefault(1, true);
    EXPECT_FALSE(draft.options[0].isDefault);
    draft.upTo = QStringLiteral("2");
    EXPECT_EQ(draft.upToCount(), 2);
    EXPECT_FALSE(draft.singleChoice());
    // With two choices allowed, a new default joins the one already set.
    draft.setDefault(2, true);
    EXPECT_TRUE(draft.options[1].isDefault);
    // The count reads by the whole-number grammar: what it refuses counts as none, never as the
    // digits left once the rest is stripped (-7 was 7).
    const struct
    {
        const char *typed;
        int count;
    } counts[] = {{"x", 0},     {"-7", 0},  {"1.5", 0},      {"1e3", 0},
                  {"12,50", 0}, {"١٢", 12}, {"1,000", 1000}, {"99999999999", 0}};
    for (const auto &c : counts) {
        draft.upTo = QString::fromUtf8(c.typed);
        EXPECT_EQ(draft.upToCount(), c.count) << c.typed;
    }
}

// With no strings loaded, a message comes out as its own key, and those keys are what the refused
// counts below are compared with.
state::FormDraft groupFormDraft()
{
    return state::FormDraft(
        groupForm(), state::Translator(std::make_shared<state::Strings>(state::StringTables{}),
                                       QStringLiteral("en")));
}

// Each row builds a draft, turns it into a form record and loads that, the path an editor's draft
// takes into its form. One error at most is expected per row, since the checks on the count and on
// the swap category depend on the effect and the pick.
TEST(GroupFormTest, TheFormChecksTheNameTheSwapCategoryAndTheUpToCount)
{
    const struct
    {
        const char *name;
        GroupEffect effect;
        PickKind pick;
        const char *upTo;
        const char *category;
        const char *groupName;
        // The key of the first field in error, or none for a valid form.
        std::optional<QString> firstError;
    } cases[] = {
        {"valid adds", GroupEffect::Adds, PickKind::UpTo, "2", "", "Extras", std::nullopt},
        {"no name", GroupEffect::Adds, PickKind::Any, "1", "", "  ", QStringLiteral("name")},
        {"up to nothing", GroupEffect::Adds, PickKind::UpTo, "", "", "Extras",
         QStringLiteral("up_to")},
        {"up to zero", GroupEffect::None, PickKind::UpTo, "0", "", "Extras",
         QStringLiteral("up_to")},
        // The count is asked of an up-to pick only.
        {"any ignores the count", GroupEffect::Adds, PickKind::Any, "0", "", "Extras",
         std::nullopt},
        // A swap group is always exactly one: its count is not asked, its category is.
        {"swap without category", GroupEffect::Swaps, PickKind::UpTo, "0", "", "Milk",
         QStringLiteral("swap_category_id")},
        {"swap with category", GroupEffect::Swaps, PickKind::UpTo, "0", "cat-milk", "Milk",
         std::nullopt},
        {"a category alone is not asked", GroupEffect::Adds, PickKind::Any, "1", "", "Extras",
         std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GroupDraft draft;
        draft.name = QString::fromUtf8(c.groupName);
        draft.effect = c.effect;
        draft.pick = c.pick;
        draft.upTo = QString::fromUtf8(c.upTo);
        draft.swapCategoryId = QString::fromUtf8(c.category);
        state::FormDraft form = groupFormDraft();
        form.load(groupFormRecord(draft));
        EXPECT_EQ(form.valid(), !c.firstError);
        // The first error is read once a submit has begun, as it would be when a save is refused.
        form.beginSubmit();
        EXPECT_EQ(form.firstError(), c.firstError);
    }
    // A count the grammar refuses says its reason; one that reads but allows none says so.
    const struct
    {
        const char *upTo;
        const char *message;
    } refused[] = {
        {"-7", "common.forms.notNegative"},         {"12,50", "common.forms.commaDecimal"},
        {"1.5", "common.forms.wholeNumber"},        {"0", "menu.groups.editor.maxAtLeastOne"},
        {"  ", "menu.groups.editor.maxAtLeastOne"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.upTo);
        GroupDraft draft;
        draft.name = QStringLiteral("Extras");
        draft.pick = PickKind::UpTo;
        draft.upTo = QString::fromUtf8(c.upTo);
        state::FormDraft form = groupFormDraft();
        form.load(groupFormRecord(draft));
        // A blank count and a 0 share one message, while the sign, the decimal comma and the
        // fraction each get their own.
        EXPECT_EQ(form.checkMessage(QStringLiteral("up_to")), QString::fromLatin1(c.message));
    }
}

// A round trip from draft to record to form and into a second draft. takeGroupForm writes the
// fields the form holds and leaves the rest of its target alone, so the second draft keeps its own
// active flag, true, although the seeded one was switched off.
TEST(GroupFormTest, TheFormHoldsWhatTheDraftWasSeededWithAndGivesItBack)
{
    GroupDraft seeded;
    seeded.name = QStringLiteral("Milk");
    seeded.nameAr = QStringLiteral("حليب");
    seeded.effect = GroupEffect::Swaps;
    seeded.swapCategoryId = QStringLiteral("cat-milk");
    // A swap group does not ask for a count, yet the pick and the count pass through the form
    // unchanged.
    seeded.pick = PickKind::UpTo;
    seeded.upTo = QStringLiteral("3");
    seeded.isActive = false;
    seeded.options = {OptionDraft{}};
    state::FormDraft form = groupFormDraft();
    form.load(groupFormRecord(seeded));
    // Loading a record is not an edit, so the form starts with nothing to save.
    EXPECT_FALSE(form.dirty());
    GroupDraft back;
    takeGroupForm(form, back);
    EXPECT_EQ(back.name, seeded.name);
    EXPECT_EQ(back.nameAr, seeded.nameAr);
    EXPECT_EQ(back.effect, seeded.effect);
    EXPECT_EQ(back.swapCategoryId, seeded.swapCategoryId);
    EXPECT_EQ(back.pick, seeded.pick);
    EXPECT_EQ(back.upTo, seeded.upTo);
    // The options and the active flag are not the form's.
    EXPECT_TRUE(back.isActive);
    EXPECT_TRUE(back.options.isEmpty());

    // A new group's form starts where a new draft does.
    state::FormDraft fresh = groupFormDraft();
    fresh.loadNew();
    GroupDraft defaults;
    // Set beforehand so that the empty name at the end proves the form's value overwrites the
    // target's and does not merely fill gaps.
    defaults.name = QStringLiteral("x");
    takeGroupForm(fresh, defaults);
    // Compared with a default draft and not with fixed values: whoever changes a default in the
    // draft has to change it in the form as well.
    EXPECT_EQ(defaults.effect, GroupDraft{}.effect);
    EXPECT_EQ(defaults.pick, GroupDraft{}.pick);
    EXPECT_EQ(defaults.upTo, GroupDraft{}.upTo);
    EXPECT_TRUE(defaults.name.isEmpty());
}

// The comparison is about what a save would send, so the card's key is left out of it while the
// price, the lines and the number of options count.
TEST(GroupFormTest, OptionsSaveTheSameRegardlessOfTheirCardKeys)
{
    OptionDraft option;
    option.key = QStringLiteral("k1");
    option.name = QStringLiteral("Oat");
    OptionDraft rekeyed = option;
    rekeyed.key = QStringLiteral("k9");
    EXPECT_TRUE(sameOptions({option}, {rekeyed}));
    OptionDraft repriced = option;
    repriced.price = QStringLiteral("5");
    EXPECT_FALSE(sameOptions({option}, {repriced}));
    OptionDraft relined = option;
    relined.lines = {{QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("g"), {}}};
    EXPECT_FALSE(sameOptions({option}, {relined}));
    EXPECT_FALSE(sameOptions({option}, {option, option}));
}

// Each key is a path with indices from zero: the option, then a field of it or one of its lines.
// Errors come option by option; within an option the name is first, then the price, then the lines
// or the grid. The editor reveals them in this order, so the lists are compared without sorting.
TEST(GroupFormTest, ValidationKeysInRevealOrder)
{
    GroupDraft draft;
    draft.name = QStringLiteral("Extras");
    draft.pick = PickKind::UpTo;
    // The missing count draws no error here: the form checks it, and validateGroup does not repeat
    // that.
    draft.upTo = QString();
    OptionDraft first;
    // An empty price is accepted, so the first option has no price error.
    first.price = QString();
    first.name = QStringLiteral("Shot");
    first.lines
        = {{QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("g"), std::nullopt},
           {QStringLiteral("a"), QStringLiteral("0"), QStringLiteral("g"), QString()},
           {QStringLiteral("a"), QStringLiteral("2"), QStringLiteral("g"), QStringLiteral("L")},
           {QString(), QStringLiteral("x"), QStringLiteral("g"), std::nullopt},
           {QString(), QStringLiteral("1"), QStringLiteral("g"), std::nullopt},
           // A point is the decimal mark, a comma groups thousands, Arabic-Indic digits read.
           {QStringLiteral("b"), QStringLiteral("12,5"), QStringLiteral("g"), std::nullopt},
           {QStringLiteral("c"), QStringLiteral("1,250"), QStringLiteral("g"), std::nullopt},
           {QStringLiteral("d"), QStringLiteral("١٨٠"), QStringLiteral("g"), std::nullopt},
           {QStringLiteral("e"), QString(), QStringLiteral("g"), std::nullopt}};
    OptionDraft second;
    // A lone point has no digits and is not a number, unlike an empty price.
    second.price = QStringLiteral(".");
    OptionDraft third;
    third.name = QStringLiteral("Grid");
    third.price = QStringLiteral("-1");
    // A per-size option reports a bad quantity under its grid key and not under a line's, as its
    // quantities are edited in the grid.
    third.perSize = true;
    third.lines
        = {{QStringLiteral("a"), QStringLiteral("0"), QStringLiteral("g"), QStringLiteral("L")}};
    draft.options = {first, second, third};
    EXPECT_EQ(keys(validateGroup(draft, kMessages)),
              (QStringList{// The duplicate follows the line's quantity key.
                           QStringLiteral("options.0.lines.1.quantity=qtyPositive"),
                           QStringLiteral("options.0.lines.1.ingredient_id=duplicateIngredient"),
                           QStringLiteral("options.0.lines.3.ingredient_id=required"),
                           QStringLiteral("options.0.lines.3.quantity=notANumber"),
                           QStringLiteral("options.0.lines.4.ingredient_id=required"),
                           QStringLiteral("options.0.lines.5.quantity=commaDecimal"),
                           QStringLiteral("options.0.lines.8.quantity=qtyPositive"),
                           QStringLiteral("options.1.name=required"),
                           QStringLiteral("options.1.price=notANumber"),
                           QStringLiteral("options.2.price=priceMin"),
                           QStringLiteral("options.2.grid=qtyPositive")}));

    // A swap group checks only names, prices and each option's ingredient.
    draft.effect = GroupEffect::Swaps;
    // The same options as before: the line and grid errors are gone, and each option now lacks its
    // swap ingredient. That key comes after the option's name and price.
    EXPECT_EQ(keys(validateGroup(draft, kMessages)),
              (QStringList{QStringLiteral("options.0.swap_ingredient_id=swapNeedsIngredient"),
                           QStringLiteral("options.1.name=required"),
                           QStringLiteral("options.1.price=notANumber"),
                           QStringLiteral("options.1.swap_ingredient_id=swapNeedsIngredient"),
                           QStringLiteral("options.2.price=priceMin"),
                           QStringLiteral("options.2.swap_ingredient_id=swapNeedsIngredient")}));
}

// A choice's price "12,50" was refused with "Enter a number": each refusal names the money
// grammar's reason.
TEST(GroupFormTest, AnOptionsPriceIsRefusedWithItsReason)
{
    // A minus sign is a matter of range and gets the minimum's message, while 1e3 is no number
    // because exponents are not read. The long row of nines reads but is refused for its size. The
    // last rows pass: an empty price, grouped thousands with a decimal point, and Arabic-Indic
    // digits with the Arabic decimal mark.
    const struct
    {
        const char *price;
        const char *message; // none: no refusal
    } rows[] = {
        {"-5", "priceMin"},
        {"12,50", "commaDecimal"},
        {".", "notANumber"},
        {"1e3", "notANumber"},
        {"99999999999999999", "priceTooLarge"},
        {"", nullptr},
        {"1,250.50", nullptr},
        {"١٢٫٥", nullptr},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.price);
        GroupDraft draft;
        OptionDraft option;
        // The option is named so that its price is the one thing left to refuse. The group itself
        // has no name, which validateGroup does not report.
        option.name = QStringLiteral("Oat");
        option.price = QString::fromUtf8(row.price);
        draft.options = {option};
        const QStringList expected
            = row.message
                  ? QStringList{QStringLiteral("options.0.price=") + QLatin1String(row.message)}
                  : QStringList{};
        EXPECT_EQ(keys(validateGroup(draft, kMessages)), expected);
    }
}

// Turning per-size on spreads the lines over columns, one for all sizes and one for each label;
// turning it off folds them back into lines without labels. Here a has 10 for all sizes and 15 for
// Large, and the item adds the size Regular, which makes three columns.
TEST(GroupFormTest, PerSizeLinesGoThroughTheLabelGrid)
{
    OptionDraft option;
    option.lines = {
        {QStringLiteral("a"), QStringLiteral("10"), QStringLiteral("g"), std::nullopt},
        {QString(), QStringLiteral("1"), QStringLiteral("g"), std::nullopt},
        {QStringLiteral("a"), QStringLiteral("15"), QStringLiteral("g"), QStringLiteral("Large")}};
    const QStringList sizes{QStringLiteral("Regular")};
    option.togglePerSize(true, sizes, QStringLiteral("All sizes"), testing::kScaleQty);
    // The line without an ingredient went.
    EXPECT_EQ(option.lines.size(), 2);
    // The grid exists only while per-size is on, so its presence and its column count are settled
    // before it is indexed.
    ASSERT_TRUE(option.blocks.has_value());
    ASSERT_EQ(option.blocks->size(), 3);
    // The lines' own labels come first, then the item's sizes.
    EXPECT_EQ((*option.blocks)[1]->key, QStringLiteral("L:Large"));
    EXPECT_EQ((*option.blocks)[2]->key, QStringLiteral("L:Regular"));

    // setBlocks writes the edited grid back into the lines, which keeps the two in step: 10 for
    // all sizes, 15 for Large and the new 12 for Regular make three lines.
    option.setBlocks(setCell(*option.blocks, QStringLiteral("L:Regular"), QStringLiteral("a"),
                             QStringLiteral("12"), QStringLiteral("g")));
    EXPECT_EQ(option.lines.size(), 3);
    option.togglePerSize(false, sizes, QStringLiteral("All sizes"), testing::kScaleQty);
    EXPECT_FALSE(option.blocks.has_value());
    // The three lines of a have become one, and it carries no size label.
    ASSERT_EQ(option.lines.size(), 1);
    EXPECT_FALSE(option.lines[0].sizeLabel.has_value());
}

} // namespace
} // namespace velto::menu
