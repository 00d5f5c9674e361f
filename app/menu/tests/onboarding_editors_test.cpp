// The menu's editors as the onboarding opens them, on a demo service with the administration's
// answers alone: a new organisation's first category, ingredient, option group and item are made
// through the administration's stand-ins, every request the editors send is answered, and the
// item's replacements move the catalogue revision on.
#include "menu/create_ingredient_dialog.h"
#include "menu/editor_opener.h"
#include "menu/group_editor.h"
#include "menu/item_dialog.h"
#include "menu/menu_controls.h"
#include "menu/tests/menu_fixture.h"

#include "api/client/facade.h"
#include "api/client/inventory.h"
#include "api/client/menu.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/select.h"
#include "mock/admin/register.h"
#include "mock/admin/seed.h"
#include "mock/registrar.h"
#include "mock/server.h"
#include "pages/form_host.h"
#include "platform/testing/run_task.h"
#include "state/data/core_providers.h"
#include "state/ports/catalog.h"
#include "state/testing/catalog_port.h"

#include <QLineEdit>
#include <QTest>

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::menu {
namespace onboarding_editors_tests {

using pages::testing::settle;

// Requests from the editors and from the test's own api calls take one path: the transport's
// handler passes them to the mock server and notes each answer. The members follow an order the
// code needs, since the server's context is made from the organisation declared before it.
struct OnboardingEditors : testing::MenuFixture
{
    // The same port is given to the mock's administration answers and, in the constructor, to the
    // app's providers, so both sides work on one catalogue.
    std::shared_ptr<state::testing::LocalCatalogPort> rules
        = std::make_shared<state::testing::LocalCatalogPort>();
    QString org = mock::admin::AdminSeed::teyvoOrg();
    std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(
        std::make_shared<mock::MockContext>(mock::MockClock(), org), mock::Persona::Platform,
        mock::MockAnswering::Inline);
    std::shared_ptr<api::DashboardApi> api;
    shell::MenuEditorOpener editors = menuEditorOpener();
    // Handed to the window by show in the constructor, which then owns it; it is the widget the
    // editors are opened from.
    QWidget *opener = new QWidget;
    // Every request the editors sent, with the status it was answered with.
    std::vector<std::pair<QString, int>> answered;
    // One entry for each time an editor reports back, true when it saved. Its length therefore
    // tells how many editors have closed so far.
    std::vector<bool> closed;
    // The catalogue revision each accepted replacement answered, in order.
    std::vector<qint64> revisions;

    // The capability list is empty, not absent, so the editors are opened here without any named
    // right.
    OnboardingEditors()
        : MenuFixture(QList<QString>{})
    {
        mock::registerMockAreas(*server, {mock::admin::adminDemo(rules)});
        api = std::make_shared<api::DashboardApi>(transport);
        scope.orgId = org;
        // The handler has to be in place before open and show, so that no request can pass
        // unrecorded. It runs the server's answer to its end before returning, which makes each
        // request complete within the call.
        transport->handler = [this](const api::ApiRequest &request) {
            api::ApiResponse answer = platform::testing::runTask(server->send(request));
            answered.emplace_back(request.method + QLatin1Char(' ') + request.path, answer.status);
            // Refused replacements are left out, as they carry no revision to compare. Both at and
            // as_int64 throw when the field is absent or not a whole number, so an accepted PUT
            // must answer with catalog_revision.
            if (request.method == QLatin1String("PUT") && answer.status == 200)
                revisions.push_back(boost::json::parse(answer.body.toStdString())
                                        .as_object()
                                        .at("catalog_revision")
                                        .as_int64());
            return answer;
        };
        open(QStringLiteral("en"), {state::apiProvider.overrideWithValue(api),
                                    state::catalogPortProvider.overrideWithValue(
                                        std::shared_ptr<state::CatalogPort>(rules))});
        show(opener);
    }
    // The callback holds this harness by pointer, so an editor given it must not report after the
    // harness is gone.
    shell::MenuEditorOpener::Closed told()
    {
        return [this](bool saved) { closed.push_back(saved); };
    }
    template<class T> T *shown(const char *name)
    {
        // Looks in the top overlay alone, so a dialog lying beneath another one is not found.
        QWidget *top = topSurface();
        if (!top)
            return nullptr;
        // The name may sit on the overlay's surface itself or on something inside it; findChild
        // looks at descendants only, hence the separate check.
        QWidget *widget = top->objectName() == QLatin1String(name)
                              ? top
                              : top->findChild<QWidget *>(QString::fromLatin1(name));
        // The search goes by QWidget and the type is checked last, which also serves a T such as
        // FormHost that is asked for by interface. A missing name and a wrong type both end as
        // null.
        return dynamic_cast<T *>(widget);
    }
    static void typeInto(kit::DashTextField *field, const QString &text)
    {
        QLineEdit *edit = field->input()->lineEdit();
        // Selecting everything first makes the insert replace what the field held, instead of
        // adding to it.
        edit->selectAll();
        edit->insert(text);
    }
    [[nodiscard]] std::vector<std::pair<QString, int>> refused() const
    {
        std::vector<std::pair<QString, int>> out;
        // Statuses of 400 and above are the HTTP client and server errors. The path is kept with
        // the status, so a failing comparison shows which request was refused.
        for (const auto &entry : answered)
            if (entry.second >= 400)
                out.push_back(entry);
        return out;
    }
    // Calls made through this on the api are sent over the same transport, so the test's own
    // listings are recorded in answered too.
    template<typename T> T run(QCoro::Task<T> task)
    {
        return platform::testing::runTask(std::move(task));
    }
};

TEST(OnboardingEditors, ANewOrganisationsFirstCategoryIngredientGroupAndItemAreMade)
{
    OnboardingEditors h;

    // Each of the four editors is used in the same order: warm, open, settle, fill in, save. The
    // category comes first because the item made at the end needs its id.
    h.editors.category.warm(*h.container, h.org);
    h.editors.category.open(h.opener, *h.container, h.org, h.told());
    settle();
    auto *category = h.shown<pages::FormHost>("category-dialog");
    ASSERT_NE(category, nullptr);
    // The cast goes across from the form interface to the widget that implements it, since the
    // fields are looked up among the widget's children.
    auto *names = dynamic_cast<QWidget *>(category)->findChild<kit::DashBilingualField *>();
    ASSERT_NE(names, nullptr);
    OnboardingEditors::typeInto(names->english(), QStringLiteral("Hot drinks"));
    category->save();
    settle();
    // An assertion that stops the test, because the later steps use the category that this save
    // makes.
    ASSERT_EQ(h.closed, std::vector<bool>{true});
    const QList<api::Category> categories = h.run(h.api->menu().listCategories(h.org));
    ASSERT_EQ(categories.size(), 1);

    h.editors.createIngredient.warm(*h.container, h.org);
    h.editors.createIngredient.open(h.opener, *h.container, h.org, h.told());
    settle();
    auto *ingredient = h.shown<CreateIngredientDialog>("create-ingredient-dialog");
    ASSERT_NE(ingredient, nullptr);
    OnboardingEditors::typeInto(ingredient->nameField(), QStringLiteral("Milk"));
    ingredient->save();
    settle();
    EXPECT_EQ(h.closed, (std::vector<bool>{true, true}));
    EXPECT_EQ(h.run(h.api->inventory().listCatalog(h.org)).size(), 1);

    h.editors.optionGroup.warm(*h.container, h.org);
    h.editors.optionGroup.open(h.opener, *h.container, h.org, h.told());
    settle();
    auto *group = h.shown<GroupEditorDialog>("group-editor");
    ASSERT_NE(group, nullptr);
    // The draft is changed directly rather than by typing into fields. It gets a name, an effect
    // of None and one priced option before the save button is pressed.
    group->edit([](GroupDraft &draft) {
        draft.name = QStringLiteral("Syrups");
        draft.effect = GroupEffect::None;
        OptionDraft option;
        option.key = QStringLiteral("v");
        option.name = QStringLiteral("Vanilla");
        option.price = QStringLiteral("5");
        draft.options << option;
    });
    group->saveButton()->activate();
    // This save is waited for by its result, up to five seconds, rather than by one settle. The
    // condition is the third report in closed, after the category's and the ingredient's; the next
    // line checks that all three were saves.
    EXPECT_TRUE(QTest::qWaitFor([&] { return h.closed.size() == 3; }, 5000));
    EXPECT_EQ(h.closed, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(h.run(h.api->menu().listGroups(h.org)).size(), 1);

    // The nullopt stands where an existing item would be named; the editor then makes a new one,
    // as the single listed item shows below.
    h.editors.menuItem.warm(*h.container, h.org, std::nullopt);
    h.editors.menuItem.open(h.opener, *h.container, h.org, std::nullopt, h.told());
    settle();
    auto *item = h.shown<MenuItemDialog>("menu-item-dialog");
    ASSERT_NE(item, nullptr);
    item->chooseCategory(categories[0].id);
    OnboardingEditors::typeInto(item->names()->english(), QStringLiteral("Latte"));
    // A new item already has a size in its draft, and its price field is found by that size's key.
    // Calling first needs the list to be non-empty.
    OnboardingEditors::typeInto(item->priceField(item->item().sizes.first().key),
                                QStringLiteral("45"));
    item->save();
    settle();
    EXPECT_EQ(h.closed, (std::vector<bool>{true, true, true, true}));
    const QList<api::MenuItem> items = h.run(h.api->menu().listMenuItems(h.org));
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].name, QStringLiteral("Latte"));
    // The price is typed in pounds and stored in piastres, a hundred to the pound: "45" becomes
    // 4500.
    EXPECT_EQ(items[0].basePrice, api::Piastres(4500));

    // This covers the whole run from the fixture's opening on, including the listings the test
    // made itself. The expected empty list is written out so that a failure prints the refused
    // requests.
    EXPECT_EQ(h.refused(), (std::vector<std::pair<QString, int>>{}));
    // The sizes and then the size's recipe were replaced, each moving the revision on by one.
    ASSERT_GE(h.revisions.size(), 2u);
    // Starts at the second entry and compares it with the one before: 7, 8, 9 passes, while 7, 9
    // fails. The check above for two entries keeps the loop from passing without comparing
    // anything.
    for (std::size_t i = 1; i < h.revisions.size(); ++i)
        EXPECT_EQ(h.revisions[i], h.revisions[i - 1] + 1);
}

} // namespace onboarding_editors_tests
} // namespace velto::menu
