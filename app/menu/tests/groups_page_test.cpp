/*
 * Runs the groups page against canned HTTP routes and checks what it shows, what it sends and
 * which dialogs it opens. GroupsHarness holds the groups the service would answer with, a fake
 * navigator for the address, and a stub in place of the editor that records its arguments. A test
 * fills the groups and routes first, opens the page, then acts on rows or the address and calls
 * settle() before looking at the outcome. The later tests go on into the usage dialog, and the
 * last one puts the real editor in place of the stub. Recorded requests, toasts and the address
 * are the evidence in most checks, because the canned service mostly keeps its answers whatever is
 * sent to it.
 */
#include "menu/data/group_queries.h"
#include "menu/data/tests/scale_rule.h"
#include "menu/group_editor.h"
#include "menu/group_usage_dialog.h"
#include "menu/groups_page.h"
#include "menu/reorder_list.h"
#include "menu/tests/menu_fixture.h"
#include "pages/testing/held.h"
#include "state/i18n/providers.h"

#include "kit/buttons.h"
#include "kit/overlays.h"
#include "state/data/header_transport.h"

#include "api/client/menu_studio.h"
#include "api/exception.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

using pages::testing::FakeNavigator;
using pages::testing::settle;
using testing::groupJson;
using testing::jsonList;

// Holds the read capability without the edit one. The harness grants both when a test passes no
// capabilities.
const QList<QString> kReader{QStringLiteral("menu.items.read")};

// One request by the page to open an editor: the arguments it passed and the route it got back.
struct Opened
{
    GroupEditorArgs args;
    // Guarded, so it turns null if the route is destroyed on closing instead of dangling in the
    // list.
    QPointer<kit::DashOverlayRoute> route;
};

// The route handlers capture this and read the members at request time, so a test may change
// groups, failingPatch or a route after construction and the next request sees it.
struct GroupsHarness : testing::MenuFixture
{
    // Each entry is one group already written as JSON. Neither PATCH nor DELETE changes it, so a
    // list read again gives the order the test first stored.
    std::vector<std::string> groups;
    std::shared_ptr<FakeNavigator> navigator;
    GroupsPage *page = nullptr;
    // Grows by one for each editor asked for and is not shortened when one closes, so its size
    // tells whether something was opened twice.
    std::vector<Opened> opened;
    // The PATCH of this index (counted from 0) fails.
    std::optional<int> failingPatch;
    // Counts PATCHes over all groups together, not per group.
    int patches = 0;

    // Without caps the user may read and edit. The address is where the navigator starts, so a
    // query such as ?edit=g2 is already there when the page is built.
    explicit GroupsHarness(std::optional<QList<QString>> caps = std::nullopt,
                           const QString &address = QStringLiteral("/menu/groups"))
        : MenuFixture(caps ? *caps
                           : QList<QString>{QStringLiteral("menu.items.read"),
                                            QStringLiteral("menu.items.edit")})
        , navigator(std::make_shared<FakeNavigator>(address))
    {
        routes[QStringLiteral("GET /modifier-groups")] = [this](const api::ApiRequest &) {
            return state::testing::jsonAnswer(jsonList(groups));
        };
        // Answers 204 but leaves g2 in groups. A test of deletion therefore looks at the request
        // and at the list being read again, not at the row going away.
        routes[QStringLiteral("DELETE /modifier-groups/g2")]
            = [](const api::ApiRequest &) { return state::testing::jsonAnswer("null", 204); };
        // The same two routes for each id a test here lists, including the group that the page
        // leaves out.
        for (const char *id : {"g1", "g2", "g3", "g4", "hidden"}) {
            const QString path = QStringLiteral("/modifier-groups/") + QLatin1String(id);
            routes[QStringLiteral("PATCH ") + path] = [this](const api::ApiRequest &request) {
                // Taken before the check, so a refused PATCH uses up its index too. With
                // failingPatch = 1 the first PATCH (index 0) is answered and the second throws; an
                // empty failingPatch equals no index.
                const int index = patches++;
                if (failingPatch == index)
                    throw api::ApiException(422, std::nullopt, QStringLiteral("Sort refused"));
                (void)request;
                // The same g1 body goes back for every id, so checks on a reorder must rest on the
                // requests sent and the order shown, not on this answer.
                return state::testing::jsonAnswer(groupJson("g1", "Patched", 0));
            };
            // An empty usage list is still a known usage. A test that needs it unknown has to
            // erase this route.
            routes[QStringLiteral("GET ") + path + QStringLiteral("/usage")]
                = [](const api::ApiRequest &) { return state::testing::jsonAnswer("[]"); };
        }
    }
    // Set groups and any special route before calling this, since the page reads the list on
    // opening.
    void openPage(const QString &language = QStringLiteral("en"))
    {
        open(language);
        page = new GroupsPage(
            *container, navigator,
            [this](QWidget *context, platform::ProviderContainer &, GroupEditorArgs args) {
                // A bare route takes the editor's place: it gives the page something to wait on
                // and lets a test close it with pop(), without building the editor.
                auto *route = new kit::DashOverlayRoute(context);
                opened.push_back({std::move(args), route});
                return route;
            });
        show(page);
    }
    // Taken from the page and not from groups, so it also shows an order the service has not
    // confirmed yet.
    [[nodiscard]] QStringList shownIds() const
    {
        QStringList ids;
        for (const api::GroupOut &group : page->shown())
            ids << group.id;
        return ids;
    }
    // Path and body of each PATCH in the order sent. It reads the transport's record, so a PATCH
    // that was refused is in it as well.
    [[nodiscard]] std::vector<std::pair<QString, std::string>> patchBodies() const
    {
        std::vector<std::pair<QString, std::string>> out;
        for (const api::ApiRequest &request : transport->requests) {
            if (request.method == QStringLiteral("PATCH"))
                out.emplace_back(request.path, pages::testing::bodyOf(request));
        }
        return out;
    }
    // A running total. Tests note it before an action and compare afterwards to show that the list
    // was fetched again.
    [[nodiscard]] int groupReads() const
    {
        return int(sent(QStringLiteral("GET"), QStringLiteral("/modifier-groups")).size());
    }
    // Null when no surface is open or when the top one is not a confirm dialog, so tests assert on
    // it before pressing its buttons.
    [[nodiscard]] kit::DashConfirmDialog *confirm()
    {
        return qobject_cast<kit::DashConfirmDialog *>(topSurface());
    }
    // Opens the page and g1's usage dialog from its row's link, once its usage is read again.
    GroupUsageDialog *openUsage()
    {
        openPage();
        container->invalidate(groupUsageProvider(QStringLiteral("g1")));
        // The usage has to arrive before the link is pressed, because a link whose usage is not
        // known yet opens nothing.
        settle();
        page->row(QStringLiteral("g1"))->usageLink()->activate();
        settle();
        // The dialog may be the top surface itself or sit inside it, so both are tried. With no
        // surface at all the result is null.
        QWidget *top = topSurface();
        auto *dialog = top ? top->findChild<GroupUsageDialog *>() : nullptr;
        return dialog ? dialog : dynamic_cast<GroupUsageDialog *>(top);
    }
};

// The groups read again in vain stayed listed unmarked: a line over them says they are kept from an
// earlier answer, with the time and Retry, in either language, after a 500 or a 403.
TEST(GroupsPage, GroupsKeptFromAnEarlierAnswerAfterAFailedReadAreMarked)
{
    for (const auto &[language, status] :
         {std::pair{"en", 500}, std::pair{"ar", 500}, std::pair{"en", 403}}) {
        SCOPED_TRACE(std::string(language) + " " + std::to_string(status));
        GroupsHarness h;
        h.groups = {groupJson("g1", "Milk", 0), groupJson("g2", "Syrups", 1)};
        // Wrapped before the page opens, so the first read already passes through the switch. It
        // succeeds until failWith stores a status, which gives the page an earlier answer to keep.
        const auto failing = pages::testing::failable(h, QStringLiteral("GET /modifier-groups"));
        h.openPage(QString::fromLatin1(language));
        ASSERT_EQ(h.shownIds(), (QStringList{QStringLiteral("g1"), QStringLiteral("g2")}));
        // Gives the shared check its hooks: how to make the read fail, how to start it again, how
        // to count it and what must still be listed afterwards.
        pages::testing::HeldRead read;
        read.root = [&h]() -> QWidget * { return h.page; };
        read.failWith = [failing](int status) { *failing = status; };
        read.readAgain = [&h] {
            // The key has to equal the one the page watches, or its list would not be read again.
            h.container->invalidate(modifierGroupsProvider(GroupsKey{true, *h.scope.orgId}));
        };
        read.expectShown = [&h] {
            EXPECT_EQ(h.shownIds(), (QStringList{QStringLiteral("g1"), QStringLiteral("g2")}));
        };
        read.sent = [&h] { return std::size_t(h.groupReads()); };
        pages::testing::expectHeldAfterFailedRead(read, h.container->read(state::tProvider),
                                                  status);
    }
}

TEST(GroupsPage, AUserWhoMayNotEditGetsNoEditingControlsButReadsEveryGroup)
{
    GroupsHarness h(kReader, QStringLiteral("/menu/groups?edit=new"));
    h.groups = {groupJson("g1", "Milk", 0), groupJson("g2", "Beans", 1)};
    h.openPage();
    EXPECT_EQ(h.shownIds(), (QStringList{"g1", "g2"}));
    EXPECT_EQ(h.page->newButton(), nullptr);
    // "new" opens nothing for a reader.
    EXPECT_TRUE(h.opened.empty());
    GroupRow *row = h.page->row(QStringLiteral("g1"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->handle(), nullptr);
    EXPECT_EQ(row->upButton(), nullptr);
    EXPECT_EQ(row->editButton(), nullptr);
    EXPECT_EQ(row->deleteButton(), nullptr);

    // The row still opens the editor, read-only, through the address.
    static_cast<kit::DashPressable *>(row->nameArea())->activate();
    // Pressing the name changes the address, and the page opens the editor in answer to that. The
    // checks below cover both halves.
    settle();
    EXPECT_EQ(h.navigator->current.queryValue(QStringLiteral("edit")), QStringLiteral("g1"));
    ASSERT_EQ(h.opened.size(), 1u);
    EXPECT_TRUE(h.opened[0].args.readOnly);
    ASSERT_TRUE(h.opened[0].args.group);
    EXPECT_EQ(h.opened[0].args.group->id, QStringLiteral("g1"));
}

TEST(GroupsPage, AGroupWithoutAnAddOnTypeIsNeitherListedNorOpenedFromTheAddress)
{
    GroupsHarness h(std::nullopt, QStringLiteral("/menu/groups?edit=hidden"));
    // The last argument is the add-on type. Empty here, it keeps the group out of the list
    // although the service returns it.
    h.groups = {groupJson("g1", "Milk", 0), groupJson("hidden", "Item only", 1, "")};
    h.openPage();
    EXPECT_EQ(h.shownIds(), (QStringList{"g1"}));
    EXPECT_TRUE(h.opened.empty());
    // The value stays in the address; the page does nothing for an id it does not list.
    EXPECT_EQ(h.navigator->current.queryValue(QStringLiteral("edit")), QStringLiteral("hidden"));
}

TEST(GroupsPage, AReorderPatchesOnlyTheGroupsWhoseStoredSortDiffersFromTheirNewIndex)
{
    struct Case
    {
        const char *name;
        std::vector<int> sorts;
        int from;
        int to;
        std::vector<std::pair<QString, std::string>> expected;
    };
    // First case: moving index 1 to 0 gives g2, g1, g3, g4; g2 goes from 1 to 0, g1 from 0 to 1,
    // and the others already match. Second case: moving 3 to 2 gives g1, g2, g4, g3; g1 keeps 0,
    // while 5, 7 and 6 become 1, 2 and 3. So g2 is patched although its place did not change.
    const std::vector<Case> cases{
        {"neighbours swap",
         {0, 1, 2, 3},
         1,
         0,
         {{"/modifier-groups/g2", R"({"sort":0})"}, {"/modifier-groups/g1", R"({"sort":1})"}}},
        {"gapped sorts are renumbered",
         {0, 5, 6, 7},
         3,
         2,
         {{"/modifier-groups/g2", R"({"sort":1})"},
          {"/modifier-groups/g4", R"({"sort":2})"},
          {"/modifier-groups/g3", R"({"sort":3})"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GroupsHarness h;
        for (int i = 0; i < 4; ++i) {
            const std::string id = "g" + std::to_string(i + 1);
            h.groups.push_back(groupJson(id, "Group " + id, c.sorts[std::size_t(i)]));
        }
        h.openPage();
        h.page->move(c.from, c.to);
        settle();
        // Compares the order of the PATCHes too: they go out from the top of the new list
        // downwards.
        EXPECT_EQ(h.patchBodies(), c.expected);
        // One toast for the whole reorder, however many PATCHes it took.
        EXPECT_EQ(h.toastsOf(kit::DashToastKind::Success), 1);
    }
}

TEST(GroupsPage, MoveButtonsFollowThePositionAndAreAllDisabledWhileAReorderIsStored)
{
    GroupsHarness h;
    h.groups = {groupJson("g1", "A", 0), groupJson("g2", "B", 1), groupJson("g3", "C", 2)};
    h.openPage();
    GroupRow *first = h.page->row(QStringLiteral("g1"));
    GroupRow *middle = h.page->row(QStringLiteral("g2"));
    GroupRow *last = h.page->row(QStringLiteral("g3"));
    EXPECT_FALSE(first->upButton()->isEnabled());
    EXPECT_TRUE(first->downButton()->isEnabled());
    EXPECT_TRUE(middle->upButton()->isEnabled());
    EXPECT_TRUE(middle->downButton()->isEnabled());
    EXPECT_FALSE(last->downButton()->isEnabled());

    // No settle() follows at once, on purpose: the checks up to the next one look at the page
    // while the PATCHes are still under way.
    middle->upButton()->activate();
    // Stored but not yet answered: the new order shows and nothing can be moved or dragged.
    EXPECT_TRUE(h.page->busy());
    EXPECT_EQ(h.shownIds(), (QStringList{"g2", "g1", "g3"}));
    for (const QString &id : {QStringLiteral("g1"), QStringLiteral("g2"), QStringLiteral("g3")}) {
        // Looked up again by id, so the check does not depend on the row widgets surviving the
        // reorder.
        GroupRow *row = h.page->row(id);
        EXPECT_FALSE(row->upButton()->isEnabled());
        EXPECT_FALSE(row->downButton()->isEnabled());
        EXPECT_FALSE(row->handle()->isEnabled());
    }
    settle();
    EXPECT_FALSE(h.page->busy());
    EXPECT_TRUE(h.page->row(QStringLiteral("g2"))->downButton()->isEnabled());
}

TEST(GroupsPage, AFailedPatchStopsTheRestPutsBackTheStoredOrderAndFetchesTheListAgain)
{
    GroupsHarness h;
    h.groups = {groupJson("g1", "A", 0), groupJson("g2", "B", 1), groupJson("g3", "C", 2)};
    h.openPage();
    // Noted after opening, so the page's first read does not count as the refetch.
    const int readsBefore = h.groupReads();
    h.failingPatch = 1;
    // C to the top: C, A, B needs three patches; the second fails.
    h.page->move(2, 0);
    settle();
    // The new order wants g3 at 0, g1 at 1 and g2 at 2. The PATCH for g3 is answered, the one for
    // g1 is refused, and the one for g2 is not sent.
    ASSERT_EQ(h.patchBodies().size(), 2u);
    EXPECT_EQ(h.patchBodies()[0].first, QStringLiteral("/modifier-groups/g3"));
    // The harness still holds the sorts 0, 1, 2, so both putting back the old order and reading
    // the list again lead to g1, g2, g3.
    EXPECT_EQ(h.shownIds(), (QStringList{"g1", "g2", "g3"}));
    EXPECT_EQ(h.toasts().back(),
              std::make_pair(kit::DashToastKind::Error, QStringLiteral("Sort refused")));
    EXPECT_EQ(h.toastsOf(kit::DashToastKind::Success), 0);
    EXPECT_GT(h.groupReads(), readsBefore);
    EXPECT_FALSE(h.page->busy());
}

TEST(GroupsPage, ClosingTheEditorOpenedFromTheAddressRemovesEditAndKeepsTheOtherValues)
{
    GroupsHarness h(std::nullopt, QStringLiteral("/menu/groups?tab=a&edit=g2"));
    h.groups = {groupJson("g1", "A", 0), groupJson("g2", "B", 1)};
    h.openPage();
    ASSERT_EQ(h.opened.size(), 1u);
    EXPECT_FALSE(h.opened[0].args.readOnly);
    EXPECT_EQ(h.opened[0].args.group->id, QStringLiteral("g2"));
    // An existing group gets the callback for managing its items. A new one, checked at the end of
    // this test, does not.
    EXPECT_TRUE(h.opened[0].args.onManageItems);
    // Closes the route directly, as the editor would on leaving; the page has to notice and clean
    // up the address.
    h.opened[0].route->pop();
    settle();
    EXPECT_EQ(h.navigator->current.toString(), QStringLiteral("/menu/groups?tab=a"));
    // Opened once, not again on later builds.
    EXPECT_EQ(h.opened.size(), 1u);

    // "new" opens an editor without a group or usage.
    h.page->newButton()->activate();
    settle();
    ASSERT_EQ(h.opened.size(), 2u);
    EXPECT_FALSE(h.opened[1].args.group);
    EXPECT_FALSE(h.opened[1].args.usedOn);
    EXPECT_FALSE(h.opened[1].args.onManageItems);
}

TEST(GroupsPage, DeletingAsksFirstAndACancelSendsNothing)
{
    GroupsHarness h;
    h.groups = {groupJson("g1", "A", 0), groupJson("g2", "Beans", 1)};
    h.openPage();
    h.page->row(QStringLiteral("g2"))->deleteButton()->activate();
    settle();
    ASSERT_TRUE(h.confirm());
    static_cast<kit::DashButton *>(h.confirm()->cancelButton())->activate();
    settle();
    EXPECT_TRUE(h.sent(QStringLiteral("DELETE"), QStringLiteral("/modifier-groups/g2")).empty());

    // Counted after the cancel, so any increase below comes from the confirmed deletion.
    const int readsBefore = h.groupReads();
    h.page->row(QStringLiteral("g2"))->deleteButton()->activate();
    settle();
    ASSERT_TRUE(h.confirm());
    static_cast<kit::DashButton *>(h.confirm()->confirmButton())->activate();
    settle();
    EXPECT_EQ(h.sent(QStringLiteral("DELETE"), QStringLiteral("/modifier-groups/g2")).size(), 1u);
    EXPECT_EQ(h.toastsOf(kit::DashToastKind::Success), 1);
    EXPECT_GT(h.groupReads(), readsBefore);
}

TEST(GroupsPage, TheUsageLinkWaitsForTheUsageAndOpensTheUsageDialogOnceKnown)
{
    GroupsHarness h;
    h.groups = {groupJson("g1", "Milk", 0)};
    // With its route gone the usage of g1 stays unknown, which keeps the link at its placeholder
    // label.
    h.routes.erase(QStringLiteral("GET /modifier-groups/g1/usage"));
    h.openPage();
    kit::DashButton *link = h.page->row(QStringLiteral("g1"))->usageLink();
    EXPECT_EQ(link->label(), QStringLiteral("…"));
    link->activate();
    settle();
    EXPECT_EQ(h.topSurface(), nullptr);

    h.answer(QStringLiteral("GET /modifier-groups/g1/usage"),
             R"([{"item_id":"i1","item_name":"Latte","is_required":true,"item_is_active":true,)"
             R"("included_option_count":2,"min_selections":0,"warnings":[]},)"
             R"({"item_id":"i2","item_name":"Mocha","is_required":false,"item_is_active":true,)"
             R"("included_option_count":2,"min_selections":0,"warnings":[]}])");
    // The new answer is not picked up by itself: the provider has to be invalidated before it asks
    // again.
    h.container->invalidate(groupUsageProvider(QStringLiteral("g1")));
    settle();
    // Read through the pointer taken before the usage was known, so the row must update its link
    // in place and not replace it.
    EXPECT_EQ(link->label(), QStringLiteral("Used on 2 items"));
    link->activate();
    settle();
    QWidget *top = h.topSurface();
    EXPECT_TRUE(dynamic_cast<GroupUsageDialog *>(top)
                || (top && top->findChild<GroupUsageDialog *>()));
}

TEST(GroupsPage, BadgesAndTheArabicDeleteTitleNameTheGroupInTheLanguageShown)
{
    GroupsHarness h;
    // After the type come the Arabic name, the number of options and the active flag. They account
    // for the two badges and the name in the delete title below.
    h.groups = {groupJson("g1", "Milk", 0, "milk", "حليب", 3, false)};
    h.openPage(QStringLiteral("ar"));
    GroupRow *row = h.page->row(QStringLiteral("g1"));
    ASSERT_TRUE(row);
    const QStringList badges = row->badgeTexts();
    EXPECT_TRUE(badges.contains(QStringLiteral("3 خيارات"))) << badges.join('|').toStdString();
    EXPECT_TRUE(badges.contains(QStringLiteral("غير نشط")));
    row->deleteButton()->activate();
    settle();
    ASSERT_TRUE(h.confirm());
    QStringList headings;
    // Headings are told from other labels by their accessible description. Comparing the whole
    // list also requires that there is exactly one.
    for (QLabel *label : h.confirm()->findChildren<QLabel *>()) {
        if (label->accessibleDescription() == QStringLiteral("heading"))
            headings << label->text();
    }
    EXPECT_EQ(headings, QStringList{QStringLiteral("حذف حليب؟")});
}

// The usage list was two rows tall for fifty items (sized before the dialog joined its window) and
// a search kept the scroll of the list before it.
TEST(GroupsPage, TheUsageListIsTallWithinTheDialogAndASearchStartsAtItsTop)
{
    GroupsHarness h;
    h.groups = {groupJson("g1", "Milk", 0)};
    std::string items = "[";
    std::string usage = "[";
    for (int i = 0; i < 50; ++i) {
        const std::string id = "i" + std::to_string(i);
        // Numbered from 100, so each name has three digits and the query "Item 14" finds Item 140
        // to Item 149, ten of the fifty. Counted from 0 it would find a single item.
        const std::string name = "Item " + std::to_string(100 + i);
        items += std::string(i ? "," : "") + R"({"id":")" + id + R"(","name":")" + name
                 + R"(","name_translations":{},"description_translations":{},"is_active":true,)"
                 + R"("org_id":"org","base_price":100,"created_at":"2026-01-01T00:00:00Z",)"
                 + R"("updated_at":"2026-01-01T00:00:00Z"})";
        usage += std::string(i ? "," : "") + R"({"item_id":")" + id + R"(","item_name":")" + name
                 + R"(","is_required":false,"item_is_active":true,"included_option_count":1,)"
                 + R"("min_selections":0,"warnings":[]})";
    }
    items += "]";
    usage += "]";
    h.answer(QStringLiteral("GET /menu-items"), items);
    h.answer(QStringLiteral("GET /modifier-groups/g1/usage"), usage);
    GroupUsageDialog *dialog = h.openUsage();
    ASSERT_NE(dialog, nullptr);
    // The same fifty ids come from the menu and from the usage, and each must be listed once, not
    // twice.
    ASSERT_EQ(dialog->listed().size(), 50);
    // Far more than two rows, and within the dialog's body: the body scrolled beside the list.
    EXPECT_GT(dialog->listHeight(), h.window.height() / 3);
    EXPECT_LE(dialog->listHeight(), h.window.height() / 2);
    auto *scroll = dialog->findChild<QScrollArea *>(QStringLiteral("group-usage-box"));
    ASSERT_NE(scroll, nullptr);
    // Walks up through every ancestor: a scroll area around the list must have nothing to scroll,
    // so the list is the one part that moves.
    for (QWidget *up = scroll->parentWidget(); up; up = up->parentWidget())
        if (auto *outer = qobject_cast<QScrollArea *>(up)) {
            EXPECT_EQ(outer->verticalScrollBar()->maximum(), 0);
        }
    // Scrolled to the end first, and checked to have moved, because otherwise the final check for
    // 0 would pass without proving anything.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    ASSERT_GT(scroll->verticalScrollBar()->value(), 0);
    dialog->setQuery(QStringLiteral("Item 14"));
    settle();
    EXPECT_EQ(dialog->listed().size(), 10);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
}

// The menu's items i0, i1, … named "Item 0", "Item 1", …, active.
std::string numberedItems(int count)
{
    // Commas go before each item but the first, so a count of 0 gives a valid empty array and a
    // count of 2 gives i0 and i1.
    std::string items = "[";
    for (int i = 0; i < count; ++i)
        items += std::string(i ? "," : "") + R"({"id":"i)" + std::to_string(i)
                 + R"(","name":"Item )" + std::to_string(i)
                 + R"(","name_translations":{},"description_translations":{},"is_active":true,)"
                 + R"("org_id":"org","base_price":100,"created_at":"2026-01-01T00:00:00Z",)"
                 + R"("updated_at":"2026-01-01T00:00:00Z"})";
    return items + "]";
}

// Apply writes each newly ticked item on its own: one that fails does not hold back the next, the
// failures are told once, counted, naming the first item with its reason, and the dialog stays.
// Cancel with ticks not applied asks first.
TEST(GroupsPage, TheUsageApplyGoesOnPastAFailedItemAndTellsTheFailuresOnce)
{
    GroupsHarness h;
    h.groups = {groupJson("g1", "Milk", 0)};
    h.answer(QStringLiteral("GET /menu-items"), numberedItems(3));
    // i0 is attached already, which leaves i1 and i2 as the items to tick.
    h.answer(QStringLiteral("GET /modifier-groups/g1/usage"),
             R"([{"item_id":"i0","item_name":"Item 0","is_required":false,"item_is_active":true,)"
             R"("included_option_count":1,"min_selections":0,"warnings":[]}])");
    // Applying reads an item's studio data before writing its groups, so a refusal here fails the
    // item before any PUT and no PUT route is needed.
    for (const char *id : {"i1", "i2"})
        h.routes[QStringLiteral("GET /menu-items/") + QLatin1String(id) + QStringLiteral("/studio")]
            = [](const api::ApiRequest &) -> api::ApiResponse {
            throw api::ApiException(409, std::nullopt, QStringLiteral("Item is locked"));
        };
    GroupUsageDialog *dialog = h.openUsage();
    ASSERT_NE(dialog, nullptr);
    // Turns null once the dialog is destroyed, which is how the test tells staying open from
    // closing.
    QPointer<GroupUsageDialog> alive(dialog);
    dialog->toggle(QStringLiteral("i1"));
    dialog->toggle(QStringLiteral("i2"));
    settle();

    dialog->cancelButton()->activate();
    settle();
    ASSERT_TRUE(alive) << "left without asking";
    // Taken from the translations, so the button is found by the text the dialog really shows.
    const QString stay
        = h.container->read(state::tProvider)(QStringLiteral("common.forms.keepEditing"));
    for (kit::DashButton *button : h.window.findChildren<kit::DashButton *>())
        if (button->isVisible() && button->label() == stay) {
            button->activate();
            break;
        }
    settle();
    ASSERT_TRUE(alive);

    dialog->applyChanges();
    settle();
    // Exactly one read per item: i2 was tried although i1 had failed, and neither was tried again
    // within the same apply.
    for (const char *id : {"i1", "i2"})
        EXPECT_EQ(h.sent(QStringLiteral("GET"), QStringLiteral("/menu-items/") + QLatin1String(id)
                                                    + QStringLiteral("/studio"))
                      .size(),
                  1u)
            << id;
    ASSERT_TRUE(alive);
    // Told once: how many went through, how many failed and why the first did.
    const auto errors = h.toasts();
    ASSERT_EQ(h.toastsOf(kit::DashToastKind::Error), 1);
    // Both ticked items fail, hence 0 and 2. The description names i1, the first of them.
    EXPECT_EQ(errors.back().second, QStringLiteral("0 saved, 2 failed"));
    EXPECT_EQ(kit::DashToastLayer::of(&h.window, false)->entries().back()->description,
              QStringLiteral("Item 1: Item is locked"));
}

// An apply whose second item's write could not go through: the first is not sent again, the
// second goes again under the key it first went with, and its tick is not lost when the usage
// read again after the first write comes back without it.
TEST(GroupsPage, TheUsageApplyRetriesOnlyWhatFailedUnderItsKey)
{
    GroupsHarness h;
    h.groups = {groupJson("g1", "Milk", 0)};
    h.answer(QStringLiteral("GET /menu-items"), numberedItems(2));
    // The service's usage: items whose write went through.
    auto attached = std::make_shared<QStringList>();
    h.routes[QStringLiteral("GET /modifier-groups/g1/usage")]
        = [attached](const api::ApiRequest &) {
              std::string usage = "[";
              for (const QString &id : *attached)
                  usage += std::string(usage.size() > 1 ? "," : "") + R"({"item_id":")"
                           + id.toStdString() + R"(","item_name":"x","is_required":false,)"
                           + R"("item_is_active":true,"included_option_count":1,)"
                           + R"("min_selections":0,"warnings":[]})";
              return state::testing::jsonAnswer(usage + "]");
          };
    // Spent by i1 alone: its first PUT throws, its second goes through.
    int failuresLeft = 1;
    for (const char *id : {"i0", "i1"}) {
        const QString path = QStringLiteral("/menu-items/") + QLatin1String(id);
        // Serialised from the client's own type, so the answer has the shape the client parses.
        api::StudioAggregate studio;
        studio.id = QLatin1String(id);
        studio.name = QStringLiteral("Item");
        studio.orgId = QStringLiteral("org");
        const std::string studioJson = boost::json::serialize(studio.toJson());
        h.answer(QStringLiteral("GET ") + path + QStringLiteral("/studio"), studioJson);
        h.routes[QStringLiteral("PUT ") + path + QStringLiteral("/modifier-groups")]
            = [attached, id = QString::fromLatin1(id), studioJson,
               &failuresLeft](const api::ApiRequest &) -> api::ApiResponse {
            if (id == u"i1" && failuresLeft > 0) {
                --failuresLeft;
                // Thrown before the id is added, so the usage read afterwards does not list i1.
                throw api::ApiException(503, std::nullopt, QStringLiteral("Busy, try again"));
            }
            *attached << id;
            return state::testing::jsonAnswer(studioJson);
        };
    }
    GroupUsageDialog *dialog = h.openUsage();
    ASSERT_NE(dialog, nullptr);
    QPointer<GroupUsageDialog> alive(dialog);
    dialog->toggle(QStringLiteral("i0"));
    dialog->toggle(QStringLiteral("i1"));
    settle();
    // The idempotency keys of an item's PUTs, in the order sent. The size of the list is also the
    // number of writes.
    const auto puts = [&h](const char *id) {
        QStringList keys;
        for (const api::ApiRequest &request :
             h.sent(QStringLiteral("PUT"), QStringLiteral("/menu-items/") + QLatin1String(id)
                                               + QStringLiteral("/modifier-groups")))
            keys << request.headers.value(state::kIdempotencyHeader);
        return keys;
    };

    dialog->applyChanges();
    settle();
    ASSERT_TRUE(alive);
    EXPECT_EQ(h.toasts().back().second, QStringLiteral("1 saved, 1 failed"));
    EXPECT_EQ(kit::DashToastLayer::of(&h.window, false)->entries().back()->description,
              QStringLiteral("Item 1: Busy, try again"));
    EXPECT_EQ(*attached, QStringList{QStringLiteral("i0")});
    // The usage read again after the first write; the failed tick stands.
    EXPECT_TRUE(dialog->checkbox(QStringLiteral("i1"))->value());
    EXPECT_TRUE(dialog->applyButton()->isEnabled());

    dialog->applyChanges();
    settle();
    // Still one write for i0 after two applies.
    EXPECT_EQ(puts("i0").size(), 1);
    const QStringList retried = puts("i1");
    ASSERT_EQ(retried.size(), 2);
    EXPECT_FALSE(retried[0].isEmpty());
    // The same key lets the service recognise the second write as a repeat of the first, in case
    // that one had been carried out after all.
    EXPECT_EQ(retried[1], retried[0]);
    // Keys belong to one item's write, not to the apply as a whole.
    EXPECT_NE(puts("i0").front(), retried[0]);
    EXPECT_FALSE(alive) << "stayed open once every write went through";
}

// The real editor opened by pressing a group's name: an option priced per size builds its grid
// while the dialog is not yet under the window.
TEST(GroupsPage, PressingTheNameOfAGroupWithAPerSizeOptionOpensTheRealEditor)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        GroupsHarness h;
        std::string sized = groupJson("g2", "Milk", 1, "extras", {}, 1);
        // The group's own sort is 1, so the first "sort":0 in the text is that of its option, and
        // the recipe lands inside the option. With a group sort of 0 the search could hit the
        // group instead. The inserted text ends in a comma to keep the JSON valid.
        sized.insert(sized.find("\"sort\":0"),
                     R"("recipe":[{"ingredient_id":"i1","ingredient_name":"Milk","quantity":1,)"
                     R"("size_label":"Large","unit":"ml","usable_quantity":1}],)");
        h.groups = {groupJson("g1", "A", 0), sized};
        h.open(language);
        // Built here and not through openPage(), which would install the recording stub in place
        // of the real editor.
        h.page
            = new GroupsPage(*h.container, h.navigator,
                             [](QWidget *at, platform::ProviderContainer &c, GroupEditorArgs args) {
                                 // The scaling rule is handed in through the arguments, so it must
                                 // be set before they are moved into the dialog.
                                 args.scaleQty = testing::kScaleQty;
                                 return showGroupEditorDialog(at, c, std::move(args));
                             });
        h.show(h.page);
        settle();
        // A real mouse press, so the way from the widget's event handling to the address is
        // covered too, unlike with activate().
        QTest::mouseClick(h.page->row(QStringLiteral("g2"))->nameArea(), Qt::LeftButton);
        settle();
        EXPECT_EQ(h.navigator->current.toString(), QStringLiteral("/menu/groups?edit=g2"));
        QWidget *top = h.topSurface();
        ASSERT_TRUE(top);
        auto *editor = qobject_cast<GroupEditorDialog *>(top);
        if (!editor)
            editor = top->findChild<GroupEditorDialog *>();
        ASSERT_TRUE(editor);
        // Finding the grid shows that the per-size option was recognised and its grid built, not
        // just that the dialog opened.
        EXPECT_NE(editor->findChild<QWidget *>(QStringLiteral("label-grid")), nullptr);
    }
}

} // namespace
} // namespace velto::menu
