// The inventory settings page against a recording service: the stored threshold in the declared
// form, what a save sends, a threshold the form refuses, and the categories with the default one
// marked.
#include "inventory/settings_page.h"

#include "inventory/data/inventory_queries.h"

#include "pages/form_view.h"
#include "pages/read_mark.h"
#include "pages/testing/area_fixture.h"
#include "pages/testing/held.h"

#include "api/exception.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/save_bar.h"
#include "kit/saved_note.h"
#include "platform/microtask.h"
#include "state/catalog/ingredients.h"
#include "state/i18n/providers.h"
#include "state/testing/fake_transport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::inventory {
namespace settings_tests {

using pages::testing::bodyOf;
using pages::testing::settle;

// Builds one category answer by plain string joining. Nothing is escaped, so a quote or backslash
// in an argument would break the JSON. is_packaging is fixed at false, which is why the switch
// tests expect a flip to ask for true.
std::string categoryJson(const std::string &id, const std::string &slug, const std::string &name,
                         int sort)
{
    return R"({"id":")" + id + R"(","org_id":"o1","slug":")" + slug + R"(","name":")" + name
           + R"(","sort_order":)" + std::to_string(sort)
           + R"(,"is_packaging":false,"ingredient_count":2,)"
           + R"("created_at":"2026-01-12T09:00:00Z","updated_at":"2026-01-12T09:00:00Z"})";
}

// Holds the window and the page over the routes of the base fixture. As a member of the derived
// type, the window goes first on destruction and takes the page with it, while the container the
// page was built from still stands.
struct Harness : pages::testing::AreaFixture
{
    QMainWindow window;
    InventorySettingsPage *page = nullptr;

    // Registers the answers first, then starts the container, then builds and shows the page.
    // Tests find the first reads already answered when it returns, so a route that must act on a
    // first read has to be passed in here.
    explicit Harness(const QString &language = QStringLiteral("en"),
                     std::optional<QList<QString>> held = std::nullopt,
                     pages::testing::Route categories = {})
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("inventory")))
    {
        capabilities = std::move(held);
        answer(QStringLiteral("GET /inventory/orgs/o1/settings"),
               R"({"stocktake_variance_threshold_pct":5.0})");
        answer(QStringLiteral("PUT /inventory/orgs/o1/settings"),
               R"({"stocktake_variance_threshold_pct":7.5})");
        // Listed out of order on purpose: the sort orders arrive as 2, 0, 1, so a page that kept
        // the order of the answer would show c2 first and fail the order test.
        answer(QStringLiteral("GET /inventory/orgs/o1/categories"),
               "[" + categoryJson("c2", "milk", "Milk", 2) + ","
                   + categoryJson("c1", "general", "General", 0) + ","
                   + categoryJson("c3", "coffee_bean", "Coffee beans", 1) + "]");
        // Comes after the fixed answer for the same key, so a test's own route is the one that the
        // first read meets.
        if (categories)
            routes[QStringLiteral("GET /inventory/orgs/o1/categories")] = std::move(categories);
        // The PATCH answers are the same whatever the request holds: a packaging flip of c2 also
        // gets "Dairy" with is_packaging false. Tests that patch therefore check the body sent,
        // not the row afterwards.
        answer(QStringLiteral("PATCH /inventory/orgs/o1/categories/c2"),
               categoryJson("c2", "milk", "Dairy", 2));
        answer(QStringLiteral("PATCH /inventory/orgs/o1/categories/c3"),
               categoryJson("c3", "coffee_bean", "Beans", 1));
        answer(QStringLiteral("POST /inventory/orgs/o1/categories"),
               categoryJson("c9", "cat_1234abcd", "ألبان", 10));
        start(language);
        // Set on the window before the page goes in; Qt passes the direction on to child widgets
        // that have none of their own.
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
        page = new InventorySettingsPage(
            *container,
            std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/inventory/settings")));
        // The window takes ownership of the page here, so the raw pointer in page must not be
        // deleted by a test.
        window.setCentralWidget(page);
        window.show();
        // Lets the first reads finish, so each test begins with their outcome on screen, be it
        // loaded rows or a refusal.
        settle();
    }
    // Looks the field up by its key on each call rather than keeping a pointer. The result can be
    // null when the form has no such field, so the first test asserts it before use.
    [[nodiscard]] kit::DashTextField *threshold() const
    {
        return page->form()->textField(QStringLiteral("stocktake_variance_threshold_pct"));
    }
};

TEST(InventorySettingsPage, ShowsTheStoredThresholdAndSendsTheTypedOne)
{
    Harness h;
    ASSERT_TRUE(h.threshold());
    // The service stores 5.0 and the field drops the empty fraction.
    EXPECT_EQ(h.threshold()->value(), QStringLiteral("5"));
    // The figure is a percentage: the field says so after the text.
    const QLabel *suffix = h.threshold()->input()->suffixLabel();
    ASSERT_TRUE(suffix);
    EXPECT_EQ(suffix->text(), QStringLiteral("%"));
    EXPECT_TRUE(suffix->isVisible());
    // Filling the field from the stored value must not count as an edit.
    EXPECT_FALSE(h.page->draft().dirty());
    // Both the input and the draft are given the typed value. The other tests write only the
    // draft, and that alone is enough for saveThreshold() to send it.
    h.threshold()->input()->setValue(QStringLiteral("7.5"));
    h.page->draft().setValue(QStringLiteral("stocktake_variance_threshold_pct"),
                             QStringLiteral("7.5"));
    EXPECT_TRUE(h.page->draft().dirty());
    h.page->saveThreshold();
    settle();
    const auto sent = h.sent(QStringLiteral("PUT"), QStringLiteral("/inventory/orgs/o1/settings"));
    ASSERT_EQ(sent.size(), 1u);
    const boost::json::value body = boost::json::parse(bodyOf(sent.front()));
    // Exactly one member: a save sends the threshold and no other setting.
    EXPECT_EQ(body.as_object().size(), 1u);
    // Read through to_number, so the check holds whether the number was written as an integer or
    // with a fraction.
    EXPECT_EQ(body.at("stocktake_variance_threshold_pct").to_number<double>(), 7.5);
    // The stored value is now 7.5, the same as the typed one, so nothing is left to save.
    EXPECT_FALSE(h.page->draft().dirty());
}

TEST(InventorySettingsPage, AThresholdOutsideItsRangeIsNotSent)
{
    // One case for each way to be refused: nothing typed, below zero, two decimal points and no
    // number at all. Each gets a fresh harness, so an error left by one case cannot pass for the
    // next one's.
    for (const char *typed : {"", "-1", "1.2.3", "abc"}) {
        SCOPED_TRACE(typed);
        Harness h;
        h.page->draft().setValue(QStringLiteral("stocktake_variance_threshold_pct"),
                                 QString::fromLatin1(typed));
        h.page->saveThreshold();
        // Without this a request still waiting in the queue would be missed, and the check for no
        // PUT would pass too early.
        settle();
        EXPECT_TRUE(
            h.sent(QStringLiteral("PUT"), QStringLiteral("/inventory/orgs/o1/settings")).empty());
        // The error comes from the page's own check, as no request went out that could have been
        // refused.
        EXPECT_TRUE(h.page->draft().error(QStringLiteral("stocktake_variance_threshold_pct")));
    }
}

// The page sets no upper bound: a threshold above 100 goes to the service, which judges it.
TEST(InventorySettingsPage, AThresholdAboveAHundredIsSent)
{
    // The PUT route still answers 7.5 here, so the test judges only the request and says nothing
    // about the draft after the save.
    Harness h;
    h.page->draft().setValue(QStringLiteral("stocktake_variance_threshold_pct"),
                             QStringLiteral("150"));
    h.page->saveThreshold();
    settle();
    const auto sent = h.sent(QStringLiteral("PUT"), QStringLiteral("/inventory/orgs/o1/settings"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(boost::json::parse(bodyOf(sent.front()))
                  .at("stocktake_variance_threshold_pct")
                  .to_number<double>(),
              150);
}

// A refusal naming the threshold stands under it with nothing else sent; pressing save twice
// while it runs and again before an edit sends once each; the edited value then goes through.
TEST(InventorySettingsPage, ARefusalStandsUnderTheThresholdAndASecondPressSendsNothing)
{
    Harness h;
    const QString key = QStringLiteral("stocktake_variance_threshold_pct");
    const QString path = QStringLiteral("/inventory/orgs/o1/settings");
    int puts = 0;
    // Replaces the fixed PUT answer: the first request is refused and later ones store 8. The
    // counter tells them apart, so an unwanted extra request would also use up the refusal or the
    // success meant for another step.
    h.routes[QStringLiteral("PUT ") + path] = [&puts](const api::ApiRequest &) {
        // The refusal carries the setting's key under vars.field. That ties it to the threshold,
        // and its message is what the field is expected to show below.
        if (++puts == 1)
            throw api::ApiException(
                400, QStringLiteral("VALIDATION"), QStringLiteral("threshold too fine"),
                boost::json::object{
                    {"vars", boost::json::object{{"field", "stocktake_variance_threshold_pct"}}}});
        return state::testing::jsonAnswer(R"({"stocktake_variance_threshold_pct":8})");
    };
    h.page->draft().setValue(key, QStringLiteral("7.25"));
    h.page->saveThreshold();
    // Pressed again with no settle() between, so the first save is still unanswered and this press
    // must be dropped.
    h.page->saveThreshold();
    settle();
    EXPECT_EQ(h.sent(QStringLiteral("PUT"), path).size(), 1u);
    EXPECT_TRUE(h.page->draft().error(key));
    // A refused value stays an unsaved edit, so the typed 7.25 is not lost.
    EXPECT_TRUE(h.page->draft().dirty());
    EXPECT_EQ(h.threshold()->message(), QStringLiteral("threshold too fine"));
    // Refused and unchanged: another press sends nothing.
    h.page->saveThreshold();
    settle();
    EXPECT_EQ(h.sent(QStringLiteral("PUT"), path).size(), 1u);

    // An edit lifts the hold on a refused value, so the next press sends again.
    h.page->draft().setValue(key, QStringLiteral("8"));
    h.page->saveThreshold();
    settle();
    const auto sent = h.sent(QStringLiteral("PUT"), path);
    // Counts over the whole test: the refused 7.25 and the accepted 8.
    ASSERT_EQ(sent.size(), 2u);
    // Boost.JSON holds an integer and a double to be unequal even at the same value. The body must
    // therefore carry a floating number such as 8.0; a plain 8 would fail here, though it would
    // pass the to_number checks of the other tests.
    EXPECT_EQ(boost::json::parse(bodyOf(sent.back())),
              boost::json::parse(R"({"stocktake_variance_threshold_pct":8.0})"));
    EXPECT_FALSE(h.page->draft().dirty());
    EXPECT_FALSE(h.page->draft().error(key));
}

TEST(InventorySettingsPage, CategoriesInTheirOrderWithTheDefaultMarkedAndOneAdded)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        Harness h(language);
        auto *list = h.window.findChild<QWidget *>(QStringLiteral("inv-settings-category-list"));
        ASSERT_TRUE(list);
        QStringList order;
        // Walks the direct children in the order Qt holds them, so this checks the order in which
        // the rows were added, not their positions on screen. The prefix leaves out children that
        // are not rows, and it relies on the test ids starting with c.
        for (QObject *child : list->children()) {
            if (child->objectName().startsWith(QStringLiteral("inv-category-c")))
                order << child->objectName();
        }
        // Sort orders 0, 1 and 2 belong to c1, c3 and c2.
        EXPECT_EQ(order, (QStringList{"inv-category-c1", "inv-category-c3", "inv-category-c2"}));
        EXPECT_TRUE(
            h.window.findChild<kit::DashBadge *>(QStringLiteral("inv-category-default-c1")));
        EXPECT_FALSE(
            h.window.findChild<kit::DashBadge *>(QStringLiteral("inv-category-default-c2")));
        // Spaces on both sides, so the exact body below also proves that the name is trimmed
        // before it is sent.
        h.page->newCategoryName()->setValue(QStringLiteral("  ألبان "));
        h.page->addCategory();
        settle();
        const auto sent
            = h.sent(QStringLiteral("POST"), QStringLiteral("/inventory/orgs/o1/categories"));
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(bodyOf(sent.front()), R"({"name":"ألبان"})");
        // The field empties once the category is added, ready for the next name.
        EXPECT_TRUE(h.page->newCategoryName()->text().isEmpty());
    }
}

// The threshold or the categories read again in vain stayed on screen unmarked: a line over the
// page says they are kept from an earlier answer, with the time and Retry, in either language;
// the next answer takes it away.
TEST(InventorySettingsPage, SettingsKeptFromAnEarlierAnswerAfterAFailedReadAreMarked)
{
    const QString settings = QStringLiteral("/inventory/orgs/o1/settings");
    const QString categories = QStringLiteral("/inventory/orgs/o1/categories");
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")})
        for (const QString &path : {settings, categories}) {
            SCOPED_TRACE((language + u' ' + path).toStdString());
            Harness h(language);
            // Put in place after the harness has settled, so the first read has already succeeded
            // and there is an earlier answer to keep. The status is shared through a pointer,
            // which lets failWith change it for later reads.
            const auto failing = pages::testing::failable(h, QStringLiteral("GET ") + path);
            pages::testing::HeldRead read;
            read.root = [&h]() -> QWidget * { return h.page; };
            read.failWith = [failing](int status) { *failing = status; };
            // Invalidates only the provider behind the path under test; the other read keeps its
            // good answer.
            read.readAgain = [&h, path, settings] {
                if (path == settings)
                    h.container->invalidate(inventorySettingsProvider(QStringLiteral("o1")));
                else
                    h.container->invalidate(
                        state::ingredientCategoriesProvider(QStringLiteral("o1")));
            };
            // Both parts must stay on screen whichever read failed: the first category row and the
            // threshold of 5.
            read.expectShown = [&h] {
                EXPECT_TRUE(h.window.findChild<QWidget *>(QStringLiteral("inv-category-c1")));
                EXPECT_EQ(h.threshold()->value(), QStringLiteral("5"));
            };
            read.sent = [&h, path] { return h.sent(QStringLiteral("GET"), path).size(); };
            // The translator comes from the harness's own container, so the expected words are in
            // the language of this run.
            pages::testing::expectHeldAfterFailedRead(read, h.container->read(state::tProvider),
                                                      500);
        }
}

// The list's states in its bordered box: a refused first read says so with a retry, the retry
// waits on four placeholder rows, and an organisation without categories is told so.
TEST(InventorySettingsPage, TheCategoriesFirstReadFailsWaitsAndFindsNone)
{
    // Declared before the harness because the route holds it by reference and the first read
    // already runs inside the constructor.
    int reads = 0;
    Harness h(QStringLiteral("en"), std::nullopt, [&reads](const api::ApiRequest &) {
        // Read 1 is refused with 403, and any later read finds an empty list.
        if (++reads == 1)
            throw api::ApiException(403, QStringLiteral("FORBIDDEN"), QStringLiteral("no access"));
        return state::testing::jsonAnswer("[]");
    });
    const auto find = [&h](const char *name) {
        return h.window.findChild<QWidget *>(QString::fromLatin1(name));
    };
    ASSERT_TRUE(find("inv-settings-categories-error"));
    EXPECT_FALSE(find("inv-settings-categories-loading"));
    h.container->invalidate(state::ingredientCategoriesProvider(QStringLiteral("o1")));
    // Runs only the microtasks, not a full settle(), so the page has noticed the new read but not
    // yet its answer. A settle() here would skip past the placeholder rows.
    platform::runMicrotasks();
    QWidget *loading = find("inv-settings-categories-loading");
    ASSERT_TRUE(loading);
    // Only direct children are counted, so the parts inside a placeholder row do not add to the
    // four.
    EXPECT_EQ(loading->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(), 4);
    EXPECT_FALSE(find("inv-settings-categories-error"));
    settle();
    EXPECT_FALSE(find("inv-settings-categories-loading"));
    QWidget *none = find("inv-settings-categories-empty");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isVisible());
    // One read from the constructor and one from the invalidation: the 403 was not tried again by
    // itself.
    EXPECT_EQ(reads, 2);
}

// Add waits for a name that is more than spaces; Escape leaves a rename as it was.
TEST(InventorySettingsPage, AddWaitsForANameAndEscapeLeavesARename)
{
    Harness h;
    auto *add = h.window.findChild<kit::DashButton *>(QStringLiteral("inv-settings-add"));
    ASSERT_TRUE(add);
    EXPECT_FALSE(add->isActive());
    // Keys are sent to the inner line edit, so the button is judged on real typing and not on a
    // value set from code.
    QLineEdit *typed = h.page->newCategoryName()->lineEdit();
    ASSERT_TRUE(typed);
    QTest::keyClicks(typed, QStringLiteral("   "));
    EXPECT_FALSE(add->isActive());
    // The text is now three spaces and then "Dry goods"; the leading spaces do not hold the button
    // back.
    QTest::keyClicks(typed, QStringLiteral("Dry goods"));
    EXPECT_TRUE(add->isActive());

    h.page->editCategory(QStringLiteral("c2"));
    settle();
    auto *rename = h.window.findChild<kit::DashTextInput *>(QStringLiteral("inv-category-rename"));
    ASSERT_TRUE(rename);
    // Gives the rename a changed name, so Escape has something to throw away and a save on closing
    // would show up as a PATCH.
    rename->setValue(QStringLiteral("Dairy"));
    ASSERT_TRUE(rename->lineEdit());
    QTest::keyClick(rename->lineEdit(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(h.window.findChild<QWidget *>(QStringLiteral("inv-category-rename")));
    EXPECT_TRUE(h.window.findChild<QWidget *>(QStringLiteral("inv-category-c2")));
    EXPECT_TRUE(h.sent(QStringLiteral("PATCH"), QStringLiteral("/inventory/orgs/o1/categories/c2"))
                    .empty());
}

TEST(InventorySettingsPage, ARenameSendsTheTrimmedNameAndKeepsAnotherRowsEdit)
{
    Harness h;
    // The default category has no delete button; the others have one.
    EXPECT_FALSE(h.window.findChild<QWidget *>(QStringLiteral("inv-category-delete-c1")));
    EXPECT_TRUE(h.window.findChild<QWidget *>(QStringLiteral("inv-category-delete-c2")));
    h.page->editCategory(QStringLiteral("c2"));
    settle();
    ASSERT_TRUE(h.window.findChild<QWidget *>(QStringLiteral("inv-category-rename")));
    h.page->setEditedName(QStringLiteral("   "));
    h.page->renameCategory();
    settle();
    // A blank name is not sent.
    EXPECT_TRUE(h.sent(QStringLiteral("PATCH"), QStringLiteral("/inventory/orgs/o1/categories/c2"))
                    .empty());
    h.page->setEditedName(QStringLiteral("  Dairy "));
    // No settle() follows, so the rename of c2 is still under way when the edit of c3 begins.
    // Settling in between would finish the save first and test nothing.
    h.page->renameCategory();
    // Another row's edit begun before the save returns survives it.
    h.page->editCategory(QStringLiteral("c3"));
    settle();
    const auto sent
        = h.sent(QStringLiteral("PATCH"), QStringLiteral("/inventory/orgs/o1/categories/c2"));
    // One request over the whole test, so the blank attempt before it added none.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(bodyOf(sent.front()), R"({"name":"Dairy"})");
    // The field still open is the one for c3: the answer for c2 must close only its own edit.
    EXPECT_TRUE(h.window.findChild<QWidget *>(QStringLiteral("inv-category-rename")));
}

TEST(InventorySettingsPage, ACategoryRowShowsItsSlugAndFlipsPackaging)
{
    // Holding inventory.adjust alone is enough to make the packaging switch active.
    Harness h(QStringLiteral("en"), QList<QString>{QStringLiteral("inventory.adjust")});
    auto *slug = h.window.findChild<QLabel *>(QStringLiteral("inv-category-slug-c3"));
    ASSERT_TRUE(slug);
    EXPECT_EQ(slug->text(), QStringLiteral("coffee_bean"));
    auto *toggle
        = h.window.findChild<kit::DashSwitch *>(QStringLiteral("inv-category-packaging-c3"));
    ASSERT_TRUE(toggle);
    EXPECT_FALSE(toggle->value());
    // The name spoken by a screen reader includes the category, which tells the switches of
    // different rows apart.
    EXPECT_EQ(toggle->accessibleName(), QStringLiteral("Coffee beans holds packaging"));
    EXPECT_TRUE(toggle->isActive());
    toggle->activate();
    settle();
    // The label flips it too, to the opposite of what the category holds.
    auto *label = h.window.findChild<kit::DashPressable *>(
        QStringLiteral("inv-category-packaging-label-c2"));
    ASSERT_TRUE(label);
    label->activate();
    settle();
    const auto beans
        = h.sent(QStringLiteral("PATCH"), QStringLiteral("/inventory/orgs/o1/categories/c3"));
    ASSERT_EQ(beans.size(), 1u);
    // Only the flipped flag is sent; the name is left out, so a flip cannot overwrite a rename.
    EXPECT_EQ(bodyOf(beans.front()), R"({"is_packaging":true})");
    const auto milk
        = h.sent(QStringLiteral("PATCH"), QStringLiteral("/inventory/orgs/o1/categories/c2"));
    ASSERT_EQ(milk.size(), 1u);
    EXPECT_EQ(bodyOf(milk.front()), R"({"is_packaging":true})");
}

TEST(InventorySettingsPage, WithoutAdjustingStockThePackagingSwitchesAreInactive)
{
    // Holds a different inventory capability, so the test shows that it is inventory.adjust that
    // counts and not just any of them.
    Harness h(QStringLiteral("en"), QList<QString>{QStringLiteral("inventory.items.create")});
    auto *toggle
        = h.window.findChild<kit::DashSwitch *>(QStringLiteral("inv-category-packaging-c3"));
    ASSERT_TRUE(toggle);
    EXPECT_FALSE(toggle->isActive());
    // Activated although inactive: the call must do nothing. The label is tried as well, since it
    // is a second way to the same change.
    toggle->activate();
    auto *label = h.window.findChild<kit::DashPressable *>(
        QStringLiteral("inv-category-packaging-label-c3"));
    ASSERT_TRUE(label);
    label->activate();
    settle();
    EXPECT_TRUE(h.sent(QStringLiteral("PATCH"), QStringLiteral("/inventory/orgs/o1/categories/c3"))
                    .empty());
    // Renaming and deleting stay offered.
    EXPECT_TRUE(h.window.findChild<QWidget *>(QStringLiteral("inv-category-edit-c3")));
    EXPECT_TRUE(h.window.findChild<QWidget *>(QStringLiteral("inv-category-delete-c3")));
}

// A category row made in a shown list was shown on its own, and each such show has Qt ask the
// window system where the pointer is: a refilled list comes back shown once, its rows with it.
TEST(InventorySettingsPage, ARefilledListShowsItsRowsWithItOnce)
{
    Harness h;
    auto *list = h.window.findChild<QWidget *>(QStringLiteral("inv-settings-category-list"));
    ASSERT_TRUE(list && list->isVisible());
    // Notes each show of the list and of its direct children in the order the events arrive.
    // Widgets deeper in a row are ignored.
    struct ShowOrder : QObject
    {
        QWidget *list = nullptr;
        QStringList shown;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Show && (watched == list || watched->parent() == list))
                shown << (watched == list ? QStringLiteral("list") : watched->objectName());
            // False lets each event go on to its widget; the filter only watches.
            return false;
        }
    } order;
    order.list = list;
    // Installed on the application because the new rows do not exist yet and cannot be watched one
    // by one. The harness has settled by now, so the window's first show is not counted.
    qApp->installEventFilter(&order);
    // Editing a row makes the rows again.
    h.page->editCategory(QStringLiteral("c2"));
    settle();
    qApp->removeEventFilter(&order);
    // The list is matched by its address, so it must be the same widget after the refill: a
    // replaced list would give 0, and one shown again for each row more than 1.
    EXPECT_EQ(order.shown.count(QStringLiteral("list")), 1) << order.shown.join(u' ').toStdString();
    // Guards the back() below, which must not be called on an empty list.
    ASSERT_FALSE(order.shown.isEmpty());
    // Qt shows a widget's children before telling the widget itself.
    EXPECT_EQ(order.shown.back(), QStringLiteral("list"));
    EXPECT_TRUE(h.window.findChild<QWidget *>(QStringLiteral("inv-category-rename"))->isVisible());
    EXPECT_TRUE(h.window.findChild<QWidget *>(QStringLiteral("inv-category-c3"))->isVisible());
}

} // namespace settings_tests
} // namespace velto::inventory
