// The ingredients page against a recording service: the catalogue with and without a branch's
// stock, the below-zero mark, the stock filters and the page without an organisation, in both
// directions.
#include "inventory/ingredients_page.h"

#include "inventory/ingredient_drawer.h"

#include "pages/list_filter_bar.h"
#include "pages/testing/area_fixture.h"
#include "pages/testing/many_rows.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/form_fields.h"
#include "kit/foundation/press.h"
#include "kit/on_hand_figure.h"
#include "kit/select.h"
#include "kit/table.h"
#include "state/ports/catalog.h"
#include "state/testing/catalog_port.h"
#include "state/testing/fake_transport.h"

#include <QMainWindow>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace velto::inventory {
namespace ingredients_tests {

using pages::testing::settle;

std::string ingredientJson(const std::string &id, const std::string &name, const std::string &unit,
                           const std::string &supplier = "null")
{
    return R"({"id":")" + id + R"(","org_id":"o1","name":")" + name
           + R"(","category_id":"c1","category_name":"Milk","category_slug":"milk","unit":")" + unit
           + R"(","cost_per_unit":12,"is_active":true,"supplier_name":)" + supplier
           + R"(,"created_at":"2026-01-12T09:00:00Z","updated_at":"2026-01-12T09:00:00Z"})";
}

std::string stockJson(const std::string &id, double onHand, bool belowPar, bool counted)
{
    return R"({"branch_id":"b1","org_ingredient_id":")" + id
           + R"(","ingredient_name":"x","unit":"ml","category_id":"c1","category_name":"Milk",)"
           + R"("category_slug":"milk","on_hand":)" + std::to_string(onHand)
           + R"(,"par_min":4000,"par_max":9000,"cost_per_unit":12,"below_par":)"
           + (belowPar ? "true" : "false") + R"(,"has_activity":true,"last_counted_at":)"
           + (counted ? R"("2026-05-01T10:00:00Z")" : "null") + "}";
}

struct Harness : pages::testing::AreaFixture
{
    QMainWindow window;
    IngredientsPage *page = nullptr;

    explicit Harness(const QString &language = QStringLiteral("en"), bool branch = true,
                     bool org = true, int width = 1280)
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("inventory")))
    {
        answer(QStringLiteral("GET /inventory/orgs/o1/catalog"),
               "[" + ingredientJson("oat", "Oat milk", "ml", R"("Harbor Wholesale")") + ","
                   + ingredientJson("full", "Full cream milk", "ml") + ","
                   + ingredientJson("cups", "Paper cup", "pcs") + "]");
        answer(QStringLiteral("GET /inventory/branches/b1/stock"),
               "[" + stockJson("oat", -350, true, true) + ","
                   + stockJson("full", 30000, false, true) + "]");
        answer(QStringLiteral("GET /stocktakes/branches/b1"), "[]");
        if (!branch)
            scope.branchId = std::nullopt;
        if (!org)
            scope.orgId = std::nullopt;
        start(language,
              {state::catalogPortProvider.overrideWithValue(std::shared_ptr<state::CatalogPort>(
                  std::make_shared<state::testing::LocalCatalogPort>()))});
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(width, 800);
        page = new IngredientsPage(*container, std::make_shared<pages::testing::FakeNavigator>(
                                                   QStringLiteral("/inventory/ingredients")));
        window.setCentralWidget(page);
        window.show();
        settle();
    }
    [[nodiscard]] QStringList columns() const
    {
        QStringList keys;
        for (const kit::DashColumn *column : page->table()->visibleColumns())
            keys << column->key;
        return keys;
    }
    [[nodiscard]] QStringList visibleIds() const
    {
        QStringList ids;
        for (const api::OrgIngredient &row : page->visible())
            ids << row.id;
        return ids;
    }
};

TEST(IngredientsPage, ABranchAddsItsStockAndMarksWhatIsBelowZero)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        // 993 leaves the table the 945 it has in a 1280 window, beside the sidebar.
        Harness h(language, true, true, 993);
        EXPECT_EQ(h.visibleIds(), (QStringList{"oat", "full", "cups"}));
        EXPECT_EQ(h.columns(), (QStringList{"name", "category_name", "cost_per_unit",
                                            "supplier_name", "on_hand", "par", "status"}));
        // All seven fit there: nothing scrolls sideways.
        EXPECT_EQ(h.page->table()->grid()->horizontalScrollBar()->maximum(), 0);
        EXPECT_TRUE(
            h.window.findChild<kit::DashStatusPill *>(QStringLiteral("ingredient-below-zero-oat")));
        EXPECT_FALSE(h.window.findChild<kit::DashStatusPill *>(
            QStringLiteral("ingredient-below-zero-full")));
        EXPECT_EQ(h.page->layoutDirection(),
                  language == QStringLiteral("ar") ? Qt::RightToLeft : Qt::LeftToRight);
    }
}

TEST(IngredientsPage, TheStockFilterNarrowsTheListAndIsRemembered)
{
    Harness h;
    // Three segments, All first; pressing one filters.
    auto *segments
        = h.window.findChild<kit::DashSegmentedControl *>(QStringLiteral("ingredients-filter"));
    ASSERT_TRUE(segments);
    ASSERT_EQ(segments->segments().size(), 3u);
    segments->segments()[1]->activate();
    settle();
    EXPECT_EQ(h.visibleIds(), QStringList{"oat"});
    h.page->setFilter(IngredientFilter::All);
    settle();
    EXPECT_EQ(h.visibleIds(), (QStringList{"oat", "full", "cups"}));
    h.page->setFilter(IngredientFilter::Low);
    settle();
    EXPECT_EQ(h.visibleIds(), QStringList{"oat"});
    // The paper cups are not stocked at the branch: never counted there.
    h.page->setFilter(IngredientFilter::Uncounted);
    settle();
    EXPECT_EQ(h.visibleIds(), QStringList{"cups"});
    delete h.page;
    h.page = new IngredientsPage(*h.container, std::make_shared<pages::testing::FakeNavigator>(
                                                   QStringLiteral("/inventory/ingredients")));
    h.window.setCentralWidget(h.page);
    settle();
    EXPECT_EQ(h.visibleIds(), QStringList{"cups"});
}

TEST(IngredientsPage, AllBranchesShowsTheCatalogueWithoutStock)
{
    Harness h(QStringLiteral("en"), false);
    h.page->setFilter(IngredientFilter::Low);
    settle();
    // The remembered filter has no effect and no branch's stock is asked for.
    EXPECT_EQ(h.visibleIds(), (QStringList{"oat", "full", "cups"}));
    EXPECT_EQ(h.columns(),
              (QStringList{"name", "category_name", "cost_per_unit", "supplier_name"}));
    EXPECT_TRUE(
        h.sent(QStringLiteral("GET"), QStringLiteral("/inventory/branches/b1/stock")).empty());
}

TEST(IngredientsPage, WithoutAnOrganisationItAsksForOne)
{
    Harness h(QStringLiteral("en"), false, false);
    auto *noOrg = h.window.findChild<QWidget *>(QStringLiteral("inventory-no-org"));
    ASSERT_TRUE(noOrg);
    EXPECT_TRUE(noOrg->isVisible());
    EXPECT_TRUE(
        h.sent(QStringLiteral("GET"), QStringLiteral("/inventory/orgs/o1/catalog")).empty());
}

TEST(IngredientsPage, ARowOpensItsDrawerWhoseEditOpensTheDialog)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        Harness h(language);
        h.page->openDrawer(QStringLiteral("oat"));
        settle();
        ASSERT_TRUE(h.page->drawerRoute());
        auto *drawer = h.window.findChild<QWidget *>(QStringLiteral("ingredient-drawer-host"));
        ASSERT_TRUE(drawer);
        // The branch's oversold stock shows below zero, with its pill.
        auto *figure = static_cast<IngredientDrawer *>(drawer)->onHand();
        ASSERT_TRUE(figure);
        EXPECT_TRUE(figure->belowZero());
        EXPECT_TRUE(figure->pill());
        auto *edit
            = h.window.findChild<kit::DashButton *>(QStringLiteral("ingredient-drawer-edit"));
        ASSERT_TRUE(edit);
        edit->activate();
        settle();
        EXPECT_FALSE(h.page->drawerRoute());
        ASSERT_TRUE(h.page->dialogRoute());
        EXPECT_TRUE(h.window.findChild<QWidget *>(QStringLiteral("ingredient-dialog")));
    }
}

// The drawer's waste action: only stock on hand can be wasted, and it opens the record dialog on
// the drawer's ingredient once the drawer has gone.
TEST(IngredientsPage, TheDrawersWasteActionOpensTheRecordDialogOnItsIngredient)
{
    struct Row
    {
        const char *id;
        bool enabled;
    };
    for (const Row row : {Row{"full", true}, Row{"oat", false}, Row{"cups", false}}) {
        SCOPED_TRACE(row.id);
        Harness h;
        h.page->openDrawer(QString::fromLatin1(row.id));
        settle();
        auto *waste
            = h.window.findChild<kit::DashButton *>(QStringLiteral("ingredient-drawer-waste"));
        ASSERT_TRUE(waste);
        EXPECT_EQ(waste->isActive(), row.enabled);
        waste->activate();
        settle();
        auto *dialog = h.window.findChild<QWidget *>(QStringLiteral("waste-dialog"));
        EXPECT_EQ(dialog != nullptr, row.enabled);
        if (!dialog)
            continue;
        EXPECT_FALSE(h.page->drawerRoute());
        auto *select
            = dialog->findChild<kit::DashSelectField *>(QStringLiteral("waste-ingredient"));
        ASSERT_TRUE(select);
        EXPECT_EQ(select->select()->value().toString(), QString::fromLatin1(row.id));
    }
}

TEST(IngredientsPage, CountingOneItemStartsACountOnlyWithoutAnOpenOne)
{
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "an open count" : "only finalized counts");
        Harness h;
        h.answer(
            QStringLiteral("GET /stocktakes/branches/b1"),
            open
                ? R"([{"id":"s1","org_id":"o1","branch_id":"b1","status":"in_progress",)"
                  R"("scope":{"kind":"full"},"started_at":"2026-05-01T10:00:00Z","started_by":"u1",)"
                  R"("created_at":"2026-05-01T10:00:00Z"}])"
                : "[]");
        h.answer(
            QStringLiteral("POST /stocktakes/branches/b1"),
            R"({"id":"s2","org_id":"o1","branch_id":"b1","status":"in_progress",)"
            R"("scope":{"kind":"items"},"started_at":"2026-05-01T10:00:00Z","started_by":"u1",)"
            R"("created_at":"2026-05-01T10:00:00Z","items":[],"variance_threshold_pct":5})");
        (void)h.container->refresh(stocktakesProvider(QStringLiteral("b1")));
        settle();
        h.page->openDrawer(QStringLiteral("full"));
        settle();
        auto *drawer = static_cast<IngredientDrawer *>(
            h.window.findChild<QWidget *>(QStringLiteral("ingredient-drawer-host")));
        ASSERT_TRUE(drawer);
        drawer->countThisItem();
        settle();
        const auto sent = h.sent(QStringLiteral("POST"), QStringLiteral("/stocktakes/branches/b1"));
        ASSERT_EQ(sent.size(), open ? 0u : 1u);
        if (!open) {
            EXPECT_EQ(pages::testing::bodyOf(sent.front()),
                      R"({"category_id":null,"note":null,"org_ingredient_ids":["full"]})");
        }
        EXPECT_FALSE(h.page->drawerRoute());
    }
}

TEST(IngredientsPage, TheDrawersParsSendBothLevelsAndRefuseUnreadableText)
{
    Harness h;
    h.answer(QStringLiteral("PUT /inventory/branches/b1/stock/oat/par"),
             stockJson("oat", -350, true, true));
    h.page->openDrawer(QStringLiteral("oat"));
    settle();
    auto *drawer = static_cast<IngredientDrawer *>(
        h.window.findChild<QWidget *>(QStringLiteral("ingredient-drawer-host")));
    ASSERT_TRUE(drawer);
    // The stock row's levels fill the fields.
    EXPECT_EQ(drawer->parDraft()->text(QStringLiteral("par_min")), QStringLiteral("4000"));
    drawer->parDraft()->setValue(QStringLiteral("par_min"), QStringLiteral("5-"));
    drawer->savePars();
    settle();
    const QString path = QStringLiteral("/inventory/branches/b1/stock/oat/par");
    EXPECT_TRUE(h.sent(QStringLiteral("PUT"), path).empty());
    EXPECT_TRUE(drawer->parDraft()->error(QStringLiteral("par_min")));
    drawer->parDraft()->setValue(QStringLiteral("par_min"), QString());
    drawer->parDraft()->setValue(QStringLiteral("par_max"), QString());
    drawer->savePars();
    settle();
    const auto sent = h.sent(QStringLiteral("PUT"), path);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(pages::testing::bodyOf(sent.front()), R"({"par_max":null,"par_min":null})");
}

} // namespace ingredients_tests
} // namespace velto::inventory

namespace velto::inventory {
namespace ingredients_tests {

// A history of 100,000 movements made a row of widgets each inside the drawer.
TEST(IngredientsPage, AHistoryOfAHundredThousandMovementsShowsTheFirstAndTellsTheRest)
{
    Harness h;
    h.answer(QStringLiteral("GET /inventory/branches/b1/movements"),
             pages::testing::manyRows(
                 R"({"balance_after":1,"below_zero":false,"branch_id":"b1",)"
                 R"("created_at":"2026-05-01T09:30:00Z","id":"m{i}","ingredient_name":"Oat",)"
                 R"("movement_type":"waste","org_ingredient_id":"oat","quantity":-1,"unit":"g",)"
                 R"("unit_cost":12})"));
    h.page->openDrawer(QStringLiteral("oat"));
    settle();
    auto *drawer = static_cast<IngredientDrawer *>(
        h.window.findChild<QWidget *>(QStringLiteral("ingredient-drawer-host")));
    ASSERT_TRUE(drawer);
    ASSERT_TRUE(drawer->history());
    pages::testing::expectFirstRowsAndTheRestTold(*drawer->history(), QStringLiteral("movement-m"));
}

} // namespace ingredients_tests
} // namespace velto::inventory
