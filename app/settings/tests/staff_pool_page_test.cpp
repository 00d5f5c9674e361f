// The staff drinks page against the demo service: the organisation's pool with its drinks named,
// a refused allowance sending nothing while a good one saves, a branch that follows given its own
// copy and made to follow again, an item removed by its chip, and a user who may only read.
#include "settings/area.h"
#include "settings/eligible_items.h"
#include "settings/staff_pool_page.h"

#include "pages/testing/area_fixture.h"
#include "pages/testing/held.h"
#include "pages/testing/save_bar_end.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/popover.h"
#include "kit/more_row.h"
#include "kit/page.h"
#include "kit/save_bar.h"
#include "shell/area.h"
#include "state/data/query_cache.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"

#include "mock/admin/register.h"
#include "mock/persona.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "mock/settings/register.h"
#include "platform/testing/run_task.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

#include <algorithm>

namespace velto::settings {
namespace {

using pages::testing::bodyOf;
using pages::testing::settle;
namespace json = boost::json;

// Ties a seed key to the name its chip should show. The harness turns the key into an id with
// mock::MockSeed::menuItemId and puts that one id in both the menu_items table and the menu
// answer, so an id in the pool's settings can be matched to a name.
struct SeedDrink
{
    const char16_t *key;
    const char *name;
};
// The tests below count eight chosen drinks in the organisation's pool: eight chips, eight ids in
// a save, and seven once Americano is removed. Weigh any change to these rows against those counts
// and against the names looked for in the chips.
constexpr SeedDrink kSeedDrinks[] = {
    {u"americano", "Americano"},           {u"latte", "Latte"},
    {u"cappuccino", "Cappuccino"},         {u"iced_latte", "Iced Latte"},
    {u"iced_americano", "Iced Americano"}, {u"mint_lemonade", "Mint Lemonade"},
    {u"green_tea", "Green Tea"},           {u"v60", "V60 Pour Over"},
};

// Runs the real page against an in-process mock server. The constructor prepares rights, scope and
// answers but starts nothing, so a test can still change capabilities or the transport handler
// before it calls open(). The window owns the page as its Qt parent, so page is a plain pointer.
// Being members of the derived struct, the window and its page are destroyed before the fixture's
// container.
struct StaffPoolHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    std::shared_ptr<mock::MockServer> server;
    StaffPoolPage *page = nullptr;

    // Without a branch the scope is the organisation itself; with one, the page opens on that
    // branch. With canEdit false only the read right is left.
    explicit StaffPoolHarness(std::optional<QString> branch = std::nullopt, bool canEdit = true)
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("settings")))
        , server(std::make_shared<mock::MockServer>(
              std::make_shared<mock::MockContext>(mock::MockClock(), std::nullopt, seed())))
    {
        capabilities = canEdit ? QList<QString>{QStringLiteral("org.settings.read"),
                                                QStringLiteral("org.settings.edit")}
                               : QList<QString>{QStringLiteral("org.settings.read")};
        mock::registerMockAreas(*server,
                                {mock::admin::adminDemo(), mock::settings::settingsDemo()});
        // The persona is the owner in every test, readers included; what sets a reader apart here
        // is the capabilities list alone.
        server->setPersona(mock::Persona::Owner);
        scope.orgId = mock::SeedIds::oakrunOrg();
        scope.branchId = std::move(branch);
        // The drinks the settings may name, and the menu read that names them.
        mock::MockTable &items = server->context().db().table(QStringLiteral("menu_items"));
        json::array menu;
        for (const SeedDrink &drink : kSeedDrinks) {
            // The id is made once and used for both the table row and the menu entry. If the two
            // differed, a chip would have no name to show.
            const std::string id = mock::MockSeed::menuItemId(drink.key).toStdString();
            items.insert({{"id", id}, {"org_id", mock::SeedIds::oakrunOrg().toStdString()}}, false);
            menu.push_back(json::object{{"id", id},
                                        {"name", drink.name},
                                        {"name_translations", json::object{}},
                                        {"base_price", 4500},
                                        {"is_active", true},
                                        {"sizes", json::array{}}});
        }
        // The menu is turned to text once and the handler holds its own copy, so no answer depends
        // on this constructor's locals.
        const std::string menuText = json::serialize(menu);
        // Only a GET of exactly /menu-items is answered here; any other request goes on to the
        // mock server, whose task is run to its end before returning. The lambda holds the server
        // by shared pointer rather than through the harness, so a test can copy or wrap the
        // handler freely.
        transport->handler = [server = server, menuText](const api::ApiRequest &request) {
            if (request.method == QLatin1String("GET")
                && request.path == QLatin1String("/menu-items")) {
                api::ApiResponse answer;
                answer.status = 200;
                answer.body = QByteArray::fromStdString(menuText);
                return answer;
            }
            return platform::testing::runTask(server->send(request));
        };
    }
    // The seed is built at the first call and then shared by every harness in the process, while
    // each harness makes its own context from it. Treat it as read-only: a change to the seed
    // itself would reach the tests that run later.
    static std::shared_ptr<mock::MockSeed> seed()
    {
        static const auto shared = std::make_shared<mock::MockSeed>();
        return shared;
    }
    // Starts the container, puts it on the window, and only then makes the page inside that window
    // and shows it. The result is null when the page ends up without a form, as after a failed
    // load or for a user without rights, so callers check it before use.
    StaffPoolSettingsForm *open(const QString &language = QStringLiteral("en"))
    {
        start(language);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 900);
        page = new StaffPoolPage(&window);
        window.setCentralWidget(page);
        window.show();
        settle();
        // The form comes once the page's first frame is out and the loop has waited.
        (void)QTest::qWaitFor([this] { return !loading(); }, 2000);
        // The wait above stops as soon as the skeleton is gone, or gives up after two seconds
        // without failing the test; this turn lets the work queued by the form's arrival finish.
        settle();
        return page->form();
    }
    // Tells loading by the skeleton's object name alone, so false means only that no skeleton is
    // there, not that a form is. The page must already be made.
    [[nodiscard]] bool loading() const
    {
        return page->findChild<QWidget *>(QStringLiteral("spl-loading")) != nullptr;
    }
    // Gives the parsed bodies of every settings PUT since the harness started, not just those
    // since the last call. A size of 1 after several attempts therefore also proves that the
    // earlier ones sent nothing.
    [[nodiscard]] std::vector<json::value> puts() const
    {
        std::vector<json::value> out;
        for (const api::ApiRequest &request :
             sent(QStringLiteral("PUT"), QStringLiteral("/staff-pool/settings")))
            out.push_back(json::parse(bodyOf(request)));
        return out;
    }
    // Looks in the English table whatever language the page was opened in, so compare it only with
    // a page opened in English.
    [[nodiscard]] QString text(const char *key) const
    {
        return strings->table(QStringLiteral("en"))->at(QString::fromLatin1(key));
    }
};

// Gathers the labels at any depth under the chips' container. An absent container and one without
// labels both give an empty list.
QStringList drinkChipTexts(StaffPoolSettingsForm *form)
{
    QStringList out;
    QWidget *chips = form->findChild<QWidget *>(QStringLiteral("spl-chips"));
    if (chips)
        for (QLabel *label : chips->findChildren<QLabel *>())
            out << label->text();
    return out;
}

// Visibility is asked relative to the form, so the answer does not depend on whether the window
// itself is on screen. A missing widget counts as not shown, so a false result does not tell
// hidden from never made.
bool shownInForm(StaffPoolSettingsForm *form, const char *name)
{
    QWidget *widget = form->findChild<QWidget *>(QString::fromLatin1(name));
    return widget && widget->isVisibleTo(form);
}

TEST(StaffPoolPageTest, TheOrganisationsPoolShowsItsDrinksByNameInBothLanguages)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        StaffPoolHarness h;
        StaffPoolSettingsForm *form = h.open(QString::fromLatin1(language));
        ASSERT_TRUE(form);
        EXPECT_EQ(form->draft().text(QStringLiteral("daily_allowance")), QStringLiteral("3"));
        EXPECT_TRUE(form->draft().flag(QStringLiteral("enabled")));
        // The names are the same in both languages because the menu answer above carries an empty
        // name_translations for each drink.
        const QStringList chips = drinkChipTexts(form);
        for (const char *name : {"Americano", "Green Tea", "V60 Pour Over"})
            EXPECT_TRUE(chips.contains(QString::fromLatin1(name))) << name;
        // The organisation never follows anyone: no note, nothing to revert.
        EXPECT_FALSE(shownInForm(form, "spl-inherited"));
        EXPECT_FALSE(shownInForm(form, "spl-revert"));
        EXPECT_FALSE(shownInForm(form, "spl-off"));
    }
}

// Eight drinks chosen make more than one line of chips: every chip shows whole inside the control
// the form gave room for, its remove button with it, and the pricing rule under it starts below
// the last line rather than over it.
TEST(StaffPoolPageTest, EveryChosenDrinksChipShowsWhenTheyWrap)
{
    for (const int width : {1280, 700, 420}) {
        SCOPED_TRACE(width);
        StaffPoolHarness h;
        StaffPoolSettingsForm *form = h.open();
        ASSERT_TRUE(form);
        // The page is opened at 1280 and then resized, so the 700 and 420 rows also check that
        // chips already laid out wrap again.
        h.window.resize(width, 900);
        settle();
        QWidget *chips = form->findChild<QWidget *>(QStringLiteral("spl-chips"));
        QWidget *rule = form->findChild<QWidget *>(QStringLiteral("spl-pricing-rule"));
        ASSERT_TRUE(chips && rule);
        QWidget *control = form->items();
        // The control, the chips and the rule are all mapped to the form's coordinates; their own
        // geometry is relative to different parents and could not be compared.
        const QRect room(control->mapTo(form, QPoint(0, 0)), control->size());
        // Only direct children are taken, one widget a chip. A deeper search would count the
        // labels and remove buttons inside them too.
        const QList<QWidget *> each = chips->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(each.size(), 8);
        int bottom = 0;
        for (const QWidget *chip : each) {
            SCOPED_TRACE(chip->objectName().toStdString());
            const QRect at(chip->mapTo(form, QPoint(0, 0)), chip->size());
            EXPECT_TRUE(chip->isVisibleTo(form));
            EXPECT_TRUE(room.contains(at));
            bottom = std::max(bottom, at.bottom());
        }
        // The chips take more than one line at every width here.
        EXPECT_GT(bottom,
                  QRect(each.front()->mapTo(form, QPoint(0, 0)), each.front()->size()).bottom());
        // QRect::bottom() is the last row inside the rectangle, so a rule directly under the chips
        // passes: a chip at y 40 and 30 high has its bottom at 69, and a rule at y 70 is below it.
        EXPECT_GT(rule->mapTo(form, QPoint(0, 0)).y(), bottom);
    }
}

// Scrolled to its end with an edit unsaved, the page's last lines, the drinks' pricing rule and
// what comes under it, show whole above the save bar rather than under it.
TEST(StaffPoolPageTest, ThePagesLastLinesShowAboveTheSaveBarAtItsEnd)
{
    StaffPoolHarness h;
    StaffPoolSettingsForm *form = h.open();
    ASSERT_TRUE(form);
    // At 480 high the page is taller than its view, so its end has to be scrolled to.
    h.window.resize(900, 480);
    // The allowance starts at 3, so 4 makes the draft differ from what is saved, and that brings
    // up the save bar.
    form->draft().setValue(QStringLiteral("daily_allowance"), QStringLiteral("4"));
    settle();
    kit::DashSaveBar *bar = form->saveBar();
    ASSERT_TRUE(bar->isVisible());
    pages::testing::scrollToEnd(*h.page);
    settle();
    QWidget *rule = form->findChild<QWidget *>(QStringLiteral("spl-pricing-rule"));
    ASSERT_NE(rule, nullptr);
    pages::testing::expectEndAboveSaveBar(*form, h.window, *bar, *rule);
}

// One form goes through all the refused values and then the good one, so the last save also shows
// that an earlier error does not block a corrected value.
TEST(StaffPoolPageTest, ARefusedAllowanceSendsNothingAndAGoodOneSaves)
{
    StaffPoolHarness h;
    StaffPoolSettingsForm *form = h.open();
    ASSERT_TRUE(form);
    // 1001 is one above the highest allowance taken, -5 is below zero, 3.5 is not whole and the
    // last is empty. The good value further down, 1000, is the upper bound itself.
    for (const char *refused : {"1001", "-5", "3.5", ""}) {
        SCOPED_TRACE(refused);
        form->draft().setValue(QStringLiteral("daily_allowance"), QString::fromLatin1(refused));
        form->save();
        settle();
        EXPECT_TRUE(h.puts().empty());
        EXPECT_EQ(form->draft().error(QStringLiteral("daily_allowance")),
                  std::optional<QString>(h.text("staffPool.errors.allowance")));
        EXPECT_TRUE(shownInForm(form, "spl-fix-errors"));
    }
    form->draft().setValue(QStringLiteral("daily_allowance"), QStringLiteral("1000"));
    form->save();
    settle();
    const auto puts = h.puts();
    // Five saves were asked for by now and only the last one was sent.
    ASSERT_EQ(puts.size(), 1U);
    // The draft holds the allowance as text, but the body must carry it as a number: "1000" in the
    // field becomes 1000.
    EXPECT_EQ(puts.back().at("daily_allowance"), 1000);
    // A null branch_id addresses the organisation's own settings; the member is present rather
    // than left out.
    EXPECT_TRUE(puts.back().at("branch_id").is_null());
    EXPECT_EQ(puts.back().at("org_id").as_string(), mock::SeedIds::oakrunOrg().toStdString());
    EXPECT_EQ(puts.back().at("eligible_item_ids").as_array().size(), 8U);
    // After a save the draft takes the saved values as its new starting point, so it is clean
    // while still showing 1000.
    EXPECT_FALSE(form->draft().dirty());
    EXPECT_EQ(form->draft().text(QStringLiteral("daily_allowance")), QStringLiteral("1000"));
    EXPECT_FALSE(shownInForm(form, "spl-fix-errors"));
}

// Enter in the allowance of an untouched form of its own sends nothing; once edited it saves.
TEST(StaffPoolPageTest, EnterInTheAllowanceSavesOnlyAnEdit)
{
    StaffPoolHarness h;
    StaffPoolSettingsForm *form = h.open();
    ASSERT_TRUE(form);
    auto *field = form->findChild<QWidget *>(QStringLiteral("spl-daily_allowance"));
    ASSERT_TRUE(field);
    // The named widget wraps the input, and the key press has to go to the line edit inside it.
    QLineEdit *edit = field->findChild<QLineEdit *>();
    ASSERT_TRUE(edit);
    QTest::keyClick(edit, Qt::Key_Return);
    settle();
    EXPECT_TRUE(h.puts().empty());
    form->draft().setValue(QStringLiteral("daily_allowance"), QStringLiteral("7"));
    QTest::keyClick(edit, Qt::Key_Return);
    settle();
    const auto puts = h.puts();
    ASSERT_EQ(puts.size(), 1U);
    EXPECT_EQ(puts.back().at("daily_allowance"), 7);
}

// Uses the pointer from open() through both the save and the revert, so the page has to update the
// form in place; replacing it on either step would leave this test with a dangling pointer.
TEST(StaffPoolPageTest, AFollowingBranchIsGivenItsOwnCopyAndMadeToFollowAgain)
{
    const QString maadi = mock::SeedIds::maadi();
    StaffPoolHarness h(maadi);
    StaffPoolSettingsForm *form = h.open();
    ASSERT_TRUE(form);
    EXPECT_TRUE(shownInForm(form, "spl-inherited"));
    EXPECT_TRUE(shownInForm(form, "spl-save"));
    EXPECT_FALSE(shownInForm(form, "spl-revert"));
    // Saving without a change gives the branch the values shown.
    form->saveOwnButton()->activate();
    settle();
    const auto puts = h.puts();
    ASSERT_EQ(puts.size(), 1U);
    EXPECT_EQ(puts.back().at("branch_id").as_string(), maadi.toStdString());
    // The branch is given 3, the organisation's allowance that the form was showing while it
    // followed.
    EXPECT_EQ(puts.back().at("daily_allowance"), 3);
    EXPECT_FALSE(puts.back().as_object().contains("inherited"));
    EXPECT_FALSE(shownInForm(form, "spl-inherited"));
    EXPECT_TRUE(shownInForm(form, "spl-revert"));

    // Reverting removes the branch's own settings with a DELETE that names the branch in the
    // query, and the form goes back to the organisation's values with its note shown again.
    form->revert();
    settle();
    const auto removed = h.sent(QStringLiteral("DELETE"), QStringLiteral("/staff-pool/settings"));
    ASSERT_EQ(removed.size(), 1U);
    EXPECT_EQ(pages::testing::queryValue(removed.back(), QStringLiteral("branch_id")), maadi);
    EXPECT_TRUE(shownInForm(form, "spl-inherited"));
    EXPECT_FALSE(shownInForm(form, "spl-revert"));
}

// Removes one drink by its chip's own button, then checks the chips, the draft and the body sent,
// so a removal that changed only what is displayed would fail.
TEST(StaffPoolPageTest, AChipRemovesItsItemAndTheSaveSendsTheRest)
{
    StaffPoolHarness h;
    StaffPoolSettingsForm *form = h.open();
    ASSERT_TRUE(form);
    const QString americano = mock::MockSeed::menuItemId(u"americano");
    // Each remove button is named after its item's id, not its name or position, so the lookup
    // does not depend on the order of the chips.
    auto *remove
        = form->findChild<kit::DashButton *>(QStringLiteral("spl-chip-remove-") + americano);
    ASSERT_TRUE(remove);
    remove->activate();
    settle();
    EXPECT_FALSE(drinkChipTexts(form).contains(QStringLiteral("Americano")));
    EXPECT_TRUE(form->draft().dirty());
    form->save();
    settle();
    const auto puts = h.puts();
    ASSERT_EQ(puts.size(), 1U);
    const json::array &ids = puts.back().at("eligible_item_ids").as_array();
    EXPECT_EQ(ids.size(), 7U);
    for (const json::value &id : ids)
        EXPECT_NE(id.as_string(), americano.toStdString());
}

// A menu read that fails leaves each chip showing its item's id and the picker finding nothing,
// never loading for ever.
TEST(StaffPoolPageTest, AFailedMenuReadShowsIdsAndNoResults)
{
    StaffPoolHarness h;
    // This replaces the harness's handler whole, so it has to pass the other requests to the
    // server itself. It is set before open(), because the menu is read while the page loads.
    h.transport->handler = [server = h.server](const api::ApiRequest &request) {
        if (request.method == QLatin1String("GET")
            && request.path == QLatin1String("/menu-items")) {
            api::ApiResponse refused;
            refused.status = 500;
            refused.body = R"({"error":"The menu is away"})";
            return refused;
        }
        return platform::testing::runTask(server->send(request));
    };
    StaffPoolSettingsForm *form = h.open();
    ASSERT_TRUE(form);
    const QString americano = mock::MockSeed::menuItemId(u"americano");
    // With no name to be had, the id itself is the chip's text; the choice stays visible and is
    // not dropped.
    EXPECT_TRUE(drinkChipTexts(form).contains(americano));
    form->items()->trigger()->activate();
    settle();
    ASSERT_TRUE(form->items()->popover()->isShown());
    QWidget *surface = form->items()->popover()->surface();
    ASSERT_TRUE(surface);
    QStringList said;
    for (QLabel *label : surface->findChildren<QLabel *>())
        said << label->text();
    // The translator comes from the running container, so the texts compared are in the language
    // the page was started with.
    const state::Translator t = h.container->read(state::tProvider);
    EXPECT_TRUE(said.contains(t(QStringLiteral("common.noResults"))))
        << said.join(u'|').toStdString();
    EXPECT_FALSE(said.contains(t(QStringLiteral("common.loading"))));
}

// Follows an empty choice from the picker's clear button through the draft, the chips and the
// notice to the body saved.
TEST(StaffPoolPageTest, ThePickersClearEmptiesTheChoiceAndThePoolSaysItGivesNothing)
{
    StaffPoolHarness h;
    StaffPoolSettingsForm *form = h.open();
    ASSERT_TRUE(form);
    form->items()->trigger()->activate();
    settle();
    ASSERT_TRUE(form->items()->popover()->isShown());
    QWidget *surface = form->items()->popover()->surface();
    ASSERT_TRUE(surface);
    ASSERT_TRUE(surface->findChild<QWidget *>(QStringLiteral("spl-picker")));
    auto *clear = surface->findChild<kit::DashButton *>(QStringLiteral("spl-items-clear"));
    ASSERT_TRUE(clear);
    clear->activate();
    settle();
    EXPECT_TRUE(state::textsOf(form->draft().value(QStringLiteral("eligible_item_ids"))).isEmpty());
    EXPECT_TRUE(drinkChipTexts(form).isEmpty());
    // Nothing here touches the enabled flag; having no items is enough on its own for the notice
    // to show.
    EXPECT_TRUE(shownInForm(form, "spl-off"));
    // The notice stands in the pool's card, on its warning box.
    QWidget *off = form->findChild<QWidget *>(QStringLiteral("spl-off"));
    ASSERT_TRUE(off && off->findChild<QLabel *>());
    EXPECT_EQ(off->findChild<QLabel *>()->text(), h.text("staffPool.offNoItems"));
    QWidget *card = form->findChild<QWidget *>(QStringLiteral("spl-card"));
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->isAncestorOf(off));
    EXPECT_TRUE(card->isAncestorOf(form->findChild<QWidget *>(QStringLiteral("spl-items"))));
    form->save();
    settle();
    const auto puts = h.puts();
    ASSERT_EQ(puts.size(), 1U);
    // No items is a valid choice: the save goes out with an empty array rather than being refused
    // or leaving the member out.
    EXPECT_TRUE(puts.back().at("eligible_item_ids").as_array().empty());
}

// Opens a branch with only the read right and tries each way to change something: the buttons, the
// picker, the allowance, a chip's remove button and the control's own method.
TEST(StaffPoolPageTest, AReaderCanChangeNothing)
{
    StaffPoolHarness h(mock::SeedIds::heliopolis(), false);
    StaffPoolSettingsForm *form = h.open();
    ASSERT_TRUE(form);
    EXPECT_TRUE(shownInForm(form, "spl-ro"));
    EXPECT_FALSE(shownInForm(form, "spl-revert"));
    EXPECT_FALSE(shownInForm(form, "spl-save"));
    EXPECT_FALSE(form->items()->trigger()->isActive());
    QWidget *allowance = form->findChild<QWidget *>(QStringLiteral("spl-daily_allowance"));
    ASSERT_TRUE(allowance && allowance->findChild<QLineEdit *>());
    EXPECT_FALSE(allowance->findChild<QLineEdit *>()->isEnabled());
    const QString americano = mock::MockSeed::menuItemId(u"americano");
    auto *remove
        = form->findChild<kit::DashButton *>(QStringLiteral("spl-chip-remove-") + americano);
    // The remove button is still there for a reader, only inactive, so it has to be checked for
    // its state and not for its absence.
    ASSERT_TRUE(remove);
    EXPECT_FALSE(remove->isActive());
    // Calling toggle() directly goes past the inactive trigger, so the control itself must ignore
    // the change as well.
    form->items()->toggle(americano);
    EXPECT_FALSE(form->draft().dirty());
}

// The form waits for the page's first frame: with the settings in before the window shows, the
// page holds its skeleton; once shown and painted, the form takes the skeleton's place in the same
// page frame, its heading not made again.
TEST(StaffPoolPageTest, TheFormComesAfterThePagesFirstFrameInTheSamePageFrame)
{
    StaffPoolHarness h;
    // The steps of open() are written out here because open() shows the window and waits for the
    // skeleton to go, and this test needs the moment before that.
    h.start(QStringLiteral("en"));
    platform::widgets::setProviderContainer(&h.window, h.container.get());
    h.window.resize(1280, 900);
    h.page = new StaffPoolPage(&h.window);
    h.window.setCentralWidget(h.page);
    settle();
    // The settings have been asked for once already, so it is not a request yet to be sent that
    // holds the form back.
    EXPECT_EQ(h.sent(QStringLiteral("GET"), QStringLiteral("/staff-pool/settings")).size(), 1U);
    EXPECT_FALSE(h.page->form());
    EXPECT_TRUE(h.loading());
    // A QPointer becomes null when its widget is destroyed. Still being set after the form arrives
    // proves that the same scaffold was kept; a plain pointer could not show that.
    const QPointer<kit::DashPageScaffold> frame = h.page->findChild<kit::DashPageScaffold *>();
    ASSERT_TRUE(frame);

    h.window.show();
    ASSERT_TRUE(QTest::qWaitFor([&h] { return h.page->form() != nullptr; }, 2000));
    EXPECT_FALSE(h.loading());
    EXPECT_TRUE(frame);
    EXPECT_TRUE(frame->isAncestorOf(h.page->form()));
    EXPECT_EQ(h.page->findChildren<kit::DashPageScaffold *>().size(), 1);
}

// A failed first load is the kit's error state under its heading; its retry brings the form.
TEST(StaffPoolPageTest, AFailedLoadOffersARetryThatBringsTheForm)
{
    StaffPoolHarness h;
    // The flag is shared with the handler through a pointer, so clearing it later changes what the
    // handler answers without installing another one.
    auto failing = std::make_shared<bool>(true);
    // The old handler is copied into the new one before the assignment replaces it, so every other
    // request, the menu read included, is still answered as before.
    h.transport->handler = [server = h.server, failing,
                            served = h.transport->handler](const api::ApiRequest &request) {
        if (*failing && request.method == QLatin1String("GET")
            && request.path == QLatin1String("/staff-pool/settings")) {
            api::ApiResponse refused;
            refused.status = 500;
            refused.body = R"({"error":"The pool is away"})";
            return refused;
        }
        return served(request);
    };
    (void)h.open();
    platform::testing::settleUntil(
        [&h] { return h.page->findChild<QWidget *>(QStringLiteral("spl-failed")) != nullptr; });
    auto *failed = h.page->findChild<kit::DashErrorState *>(QStringLiteral("spl-failed"));
    ASSERT_TRUE(failed);
    // A first load that fails has no earlier values to show, so the error state stands in place of
    // the form.
    EXPECT_FALSE(h.page->form());
    ASSERT_TRUE(failed->retryButton());
    *failing = false;
    failed->retryButton()->activate();
    platform::testing::settleUntil([&h] { return h.page->form() != nullptr; });
    EXPECT_TRUE(h.page->form());
}

// The pool read again in vain kept its figures in the form unmarked: a line over it says they are
// kept from an earlier answer, with the time and Retry, in either language, after a 500 or a 403.
TEST(StaffPoolPageTest, SettingsKeptFromAnEarlierAnswerAfterAFailedReadAreMarked)
{
    for (const auto &[language, status] :
         {std::pair{"en", 500}, std::pair{"ar", 500}, std::pair{"en", 403}}) {
        SCOPED_TRACE(std::string(language) + " " + std::to_string(status));
        StaffPoolHarness h;
        // Zero means that reads succeed; any other value is the status the next settings read
        // fails with.
        auto failing = std::make_shared<int>(0);
        // The failure is thrown as an ApiException here, where the tests above return a response
        // with status 500.
        h.transport->handler = [failing,
                                served = h.transport->handler](const api::ApiRequest &request) {
            if (*failing && request.method == QLatin1String("GET")
                && request.path == QLatin1String("/staff-pool/settings"))
                throw api::ApiException(*failing, std::nullopt, QStringLiteral("The pool is away"));
            return served(request);
        };
        ASSERT_TRUE(h.open(QString::fromLatin1(language)));
        // Taken while reads still succeed, as the value that must remain in the form after the
        // failed one.
        const QString allowance = h.page->form()->draft().value(staffPoolKeys::daily_allowance);
        // The shared check drives the page through these callbacks: where to look, how to make
        // reads fail, how to read again, what must still be shown, and how many reads were sent.
        pages::testing::HeldRead read;
        read.root = [&h]() -> QWidget * { return h.page; };
        read.failWith = [failing](int status) { *failing = status; };
        // Invalidating the provider makes it read again. The empty key matches this harness, which
        // was made without a branch.
        read.readAgain = [&h] { h.container->invalidate(staffPoolSettingsProvider(QString())); };
        // A failed ASSERT returns only from this lambda, not from the test, and gtest allows it
        // here because the lambda returns void.
        read.expectShown = [&h, allowance] {
            ASSERT_TRUE(h.page->form());
            EXPECT_EQ(h.page->form()->draft().value(staffPoolKeys::daily_allowance), allowance);
            EXPECT_FALSE(h.page->findChild<QWidget *>(QStringLiteral("spl-failed")));
        };
        // The count covers every settings read since the start, the first successful one included.
        read.sent = [&h] {
            return h.sent(QStringLiteral("GET"), QStringLiteral("/staff-pool/settings")).size();
        };
        pages::testing::expectHeldAfterFailedRead(read, h.container->read(state::tProvider),
                                                  status);
    }
}

// The rights are emptied before open(), and no settings read may be sent: the page has to check
// the rights before it asks for anything, not hide the answer afterwards.
TEST(StaffPoolPageTest, AUserWithoutEitherRightIsRefused)
{
    StaffPoolHarness h;
    h.capabilities = QList<QString>{};
    h.open();
    EXPECT_FALSE(h.page->form());
    EXPECT_TRUE(h.page->findChild<QWidget *>(QStringLiteral("spl-restricted")));
    EXPECT_TRUE(h.sent(QStringLiteral("GET"), QStringLiteral("/staff-pool/settings")).empty());
}

// The route warms the scope's settings ahead only for a user the page lets in.
TEST(StaffPoolPageTest, TheRouteWarmsOnlyForAUserWhoMayReadOrEdit)
{
    const shell::DashArea area = settingsArea();
    const auto route = std::find_if(area.routes.begin(), area.routes.end(), [](const auto &r) {
        return r.path == QLatin1String("/settings/staff-pool");
    });
    ASSERT_NE(route, area.routes.end());
    ASSERT_TRUE(route->prefetch);
    // Either right is enough by itself, so each is tried alone; the third row holds a right that
    // does not open this page and must cause no read.
    const struct
    {
        QList<QString> rights;
        std::size_t reads;
    } rows[] = {
        {{QStringLiteral("org.settings.read")}, 1},
        {{QStringLiteral("org.settings.edit")}, 1},
        {{QStringLiteral("menu.combos.edit")}, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rights.join(QLatin1Char(',')).toStdString());
        StaffPoolHarness h;
        h.capabilities = row.rights;
        // No page is made in this test, so any settings read counted below comes from the route's
        // prefetch.
        h.start(QStringLiteral("en"));
        state::DashPrefetcher prefetcher(*h.container);
        route->prefetch(prefetcher, h.scope);
        settle();
        EXPECT_EQ(h.sent(QStringLiteral("GET"), QStringLiteral("/staff-pool/settings")).size(),
                  row.reads);
    }
}

// More chosen drinks than a list of widgets shows: the first have chips, the rest are told in one
// line, and a chip's removal hands back every other choice, those without a chip too.
TEST(StaffPoolPageTest, ChosenDrinksPastTheCapAreToldAndKept)
{
    StaffPoolHarness h;
    StaffPoolSettingsForm *form = h.open();
    ASSERT_TRUE(form);
    EligibleItemsControl *control = form->items();
    QStringList ids;
    // These ids, drink-0 to drink-119, are not in the menu; the control has to keep choices it has
    // no name for.
    for (int i = 0; i < 120; ++i)
        ids << QStringLiteral("drink-%1").arg(i);
    QStringList handed;
    control->setOnChanged([&handed](const QStringList &chosen) { handed = chosen; });
    control->setSelected(ids);
    settle();
    QWidget *chips = form->findChild<QWidget *>(QStringLiteral("spl-chips"));
    ASSERT_TRUE(chips);
    EXPECT_EQ(chips->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(),
              kit::kDashRowsShownAtMost);
    auto *more = form->findChild<kit::DashMoreRow *>(QStringLiteral("spl-chips-more"));
    ASSERT_TRUE(more);
    // The line tells of the choices without a chip: 120 chosen less 50 chips leaves 70.
    EXPECT_TRUE(more->text().contains(QStringLiteral("70"))) << more->text().toStdString();
    // selected() gives all 120 in their order, not only the ones that have chips.
    EXPECT_EQ(control->selected(), ids);

    // drink-3 is among the first 50, so it has a chip and a button to remove it.
    auto *remove = form->findChild<kit::DashButton *>(QStringLiteral("spl-chip-remove-drink-3"));
    ASSERT_TRUE(remove);
    remove->activate();
    settle();
    QStringList rest = ids;
    rest.removeAll(QStringLiteral("drink-3"));
    // The callback receives the whole remaining list of 119. If it were built from the chips
    // alone, one click would lose the 70 choices that have none.
    EXPECT_EQ(handed, rest);
    // There are still 50 chips, because the next choice moves up into the freed place; the line's
    // count drops to 119 less 50, which is 69.
    EXPECT_EQ(chips->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(),
              kit::kDashRowsShownAtMost);
    // The line is looked up again rather than reused, since the control may have made it anew when
    // the choice changed.
    more = form->findChild<kit::DashMoreRow *>(QStringLiteral("spl-chips-more"));
    ASSERT_TRUE(more);
    EXPECT_TRUE(more->text().contains(QStringLiteral("69"))) << more->text().toStdString();

    // Back under the cap: every choice has its chip and no line tells of more.
    control->setSelected(ids.first(3));
    settle();
    EXPECT_EQ(chips->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(), 3);
    EXPECT_FALSE(form->findChild<kit::DashMoreRow *>(QStringLiteral("spl-chips-more")));
}

} // namespace
} // namespace velto::settings
