// The ingredients page against a recording service: the catalogue with and without a branch's
// stock, the below-zero mark, the stock filters and the page without an organisation, in both
// directions.
#include "inventory/ingredients_page.h"

#include "inventory/ingredient_drawer.h"

#include "pages/form_page.h"
#include "pages/list_filter_bar.h"
#include "pages/testing/area_fixture.h"
#include "pages/testing/held.h"
#include "pages/testing/many_rows.h"
#include "pages/testing/save_bar_end.h"

#include "design/clipped_text.h"
#include "design/theme.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/form_fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/press.h"
#include "kit/on_hand_figure.h"
#include "kit/overlays.h"
#include "kit/save_bar.h"
#include "kit/select.h"
#include "kit/table.h"
#include "state/data/stale_paths.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/ports/catalog.h"
#include "state/testing/catalog_port.h"
#include "state/testing/fake_transport.h"

#include "api/exception.h"
#include "inventory/data/inventory_queries.h"

#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace velto::inventory {
namespace ingredients_tests {

using pages::testing::settle;

// Builds one catalogue row as compact JSON. The supplier goes in raw, so a caller passes either
// the word null or a string already in JSON quotes, as the oat milk does with "Harbor Wholesale";
// id, name and unit get their quotes here and are not escaped. Every row, even the paper cup,
// carries the category Milk, and the drawer's renaming test searches for that exact text.
std::string ingredientJson(const std::string &id, const std::string &name, const std::string &unit,
                           const std::string &supplier = "null")
{
    return R"({"id":")" + id + R"(","org_id":"o1","name":")" + name
           + R"(","category_id":"c1","category_name":"Milk","category_slug":"milk","unit":")" + unit
           + R"(","cost_per_unit":12,"is_active":true,"supplier_name":)" + supplier
           + R"(,"created_at":"2026-01-12T09:00:00Z","updated_at":"2026-01-12T09:00:00Z"})";
}

// Builds one branch stock row. belowPar is written as given and not worked out from onHand against
// the levels, so a caller keeps the two in agreement: -350 goes with true, 30000 with false. The
// levels stay 4000 and 9000, and tests expect those numbers in the drawer's fields and in the
// list.
std::string stockJson(const std::string &id, double onHand, bool belowPar, bool counted)
{
    // std::to_string writes a double with six decimals, so -350 goes out as -350.000000, which is
    // still a valid JSON number. An uncounted row gets a bare null for last_counted_at, a counted
    // one a quoted time.
    return R"({"branch_id":"b1","org_ingredient_id":")" + id
           + R"(","ingredient_name":"x","unit":"ml","category_id":"c1","category_name":"Milk",)"
           + R"("category_slug":"milk","on_hand":)" + std::to_string(onHand)
           + R"(,"par_min":4000,"par_max":9000,"cost_per_unit":12,"below_par":)"
           + (belowPar ? "true" : "false") + R"(,"has_activity":true,"last_counted_at":)"
           + (counted ? R"("2026-05-01T10:00:00Z")" : "null") + "}";
}

// A window holding the page over the fixture's recorded routes. The constructor sets the answers
// and the scope first, then starts the container, then builds and shows the page, so the page's
// first reads already meet the wanted scope and answers. The window is a member and the container
// belongs to the base, so the window and the page in it are destroyed before the container they
// read from.
struct Harness : pages::testing::AreaFixture
{
    QMainWindow window;
    // Owned by the window once it is the central widget; this is a plain pointer for the tests. A
    // test that deletes the page has to put a new one here before it uses the helpers below.
    IngredientsPage *page = nullptr;

    explicit Harness(const QString &language = QStringLiteral("en"), bool branch = true,
                     bool org = true, int width = 1280)
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("inventory")))
    {
        // Three ingredients cover the three stock cases: oat is below zero at -350, full has
        // 30000, and cups has no stock row at all, which is how an ingredient not stocked at the
        // branch looks.
        answer(QStringLiteral("GET /inventory/orgs/o1/catalog"),
               "[" + ingredientJson("oat", "Oat milk", "ml", R"("Harbor Wholesale")") + ","
                   + ingredientJson("full", "Full cream milk", "ml") + ","
                   + ingredientJson("cups", "Paper cup", "pcs") + "]");
        answer(QStringLiteral("GET /inventory/branches/b1/stock"),
               "[" + stockJson("oat", -350, true, true) + ","
                   + stockJson("full", 30000, false, true) + "]");
        answer(QStringLiteral("GET /stocktakes/branches/b1"), "[]");
        // No branch stands for all branches; no organisation leaves the page nothing to list. Both
        // are cleared before start and before the page exists, so no request for b1 or o1 can come
        // from an earlier scope.
        if (!branch)
            scope.branchId = std::nullopt;
        if (!org)
            scope.orgId = std::nullopt;
        start(language,
              {state::catalogPortProvider.overrideWithValue(std::shared_ptr<state::CatalogPort>(
                  std::make_shared<state::testing::LocalCatalogPort>()))});
        // Set by hand from the language, and before the page goes in: Qt hands a window's
        // direction down to the children that set none of their own, so the page takes it from
        // here.
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(width, 800);
        page = new IngredientsPage(*container, std::make_shared<pages::testing::FakeNavigator>(
                                                   QStringLiteral("/inventory/ingredients")));
        window.setCentralWidget(page);
        window.show();
        // Lets the first reads be answered, so a test can look at rows and columns straight after
        // making a harness.
        pages::testing::settle();
    }
    // The keys of the columns now shown, in their order, so a comparison catches a column out of
    // place as well as a missing one.
    [[nodiscard]] QStringList columns() const
    {
        QStringList keys;
        for (const kit::DashColumn *column : page->table()->visibleColumns())
            keys << column->key;
        return keys;
    }
    // The ids left after the filter, in the list's order. With no filter they come in the
    // catalogue's order: oat, full, cups.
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
        // The cups have no stock row and still stand in the list: under the All filter the
        // catalogue decides the rows, and stock just adds to them.
        EXPECT_EQ(h.visibleIds(), (QStringList{"oat", "full", "cups"}));
        EXPECT_EQ(h.columns(), (QStringList{"name", "category_name", "cost_per_unit",
                                            "supplier_name", "on_hand", "par", "status"}));
        // All seven fit there: nothing scrolls sideways.
        EXPECT_EQ(h.page->table()->grid()->horizontalScrollBar()->maximum(), 0);
        // The pill is looked up by a name that ends in the ingredient's id, so each row answers
        // for itself: oat at -350 has one, full at 30000 has none.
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
    // The second segment must give the same list as IngredientFilter::Low set in code further
    // down. The size is asserted first because the index is not checked.
    segments->segments()[1]->activate();
    settle();
    EXPECT_EQ(h.visibleIds(), QStringList{"oat"});
    // Back to All between the two ways of filtering, so the later Low starts from the full list
    // and its result can't be left over from the pressed segment.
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
    // The page goes but the container stays. The new page is given no filter and still lists just
    // the cups, so the choice has to be kept somewhere that outlives the page widget.
    delete h.page;
    h.page = new IngredientsPage(*h.container, std::make_shared<pages::testing::FakeNavigator>(
                                                   QStringLiteral("/inventory/ingredients")));
    h.window.setCentralWidget(h.page);
    pages::testing::settle();
    EXPECT_EQ(h.visibleIds(), QStringList{"cups"});
}

TEST(IngredientsPage, AllBranchesShowsTheCatalogueWithoutStock)
{
    Harness h(QStringLiteral("en"), false);
    // Low would leave just the oat milk if it were applied. Without a branch there is no stock to
    // judge by, so all three rows have to stay.
    h.page->setFilter(IngredientFilter::Low);
    settle();
    // The remembered filter has no effect and no branch's stock is asked for.
    EXPECT_EQ(h.visibleIds(), (QStringList{"oat", "full", "cups"}));
    EXPECT_EQ(h.columns(),
              (QStringList{"name", "category_name", "cost_per_unit", "supplier_name"}));
    // The record covers everything since the harness started, so this also rules out a stock read
    // made while the page was being built.
    EXPECT_TRUE(
        h.sent(QStringLiteral("GET"), QStringLiteral("/inventory/branches/b1/stock")).empty());
}

TEST(IngredientsPage, WithoutAnOrganisationItAsksForOne)
{
    Harness h(QStringLiteral("en"), false, false);
    auto *noOrg = h.window.findChild<QWidget *>(QStringLiteral("inventory-no-org"));
    ASSERT_TRUE(noOrg);
    EXPECT_TRUE(noOrg->isVisible());
    // The catalogue route is set up and would answer, so an empty record means the page did not
    // ask, not that the request failed.
    EXPECT_TRUE(
        h.sent(QStringLiteral("GET"), QStringLiteral("/inventory/orgs/o1/catalog")).empty());
}

// Opens the drawer through the page's own method, then goes on by the drawer's edit button. The
// drawer has to be gone when the dialog is up, so the two routes are checked one after the other.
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
        // Searched from the window and by name, so the test does not depend on where in the drawer
        // the button sits.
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
    // One row for each stock case: 30000 on hand can be wasted, -350 cannot, and the cups, with no
    // stock row, cannot either.
    for (const Row row : {Row{"full", true}, Row{"oat", false}, Row{"cups", false}}) {
        SCOPED_TRACE(row.id);
        Harness h;
        h.page->openDrawer(QString::fromLatin1(row.id));
        settle();
        auto *waste
            = h.window.findChild<kit::DashButton *>(QStringLiteral("ingredient-drawer-waste"));
        ASSERT_TRUE(waste);
        EXPECT_EQ(waste->isActive(), row.enabled);
        // Pressed even when it is inactive: the press must then do nothing, which the missing
        // dialog shows. For the oat milk and the cups the round ends there, as there is no dialog
        // to look into.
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

// Runs the same action twice, with and without a count in progress at the branch. Without one, a
// single POST starts a count of that ingredient; with one, nothing is posted. The drawer closes
// either way.
TEST(IngredientsPage, CountingOneItemStartsACountOnlyWithoutAnOpenOne)
{
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "an open count" : "only finalized counts");
        Harness h;
        // The harness has answered this route with an empty list from its start, so the new answer
        // counts only once the provider reads again. That is why the refresh and a settle come
        // before the drawer opens.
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
            // The whole body is compared, so the count is limited to the one ingredient by its id,
            // and the category and note are sent as null instead of being left out.
            EXPECT_EQ(pages::testing::bodyOf(sent.front()),
                      R"({"category_id":null,"note":null,"org_ingredient_ids":["full"]})");
        }
        EXPECT_FALSE(h.page->drawerRoute());
    }
}

// Opens the drawer through the page and finds it by its object name. The result is null when no
// such widget is there, so callers assert it before use. The cast is unchecked and relies on that
// name belonging to an IngredientDrawer.
IngredientDrawer *openedDrawer(Harness &h, const QString &id = QStringLiteral("oat"))
{
    h.page->openDrawer(id);
    settle();
    return static_cast<IngredientDrawer *>(
        h.window.findChild<QWidget *>(QStringLiteral("ingredient-drawer-host")));
}

// The branch's stock read again in vain stayed in the drawer unmarked: a line over its figures says
// they are kept from an earlier answer, with the time and Retry, in either language, after a 500
// or a 403.
TEST(IngredientsPage, TheDrawersFiguresKeptFromAnEarlierAnswerAfterAFailedReadAreMarked)
{
    for (const auto &[language, status] :
         {std::pair{"en", 500}, std::pair{"ar", 500}, std::pair{"en", 403}}) {
        SCOPED_TRACE(std::string(language) + " " + std::to_string(status));
        Harness h(QString::fromLatin1(language));
        h.answer(QStringLiteral("GET /inventory/branches/b1/movements"), "[]");
        // Installed after the harness has loaded, so the first stock read has succeeded and there
        // are figures to keep. The handle holds the status the route answers with from then on;
        // failWith below writes it.
        const auto failing
            = pages::testing::failable(h, QStringLiteral("GET /inventory/branches/b1/stock"));
        IngredientDrawer *drawer = openedDrawer(h);
        ASSERT_TRUE(drawer && drawer->onHand());
        ASSERT_TRUE(drawer->onHand()->belowZero());
        // The shared check drives the steps through these callbacks: where to look, how to make
        // the route fail, how to read again, what must still be shown and how many requests went
        // out. The root is looked up on each call instead of being held as a pointer.
        pages::testing::HeldRead read;
        read.root = [&h]() -> QWidget * {
            return h.window.findChild<QWidget *>(QStringLiteral("ingredient-drawer-host"));
        };
        read.failWith = [failing](int status) { *failing = status; };
        // Invalidating the provider makes the stock be read again while the drawer stays open, the
        // one way to have an old answer and a failed newer one at the same time.
        read.readAgain
            = [&h] { h.container->invalidate(branchStockProvider(QStringLiteral("b1"))); };
        read.expectShown = [drawer] {
            ASSERT_TRUE(drawer->onHand());
            // The oversold oat milk still shows below zero.
            EXPECT_TRUE(drawer->onHand()->belowZero());
        };
        read.sent = [&h] {
            return h.sent(QStringLiteral("GET"), QStringLiteral("/inventory/branches/b1/stock"))
                .size();
        };
        pages::testing::expectHeldAfterFailedRead(read, h.container->read(state::tProvider),
                                                  status);
    }
}

// The path alone: tests put "PUT " before it to set the route's answer and pass it bare when they
// look through the recorded requests.
const QString kOatPar = QStringLiteral("/inventory/branches/b1/stock/oat/par");

// Unreadable text sends nothing; both levels always go, cleared ones as null, and a double press
// of the bar's save sends once.
TEST(IngredientsPage, TheDrawersParsSendBothLevelsOnceAndRefuseUnreadableText)
{
    Harness h;
    h.answer(QStringLiteral("PUT ") + kOatPar, stockJson("oat", -350, true, true));
    IngredientDrawer *drawer = openedDrawer(h);
    ASSERT_TRUE(drawer && drawer->pars());
    pages::FormPage *pars = drawer->pars();
    // The stock row's levels fill the fields.
    EXPECT_EQ(pars->draft().text(QStringLiteral("par_min")), QStringLiteral("4000"));
    EXPECT_EQ(pars->draft().text(QStringLiteral("par_max")), QStringLiteral("9000"));
    // "5-" is not a number. The save has to stop at the field with an error there and send
    // nothing, even though par_max still holds a readable 9000.
    pars->draft().setValue(QStringLiteral("par_min"), QStringLiteral("5-"));
    pars->save();
    settle();
    EXPECT_TRUE(h.sent(QStringLiteral("PUT"), kOatPar).empty());
    EXPECT_TRUE(pars->draft().error(QStringLiteral("par_min")));
    pars->draft().setValue(QStringLiteral("par_min"), QString());
    pars->draft().setValue(QStringLiteral("par_max"), QString());
    settle();
    ASSERT_TRUE(pars->saveBar()->isVisible());
    // Two presses with no settle between them, so the second arrives before the first save's
    // answer has been handled. One recorded PUT shows that it was dropped.
    pars->saveBar()->saveButton()->activate();
    pars->saveBar()->saveButton()->activate();
    settle();
    const auto sent = h.sent(QStringLiteral("PUT"), kOatPar);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(pages::testing::bodyOf(sent.front()), R"({"par_max":null,"par_min":null})");
    // A finished save leaves a clean draft; otherwise the bar would stay up and closing the drawer
    // would ask about changes already sent.
    EXPECT_FALSE(pars->draft().dirty());
    // The stock read again shows what was saved.
    EXPECT_GE(h.sent(QStringLiteral("GET"), QStringLiteral("/inventory/branches/b1/stock")).size(),
              2u);
}

// The service's refusal naming a level stands under that field, and the same press again sends
// nothing until the level changes.
TEST(IngredientsPage, ARefusedParLevelStandsUnderItsField)
{
    Harness h;
    h.routes[QStringLiteral("PUT ") + kOatPar] = [](const api::ApiRequest &) {
        // The refusal names par_max in its vars, and that name is what ties the message to one of
        // the two fields. par_min must stay without an error.
        throw api::ApiException(422, QStringLiteral("PAR_RANGE"),
                                QStringLiteral("The maximum is below the minimum"),
                                boost::json::object{{"vars", {{"field", "par_max"}}}});
        // Not reached, since the line above throws. It gives the lambda the return type the route
        // needs.
        return state::testing::jsonAnswer("{}");
    };
    IngredientDrawer *drawer = openedDrawer(h);
    ASSERT_TRUE(drawer && drawer->pars());
    pages::FormPage *pars = drawer->pars();
    pars->draft().setValue(QStringLiteral("par_max"), QStringLiteral("10"));
    pars->save();
    settle();
    ASSERT_EQ(h.sent(QStringLiteral("PUT"), kOatPar).size(), 1u);
    const std::optional<QString> error = pars->draft().error(QStringLiteral("par_max"));
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->isEmpty());
    EXPECT_FALSE(pars->draft().error(QStringLiteral("par_min")));
    EXPECT_EQ(pars->draft().text(QStringLiteral("par_max")), QStringLiteral("10"));
    // The draft still holds the refused 10, so this save must be held back and the number of
    // requests stays at one.
    pars->save();
    settle();
    EXPECT_EQ(h.sent(QStringLiteral("PUT"), kOatPar).size(), 1u);
}

// Presses the first visible button whose label is the given text in the harness's language, and
// says whether there was one. This serves for the leave question, whose buttons are found by their
// words. It returns right after the press because the press may delete buttons that are still in
// the list.
bool pressShown(Harness &h, const char *labelKey)
{
    const QString label = h.container->read(state::tProvider)(QString::fromLatin1(labelKey));
    for (kit::DashButton *button : h.window.findChildren<kit::DashButton *>())
        if (button->isVisible() && button->label() == label) {
            button->activate();
            settle();
            return true;
        }
    return false;
}

// Closing the drawer, or any of its actions that take it away, with levels typed and not saved
// asks first; staying keeps the typing, leaving goes.
TEST(IngredientsPage, LeavingTheDrawerWithTypedLevelsAsksFirst)
{
    for (const char *way : {"dismiss", "ingredient-drawer-edit", "ingredient-drawer-recipes"}) {
        SCOPED_TRACE(way);
        // Dismissing goes through the route itself; the other two ways press the drawer's own
        // button of that name. The settle lets either the question or the closing happen before
        // the caller looks.
        const auto leave = [way](Harness &h, kit::DashOverlayRoute *route) {
            if (QLatin1String(way) == QLatin1String("dismiss"))
                route->dismiss();
            else
                h.window.findChild<kit::DashButton *>(QString::fromLatin1(way))->activate();
            settle();
        };
        {
            // Untouched, it goes at once.
            Harness h;
            ASSERT_TRUE(openedDrawer(h));
            // A QPointer turns null when the route is deleted. A closed drawer may show as a
            // deleted route or as one that is finished but still there, and the checks accept
            // both.
            QPointer<kit::DashOverlayRoute> route(h.page->drawerRoute());
            ASSERT_TRUE(route);
            leave(h, route);
            EXPECT_TRUE(!route || route->isFinished());
        }
        Harness h;
        IngredientDrawer *drawer = openedDrawer(h);
        ASSERT_TRUE(drawer && drawer->pars());
        QPointer<kit::DashOverlayRoute> route(h.page->drawerRoute());
        ASSERT_TRUE(route);
        drawer->pars()->draft().setValue(QStringLiteral("par_min"), QStringLiteral("12"));
        settle();
        leave(h, route);
        // The question alone must not close the drawer. Keep editing then returns to the same
        // route with the typed 12 in place, and the second attempt has to ask again.
        ASSERT_TRUE(route && !route->isFinished());
        ASSERT_TRUE(pressShown(h, "common.forms.keepEditing"));
        ASSERT_TRUE(route && !route->isFinished());
        EXPECT_EQ(drawer->pars()->draft().text(QStringLiteral("par_min")), QStringLiteral("12"));
        leave(h, route);
        ASSERT_TRUE(pressShown(h, "common.forms.leave"));
        EXPECT_TRUE(!route || route->isFinished());
        // Leaving drops the typed level; it must not save it on the way out.
        EXPECT_TRUE(h.sent(QStringLiteral("PUT"), kOatPar).empty());
    }
}

// A newer stock row while a level is typed keeps the typing; untouched, the fields follow it.
TEST(IngredientsPage, ANewerStockRowKeepsTheTypedLevel)
{
    Harness h;
    IngredientDrawer *drawer = openedDrawer(h);
    ASSERT_TRUE(drawer && drawer->pars());
    pages::FormPage *pars = drawer->pars();
    // Gives the stock route a row with another minimum and makes the provider read it. The 14
    // characters replaced are exactly "par_min":4000 with its quotes, so this depends on stockJson
    // writing that level without spaces; newerRow(4500) turns it into "par_min":4500.
    const auto newerRow = [&h](int parMin) {
        std::string row = stockJson("oat", -350, true, true);
        row.replace(row.find("\"par_min\":4000"), 14, "\"par_min\":" + std::to_string(parMin));
        h.answer(QStringLiteral("GET /inventory/branches/b1/stock"), "[" + row + "]");
        h.container->invalidate(branchStockProvider(QStringLiteral("b1")));
        settle();
    };
    newerRow(4500);
    EXPECT_EQ(pars->draft().text(QStringLiteral("par_min")), QStringLiteral("4500"));
    pars->draft().setValue(QStringLiteral("par_min"), QStringLiteral("12"));
    newerRow(5000);
    EXPECT_EQ(pars->draft().text(QStringLiteral("par_min")), QStringLiteral("12"));
    EXPECT_TRUE(pars->unsaved());
    // Discarding goes back to the newer row, not the one the typing started from.
    pars->discard();
    // The two rows that came in were 4500, before the typing, and 5000, during it. Getting 5000
    // shows that the draft took the newer row as its base while it kept showing 12.
    EXPECT_EQ(pars->draft().text(QStringLiteral("par_min")), QStringLiteral("5000"));
}

} // namespace ingredients_tests
} // namespace velto::inventory

namespace velto::inventory {
namespace ingredients_tests {

// A quantity read "4,000 ml" in one monospace label in the list's stock columns, the drawer's
// figure and its history: each figure keeps the figures' face, its unit beside it is a word in the
// language's text, and neither is cut.
TEST(IngredientsPage, AQuantitysUnitIsAWordBesideItsFigureInTheListAndTheDrawer)
{
    // The unit must be given apart, must not also appear inside the figure, and both texts must
    // fit their space. The figure is added to each message to tell which one failed.
    const auto expectWhole = [](const kit::OnHandFigure *figure, const QString &unit) {
        EXPECT_EQ(figure->unit(), unit);
        EXPECT_FALSE(figure->figure().contains(unit)) << figure->figure().toStdString();
        EXPECT_FALSE(figure->text()->isCut()) << figure->figure().toStdString();
        EXPECT_FALSE(figure->unitText()->isCut()) << figure->figure().toStdString();
    };
    // The service sends ml in both cases; the Arabic page must show it as the Arabic word, at a
    // narrower window where text is more likely to be cut.
    const struct
    {
        const char *language;
        int width;
        QString unit;
    } cases[] = {
        {"en", 993, QStringLiteral("ml")},
        {"ar", 700, QStringLiteral("مل")},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.language);
        Harness h(QString::fromLatin1(row.language), true, true, row.width);
        h.answer(QStringLiteral("GET /inventory/branches/b1/movements"),
                 R"([{"balance_after":-350,"below_zero":true,"branch_id":"b1",)"
                 R"("created_at":"2026-05-01T09:30:00Z","id":"m1","ingredient_name":"Oat",)"
                 R"("movement_type":"waste","org_ingredient_id":"oat","quantity":-20,)"
                 R"("unit":"ml","unit_cost":12}])");
        QStringList shown;
        // Each visible figure is held to ml. The cups are counted in pcs but have no stock row, so
        // a figure shown for them would fail here.
        for (const kit::OnHandFigure *figure :
             h.page->table()->findChildren<kit::OnHandFigure *>()) {
            if (!figure->isVisible())
                continue;
            shown << kit::dashFigureInner(figure->figure());
            expectWhole(figure, row.unit);
        }
        // The on-hand figures and the reorder point's.
        EXPECT_TRUE(shown.contains(QStringLiteral("30,000"))) << shown.join(u'|').toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("4,000"))) << shown.join(u'|').toStdString();

        h.page->openDrawer(QStringLiteral("oat"));
        settle();
        auto *drawer = static_cast<IngredientDrawer *>(
            h.window.findChild<QWidget *>(QStringLiteral("ingredient-drawer-host")));
        ASSERT_TRUE(drawer);
        ASSERT_TRUE(drawer->onHand());
        expectWhole(drawer->onHand(), row.unit);
        EXPECT_TRUE(drawer->onHand()->belowZero());
        auto *moved = drawer->findChild<kit::OnHandFigure *>(QStringLiteral("movement-qty-m1"));
        ASSERT_TRUE(moved);
        expectWhole(moved, row.unit);
        EXPECT_TRUE(kit::dashFigureInner(moved->figure()).endsWith(QStringLiteral("20")));
        // The quantity is -20 and the balance after it -350, yet this is a change and not a stock
        // level, so it carries no below-zero mark. Its loss is shown by the danger colour instead.
        EXPECT_FALSE(moved->belowZero());
        EXPECT_EQ(moved->text()->color(), design::VeltoTheme::of(drawer).colors().danger);
    }
}

// A history of 100,000 movements made a row of widgets each inside the drawer.
TEST(IngredientsPage, AHistoryOfAHundredThousandMovementsShowsTheFirstAndTellsTheRest)
{
    Harness h;
    // The {i} in the template gives each movement an id of its own, and the check below gets the
    // prefix movement-m to find the row widgets by.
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

// The history waits on four bars, not a word; the category is a badge under the titles, and it
// and the titles follow the catalogue's newer copy of the ingredient.
TEST(IngredientsPage, TheDrawersHistoryWaitsOnBarsAndItsTitlesFollowTheCatalogue)
{
    Harness h;
    h.answer(QStringLiteral("GET /inventory/branches/b1/movements"), "[]");
    const api::OrgIngredient oat = h.page->visible().front();
    // Built by hand instead of through openedDrawer, which settles and would let the answer in
    // before the waiting state could be seen. It has no window above it, so it gets the container
    // itself and the test deletes it at the end.
    auto *drawer = new IngredientDrawer(*h.container, QStringLiteral("o1"), QStringLiteral("b1"),
                                        oat, {}, nullptr);
    platform::widgets::setProviderContainer(drawer, h.container.get());
    drawer->show();
    // Before the movements' answer.
    auto *loading = drawer->findChild<QWidget *>(QStringLiteral("ingredient-history-loading"));
    ASSERT_TRUE(loading);
    // Direct children only, so anything nested inside a bar would not add to the count of four.
    EXPECT_EQ(loading->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(), 4);
    EXPECT_EQ(loading->layout()->spacing(), 12);
    settle();
    EXPECT_FALSE(drawer->findChild<QWidget *>(QStringLiteral("ingredient-history-loading")));
    EXPECT_TRUE(drawer->findChild<QWidget *>(QStringLiteral("ingredient-history-empty")));

    auto *badge = drawer->findChild<kit::DashBadge *>(QStringLiteral("ingredient-drawer-category"));
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->label(), QStringLiteral("Milk"));
    EXPECT_EQ(badge->tone(), design::DashTone::Neutral);
    // Under the titles: below the subtitle, above the body's first box.
    auto *onHandBox = drawer->findChild<QWidget *>(QStringLiteral("ingredient-drawer-on-hand"));
    ASSERT_TRUE(onHandBox);
    // Both points are mapped into the drawer's coordinates, as the two widgets need not share a
    // parent. The badge's lower edge has to lie above the box's upper edge.
    EXPECT_LT(badge->mapTo(drawer, QPoint(0, badge->height())).y(),
              onHandBox->mapTo(drawer, QPoint(0, 0)).y());

    std::string renamed = ingredientJson("oat", "Oat drink", "ml");
    // Only the category's name changes here; the new title came in through ingredientJson. The
    // search text has to match what that helper writes, character for character.
    renamed.replace(renamed.find("\"category_name\":\"Milk\""),
                    std::string("\"category_name\":\"Milk\"").size(),
                    "\"category_name\":\"Plant milk\"");
    h.answer(QStringLiteral("GET /inventory/orgs/o1/catalog"), "[" + renamed + "]");
    state::markStale(*h.container, stale::stock());
    settle();
    // The badge pointer was taken before the catalogue changed, so the drawer has to update that
    // same widget and not replace it.
    EXPECT_EQ(badge->label(), QStringLiteral("Plant milk"));
    EXPECT_EQ(drawer->surface()->title(), QStringLiteral("Oat drink"));
    delete drawer;
}

// The levels' bar stood at the drawer's bottom over the history while the room kept for it stood
// empty under the levels. It floats over the drawer's viewport, the levels' box ends at its fields
// and the history's end clears the bar once scrolled to.
TEST(IngredientsPage, TheLevelsBarFloatsOverTheDrawerAndNoRoomStandsEmptyUnderTheLevels)
{
    for (const auto &[language, width] : std::vector<std::pair<QString, int>>{
             {QStringLiteral("en"), 1280}, {QStringLiteral("ar"), 700}}) {
        SCOPED_TRACE(language.toStdString());
        Harness h(language, true, true, width);
        IngredientDrawer *drawer = openedDrawer(h);
        ASSERT_TRUE(drawer && drawer->pars());
        pages::FormPage *pars = drawer->pars();
        // A typed level makes the draft differ from the stock row, which is what brings the bar
        // up.
        pars->draft().setValue(QStringLiteral("par_min"), QStringLiteral("5"));
        settle();
        kit::DashSaveBar *bar = pars->saveBar();
        ASSERT_TRUE(bar->isVisible());
        auto *scroll = drawer->findChild<QScrollArea *>();
        ASSERT_TRUE(scroll);
        // A child of the viewport stays in place while the scrolled content moves beneath it; a
        // child of the content would scroll away with it.
        EXPECT_EQ(bar->parentWidget(), scroll->viewport());
        const QWidget *levels
            = drawer->findChild<QWidget *>(QStringLiteral("ingredient-drawer-pars"));
        const QWidget *field = pars->form()->textField(QStringLiteral("par_min"));
        ASSERT_TRUE(levels && field);
        // The field's lower edge in the box's own coordinates. What is left below it must be less
        // than the height reserved for a save bar, so no such room can be hidden inside the box.
        const int fieldEnd = field->mapTo(levels, QPoint(0, field->height())).y();
        EXPECT_LT(levels->height() - fieldEnd, kit::DashSaveBar::reservedHeight());
        // The history's end can be compared with the bar only once the drawer is scrolled fully
        // down; before that it may lie under the bar or out of view.
        pages::testing::scrollToEnd(h.window);
        settle();
        pages::testing::expectEndAboveSaveBar(*scroll->widget(), h.window, *bar,
                                              *drawer->history());
    }
}

} // namespace ingredients_tests
} // namespace velto::inventory
