// The loyalty set-up page of the whole organisation against a recording service: the programme
// saved with a gift switched off, a count beyond the limit held at its field, a reader who may not
// change it, the members tab through the customers area's pane or restricted without it, and the
// sign-up code fetched again after a failure.
#include "settings/data/loyalty_reads.h"
#include "settings/loyalty_overview.h"
#include "settings/loyalty_page.h"
#include "settings/loyalty_rewards_pane.h"

#include "pages/testing/area_fixture.h"
#include "pages/testing/frames.h"
#include "pages/testing/held.h"

#include "api/exception.h"
#include "design/clipped_text.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/l10n.h"
#include "kit/save_bar.h"
#include "kit/stats.h"
#include "kit/toast.h"
#include "pages/form_view.h"
#include "pages/read_mark.h"
#include "platform/testing/run_task.h"
#include "selling/data/labels.h"
#include "shell/loyalty_members_pane.h"
#include "shell/services.h"
#include "state/format/dash_format.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"
#include "state/testing/fake_transport.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QTest>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

#include <functional>

namespace velto::settings {
namespace loyalty_page_tests {

using pages::testing::bodyOf;
using pages::testing::settle;

// The record the tests answer with unless they change it: a visits programme stored for branch b1,
// birthday gift on, win-back and balance cap off. Many expectations repeat its values, such as the
// name, the cost of 6 and the 1000 piastres, so an edit here has to be followed there. It carries
// no effective_balance_cap and no win-back texts; tests that need other members change or add them
// through a parsed copy.
const std::string kProgramme = R"({"org_id":"o1","branch_id":"b1","enabled":true,
    "program_name":"Oakrun Stamps","program_name_ar":"طوابع أوكرن","mode":"visits",
    "earn_piastres_per_point":1000,"earn_on_discounted":true,"earn_include_tax":true,
    "default_reward_cost":6,"require_otp":true,"birthday_enabled":true,
    "birthday_reward_amount":1,"birthday_message":"Happy birthday {name}",
    "birthday_message_ar":"كل سنة وأنت طيب {name}","winback_enabled":false,
    "reward_any_item":false,"stamp_per_line_item":false,"balance_cap_enabled":false,
    "max_rewards_per_order":1,"allow_negative_balance":false,"terms":"One stamp per order.",
    "geofenced_branches":2})";

// With these four the form can be edited and the members pane may be listed. Tests of a narrower
// user pass loyalty.read alone, which disables the fields and leaves the members tab restricted.
const QList<QString> kOwner{QStringLiteral("loyalty.read"), QStringLiteral("loyalty.use"),
                            QStringLiteral("loyalty.members.list"),
                            QStringLiteral("customers.view")};

// Holds the window and page of one test on top of the fixture's container and recorded routes. The
// window is a member here and the container belongs to the base, so C++ destroys the window, with
// the page it owns, before the container that page reads from.
struct LoyaltyHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    // Not owned here: the window is its parent. It is null until open() or the test itself makes
    // the page, and must be pointed anew when a test puts another page in the window.
    LoyaltyPage *page = nullptr;
    // Provider overrides for the container. They are handed over when open() starts the fixture,
    // so a test has to push them before that call.
    std::vector<platform::Override> extra;

    // The answers are registered at construction, before anything can be asked, so a test can
    // replace a route between making the harness and opening it. The reward list holds one item,
    // m1 at 6 visits, which the rewards tests count on.
    explicit LoyaltyHarness(QList<QString> caps = kOwner)
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("settings")))
    {
        capabilities = std::move(caps);
        answer(QStringLiteral("GET /loyalty/settings"), kProgramme);
        answer(QStringLiteral("PUT /loyalty/settings"), kProgramme);
        answer(QStringLiteral("GET /loyalty/reward-items"),
               R"({"org_id":"o1","inherited":true,"items":[{"base_price":7000,"cost_amount":6,
                   "cost_currency":"visits","menu_item_id":"m1","name":"Espresso",
                   "sort_order":0}]})");
    }
    // Brings the page to the state a user would find it in. The order matters: container, then the
    // branch, then the page, so that the page's first reads already ask for the right scope, and
    // then the wait for the programme's form.
    void open(const QString &language = QStringLiteral("en"), bool atBranch = false)
    {
        start(language, extra);
        // The page reads the branch picked at the top.
        if (atBranch)
            platform::testing::runTask(
                container->notifier(state::scopeProvider).setBranch(scope.branchId));
        // The page is given no container of its own, so the window it is made under must carry one
        // before the constructor runs.
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 900);
        // With the branch left unset, the page works for the whole organisation, even though the
        // stored record names b1.
        page = new LoyaltyPage(&window);
        window.setCentralWidget(page);
        window.show();
        settle();
        // The programme's form comes once the page's first frame is out and the loop has waited.
        (void)QTest::qWaitFor([this] { return !programmeAwaited(); }, 2000);
        // The wait's result is dropped on purpose, since some tests open to a failed read and look
        // at that themselves. This last turn of the loop lets whatever the new pane started come
        // to rest.
        settle();
    }
    // True just while the Programme tab shows its skeleton. A failure pane, another tab or no pane
    // counts as not awaited, so open() then goes on at once instead of using up its 2000 ms.
    [[nodiscard]] bool programmeAwaited() const
    {
        return page->tab() == LoyaltyTab::Program && page->pane()
               && page->pane()->objectName() == QStringLiteral("loyalty-program-loading");
    }
    // Null while the skeleton, the failure or another tab's pane stands, which the tests use as a
    // check of its own. Ask again after a save, a revert or a language switch rather than keep the
    // pointer, as the pane may have been replaced.
    [[nodiscard]] LoyaltyProgramPane *programme() const
    {
        return dynamic_cast<LoyaltyProgramPane *>(page->pane());
    }
    // The saves recorded so far, oldest first. An empty result is how the tests show that a
    // refused save never left the page.
    [[nodiscard]] std::vector<api::ApiRequest> puts() const
    {
        return sent(QStringLiteral("PUT"), QStringLiteral("/loyalty/settings"));
    }
};

// Switching the birthday gift off hides its fields but must not lose them: the save still carries
// the messages and the amount, so switching it on later finds them again.
TEST(LoyaltyPageTest, TheProgrammeSavesAGiftSwitchedOffWithItsMessages)
{
    LoyaltyHarness h;
    h.open();
    LoyaltyProgramPane *pane = h.programme();
    ASSERT_TRUE(pane);
    // Read from the draft rather than the widget, this shows that the stored record has filled the
    // form before anything is changed.
    EXPECT_EQ(pane->draft().text(QStringLiteral("program_name")), QStringLiteral("Oakrun Stamps"));
    // A stamps programme hides the earn rate; the birthday gift is on, so its fields show.
    EXPECT_FALSE(pane->form()->textField(QStringLiteral("earn_egp_per_point"))->isVisible());
    EXPECT_TRUE(pane->form()->textField(QStringLiteral("birthday_message"))->isVisible());
    // The change goes into the draft, not through the switch on screen, so this also checks that
    // the form's visibility follows the draft's value.
    pane->draft().setValue(QStringLiteral("birthday_enabled"), false);
    settle();
    EXPECT_FALSE(pane->form()->textField(QStringLiteral("birthday_message"))->isVisible());
    pane->saveBar()->saveButton()->activate();
    settle();
    const auto sent = h.puts();
    // Stops the test here when nothing was sent, as the next line indexes the first request.
    ASSERT_EQ(sent.size(), 1u);
    const boost::json::object body = boost::json::parse(bodyOf(sent[0])).as_object();
    EXPECT_EQ(body.at("birthday_enabled"), false);
    EXPECT_EQ(body.at("birthday_message"), "Happy birthday {name}");
    EXPECT_EQ(body.at("birthday_message_ar"), "كل سنة وأنت طيب {name}");
    EXPECT_EQ(body.at("birthday_reward_amount"), 1);
    // The earn rate is hidden in visits mode and its field is keyed in pounds, yet the body has
    // the stored piastres unchanged: 1000 piastres, which is 10 pounds, come back as 1000.
    EXPECT_EQ(body.at("earn_piastres_per_point"), 1000);
    // The record read had branch_id b1. Null here shows that the save takes its scope from the
    // page and not from the record it was filled with.
    EXPECT_TRUE(body.at("branch_id").is_null()); // the whole organisation
    EXPECT_EQ(body.at("org_id"), "o1");
}

// A branch with its own programme can follow the organisation's again; one that follows takes a
// copy of its own with one press, no edit needed.
TEST(LoyaltyPageTest, ABranchFollowsTheOrganisationAgainOrTakesItsOwnCopy)
{
    // Plays a small service whose stored record changes: the branch starts with its own programme,
    // removes it, sees the organisation's, and then saves that as its own.
    LoyaltyHarness h;
    std::string stored = kProgramme;
    // Answers with whatever is stored at the time of the request, so the read after the removal
    // differs from the first one without the route being changed again.
    h.routes[QStringLiteral("GET /loyalty/settings")]
        = [&stored](const api::ApiRequest &) { return state::testing::jsonAnswer(stored); };
    h.routes[QStringLiteral("DELETE /loyalty/settings")] = [&stored](const api::ApiRequest &) {
        // The branch's own is gone: the organisation's answers for it.
        boost::json::object org = boost::json::parse(kProgramme).as_object();
        // A null branch_id in the answer for a branch is what marks the programme as the
        // organisation's. With b1 there the revert button shows; with null the save-own button
        // takes its place.
        org["branch_id"] = nullptr;
        // A name unlike the branch's proves that the form was filled from the new read and did not
        // keep the old text.
        org["program_name"] = "Oakrun Rewards";
        stored = boost::json::serialize(org);
        // The removal answers with an empty object, so the organisation's programme can reach the
        // form only through another GET.
        return state::testing::jsonAnswer("{}");
    };
    // Opened at the branch, unlike most tests here: following and owning have a meaning only for a
    // branch.
    h.open(QStringLiteral("en"), true);
    LoyaltyProgramPane *pane = h.programme();
    ASSERT_TRUE(pane);
    // Both buttons exist in either state and just their visibility changes, so each is checked for
    // null once and then for being shown.
    ASSERT_TRUE(pane->revertButton() && pane->saveOwnButton());
    EXPECT_TRUE(pane->revertButton()->isVisible());
    EXPECT_FALSE(pane->saveOwnButton()->isVisible());

    pane->revert();
    settle();
    const auto removed = h.sent(QStringLiteral("DELETE"), QStringLiteral("/loyalty/settings"));
    ASSERT_EQ(removed.size(), 1u);
    // The removal must name the branch in its query; without it the request would not say whose
    // programme is to go.
    EXPECT_EQ(pages::testing::queryValue(removed[0], QStringLiteral("branch_id")),
              QStringLiteral("b1"));
    // Fetched again because the revert reads a new record and the pane from before may no longer
    // be the one on the page.
    pane = h.programme();
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->draft().text(QStringLiteral("program_name")), QStringLiteral("Oakrun Rewards"));
    EXPECT_FALSE(pane->revertButton()->isVisible());
    ASSERT_TRUE(pane->saveOwnButton()->isVisible());

    // Pressed with nothing edited. The save bar is for edits, so this button has to send the
    // programme as it stands.
    pane->saveOwnButton()->activate();
    settle();
    const auto sent = h.puts();
    ASSERT_EQ(sent.size(), 1u);
    const boost::json::object body = boost::json::parse(bodyOf(sent[0])).as_object();
    // The record on screen had a null branch_id, and the body says b1: this is what turns the
    // organisation's programme into the branch's own copy.
    EXPECT_EQ(body.at("branch_id"), "b1");
    EXPECT_EQ(body.at("program_name"), "Oakrun Rewards");
}

// A visits programme asks nothing of how points are earned; a points one does, and says tips never
// earn. A programme with no geofenced branch says its passes will not come up by themselves.
TEST(LoyaltyPageTest, TheFormShowsWhatTheModeAndThePassesNeed)
{
    // One round with two geofenced branches and one with none. Each makes its own harness, so the
    // mode changed in the first cannot reach the second.
    for (const int geofenced : {2, 0}) {
        SCOPED_TRACE(geofenced);
        LoyaltyHarness h;
        boost::json::object programme = boost::json::parse(kProgramme).as_object();
        programme["geofenced_branches"] = geofenced;
        // Replaces the constructor's answer for the same route, and so has to come before open(),
        // which makes the first read.
        h.answer(QStringLiteral("GET /loyalty/settings"), boost::json::serialize(programme));
        h.open();
        LoyaltyProgramPane *pane = h.programme();
        ASSERT_TRUE(pane);
        // A field that does not exist counts as not shown. The checks for hidden fields would pass
        // on a misspelt key, but the same keys are expected to show once the mode changes, which
        // rules that out.
        const auto shown = [pane](const char *key) {
            QWidget *field = pane->form()->fieldWidget(QString::fromLatin1(key));
            return field && field->isVisible();
        };
        // Finds notes and headings by object name, as they are not fields of the form. Here too a
        // missing widget reads as hidden.
        const auto named = [pane](const char *name) {
            QWidget *widget = pane->findChild<QWidget *>(QString::fromLatin1(name));
            return widget && widget->isVisible();
        };
        EXPECT_FALSE(shown("earn_on_discounted"));
        EXPECT_FALSE(shown("earn_include_tax"));
        EXPECT_TRUE(shown("stamp_per_line_item"));
        EXPECT_FALSE(named("loyalty-tips-note"));
        EXPECT_TRUE(named("loyalty-collecting-head"));
        EXPECT_TRUE(named("loyalty-group-limits"));
        // The warning is expected for a count of 0 and must be absent for 2, so one line serves
        // both rounds.
        EXPECT_EQ(named("loyalty-no-geofence"), geofenced == 0);
        // Changed in the draft and not saved: the form has to follow the mode being chosen, not
        // the mode stored.
        pane->draft().setValue(QStringLiteral("mode"), QStringLiteral("points"));
        settle();
        EXPECT_TRUE(shown("earn_on_discounted"));
        EXPECT_TRUE(shown("earn_include_tax"));
        EXPECT_FALSE(shown("stamp_per_line_item"));
        EXPECT_TRUE(named("loyalty-tips-note"));
        // The note sits under the switches it speaks of.
        const auto top = [pane](QWidget *widget) { return widget->mapTo(pane, QPoint()).y(); };
        // The tops are compared in the pane's coordinates, as the widgets may sit in different
        // parents, where their own y values could not be compared. A greater y lies further down.
        EXPECT_GT(top(pane->findChild<QWidget *>(QStringLiteral("loyalty-tips-note"))),
                  top(pane->form()->fieldWidget(QStringLiteral("earn_include_tax"))));
        EXPECT_LT(top(pane->findChild<QWidget *>(QStringLiteral("loyalty-collecting-head"))),
                  top(pane->form()->fieldWidget(QStringLiteral("mode"))));
    }
}

// A cost that cannot be accepted is stopped by the form's checks. Both halves count: nothing goes
// out, and the error stands at the field that caused it.
TEST(LoyaltyPageTest, ACountBeyondTheLimitIsHeldAtItsFieldAndNothingIsSent)
{
    // The first is one more than 2147483647, the largest signed 32-bit number; the second is a
    // number in exponent form far beyond it; the third is an Arabic-Indic zero, so a cost of
    // nothing is refused in that script too.
    for (const char *typed : {"2147483648", "1e300", "٠"}) {
        SCOPED_TRACE(typed);
        LoyaltyHarness h;
        h.open(QStringLiteral("ar"));
        LoyaltyProgramPane *pane = h.programme();
        ASSERT_TRUE(pane);
        // The text is put in as typed, through UTF-8 because the last case is not ASCII. It must
        // reach the checks as text, since a number could not carry these forms.
        pane->draft().setValue(QStringLiteral("default_reward_cost"), QString::fromUtf8(typed));
        pane->saveBar()->saveButton()->activate();
        settle();
        EXPECT_TRUE(h.puts().empty());
        // The draft keeps errors by field key, so this fails if the refusal is reported in general
        // or at some other field.
        EXPECT_TRUE(pane->draft().error(QStringLiteral("default_reward_cost")).has_value());
    }
}

// Without the right to change, the form is still filled and shown, but its input is disabled and a
// note says that it is read-only.
TEST(LoyaltyPageTest, AReaderSeesTheProgrammeButCannotChangeIt)
{
    LoyaltyHarness h({QStringLiteral("loyalty.read")});
    h.open();
    LoyaltyProgramPane *pane = h.programme();
    ASSERT_TRUE(pane);
    EXPECT_FALSE(pane->form()->textField(QStringLiteral("program_name"))->input()->isEnabled());
    EXPECT_TRUE(pane->findChild<QWidget *>(QStringLiteral("loyalty-program-note")));
}

TEST(LoyaltyPageTest, TheMembersTabIsTheCustomersPaneForTheBranchOrRestricted)
{
    {
        // The owner may list members, but no pane is provided here, so the tab falls back to the
        // restricted state. The permission alone is not enough.
        LoyaltyHarness h;
        h.open();
        h.page->setTab(LoyaltyTab::Members);
        settle();
        ASSERT_TRUE(h.page->pane());
        EXPECT_EQ(h.page->pane()->objectName(), QStringLiteral("loyalty-members-restricted"));
    }
    // Two layers with two meanings: the outer is empty until the maker has been called, the inner
    // is the branch it was called with, where empty stands for the whole organisation. A single
    // optional could not tell those apart.
    std::optional<std::optional<QString>> askedFor;
    // The same maker is provided in both rounds, so the difference between them comes from the
    // permission alone.
    for (const bool mayList : {true, false}) {
        SCOPED_TRACE(mayList);
        LoyaltyHarness h(mayList ? kOwner : QList<QString>{QStringLiteral("loyalty.read")});
        // Stands in for the customers area's pane. Pushed before open(), as the overrides are
        // taken when the container is made.
        h.extra.push_back(
            shell::loyaltyMembersPaneProvider.overrideWithValue(shell::LoyaltyMembersPaneMaker{
                [&askedFor](const std::optional<QString> &branchId, QWidget *parent) -> QWidget * {
                    askedFor = branchId;
                    auto *pane = new QLabel(QStringLiteral("members"), parent);
                    // The name tells this pane from the restricted one, and finding it on the page
                    // shows that the page uses the very widget the maker returned.
                    pane->setObjectName(QStringLiteral("given-members"));
                    return pane;
                }}));
        h.open();
        h.page->setTab(LoyaltyTab::Members);
        settle();
        ASSERT_TRUE(h.page->pane());
        EXPECT_EQ(h.page->pane()->objectName(), mayList
                                                    ? QStringLiteral("given-members")
                                                    : QStringLiteral("loyalty-members-restricted"));
    }
    // Checks that the maker ran at all before looking at what it was given; reading an empty
    // optional on the next line would be undefined.
    ASSERT_TRUE(askedFor);
    EXPECT_EQ(*askedFor, std::nullopt); // the whole organisation's members
}

// The members tab's intent warms through the customers area's warmer, for the page's scope.
TEST(LoyaltyPageTest, TheMembersTabsIntentWarmsTheMembersOfTheScope)
{
    // A list rather than a flag, so that a second, unwanted call shows up in its size as well as
    // the branch each call was made for.
    std::vector<std::optional<QString>> warmed;
    LoyaltyHarness h(kOwner);
    h.extra.push_back(
        shell::loyaltyMembersWarmerProvider.overrideWithValue(shell::LoyaltyMembersWarmer{
            [&warmed](platform::ProviderContainer &, const std::optional<QString> &branchId) {
                warmed.push_back(branchId);
            }}));
    h.open();
    auto *tabs = h.page->findChild<kit::DashSegmentedControl *>(QStringLiteral("loyalty-tabs"));
    ASSERT_TRUE(tabs);
    // Guards the index 2 used below. The segments stand in the order Programme, Rewards, Members.
    ASSERT_GE(tabs->segments().size(), 3u);
    // The warmer belongs to one segment. If the intent of a neighbour set it off, members would be
    // read for a user who never went near their tab.
    tabs->segments()[0]->fireIntent(); // the programme's: not the members'
    EXPECT_TRUE(warmed.empty());
    tabs->segments()[2]->fireIntent();
    // One intent, one call, and the tab itself is not switched: warming happens ahead of the
    // choice.
    ASSERT_EQ(warmed.size(), 1u);
    EXPECT_EQ(warmed.front(), std::nullopt);
}

// Follows one reward item from the service's answer to the row on screen, its id and its cost in
// the editable field.
TEST(LoyaltyPageTest, TheRewardsTabListsWhatAppliesToTheBranch)
{
    LoyaltyHarness h;
    h.open();
    h.page->setTab(LoyaltyTab::Rewards);
    settle();
    ASSERT_TRUE(h.page->pane());
    auto *rewards = dynamic_cast<LoyaltyRewardsPane *>(h.page->pane());
    ASSERT_TRUE(rewards && rewards->rewards());
    // Exactly one row, matching the one item answered, and the guard for the index used on the
    // next line.
    ASSERT_EQ(rewards->rewards()->rows().size(), 1);
    EXPECT_EQ(rewards->rewards()->rows()[0].menuItemId, QStringLiteral("m1"));
    ASSERT_TRUE(rewards->rewards()->costField(0));
    // The cost_amount of 6 arrives as a number and stands in the field as the text 6.
    EXPECT_EQ(rewards->rewards()->costField(0)->text(), QStringLiteral("6"));
    const auto asked = h.sent(QStringLiteral("GET"), QStringLiteral("/loyalty/reward-items"));
    ASSERT_FALSE(asked.empty());
    // Looks at the latest request. For the whole organisation the query has no branch, or an empty
    // one, although the test's name speaks of a branch.
    EXPECT_TRUE(pages::testing::queryValue(asked.back(), QStringLiteral("branch_id")).isEmpty());
}

// A sign-up code that could not be fetched must not be remembered as the result: the user is told,
// and pressing again makes a second request.
TEST(LoyaltyPageTest, AFailedSignUpCodeIsToldAndTheNextPressAsksAgain)
{
    LoyaltyHarness h;
    int asked = 0;
    // The return type is written out because the lambda only throws. Left to deduction it would be
    // void, which does not fit a route that has to return a response.
    h.routes[QStringLiteral("GET /orgs/o1/loyalty-qr")]
        = [&asked](const api::ApiRequest &) -> api::ApiResponse {
        ++asked;
        throw api::ApiException(409, std::nullopt, QStringLiteral("switched off"));
    };
    h.open();
    ASSERT_TRUE(h.page->codeButton());
    h.page->showCode();
    settle();
    // Counted before the second press, so the 2 at the end can be put down to that press and not
    // to a repeat within the first.
    EXPECT_EQ(asked, 1);
    const auto *layer = kit::DashToastLayer::of(h.page, false);
    ASSERT_TRUE(layer);
    // The failure shows as a toast; the layer existing is not enough, it must hold an entry.
    EXPECT_FALSE(layer->entries().empty());
    h.page->showCode();
    settle();
    EXPECT_EQ(asked, 2);
}

} // namespace loyalty_page_tests
} // namespace velto::settings

namespace velto::settings {
namespace loyalty_page_tests {

// The figures: the outstanding balance in the programme's unit, a liability without any valued
// reward shown as missing, the refused hint only when one was refused, and no tab at all for a
// user who may not list members.
TEST(LoyaltyPageTest, TheOverviewFiguresReadTheProgrammesUnitAndWhatIsMissing)
{
    // The first row counts in visits and has no value for its liability: 9 visits, and a dash. The
    // second counts in points, where the 9 visits in the same answer must be ignored for its 1
    // point; its value of 0 is present, so it counts as valued, unlike a value left out.
    const struct
    {
        const char *liability;
        qint64 refused;
        const char *outstanding;
        bool valued;
    } rows[] = {
        {R"({"currency":"visits","members_with_balance":2,"outstanding_points":0,
             "outstanding_visits":9})",
         0, "9 visits", false},
        {R"({"currency":"points","members_with_balance":1,"outstanding_points":1,
             "outstanding_visits":9,"valued_minor":0,"value_per_unit_minor":0.5})",
         1, "1 point", true},
    };
    // The rows also carry the number of refused redemptions, 0 and 1, which decides whether the
    // value card has a hint.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.outstanding);
        LoyaltyHarness h;
        // The answer is put together from pieces so that just the refused count and the liability
        // differ between the rows.
        h.answer(QStringLiteral("GET /loyalty/analytics"),
                 std::string(R"({"earned_points":0,"from":"2026-04-12T10:00:00Z",)"
                             R"("to":"2026-05-12T10:00:00Z","redeemed_points":0,)"
                             R"("redeemed_units":2,"redeemed_value_minor":15500,"redemptions":2,)"
                             R"("refused_redemptions":)")
                     + std::to_string(row.refused) + R"(,"top_rewards":[],"liability":)"
                     + row.liability + "}");
        // The member list is empty while the total is 120, so the card can show 120 only by
        // reading the total and not by counting rows.
        h.answer(QStringLiteral("GET /loyalty/members"), R"({"total":120,"members":[]})");
        h.open();
        h.page->setTab(LoyaltyTab::Overview);
        settle();
        ASSERT_TRUE(h.page->pane());
        // Looks within the current pane at each call, and returns null when no card has that name.
        const auto stat = [&](const char *name) {
            return h.page->pane()->findChild<kit::DashStatCard *>(QString::fromLatin1(name));
        };
        ASSERT_TRUE(stat("stat-members"));
        EXPECT_EQ(stat("stat-members")->spec().valueText, QStringLiteral("120"));
        EXPECT_EQ(stat("stat-outstanding")->spec().valueText, QString::fromUtf8(row.outstanding));
        // Taken from the page's own container, so the expected captions come in the language the
        // page was opened in.
        const state::Translator t = h.container->read(state::tProvider);
        EXPECT_EQ(stat("stat-liability")->spec().caption,
                  t(row.valued ? QStringLiteral("settings.loyalty.statLiabilityValued")
                               : QStringLiteral("settings.loyalty.statLiabilityNoRedemptions")));
        if (!row.valued) {
            // An unknown liability is shown as a dash. A zero would claim that nothing is owed.
            EXPECT_EQ(stat("stat-liability")->spec().valueText, QStringLiteral("—"));
        }
        // The hint is left out altogether at 0, rather than saying that none were refused.
        EXPECT_EQ(stat("stat-value")->spec().caption.has_value(), row.refused >= 1);
        EXPECT_TRUE(h.page->pane()->findChild<QWidget *>(QStringLiteral("loyalty-top-rewards")));
    }
    // A user without the right to list members has three tabs, Programme, Rewards and Members, and
    // no Overview.
    LoyaltyHarness reader({QStringLiteral("loyalty.read")});
    reader.open();
    EXPECT_EQ(reader.page->tabs()->segments().size(), 3u);
    // Chosen in code, past the tabs that no longer offer it. The page must give no pane then, so
    // that the figures cannot be reached that way either.
    reader.page->setTab(LoyaltyTab::Overview);
    settle();
    EXPECT_FALSE(reader.page->pane());
}

// The rewards taken most stand one to a row, a hairline between two rows and none above the
// first; a long name keeps to its one line.
TEST(LoyaltyPageTest, OverviewTopRewardsAreRowsWithRulesBetween)
{
    // One row has no rule, three rows have two: the rules lie between rows, hence count - 1 in the
    // check below.
    for (const int count : {1, 3}) {
        SCOPED_TRACE(count);
        std::string top;
        // Builds the JSON list by hand, with a comma before each entry but the first. The ids are
        // m0, m1 and so on, while the long name is the same in each.
        for (int i = 0; i < count; ++i)
            top += std::string(i ? "," : "") + R"({"menu_item_id":"m)" + std::to_string(i)
                   + R"(","name":"A very long reward name that goes on and on past its room",)"
                   + R"("points":30,"redemptions":3,"units":3,"value_minor":4500})";
        LoyaltyHarness h;
        h.answer(QStringLiteral("GET /loyalty/analytics"),
                 R"({"earned_points":0,"from":"2026-04-12T10:00:00Z","to":"2026-05-12T10:00:00Z",)"
                 R"("redeemed_points":0,"redeemed_units":3,"redeemed_value_minor":4500,)"
                 R"("redemptions":3,"refused_redemptions":0,"top_rewards":[)"
                     + top + R"(],"liability":{"currency":"points","members_with_balance":0,)"
                     + R"("outstanding_points":0,"outstanding_visits":0}})");
        h.answer(QStringLiteral("GET /loyalty/members"), R"({"total":0,"members":[]})");
        h.open();
        h.page->setTab(LoyaltyTab::Overview);
        settle();
        ASSERT_TRUE(h.page->pane());
        auto *card = h.page->pane()->findChild<QWidget *>(QStringLiteral("loyalty-top-rewards"));
        ASSERT_TRUE(card);
        EXPECT_EQ(card->findChildren<QWidget *>(QStringLiteral("top-reward-rule")).size(),
                  qsizetype(count - 1));
        // One name per reward, which together with the count of rules fixes the layout without
        // measuring positions.
        const auto names
            = card->findChildren<design::VeltoClippedText *>(QStringLiteral("top-reward-name"));
        ASSERT_EQ(names.size(), qsizetype(count));
        // The name is made longer than its room on purpose; it has to be clipped to one line and
        // not wrapped onto a second.
        for (design::VeltoClippedText *name : names)
            EXPECT_EQ(name->shownLines().size(), 1);
        // The card's title is a heading to a reader.
        auto *title = card->findChild<QLabel *>(QStringLiteral("loyalty-top-rewards-title"));
        ASSERT_TRUE(title);
        // Asks Qt's accessibility layer, which is what a screen reader gets, so the heading is
        // checked as it is announced and not by how it looks.
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(title);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->role(), QAccessible::Heading);
    }
}

// Figures read again in vain stay from the earlier answer: a line over them says so, with a Retry
// that reads them again and goes once they are the service's answer.
TEST(LoyaltyPageTest, OverviewFiguresKeptFromAnEarlierAnswerAfterAFailedReadAreMarked)
{
    // Run in both languages because the note's wording and the number's format come from the
    // language.
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        LoyaltyHarness h;
        h.answer(QStringLiteral("GET /loyalty/analytics"),
                 R"({"earned_points":0,"from":"2026-04-12T10:00:00Z","to":"2026-05-12T10:00:00Z",
                     "redeemed_points":0,"redeemed_units":0,"redeemed_value_minor":0,
                     "redemptions":0,"refused_redemptions":0,"top_rewards":[],
                     "liability":{"currency":"visits","members_with_balance":2,
                                  "outstanding_points":0,"outstanding_visits":9}})");
        h.answer(QStringLiteral("GET /loyalty/members"), R"({"total":120,"members":[]})");
        h.open(QString::fromLatin1(language));
        h.page->setTab(LoyaltyTab::Overview);
        settle();
        auto *pane = dynamic_cast<LoyaltyOverviewPane *>(h.page->pane());
        ASSERT_NE(pane, nullptr);
        pages::ReadMarkLine *line = pane->readMark();
        ASSERT_NE(line, nullptr);
        // Fresh figures have the line in place but no note in it. This is the state the test
        // expects to return to at the end.
        EXPECT_EQ(line->note(), nullptr);
        // A copy of the working handler, kept so that the service can recover later in the test
        // with the same answer.
        const auto members = h.routes[QStringLiteral("GET /loyalty/members")];
        h.routes[QStringLiteral("GET /loyalty/members")]
            = [](const api::ApiRequest &) -> api::ApiResponse {
            throw api::ApiException(500, std::nullopt, QStringLiteral("down"));
        };
        // Drops the held answer so that the figure is read again. The key has to be the scope the
        // page uses, here none for the whole organisation; another key would leave the page's
        // figure alone.
        h.container->invalidate(overviewMembersProvider(std::nullopt));
        // The failure arrives through the event loop after an unknown number of turns, so the loop
        // tries up to forty times and ends as soon as the note is there.
        for (int i = 0; i < 40 && !line->note(); ++i)
            settle(20);
        ASSERT_NE(line->note(), nullptr);
        EXPECT_TRUE(line->isVisibleTo(pane));
        auto *stat = pane->findChild<kit::DashStatCard *>(QStringLiteral("stat-members"));
        ASSERT_TRUE(stat);
        // The 120 of the earlier answer still stands after the failed read. It is compared in the
        // language's own format, since the digits may differ between the two.
        EXPECT_EQ(stat->spec().valueText,
                  h.container->read(state::formatProvider).fmtNumber(120.0));
        const state::Translator t = h.container->read(state::tProvider);
        velto::pages::testing::expectSaysHeld(line->note()->text(), t);
        ASSERT_NE(line->note()->retryButton(), nullptr);

        // The service has to answer again before Retry is pressed, or the retry would fail as well
        // and the note would rightly stay.
        h.routes[QStringLiteral("GET /loyalty/members")] = members;
        line->note()->retryButton()->activate();
        for (int i = 0; i < 40 && line->note(); ++i)
            settle(20);
        EXPECT_EQ(line->note(), nullptr);
        // With the note gone the line itself hides too, so it leaves no empty strip above the
        // figures.
        EXPECT_FALSE(line->isVisibleTo(pane));
    }
}

// The programme's form and the rewards read again in vain keep what they showed: a line over the
// tab says so, with a Retry that reads again and goes once they are the service's answer; the
// overview, which marks its own figures, does not repeat the mark.
TEST(LoyaltyPageTest, ProgrammeAndRewardsKeptFromAnEarlierAnswerAfterAFailedReadAreMarked)
{
    // Each case pairs a tab with the route that is made to fail and the provider to read again.
    // The last is a function because the two providers are of different types and cannot share one
    // field.
    const struct
    {
        const char *name;
        LoyaltyTab tab;
        const char *route;
        std::function<void(platform::ProviderContainer &)> readAgain;
    } cases[] = {
        {"programme", LoyaltyTab::Program, "GET /loyalty/settings",
         [](platform::ProviderContainer &c) {
             c.invalidate(selling::loyaltySettingsProvider(std::nullopt));
         }},
        {"rewards", LoyaltyTab::Rewards, "GET /loyalty/reward-items",
         [](platform::ProviderContainer &c) { c.invalidate(rewardItemsProvider(std::nullopt)); }},
    };
    // Two languages by two tabs gives four rounds, each with a new harness; the trace names the
    // language and the tab that failed.
    for (const char *language : {"en", "ar"}) {
        for (const auto &tab : cases) {
            SCOPED_TRACE(std::string(language) + " " + tab.name);
            LoyaltyHarness h;
            h.open(QString::fromLatin1(language));
            h.page->setTab(tab.tab);
            settle();
            // This line belongs to the page and stands over whichever tab is open, unlike the
            // overview's, which its pane holds.
            pages::ReadMarkLine *line = h.page->readMark();
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->note(), nullptr);
            const QString route = QString::fromLatin1(tab.route);
            // Saved before the route is replaced, and put back before the retry below.
            const auto answered = h.routes[route];
            h.routes[route] = [](const api::ApiRequest &) -> api::ApiResponse {
                throw api::ApiException(500, std::nullopt, QStringLiteral("down"));
            };
            tab.readAgain(*h.container);
            // Waits for the note rather than a fixed time, since the failed read comes back
            // through the event loop. Going on without it would dereference null.
            ASSERT_TRUE(QTest::qWaitFor([line] { return line->note() != nullptr; }, 2000));
            EXPECT_TRUE(line->isVisibleTo(h.page));
            // What the tab showed stays.
            if (tab.tab == LoyaltyTab::Program) {
                ASSERT_TRUE(h.programme());
                EXPECT_EQ(h.programme()->draft().text(QStringLiteral("program_name")),
                          QStringLiteral("Oakrun Stamps"));
            } else {
                auto *rewards = dynamic_cast<LoyaltyRewardsPane *>(h.page->pane());
                ASSERT_TRUE(rewards && rewards->rewards());
                // The one reward answered at first is still listed; a failed read must not empty
                // the tab.
                EXPECT_EQ(rewards->rewards()->rows().size(), 1);
            }
            pages::testing::expectSaysHeld(line->note()->text(),
                                           h.container->read(state::tProvider));

            // The overview marks its own figures, so the page's line has nothing to say while that
            // tab is open.
            h.page->setTab(LoyaltyTab::Overview);
            settle();
            EXPECT_EQ(line->note(), nullptr);
            // Going back brings the note again: leaving the tab did not settle the failure, as the
            // record held is still the earlier one.
            h.page->setTab(tab.tab);
            settle();
            ASSERT_NE(line->note(), nullptr);
            ASSERT_NE(line->note()->retryButton(), nullptr);
            h.routes[route] = answered;
            line->note()->retryButton()->activate();
            // Here the note goes because a read succeeded, not because a tab was changed.
            ASSERT_TRUE(QTest::qWaitFor([line] { return line->note() == nullptr; }, 2000));
            EXPECT_FALSE(line->isVisibleTo(h.page));
        }
    }
}

// The tab is remembered: the page made again opens where it was left.
// The programme's form is made once its record is in, a skeleton in its place until then; a
// read that failed puts its failure there, so no skeleton stays up and no empty form shows.
TEST(LoyaltyPageTest, TheProgrammeFormWaitsForItsRecordBehindASkeleton)
{
    // The same opening twice, with the record arriving and with the read refused. Both start from
    // the skeleton and neither may keep it.
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failed read" : "record in");
        LoyaltyHarness h;
        if (fails)
            h.routes[QStringLiteral("GET /loyalty/settings")]
                = [](const api::ApiRequest &) -> api::ApiResponse {
                throw api::ApiException(403, std::nullopt, QStringLiteral("no"));
            };
        // The steps of open() are written out here because open() waits until the skeleton has
        // gone, which is the very state to be looked at.
        h.start();
        platform::widgets::setProviderContainer(&h.window, h.container.get());
        h.window.resize(1280, 900);
        h.page = new LoyaltyPage(&h.window);
        h.window.setCentralWidget(h.page);
        h.window.show();
        // Checked right after show(), with no turn of the event loop between, so the skeleton is
        // known to be the first thing the page has.
        ASSERT_TRUE(h.page->pane());
        EXPECT_EQ(h.page->pane()->objectName(), QStringLiteral("loyalty-program-loading"));
        EXPECT_FALSE(h.programme());
        // The form follows the page's first frame: on a loaded machine more than one turn on.
        platform::testing::settleUntil([&] {
            return !h.page->findChild<QWidget *>(QStringLiteral("loyalty-program-loading"));
        });
        // The skeleton goes in both rounds. What takes its place tells them apart: a failure pane
        // with no form, or the form with the record in it.
        if (fails) {
            EXPECT_FALSE(h.programme());
            ASSERT_TRUE(h.page->pane());
            EXPECT_EQ(h.page->pane()->objectName(), QStringLiteral("loyalty-program-failed"));
            continue;
        }
        LoyaltyProgramPane *pane = h.programme();
        ASSERT_TRUE(pane);
        EXPECT_EQ(pane->draft().text(QStringLiteral("program_name")),
                  QStringLiteral("Oakrun Stamps"));
    }
}

// Opened again with the programme already read, the page's first frame still holds the skeleton:
// the form follows that frame, or the fallback when the window draws none, showing the record.
TEST(LoyaltyPageTest, OpenedWithTheRecordReadTheFormFollowsTheFirstFrame)
{
    // The two ways the form can be let in: after the window's first frame, or after a set time
    // when no frame is drawn.
    for (const bool frames : {true, false}) {
        SCOPED_TRACE(frames ? "after the frame" : "after the fallback");
        LoyaltyHarness h;
        h.open();
        // This first page has read the programme into the container. The second page below shares
        // that container, so its record is there from the start.
        ASSERT_TRUE(h.programme());
        QMainWindow again;
        platform::widgets::setProviderContainer(&again, h.container.get());
        again.resize(1280, 900);
        auto *page = new LoyaltyPage(&again);
        again.setCentralWidget(page);
        const auto skeleton = [page] {
            return page->findChild<QWidget *>(QStringLiteral("loyalty-program-loading"));
        };
        // The record is already at hand, yet the form is not made in the constructor: the skeleton
        // still comes first.
        ASSERT_TRUE(skeleton());
        QElapsedTimer clock;
        // Started before the window is shown, so the time measured covers the whole wait and
        // cannot come out too short.
        clock.start();
        again.show();
        const pages::testing::FrameWatch watch(&again, !frames);
        settle();
        // Without a frame the skeleton stays until the fallback's time, unless the machine
        // stalled past it.
        if (!frames && clock.elapsed() < 90) {
            // Looked at only within 90 ms of showing. On a slow machine the fallback may already
            // have run, and the skeleton would be gone with good reason.
            EXPECT_TRUE(skeleton());
        }
        // The form is made, then shown in its own run once the loop has rested.
        platform::testing::settleUntil(
            [page] { return dynamic_cast<LoyaltyProgramPane *>(page->pane()) != nullptr; });
        auto *pane = dynamic_cast<LoyaltyProgramPane *>(page->pane());
        ASSERT_TRUE(pane);
        // Searched for under the whole page, so a skeleton left behind the form would be found as
        // well.
        EXPECT_FALSE(skeleton());
        EXPECT_TRUE(pane->isVisibleTo(&again));
        // Read from the line edit itself: the form must not merely hold the record but show it.
        EXPECT_EQ(
            pane->form()->textField(QStringLiteral("program_name"))->input()->lineEdit()->text(),
            QStringLiteral("Oakrun Stamps"));
    }
}

// The form is made hidden behind the skeleton and shown a rest later: a tab or language changed
// in between leaves no stale form to take the place of what then stands there.
TEST(LoyaltyPageTest, AFormMadeBehindTheSkeletonGivesWayToWhatCameMeanwhile)
{
    // Between making the form and showing it the page can change. One round switches the tab, the
    // other the language, each at that very moment.
    for (const bool tabChanged : {true, false}) {
        SCOPED_TRACE(tabChanged ? "another tab" : "another language");
        LoyaltyHarness h;
        h.liveLanguage = true;
        h.start();
        // Sets English outright, so that the later change to Arabic is a real change and leads to
        // a rebuild.
        platform::testing::runTask(h.container->notifier(state::localeProvider).set("en"));
        platform::widgets::setProviderContainer(&h.window, h.container.get());
        h.window.resize(1280, 900);
        h.page = new LoyaltyPage(&h.window);
        h.window.setCentralWidget(h.page);
        h.window.show();
        // Goes through every widget under the page, since the page's pane is still the skeleton
        // and gives no access to the form made behind it.
        const auto programmes = [&h] {
            QList<LoyaltyProgramPane *> found;
            for (QWidget *child : h.page->findChildren<QWidget *>())
                if (auto *programme = dynamic_cast<LoyaltyProgramPane *>(child))
                    found.push_back(programme);
            return found;
        };
        // Stops at the first moment a form exists, which is as close as the test can get to the
        // gap before it is shown.
        platform::testing::settleUntil([&] { return !programmes().isEmpty(); });
        // If the form is already the page's pane, the gap has passed and there is nothing to test.
        // The round is skipped rather than failed, as this depends on timing.
        if (h.programme())
            GTEST_SKIP() << "the form showed in the run that made it";
        ASSERT_TRUE(h.page->pane());
        EXPECT_EQ(h.page->pane()->objectName(), QStringLiteral("loyalty-program-loading"));
        EXPECT_TRUE(h.page->pane()->isVisible());
        // The form exists but is hidden while the skeleton is visible: the state in between,
        // confirmed before it is disturbed.
        EXPECT_FALSE(programmes().front()->isVisible());
        if (tabChanged)
            h.page->setTab(LoyaltyTab::Rewards);
        else
            platform::testing::runTask(h.container->notifier(state::localeProvider).set("ar"));
        // Gives the pending show time to come due. If it still acted on the old form, that would
        // happen here and be caught below.
        QTest::qWait(20);
        settle();
        if (tabChanged) {
            EXPECT_TRUE(dynamic_cast<LoyaltyRewardsPane *>(h.page->pane()));
            // The hidden form must be gone, not just out of sight, or it would live on under
            // another tab.
            EXPECT_TRUE(programmes().isEmpty());
            continue;
        }
        // Exactly one form after the language change: the one made for the new language, with the
        // earlier one not left beside it.
        ASSERT_EQ(programmes().size(), 1);
        ASSERT_TRUE(h.programme());
        EXPECT_TRUE(h.programme()->isVisible());
        EXPECT_EQ(h.page->layoutDirection(), Qt::RightToLeft);
        EXPECT_FALSE(h.page->findChild<QWidget *>(QStringLiteral("loyalty-program-loading")));
    }
}

// The tab chosen outlives the page: a second page made on the same container opens at Rewards
// without being told.
TEST(LoyaltyPageTest, ThePageOpensAtTheTabLeft)
{
    LoyaltyHarness h;
    h.open();
    EXPECT_EQ(h.page->tab(), LoyaltyTab::Program);
    h.page->setTab(LoyaltyTab::Rewards);
    settle();
    auto *again = new LoyaltyPage(&h.window);
    // The main window lets go of the earlier central widget and deletes it, so the harness's
    // pointer is moved to the new page straight after, before the loop turns.
    h.window.setCentralWidget(again);
    h.page = again;
    settle();
    // Both the tab and the pane are checked; a remembered tab with the default pane under it would
    // otherwise pass.
    EXPECT_EQ(again->tab(), LoyaltyTab::Rewards);
    ASSERT_TRUE(again->pane());
    EXPECT_EQ(again->pane()->objectName(), QStringLiteral("loyalty-rewards"));
}

// The page stands over a language switch and makes its texts again; the programme typed stays.
TEST(LoyaltyPageTest, ALanguageSwitchKeepsTheTypedProgramme)
{
    // An unsaved name has to survive the rebuild of the texts, in the draft, in the field, and
    // still marked as unsaved.
    LoyaltyHarness h;
    h.liveLanguage = true;
    h.open();
    // The language is set to English first so that the switch under test starts from a known one.
    platform::testing::runTask(h.container->notifier(state::localeProvider).set("en"));
    settle();
    ASSERT_TRUE(h.programme());
    h.programme()->draft().setValue(QStringLiteral("program_name"), QStringLiteral("Oakrun Club"));
    settle();
    platform::testing::runTask(h.container->notifier(state::localeProvider).set("ar"));
    settle();
    // The right-to-left layout proves that the switch reached the page. Without this the checks
    // below could pass just because nothing had happened.
    ASSERT_EQ(h.page->layoutDirection(), Qt::RightToLeft);
    ASSERT_TRUE(h.programme());
    EXPECT_EQ(h.programme()->draft().text(QStringLiteral("program_name")),
              QStringLiteral("Oakrun Club"));
    // The draft and the visible field are checked apart, since a field made anew could show the
    // stored name while the draft still held the typed one.
    EXPECT_EQ(h.programme()
                  ->form()
                  ->textField(QStringLiteral("program_name"))
                  ->input()
                  ->lineEdit()
                  ->text(),
              QStringLiteral("Oakrun Club"));
    // Still counted as edited against the stored Oakrun Stamps, so the user can go on to save it.
    EXPECT_TRUE(h.programme()->draft().dirty());
}

} // namespace loyalty_page_tests
} // namespace velto::settings

namespace velto::settings::loyalty_page_tests {

// Replaces the permissions built from a list of capabilities with full access, which the wallet
// panel needs: the owner's four capabilities do not bring it up.
class PlatformAuthz : public state::AuthzNotifier
{
public:
    state::Authz build() override { return state::Authz::fullAccess(); }
};

// Lets the greeting's typing pause run out.
void waitPastPreviewDelay()
{
    // Built on the pane's own delay, with 150 ms to spare, so a change of that delay carries over
    // to these tests. The turn after it lets the answer arrive.
    QTest::qWait(kBirthdayPreviewDelayMs + 150);
    settle();
}

TEST(LoyaltyPageTest, TheWalletPanelIsPlatformStaffsAndAsksOnlyOnAPress)
{
    {
        LoyaltyHarness owner;
        owner.open();
        ASSERT_TRUE(owner.programme());
        // The owner has no panel at all, as opposed to one that is there and disabled.
        EXPECT_FALSE(owner.programme()->walletPanel());
    }
    LoyaltyHarness h;
    // Cleared so that no list of capabilities is given; the override below decides what this user
    // may do.
    h.capabilities.reset();
    h.extra.push_back(
        state::authzProvider.overrideWith([] { return std::make_shared<PlatformAuthz>(); }));
    // Read by the route at each request, so turning it on later makes the next check fail without
    // replacing the route.
    bool fail = false;
    h.routes[QStringLiteral("GET /loyalty/wallet-status")]
        = [&fail](const api::ApiRequest &) -> api::ApiResponse {
        if (fail)
            throw api::ApiException(503, std::nullopt, QStringLiteral("wallet service down"));
        return state::testing::jsonAnswer(R"({"apple":{"configured":true,"missing":[]},
            "apns":{"configured":false,"missing":["LOYALTY_APNS_KEY_ID"]},
            "google":{"configured":true,"missing":[],"reachable":false,"detail":"No answer"}})");
    };
    h.open(QStringLiteral("ar"));
    LoyaltyWalletPanel *panel = h.programme()->walletPanel();
    ASSERT_TRUE(panel);
    // Opening the page must not ask for the status: the check is made at a press and at no other
    // time.
    EXPECT_TRUE(h.sent(QStringLiteral("GET"), QStringLiteral("/loyalty/wallet-status")).empty());
    EXPECT_FALSE(panel->findChild<QWidget *>(QStringLiteral("loyalty-wallet-apple")));

    panel->checkButton()->activate();
    settle();
    ASSERT_EQ(h.sent(QStringLiteral("GET"), QStringLiteral("/loyalty/wallet-status")).size(), 1u);
    // Configured with no reachability checked counts as healthy; unreachable does not.
    const struct
    {
        const char *box;
        const char *icon;
    } expected[]{{"loyalty-wallet-apple", "healthy"},
                 {"loyalty-wallet-apns", "warning"},
                 {"loyalty-wallet-google", "warning"}};
    // By the rows above: apple is configured and says nothing of reach, so healthy; apns is not
    // configured, so warning; google is configured but reachable is false, so warning.
    for (const auto &row : expected) {
        SCOPED_TRACE(row.box);
        auto *box = panel->findChild<QWidget *>(QString::fromLatin1(row.box));
        ASSERT_TRUE(box);
        // The icon is found by its object name inside the service's own box, so one service's
        // state cannot be taken for another's.
        EXPECT_TRUE(box->findChild<QWidget *>(QString::fromLatin1(row.icon)));
    }

    // A failed check tells why and keeps the status it had.
    fail = true;
    panel->checkButton()->activate();
    settle();
    auto *error = panel->findChild<QLabel *>(QStringLiteral("loyalty-wallet-error"));
    ASSERT_TRUE(error);
    // The service's own words have to be part of the message, whatever the language puts around
    // them; the page is in Arabic here.
    EXPECT_TRUE(error->text().contains(QStringLiteral("wallet service down")));
    // The box from the first check is still there: an error is added to the last known status and
    // does not replace it.
    EXPECT_TRUE(panel->findChild<QWidget *>(QStringLiteral("loyalty-wallet-apple")));
}

// Counts requests through the whole life of the greeting: 1 on opening, 2 after the gift, 3 and 4
// for the two names, 5 after off and on. Each count relies on the one before, so a step put in
// between shifts those that follow.
TEST(LoyaltyPageTest, TheBirthdayGreetingIsAskedOnceTheTypingPauses)
{
    LoyaltyHarness h;
    h.answer(QStringLiteral("POST /loyalty/birthday-preview"),
             R"({"en":"Happy birthday, Mona","ar":"كل سنة وأنت طيب يا منى"})");
    h.open();
    LoyaltyProgramPane *pane = h.programme();
    ASSERT_TRUE(pane);
    const auto previews = [&h] {
        return h.sent(QStringLiteral("POST"), QStringLiteral("/loyalty/birthday-preview"));
    };
    waitPastPreviewDelay();
    // The stored programme has the birthday gift on, so a greeting is asked for with nothing
    // typed.
    ASSERT_EQ(previews().size(), 1u);
    ASSERT_TRUE(pane->birthdayPreview());
    ASSERT_TRUE(pane->birthdayPreview()->preview());
    auto *arabic = pane->findChild<QLabel *>(QStringLiteral("loyalty-birthday-preview-ar"));
    ASSERT_TRUE(arabic);
    // The page is in English, so the Arabic greeting has to set its own direction and not take the
    // page's.
    EXPECT_EQ(arabic->layoutDirection(), Qt::RightToLeft);

    // Quick typing sends one request, with the last gift typed.
    for (const char *gift : {"5", "6", "٧"}) {
        pane->draft().setValue(QStringLiteral("birthday_reward_amount"), QString::fromUtf8(gift));
        // Short turns that stay below the typing delay: each new value comes before the last one's
        // pause has run out.
        settle(2);
    }
    // Three values were typed and none has been sent yet; this is still the request from opening.
    EXPECT_EQ(previews().size(), 1u);
    waitPastPreviewDelay();
    ASSERT_EQ(previews().size(), 2u);
    const boost::json::object body = boost::json::parse(bodyOf(previews()[1])).as_object();
    // Of 5, 6 and the Arabic-Indic seven the last wins, and it is sent as the number 7 and not as
    // the text typed.
    EXPECT_EQ(body.at("birthday_reward_amount"), 7);
    EXPECT_EQ(body.at("birthday_message"), "Happy birthday {name}");

    // Terms are not part of the greeting.
    pane->draft().setValue(QStringLiteral("terms"), QStringLiteral("Changed terms"));
    waitPastPreviewDelay();
    // Waiting the full pause makes this meaningful: a request on its way would have been recorded
    // by now.
    EXPECT_EQ(previews().size(), 2u);

    // The greeting names the programme as typed; a name being retyped, the stored one meanwhile.
    pane->draft().setValue(QStringLiteral("program_name"), QStringLiteral("Oakrun Club"));
    waitPastPreviewDelay();
    // An empty name is what a user has for a moment while retyping it. It still leads to a
    // request, with the stored name filling in.
    pane->draft().setValue(QStringLiteral("program_name"), QString());
    waitPastPreviewDelay();
    ASSERT_EQ(previews().size(), 4u);
    EXPECT_EQ(boost::json::parse(bodyOf(previews()[2])).at("program_name"), "Oakrun Club");
    // The request for the empty name says Oakrun Stamps, the saved one, not Oakrun Club, which was
    // typed before it but never saved.
    EXPECT_EQ(boost::json::parse(bodyOf(previews()[3])).at("program_name"), "Oakrun Stamps");

    // Off and on again asks anew for the same greeting.
    pane->draft().setValue(QStringLiteral("birthday_enabled"), false);
    settle();
    // With the gift off the preview is gone altogether, and with it the greeting it held.
    EXPECT_FALSE(pane->birthdayPreview());
    pane->draft().setValue(QStringLiteral("birthday_enabled"), true);
    waitPastPreviewDelay();
    // The greeting is the same as before the switch, and it is still asked for again, because the
    // earlier answer went with the preview.
    EXPECT_EQ(previews().size(), 5u);
}

// After a message is changed, the old greeting no longer matches it. When the new one cannot be
// had, nothing is shown in preference to an outdated text.
TEST(LoyaltyPageTest, AFailedBirthdayPreviewRemovesTheGreeting)
{
    LoyaltyHarness h;
    int asked = 0;
    h.routes[QStringLiteral("POST /loyalty/birthday-preview")]
        = [&asked](const api::ApiRequest &) -> api::ApiResponse {
        // Counts first and then decides: request 1 gets its greeting, request 2 and later ones
        // fail.
        if (++asked > 1)
            throw api::ApiException(500, std::nullopt, QStringLiteral("boom"));
        return state::testing::jsonAnswer(R"({"en":"Hi","ar":"أهلا"})");
    };
    h.open();
    LoyaltyProgramPane *pane = h.programme();
    ASSERT_TRUE(pane);
    waitPastPreviewDelay();
    ASSERT_TRUE(pane->birthdayPreview());
    EXPECT_TRUE(pane->birthdayPreview()->preview());
    pane->draft().setValue(QStringLiteral("birthday_message"), QStringLiteral("Hello {name}"));
    waitPastPreviewDelay();
    EXPECT_EQ(asked, 2);
    // The preview widget is still there, since the gift is on, but it holds no greeting and hides
    // itself.
    EXPECT_FALSE(pane->birthdayPreview()->preview());
    EXPECT_FALSE(pane->birthdayPreview()->isVisible());
}

// The programme's record with some members changed.
std::string lyProgrammeWith(const boost::json::object &changes)
{
    // Works on a fresh copy, so a test's changes do not reach the shared record. A member given
    // replaces the one of that name or is added, and a null value is stored as null, which is how
    // tests make a record the organisation's.
    boost::json::object programme = boost::json::parse(kProgramme).as_object();
    for (const auto &member : changes)
        programme[member.key()] = member.value();
    return boost::json::serialize(programme);
}

// Shortens the expected texts: the key is the part after settings.loyalty, looked up in the
// translator passed in, so the language is the page's.
QString lyText(const state::Translator &t, const char *key)
{
    return t(QStringLiteral("settings.loyalty.") + QLatin1String(key));
}

// Each switch and field says what it does and what an empty field means, in either language;
// the two counts name the programme's unit in their labels' brackets, for the number typed.
TEST(LoyaltyPageTest, TheProgrammesHintsPlaceholdersAndUnitsShowOnItsFields)
{
    // Each row is a field and the texts it should have. A null hint or placeholder means that the
    // row makes no claim about it, not that the field has none.
    const struct
    {
        const char *key;
        bool toggle;
        const char *hint;
        const char *placeholder;
    } rows[] = {
        {"reward_any_item", true, "anyItemHint", nullptr},
        {"balance_cap_enabled", true, "capBalanceHint", nullptr},
        {"require_otp", true, "requireOtpHint", nullptr},
        {"birthday_enabled", true, "birthdaysHint", nullptr},
        {"winback_enabled", true, "winbackHint", nullptr},
        {"default_reward_cost", false, "defaultCostHint", nullptr},
        {"balance_cap", false, "capBalanceMaxHint", nullptr},
        {"max_rewards_per_order", false, "maxRewardsPerOrderHint", "maxRewardsPerOrderNone"},
        {"birthday_reward_amount", false, "birthdayGiftHint", "birthdayGiftNone"},
        {"birthday_message", false, nullptr, "birthdayMessagePlaceholder"},
        {"birthday_message_ar", false, nullptr, "birthdayMessageArPlaceholder"},
        {"winback_reward_amount", false, "winbackGiftHint", "winbackGiftNone"},
        {"winback_message", false, "winbackMessageHint", "winbackMessagePlaceholder"},
    };
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        LoyaltyHarness h;
        // The cap and the win-back are off in the shared record, which would hide their fields;
        // they are switched on so that each row's field is visible.
        h.answer(QStringLiteral("GET /loyalty/settings"),
                 lyProgrammeWith({{"balance_cap_enabled", true}, {"winback_enabled", true}}));
        h.open(QString::fromLatin1(language));
        LoyaltyProgramPane *pane = h.programme();
        ASSERT_TRUE(pane);
        const state::Translator t = h.container->read(state::tProvider);
        for (const auto &row : rows) {
            SCOPED_TRACE(row.key);
            const QString key = QString::fromLatin1(row.key);
            // Switches have a hint and no placeholder, and they come from another lookup than text
            // fields, so their rows end here.
            if (row.toggle) {
                ASSERT_TRUE(pane->form()->switchField(key));
                EXPECT_EQ(pane->form()->switchField(key)->hint(), lyText(t, row.hint));
                continue;
            }
            kit::DashTextField *field = pane->form()->textField(key);
            ASSERT_TRUE(field);
            EXPECT_TRUE(field->isVisibleTo(pane));
            if (row.hint) {
                EXPECT_EQ(field->messageWidget()->text(), lyText(t, row.hint));
            }
            if (row.placeholder) {
                // The placeholder is read as a Qt property by name, so the check does not depend
                // on which kind of editor the field holds.
                EXPECT_EQ(field->input()->editor()->property("placeholderText").toString(),
                          lyText(t, row.placeholder));
            }
        }
        const auto label = [pane](const char *key) {
            return pane->form()->textField(QString::fromLatin1(key))->labelWidget()->text();
        };
        // Six visits, then one; a points programme counts in points.
        EXPECT_EQ(label("default_reward_cost"),
                  lyText(t, "defaultRewardCost") + QStringLiteral(" (")
                      + selling::loyaltyUnitLabel(t, QStringLiteral("visits"), 6)
                      + QStringLiteral(")"));
        // One instead of six changes the unit's form, as in 1 visit against 6 visits, while it is
        // being typed.
        pane->draft().setValue(QStringLiteral("default_reward_cost"), QStringLiteral("1"));
        settle();
        EXPECT_EQ(label("default_reward_cost"),
                  lyText(t, "defaultRewardCost") + QStringLiteral(" (")
                      + selling::loyaltyUnitLabel(t, QStringLiteral("visits"), 1)
                      + QStringLiteral(")"));
        pane->draft().setValue(QStringLiteral("mode"), QStringLiteral("points"));
        settle();
        // The cap is empty: counted as none typed.
        EXPECT_EQ(label("balance_cap"),
                  lyText(t, "balanceCap") + QStringLiteral(" (")
                      + selling::loyaltyUnitLabel(t, QStringLiteral("points"), 0)
                      + QStringLiteral(")"));
        // Shows that the two units differ in this language. If they were the same word, the check
        // above would pass even with the label still in visits.
        EXPECT_NE(selling::loyaltyUnitLabel(t, QStringLiteral("points"), 0),
                  selling::loyaltyUnitLabel(t, QStringLiteral("visits"), 0));
    }
}

// In a stamps programme the stamp switch's hint says what it does in either position, which
// items stamp is said only while it is on, and that a free item earns none always.
TEST(LoyaltyPageTest, TheStampSwitchSaysWhatItDoesEitherWay)
{
    // Walks the stamp switch through off, on and a points programme, with its hint and two notes
    // checked at each stop.
    LoyaltyHarness h;
    h.open();
    LoyaltyProgramPane *pane = h.programme();
    ASSERT_TRUE(pane);
    const state::Translator t = h.container->read(state::tProvider);
    // A note that is missing counts as not shown. Both notes are expected to show at some point
    // below, so a wrong name would be noticed.
    const auto shown = [pane](const char *name) {
        auto *widget = pane->findChild<QWidget *>(QString::fromLatin1(name));
        return widget && widget->isVisibleTo(pane);
    };
    kit::DashSwitchField *stamp = pane->form()->switchField(QStringLiteral("stamp_per_line_item"));
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->hint(), lyText(t, "stampPerItemOff"));
    EXPECT_FALSE(shown("loyalty-stamp-which"));
    EXPECT_TRUE(shown("loyalty-stamp-free-item"));
    // Presses the switch itself instead of setting the draft, so the way from the control to the
    // hint is covered as well.
    stamp->toggle()->activate();
    settle();
    EXPECT_EQ(stamp->hint(), lyText(t, "stampPerItemOn"));
    EXPECT_TRUE(shown("loyalty-stamp-which"));
    EXPECT_TRUE(shown("loyalty-stamp-free-item"));
    // The switch was left on, so the notes go because of the mode and not because of the switch.
    pane->draft().setValue(QStringLiteral("mode"), QStringLiteral("points"));
    settle();
    EXPECT_FALSE(shown("loyalty-stamp-which"));
    EXPECT_FALSE(shown("loyalty-stamp-free-item"));
}

// With the cap on and its field empty the note says the cap the service works out, in the
// programme's unit, or that there is none yet; a typed cap or the cap off shows no note.
TEST(LoyaltyPageTest, AnEmptyCapSaysTheCapTheServiceWorksOut)
{
    // The note depends on three things: the cap being on, the field being empty, and whether the
    // service sent effective_balance_cap. The last two rows have a cap of 6 from the service and
    // still expect no note, once because 9 is typed and once because the cap is off.
    const struct
    {
        const char *name;
        std::string record;
        QString typed;
        std::optional<qint64> derived; // the cap the note names; none: no cap yet
        bool shown;
    } rows[] = {
        {"points, derived 120",
         lyProgrammeWith(
             {{"mode", "points"}, {"balance_cap_enabled", true}, {"effective_balance_cap", 120}}),
         {},
         120,
         true},
        {"visits, derived 1",
         lyProgrammeWith({{"balance_cap_enabled", true}, {"effective_balance_cap", 1}}),
         {},
         1,
         true},
        {"no rewards", lyProgrammeWith({{"balance_cap_enabled", true}}), {}, std::nullopt, true},
        {"a cap typed",
         lyProgrammeWith({{"balance_cap_enabled", true}, {"effective_balance_cap", 6}}),
         QStringLiteral("9"), std::nullopt, false},
        {"the cap off", lyProgrammeWith({{"effective_balance_cap", 6}}), {}, std::nullopt, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        LoyaltyHarness h;
        h.answer(QStringLiteral("GET /loyalty/settings"), row.record);
        h.open();
        LoyaltyProgramPane *pane = h.programme();
        ASSERT_TRUE(pane);
        // The records bring no balance_cap, so the field is empty unless the row types one.
        if (!row.typed.isEmpty()) {
            pane->draft().setValue(QStringLiteral("balance_cap"), row.typed);
            settle();
        }
        auto *note = pane->findChild<QLabel *>(QStringLiteral("loyalty-cap-derived"));
        // The label is there in every row and hides when it has nothing to say, so its visibility
        // is checked and not its existence.
        ASSERT_TRUE(note);
        EXPECT_EQ(note->isVisibleTo(pane), row.shown);
        if (!row.shown)
            continue;
        const state::Translator t = h.container->read(state::tProvider);
        if (!row.derived) {
            // Cap on, nothing typed and no figure from the service: the note says that there is no
            // cap yet instead of leaving a gap.
            EXPECT_EQ(note->text(), lyText(t, "capBalanceNoRewards"));
            continue;
        }
        const QString mode = pane->draft().text(QStringLiteral("mode"));
        state::TranslateOptions args;
        // The number and its unit go in as one figure, made the way the expected label is: 120
        // with the points unit, or 1 with the unit for a single visit.
        args.args["amount"] = kit::dashFigure(QString::number(*row.derived) + QLatin1Char(' ')
                                              + selling::loyaltyUnitLabel(t, mode, *row.derived))
                                  .toStdString();
        EXPECT_EQ(note->text(), t(QStringLiteral("settings.loyalty.capBalanceDerived"), args));
        // The note stands under the cap's field, in the collecting card.
        EXPECT_GT(
            note->mapTo(pane, QPoint()).y(),
            pane->form()->fieldWidget(QStringLiteral("balance_cap"))->mapTo(pane, QPoint()).y());
        // Position alone could be met from a card further down, so the note must also be inside
        // the card that holds the cap.
        EXPECT_TRUE(pane->form()->card(QStringLiteral("loyalty-collecting"))->isAncestorOf(note));
    }
}

// A save the checks refuse sends nothing and says beside the buttons to fix the fields: the save
// bar's while there are edits, else the row's (a branch saving the organisation's programme as
// its own); once the fields pass, it goes.
TEST(LoyaltyPageTest, ARefusedSaveSaysToFixTheFieldsBesideTheButtons)
{
    // In the first round the name is edited to blanks and saved from the bar. In the second the
    // stored name is already blank and a branch takes it as its own, so a save is refused without
    // an edit.
    for (const bool edited : {true, false}) {
        SCOPED_TRACE(edited);
        LoyaltyHarness h;
        if (!edited)
            h.answer(QStringLiteral("GET /loyalty/settings"),
                     lyProgrammeWith({{"branch_id", nullptr}, {"program_name", " "}}));
        h.open(QStringLiteral("en"), !edited);
        LoyaltyProgramPane *pane = h.programme();
        ASSERT_TRUE(pane);
        const state::Translator t = h.container->read(state::tProvider);
        auto *row = pane->findChild<QLabel *>(QStringLiteral("loyalty-fix-errors"));
        ASSERT_TRUE(row);
        // Both rounds begin without a warning, the second even though its name is already unfit:
        // it is the refused press that brings it up.
        EXPECT_FALSE(row->isVisibleTo(pane));
        if (edited) {
            pane->draft().setValue(QStringLiteral("program_name"), QStringLiteral("  "));
            settle();
            EXPECT_NE(pane->saveBar()->message(), lyText(t, "fixErrors")); // not before a save
            pane->saveBar()->saveButton()->activate();
        } else {
            ASSERT_TRUE(pane->saveOwnButton()->isVisibleTo(pane));
            pane->saveOwnButton()->activate();
        }
        settle();
        EXPECT_TRUE(h.puts().empty());
        // The message shows in one place at a time: in the bar when there are edits, in the row
        // when there are none.
        EXPECT_EQ(row->isVisibleTo(pane), !edited);
        EXPECT_EQ(row->text(), lyText(t, "fixErrors"));
        if (edited) {
            EXPECT_EQ(pane->saveBar()->message(), lyText(t, "fixErrors"));
        }
        // A proper name takes the message away at once, before another save is tried.
        pane->draft().setValue(QStringLiteral("program_name"), QStringLiteral("Oakrun Club"));
        settle();
        EXPECT_FALSE(row->isVisibleTo(pane));
        EXPECT_NE(pane->saveBar()->message(), lyText(t, "fixErrors"));
        // The typed name counts as an edit in both rounds, so the save bar serves the second one
        // here as well, though it began at the save-own button.
        pane->saveBar()->saveButton()->activate();
        settle();
        EXPECT_EQ(h.puts().size(), 1u);
    }
}

// A reader of a branch that follows the organisation is told both: that the programme is only to
// read, and that it is the organisation's. An editor of it is told the second only.
TEST(LoyaltyPageTest, AReaderOfABranchThatFollowsIsToldBoth)
{
    // The same branch and record seen by two users. The null branch_id marks the programme as the
    // organisation's for both, and the permission decides on the second note.
    for (const bool editor : {false, true}) {
        SCOPED_TRACE(editor);
        LoyaltyHarness h(editor ? kOwner : QList<QString>{QStringLiteral("loyalty.read")});
        h.answer(QStringLiteral("GET /loyalty/settings"),
                 lyProgrammeWith({{"branch_id", nullptr}}));
        h.open(QStringLiteral("en"), true);
        LoyaltyProgramPane *pane = h.programme();
        ASSERT_TRUE(pane);
        auto *readOnly = pane->findChild<QWidget *>(QStringLiteral("loyalty-program-note"));
        auto *follows = pane->findChild<QWidget *>(QStringLiteral("loyalty-inherited-note"));
        // The read-only note is not made at all for an editor, while the note on following must be
        // there for both.
        EXPECT_EQ(readOnly != nullptr, !editor);
        ASSERT_TRUE(follows);
        EXPECT_TRUE(follows->isVisibleTo(pane));
        if (readOnly) {
            EXPECT_TRUE(readOnly->isVisibleTo(pane));
            // With both shown, the read-only note stands above the other one.
            EXPECT_LT(readOnly->mapTo(pane, QPoint()).y(), follows->mapTo(pane, QPoint()).y());
        }
    }
}

// The language button asks before the page is made again; Discard there drops the typed name, so
// the Arabic page shows the programme as saved and leaving asks nothing more. The typed name
// used to come back, unsaved, and the next way out asked again.
TEST(LoyaltyPageTest, DiscardingBeforeALanguageSwitchDropsTheTypedName)
{
    LoyaltyHarness h;
    h.liveLanguage = true;
    // The page's key has to be on the window before the page opens, and it is the same text the
    // guards are asked about below.
    h.window.setProperty(shell::kPageKeyProperty, QStringLiteral("/settings/loyalty"));
    h.open();
    platform::testing::runTask(h.container->notifier(state::localeProvider).set("en"));
    settle();
    ASSERT_TRUE(h.programme());
    h.programme()->leaveGuard()->syncRegistration();
    h.programme()->draft().setValue(QStringLiteral("program_name"), QStringLiteral("Oakrun Club"));
    settle();
    // As the language button does: the page's guard first, then the language.
    std::optional<bool> leave;
    // A coroutine that stays suspended until the user answers. It captures nothing and takes the
    // guards by value, so they live in its own frame for as long as it waits.
    const auto ask = [](std::shared_ptr<shell::DashLeaveGuards> guards,
                        std::optional<bool> *into) -> QCoro::Task<void> {
        *into = co_await guards->leave(QStringLiteral("/settings/loyalty"));
    };
    auto asking = ask(h.container->read(shell::dashLeaveGuardsProvider), &leave);
    settle();
    // Still undecided: the question is on screen and leaving waits for it. A value here would mean
    // that nobody was asked.
    ASSERT_FALSE(leave.has_value());
    const QString discard
        = h.container->read(state::tProvider)(QStringLiteral("common.forms.leave"));
    // Finds the button by its translated label among those visible in the window, so the test
    // presses what the user would see.
    kit::DashButton *press = nullptr;
    for (auto *button : h.window.findChildren<kit::DashButton *>())
        if (button->isVisible() && button->label() == discard)
            press = button;
    ASSERT_TRUE(press);
    press->activate();
    settle();
    // The guard lets the page go, and it is only then that the language is changed, in the order
    // the button keeps.
    ASSERT_EQ(leave, std::optional<bool>(true));
    platform::testing::runTask(h.container->notifier(state::localeProvider).set("ar"));
    settle();
    ASSERT_EQ(h.page->layoutDirection(), Qt::RightToLeft);
    ASSERT_TRUE(h.programme());
    // The page made for Arabic shows the stored name: the discarded one was not carried over, as
    // an edit that was kept would be.
    EXPECT_EQ(h.programme()->draft().text(QStringLiteral("program_name")),
              QStringLiteral("Oakrun Stamps"));
    // The draft and the guard are checked apart. If either still counted as edited, the next way
    // out would ask about a change the user has already dropped.
    EXPECT_FALSE(h.programme()->draft().dirty());
    EXPECT_FALSE(h.programme()->leaveGuard()->dirty());
}

// Switching to the Rewards tab with the programme edited dropped the edits without a word: the
// switch asks as leaving the page does; Stay keeps the tab and the typing, Discard goes on.
TEST(LoyaltyPageTest, ATabSwitchWithUnsavedEditsAsksFirst)
{
    // Goes through the switch three times: Stay, then Discard, then with nothing edited.
    LoyaltyHarness h;
    h.window.setProperty(shell::kPageKeyProperty, QStringLiteral("/settings/loyalty"));
    h.open();
    ASSERT_TRUE(h.programme());
    h.programme()->leaveGuard()->syncRegistration();
    h.programme()->draft().setValue(QStringLiteral("program_name"), QStringLiteral("Oakrun Club"));
    settle();
    const state::Translator t = h.container->read(state::tProvider);
    // Returns the first visible button with that label, or null. It is asked for after each
    // question opens, so it does not keep a button from an earlier one.
    const auto button = [&](const QString &label) -> kit::DashButton * {
        for (auto *each : h.window.findChildren<kit::DashButton *>())
            if (each->isVisible() && each->label() == label)
                return each;
        return nullptr;
    };
    // The second segment: Programme, Rewards, Members, Overview.
    const auto rewardsTab = [&] { return h.page->tabs()->segments().at(1); };
    ASSERT_TRUE(rewardsTab());
    // Pressed on the control rather than set through the page, since the question belongs to the
    // user's own way of switching.
    rewardsTab()->activate();
    settle();
    // Asked, the programme still stands with its typing.
    EXPECT_EQ(h.page->tab(), LoyaltyTab::Program);
    kit::DashButton *stay = button(t(QStringLiteral("common.forms.keepEditing")));
    ASSERT_TRUE(stay);
    stay->activate();
    settle();
    EXPECT_EQ(h.page->tab(), LoyaltyTab::Program);
    // The control must fall back to Programme as well. Otherwise it would mark Rewards while the
    // programme's form still stood below it.
    EXPECT_EQ(h.page->tabs()->value(), QVariant(QStringLiteral("program")));
    ASSERT_TRUE(h.programme());
    EXPECT_EQ(h.programme()->draft().text(QStringLiteral("program_name")),
              QStringLiteral("Oakrun Club"));
    rewardsTab()->activate();
    settle();
    kit::DashButton *discard = button(t(QStringLiteral("common.forms.leave")));
    ASSERT_TRUE(discard);
    discard->activate();
    settle();
    // After Discard the switch asked for goes through by itself, without a second press of the
    // tab.
    EXPECT_EQ(h.page->tab(), LoyaltyTab::Rewards);
    EXPECT_TRUE(dynamic_cast<LoyaltyRewardsPane *>(h.page->pane()));
    // Untouched, a switch asks nothing.
    h.page->setTab(LoyaltyTab::Program);
    // The programme's form comes back by way of its skeleton, so the test waits for it before
    // switching away again.
    settle();
    (void)QTest::qWaitFor([&h] { return !h.programmeAwaited(); }, 2000);
    settle();
    rewardsTab()->activate();
    settle();
    // Reached without a question being answered, which shows that the edits discarded earlier no
    // longer count.
    EXPECT_EQ(h.page->tab(), LoyaltyTab::Rewards);
}

// A programme the service will not give shows why, framed with a retry, never an empty form;
// the retry asks again and the form comes once the record does.
TEST(LoyaltyPageTest, AProgrammeThatCannotBeReadSaysWhyAndAsksAgain)
{
    // The failed read has to lead somewhere: a reason and a button, and from the button to the
    // form.
    LoyaltyHarness h;
    // Read by the route at each request, so the service can begin to answer in the middle of the
    // test.
    bool refuse = true;
    h.routes[QStringLiteral("GET /loyalty/settings")]
        = [&refuse](const api::ApiRequest &) -> api::ApiResponse {
        if (refuse)
            throw api::ApiException(403, std::nullopt, QStringLiteral("Not allowed: loyalty.read"));
        return state::testing::jsonAnswer(kProgramme);
    };
    h.open();
    EXPECT_FALSE(h.programme());
    auto *failed = dynamic_cast<kit::DashErrorState *>(h.page->pane());
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->objectName(), QStringLiteral("loyalty-program-failed"));
    const state::Translator t = h.container->read(state::tProvider);
    // Gathers the text of each label, so that a failure prints what the pane did say.
    QStringList shown;
    for (QLabel *label : failed->findChildren<QLabel *>())
        shown << label->text();
    EXPECT_TRUE(shown.contains(lyText(t, "loadFailed"))) << shown.join(u'|').toStdString();
    const auto reads = [&h] {
        return h.sent(QStringLiteral("GET"), QStringLiteral("/loyalty/settings")).size();
    };
    // Counted before the press, as opening the page has already made at least one read.
    const std::size_t before = reads();
    // The service recovers first and is asked second; the other way round the retry would meet the
    // same refusal.
    refuse = false;
    ASSERT_TRUE(failed->retryButton());
    failed->retryButton()->activate();
    platform::testing::settleUntil([&h] { return h.programme() != nullptr; });
    // Compared with the count before and not with a fixed number, since what matters is that the
    // retry led to a new read.
    EXPECT_GT(reads(), before);
    ASSERT_TRUE(h.programme());
    EXPECT_EQ(h.programme()->draft().text(QStringLiteral("program_name")),
              QStringLiteral("Oakrun Stamps"));
}

} // namespace velto::settings::loyalty_page_tests
