// The new-ingredient dialog: the default category, a cost typed in Arabic digits, and a create
// that closes the dialog once the service made the ingredient, even when the opener fails to
// take it, so a second press can never create it twice.
#include "menu/create_ingredient_dialog.h"
#include "menu/data/ingredient_writes.h"
#include "menu/tests/menu_fixture.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/select.h"
#include "state/catalog/ingredients.h"
#include "state/data/header_transport.h"
#include "state/forms/form_draft.h"

#include "api/exception.h"

#include <QLineEdit>

#include <boost/json/object.hpp>

#include <gtest/gtest.h>

#include <stdexcept>

namespace velto::menu {
namespace {

using pages::testing::settle;

struct IngredientHarness : testing::MenuFixture
{
    QWidget *opener = new QWidget;
    QList<api::OrgIngredient> created;
    bool throwOnCreated = false;
    bool *closedWhenTaken = nullptr;

    IngredientHarness()
    {
        answer(QStringLiteral("GET /inventory/orgs/o1/categories"),
               R"([{"id":"c1","name":"Dairy","slug":"dairy","org_id":"o1","ingredient_count":0,
                    "is_packaging":false,"sort_order":0,"created_at":"2026-01-01T00:00:00Z",
                    "updated_at":"2026-01-01T00:00:00Z"},
                   {"id":"c2","name":"General","slug":"general","org_id":"o1",
                    "ingredient_count":0,"is_packaging":false,"sort_order":1,
                    "created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z"}])");
        answer(QStringLiteral("POST /inventory/orgs/o1/catalog"),
               R"({"id":"i9","name":"Rose syrup","unit":"ml","org_id":"o1","category_id":"c2",
                   "category_name":"General","category_slug":"general","cost_per_unit":1250,
                   "is_active":true,"created_at":"2026-01-01T00:00:00Z",
                   "updated_at":"2026-01-01T00:00:00Z"})");
        open();
        show(opener);
    }
    CreateIngredientDialog *openDialog()
    {
        (void)showCreateIngredientDialog(opener, *container, QStringLiteral("o1"),
                                         [this](api::OrgIngredient ingredient) {
                                             created << ingredient;
                                             if (closedWhenTaken)
                                                 *closedWhenTaken = topSurface() == nullptr;
                                             if (throwOnCreated)
                                                 throw std::runtime_error("the row was refused");
                                         });
        settle();
        return topSurface() ? dynamic_cast<CreateIngredientDialog *>(
                   topSurface()->findChild<QWidget *>(QStringLiteral("create-ingredient-dialog")))
                            : nullptr;
    }
    static void typeInto(kit::DashTextField *field, const QString &text)
    {
        QLineEdit *edit = field->input()->lineEdit();
        edit->selectAll();
        edit->insert(text);
    }
};

TEST(CreateIngredientDialog, StartsInTheGeneralCategoryAndSendsTheArabicCostInPiastres)
{
    IngredientHarness h;
    CreateIngredientDialog *dialog = h.openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->draft().text(QStringLiteral("category")), QStringLiteral("c2"));
    // No name: the save says so under it and sends nothing.
    dialog->save();
    settle();
    EXPECT_TRUE(dialog->nameField()->invalid());
    EXPECT_TRUE(
        h.sent(QStringLiteral("POST"), QStringLiteral("/inventory/orgs/o1/catalog")).empty());
    IngredientHarness::typeInto(dialog->nameField(), QStringLiteral("  Rose syrup "));
    IngredientHarness::typeInto(dialog->costField(), QString::fromUtf8("١٢٫٥"));
    // The Arabic digits and decimal mark read, shown in Latin digits as every figure field does.
    EXPECT_EQ(dialog->costField()->value(), QStringLiteral("12.5"));
    dialog->save();
    settle();
    const auto posts = h.sent(QStringLiteral("POST"), QStringLiteral("/inventory/orgs/o1/catalog"));
    ASSERT_EQ(posts.size(), 1u);
    const boost::json::object body = posts.front().body->as_object();
    EXPECT_EQ(body.at("cost_per_unit").to_number<double>(), 1250.0);
    EXPECT_EQ(body.at("category_id"), "c2");
    EXPECT_EQ(body.at("name"), "Rose syrup");
    ASSERT_EQ(h.created.size(), 1);
    EXPECT_EQ(h.created.first().id, QStringLiteral("i9"));
    EXPECT_EQ(h.topSurface(), nullptr);
}

// A cost too large, or one with a decimal comma, is refused on its field and nothing is sent
// until it is fixed.
TEST(CreateIngredientDialog, ACostThatDoesNotReadIsRefusedOnItsFieldAndNothingIsSent)
{
    // A comma before anything but three digits is never read as a point.
    struct Case
    {
        const char *typed;
        const char *reason;
    };
    const Case cases[] = {{"99999999999999999999", "This cost is too large"},
                          {"12,5", "Use a point for decimals"},
                          {"1,2", "Use a point for decimals"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        IngredientHarness h;
        CreateIngredientDialog *dialog = h.openDialog();
        ASSERT_NE(dialog, nullptr);
        IngredientHarness::typeInto(dialog->nameField(), QStringLiteral("Rose syrup"));
        IngredientHarness::typeInto(dialog->costField(), QString::fromUtf8(c.typed));
        dialog->save();
        settle();
        EXPECT_TRUE(
            h.sent(QStringLiteral("POST"), QStringLiteral("/inventory/orgs/o1/catalog")).empty());
        EXPECT_EQ(dialog->costField()->message(), QString::fromUtf8(c.reason));
        ASSERT_NE(h.topSurface(), nullptr);

        // A comma grouping thousands reads.
        IngredientHarness::typeInto(dialog->costField(), QStringLiteral("1,250"));
        EXPECT_FALSE(dialog->costField()->message().has_value());
        dialog->save();
        settle();
        const auto posts
            = h.sent(QStringLiteral("POST"), QStringLiteral("/inventory/orgs/o1/catalog"));
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts.front().body->as_object().at("cost_per_unit").to_number<double>(),
                  125000.0);
    }
}

TEST(CreateIngredientDialog, AnOpenerThatFailsToTakeTheIngredientNeverCausesASecondCreate)
{
    // Once created, a failure in the opener used to leave the dialog open with its save
    // enabled, inviting a second create of the same ingredient: the opener now takes it only
    // once the dialog has gone.
    IngredientHarness h;
    h.throwOnCreated = true;
    CreateIngredientDialog *dialog = h.openDialog();
    ASSERT_NE(dialog, nullptr);
    bool closedFirst = false;
    h.closedWhenTaken = &closedFirst;
    IngredientHarness::typeInto(dialog->nameField(), QStringLiteral("Rose syrup"));
    dialog->save();
    settle();
    EXPECT_EQ(h.topSurface(), nullptr);
    EXPECT_TRUE(closedFirst);
    EXPECT_EQ(h.created.size(), 1);
    EXPECT_EQ(h.sent(QStringLiteral("POST"), QStringLiteral("/inventory/orgs/o1/catalog")).size(),
              1u);
}

// A create the service could not take goes again under the same key; one it refused names its
// reason under the field it names, and sends nothing more until that field changes, when the
// create is another.
TEST(CreateIngredientDialog, ARefusalStandsUnderItsFieldAndARetryKeepsItsKey)
{
    IngredientHarness h;
    int calls = 0;
    const auto created = h.routes[QStringLiteral("POST /inventory/orgs/o1/catalog")];
    h.routes[QStringLiteral("POST /inventory/orgs/o1/catalog")]
        = [&calls, created](const api::ApiRequest &request) -> api::ApiResponse {
        switch (++calls) {
        case 1:
            throw api::ApiException(503, std::nullopt, QStringLiteral("Try again shortly"));
        case 2:
            throw api::ApiException(409, QStringLiteral("INGREDIENT_NAME_TAKEN"),
                                    QStringLiteral("An ingredient has this name"),
                                    boost::json::object{{"vars", {{"field", "name"}}}});
        default:
            return created(request);
        }
    };
    CreateIngredientDialog *dialog = h.openDialog();
    ASSERT_NE(dialog, nullptr);
    IngredientHarness::typeInto(dialog->nameField(), QStringLiteral("Rose syrup"));
    const auto keys = [&h] {
        QStringList out;
        for (const api::ApiRequest &request :
             h.sent(QStringLiteral("POST"), QStringLiteral("/inventory/orgs/o1/catalog")))
            out << request.headers.value(state::kIdempotencyHeader);
        return out;
    };
    dialog->save();
    settle();
    ASSERT_NE(h.topSurface(), nullptr);
    EXPECT_EQ(h.toastsOf(kit::DashToastKind::Error), 1);
    dialog->save();
    settle();
    ASSERT_EQ(keys().size(), 2);
    EXPECT_FALSE(keys()[0].isEmpty());
    EXPECT_EQ(keys()[1], keys()[0]);
    EXPECT_EQ(dialog->nameField()->message(), QStringLiteral("An ingredient has this name"));
    EXPECT_TRUE(dialog->nameField()->input()->lineEdit()->hasFocus());

    // Refused as it stands: a second press sends nothing.
    dialog->save();
    settle();
    EXPECT_EQ(keys().size(), 2);
    IngredientHarness::typeInto(dialog->nameField(), QStringLiteral("Rose syrup 2"));
    dialog->save();
    settle();
    ASSERT_EQ(keys().size(), 3);
    EXPECT_NE(keys()[2], keys()[0]);
    EXPECT_EQ(h.created.size(), 1);
    EXPECT_EQ(h.topSurface(), nullptr);
}

TEST(CreateIngredientDialog, AFailedCreateKeepsTheDialogAndItsValues)
{
    IngredientHarness h;
    h.routes.erase(QStringLiteral("POST /inventory/orgs/o1/catalog"));
    CreateIngredientDialog *dialog = h.openDialog();
    ASSERT_NE(dialog, nullptr);
    IngredientHarness::typeInto(dialog->nameField(), QStringLiteral("Rose syrup"));
    dialog->save();
    settle();
    ASSERT_NE(h.topSurface(), nullptr);
    EXPECT_FALSE(dialog->busy());
    EXPECT_EQ(dialog->draft().text(QStringLiteral("name")), QStringLiteral("Rose syrup"));
    EXPECT_TRUE(h.created.isEmpty());
    EXPECT_EQ(h.toastsOf(kit::DashToastKind::Error), 1);
}

// The category the user picked stays through a reload of the list, whose "general" entry now
// stands first; with no categories at all the ingredient goes in with a null category.
TEST(CreateIngredientDialog, AChosenCategoryStaysThroughAReloadAndNoneIsSentAsNull)
{
    IngredientHarness h;
    CreateIngredientDialog *dialog = h.openDialog();
    ASSERT_NE(dialog, nullptr);
    (void)dialog->draft().setValue(newIngredientKeys::category, QStringLiteral("c1"));
    h.answer(QStringLiteral("GET /inventory/orgs/o1/categories"),
             R"([{"id":"c2","name":"General","slug":"general","org_id":"o1",
                  "ingredient_count":0,"is_packaging":false,"sort_order":0,
                  "created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z"},
                 {"id":"c1","name":"Dairy","slug":"dairy","org_id":"o1","ingredient_count":0,
                  "is_packaging":false,"sort_order":1,"created_at":"2026-01-01T00:00:00Z",
                  "updated_at":"2026-01-01T00:00:00Z"}])");
    const std::size_t reads
        = h.sent(QStringLiteral("GET"), QStringLiteral("/inventory/orgs/o1/categories")).size();
    h.container->invalidate(state::ingredientCategoriesProvider(QStringLiteral("o1")));
    settle();
    ASSERT_GT(h.sent(QStringLiteral("GET"), QStringLiteral("/inventory/orgs/o1/categories")).size(),
              reads);
    EXPECT_EQ(dialog->draft().text(QStringLiteral("category")), QStringLiteral("c1"));
    EXPECT_EQ(dialog->categoryField()->select()->value().toString(), QStringLiteral("c1"));

    IngredientHarness empty;
    empty.answer(QStringLiteral("GET /inventory/orgs/o1/categories"), "[]");
    CreateIngredientDialog *bare = empty.openDialog();
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->draft().text(QStringLiteral("category")).isEmpty());
    IngredientHarness::typeInto(bare->nameField(), QStringLiteral("Salt"));
    bare->save();
    settle();
    const auto posts
        = empty.sent(QStringLiteral("POST"), QStringLiteral("/inventory/orgs/o1/catalog"));
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_TRUE(posts.front().body->as_object().at("category_id").is_null());
    EXPECT_TRUE(posts.front().body->as_object().at("cost_per_unit").is_null());
}

} // namespace
} // namespace velto::menu
