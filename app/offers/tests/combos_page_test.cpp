// The combos page against a recording service: what each list key asks for, the rights and the
// gate, the cells in words, the filters' resets, the page past the end, opening and deleting.
#include "offers/combos_page.h"
#include "offers/data/deal_queries.h"

#include "pages/list_filter_bar.h"
#include "pages/testing/area_fixture.h"

#include "api/exception.h"
#include "design/clipped_text.h"
#include "kit/buttons.h"
#include "kit/foundation/l10n.h"
#include "kit/image_tile.h"
#include "kit/overlays.h"
#include "kit/table.h"
#include "platform/testing/run_task.h"
#include "state/data/core_providers.h"
#include "state/data/realtime_bus.h"
#include "state/memory/list_memory.h"
#include "state/routes/navigation.h"
#include "state/testing/fake_transport.h"

#include <QMainWindow>

#include <gtest/gtest.h>

#include <string>

namespace velto::offers {
namespace combos_tests {

using pages::testing::queryValue;
using pages::testing::settle;

// Builds one row of the list answer. An empty category or margin becomes JSON null, and an empty
// Arabic name gives an empty translations object. Texts are pasted in without escaping, so a name
// must hold no double quote or backslash.
std::string comboJson(const std::string &id, const std::string &name, bool active, bool now,
                      const std::string &category, qint64 warnings, const std::string &margin,
                      const std::string &arabic = {})
{
    const std::string translations = arabic.empty() ? "{}" : R"({"ar":")" + arabic + R"("})";
    return R"({"id":")" + id + R"(","name":")" + name + R"(","name_translations":)" + translations
           + R"(,"image_url":null,"category_id":)"
           + (category.empty() ? std::string("null") : "\"" + category + "\"") + R"(,"is_active":)"
           + (active ? "true" : "false") + R"(,"is_fixed":true,)" + R"("available_now":)"
           + (now ? "true" : "false") + R"(,"price":16500,"slot_count":3,"warning_count":)"
           + std::to_string(warnings) + R"(,"margin_default":)"
           + (margin.empty() ? std::string("null") : "\"" + margin + "\"")
           + R"(,"window_count":0})";
}

// The page number here is the service's, which starts at 1, while CombosList::page() starts at 0:
// the list's page 3 is asked for as page 4.
std::string pageJson(const std::string &rows, int total, int pages, int page = 1)
{
    return R"({"data":[)" + rows + R"(],"page":)" + std::to_string(page)
           + R"(,"per_page":25,"total":)" + std::to_string(total) + R"(,"total_pages":)"
           + std::to_string(pages) + "}";
}

// c1 is the one category the service knows. Any other id in a row or a filter, such as "gone",
// stands for a category that no longer exists.
const std::string kCategories = R"([
 {"id":"c1","org_id":"o1","name":"Breakfast","name_translations":{"ar":"فطور"},"display_order":0,
  "is_active":true,"created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"}])";

// The first right opens the page; the second adds creating and the row actions.
const QList<QString> kEditor{QStringLiteral("menu.items.read"), QStringLiteral("menu.combos.edit")};

// Answers the page from canned routes and records what it asks. The constructor already starts the
// container in the default language, so a test that needs another language or other rights calls
// start() again and hands the new container to the window before open().
struct CombosHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    std::shared_ptr<pages::testing::FakeNavigator> navigator;
    CombosPage *page = nullptr;
    // The body of the list answer. The route reads it at each request, so a test can replace it at
    // any time before the request it is meant for.
    std::string rows;

    explicit CombosHarness(QList<QString> caps = kEditor)
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("offers")))
        , navigator(std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/menu/combos")))
    {
        capabilities = std::move(caps);
        // The three rows differ on purpose: k1 is active, available and in a known category; k2 is
        // inactive though its hours match, with an unknown category and no margin; k3 is active
        // outside its hours and has no category.
        rows = pageJson(comboJson("k1", "Morning Box", true, true, "c1", 2, "0.4215", "صندوق") + ","
                            + comboJson("k2", "Suhoor", false, true, "gone", 0, "") + ","
                            + comboJson("k3", "Lunch", true, false, "", 0, "0.3"),
                        3, 1);
        // Captures the harness itself and not a copy of rows, so the answer follows later changes;
        // the harness must stay where it is for as long as requests can come.
        routes[QStringLiteral("GET /combos")]
            = [this](const api::ApiRequest &) { return state::testing::jsonAnswer(rows); };
        answer(QStringLiteral("GET /categories"), kCategories);
        answer(QStringLiteral("GET /menu-items"), "[]");
        answer(QStringLiteral("DELETE /menu-items/k1"), "{}");
        start();
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
    }
    // Returns null when the page shows a panel instead of the list. A second call builds a new
    // page on the same container, and setCentralWidget() then disposes of the old one, so pointers
    // into the earlier page must not be used afterwards.
    CombosList *open()
    {
        page = new CombosPage(*container, navigator);
        window.setCentralWidget(page);
        window.show();
        settle();
        return page->list();
    }
    [[nodiscard]] std::vector<api::ApiRequest> lists() const
    {
        return sent(QStringLiteral("GET"), QStringLiteral("/combos"));
    }
    // The text of a visible column for a row, or none when the column is not shown.
    [[nodiscard]] std::optional<QString> cell(const QString &key, int row) const
    {
        for (const kit::DashColumn *column : page->list()->table()->visibleColumns()) {
            // A shown column without a text function gives an empty string, not nullopt. A test
            // can thus use has_value() to ask whether a column is there, even for one such as the
            // actions.
            if (column->key == key)
                return column->value ? column->value(row) : QString();
        }
        return std::nullopt;
    }
};

TEST(CombosQueriesTest, EachKeyAsksForItsFiltersAndAlways25APage)
{
    struct Case
    {
        const char *name;
        std::function<void(CombosList &)> set;
        QString q, category, active, page;
    };
    // Each case changes one filter on a fresh harness, so the other query values must stay empty
    // and the page must stay the first.
    const std::vector<Case> cases{
        {"unfiltered", [](CombosList &) {}, {}, {}, {}, "1"},
        {"search", [](CombosList &l) { l.setSearch(QStringLiteral("box")); }, "box", {}, {}, "1"},
        {"category", [](CombosList &l) { l.setCategory(QStringLiteral("c1")); }, {}, "c1", {}, "1"},
        {"inactive", [](CombosList &l) { l.setActive(false); }, {}, {}, "false", "1"},
        {"active", [](CombosList &l) { l.setActive(true); }, {}, {}, "true", "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CombosHarness h;
        CombosList *list = h.open();
        ASSERT_TRUE(list);
        c.set(*list);
        settle();
        const auto sent = h.lists();
        ASSERT_FALSE(sent.empty());
        // The first load is recorded too, so the filter's effect is read from the last request. In
        // the unfiltered case that is the load itself.
        const api::ApiRequest &last = sent.back();
        // A missing key and an empty value look the same here, as a null QString equals an empty
        // one.
        EXPECT_EQ(queryValue(last, QStringLiteral("q")), c.q);
        EXPECT_EQ(queryValue(last, QStringLiteral("category_id")), c.category);
        EXPECT_EQ(queryValue(last, QStringLiteral("is_active")), c.active);
        EXPECT_EQ(queryValue(last, QStringLiteral("page")), c.page);
        EXPECT_EQ(queryValue(last, QStringLiteral("per_page")), QStringLiteral("25"));
        EXPECT_TRUE(queryValue(last, QStringLiteral("sort")).isEmpty());
    }
}

TEST(CombosQueriesTest, TheEditorWarmUpReadsNoComboForANewOne)
{
    CombosHarness h;
    h.answer(QStringLiteral("GET /combos/k1"), "{}");
    h.open();
    warmComboEditor(*h.container, QStringLiteral("new"));
    settle();
    // "new" is the editor's address for a combo that does not exist yet and not an id, so no combo
    // may be read under it.
    EXPECT_TRUE(h.sent(QStringLiteral("GET"), QStringLiteral("/combos/new")).empty());
    EXPECT_FALSE(h.sent(QStringLiteral("GET"), QStringLiteral("/menu-items")).empty());
    warmComboEditor(*h.container, QStringLiteral("k1"));
    settle();
    EXPECT_EQ(h.sent(QStringLiteral("GET"), QStringLiteral("/combos/k1")).size(), 1u);
}

TEST(CombosPageTest, CellsSayStatusMarginAndCategoryInWords)
{
    CombosHarness h;
    CombosList *list = h.open();
    ASSERT_TRUE(list);
    // Asserted first, because the cells below are read by row number.
    ASSERT_EQ(list->shownRows(), 3);
    EXPECT_EQ(h.cell(QStringLiteral("status"), 0), QStringLiteral("Available now"));
    // Inactive whatever the clock says.
    EXPECT_EQ(h.cell(QStringLiteral("status"), 1), QStringLiteral("Inactive"));
    // This combo is active, so the clock decides its text; the inactive one above ignores the
    // clock although it is marked available.
    EXPECT_EQ(h.cell(QStringLiteral("status"), 2), QStringLiteral("Not now"));
    EXPECT_EQ(h.cell(QStringLiteral("category"), 0), QStringLiteral("Breakfast"));
    // An unknown category and none both read as a dash.
    EXPECT_EQ(h.cell(QStringLiteral("category"), 1), QStringLiteral("—"));
    EXPECT_EQ(h.cell(QStringLiteral("category"), 2), QStringLiteral("—"));
    // Margins pass through dashFigure, so the expected dash has to pass through it too; the
    // category's dash above is plain text.
    EXPECT_EQ(h.cell(QStringLiteral("margin"), 1), kit::dashFigure(QStringLiteral("—")));
    EXPECT_NE(h.cell(QStringLiteral("margin"), 0), kit::dashFigure(QStringLiteral("—")));
    EXPECT_EQ(h.cell(QStringLiteral("slots"), 0), QStringLiteral("3"));
    // The price travels in hundredths: 16500 must show as 165. The check looks for the digits
    // alone and leaves the currency and its place open.
    EXPECT_TRUE(h.cell(QStringLiteral("price"), 0)->contains(QStringLiteral("165")));
}

TEST(CombosPageTest, NamesWithTheirFixedBadgeShowWholeBesideTheSidebar)
{
    // The page's width beside the app's sidebar and the page's scroll bar at 1280. in either
    // direction.
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        CombosHarness h;
        h.rows = pageJson(
            comboJson("k1", "Kids' Cocoa & Cookies", true, true, "c1", 1, "0.673") + ","
                + comboJson("k2", "Morning Croissant Combo", true, true, "c1", 1, "0.612"),
            2, 1);
        // A second start() replaces the container the constructor made, so the window must be
        // given the new one before the page is opened.
        h.start(language);
        platform::widgets::setProviderContainer(&h.window, h.container.get());
        // The language alone does not turn this window round, so the direction is set by hand to
        // lay the names out as they stand in Arabic.
        h.window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                     : Qt::LeftToRight);
        h.window.resize(1000, 800);
        CombosList *list = h.open();
        ASSERT_TRUE(list);
        const QList<design::VeltoClippedText *> names
            = h.page->findChildren<design::VeltoClippedText *>(QStringLiteral("combo-name"));
        int shown = 0;
        for (const design::VeltoClippedText *name : names) {
            if (!name->isVisible())
                continue;
            ++shown;
            // The size hint is the width the whole text asks for, so a narrower label would be
            // cutting its name short.
            EXPECT_GE(name->width(), name->sizeHint().width()) << name->text().toStdString();
        }
        // Hidden names were skipped above, so this count shows that both names were really
        // measured.
        EXPECT_EQ(shown, 2);
    }
}

// Each combo shows its picture in a rounded tile; one without a picture, or whose picture does not
// decode, the placeholder icon.
TEST(CombosPageTest, EachRowShowsItsPictureOrThePlaceholder)
{
    // A one-pixel PNG as a data address.
    const std::string picture
        = "\"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAA"
          "DUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==\"";
    // Swaps the null image that comboJson() writes for the given JSON text, which must bring its
    // own quotes. The row is taken by value, so the caller's string is not changed; a row without
    // that null would make replace() throw.
    const auto withImage = [](std::string row, const std::string &image) {
        const std::string none = R"("image_url":null)";
        return row.replace(row.find(none), none.size(), R"("image_url":)" + image);
    };
    CombosHarness h;
    h.rows = pageJson(
        withImage(comboJson("k1", "Morning Box", true, true, "c1", 0, "0.4"), picture) + ","
            + comboJson("k2", "Suhoor", true, true, "c1", 0, "0.4") + ","
            + withImage(comboJson("k3", "Lunch", true, true, "c1", 0, "0.4"), "\"data:,nothing\""),
        3, 1);
    h.open();
    QList<kit::DashImageTile *> tiles
        = h.page->findChildren<kit::DashImageTile *>(QStringLiteral("combo-thumb"));
    ASSERT_EQ(tiles.size(), 3);
    // A picture may appear some time after its row, so this waits up to three seconds for the
    // first one. The tile with the bad address never gets one, so waiting for every tile would run
    // out.
    platform::testing::settleUntil(
        [&] {
            return std::any_of(tiles.begin(), tiles.end(),
                               [](const auto *tile) { return !tile->image().isNull(); });
        },
        std::chrono::milliseconds(3000));
    int pictures = 0;
    for (const kit::DashImageTile *tile : tiles) {
        EXPECT_EQ(tile->size(), QSize(40, 40));
        const bool shown = !tile->image().isNull();
        pictures += shown ? 1 : 0;
        // The picture and the placeholder exclude each other: a tile shows its icon exactly when
        // it has no image.
        EXPECT_EQ(tile->findChild<QWidget *>(QStringLiteral("image-tile-icon"))->isVisibleTo(tile),
                  !shown);
    }
    // Of the three rows just the real PNG counts; the null address and the undecodable one must
    // both fall back to the icon.
    EXPECT_EQ(pictures, 1);
}

TEST(CombosPageTest, ArabicNamesTheCategoryInArabic)
{
    CombosHarness h;
    h.start(QStringLiteral("ar"));
    platform::widgets::setProviderContainer(&h.window, h.container.get());
    CombosList *list = h.open();
    ASSERT_TRUE(list);
    // The rows are the same as in English; the name comes from the category's own translations.
    EXPECT_EQ(h.cell(QStringLiteral("category"), 0), QStringLiteral("فطور"));
}

// The Arabic list showed the English name first: each language's name leads in its language, the
// other under it; a combo with no Arabic name shows its one name in both.
TEST(CombosPageTest, EachLanguageShowsItsOwnNameFirst)
{
    // Only Lunch Box has an Arabic name, so it alone has a second line; Cocoa leads in both
    // languages and adds nothing to the second list.
    const struct
    {
        const char *language;
        QStringList first;
        QStringList second;
    } cases[] = {
        {"en",
         {QStringLiteral("Lunch Box"), QStringLiteral("Cocoa")},
         {QStringLiteral(u"علبة الغداء")}},
        {"ar",
         {QStringLiteral(u"علبة الغداء"), QStringLiteral("Cocoa")},
         {QStringLiteral("Lunch Box")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        CombosHarness h;
        h.rows = pageJson(comboJson("k1", "Lunch Box", true, true, "c1", 0, "0.6", "علبة الغداء")
                              + "," + comboJson("k2", "Cocoa", true, true, "c1", 0, "0.6"),
                          2, 1);
        h.start(QString::fromLatin1(c.language));
        platform::widgets::setProviderContainer(&h.window, h.container.get());
        ASSERT_TRUE(h.open());
        const auto texts = [&h](const QString &name) {
            QStringList shown;
            for (const auto *text : h.page->findChildren<design::VeltoClippedText *>(name))
                shown.push_back(text->text());
            // The order in which findChildren() meets the rows is not what is tested, so both
            // sides are sorted before they are compared.
            shown.sort();
            return shown;
        };
        QStringList first = c.first;
        first.sort();
        EXPECT_EQ(texts(QStringLiteral("combo-name")), first);
        EXPECT_EQ(texts(QStringLiteral("combo-name-other")), c.second);
    }
}

TEST(CombosPageTest, RightsDecideTheButtonsAndRowActions)
{
    struct Case
    {
        const char *name;
        QList<QString> caps;
        bool create, channels, actions;
    };
    // The editor here lacks org.settings.read and still gets the channels button, and the settings
    // reader gets it without the right to edit: either right is enough for that button.
    const std::vector<Case> cases{
        {"editor", kEditor, true, true, true},
        {"reader", {QStringLiteral("menu.items.read")}, false, false, false},
        {"settings reader",
         {QStringLiteral("menu.items.read"), QStringLiteral("org.settings.read")},
         false,
         true,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CombosHarness h(c.caps);
        CombosList *list = h.open();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->createButton()->isVisibleTo(list), c.create);
        EXPECT_EQ(list->channelsButton()->isVisibleTo(list), c.channels);
        // Without the right to edit, the actions column is not shown at all, so the cell is
        // nullopt and not empty.
        EXPECT_EQ(h.cell(QStringLiteral("actions"), 0).has_value(), c.actions);
    }
}

TEST(CombosPageTest, WithoutTheMenuRightTheGateShowsTheNoAccessPanel)
{
    CombosHarness h({QStringLiteral("org.settings.read")});
    EXPECT_FALSE(h.open());
    ASSERT_TRUE(h.page->panel());
    EXPECT_EQ(h.page->panel()->objectName(), QStringLiteral("combos-restricted"));
    // The gate stands before the read: without the menu right no list request may go out.
    EXPECT_TRUE(h.lists().empty());
}

TEST(CombosPageTest, WhileTheRightsLoadThePlaceholderShowsAndNothingIsAsked)
{
    CombosHarness h;
    // The app's own authorisation, which has no signed-in user to load for.
    h.capabilities = std::nullopt;
    // The constructor has already started a container with the editor's rights, so it takes a new
    // start for the missing ones to count.
    h.start();
    platform::widgets::setProviderContainer(&h.window, h.container.get());
    EXPECT_FALSE(h.open());
    ASSERT_TRUE(h.page->panel());
    EXPECT_EQ(h.page->panel()->objectName(), QStringLiteral("combos-loading"));
    EXPECT_TRUE(h.lists().empty());
}

TEST(CombosPageTest, APageBeyondTheLastMovesBackToTheLastPage)
{
    CombosHarness h;
    // Replaces the harness's route. A page past the end comes back empty but with a total of 12 in
    // one page, which is what tells the list where its last page is.
    h.routes[QStringLiteral("GET /combos")] = [&h](const api::ApiRequest &request) {
        // 12 combos left: one page; any later page answers empty.
        if (queryValue(request, QStringLiteral("page")) == QLatin1String("1"))
            return state::testing::jsonAnswer(h.rows);
        return state::testing::jsonAnswer(pageJson("", 12, 1, 4));
    };
    h.rows = pageJson(comboJson("k1", "Morning Box", true, true, "c1", 0, "0.4"), 12, 1);
    CombosList *list = h.open();
    ASSERT_TRUE(list);
    list->setPage(3);
    settle();
    // The list asked for its page 3 and learnt that there is one page, so it goes to page 0, the
    // last that exists.
    EXPECT_EQ(list->page(), 0);
    EXPECT_FALSE(list->correcting());
    EXPECT_EQ(list->shownRows(), 1);
    const auto sent = h.lists();
    ASSERT_GE(sent.size(), 2u);
    // The list's page 3 is the service's page 4. It is still the last request after the move back,
    // so the first page is shown from the answer already held and is not read again.
    EXPECT_EQ(queryValue(sent.back(), QStringLiteral("page")), QStringLiteral("4"));
}

TEST(CombosPageTest, FiltersReturnToTheFirstPageAndAGoneCategoryIsDropped)
{
    CombosHarness h;
    // 60 combos at 25 a page make three pages, so the list's page 2 is the last valid one and is
    // not corrected.
    h.rows = pageJson(comboJson("k1", "Morning Box", true, true, "c1", 0, "0.4"), 60, 3);
    CombosList *list = h.open();
    ASSERT_TRUE(list);
    list->setPage(2);
    settle();
    EXPECT_EQ(list->page(), 2);
    list->setSearch(QStringLiteral("box"));
    settle();
    EXPECT_EQ(list->page(), 0);
    EXPECT_EQ(queryValue(h.lists().back(), QStringLiteral("q")), QStringLiteral("box"));
    // A cleared search leaves "q" out again.
    list->setSearch(QString());
    settle();
    ASSERT_TRUE(list->key());
    // The key holds no search at all rather than an empty one, a difference the query values would
    // not show.
    EXPECT_FALSE(list->key()->q);

    list->setPage(2);
    settle();
    list->setActive(true);
    settle();
    EXPECT_EQ(list->page(), 0);

    list->setPage(1);
    settle();
    // Not among the categories served, so the filter is dropped from the key instead of asking for
    // a category that would match nothing.
    list->setCategory(QStringLiteral("deleted-category"));
    settle();
    ASSERT_TRUE(list->key());
    EXPECT_FALSE(list->key()->categoryId);
    EXPECT_EQ(list->page(), 0);
    // Dropping the category leaves the other filters alone: the status chosen earlier still
    // stands.
    EXPECT_EQ(list->key()->isActive, std::optional<bool>(true));
}

TEST(CombosPageTest, TheListRemembersItsSearchFiltersAndPage)
{
    CombosHarness h;
    h.rows = pageJson(comboJson("k1", "Morning Box", true, true, "c1", 0, "0.4"), 60, 3);
    CombosList *list = h.open();
    ASSERT_TRUE(list);
    list->setSearch(QStringLiteral("box"));
    list->setCategory(QStringLiteral("c1"));
    settle();
    // The page is set after the filters have settled, because a filter change returns the list to
    // its first page and would undo it.
    list->setPage(1);
    settle();
    // A new page on the same container: what it remembers has to come from there, as nothing is
    // handed over from the old page. The earlier list pointer is not used again.
    h.open();
    CombosList *again = h.page->list();
    ASSERT_TRUE(again);
    ASSERT_TRUE(again->key());
    EXPECT_EQ(again->key()->q, std::optional<QString>(QStringLiteral("box")));
    EXPECT_EQ(again->key()->categoryId, std::optional<QString>(QStringLiteral("c1")));
    EXPECT_EQ(again->page(), 1);
}

TEST(CombosPageTest, OpeningGoesToTheEditorAndRemembersTheList)
{
    CombosHarness h;
    CombosList *list = h.open();
    ASSERT_TRUE(list);
    list->createButton()->activate();
    EXPECT_EQ(h.navigator->visited.back(), QStringLiteral("/menu/combos/new"));
    list->open(QStringLiteral("k1"));
    EXPECT_EQ(h.navigator->visited.back(), QStringLiteral("/menu/combos/k1"));
    // Opening a combo must have recorded the list as the place to go back to, so the answer is the
    // list's path and not the "/" passed in beside it.
    EXPECT_EQ(h.container->read(state::dashListMemoryProvider)
                  ->backTarget(QStringLiteral("/menu/combos/k1"), QStringLiteral("/")),
              QStringLiteral("/menu/combos"));
    list->channelsButton()->activate();
    EXPECT_EQ(h.navigator->visited.back(), QStringLiteral("/settings/combos"));
}

TEST(CombosPageTest, DeleteAsksThenSendsTheMenuItemDeleteAndReadsTheListAgain)
{
    CombosHarness h;
    CombosList *list = h.open();
    ASSERT_TRUE(list);
    api::ComboSummary combo;
    combo.id = QStringLiteral("k1");
    combo.name = QStringLiteral("Morning Box");
    // remove() only asks: the request waits for the confirm button, and cancelling must leave
    // nothing sent.
    list->remove(combo);
    settle();
    auto *confirm = h.window.findChild<kit::DashConfirmDialog *>();
    ASSERT_TRUE(confirm);
    static_cast<kit::DashButton *>(confirm->cancelButton())->activate();
    settle();
    EXPECT_TRUE(h.sent(QStringLiteral("DELETE"), QStringLiteral("/menu-items/k1")).empty());

    std::vector<state::RealtimeBus::Prefixes> announced;
    // Listening starts after the cancelled attempt, so the announcements counted below belong to
    // the confirmed delete.
    auto subscription
        = h.container->read(state::realtimeBusProvider)
              ->listenInvalidations([&](const state::RealtimeBus::Prefixes &prefixes) {
                  announced.push_back(prefixes);
              });
    list->remove(combo);
    settle();
    // The dialog is looked up again, because the pointer from the cancelled attempt belongs to a
    // dialog that has been closed.
    confirm = h.window.findChild<kit::DashConfirmDialog *>();
    ASSERT_TRUE(confirm);
    static_cast<kit::DashButton *>(confirm->confirmButton())->activate();
    settle();
    EXPECT_EQ(h.sent(QStringLiteral("DELETE"), QStringLiteral("/menu-items/k1")).size(), 1u);
    // Exactly one announcement on the bus, naming the offers' data: this is how whatever shows
    // that data learns that it is out of date.
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], stale::offers());
}

TEST(CombosPageTest, AFailedDeleteLeavesTheListAlone)
{
    CombosHarness h;
    // The return type has to be spelled out: a body that only throws would otherwise be deduced as
    // returning void and would not fit the route.
    h.routes[QStringLiteral("DELETE /menu-items/k1")]
        = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(409, QStringLiteral("CONFLICT"), QStringLiteral("In use"));
    };
    CombosList *list = h.open();
    ASSERT_TRUE(list);
    api::ComboSummary combo;
    combo.id = QStringLiteral("k1");
    combo.name = QStringLiteral("Morning Box");
    std::size_t announced = 0;
    auto subscription
        = h.container->read(state::realtimeBusProvider)
              ->listenInvalidations([&](const state::RealtimeBus::Prefixes &) { ++announced; });
    list->remove(combo);
    settle();
    auto *confirm = h.window.findChild<kit::DashConfirmDialog *>();
    ASSERT_TRUE(confirm);
    static_cast<kit::DashButton *>(confirm->confirmButton())->activate();
    settle();
    // The request did go out once, so the missing announcement below comes from the refusal and
    // not from a delete that was never sent.
    EXPECT_EQ(h.sent(QStringLiteral("DELETE"), QStringLiteral("/menu-items/k1")).size(), 1u);
    // A refused delete changed nothing on the service, so nobody may be told to read again, and
    // the three rows stay as they were.
    EXPECT_EQ(announced, 0u);
    EXPECT_EQ(list->shownRows(), 3);
}

} // namespace combos_tests
} // namespace velto::offers
