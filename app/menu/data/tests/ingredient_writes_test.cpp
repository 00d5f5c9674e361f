// A new ingredient from a recipe editor: the category it starts in and the create against the
// demo service with its explicit nulls.
#include "menu/data/ingredient_writes.h"
#include "menu/data/tests/logged_service.h"

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

api::IngredientCategory category(const QString &id, const QString &slug)
{
    api::IngredientCategory out;
    out.id = id;
    out.name = id;
    out.slug = slug;
    return out;
}

TEST(IngredientCreate, TheGeneralCategoryElseTheFirstIsTheDefault)
{
    EXPECT_EQ(defaultIngredientCategory({}), std::nullopt);
    EXPECT_EQ(
        defaultIngredientCategory({category("dairy", "dairy"), category("misc", "general")})->id,
        QStringLiteral("misc"));
    EXPECT_EQ(defaultIngredientCategory({category("dairy", "dairy"), category("dry", "dry")})->id,
              QStringLiteral("dairy"));
}

TEST(IngredientCreate, MissingCategoryAndCostAreSentAsNullAndTheNameTrimmed)
{
    testing::SaveService s;
    NewIngredient draft;
    draft.orgId = s.org;
    draft.name = QStringLiteral("  Rose syrup ");
    draft.unit = QStringLiteral("ml");
    const api::OrgIngredient created = s.run(createIngredient(s.container, draft));
    EXPECT_EQ(created.name, QStringLiteral("Rose syrup"));
    ASSERT_EQ(s.writeBodies().size(), 1);
    const QString body = s.writeBodies().first();
    EXPECT_TRUE(body.contains(QStringLiteral(R"("category_id":null)"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral(R"("cost_per_unit":null)"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral(R"("name":"Rose syrup")"))) << body.toStdString();
    const QList<api::OrgIngredient> catalogue = s.ingredients();
    EXPECT_TRUE(std::any_of(catalogue.begin(), catalogue.end(),
                            [&](const api::OrgIngredient &i) { return i.id == created.id; }));
}

TEST(IngredientCreate, TheCostReadsAsAFineCostAndOneThatDoesNotReadSendsNothing)
{
    struct Case
    {
        const char *typed;
        std::optional<double> piastres; // none: refused, nothing sent
    };
    const Case cases[] = {{"1,250.5", 125050},    {"١٢٫٥", 1250},        {"0.004", 0.4},
                          {"12,5", std::nullopt}, {"1,2", std::nullopt}, {"-5", std::nullopt}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        testing::SaveService s;
        NewIngredient draft;
        draft.orgId = s.org;
        draft.name = QStringLiteral("Rose syrup");
        draft.costText = QString::fromUtf8(c.typed);
        if (!c.piastres) {
            EXPECT_THROW((void)s.run(createIngredient(s.container, draft)), std::invalid_argument);
            EXPECT_TRUE(s.writeBodies().isEmpty());
            continue;
        }
        const api::OrgIngredient created = s.run(createIngredient(s.container, draft));
        ASSERT_TRUE(created.costPerUnit.has_value());
        EXPECT_DOUBLE_EQ(*created.costPerUnit, *c.piastres);
    }
}

} // namespace
} // namespace velto::menu
