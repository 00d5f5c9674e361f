// A new ingredient from a recipe editor: the category it starts in and the create against the
// demo service with its explicit nulls.
#include "menu/data/ingredient_writes.h"
#include "menu/data/tests/logged_service.h"

#include "state/data/core_providers.h"
#include "state/forms/form_draft.h"

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

// The id doubles as the name, so a case gives just two values: the slug that the default is chosen
// by and the id that shows which category won.
api::IngredientCategory category(const QString &id, const QString &slug)
{
    api::IngredientCategory out;
    out.id = id;
    out.name = id;
    out.slug = slug;
    return out;
}

// An empty list gives no category. Otherwise the slug "general" wins over position, so the second
// entry, misc, is chosen ahead of dairy; with no such slug the first entry stands in.
TEST(IngredientCreate, TheGeneralCategoryElseTheFirstIsTheDefault)
{
    EXPECT_EQ(defaultIngredientCategory({}), std::nullopt);
    EXPECT_EQ(
        defaultIngredientCategory({category("dairy", "dairy"), category("misc", "general")})->id,
        QStringLiteral("misc"));
    EXPECT_EQ(defaultIngredientCategory({category("dairy", "dairy"), category("dry", "dry")})->id,
              QStringLiteral("dairy"));
}

// Starts the draft with loadNew() before setting fields, as a new record would. The results of
// setValue are dropped, so a bad value shows later through valid() or checkMessage(). The string
// tables can be empty because the tests look for the presence of a message, not its wording.
state::FormDraft ingredientDraft(const QString &name, const QString &cost)
{
    std::vector<state::FieldOption> units;
    for (const QString &unit : kIngredientUnits)
        units.push_back({unit, QString(), unit});
    state::FormDraft draft(
        newIngredientForm(std::move(units)),
        state::Translator(std::make_shared<state::Strings>(state::StringTables{}),
                          QStringLiteral("en")));
    draft.loadNew();
    (void)draft.setValue(QStringLiteral("name"), name);
    (void)draft.setValue(QStringLiteral("unit"), QStringLiteral("ml"));
    (void)draft.setValue(QStringLiteral("cost"), cost);
    return draft;
}

TEST(IngredientCreate, MissingCategoryAndCostAreSentAsNullAndTheNameTrimmed)
{
    testing::SaveService s;
    // The blank cost must still leave the draft valid, since cost is optional and goes out as null
    // rather than as 0.
    const state::FormDraft draft = ingredientDraft(QStringLiteral("  Rose syrup "), QString());
    ASSERT_TRUE(draft.valid());
    const api::OrgIngredient created
        = s.run(createIngredient(s.container.read(state::apiProvider), s.org, draft.body()));
    EXPECT_EQ(created.name, QStringLiteral("Rose syrup"));
    ASSERT_EQ(s.writeBodies().size(), 1);
    const QString body = s.writeBodies().first();
    EXPECT_TRUE(body.contains(QStringLiteral(R"("category_id":null)"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral(R"("cost_per_unit":null)"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral(R"("name":"Rose syrup")"))) << body.toStdString();
    // Reading the catalogue back shows that the service kept the ingredient, not just that it
    // answered with one.
    const QList<api::OrgIngredient> catalogue = s.ingredients();
    EXPECT_TRUE(std::any_of(catalogue.begin(), catalogue.end(),
                            [&](const api::OrgIngredient &i) { return i.id == created.id; }));
}

TEST(IngredientCreate, TheCostReadsAsAFineCostAndOneThatDoesNotReadIsRefused)
{
    struct Case
    {
        const char *typed;
        std::optional<double> piastres; // none: refused under the field
    };
    // Typed amounts become piastres by a factor of 100: 1,250.5 gives 125050. A fine cost keeps
    // parts of a piastre, so 0.004 gives 0.4. A comma passes between thousands but not as a
    // decimal mark, which is why 12,5 and 1,2 are refused.
    const Case cases[] = {{"1,250.5", 125050},    {"١٢٫٥", 1250},        {"0.004", 0.4},
                          {"12,5", std::nullopt}, {"1,2", std::nullopt}, {"-5", std::nullopt}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        testing::SaveService s;
        const state::FormDraft draft
            = ingredientDraft(QStringLiteral("Rose syrup"), QString::fromUtf8(c.typed));
        // A refused cost stops at the draft, so no create is attempted for it.
        if (!c.piastres) {
            EXPECT_TRUE(draft.checkMessage(QStringLiteral("cost")).has_value());
            continue;
        }
        ASSERT_TRUE(draft.valid());
        const api::OrgIngredient created
            = s.run(createIngredient(s.container.read(state::apiProvider), s.org, draft.body()));
        ASSERT_TRUE(created.costPerUnit.has_value());
        EXPECT_DOUBLE_EQ(*created.costPerUnit, *c.piastres);
    }
}

} // namespace
} // namespace velto::menu
