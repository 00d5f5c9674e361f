// The studio's drafts: made from a studio answer, their signatures, the bodies of each section
// with exactly their explicit nulls, and the order of the checks before a save.
#include "menu/data/studio_drafts.h"
#include "menu/data/studio_form.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

// Turns a studio answer into drafts, drafts into request bodies, and drafts into the first problem
// that stops a save, and checks each step with fixed values. Small builders make the parts of the
// answer and the drafts, so a test spells out just what it is about. Bodies are compared as JSON
// values, so a member left out, a null and an empty value count as three different results. The
// same body builders are also held against the studio's form, whose changed sections must come out
// alike.
api::RecipeLineOut line(const char *ingredient, const char *usable,
                        std::optional<QString> source = std::nullopt, const char *unit = "g")
{
    api::RecipeLineOut out;
    out.ingredientId = QString::fromLatin1(ingredient);
    out.ingredientName = QString::fromLatin1(ingredient);
    // No test expects 999: a draft that showed quantity in place of usableQuantity would fail on
    // it.
    out.quantity = QStringLiteral("999");
    out.usableQuantity = QString::fromLatin1(usable);
    out.unit = QString::fromLatin1(unit);
    out.source = std::move(source);
    return out;
}

api::SizeOut size(const char *id, const char *label, qint64 price, qint64 sort, bool active = true,
                  QList<api::RecipeLineOut> recipe = {})
{
    api::SizeOut out;
    out.id = QString::fromLatin1(id);
    out.label = QString::fromLatin1(label);
    out.price = api::Piastres(price);
    out.sort = sort;
    out.isActive = active;
    out.recipe = std::move(recipe);
    return out;
}

// A saved block takes its current label and price as the saved ones, so it starts out unchanged.
// With saved false it has no size id, saved label or saved price, which makes it a new column. An
// inactive block stands for a hidden size.
GridBlockPtr block(const char *key, const char *label, const char *price,
                   QList<GridLine> lines = {}, bool saved = true, bool active = true)
{
    const QString k = QString::fromLatin1(key);
    const QString l = QString::fromLatin1(label);
    const QString p = QString::fromLatin1(price);
    return std::make_shared<const SizeBlock>(
        k, saved ? std::optional<QString>(k) : std::nullopt, l, std::nullopt, std::move(lines), p,
        saved ? std::optional<QString>(l) : std::nullopt,
        saved ? std::optional<QString>(p) : std::nullopt, std::nullopt, active);
}

// Boost.JSON compares objects without regard to member order but tells an integer from a double,
// so the expected texts write 180.0 for a quantity and 1200 for a price.
template<typename Request> boost::json::value body(const Request &request)
{
    return request.toJson(api::WriteMode::Json);
}

boost::json::value json(const char *text)
{
    return boost::json::parse(text);
}

// Leaves savedDescriptionAr unset, which means the stored Arabic description is not known; tests
// that need it known assign it.
ItemDraft item(const char *name, const char *categoryId = "")
{
    ItemDraft draft;
    draft.name = QString::fromUtf8(name);
    draft.categoryId = QString::fromLatin1(categoryId);
    return draft;
}

// Without a list of options the group is attached with all of them, and the body sends null; a
// list names the ones included. The group's name repeats its id.
AttachDraft attach(const char *groupId, std::optional<QStringList> included = std::nullopt)
{
    AttachDraft draft;
    draft.groupId = QString::fromLatin1(groupId);
    draft.groupName = draft.groupId;
    draft.includedOptionIds = std::move(included);
    return draft;
}

// For a preset the second argument is the slug, for any other kind it is the title; a preset draft
// therefore gets no title of its own.
StepDraft step(const char *kind, const char *title = "", const char *titleAr = "",
               const char *note = "", const char *noteAr = "")
{
    StepDraft draft;
    draft.kind = QString::fromLatin1(kind);
    if (draft.kind == QLatin1String("preset"))
        draft.presetSlug = QString::fromUtf8(title);
    else
        draft.title = QString::fromUtf8(title);
    draft.titleAr = QString::fromUtf8(titleAr);
    draft.note = QString::fromUtf8(note);
    draft.noteAr = QString::fromUtf8(noteAr);
    return draft;
}

OptionRow option(const char *name, const char *price)
{
    OptionRow row;
    row.name = QString::fromUtf8(name);
    row.price = QString::fromLatin1(price);
    return row;
}

TEST(StudioDrafts, SizesComeActiveFirstInSortOrderWithInactiveOnesKeptHidden)
{
    api::StudioAggregate answer;
    answer.sizes = {
        size("l", "Large", 1250, 2), size("old", "Jumbo", 3000, 0, false),
        size("r", "Regular", 1200, 1, true,
             {line("milk", "180.5", QStringLiteral("own")),
              line("shot", "1", QStringLiteral("base")), line("cup", "1", QStringLiteral("rule")),
              line("syrup", "10", QStringLiteral("linked")),
              line("ice", "5", QStringLiteral("odd")), line("sugar", "2x")}),
        size("m", "Medium", 5, 1)};
    const GridBlocks blocks = toSizeBlocks(answer);
    QStringList keys;
    for (const GridBlockPtr &b : blocks)
        keys << b->key;
    // Equal sorts keep the answer's order; the inactive size goes last.
    EXPECT_EQ(keys, (QStringList{"r", "m", "l", "old"}));
    EXPECT_FALSE(sizeOf(blocks[3]).isActive);
    // Piastres become decimal text without trailing zeros: 1200 is 12, 5 is 0.05 and 1250 is 12.5.
    EXPECT_EQ(sizeOf(blocks[0]).price, QStringLiteral("12"));
    EXPECT_EQ(sizeOf(blocks[1]).price, QStringLiteral("0.05"));
    EXPECT_EQ(sizeOf(blocks[2]).price, QStringLiteral("12.5"));
    // The saved price is the same text as the shown one, so a column fresh from the answer does
    // not look changed.
    EXPECT_EQ(sizeOf(blocks[2]).savedPrice, QStringLiteral("12.5"));

    const QList<GridLine> &lines = blocks[0]->lines;
    ASSERT_EQ(lines.size(), 6);
    // The usable quantity is shown, read by its leading number.
    EXPECT_EQ(lines[0], (GridLine{"milk", "180.5", "g", LineSource::Own}));
    EXPECT_EQ(lines[1].source, LineSource::Base);
    EXPECT_EQ(lines[2].source, LineSource::Rule);
    EXPECT_EQ(lines[3].source, LineSource::Linked);
    // An unknown source counts as the column's own line, and so does one left out, as for sugar
    // below.
    EXPECT_EQ(lines[4].source, LineSource::Own);
    EXPECT_EQ(lines[5], (GridLine{"sugar", "2", "g", LineSource::Own}));

    api::StudioAggregate none;
    // A lone inactive size still becomes a block, but validation does not count it and asks for a
    // size.
    none.sizes = {size("x", "X", 100, 0, false)};
    ASSERT_EQ(toSizeBlocks(none).size(), 1);
    EXPECT_EQ(validateStudio(toSizeBlocks(none), item("Tea"), {}, {}),
              (StudioProblem{QStringLiteral("menu.needsOneSize"), {}}));
}

TEST(StudioDrafts, OptionsGroupsAndStepsFromTheAnswer)
{
    api::StudioAggregate answer;
    api::ItemOptionOut bare;
    bare.id = QStringLiteral("o1");
    bare.name = QStringLiteral("Extra hot");
    bare.price = api::Piastres(250);
    api::ItemOptionOut shot = bare;
    shot.id = QStringLiteral("o2");
    // A row has room for one line: it shows the first, shot, with 1.50 shortened to 1.5, and the
    // water line is not in it.
    shot.recipe = {line("shot", "1.50", std::nullopt, "pcs"), line("water", "30")};
    answer.options = {bare, shot};
    const QList<OptionRow> rows = toOptionRows(answer);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].ingredientId, QString());
    EXPECT_EQ(rows[0].quantity, QString());
    EXPECT_EQ(rows[0].unit, QStringLiteral("g"));
    EXPECT_EQ(rows[0].price, QStringLiteral("2.5"));
    EXPECT_EQ(rows[1].ingredientId, QStringLiteral("shot"));
    EXPECT_EQ(rows[1].quantity, QStringLiteral("1.5"));
    EXPECT_EQ(rows[1].unit, QStringLiteral("pcs"));

    api::ModifierGroupOut group;
    group.groupId = QStringLiteral("g");
    group.sort = 1;
    for (const char *id : {"a", "b"}) {
        api::ModifierOptionOut option;
        option.id = QString::fromLatin1(id);
        option.included = true;
        group.options << option;
    }
    // Listed second but sorted 0, so its draft comes first. With option a left out it holds just
    // b, whereas the group with both options included gets no list at all, the form that stands
    // for all.
    api::ModifierGroupOut partial = group;
    partial.groupId = QStringLiteral("p");
    partial.sort = 0;
    partial.options[0].included = false;
    answer.modifierGroups = {group, partial};
    const QList<AttachDraft> drafts = toAttachDrafts(answer);
    ASSERT_EQ(drafts.size(), 2);
    EXPECT_EQ(drafts[0].groupId, QStringLiteral("p"));
    EXPECT_EQ(drafts[0].includedOptionIds, QStringList{QStringLiteral("b")});
    EXPECT_FALSE(drafts[1].includedOptionIds.has_value());

    api::RecipeStepPreset steam;
    steam.slug = QStringLiteral("steam");
    steam.note = QStringLiteral("Stretch to 65°");
    api::RecipeStep presetSame;
    presetSame.kind = QStringLiteral("preset");
    presetSame.presetSlug = QStringLiteral("steam");
    // A step's note equal to its preset's note is left blank in the draft, so a note shows up
    // there when it differs. The preset here has no Arabic note, and the step's is kept.
    presetSame.note = steam.note;
    presetSame.noteAr = QStringLiteral("ملاحظة");
    api::RecipeStep unknownPreset = presetSame;
    unknownPreset.presetSlug = QStringLiteral("gone");
    api::RecipeStep custom;
    custom.kind = QStringLiteral("custom");
    custom.name = QStringLiteral("Swirl");
    // An Arabic name that repeats the name is treated as no translation and comes out empty.
    custom.nameAr = QStringLiteral("Swirl");
    answer.recipeSteps = {presetSame, unknownPreset, custom};
    const QList<StepDraft> steps = toStepDrafts(answer, {steam});
    ASSERT_EQ(steps.size(), 3);
    EXPECT_EQ(steps[0].note, QString());
    EXPECT_EQ(steps[0].noteAr, QStringLiteral("ملاحظة"));
    EXPECT_EQ(steps[1].note, steam.note); // no preset to compare with: the note is the step's
    EXPECT_EQ(steps[2].kind, QStringLiteral("custom"));
    EXPECT_EQ(steps[2].title, QStringLiteral("Swirl"));
    EXPECT_EQ(steps[2].titleAr, QString());
}

TEST(StudioDrafts, SignaturesCountWhatTheSaveSends)
{
    AttachDraft a = attach("a", QStringList{QStringLiteral("x"), QStringLiteral("y")});
    AttachDraft ticked = a;
    // The order of ticking is not a change, but the order of the groups is, since the body sends
    // each group's place as its sort.
    ticked.includedOptionIds = QStringList{QStringLiteral("y"), QStringLiteral("x")};
    AttachDraft b = attach("b");
    EXPECT_EQ(modifiersSig({a, b}), modifiersSig({ticked, b}));
    EXPECT_NE(modifiersSig({a, b}), modifiersSig({b, a}));
    AttachDraft all = a;
    // An absent list must not sign like a list of ids: the body sends null for the first and the
    // ids for the second.
    all.includedOptionIds.reset();
    EXPECT_NE(modifiersSig({a}), modifiersSig({all}));

    const StepDraft pour = step("custom", "Pour", "", "slowly");
    StepDraft spaced = pour;
    // Step notes are trimmed before signing, so a trailing space is no edit.
    spaced.note += QLatin1Char(' ');
    EXPECT_EQ(stepsSig({pour}), stepsSig({spaced}));

    // Labels and prices are signed as typed: a trailing space, or 12.0 for 12, marks the sizes as
    // changed, although the body trims the label. Option names below are signed untrimmed too.
    EXPECT_NE(sizesSig({block("r", "Regular", "12")}), sizesSig({block("r", "Regular ", "12")}));
    EXPECT_NE(sizesSig({block("r", "Regular", "12")}), sizesSig({block("r", "Regular", "12.0")}));

    const OptionRow row = option("Shot", "");
    OptionRow renamed = row;
    renamed.name = QStringLiteral("Shot ");
    EXPECT_NE(optionsSig({row}), optionsSig({renamed}));
}

// The studio's form holds the answer clean and sends nothing; each changed section is one member
// of the body, whose typed request writes exactly what the section's builder writes (nested nulls
// included); the basics go whole with the stored Arabic description; an edit undone is no edit.
TEST(StudioDrafts, TheStudioFormSendsEachChangedSectionAsItsBuilderMakesIt)
{
    api::StudioAggregate answer;
    answer.id = QStringLiteral("i1");
    answer.name = QStringLiteral("Latte");
    answer.nameTranslations = boost::json::object{{"ar", "لاتيه"}};
    answer.description = QStringLiteral("Milk");
    answer.categoryId = QStringLiteral("c1");
    answer.isActive = true;
    answer.sizes = {size("r", "Regular", 1200, 0, true, {line("milk", "180")})};
    // The translator has no strings, so a check's message comes back as its key and can be
    // compared with it below.
    state::FormDraft form(studioForm(),
                          state::Translator(std::make_shared<state::Strings>(state::StringTables{}),
                                            QStringLiteral("en")));
    // Loading sets the state that later values are compared with; the Arabic description is handed
    // over separately, beside the answer.
    form.load(studioRecord(answer, {}, QStringLiteral("حليب"), 1));
    EXPECT_FALSE(form.dirty());
    EXPECT_TRUE(form.valid());
    EXPECT_TRUE(form.body().empty());
    EXPECT_EQ(studioItemOf(form).descriptionAr, QStringLiteral("حليب"));

    // The name field holds two texts, the name and its Arabic translation. A blank first text
    // fails the check even with the second filled; setting both back to the loaded values leaves
    // the form clean.
    form.setValue(studioKeys::name, QStringList{QStringLiteral(" "), QStringLiteral("لاتيه")});
    EXPECT_FALSE(form.valid());
    EXPECT_EQ(form.firstCheckMessage(), QStringLiteral("common.requiredField"));
    form.setValue(studioKeys::name, QStringList{QStringLiteral("Latte"), QStringLiteral("لاتيه")});
    EXPECT_FALSE(form.dirty());

    const QList<StepDraft> steps{step("custom", "Steam", "", " ", ""), step("preset", "pour")};
    form.setValue(studioKeys::steps, QVariant::fromValue(studioSteps(steps, 1)));
    QList<AttachDraft> groups{attach("g1"), attach("g2", QStringList{QStringLiteral("o1")})};
    groups[0].max = std::nullopt;
    form.setValue(studioKeys::modifiers, QVariant::fromValue(studioModifiers(groups, 1)));
    OptionRow shot = option("Shot", "5");
    shot.ingredientId = QStringLiteral("coffee");
    // Does not read as a number, so the comparison further down covers an option whose ingredient
    // has no usable quantity.
    shot.quantity = QStringLiteral("x");
    form.setValue(studioKeys::options, QVariant::fromValue(studioOptions({shot}, 1)));
    // The new column is added to the blocks the form already holds, with their saved recipes, so
    // Regular still matches what was loaded and its recipe stays out of the body.
    StudioSizes sizes = form.value(studioKeys::sizes).value<StudioSizes>();
    GridBlocks blocks = sizes.blocks;
    blocks << block("new-1", "Large ", "15", {GridLine{"milk", "240", "g", LineSource::Own}},
                    false);
    form.setValue(studioKeys::sizes,
                  QVariant::fromValue(studioSizes(blocks, sizes.savedRecipes, false, 1)));
    StudioImageStage removal;
    removal.remove = true;
    form.setValue(studioKeys::image, QVariant::fromValue(removal));

    const boost::json::object sent = form.body();
    // Steps, groups, options, sizes and, because of the picture, the item. The name that was
    // changed and put back adds none.
    EXPECT_EQ(sent.size(), 5U) << boost::json::serialize(sent);
    // Each section is read back into its typed request and written again before it is compared, so
    // a null lost on the way through the form would show.
    EXPECT_EQ(body(studioStepsRequest(sent.at("steps").as_object())), body(stepsPayload(steps)));
    EXPECT_EQ(body(studioModifiersRequest(sent.at("modifier_groups").as_object())),
              body(modifiersPayload(groups)));
    EXPECT_EQ(body(studioOptionsRequest(sent.at("options").as_object())),
              body(optionsPayload({shot})));
    EXPECT_EQ(body(studioSizesRequest(sent.at("sizes").as_object())), body(sizesPayload(blocks)));
    // Only the new column's recipe is written, under its trimmed label.
    const boost::json::array &recipes = sent.at("sizes").at("recipes").as_array();
    ASSERT_EQ(recipes.size(), 1U);
    EXPECT_EQ(recipes[0].at("label"), "Large");
    EXPECT_EQ(recipes[0].at("lines"), body(recipePayload(blocks.back()->lines)).at("lines"));
    // The picture's removal sends the whole item with "image_url" as null.
    ItemDraft stored = toItemDraft(answer);
    stored.descriptionAr = QStringLiteral("حليب");
    stored.savedDescriptionAr = QStringLiteral("حليب");
    EXPECT_EQ(body(studioItemRequest(sent.at("item").as_object())),
              body(itemPayload(stored, true)));
    EXPECT_TRUE(sent.at("item").as_object().at("image_url").is_null());

    // The answer was loaded without steps, so an empty list is the loaded value again.
    form.setValue(studioKeys::steps, QVariant::fromValue(studioSteps({}, 1)));
    // With nothing staged for the picture and the name put back, no reason is left to send the
    // item.
    form.setValue(studioKeys::image, QVariant::fromValue(StudioImageStage{}));
    EXPECT_FALSE(form.dirty(studioKeys::steps));
    EXPECT_FALSE(form.body().contains("item"));
}

TEST(StudioDrafts, ItemBodySendsItsNullsAndKeepsAnUnknownArabicDescription)
{
    struct Case
    {
        const char *name;
        ItemDraft draft;
        bool removeImage;
        const char *expected;
    };
    // savedDescriptionAr has three states in these cases: unset when the stored text is unknown,
    // empty when it is known to be blank, and filled. Only the last turns an empty Arabic
    // description into an empty translations object; in the other two the member is left out.
    const ItemDraft base = item("Latte", "c1");
    ItemDraft full = base;
    full.nameAr = QStringLiteral("لاتيه");
    full.description = QStringLiteral("Milk");
    full.descriptionAr = QStringLiteral("حليب");
    full.isActive = false;
    const ItemDraft bare = item("Latte");
    ItemDraft cleared = base;
    cleared.savedDescriptionAr = QStringLiteral("حليب");
    ItemDraft neverHeld = base;
    neverHeld.savedDescriptionAr = QString();
    const Case cases[] = {
        {"every field", full, false,
         R"({"category_id":"c1","description":"Milk","description_translations":{"ar":"حليب"},
             "is_active":false,"name":"Latte","name_translations":{"ar":"لاتيه"}})"},
        {"empty description, no category, image removed", bare, true,
         R"({"category_id":null,"description":null,"image_url":null,"is_active":true,
             "name":"Latte","name_translations":{}})"},
        // The studio answer has no Arabic description: a rename must not wipe it.
        {"stored Arabic description not known yet", base, false,
         R"({"category_id":"c1","description":null,"is_active":true,"name":"Latte",
             "name_translations":{}})"},
        {"Arabic description cleared", cleared, false,
         R"({"category_id":"c1","description":null,"description_translations":{},
             "is_active":true,"name":"Latte","name_translations":{}})"},
        {"Arabic description that was empty stays out", neverHeld, false,
         R"({"category_id":"c1","description":null,"is_active":true,"name":"Latte",
             "name_translations":{}})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(body(itemPayload(c.draft, c.removeImage)), json(c.expected))
            << boost::json::serialize(body(itemPayload(c.draft, c.removeImage)));
    }
}

TEST(StudioDrafts, SizeAndRecipeBodies)
{
    // Of these five lines only milk reaches the recipe body. Shot has source Base and is not the
    // column's own, sugar's quantity has letters after it, one line has no ingredient and ice has
    // no quantity.
    const GridBlocks blocks{
        block("r", " Regular ", "12",
              {GridLine{"milk", "180", "ml", LineSource::Own},
               GridLine{"shot", "1", "pcs", LineSource::Base},
               GridLine{"sugar", "12abc", "g", LineSource::Own},
               GridLine{"", "5", "g", LineSource::Own}, GridLine{"ice", "", "g", LineSource::Own}}),
        block("n", "Tiny", "0.13", {}, false), block("t", "Tinier", "12.5", {}, false),
        block("old", "Jumbo", "30", {}, true, false)};
    // The sort is the block's place in the list, and the hidden size is sent as well, with
    // is_active false. Prices go from pounds to whole piastres: 0.13 is 13 and 12.5 is 1250.
    EXPECT_EQ(body(sizesPayload(blocks)), json(R"({"sizes":[
        {"is_active":true,"label":"Regular","price":1200,"sort":0},
        {"is_active":true,"label":"Tiny","price":13,"sort":1},
        {"is_active":true,"label":"Tinier","price":1250,"sort":2},
        {"is_active":false,"label":"Jumbo","price":3000,"sort":3}]})"));
    EXPECT_EQ(body(recipePayload(blocks[0]->lines)),
              json(R"({"lines":[{"ingredient_id":"milk","quantity":180.0,"unit":"ml"}]})"));
}

TEST(StudioDrafts, OptionBodiesSendRecipeNullOnlyToKeepTheStoredOne)
{
    struct Case
    {
        const char *name;
        OptionRow row;
        const char *expected;
    };
    // The spaces around the name are trimmed in the body. A row without an ingredient sends an
    // empty list, which stands for no recipe and is not the same as null.
    OptionRow plain = option(" Shot ", "5");
    plain.optionId = QStringLiteral("o1");
    OptionRow withLine = plain;
    withLine.ingredientId = QStringLiteral("bean");
    withLine.quantity = QStringLiteral("9");
    OptionRow unreadable = withLine;
    // A quantity that does not read must not pass for no recipe: an empty list would say that, so
    // null goes out and the stored recipe is kept.
    unreadable.quantity = QStringLiteral("abc");
    OptionRow several = withLine;
    // The row shows just one of the two stored lines. While its fields equal the saved ones the
    // body sends null, because sending the visible line alone would leave out the other.
    several.storedLines = 2;
    several.savedIngredientId = QStringLiteral("bean");
    several.savedQuantity = QStringLiteral("9");
    several.savedUnit = QStringLiteral("g");
    OptionRow severalEdited = several;
    // An edit makes the visible line the whole recipe: one line with 10 is sent in place of the
    // stored two.
    severalEdited.quantity = QStringLiteral("10");
    OptionRow fresh = withLine;
    // A row without an id is a new option, and the id member is left out, not sent as null.
    fresh.optionId.reset();
    const Case cases[] = {
        {"no ingredient", plain,
         R"({"id":"o1","is_active":true,"name":"Shot","price":500,"recipe":[]})"},
        {"one line", withLine,
         R"({"id":"o1","is_active":true,"name":"Shot","price":500,
             "recipe":[{"ingredient_id":"bean","quantity":9.0,"unit":"g"}]})"},
        {"quantity that does not read", unreadable,
         R"({"id":"o1","is_active":true,"name":"Shot","price":500,"recipe":null})"},
        {"several stored lines untouched", several,
         R"({"id":"o1","is_active":true,"name":"Shot","price":500,"recipe":null})"},
        {"several stored lines, quantity edited", severalEdited,
         R"({"id":"o1","is_active":true,"name":"Shot","price":500,
             "recipe":[{"ingredient_id":"bean","quantity":10.0,"unit":"g"}]})"},
        {"new option", fresh,
         R"({"is_active":true,"name":"Shot","price":500,
             "recipe":[{"ingredient_id":"bean","quantity":9.0,"unit":"g"}]})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        api::PutItemOptionsRequest request = optionsPayload({c.row});
        ASSERT_EQ(request.options.size(), 1);
        EXPECT_EQ(body(request.options[0]), json(c.expected))
            << boost::json::serialize(body(request.options[0]));
    }
}

TEST(StudioDrafts, GroupAndStepBodies)
{
    AttachDraft all = attach("milk");
    all.min = 1;
    all.isRequired = true;
    AttachDraft some = attach("syrup", QStringList{QStringLiteral("v")});
    some.max = 2;
    // A maximum left unset goes out as null, and so does the list when all options are included;
    // the minimum and the required flag are written even at 0 and false. The sort is the place in
    // the list.
    EXPECT_EQ(body(modifiersPayload({all, some})), json(R"({"groups":[
        {"group_id":"milk","included_option_ids":null,"is_required_override":true,
         "max_override":null,"min_override":1,"sort":0},
        {"group_id":"syrup","included_option_ids":["v"],"is_required_override":false,
         "max_override":2,"min_override":0,"sort":1}]})"));

    const StepDraft preset = step("preset", "steam", "", "  ");
    const StepDraft custom = step("custom", " Swirl ", "", "", "ببطء");
    // Blank notes become null after trimming. A preset sends its slug and no title, while a custom
    // step sends its title trimmed and no slug. There is no sort member, so the place in the array
    // carries the order.
    EXPECT_EQ(body(stepsPayload({preset, custom})), json(R"({"steps":[
        {"kind":"preset","note":null,"note_ar":null,"preset_slug":"steam"},
        {"kind":"custom","note":null,"note_ar":"ببطء","title":"Swirl","title_ar":null}]})"));
}

TEST(StudioDrafts, ValidationReportsTheFirstProblemInOrder)
{
    const ItemDraft named = item("Latte");
    const ItemDraft unnamed = item("  ");
    const GridBlocks good{block("r", "Regular", "12")};
    const OptionRow shot = option("Shot", "5");
    // A title in either language is enough for a custom step; the note of the next one does not
    // make up for a missing title.
    const StepDraft arabicOnly = step("custom", "", "صب");
    const StepDraft untitled = step("custom", "", "", "n");
    const StepDraft preset = step("preset", "s");
    OptionRow unnamedOption = shot;
    unnamedOption.name = QStringLiteral(" ");
    OptionRow freeOption = shot;
    freeOption.price = QStringLiteral("x");
    AttachDraft inverted = attach("m");
    // Set apart from the id m, so the expected problem shows that the message carries the group's
    // name and not its id.
    inverted.groupName = QStringLiteral("Milk");
    inverted.min = 3;
    inverted.max = 2;
    using Vars = QMap<QString, QString>;
    struct Case
    {
        const char *name;
        GridBlocks blocks;
        ItemDraft draft;
        QList<OptionRow> rows;
        QList<StepDraft> steps;
        QList<AttachDraft> modifiers;
        std::optional<StudioProblem> expected;
    };
    // Where the order is tested the input holds several problems at once: a blank name wins over a
    // bad label and price, and an untitled step over an unnamed option. Names in the variables are
    // trimmed, so a label typed with a leading space is reported as Large. Of the two huge prices,
    // 1e400 has no finite double, while 1e300 has one but is far beyond a 64-bit count of
    // piastres.
    const Case cases[] = {
        {"all good", good, named, {shot}, {arabicOnly, preset}, {}, std::nullopt},
        {"name first, even with bad sizes",
         {block("r", "", "-1")},
         unnamed,
         {},
         {},
         {},
         StudioProblem{"menu.studio.validate.nameRequired", {}}},
        {"no size at all", {}, named, {}, {}, {}, StudioProblem{"menu.needsOneSize", {}}},
        {"empty label",
         {block("r", " ", "1")},
         named,
         {},
         {},
         {},
         StudioProblem{"menu.studio.validate.sizeLabel", {}}},
        {"labels equal once trimmed",
         {block("a", "Large", "1"), block("b", " Large ", "2")},
         named,
         {},
         {},
         {},
         StudioProblem{"menu.studio.validate.sizeLabelDup", Vars{{"label", "Large"}}}},
        {"labels differing in case pass",
         {block("a", "large", "1"), block("b", "Large", "2")},
         named,
         {},
         {},
         {},
         std::nullopt},
        // Letters after the number are no price: it had been saved as its leading number.
        {"letters after the number",
         {block("a", "Large", "12abc")},
         named,
         {},
         {},
         {},
         StudioProblem{"menu.studio.validate.priceFor", Vars{{"name", "Large"}}}},
        {"three decimals",
         {block("a", "Large", "7.555")},
         named,
         {},
         {},
         {},
         StudioProblem{"menu.studio.validate.priceFor", Vars{{"name", "Large"}}}},
        {"empty price",
         {block("a", " Large", "")},
         named,
         {},
         {},
         {},
         StudioProblem{"menu.studio.validate.priceFor", Vars{{"name", "Large"}}}},
        {"negative price",
         {block("a", "Large", "-1")},
         named,
         {},
         {},
         {},
         StudioProblem{"menu.studio.validate.priceFor", Vars{{"name", "Large"}}}},
        {"price past a double",
         {block("a", "Large", "1e400")},
         named,
         {},
         {},
         {},
         StudioProblem{"menu.studio.validate.priceFor", Vars{{"name", "Large"}}}},
        {"price past whole piastres",
         {block("a", "Large", "1e300")},
         named,
         {},
         {},
         {},
         StudioProblem{"menu.studio.validate.priceFor", Vars{{"name", "Large"}}}},
        {"step without any title, before options",
         good,
         named,
         {unnamedOption},
         {untitled},
         {},
         StudioProblem{"menu.studio.validate.stepName", {}}},
        {"option without name",
         good,
         named,
         {unnamedOption},
         {},
         {},
         StudioProblem{"menu.studio.validate.optionName", {}}},
        {"option price",
         good,
         named,
         {freeOption},
         {},
         {},
         StudioProblem{"menu.studio.validate.priceFor", Vars{{"name", "Shot"}}}},
        {"group minimum above its maximum",
         good,
         named,
         {},
         {},
         {inverted},
         StudioProblem{"menu.studio.validate.minAboveMax", Vars{{"group", "Milk"}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(validateStudio(c.blocks, c.draft, c.rows, c.steps, c.modifiers), c.expected);
    }
}

TEST(StudioDrafts, MovingAndRecipeDirtiness)
{
    const GridBlocks blocks{block("a", "A", "1"), block("b", "B", "1"),
                            block("h", "Hidden", "1", {}, true, false)};
    const auto keys = [](const GridBlocks &list) {
        QStringList out;
        for (const GridBlockPtr &b : list)
            out << b->key;
        return out;
    };
    // Here a changes places with its neighbour b. A move off the start and a key that is not in
    // the list both give the list back unchanged.
    EXPECT_EQ(keys(moveSizeBlock(blocks, "a", 1)), (QStringList{"b", "a", "h"}));
    EXPECT_EQ(moveSizeBlock(blocks, "a", -1), blocks);
    EXPECT_EQ(moveSizeBlock(blocks, "b", 1), blocks); // never past a hidden size
    EXPECT_EQ(moveSizeBlock(blocks, "zz", 1), blocks);

    const GridBlocks saved{block("l", "Large", "1", {GridLine{"milk", "1", "g"}}),
                           block("r", "Regular", "1", {GridLine{"milk", "2", "g"}})};
    const QMap<QString, QString> sigs = recipeSigs(saved);
    EXPECT_TRUE(recipeDirtyKeys(saved, sigs).isEmpty());
    // A renamed size is stored anew by its label, so its recipe must be written again.
    GridBlocks renamed = saved;
    renamed[0] = sizeOf(saved[0]).withLabel(QStringLiteral("Grande"));
    renamed << block("n", "New", "1", {}, false);
    EXPECT_EQ(recipeDirtyKeys(renamed, sigs), (QStringList{"l", "n"}));
    GridBlocks spaced = saved;
    // The trailing space is gone once the label is trimmed, so this is no rename.
    spaced[1] = sizeOf(saved[1]).withLabel(QStringLiteral("Regular "));
    EXPECT_TRUE(recipeDirtyKeys(spaced, sigs).isEmpty());
}

TEST(StudioDrafts, ThePictureShownPrefersTheTileThenTheThumb)
{
    const auto url = [](const char *u) {
        return api::VariantRef{0, {}, {}, QString::fromLatin1(u), {}};
    };
    api::ReadyGroupRef both;
    // The full picture is passed over for the thumb even though it has an address.
    both.variants.full = url("https://img/full.webp");
    both.variants.thumb = url("https://img/thumb.webp");
    api::ReadyGroupRef blank;
    blank.variants.tile = url("");
    const QString plain = QStringLiteral("https://img/plain.png");
    struct Case
    {
        std::optional<api::AssetGroupRef> image;
        std::optional<QString> imageUrl;
        std::optional<QString> shown;
    };
    // The plain address is used when the group gives none, be it blank or still being processed.
    // An empty plain address counts as none too, so the result is an empty optional and not an
    // empty text.
    const Case cases[] = {
        {api::AssetGroupRef{api::AssetGroupRefReadyGroupRef{both}}, plain,
         QStringLiteral("https://img/thumb.webp")},
        // A variant without an address counts as none.
        {api::AssetGroupRef{api::AssetGroupRefReadyGroupRef{blank}}, plain, plain},
        {api::AssetGroupRef{api::AssetGroupRefProcessingGroupRef{}}, plain, plain},
        {api::AssetGroupRef{api::AssetGroupRefProcessingGroupRef{}}, QString(), std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(studioImageUrl(c.image, c.imageUrl), c.shown);
}

} // namespace
} // namespace velto::menu
