// The rewards tab against the demo service (Oakrun's stamps programme and its five seeded
// rewards): rows edited, added and removed and saved so that a re-read shows them, bad costs held
// at their row with nothing sent, an item switched off or gone from the menu, a branch that shows
// the organisation's list saving it as its own, an edit kept through someone else's change, the
// earning items of a stamps programme, and a user who may only read.
#include "settings/loyalty_page.h"
#include "settings/loyalty_rewards_pane.h"

#include "pages/form_lines.h"
#include "pages/testing/area_fixture.h"

#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/save_bar.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "settings/data/loyalty_reads.h"
#include "shell/services.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "mock/persona.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/selling/tests/test_support.h"
#include "mock/server.h"
#include "platform/testing/run_task.h"

#include <QLabel>
#include <QMainWindow>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::settings {
namespace {

using pages::testing::bodyOf;
using pages::testing::choose;
using pages::testing::settle;
namespace json = boost::json;

// The default for a harness. The reader test passes loyalty.read alone and gets the same rows
// without the picker, the bins and the save bar.
const QList<QString> kOwnerRights{QStringLiteral("loyalty.read"), QStringLiteral("loyalty.use")};

// Ids are worked out from the seed's own key, so they equal the ids in the service's answers and
// in the menu read. The key is a UTF-16 literal such as u"latte".
QString seededMenuItemId(const char16_t *key)
{
    return mock::MockSeed::menuItemId(QStringView(key));
}

// One harness serves one opened page. The sets and flags below are read when a request arrives, so
// a test sets them before open() to have the page's first reads see them.
struct LrtHarness : pages::testing::AreaFixture
{
    // The page is its child and central widget, so the page pointer below is not owning and is
    // good only while the window lives. As a member of the derived struct, the window is destroyed
    // before the fixture parts it inherits.
    QMainWindow window;
    std::shared_ptr<mock::MockServer> server;
    mock::selling::SellingRules rules = mock::selling::testing::localRules();
    LoyaltyPage *page = nullptr;
    // What the menu read says of an item beside the demo's table: switched off, or deleted.
    QSet<QString> switchedOff;
    // These ids stay in the menu answer and gain a deleted_at, so the form still learns the item's
    // name but sees it as gone.
    QSet<QString> deleted;
    bool earningFails = false;
    // The earning list's save is refused this many times.
    int earningRefusals = 0;

    // No branch means the organisation's own list: stored() then reads without a branch_id and the
    // form sends null for it. With a branch, both carry its id.
    explicit LrtHarness(std::optional<QString> branch = std::nullopt,
                        QList<QString> caps = kOwnerRights)
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("settings")))
        , server(std::make_shared<mock::MockServer>(std::make_shared<mock::MockContext>(
              mock::MockClock(), std::nullopt, mock::selling::testing::sharedTestSeed())))
    {
        capabilities = std::move(caps);
        mock::selling::registerSellMocks(*server, server->context().db(), rules);
        server->setPersona(mock::Persona::Owner);
        scope.orgId = mock::SeedIds::oakrunOrg();
        scope.branchId = std::move(branch);
        // The checks run in order: the menu read is made up here, then the two earning faults, and
        // everything else goes to the demo service. The handler holds this, so a harness must stay
        // where it was built.
        transport->handler = [this](const api::ApiRequest &request) {
            if (request.method == QLatin1String("GET")
                && request.path == QLatin1String("/menu-items"))
                return menuAnswer();
            // Only the read fails. A PUT to the same path would still go through and be counted,
            // so a test that finds none knows that the form held it back.
            if (earningFails && request.method == QLatin1String("GET")
                && request.path == QLatin1String("/loyalty/earning-items")) {
                api::ApiResponse failed;
                failed.status = 500;
                return failed;
            }
            // The refusal comes before the service is reached, so nothing is stored. With a count
            // of 1 the first PUT gets 422 and the second is answered by the service.
            if (earningRefusals > 0 && request.method == QLatin1String("PUT")
                && request.path == QLatin1String("/loyalty/earning-items")) {
                --earningRefusals;
                api::ApiResponse refused;
                refused.status = 422;
                refused.body = R"({"detail":"That item cannot earn"})";
                return refused;
            }
            return platform::testing::runTask(server->send(request));
        };
    }
    // The organisation's menu items as the menu read gives them, from the demo's table.
    api::ApiResponse menuAnswer() const
    {
        json::array menu;
        for (const mock::MockRow &row :
             server->context().db().table(QStringLiteral("menu_items")).rows()) {
            const json::object &item = *row;
            const json::value *org = item.if_contains("org_id");
            // Rows with no organisation, or with another one, are left out, so the picker cannot
            // offer an item that is not Oakrun's.
            if (!org || !org->is_string()
                || QString::fromUtf8(org->get_string().c_str()) != mock::SeedIds::oakrunOrg())
                continue;
            const QString id = QString::fromUtf8(item.at("id").as_string().c_str());
            // A missing name or price gets a default, since at() throws on an absent key. The
            // is_active here comes from switchedOff alone: changing the row in the table alters
            // what the service checks, not what this menu read says.
            json::object out{{"id", item.at("id")},
                             {"name", item.contains("name") ? item.at("name") : json::value("")},
                             {"name_translations", json::object{}},
                             {"base_price",
                              item.contains("base_price") ? item.at("base_price") : json::value(0)},
                             {"is_active", !switchedOff.contains(id)},
                             {"sizes", json::array{}}};
            if (deleted.contains(id))
                out["deleted_at"] = "2026-05-01T10:00:00Z";
            menu.push_back(std::move(out));
        }
        api::ApiResponse answer;
        answer.status = 200;
        answer.body = QByteArray::fromStdString(json::serialize(menu));
        return answer;
    }
    // Shows the page with the harness's scope and language and returns its rewards pane. Scope,
    // rights and fault flags must be set before this call, as the page starts reading here.
    LoyaltyRewardsPane *open(const QString &language = QStringLiteral("en"), int width = 1280)
    {
        start(language);
        // The page reads the branch picked at the top.
        platform::testing::runTask(
            container->notifier(state::scopeProvider).setBranch(scope.branchId));
        // The container is put on the window before the page is made as its child, so it is
        // already there when the page is built.
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(width, 900);
        page = new LoyaltyPage(&window);
        window.setCentralWidget(page);
        window.show();
        settle();
        page->setTab(LoyaltyTab::Rewards);
        settle();
        settle();
        // The cast gives null when the page shows another pane or none, so callers check the
        // pointer before they use the form.
        return dynamic_cast<LoyaltyRewardsPane *>(page->pane());
    }
    // Bodies of the PUTs sent to this path since the harness was made, refused ones included. The
    // count adds up over a test: a second save is seen as size 2, not 1.
    [[nodiscard]] std::vector<json::object> puts(const char *path) const
    {
        std::vector<json::object> out;
        for (const api::ApiRequest &request :
             sent(QStringLiteral("PUT"), QString::fromLatin1(path)))
            out.push_back(json::parse(bodyOf(request)).as_object());
        return out;
    }
    // What the demo service holds now, read afresh.
    [[nodiscard]] json::object stored(const char *path) const
    {
        // The request goes straight to the server, past the transport. It is therefore not among
        // the sent requests, and the handler's made-up failures do not touch it.
        api::ApiRequest request;
        request.method = QStringLiteral("GET");
        request.path = QString::fromLatin1(path);
        if (scope.branchId)
            request.query.add(QStringLiteral("branch_id"), *scope.branchId);
        const api::ApiResponse answer = platform::testing::runTask(server->send(request));
        return json::parse(answer.body.toStdString()).as_object();
    }
    [[nodiscard]] QString text(const char *key) const
    {
        // The English table whatever language the page is in, so it suits tests that open the page
        // in English.
        return strings->table(QStringLiteral("en"))->at(QString::fromLatin1(key));
    }
    // Gives an empty string when no toast was shown, so a comparison with an expected text fails
    // plainly.
    [[nodiscard]] QString lastToast() const
    {
        const auto *layer = kit::DashToastLayer::of(page, false);
        if (!layer || layer->entries().empty())
            return {};
        return layer->entries().back()->title;
    }
};

// Works for the reward list and the earning list alike, since both answers hold items with a
// menu_item_id. The order is kept, so comparing two results checks order as well as content.
QStringList catalogueItemIds(const json::object &catalogue)
{
    QStringList out;
    for (const json::value &item : catalogue.at("items").as_array())
        out << QString::fromUtf8(item.at("menu_item_id").as_string().c_str());
    return out;
}

// The form's side of the comparison with catalogueItemIds: what the rows show against what the
// service holds.
QStringList rowItemIds(const QList<RewardRow> &rows)
{
    QStringList out;
    for (const RewardRow &row : rows)
        out << row.menuItemId;
    return out;
}

// Picks the item in the lines' select as a user does; true when that added a line.
bool pickRewardItem(pages::FormLines *lines, const QString &itemId)
{
    // The count is taken before the choice, because the line count alone decides the result. An
    // item that is not offered leaves it unchanged and gives false, which is how tests check that
    // duplicates and gone items are kept out.
    const int before = lines->rowCount();
    (void)choose(lines->picker()->select(), itemId);
    return lines->rowCount() == before + 1;
}

// False both for a child that does not exist and for one that is hidden somewhere between itself
// and root. Whether root itself is on screen does not matter.
bool childShown(QWidget *root, const QString &name)
{
    auto *widget = root->findChild<QWidget *>(name);
    return widget && widget->isVisibleTo(root);
}

TEST(LoyaltyRewardsPaneTest, RewardsAreEditedAddedAndRemovedAndARereadShowsTheSavedList)
{
    LrtHarness h;
    LoyaltyRewardsPane *pane = h.open();
    ASSERT_TRUE(pane);
    LoyaltyRewardsForm *form = pane->rewards();
    ASSERT_TRUE(form);
    const QString espresso = seededMenuItemId(u"espresso");
    const QString cookie = seededMenuItemId(u"cookie");
    // The seeded places matter to the tests below, which go by index: the espresso is row 0, the
    // latte row 3 and the cookie row 4.
    ASSERT_EQ(form->rows().size(), 5);
    EXPECT_EQ(form->rows()[0].menuItemId, espresso);
    EXPECT_EQ(form->rows()[0].cost, QStringLiteral("6"));
    // The unit beside a cost is a word ("visits"), in the page's text face, not the figures'.
    QLabel *unit = nullptr;
    // The label is found by the end of its object name, where 0 is the row, so whatever stands
    // before that does not matter here.
    for (auto *label : form->findChildren<QLabel *>())
        if (label->objectName().endsWith(QLatin1String("-0-cost-unit")))
            unit = label;
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->font(), design::DashType::body().font());
    // A reward is removed by its bin, never moved: the catalogue keeps the order it is given.
    auto *remove = dynamic_cast<kit::DashIconButton *>(form->lines()->removeButton(0));
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->iconName(), QStringLiteral("trash-2"));
    EXPECT_EQ(remove->accessibleName(), h.text("common.remove"));
    EXPECT_EQ(form->lines()->moveUpButton(0), nullptr);
    // The picker offers what is not a reward yet.
    kit::DashSelect *picker = form->lines()->picker()->select();
    const auto &offered = picker->options();
    ASSERT_FALSE(offered.empty());
    for (const kit::DashOption &option : offered)
        EXPECT_FALSE(rowItemIds(form->rows()).contains(option.value.toString()));
    // Id and name are copied out before the pick, since an item that has become a row leaves the
    // options.
    const QString added = offered.front().value.toString();
    // The label is the name, a separator and more text. Section 0 is the part before the first
    // separator, or the whole label if there is none.
    const QString addedName = offered.front().label.section(QStringLiteral(" · "), 0, 0);

    // This edit goes through the field as typing does, where other tests call setCost. Selecting
    // all first makes the insert replace the 6, so the cost is 8 and not 6 and 8 side by side.
    QLineEdit *cost = form->costField(0)->lineEdit();
    cost->selectAll();
    cost->insert(QStringLiteral("8"));
    form->lines()->removeButton(4)->activate(); // the cookie
    settle();
    ASSERT_TRUE(pickRewardItem(form->lines(), added));
    settle();
    // Five rows less the cookie plus the new one is five again. The new row is last, at index 4,
    // which is the index used for its name and for the sent item below.
    ASSERT_EQ(form->rows().size(), 5);
    EXPECT_EQ(form->rows().back().menuItemId, added);
    EXPECT_EQ(form->rows().back().name, addedName);
    EXPECT_EQ(form->lines()->figureText(4, QStringLiteral("item-name")), addedName);
    EXPECT_EQ(form->rows().back().cost, QStringLiteral("6")); // the programme's new reward cost
    // An item that already has a row is not offered again.
    EXPECT_FALSE(pickRewardItem(form->lines(), espresso));
    EXPECT_EQ(form->rows().size(), 5);

    form->saveBar()->saveButton()->activate();
    settle();
    settle();
    const auto sent = h.puts("/loyalty/reward-items");
    ASSERT_EQ(sent.size(), 1u);
    // Null stands for the organisation's list, since this harness has no branch.
    EXPECT_TRUE(sent[0].at("branch_id").is_null());
    const json::array &items = sent[0].at("items").as_array();
    // The PUT carries the whole list, the untouched rows too, and not just the changes.
    ASSERT_EQ(items.size(), 5u);
    // A row holds its cost as text, "8", but it is sent as a number.
    EXPECT_EQ(items[0].at("cost_amount"), 8);
    EXPECT_EQ(items[0].at("cost_currency"), "visits");
    EXPECT_EQ(items[4].at("menu_item_id"), json::value(added.toStdString()));
    EXPECT_EQ(h.lastToast(), h.text("settings.loyalty.rewards.saved"));

    // The service holds the list, and the pane shows what it answers after its own save.
    const json::object stored = h.stored("/loyalty/reward-items");
    EXPECT_FALSE(catalogueItemIds(stored).contains(cookie));
    EXPECT_TRUE(catalogueItemIds(stored).contains(added));
    EXPECT_EQ(stored.at("items").as_array()[0].at("cost_amount"), 8);
    // Equal lists mean the same items in the same order, so the rows match the service and not
    // just the user's edits.
    EXPECT_EQ(rowItemIds(form->rows()), catalogueItemIds(stored));
    EXPECT_FALSE(form->draft().dirty());
}

// The cost field is 96 wide on a window narrower than 640, else 128, and follows the window as it
// is resized; a line added after the resize is as wide as the others.
TEST(LoyaltyRewardsPaneTest, TheCostFieldIsNarrowOnANarrowWindow)
{
    // 640 itself counts as wide and 639 as narrow. The first two cases shrink across that limit
    // and the third grows across it.
    const struct
    {
        int window;
        int cost;
        int resizedTo;
        int resizedCost;
    } cases[] = {{1280, 128, 600, 96}, {640, 128, 639, 96}, {639, 96, 700, 128}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        LrtHarness h;
        LoyaltyRewardsPane *pane = h.open(QStringLiteral("en"), c.window);
        ASSERT_TRUE(pane && pane->rewards());
        LoyaltyRewardsForm *form = pane->rewards();
        // Two rows are measured below, so a shorter list would read past its end.
        ASSERT_GE(form->rows().size(), 2);
        for (int row : {0, 1}) {
            ASSERT_NE(form->costField(row), nullptr);
            EXPECT_EQ(form->costField(row)->width(), c.cost) << row;
        }
        h.window.resize(c.resizedTo, 900);
        settle();
        // The page may make its tab anew for the other width.
        pane = dynamic_cast<LoyaltyRewardsPane *>(h.page->pane());
        ASSERT_TRUE(pane && pane->rewards());
        // The form is taken again from the pane just fetched, because the one from before the
        // resize may have gone with its tab.
        form = pane->rewards();
        ASSERT_NE(form->costField(0), nullptr);
        EXPECT_EQ(form->costField(0)->width(), c.resizedCost);
        kit::DashSelect *picker = form->lines()->picker()->select();
        ASSERT_FALSE(picker->options().empty());
        ASSERT_TRUE(pickRewardItem(form->lines(), picker->options().front().value.toString()));
        settle();
        // A picked item goes to the end of the list, so its index is the row count less one.
        const int added = int(form->rows().size()) - 1;
        ASSERT_NE(form->costField(added), nullptr);
        EXPECT_EQ(form->costField(added)->width(), c.resizedCost);
    }
}

TEST(LoyaltyRewardsPaneTest, ABadCostIsHeldAtItsRowAndNothingIsSent)
{
    LrtHarness h;
    LoyaltyRewardsForm *form = h.open()->rewards();
    ASSERT_TRUE(form);
    // A good cost is a whole number above 0 and up to 1,000,000. Spaces around it, a zero fraction
    // as in 25.0 and Arabic digits are accepted; 12.5 has a real fraction, and 1e300 is far beyond
    // any integer type.
    const struct
    {
        const char *typed;
        bool good;
    } rows[] = {{"0", false},   {"-5", false},  {"1000001", false}, {"12.5", false},
                {"six", false}, {"", false},    {"1e300", false},   {"1000000", true},
                {" 25 ", true}, {"25.0", true}, {"٢٥", true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.typed);
        form->setCost(1, QString::fromUtf8(row.typed));
        settle();
        // Each row of the table is typed over the one before, so this also checks that a problem
        // goes away once a good cost follows a bad one.
        EXPECT_EQ(form->problem(1).has_value(), !row.good);
        EXPECT_EQ(form->costField(1)->isVisible(), true);
        EXPECT_EQ(form->saveBar()->saveButton()->isActive(), row.good);
        // The reason stands under the cost, as it is typed.
        const std::optional<QString> reason
            = form->lines()->field(1, rewardLineKeys::cost)->message();
        EXPECT_EQ(reason, row.good ? std::nullopt
                                   : std::optional(h.text("settings.loyalty.rewards.errors.cost")));
        if (!row.good) {
            // Called directly, past the inactive button, so it is the form's own check that must
            // stop the save and tell the user.
            form->save();
            settle();
            EXPECT_EQ(h.lastToast(), h.text("settings.loyalty.rewards.errors.fixRows"));
        }
    }
    // The loop saves only after bad costs, so one request here would mean that a bad cost got out.
    EXPECT_TRUE(h.puts("/loyalty/reward-items").empty());
    // The last good cost goes as a whole number.
    form->setCost(1, QStringLiteral("25.0"));
    form->save();
    settle();
    const auto sent = h.puts("/loyalty/reward-items");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].at("items").as_array()[1].at("cost_amount"), 25);
}

TEST(LoyaltyRewardsPaneTest, AnItemOffTheMenuWarnsAGoneOneBlocksAndTheServiceRefusalIsTold)
{
    LrtHarness h;
    const QString latte = seededMenuItemId(u"latte");
    const QString cookie = seededMenuItemId(u"cookie");
    // Both sets are filled before open(), because the menu is read while the page opens. The
    // service's own table still has the two items as active.
    h.deleted.insert(latte);
    h.switchedOff.insert(cookie);
    LoyaltyRewardsForm *form = h.open()->rewards();
    ASSERT_TRUE(form);
    ASSERT_EQ(form->rows().size(), 5);
    EXPECT_EQ(form->problem(3), RewardProblem::Unavailable);
    EXPECT_EQ(form->problem(4), RewardProblem::Inactive);
    // Each says so under its line.
    EXPECT_EQ(form->lines()->markLabel(3)->text(),
              h.text("settings.loyalty.rewards.errors.unavailable"));
    EXPECT_EQ(form->lines()->markLabel(4)->text(), h.text("settings.loyalty.rewards.inactive"));
    EXPECT_TRUE(form->lines()->markLabel(4)->isVisibleTo(form));
    EXPECT_FALSE(form->lines()->markLabel(0)->isVisibleTo(form));
    // One unavailable row is enough to hold back the save of the whole list.
    EXPECT_FALSE(form->saveBar()->saveButton()->isActive());
    // Neither can be added again.
    form->lines()->removeLine(3);
    settle();
    EXPECT_FALSE(pickRewardItem(form->lines(), latte));
    EXPECT_FALSE(pickRewardItem(form->lines(), cookie));
    settle();
    // Removing the latte moves the cookie up from row 4 to row 3, so problem(3) now speaks of the
    // cookie.
    ASSERT_EQ(form->rows().size(), 4);
    EXPECT_FALSE(rowItemIds(form->rows()).contains(latte));
    EXPECT_EQ(form->problem(3), RewardProblem::Inactive); // a warning: the save goes
    EXPECT_TRUE(form->saveBar()->saveButton()->isActive());

    // The service refuses an item it holds switched off; the rows stay as edited.
    mock::MockRow item = h.server->context().db().table(QStringLiteral("menu_items")).find(cookie);
    // The row is a handle into the service's table, so writing through it changes what the service
    // checks on a save. The switchedOff set only changed what the form was told.
    ASSERT_TRUE(item);
    (*item)["is_active"] = false;
    form->saveBar()->saveButton()->activate();
    settle();
    settle();
    // The form did send the list, so the error below comes from the service's answer and not from
    // the form's own check.
    ASSERT_EQ(h.puts("/loyalty/reward-items").size(), 1u);
    // Under the list it refused.
    EXPECT_EQ(form->draft().error(rewardKeys::items),
              std::optional(h.text("settings.loyalty.rewards.errors.serverInactive")));
    EXPECT_EQ(form->rows().size(), 4);
    // The draft stays dirty after a refusal, so the edit can be corrected and saved again.
    EXPECT_TRUE(form->draft().dirty());
    // Five includes the latte: its removal was in the refused list, so it was not stored either.
    EXPECT_EQ(catalogueItemIds(h.stored("/loyalty/reward-items")).size(), 5); // nothing half-saved
    (*item)["is_active"] = true;
}

TEST(LoyaltyRewardsPaneTest, ABranchShowingTheOrganisationsListSavesItAsItsOwnWithoutAnEdit)
{
    // This branch has no list of its own yet, so the pane shows the organisation's five rewards
    // with a note that they are inherited.
    LrtHarness h(mock::SeedIds::heliopolis());
    LoyaltyRewardsPane *pane = h.open();
    ASSERT_TRUE(pane && pane->rewards());
    LoyaltyRewardsForm *form = pane->rewards();
    EXPECT_TRUE(childShown(pane, QStringLiteral("loyalty-rewards-inherited")));
    ASSERT_TRUE(form->saveOwnButton());
    EXPECT_TRUE(form->saveOwnButton()->isVisibleTo(form));
    // Nothing has been edited at this point. This button sends the list as it stands, with the
    // branch's id in place of null.
    form->saveOwnButton()->activate();
    settle();
    settle();
    const auto sent = h.puts("/loyalty/reward-items");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].at("branch_id"), json::value(mock::SeedIds::heliopolis().toStdString()));
    EXPECT_EQ(sent[0].at("items").as_array().size(), 5u);
    const json::object stored = h.stored("/loyalty/reward-items");
    // stored() asks with the branch's id here, so this is the branch's own answer and not the
    // organisation's.
    EXPECT_EQ(stored.at("inherited"), false);
    // The same pane and form drop the note and the button after the save, without the page being
    // opened again.
    EXPECT_FALSE(childShown(pane, QStringLiteral("loyalty-rewards-inherited")));
    EXPECT_FALSE(form->saveOwnButton()->isVisibleTo(form));
}

TEST(LoyaltyRewardsPaneTest, AnEditStaysThroughSomeoneElsesChangeAndAnOwnSaveFollowsTheService)
{
    LrtHarness h;
    LoyaltyRewardsForm *form = h.open()->rewards();
    ASSERT_TRUE(form);
    // Moves the draft away from the stored 6, so there is an edit that the next re-read must not
    // replace.
    form->setCost(0, QStringLiteral("9"));
    // Someone else takes the cookie off the list.
    json::array others;
    // Four items at a cost of 7. That differs from the stored 6 and the typed 9, so each later
    // check can tell whose value it sees.
    for (const char16_t *key : {u"espresso", u"americano", u"cappuccino", u"latte"})
        others.push_back(json::object{{"menu_item_id", seededMenuItemId(key).toStdString()},
                                      {"cost_amount", 7},
                                      {"cost_currency", "visits"}});
    api::ApiRequest change;
    change.method = QStringLiteral("PUT");
    change.path = QStringLiteral("/loyalty/reward-items");
    // Sent straight to the server, as another user's change would be, so it is not among the
    // form's requests and the form does not hear of it by itself.
    change.body = json::value(json::object{{"branch_id", nullptr}, {"items", others}});
    ASSERT_EQ(platform::testing::runTask(h.server->send(change)).status, 200);
    // Makes the form's data be read again. The key must match the scope: no branch here, as in the
    // harness.
    h.container->invalidate(rewardItemsProvider(std::nullopt));
    settle();
    settle();
    // Still five rows with the cookie among them, although the service now answers with four.
    ASSERT_EQ(form->rows().size(), 5);
    EXPECT_EQ(form->rows()[0].cost, QStringLiteral("9"));
    EXPECT_EQ(form->costField(0)->text(), QStringLiteral("9"));

    // The user's list is saved whole, and the rows then follow the service's answer.
    form->setCost(4, QStringLiteral("3"));
    form->saveBar()->saveButton()->activate();
    settle();
    settle();
    ASSERT_EQ(form->rows().size(), 5);
    EXPECT_EQ(form->rows()[0].cost, QStringLiteral("9"));
    // Row 1 was not edited, yet it is 6 and not the other user's 7: the whole list was sent, so it
    // replaced their change.
    EXPECT_EQ(form->rows()[1].cost, QStringLiteral("6"));
    EXPECT_EQ(form->rows()[4].cost, QStringLiteral("3"));
    // A change elsewhere now replaces the clean rows.
    ASSERT_EQ(platform::testing::runTask(h.server->send(change)).status, 200);
    // The same change had to be sent a second time, because the form's own save had overwritten
    // it.
    h.container->invalidate(rewardItemsProvider(std::nullopt));
    settle();
    settle();
    // With no edits left in the draft, the re-read is taken whole: four rows, the first at 7.
    ASSERT_EQ(form->rows().size(), 4);
    EXPECT_EQ(form->rows()[0].cost, QStringLiteral("7"));
}

// The number of save bars that show in the tab.
int shownSaveBars(const QWidget &window)
{
    // Hidden bars do not count, so a bar that exists but is not shown does not spoil the result.
    int shown = 0;
    for (const QWidget *widget : window.findChildren<QWidget *>(QStringLiteral("dash-save-bar")))
        shown += widget->isVisible() ? 1 : 0;
    return shown;
}

TEST(LoyaltyRewardsPaneTest, AStampsProgrammeEditsTheItemsThatEarnAndSendsEachOnce)
{
    LrtHarness h;
    LoyaltyRewardsPane *pane = h.open();
    ASSERT_TRUE(pane && pane->rewards());
    LoyaltyRewardsForm *form = pane->rewards();
    ASSERT_TRUE(form->earningCard()->isVisibleTo(pane));
    EXPECT_TRUE(form->earningRows().isEmpty());
    // One stamp an order: the list waits until stamps count per item.
    EXPECT_TRUE(childShown(form, QStringLiteral("loyalty-earning-inert")));
    const QString espresso = seededMenuItemId(u"espresso");
    const QString latte = seededMenuItemId(u"latte");
    ASSERT_TRUE(pickRewardItem(form->earningLines(), espresso));
    ASSERT_TRUE(pickRewardItem(form->earningLines(), latte));
    EXPECT_FALSE(pickRewardItem(form->earningLines(), espresso));
    settle();
    ASSERT_EQ(form->earningRows().size(), 2);
    EXPECT_EQ(form->earningRows()[1].menuItemId, latte);
    EXPECT_FALSE(form->earningRows()[1].name.isEmpty());
    // Two lists share the tab, and this checks that an edit to the earning items does not bring up
    // a second bar.
    EXPECT_EQ(shownSaveBars(h.window), 1);
    // There is no settle between the two presses, so the second comes while the first save is
    // still under way.
    form->saveBar()->saveButton()->activate();
    form->saveBar()->saveButton()->activate();
    settle();
    settle();
    // Only the list that changed goes, once for a double press.
    EXPECT_TRUE(h.puts("/loyalty/reward-items").empty());
    const auto sent = h.puts("/loyalty/earning-items");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].at("branch_id").is_null());
    // Here the items go as a plain array of ids, not as objects with a cost. Comparing the
    // serialised text checks their order too: espresso, then latte, as picked.
    EXPECT_EQ(json::serialize(sent[0].at("menu_item_ids")),
              json::serialize(json::array{espresso.toStdString(), latte.toStdString()}));
    EXPECT_EQ(h.lastToast(), h.text("settings.loyalty.rewards.earningSaved"));
    EXPECT_EQ(h.stored("/loyalty/earning-items").at("items").as_array().size(), 2u);
    EXPECT_EQ(form->earningRows().size(), 2);
    EXPECT_FALSE(form->draft().dirty());

    // Removing one is a change; the order alone is none.
    form->earningLines()->removeButton(0)->activate();
    settle();
    EXPECT_TRUE(form->draft().dirty());
    form->saveBar()->saveButton()->activate();
    settle();
    settle();
    ASSERT_EQ(h.puts("/loyalty/earning-items").size(), 2u);
    EXPECT_EQ(catalogueItemIds(h.stored("/loyalty/earning-items")), QStringList{latte});
}

// Both lists edited: one bar, one press sends each list once. A refused earning list has its
// reason under it, the rewards that went through are not sent again by the retry, and what is
// stored then is what the tab shows.
TEST(LoyaltyRewardsPaneTest, BothListsGoUnderOneBarAndARefusalStandsUnderItsList)
{
    LrtHarness h;
    // Only the first PUT of the earning items is refused; the retry below reaches the service.
    h.earningRefusals = 1;
    LoyaltyRewardsPane *pane = h.open();
    ASSERT_TRUE(pane && pane->rewards());
    LoyaltyRewardsForm *form = pane->rewards();
    const QString latte = seededMenuItemId(u"latte");
    form->setCost(0, QStringLiteral("9"));
    ASSERT_TRUE(pickRewardItem(form->earningLines(), latte));
    settle();
    EXPECT_EQ(shownSaveBars(h.window), 1);

    form->saveBar()->saveButton()->activate();
    settle();
    settle();
    ASSERT_EQ(h.puts("/loyalty/reward-items").size(), 1u);
    ASSERT_EQ(h.puts("/loyalty/earning-items").size(), 1u);
    // The rewards were stored although the other list failed in the same press: each list is saved
    // by its own request.
    EXPECT_EQ(h.stored("/loyalty/reward-items").at("items").as_array()[0].at("cost_amount"), 9);
    // The earning items are still unsaved, which is enough to keep the whole draft dirty.
    EXPECT_TRUE(form->draft().dirty());
    EXPECT_TRUE(form->draft().error(rewardKeys::earning.name()).has_value());
    EXPECT_FALSE(form->draft().error(rewardKeys::items.name()).has_value());

    // The retry, once the list changes: only the earning items go again.
    form->earningLines()->removeButton(0)->activate();
    // Taking the latte off and picking it again ends with the same single item, but the list has
    // been touched and can be sent once more.
    ASSERT_TRUE(pickRewardItem(form->earningLines(), latte));
    settle();
    form->saveBar()->saveButton()->activate();
    settle();
    settle();
    // Still the one request from the first press, since counts run over the whole test.
    EXPECT_EQ(h.puts("/loyalty/reward-items").size(), 1u);
    ASSERT_EQ(h.puts("/loyalty/earning-items").size(), 2u);
    EXPECT_FALSE(form->draft().dirty());
    EXPECT_EQ(catalogueItemIds(h.stored("/loyalty/earning-items")), QStringList{latte});
    EXPECT_EQ(form->rows()[0].cost, QStringLiteral("9"));
}

TEST(LoyaltyRewardsPaneTest, EarningItemsNotReadAreNeverOverwritten)
{
    LrtHarness h;
    // Set before open() so that the very first read of the list fails and the form never learns
    // what is stored.
    h.earningFails = true;
    LoyaltyRewardsPane *pane = h.open();
    ASSERT_TRUE(pane && pane->rewards());
    LoyaltyRewardsForm *form = pane->rewards();
    ASSERT_TRUE(pickRewardItem(form->earningLines(), seededMenuItemId(u"latte")));
    // Both ways to save are tried, the button and the direct call. A PUT replaces the stored list
    // whole, so sending just the latte would wipe out earning items that the form could not show.
    form->saveBar()->saveButton()->activate();
    form->save();
    settle();
    EXPECT_TRUE(h.puts("/loyalty/earning-items").empty());
}

TEST(LoyaltyRewardsPaneTest, DiscardBringsBackTheLastAnswer)
{
    LrtHarness h;
    LoyaltyRewardsForm *form = h.open()->rewards();
    ASSERT_TRUE(form);
    // A copy of the rows as first read, to compare with after the discard.
    const QList<RewardRow> before = form->rows();
    // The stored cost typed as a decimal is no edit: nothing to save or lose.
    form->setCost(0, QStringLiteral("6.0"));
    settle();
    // Costs are compared by value and not as text, so 6.0 equals the stored 6.
    EXPECT_FALSE(form->edited());
    EXPECT_FALSE(form->leaveGuard()->dirty());
    form->setCost(0, QStringLiteral("abc"));
    settle();
    // A cost that cannot be saved still counts as an edit, so leaving the page would ask about it.
    EXPECT_TRUE(form->edited());
    EXPECT_TRUE(form->leaveGuard()->dirty());
    form->lines()->removeLine(2);
    settle();
    ASSERT_TRUE(form->draft().dirty());
    // Two kinds of edit are undone at once here: a bad cost in row 0 and a removed row 2.
    form->saveBar()->discardButton()->activate();
    settle();
    EXPECT_EQ(form->rows(), before);
    EXPECT_FALSE(form->draft().dirty());
    EXPECT_FALSE(form->problem(0));
    // The field's text goes back as well as the row behind it, and the problem goes with the bad
    // text.
    EXPECT_EQ(form->costField(0)->text(), QStringLiteral("6"));
    EXPECT_TRUE(h.puts("/loyalty/reward-items").empty());
}

// Leaving the page asks while either list has edits, and only then; staying keeps them.
TEST(LoyaltyRewardsPaneTest, LeavingWithEditsInEitherListAsksFirst)
{
    for (const bool rewards : {true, false}) {
        SCOPED_TRACE(rewards);
        LrtHarness h;
        // The key that leave() is called with below. It is set before open(), so the window
        // already has it when the page is built.
        h.window.setProperty(shell::kPageKeyProperty, QStringLiteral("/settings/loyalty"));
        LoyaltyRewardsPane *pane = h.open();
        ASSERT_TRUE(pane && pane->rewards());
        // A coroutine that writes the answer when it comes. Until then the optional is empty,
        // which tells a question still open from a yes or a no. The guards are passed by value, so
        // the coroutine keeps them alive while it waits.
        const auto ask = [](std::shared_ptr<shell::DashLeaveGuards> guards,
                            std::optional<bool> *into) -> QCoro::Task<void> {
            *into = co_await guards->leave(QStringLiteral("/settings/loyalty"));
        };
        const auto guards = h.container->read(shell::dashLeaveGuardsProvider);
        // Nothing edited: nothing to ask.
        std::optional<bool> clean;
        auto first = ask(guards, &clean);
        settle();
        // True means the page may be left, and it came without any button being pressed.
        EXPECT_EQ(clean, std::optional<bool>(true));
        if (rewards)
            pane->rewards()->lines()->removeButton(0)->activate();
        else
            ASSERT_TRUE(
                pickRewardItem(pane->rewards()->earningLines(), seededMenuItemId(u"latte")));
        settle();
        std::optional<bool> edited;
        auto second = ask(guards, &edited);
        settle();
        // No value yet: the guard is waiting for the user to choose.
        EXPECT_FALSE(edited.has_value());
        const QString stay
            = h.container->read(state::tProvider)(QStringLiteral("common.forms.keepEditing"));
        kit::DashButton *press = nullptr;
        // The question is answered through its button, found by being visible and by its
        // translated label.
        for (auto *button : h.window.findChildren<kit::DashButton *>())
            if (button->isVisible() && button->label() == stay)
                press = button;
        ASSERT_TRUE(press);
        press->activate();
        settle();
        // False means the user stays on the page.
        EXPECT_EQ(edited, std::optional<bool>(false));
        // Five rewards less one is 4, and no earning items plus one is 1, so the edit of either
        // round is still there.
        EXPECT_EQ(rewards ? pane->rewards()->rows().size() : pane->rewards()->earningRows().size(),
                  rewards ? 4 : 1);
    }
}

TEST(LoyaltyRewardsPaneTest, AnyItemAsARewardIsNotedWithItsCost)
{
    LrtHarness h;
    // Changes the settings rows that belong to no branch, where branch_id is absent or null. It is
    // done before open() so that the page reads the changed programme.
    for (const mock::MockRow &row :
         h.server->context().db().table(QStringLiteral("loyalty_settings")).rows())
        if (!row->contains("branch_id") || row->at("branch_id").is_null())
            (*row)["reward_any_item"] = true;
    LoyaltyRewardsPane *pane = h.open();
    ASSERT_TRUE(pane);
    auto *note = pane->findChild<QLabel *>(QStringLiteral("loyalty-rewards-any-item"));
    ASSERT_TRUE(note);
    // 6 is the programme's reward cost, the same that a newly added reward starts with.
    EXPECT_TRUE(note->text().contains(QStringLiteral("6")));
    EXPECT_TRUE(note->text().contains(QStringLiteral("visits")));
    // This looks for the widget itself, so it must not exist at all, where childShown would also
    // accept a hidden one.
    EXPECT_FALSE(pane->findChild<QWidget *>(QStringLiteral("loyalty-rewards-inherited")));
}

TEST(LoyaltyRewardsPaneTest, AReaderSeesTheRewardsButCannotChangeThem)
{
    // The read right without the use right, for the organisation as a whole.
    LrtHarness h(std::nullopt, {QStringLiteral("loyalty.read")});
    LoyaltyRewardsPane *pane = h.open();
    ASSERT_TRUE(pane && pane->rewards());
    LoyaltyRewardsForm *form = pane->rewards();
    ASSERT_EQ(form->rows().size(), 5);
    EXPECT_FALSE(form->lines()->picker()->isVisibleTo(form));
    EXPECT_FALSE(form->saveBar()->isVisibleTo(form));
    EXPECT_FALSE(form->lines()->removeButton(4)->isVisibleTo(form));
    ASSERT_TRUE(form->costField(0));
    // The cost stays readable in a disabled field, while the picker, the bins and the save bar are
    // hidden.
    EXPECT_FALSE(form->costField(0)->lineEdit()->isEnabled());
    // Both calls go past the hidden buttons, so the form itself must refuse them: five rows remain
    // and nothing is sent.
    form->lines()->removeLine(0);
    form->save();
    settle();
    EXPECT_EQ(form->rows().size(), 5);
    EXPECT_TRUE(h.puts("/loyalty/reward-items").empty());
    EXPECT_FALSE(form->earningLines()->picker()->isVisibleTo(pane));
}

TEST(LoyaltyRewardsPaneTest, ALanguageSwitchKeepsTheEditedRows)
{
    LrtHarness h;
    // Set before open(), which starts the fixture.
    h.liveLanguage = true;
    h.open();
    // The pane is looked up only after this first language change, and not taken from open(), as a
    // change may make the pane anew.
    platform::testing::runTask(h.container->notifier(state::localeProvider).set("en"));
    settle();
    auto *first = dynamic_cast<LoyaltyRewardsPane *>(h.page->pane());
    ASSERT_TRUE(first && first->rewards());
    LoyaltyRewardsForm *form = first->rewards();
    form->setCost(2, QStringLiteral("11"));
    // Row 4 comes after the edited row 2, so the edit keeps its index. Neither change is saved
    // before the language switches.
    form->lines()->removeLine(4);
    platform::testing::runTask(h.container->notifier(state::localeProvider).set("ar"));
    settle();
    settle();
    // Fetched again, since the form from before the switch may be gone. The edits must show in
    // whatever pane the page has now.
    auto *pane = dynamic_cast<LoyaltyRewardsPane *>(h.page->pane());
    ASSERT_TRUE(pane && pane->rewards());
    ASSERT_EQ(pane->rewards()->rows().size(), 4);
    EXPECT_EQ(pane->rewards()->rows()[2].cost, QStringLiteral("11"));
    // Arabic runs right to left, which shows that the switch did reach the pane holding the kept
    // rows.
    EXPECT_EQ(pane->layoutDirection(), Qt::RightToLeft);
}

} // namespace
} // namespace velto::settings
