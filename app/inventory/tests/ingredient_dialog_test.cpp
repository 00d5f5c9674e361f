// The ingredient dialog and drawer against a recording service: number texts that do not read
// are refused at their field (only an empty one clears), a save that fails part-way is retried
// without making a second category or item, a unit change goes apart from the cost, the default
// category, and the drawer's pars and count of one item, in both directions.
#include "inventory/data/inventory_queries.h"
#include "inventory/ingredient_dialog.h"
#include "inventory/ingredient_drawer.h"

#include "pages/form_view.h"
#include "pages/testing/area_fixture.h"

#include "kit/buttons.h"
#include "kit/disclosure_line.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/on_hand_figure.h"
#include "kit/overlays.h"
#include "state/catalog/ingredients.h"
#include "state/forms/form_draft.h"
#include "state/ports/catalog.h"
#include "state/testing/catalog_port.h"
#include "state/testing/fake_transport.h"
#include "state/testing/stale_log.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::inventory {
namespace ingredient_dialog_tests {

namespace json = boost::json;
using pages::testing::bodyOf;
using pages::testing::settle;

// The ingredient being edited, which is also the answer to its PATCH, so a saved change never
// shows in the reply. The service's cost is a hundred times the typed one, and 1234.5 has a
// fraction on purpose of the tests: a save that re-rounded the untouched cost would give itself
// away.
const std::string kStored
    = R"({"id":"sugar","org_id":"o1","name":"Sugar","category_id":"c1","category_name":"General",)"
      R"("category_slug":"general","unit":"g","cost_per_unit":1234.5,"is_active":true,)"
      R"("pack_size":1000,"pack_unit":"sack","yield_pct":null,"density_g_per_ml":null,)"
      R"("supplier_id":"s1","supplier_name":"Harbor Wholesale",)"
      R"("created_at":"2026-01-12T09:00:00Z","updated_at":"2026-01-12T09:00:00Z"})";

// One category in which the slug also serves as the name. The arguments are pasted in unescaped,
// and callers add the array brackets.
std::string categoryJson(const std::string &id, const std::string &slug)
{
    return R"({"id":")" + id + R"(","org_id":"o1","slug":")" + slug + R"(","name":")" + slug
           + R"(","sort_order":0,"is_packaging":false,"ingredient_count":0,)"
           + R"("created_at":"2026-01-12T09:00:00Z","updated_at":"2026-01-12T09:00:00Z"})";
}

api::Branch branch(const char *id, const char *name)
{
    api::Branch out;
    out.id = QString::fromLatin1(id);
    out.name = QString::fromLatin1(name);
    out.isActive = true;
    return out;
}

// Opens the dialog over the fixture's recorded transport. The par routes below capture this
// object's address, so a harness must stay where it was built and must not be copied or moved.
struct Harness : pages::testing::AreaFixture
{
    QMainWindow window;
    int parCalls = 0;
    // How many par writes are refused before one is accepted, counted over both branches together.
    // Set it before submitting; zero lets the first one through.
    int failingParCalls = 0;

    // By default the general category comes second, so a dialog that simply took the first one
    // would be caught filing under milk.
    explicit Harness(const QString &language = QStringLiteral("en"),
                     const std::string &categories
                     = "[" + categoryJson("c2", "milk") + "," + categoryJson("c1", "general") + "]")
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("inventory")))
    {
        answer(QStringLiteral("GET /inventory/orgs/o1/categories"), categories);
        answer(QStringLiteral("GET /purchasing/orgs/o1/suppliers"), "[]");
        answer(QStringLiteral("GET /inventory/orgs/o1/catalog"), "[" + kStored + "]");
        // Answers c9 whatever name was posted, so a created item that carries c9 shows that the
        // dialog used the id from this reply.
        answer(QStringLiteral("POST /inventory/orgs/o1/categories"), categoryJson("c9", "frozen"));
        answer(QStringLiteral("POST /inventory/orgs/o1/catalog"),
               R"({"id":"new1","org_id":"o1","name":"Ice","unit":"g","category_id":"c9",)"
               R"("category_name":"","category_slug":"","is_active":true,)"
               R"("created_at":"2026-01-12T09:00:00Z","updated_at":"2026-01-12T09:00:00Z"})");
        // Creating answers with the id new1, and this route takes the changes sent to that item
        // when a save is retried after the item already exists.
        answer(QStringLiteral("PATCH /inventory/orgs/o1/catalog/new1"),
               R"({"id":"new1","org_id":"o1","name":"Ice","unit":"g","category_id":"c9",)"
               R"("category_name":"","category_slug":"","is_active":true,)"
               R"("created_at":"2026-01-12T09:00:00Z","updated_at":"2026-01-12T09:00:00Z"})");
        answer(QStringLiteral("PATCH /inventory/orgs/o1/catalog/sugar"), kStored);
        for (const char *branchId : {"b1", "b2"}) {
            // A handler instead of a fixed answer, because the result depends on how many calls
            // came before. With failingParCalls at 1, the first call compares 0 < 1 and gets a
            // 400, the second compares 1 < 1 and succeeds.
            routes[QStringLiteral("PUT /inventory/branches/%1/stock/new1/par")
                       .arg(QLatin1String(branchId))]
                = [this](const api::ApiRequest &) {
                      // The first calls fail as the service would refuse them.
                      if (parCalls++ < failingParCalls)
                          return state::testing::jsonAnswer(R"({"error":"Bad request: no"})", 400);
                      return state::testing::jsonAnswer(
                          R"({"branch_id":"b1","org_ingredient_id":"new1","ingredient_name":"Ice",)"
                          R"("unit":"g","category_id":"c9","category_name":"Frozen",)"
                          R"("category_slug":"frozen","on_hand":0,"par_min":5,"par_max":null,)"
                          R"("cost_per_unit":null,"below_par":false,"has_activity":false,)"
                          R"("last_counted_at":null})");
                  };
        }
        start(language,
              {state::catalogPortProvider.overrideWithValue(std::shared_ptr<state::CatalogPort>(
                  std::make_shared<state::testing::LocalCatalogPort>()))});
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
        // An empty widget, there only to give the dialog something to open over.
        window.setCentralWidget(new QWidget);
        window.show();
        settle();
    }

    // Opens the dialog on the stored ingredient, or for a new one when editing is false. It
    // returns null if no dialog came up, so every caller asserts the result first. The dialog is
    // found by object name and cast without a check, so that name must belong to an
    // IngredientDialog alone.
    IngredientDialog *open(bool editing)
    {
        std::optional<api::OrgIngredient> item;
        // The item goes through the same fromJson the program uses, so the dialog starts from
        // parsed values and not from ones set by hand.
        if (editing)
            item = api::OrgIngredient::fromJson(json::parse(kStored).as_object());
        route = showIngredientDialog(window.centralWidget(), *container, QStringLiteral("o1"),
                                     {branch("b1", "Zamalek"), branch("b2", "Maadi")}, item);
        settle();
        auto *dialog = window.findChild<QWidget *>(QStringLiteral("ingredient-dialog"));
        return static_cast<IngredientDialog *>(dialog);
    }

    // The JSON bodies of the recorded requests for one method and path. Parsing throws on a
    // request with no JSON object as its body, so it suits writes; a test that only asks whether
    // something was sent can use sent().
    [[nodiscard]] std::vector<json::object> bodies(const char *method, const QString &path) const
    {
        std::vector<json::object> out;
        for (const api::ApiRequest &request : sent(QString::fromLatin1(method), path))
            out.push_back(json::parse(bodyOf(request)).as_object());
        return out;
    }

    // Clears itself when the route is deleted, so a closed dialog shows either as a null pointer
    // or as a finished route, and the tests accept both.
    QPointer<kit::DashOverlayRoute> route;
};

const QString kItem = QStringLiteral("/inventory/orgs/o1/catalog/sugar");

TEST(IngredientDialog, ANumberTextThatDoesNotReadIsRefusedAndOnlyAnEmptyOneClears)
{
    struct Row
    {
        const char *name;
        const char *key;
        QString text;
        // Three outcomes share this member: a number is sent as it is, a JSON null clears the
        // stored value, and an empty optional means the text is refused.
        std::optional<json::value> sent; // none: nothing is sent
    };
    // Typed costs are sent a hundredfold: 12.3456 goes as 1234.56, its ten-thousandths kept. Zero
    // is a cost of its own and goes as 0, unlike the empty text, which goes as null. The density
    // row uses Arabic-Indic digits with the Arabic decimal sign and must read as 1.03.
    const Row rows[] = {
        {"pack size cleared", "pack_size", QString(), json::value(nullptr)},
        {"pack size sign after", "pack_size", QStringLiteral("5-"), std::nullopt},
        {"pack size two points", "pack_size", QStringLiteral("1.2.3"), std::nullopt},
        {"yield typed", "yield_pct", QStringLiteral("92.5"), json::value(92.5)},
        {"density in Arabic-Indic", "density_g_per_ml", QStringLiteral("١٫٠٣"), json::value(1.03)},
        {"density sign alone", "density_g_per_ml", QStringLiteral("-"), std::nullopt},
        {"cost cleared", "cost_per_unit", QString(), json::value(nullptr)},
        {"cost ten-thousandths", "cost_per_unit", QStringLiteral("12.3456"), json::value(1234.56)},
        {"cost unreadable", "cost_per_unit", QStringLiteral("1.2.3"), std::nullopt},
        // Refused under the field: the service's "must be zero or more" had been the message.
        {"cost negative", "cost_per_unit", QStringLiteral("-5"), std::nullopt},
        {"cost negative in Arabic-Indic", "cost_per_unit", QStringLiteral("-٢٫٥"), std::nullopt},
        {"cost zero", "cost_per_unit", QStringLiteral("0"), json::value(0)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Harness h;
        IngredientDialog *dialog = h.open(true);
        ASSERT_TRUE(dialog);
        // Written straight into the draft, past the field's own handling of keys, so the check
        // made on submit is what gets tested.
        dialog->draft().setValue(QString::fromLatin1(row.key), row.text);
        dialog->submit();
        settle();
        const auto bodies = h.bodies("PATCH", kItem);
        // A refusal has three parts: nothing is sent, the error sits on the field that caused it,
        // and the dialog stays open so the text can be mended.
        if (!row.sent) {
            EXPECT_TRUE(bodies.empty());
            EXPECT_TRUE(dialog->draft().error(QString::fromLatin1(row.key)).has_value());
            EXPECT_TRUE(h.route && !h.route->isFinished());
            continue;
        }
        ASSERT_EQ(bodies.size(), 1u);
        // Only what changed goes; the untouched stored cost is not re-rounded and re-sent.
        EXPECT_EQ(bodies[0].size(), 1u) << json::serialize(bodies[0]);
        ASSERT_TRUE(bodies[0].contains(row.key));
        const json::value &value = bodies[0].at(row.key);
        // Null is checked apart because to_number throws on it. The other values are compared as
        // doubles, so it does not matter whether a number such as 0 was written as an integer.
        if (row.sent->is_null())
            EXPECT_TRUE(value.is_null());
        else
            EXPECT_DOUBLE_EQ(value.to_number<double>(), row.sent->to_number<double>());
    }
}

// The branch inputs are bare: a refused par showed only a red border, with no reason anywhere.
TEST(IngredientDialog, ARefusedParSaysWhyUnderItsBranchNamedByItsColumn)
{
    struct Row
    {
        const char *name;
        const char *key;
        QString text;
        QString column;
    };
    const Row rows[] = {
        {"min negative", "par-min-b1", QStringLiteral("-5"), QStringLiteral("Min par")},
        {"max with a comma", "par-max-b1", QStringLiteral("12,50"), QStringLiteral("Max par")},
        {"min sign after", "par-min-b1", QStringLiteral("5-"), QStringLiteral("Min par")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Harness h;
        IngredientDialog *dialog = h.open(false);
        ASSERT_TRUE(dialog);
        // A name is filled in so that the par is the only thing left to refuse.
        dialog->draft().setValue(QStringLiteral("name"), QStringLiteral("Ice"));
        dialog->draft().setValue(QString::fromLatin1(row.key), row.text);
        dialog->submit();
        settle();
        // The item must not be created either: the pars are checked before the first request, or a
        // refused par would leave a new item behind.
        EXPECT_TRUE(h.bodies("POST", QStringLiteral("/inventory/orgs/o1/catalog")).empty());
        const std::optional<QString> error = dialog->draft().error(QString::fromLatin1(row.key));
        ASSERT_TRUE(error.has_value());
        auto *refused = dialog->findChild<QLabel *>(QStringLiteral("ingredient-par-error-b1"));
        auto *other = dialog->findChild<QLabel *>(QStringLiteral("ingredient-par-error-b2"));
        ASSERT_TRUE(refused && other);
        // isVisibleTo asks whether the label would show when the dialog does, so the result does
        // not hang on the dialog's own place on screen.
        EXPECT_TRUE(refused->isVisibleTo(dialog));
        // The two inputs of a branch share one reason label, so the column's name in front tells
        // which of them is meant, as in "Min par: " and then the draft's error.
        EXPECT_EQ(refused->text(), row.column + QStringLiteral(": ") + *error);
        EXPECT_FALSE(other->isVisibleTo(dialog));
        // Mended, the reason goes.
        dialog->draft().setValue(QString::fromLatin1(row.key), QStringLiteral("5"));
        settle();
        // The reason goes as soon as the value changes, with no second submit.
        EXPECT_FALSE(refused->isVisibleTo(dialog));
    }
}

// The branch inputs are bare: a par the grammar refuses ("1e3", kept as 13 once) stays as typed
// and its reason stands under the row once saved.
TEST(IngredientDialog, ARefusedParSaysWhyUnderItsBranch)
{
    for (const bool max : {false, true}) {
        SCOPED_TRACE(max);
        Harness h;
        IngredientDialog *dialog = h.open(false);
        ASSERT_TRUE(dialog);
        // The widget's name is the draft key with "ingredient-" in front: the input for par-min-b1
        // is ingredient-par-min-b1.
        auto *field = dialog->findChild<kit::DashTextField *>(
            QStringLiteral("ingredient-par-")
            + (max ? QStringLiteral("max-") : QStringLiteral("min-")) + QStringLiteral("b1"));
        auto *reason = dialog->findChild<QLabel *>(QStringLiteral("ingredient-par-error-b1"));
        ASSERT_TRUE(field && reason);
        QLineEdit *edit = field->input()->lineEdit();
        // Real key presses, unlike the test above, so anything the input does to text while it is
        // typed takes part. Dropping the "e" here would turn 1e3 into 13, a different number that
        // saves without complaint.
        QTest::keyClicks(edit, QStringLiteral("1e3"));
        settle();
        EXPECT_EQ(edit->text(), QStringLiteral("1e3"));
        dialog->submit();
        settle();
        EXPECT_TRUE(h.bodies("POST", QStringLiteral("/inventory/orgs/o1/catalog")).empty());
        EXPECT_TRUE(reason->isVisibleTo(dialog));
        EXPECT_EQ(reason->text(), (max ? QStringLiteral("Max par") : QStringLiteral("Min par"))
                                      + QStringLiteral(": Enter a number"));
        // A minus stays, refused with its reason under the row.
        edit->selectAll();
        // The old text is selected first, so the new keys replace it instead of being added to its
        // end.
        QTest::keyClicks(edit, QStringLiteral("-5"));
        settle();
        EXPECT_EQ(edit->text(), QStringLiteral("-5"));
        dialog->submit();
        settle();
        EXPECT_TRUE(h.bodies("POST", QStringLiteral("/inventory/orgs/o1/catalog")).empty());
        // The same label now gives another reason: -5 reads as a number but is out of range,
        // whereas 1e3 did not read at all.
        EXPECT_TRUE(reason->text().contains(QStringLiteral("Cannot be below zero")))
            << reason->text().toStdString();
    }
}

// The name had the keyboard only in the constructor, before the dialog was shown: a user had to
// click into it before typing.
TEST(IngredientDialog, TheNameHasTheKeyboardWhenTheDialogShows)
{
    for (const bool editing : {false, true}) {
        SCOPED_TRACE(editing);
        Harness h;
        // Keyboard focus goes to the active window only, so the window is made active before the
        // dialog opens.
        QApplication::setActiveWindow(&h.window);
        IngredientDialog *dialog = h.open(editing);
        ASSERT_TRUE(dialog);
        kit::DashTextField *name = dialog->form()->textField(QStringLiteral("name"));
        ASSERT_TRUE(name);
        EXPECT_TRUE(name->input()->focused());
        // Checks the window's actual focus widget as well as the field's own word for it.
        // isAncestorOf is false for a null widget, so having no focus at all fails here too, and
        // the message then prints an empty name.
        EXPECT_TRUE(name->input()->isAncestorOf(h.window.focusWidget()))
            << (h.window.focusWidget() ? h.window.focusWidget()->objectName().toStdString() : "");
    }
}

// The advanced line opens its fields under it and says it is open; opening them is no edit.
TEST(IngredientDialog, TheAdvancedLineOpensItsFieldsAndTellsItIsExpanded)
{
    Harness h;
    IngredientDialog *dialog = h.open(true);
    ASSERT_TRUE(dialog);
    auto *line
        = dialog->findChild<kit::DashDisclosureLine *>(QStringLiteral("ingredient-advanced"));
    auto *fields = dialog->findChild<QWidget *>(QStringLiteral("ingredient-advanced-fields"));
    ASSERT_TRUE(line && fields);
    EXPECT_EQ(line->height(), 44);
    // The fields exist while closed and are only hidden, which is why they can be found before the
    // line is opened.
    EXPECT_FALSE(fields->isVisible());
    // The optional must hold false: a line that reported no expanded state at all would be empty
    // and fail here.
    EXPECT_EQ(line->expanded(), std::optional<bool>(false));
    line->activate();
    settle();
    EXPECT_TRUE(fields->isVisible());
    EXPECT_TRUE(line->isOpen());
    EXPECT_EQ(line->expanded(), std::optional<bool>(true));
    EXPECT_FALSE(dialog->draft().dirty());
    // The same action closes the fields again, and the reported state has to follow.
    line->activate();
    settle();
    EXPECT_FALSE(fields->isVisible());
    EXPECT_EQ(line->expanded(), std::optional<bool>(false));
}

// Saving a new item is a chain: the category, then the item, then a par for each branch. The par
// is made to fail after the first two succeeded, and the retry has to go on from there with the
// ids it already has.
TEST(IngredientDialog, ARetryAfterAFailedParMakesNoSecondCategoryOrItem)
{
    Harness h;
    h.failingParCalls = 1;
    IngredientDialog *dialog = h.open(false);
    ASSERT_TRUE(dialog);
    state::FormDraft &draft = dialog->draft();
    draft.setValue(QStringLiteral("name"), QStringLiteral("Ice"));
    // This value stands for a category still to be made, whose name comes from new_category. The
    // spaces around that name are there to show that it is trimmed before it is sent.
    draft.setValue(QStringLiteral("category_id"), QStringLiteral("__new__"));
    draft.setValue(QStringLiteral("new_category"), QStringLiteral("  Frozen  "));
    draft.setValue(QStringLiteral("par-min-b1"), QStringLiteral("5"));
    dialog->submit();
    settle();
    // The par failed: the dialog stays with its entries.
    ASSERT_TRUE(h.route && !h.route->isFinished());
    // Refused as it is: pressing again unchanged sends nothing.
    dialog->submit();
    settle();
    // Still the one par write from the first save, so the second press sent none.
    EXPECT_EQ(h.bodies("PUT", QStringLiteral("/inventory/branches/b1/stock/new1/par")).size(), 1u);
    // Changing the par makes the draft differ from what was refused, and the save may go out
    // again.
    draft.setValue(QStringLiteral("par-min-b1"), QStringLiteral("6"));
    dialog->submit();
    settle();
    const auto categories = h.bodies("POST", QStringLiteral("/inventory/orgs/o1/categories"));
    // One category and one item over all three presses: the retry used c9 and new1 from the first
    // attempt.
    ASSERT_EQ(categories.size(), 1u);
    EXPECT_EQ(categories[0].at("name"), "Frozen");
    const auto created = h.bodies("POST", QStringLiteral("/inventory/orgs/o1/catalog"));
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].at("category_id"), "c9");
    // The empty optional members go as null so the service stores none.
    EXPECT_EQ(created[0].at("cost_per_unit"), nullptr);
    // Not every empty member goes as null: the supplier, never chosen, is left out of the body
    // altogether.
    EXPECT_FALSE(created[0].contains("supplier_id"));
    // The retry sends the item as a change to new1 in place of a second create.
    EXPECT_EQ(h.bodies("PATCH", QStringLiteral("/inventory/orgs/o1/catalog/new1")).size(), 1u);
    const auto pars = h.bodies("PUT", QStringLiteral("/inventory/branches/b1/stock/new1/par"));
    // The refused write with 5 and the accepted one with 6. The bound left empty goes along as
    // null.
    ASSERT_EQ(pars.size(), 2u);
    EXPECT_TRUE(pars[1].at("par_max").is_null());
    EXPECT_EQ(pars[1].at("par_min").to_number<double>(), 6);
    // A branch with neither bound sends nothing.
    EXPECT_TRUE(
        h.sent(QStringLiteral("PUT"), QStringLiteral("/inventory/branches/b2/stock/new1/par"))
            .empty());
    EXPECT_TRUE(h.route.isNull() || h.route->isFinished());
}

// Unit and cost are never in the same PATCH. The unit goes first and alone, and a newly typed cost
// follows in a request of its own.
TEST(IngredientDialog, AUnitChangeGoesApartFromTheCost)
{
    for (const bool costTyped : {false, true}) {
        SCOPED_TRACE(costTyped ? "cost typed" : "cost untouched");
        Harness h;
        IngredientDialog *dialog = h.open(true);
        ASSERT_TRUE(dialog);
        dialog->draft().setValue(QStringLiteral("unit"), QStringLiteral("kg"));
        settle();
        // The notice appears as soon as the unit changes, before anything is saved.
        EXPECT_TRUE(dialog->unitNotice()->isVisible());
        if (costTyped)
            dialog->draft().setValue(QStringLiteral("cost_per_unit"), QStringLiteral("240"));
        dialog->submit();
        settle();
        const auto bodies = h.bodies("PATCH", kItem);
        // With the cost untouched there is no second request, so the stored 1234.5 is not sent
        // again under the new unit. A typed 240 goes as 24000.
        ASSERT_EQ(bodies.size(), costTyped ? 2u : 1u);
        EXPECT_EQ(bodies[0], (json::object{{"unit", "kg"}}));
        if (costTyped) {
            EXPECT_EQ(bodies[1].size(), 1u);
            EXPECT_EQ(bodies[1].at("cost_per_unit").to_number<double>(), 24000);
        }
    }
}

// A saved ingredient changes the inventory's lists and every cost the menu shows from it: the
// save's marks must reach each of those reads, the other areas' included.
TEST(IngredientDialog, ASaveReloadsEveryReadOfTheIngredientAndItsCost)
{
    Harness h;
    IngredientDialog *dialog = h.open(true);
    ASSERT_TRUE(dialog);
    // Started after the dialog has opened, so only marks made from here on, by the save, are
    // counted.
    state::testing::StaleLog stale(*h.container);
    dialog->draft().setValue(QStringLiteral("cost_per_unit"), QStringLiteral("240"));
    dialog->submit();
    settle();
    ASSERT_EQ(h.bodies("PATCH", kItem).size(), 1u);
    // Most of these paths were never read in this test; the log notes which paths a save marks, so
    // they can be checked without opening the menu's pages.
    const QString reads[] = {
        state::ingredientCatalogPath(QStringLiteral("o1")),
        state::ingredientCategoriesPath(QStringLiteral("o1")),
        paths::branchStock(QStringLiteral("b1")),
        paths::movements(QStringLiteral("b1")),
        // The menu's costed catalogue, add-on costs and an item's studio recipe.
        QStringLiteral("/costing/catalog"),
        QStringLiteral("/costing/addon-items"),
        QStringLiteral("/menu-items/i1/studio"),
    };
    // Exactly one mark each: none would leave an old cost on show, and two would mean the same
    // save marked the read twice.
    for (const QString &read : reads)
        EXPECT_EQ(stale.marksOf(read), 1) << read.toStdString();
}

TEST(IngredientDialog, ANewIngredientFilesUnderTheDefaultCategory)
{
    struct Row
    {
        const char *name;
        std::string categories;
        json::value sent;
    };
    // The default is chosen by the slug "general", not by position: c1 wins although c2 comes
    // first. Without it the first category is taken, and with no categories the item is still
    // created, with a null category.
    const Row rows[] = {
        {"general wherever it stands",
         "[" + categoryJson("c2", "milk") + "," + categoryJson("c1", "general") + "]",
         json::value("c1")},
        {"else the first", "[" + categoryJson("c2", "milk") + "," + categoryJson("c3", "tea") + "]",
         json::value("c2")},
        {"none loaded", "[]", json::value(nullptr)},
    };
    for (const Row &row : rows) {
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
            SCOPED_TRACE(std::string(row.name) + " " + language.toStdString());
            Harness h(language, row.categories);
            IngredientDialog *dialog = h.open(false);
            ASSERT_TRUE(dialog);
            // The dialog must take its direction from the window it opens over, without being told
            // the language separately.
            EXPECT_EQ(dialog->layoutDirection(),
                      language == u"ar" ? Qt::RightToLeft : Qt::LeftToRight);
            // The per-branch block shows for a new ingredient only.
            EXPECT_TRUE(dialog->branchPars() && dialog->branchPars()->isVisibleTo(dialog));
            dialog->draft().setValue(QStringLiteral("name"), QStringLiteral("Ice"));
            dialog->submit();
            settle();
            const auto created = h.bodies("POST", QStringLiteral("/inventory/orgs/o1/catalog"));
            ASSERT_EQ(created.size(), 1u);
            EXPECT_EQ(created[0].at("category_id"), row.sent);
            // The unit was not touched either, so a new ingredient starts in grams.
            EXPECT_EQ(created[0].at("unit"), "g");
        }
    }
}

TEST(IngredientDialog, ANewCategoryWithoutANameIsNotSent)
{
    Harness h;
    IngredientDialog *dialog = h.open(false);
    ASSERT_TRUE(dialog);
    dialog->draft().setValue(QStringLiteral("name"), QStringLiteral("Ice"));
    dialog->draft().setValue(QStringLiteral("category_id"), QStringLiteral("__new__"));
    // Only spaces, which count as no name once trimmed.
    dialog->draft().setValue(QStringLiteral("new_category"), QStringLiteral("   "));
    settle();
    dialog->submit();
    settle();
    // Refused under the name it lacks, not by a Save that stays grey.
    auto *name = dialog->form()->textField(QStringLiteral("new_category"));
    ASSERT_TRUE(name);
    // Save can be pressed, and the reason appears under the field the user has to fill in.
    EXPECT_TRUE(name->message().has_value());
    // Neither request goes out: posting the item alone would create it without the category the
    // user asked for.
    EXPECT_TRUE(
        h.sent(QStringLiteral("POST"), QStringLiteral("/inventory/orgs/o1/categories")).empty());
    EXPECT_TRUE(
        h.sent(QStringLiteral("POST"), QStringLiteral("/inventory/orgs/o1/catalog")).empty());
}

TEST(IngredientDialog, LeavingAsksOnlyAfterTheUserTyped)
{
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed" : "untouched");
        Harness h;
        IngredientDialog *dialog = h.open(false);
        ASSERT_TRUE(dialog);
        // The default category the dialog fills in is no edit to drop.
        EXPECT_EQ(dialog->draft().text(QStringLiteral("category_id")), QStringLiteral("c1"));
        if (typed)
            dialog->draft().setValue(QStringLiteral("name"), QStringLiteral("Ice"));
        // Asks to leave as a user would. An untouched dialog closes at once; with a typed name the
        // route is still open afterwards.
        h.route->dismiss();
        settle();
        // A closed route may be finished or already deleted, and either counts as having left.
        EXPECT_EQ(h.route.isNull() || h.route->isFinished(), !typed);
    }
}

} // namespace ingredient_dialog_tests
} // namespace velto::inventory
