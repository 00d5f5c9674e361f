// The menu item dialog editing a stored item of 6 sizes with 20 recipe lines each (120 lines),
// its reads answered at once and its rules by the native library through the bridge: opened until
// the window has painted it with every size and line (median of many opens). Beside it, the
// honest least the screen needs: the same kit widgets (names, description, category, active
// switch, picture, a label and price per size, a select, quantity and cost per line) with the
// same values and the same 120 line costs asked through the catalogue port, built as one plain
// form in the same window and painted once. The two sides show the same line costs, or the
// benchmark fails.

#include "common/benchmarks.h"
#include "common/painted.h"
#include "common/widget_app.h"

#include "menu/data/menu_queries.h"
#include "menu/data/packaging_data.h"
#include "menu/data/recipe_costs.h"
#include "menu/item_dialog.h"
#include "menu/recipe_builder.h"

#include "pages/testing/area_fixture.h"

#include "bridge_client/bridge_ports.h"
#include "bridge_client/bridge_runtime.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/uploader.h"
#include "platform/widgets/providers.h"
#include "state/catalog/ingredients.h"
#include "state/catalog/menu_catalog.h"
#include "state/data/core_providers.h"
#include "state/format/dash_format.h"
#include "state/format/menu_text.h"
#include "state/ports/catalog.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <QCoroTask>

#include <cstdio>
#include <memory>
#include <vector>

using namespace velto;

namespace {

// Opens the real item dialog and a hand-built form in turn in one window, and compares the median
// time each takes until it is painted. benchItem and benchIngredients supply the values of both
// sides: the dialog gets them through the provider overrides of answeredReads, the form by calling
// them directly. One native catalogue port serves both. The first round collects the line costs of
// each side and is left out of the medians. Once the rounds are over, main checks that the dialogs
// were complete, that each open painted and that the costs agree, and only then judges the ratio.
constexpr int kSizes = 6;
constexpr int kLines = 20;
// Counts the measured opens only; the loop in main makes one more, 16 rounds in all.
constexpr int kOpens = 15;
constexpr int kDialogWidth = 672;

using velto::bench::medianOf;

const QString kOrg = QStringLiteral("o1");
const QString kItem = QStringLiteral("item1");
const QString kCategory = QStringLiteral("c1");

// The ids i0 to i19 are the ones the recipe lines of benchItem refer to, so the two functions have
// to keep the same id pattern and count.
QList<api::OrgIngredient> benchIngredients()
{
    QList<api::OrgIngredient> ingredients;
    for (int i = 0; i < kLines; ++i) {
        api::OrgIngredient ingredient;
        ingredient.id = QStringLiteral("i%1").arg(i);
        ingredient.name = QStringLiteral("Ingredient %1").arg(i);
        // Stock units are kg and l, while the recipe lines of the same ingredients use g and ml,
        // so a line and its ingredient do not share a unit.
        ingredient.unit = i % 2 ? QStringLiteral("kg") : QStringLiteral("l");
        ingredient.costPerUnit = 10 + 0.37 * i;
        ingredient.densityGPerMl = 1.03;
        // Yields run from 80 to 99 percent over the 20 ingredients, so none is zero and none is a
        // full 100.
        ingredient.yieldPct = 80 + i % 20;
        ingredient.isActive = true;
        ingredients << ingredient;
    }
    return ingredients;
}

// Builds the item anew on each call with the same values, so the dialog and the plain form can
// each take their own copy.
api::MenuItemFull benchItem()
{
    api::MenuItemFull item;
    item.id = kItem;
    item.orgId = kOrg;
    item.name = QStringLiteral("Bench latte");
    item.nameTranslations = api::JsonObject{{"ar", "لاتيه"}};
    item.description = QStringLiteral("Hot milk and espresso");
    item.categoryId = kCategory;
    item.isActive = true;
    item.basePrice = api::Piastres(5000);
    QList<api::ItemSize> sizes;
    for (int s = 0; s < kSizes; ++s) {
        api::ItemSize size;
        size.id = QStringLiteral("s%1").arg(s);
        size.label = QStringLiteral("Size %1").arg(s);
        size.isActive = true;
        size.menuItemId = kItem;
        // Prices rise by 500 a size, from 5000 for the first to 7500 for the sixth.
        size.priceOverride = api::Piastres(5000 + 500 * s);
        sizes << size;
        for (int i = 0; i < kLines; ++i) {
            api::MenuItemRecipe line;
            // A line belongs to its size by label, not by id, so the labels have to stay distinct.
            // buildPlainForm picks the lines of a size by this text.
            line.sizeLabel = size.label;
            line.orgIngredientId = QStringLiteral("i%1").arg(i);
            line.ingredientName = QStringLiteral("Ingredient %1").arg(i);
            line.ingredientUnit = i % 2 ? QStringLiteral("g") : QStringLiteral("ml");
            line.quantityUsed = 10 + s + i;
            item.recipes << line;
        }
    }
    item.sizes = sizes;
    // All the sizes are active, so the full list and the active list are the same here.
    item.allSizes = sizes;
    return item;
}

// Wraps a value in a task that has nothing to wait for, so a read through it does not depend on a
// network or a timer. The value is taken by copy and moves out through the task.
template<typename T> QCoro::Task<T> ready(T value)
{
    co_return value;
}

// The reads the dialog makes, answered at once with the bench's values.
std::vector<platform::Override> answeredReads(const std::shared_ptr<state::CatalogPort> &native)
{
    api::Category category;
    category.id = kCategory;
    category.name = QStringLiteral("Hot drinks");
    category.orgId = kOrg;
    const QList<api::Category> categories{category};
    const QList<api::OrgIngredient> ingredients = benchIngredients();
    const api::MenuItemFull item = benchItem();
    // The lambdas capture their lists by value, because they are called after this function has
    // returned and its locals are gone. They ignore the key they are asked with and give the same
    // answer for any organisation or item. Reads the bench has no data for answer with empty
    // lists, so they too complete.
    return {
        state::catalogPortProvider.overrideWithValue(native),
        state::menuCategoriesProvider.overrideWith(
            [categories](platform::Ref, QString) { return ready(categories); }),
        state::inventoryCatalogProvider.overrideWith(
            [ingredients](platform::Ref, QString) { return ready(ingredients); }),
        state::ingredientCategoriesProvider.overrideWith(
            [](platform::Ref, QString) { return ready(QList<api::IngredientCategory>()); }),
        state::addonItemsProvider.overrideWith(
            [](platform::Ref, QString) { return ready(QList<api::AddonItem>()); }),
        state::modifierGroupsProvider.overrideWith(
            [](platform::Ref, state::MenuGroupsKey) { return ready(QList<api::GroupOut>()); }),
        menu::packagingRulesProvider.overrideWith(
            [](platform::Ref, QString) { return ready(QList<api::PackagingRuleOut>()); }),
        state::menuItemProvider.overrideWith(
            [item](platform::Ref, QString) { return ready(item); }),
    };
}

// The plain form: the same widgets with the same values, the line costs asked of the port.
struct PlainForm
{
    // A child of the window handed to buildPlainForm. The caller deletes it after each round, and
    // the whole form goes with it.
    QScrollArea *scroll = nullptr;
    // Cost texts in the order the lines are built, size by size, ready to be compared with those
    // of the dialog.
    QStringList costs;
};

// Builds and shows the whole form in one call: first the fields of the item, then a row per size,
// then a section of recipe lines per size. It makes its own item and ingredients, so that work
// falls inside the time measured around it.
PlainForm buildPlainForm(QWidget *window, state::CatalogPort &rules,
                         const state::DashFormat &format)
{
    const api::MenuItemFull item = benchItem();
    const QList<api::OrgIngredient> ingredients = benchIngredients();
    const auto byId = menu::ingredientsById(ingredients);
    // Made once and used for the selects of all 120 lines.
    std::vector<kit::DashOption> choices;
    for (const api::OrgIngredient &ingredient : ingredients)
        choices.push_back(kit::dashOption(ingredient.id, ingredient.name));

    PlainForm form;
    form.scroll = new QScrollArea(window);
    form.scroll->setWidgetResizable(true);
    // Has no parent yet; the scroll area takes ownership when it is set as its widget at the end.
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    auto *names = new kit::DashBilingualField(QStringLiteral("Name"));
    names->english()->setValue(item.name);
    names->arabic()->setValue(QStringLiteral("لاتيه"));
    column->addWidget(names);
    auto *descriptions = new kit::DashBilingualField(QStringLiteral("Description"), true);
    // Dereferenced without a check because benchItem sets a description.
    descriptions->english()->setValue(*item.description);
    column->addWidget(descriptions);
    auto *category = new kit::DashSelectField(
        {kit::dashOption(kCategory, QStringLiteral("Hot drinks"))}, QStringLiteral("Category"));
    category->select()->setValue(kCategory);
    column->addWidget(category);
    auto *active = new kit::DashSwitchField(QStringLiteral("Active"));
    active->toggle()->setValue(true);
    column->addWidget(active);
    column->addWidget(new kit::DashImageUploader);
    for (const api::ItemSize &size : item.sizes) {
        auto *row = new QWidget;
        auto *line = new QHBoxLayout(row);
        auto *label = new kit::DashTextField;
        label->setValue(size.label);
        line->addWidget(label, 1);
        auto *price = new kit::DashTextField;
        price->setValue(state::egpText(size.priceOverride));
        line->addWidget(price, 1);
        line->addWidget(
            new kit::DashIconButton(QStringLiteral("trash-2"), QStringLiteral("Remove")));
        column->addWidget(row);
    }
    for (const api::ItemSize &size : item.sizes) {
        auto *section = new QWidget;
        auto *lines = new QVBoxLayout(section);
        lines->addWidget(new QLabel(size.label));
        for (const api::MenuItemRecipe &recipe : item.recipes) {
            // The recipes form one flat list of 120 lines, so each of the 6 sections walks the
            // whole list and keeps its own 20.
            if (recipe.sizeLabel != size.label)
                continue;
            // Found by walking the map and comparing ids. Each recipe id from benchItem exists
            // among the ingredients, which is what lets the yield be read through this pointer
            // below.
            const api::OrgIngredient *ingredient = nullptr;
            for (const auto &[id, known] : byId) {
                if (id == *recipe.orgIngredientId)
                    ingredient = &known;
            }
            const double usable = rules.usableQty(recipe.quantityUsed, ingredient->yieldPct);
            // The cost is asked for from this text, not from the number, so the cost shown belongs
            // to the quantity as the field displays it.
            const QString quantity = state::jsNumberText(usable);
            const std::optional<qint64> cost
                = menu::recipeLineCost(rules, ingredient, quantity, recipe.ingredientUnit);
            // A line without a cost gets the text for a missing value, so the list still holds one
            // entry per line.
            const QString costText
                = cost ? format.fmtMoney(state::Piastres(*cost)) : state::kMissingText;
            form.costs << costText;
            auto *row = new QWidget;
            auto *cells = new QHBoxLayout(row);
            auto *select = new kit::DashSelect(choices, QStringLiteral("Ingredient"));
            select->setValue(*recipe.orgIngredientId);
            cells->addWidget(select, 1);
            cells->addWidget(new kit::DashTextInput(quantity));
            cells->addWidget(new QLabel(recipe.ingredientUnit));
            cells->addWidget(new QLabel(costText));
            cells->addWidget(
                new kit::DashIconButton(QStringLiteral("trash-2"), QStringLiteral("Remove")));
            lines->addWidget(row);
        }
        column->addWidget(section);
    }
    // Hands the finished body to the scroll area, which then owns it and everything laid out in
    // it.
    form.scroll->setWidget(body);
    // Centred across the window with 40 pixels free above and below. At 1280 by 900 the form
    // starts at x = 304 and is 672 wide and 820 high.
    form.scroll->setGeometry((window->width() - kDialogWidth) / 2, 40, kDialogWidth,
                             window->height() - 80);
    // Needed because Qt does not show a child by itself when it is added to a window that is
    // already visible.
    form.scroll->show();
    return form;
}

} // namespace

int main(int argc, char **argv)
{
    velto::bench::BenchWidgetApp app(argc, argv);
    bridge_client::BridgeInitOptions options;
    // Resolved against the folder of the executable, so the bench finds the library whatever
    // directory it is started from.
    options.libraryDirs = {QDir(QCoreApplication::applicationDirPath())
                               .absoluteFilePath(QStringLiteral(VELTO_BENCH_LIBRARY_DIR))};
    auto bridge = std::make_shared<bridge_client::DashboardBridge>();
    bridge->init(options);
    // One port for both sides: it goes into the overrides the dialog reads and is passed to
    // buildPlainForm, so a difference in costs cannot come from different rules.
    const std::shared_ptr<state::CatalogPort> native = bridge_client::bridgeCatalogPort(bridge);

    pages::testing::AreaFixture fixture(pages::testing::areaStrings(QStringLiteral("menu")));
    // Set before the fixture starts, so the rights to read and edit items are in place when the
    // dialog is opened.
    fixture.capabilities
        = QList<QString>{QStringLiteral("menu.items.read"), QStringLiteral("menu.items.edit")};
    fixture.start(QStringLiteral("en"), answeredReads(native));
    // The form formats its money with the format from the fixture's own container, since the costs
    // are later compared as text.
    const state::DashFormat format = fixture.container->read(state::formatProvider);
    QMainWindow window;
    platform::widgets::setProviderContainer(&window, fixture.container.get());
    window.resize(1280, 900);
    auto *host = new QWidget;
    window.setCentralWidget(host);
    window.show();
    // Lets the first showing of the empty window finish, so its work does not run into the first
    // open.
    pages::testing::settle();

    std::vector<double> dialogMs;
    std::vector<double> plainMs;
    QStringList dialogCosts;
    QStringList plainCosts;
    bool complete = true;
    bool painted = true;
    for (int open = 0; open < kOpens + 1; ++open) {
        // Turns null by itself if the route is destroyed, which makes the check before the pop
        // below reliable.
        QPointer<kit::DashOverlayRoute> route;
        const double ms = velto::bench::untilPainted(&window, [&] {
            route = menu::showMenuItemDialog(host, *fixture.container, kOrg, std::nullopt, kItem);
        });
        // The dialog declares no meta-object of its own: found by its name.
        auto *dialog = dynamic_cast<menu::MenuItemDialog *>(
            window.findChild<QWidget *>(QStringLiteral("menu-item-dialog")));
        menu::RecipeBuilder *builder = dialog ? dialog->recipeBuilder() : nullptr;
        // Once false it stays false, so one incomplete open among the 16 fails the run. The null
        // checks come first in the chain, so a missing dialog or builder counts as incomplete and
        // is not dereferenced. A full builder has 6 x 20 = 120 rows.
        complete = complete && dialog && dialog->ready() && dialog->item().sizes.size() == kSizes
                   && builder && builder->rows().size() == kSizes * kLines;
        // The values are the same in each round, so the texts of the first open are enough, and
        // reading them falls outside the timed part.
        if (builder && open == 0) {
            for (const menu::RecipeDraftRow &row : builder->rows())
                dialogCosts << builder->lineCostText(row.id);
        }
        // The dialog is closed and the events settled before the form is built, so neither side is
        // painted over the other.
        if (route)
            route->pop();
        pages::testing::settle();

        PlainForm form;
        // Building, asking for the costs, showing and painting are all inside the timed call; the
        // delete below is not.
        const double plain = velto::bench::untilPainted(
            &window, [&] { form = buildPlainForm(&window, *native, format); });
        if (open == 0)
            plainCosts = form.costs;
        delete form.scroll;
        pages::testing::settle();
        // A negative time from either side is taken as nothing painted. The uncounted first round
        // is checked as well.
        painted = painted && ms >= 0 && plain >= 0;
        // The first open fills the caches both sides share (fonts, icons): not counted.
        if (open > 0) {
            dialogMs.push_back(ms);
            plainMs.push_back(plain);
        }
    }
    // The three checks below come before any figure is printed, since a ratio between sides that
    // show different things would mean nothing. Each ends the program with 1.
    if (!complete) {
        std::fprintf(stderr, "the dialog did not show every size and recipe line\n");
        return 1;
    }
    if (!painted) {
        std::fprintf(stderr, "an open painted nothing\n");
        return 1;
    }
    // Compares count, order and text, so the rows of the builder have to come size by size in the
    // order the form is built.
    if (dialogCosts != plainCosts) {
        std::fprintf(stderr, "the plain form showed other line costs than the dialog\n");
        return 1;
    }
    // Each median is taken over the 15 counted rounds.
    const double dialog50 = medianOf(dialogMs);
    const double plain50 = medianOf(plainMs);
    std::printf("item dialog editing %d sizes x %d recipe lines\n", kSizes, kLines);
    std::printf("open to painted: %.3f ms   baseline (the same kit widgets and values, %d line "
                "costs through the catalogue port, one plain form painted once): %.3f ms   "
                "ratio %.2f (target <= 2)\n",
                dialog50, kSizes * kLines, plain50, plain50 > 0 ? dialog50 / plain50 : 0.0);
    velto::bench::Targets targets("onboarding_item_dialog");
    // A zero baseline fails the target instead of dividing by it. A ratio of exactly 2, such as 30
    // ms over 15 ms, still passes.
    targets.hold(plain50 > 0 && dialog50 / plain50 <= 2, "open to painted");
    return targets.exitCode();
}
