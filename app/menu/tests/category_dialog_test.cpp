// The category dialog against the demo service: a name is required, and the Arabic name really
// changes and clears beside a changed English name.
#include "menu/category_dialog.h"
#include "menu/tests/menu_fixture.h"

#include "api/client/facade.h"
#include "api/client/menu.h"
#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "mock/inventory/ingredients.h"
#include "mock/menu/register.h"
#include "mock/seed_ids.h"
#include "mock/selling/tests/test_support.h"
#include "mock/server.h"
#include "platform/testing/run_task.h"
#include "state/data/core_providers.h"
#include "state/format/menu_text.h"
#include "state/testing/catalog_port.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>

namespace velto::menu {
namespace {

using pages::testing::settle;

struct CategoryHarness : testing::MenuFixture
{
    std::shared_ptr<state::testing::LocalCatalogPort> rules
        = std::make_shared<state::testing::LocalCatalogPort>();
    // Answered within each call: these tests settle a set number of turns after each step.
    std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(
        std::make_shared<mock::MockContext>(mock::MockClock(), std::nullopt,
                                            mock::selling::testing::sharedTestSeed()),
        mock::Persona::Owner, mock::MockAnswering::Inline);
    std::shared_ptr<api::DashboardApi> api = std::make_shared<api::DashboardApi>(server);
    QWidget *host = new QWidget;
    QPointer<kit::DashOverlayRoute> route;
    CategoryDialog *dialog = nullptr;

    CategoryHarness()
    {
        mock::inventory::registerIngredientCatalogMocks(*server, server->context().db());
        mock::menu::registerCatalogMenuMocks(*server, server->context().db(), rules);
        scope.orgId = mock::SeedIds::oakrunOrg();
        // The dialog's writes go through the recorded transport to the demo service.
        transport->handler = [server = server](const api::ApiRequest &request) {
            return platform::testing::runTask(server->send(request));
        };
        open(QStringLiteral("en"), {state::apiProvider.overrideWithValue(api)});
        show(host);
    }
    [[nodiscard]] QList<api::Category> stored() const
    {
        return platform::testing::runTask(api->menu().listCategories(*scope.orgId));
    }
    [[nodiscard]] api::Category storedById(const QString &id) const
    {
        for (const api::Category &category : stored()) {
            if (category.id == id)
                return category;
        }
        throw std::runtime_error("no such category");
    }
    void openDialog(std::optional<api::Category> category)
    {
        route = showCategoryDialog(host, *container, *scope.orgId, std::move(category));
        settle();
        QWidget *top = topSurface();
        dialog = dynamic_cast<CategoryDialog *>(top);
        if (!dialog && top)
            dialog = top->findChild<CategoryDialog *>();
        ASSERT_TRUE(dialog);
    }
    // Replaces the field's text as a user would.
    static void type(kit::DashTextField *field, const QString &text)
    {
        QLineEdit *line = field->input()->lineEdit();
        line->selectAll();
        if (text.isEmpty())
            line->del();
        else
            line->insert(text);
    }
};

TEST(CategoryDialog, ANameOfSpacesIsRequiredAndSendsNothing)
{
    CategoryHarness h;
    const int before = int(h.stored().size());
    h.openDialog(std::nullopt);
    h.type(h.dialog->names()->english(), QStringLiteral("   "));
    h.dialog->save();
    settle();
    EXPECT_EQ(h.dialog->names()->english()->message(), QStringLiteral("This field is required"));
    EXPECT_EQ(int(h.stored().size()), before);
    EXPECT_TRUE(h.route);
}

// The dialog is 512 wide at any window, so its names never have 512 of their own: they stack
// (the kit's window rule paired them at a 1280 window).
TEST(CategoryDialog, TheTwoNamesStackInTheNarrowDialogOfAWideWindow)
{
    CategoryHarness h;
    ASSERT_GE(h.window.width(), 1280);
    h.openDialog(std::nullopt);
    kit::DashBilingualField *names = h.dialog->names();
    ASSERT_LT(names->width(), 512);
    EXPECT_FALSE(names->sideBySide());
    EXPECT_GT(names->arabic()->mapTo(names, QPoint(0, 0)).y(),
              names->english()->mapTo(names, QPoint(0, 0)).y());
}

TEST(CategoryDialog, TheArabicNameChangesBesideTheNameAndThenClears)
{
    CategoryHarness h;
    const api::Category category = h.stored().first();
    h.openDialog(category);
    h.type(h.dialog->names()->english(), QStringLiteral("Warm drinks"));
    h.type(h.dialog->names()->arabic(), QStringLiteral("مشروبات دافئة"));
    h.dialog->save();
    settle();
    EXPECT_FALSE(h.route);
    api::Category saved = h.storedById(category.id);
    EXPECT_EQ(saved.name, QStringLiteral("Warm drinks"));
    EXPECT_EQ(state::arOf(saved.nameTranslations), QStringLiteral("مشروبات دافئة"));
    // The success names the category the service saved.
    const auto toasts = h.toasts();
    EXPECT_TRUE(std::any_of(toasts.begin(), toasts.end(), [](const auto &toast) {
        return toast.second == QStringLiteral("Category Warm drinks saved");
    }));

    h.openDialog(saved);
    h.type(h.dialog->names()->arabic(), QString());
    h.dialog->save();
    settle();
    saved = h.storedById(category.id);
    EXPECT_EQ(saved.name, QStringLiteral("Warm drinks"));
    EXPECT_EQ(state::arOf(saved.nameTranslations), QString());
}

// A new category is written once however often save is pressed, its Arabic name goes only when
// typed, one made with Active off is stored inactive, and the route answers the created category's
// id for the dialog that asked for it.
TEST(CategoryDialog, ANewCategoryIsCreatedOnceAndTheRouteAnswersItsId)
{
    struct Row
    {
        QString arabic;
        QString storedArabic;
        bool active = true;
    };
    for (const Row &row : {Row{QStringLiteral("حلويات"), QStringLiteral("حلويات")},
                           Row{QStringLiteral("   "), QString()},
                           Row{QStringLiteral("حلويات"), QStringLiteral("حلويات"), false}}) {
        CategoryHarness h;
        const int before = int(h.stored().size());
        h.openDialog(std::nullopt);
        std::optional<QVariant> answer;
        h.route->onFinished([&answer](const std::optional<QVariant> &result) { answer = result; });
        h.type(h.dialog->names()->english(), QStringLiteral("Desserts"));
        h.type(h.dialog->names()->arabic(), row.arabic);
        if (!row.active)
            h.dialog->activeField()->toggle()->activate();
        ASSERT_EQ(h.dialog->activeField()->toggle()->value(), row.active);
        h.dialog->save();
        h.dialog->save(); // a second press while the first runs sends nothing
        settle();
        ASSERT_EQ(int(h.stored().size()), before + 1) << row.arabic.toStdString();
        const auto sent = h.sent(QStringLiteral("POST"), QStringLiteral("/categories"));
        ASSERT_EQ(sent.size(), 1u);
        ASSERT_TRUE(sent[0].body && sent[0].body->is_object());
        const boost::json::object &body = sent[0].body->get_object();
        EXPECT_EQ(body.contains("name_translations"), !row.storedArabic.isEmpty());
        EXPECT_EQ(body.at("org_id"), boost::json::value(h.scope.orgId->toStdString()));
        ASSERT_TRUE(answer && answer->isValid());
        const api::Category saved = h.storedById(answer->toString());
        EXPECT_EQ(saved.name, QStringLiteral("Desserts"));
        EXPECT_EQ(state::arOf(saved.nameTranslations), row.storedArabic);
        // The create takes no active flag: the switch reaches the service all the same.
        EXPECT_EQ(saved.isActive, row.active);
        EXPECT_FALSE(h.route);
    }
}

} // namespace
} // namespace velto::menu
