// The review page against the demo service: each flag reads as its finding or reason, and a bulk
// review of every open flag leaves none open; one flag is marked reviewed alone.
#include "admin/review_page.h"

#include "pages/testing/area_fixture.h"

#include "design/clipped_text.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/filters.h"
#include "kit/table.h"
#include "kit/toast.h"
#include "mock/admin/register.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "platform/testing/run_task.h"

#include <QFontMetricsF>

#include <QMainWindow>
#include <boost/json/parse.hpp>

#include <QTest>

#include <gtest/gtest.h>

namespace velto::admin {
namespace review_tests {

using pages::testing::settle;

// Runs a ReviewPage in a real window against an in-memory mock server that keeps state, so a
// review the page posts changes what its next fetch lists. Call open() before touching page, which
// is null until then.
struct ReviewHarness : pages::testing::AreaFixture
{
    // A member of the derived struct, so it is destroyed before the container in the base fixture
    // that the page inside it was built on.
    QMainWindow window;
    std::shared_ptr<mock::MockServer> server
        = std::make_shared<mock::MockServer>(std::make_shared<mock::MockContext>());
    // Not owned here: the window owns the page once it becomes the central widget.
    ReviewPage *page = nullptr;

    ReviewHarness()
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("admin")))
    {
        capabilities = QList<QString>{QStringLiteral("approvals.review"),
                                      QStringLiteral("staff.permissions.read")};
        mock::admin::registerAdminMocks(*server, server->context().db());
        scope.orgId = mock::SeedIds::oakrunOrg();
        scope.branchId.reset();
        // The handler holds its own shared_ptr to the server, so the server lives as long as the
        // transport can call it. runTask drives the server's task to its end, so each request is
        // already answered when the handler returns.
        transport->handler = [server = server](const api::ApiRequest &request) {
            return platform::testing::runTask(server->send(request));
        };
    }
    // The order counts: the language is set by start(), the container is attached to the window,
    // and then the page is built and placed under it. The final settle() lets the first fetch
    // finish, which is why tests may read shownRows() straight after open().
    void open(const QString &language = QStringLiteral("en"))
    {
        start(language);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
        page = new ReviewPage(*container,
                              std::make_shared<pages::testing::FakeNavigator>("/access/review"));
        window.setCentralWidget(page);
        window.show();
        settle();
    }
};

// Covers how a flag's capability string splits into a base permission, used for the label, and a
// detail key, used for the finding's text. An empty detail key means there is no such text and the
// flag reads by its reason.
TEST(ReviewFlagsTest, AFindingReadsAsItsOwnTextElseAsTheReason)
{
    // A colon has several meanings here. In "orders.staff_drink.record:overspent" it starts a
    // finding code: the base is what precedes it, and the key joins the base, its dots turned to
    // underscores, with the code. An unknown code is still cut off but gives no key. In
    // "pos:sign_in" the colon stands for a dot, "orders:delete" maps to "orders.void", and an
    // unrecognised "made:up" stays whole.
    const struct
    {
        const char *capability;
        const char *base;
        const char *key;
    } rows[] = {
        {"orders.void", "orders.void", ""},
        {"orders.staff_drink.record:overspent", "orders.staff_drink.record",
         "access.review.details.orders_staff_drink_record.overspent"},
        {"orders.staff_drink.record:unknown_code", "orders.staff_drink.record", ""},
        {"pos:sign_in", "pos.sign_in", ""},
        {"orders:delete", "orders.void", ""},
        {"made:up", "made:up", ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.capability);
        const FlagCapability read = readFlagCapability(QString::fromLatin1(row.capability));
        EXPECT_EQ(read.base, QString::fromLatin1(row.base));
        EXPECT_EQ(read.detailKey, QString::fromLatin1(row.key));
    }
}

TEST(ReviewPageTest, ABulkReviewOfEveryOpenFlagLeavesNoneOpen)
{
    ReviewHarness h;
    h.open();
    // The seed's count is taken as the baseline instead of a fixed number, so the test holds if
    // the seed gains flags. More than one is required, or the review would not really be a bulk
    // one.
    const int open = h.page->shownRows();
    ASSERT_GT(open, 1);
    EXPECT_FALSE(h.page->bulkBar()->isVisible());

    // The bar's clear button empties the selection, and the bar goes.
    h.page->selectAll(true);
    ASSERT_TRUE(h.page->bulkBar()->isVisible());
    auto *clear
        = h.page->bulkBar()->findChild<kit::DashButton *>(QStringLiteral("review-bulk-clear"));
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->label(),
              h.strings->table(QStringLiteral("en"))->at("access.review.clearSelection"));
    // A real mouse click passes through the button's event handling, where activate() in later
    // tests calls the button directly. Clearing must send nothing, which the empty POST list below
    // confirms.
    QTest::mouseClick(clear, Qt::LeftButton);
    settle();
    EXPECT_FALSE(h.page->bulkBar()->isVisible());
    EXPECT_TRUE(h.sent(QStringLiteral("POST"), QStringLiteral("/authz/flags/bulk-review")).empty());

    h.page->selectAll(true);
    EXPECT_TRUE(h.page->bulkBar()->isVisible());
    // The spaces around the note are deliberate: the page has to trim them. The search below
    // includes the JSON quotes, so a space left at either end would fail it.
    h.page->setNote(QStringLiteral("  checked with the shift lead "));
    h.page->bulkReview();
    settle();
    const auto sent = h.sent(QStringLiteral("POST"), QStringLiteral("/authz/flags/bulk-review"));
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_NE(pages::testing::bodyOf(sent[0]).find("\"note\":\"checked with the shift lead\""),
              std::string::npos);
    // The default list leaves out reviewed flags, so resolving every one of them brings the
    // refetched table down to zero rows.
    EXPECT_EQ(h.page->shownRows(), 0);
    EXPECT_FALSE(h.page->bulkBar()->isVisible());

    // With the reviewed ones shown, they all carry the reviewed pill and no button.
    h.page->setShowReviewed(true);
    settle();
    // At least as many, not exactly as many, because the seed may also hold flags that were
    // reviewed before this test.
    EXPECT_GE(h.page->shownRows(), open);
    for (auto *button : h.page->table()->findChildren<kit::DashButton *>()) {
        // A mark button may still exist as a hidden widget; the check fails just for one that can
        // be seen.
        EXPECT_FALSE(button->objectName().startsWith(QLatin1String("review-mark-"))
                     && button->isVisible());
    }
}

// "Select all" stayed empty with some rows ticked: it shows the mixed state then.
TEST(ReviewPageTest, SelectAllIsMixedWhileSomeRowsAreTicked)
{
    ReviewHarness h;
    h.open();
    const std::vector<api::ReplayFlag> open = h.page->openFlags();
    // With a single flag, ticking it would select everything and the mixed state could not occur.
    ASSERT_GT(open.size(), 1u);
    auto *all = h.page->findChild<kit::DashCheckbox *>(QStringLiteral("review-select-all"));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->value(), std::optional<bool>(false));
    h.page->toggle(open.front().id);
    settle();
    // The box's value has three states: false for no ticks, no value for some, true for all.
    EXPECT_EQ(all->value(), std::nullopt);
    h.page->selectAll(true);
    settle();
    EXPECT_EQ(all->value(), std::optional<bool>(true));
}

// Reviews one flag through its row's own button and its own endpoint, not the bulk one, and
// expects the list to shrink by exactly one.
TEST(ReviewPageTest, OneFlagIsMarkedReviewedAlone)
{
    ReviewHarness h;
    h.open();
    const int open = h.page->shownRows();
    ASSERT_GT(open, 0);
    kit::DashButton *mark = nullptr;
    // The loop has no break, so it ends on the last mark button found. Which flag that is does not
    // matter, as the expected path is built from the button itself.
    for (auto *button : h.page->table()->findChildren<kit::DashButton *>()) {
        if (button->objectName().startsWith(QLatin1String("review-mark-")))
            mark = button;
    }
    ASSERT_TRUE(mark);
    // The flag's id is read back from the button's object name: "review-mark-12" gives
    // "/authz/flags/12/review". Renaming these buttons breaks this test.
    const QString path = QStringLiteral("/authz/flags/")
                         + mark->objectName().mid(QStringLiteral("review-mark-").size())
                         + QStringLiteral("/review");
    mark->activate();
    settle();
    EXPECT_EQ(h.sent(QStringLiteral("POST"), path).size(), 1U);
    EXPECT_EQ(h.page->shownRows(), open - 1);
}

// The permission column read "orders.void" and "pos:sign_in" beside labels: each shows its label.
TEST(ReviewPageTest, EveryPermissionShowsItsLabel)
{
    const std::pair<const char *, QString> cases[] = {
        {"en", QStringLiteral("Void orders")},
        {"ar", QStringLiteral(u"إلغاء الطلبات")},
    };
    for (const auto &[language, voidLabel] : cases) {
        SCOPED_TRACE(language);
        ReviewHarness h;
        h.open(QString::fromLatin1(language));
        // Without rows the checks for raw codes below would pass on an empty table.
        ASSERT_GT(h.page->shownRows(), 1);
        QStringList shown;
        for (const auto *text : h.page->findChildren<design::VeltoClippedText *>())
            shown.push_back(text->text());
        EXPECT_TRUE(shown.contains(voidLabel)) << shown.join(u'|').toStdString();
        for (const QString &text : shown) {
            // These compare whole texts, so they catch a cell showing the bare code. The tooltip
            // may still carry the raw capability, and is not looked at here.
            EXPECT_NE(text, QStringLiteral("orders.void"));
            EXPECT_NE(text, QStringLiteral("pos:sign_in"));
        }
    }
}

// A flag of another day read "7 Oct · 07:0…" at 1280 while the row had room for its whole time.
TEST(ReviewPageTest, EveryFlagsTimeStandsWhole)
{
    ReviewHarness h;
    h.open();
    // The page's width in a 1280 window beside the sidebar.
    h.window.resize(1024, 800);
    // The column widths must be worked out again for the narrower window before the grid is read.
    settle();
    ASSERT_GT(h.page->shownRows(), 1);
    kit::DashTableGrid *grid = h.page->table()->grid();
    const auto &columns = grid->shownColumns();
    const QFontMetricsF mono(design::DashType::mono().font());
    // Guards against an empty pass: if the column were renamed from "when", the loop would skip
    // every column and no width would be compared.
    bool checked = false;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i]->key != u"when")
            continue;
        // The room for text is the column's width less the padding on its two sides. The
        // comparison means something only while the cells use this padding and the mono font
        // measured above.
        const double room = grid->widths().widths[i] - 2 * design::VeltoSpace::lg;
        for (int row = 0; row < h.page->shownRows(); ++row) {
            const QString shown = columns[i]->value(row);
            EXPECT_LE(mono.horizontalAdvance(shown), room) << shown.toStdString();
            checked = true;
        }
    }
    EXPECT_TRUE(checked);
}

// A small list of its own: open flags 1 and 2, and flag 3 reviewed, listed only when asked for.
struct FlagsHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    ReviewPage *page = nullptr;
    // Read when the request arrives, through the captured this, so a test can replace it at any
    // time before the bulk review is sent. The default resolves both open flags.
    std::string bulkAnswer = R"({"resolved":[1,2],"pending":[]})";

    // Answers come from fixed routes, not a server with state: flags 1 and 2 are still listed as
    // open after a review. Tests on this harness therefore check what was sent or shown, not that
    // rows disappear. Without mayReview the user keeps just the right to read permissions.
    explicit FlagsHarness(bool mayReview)
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("admin")))
    {
        capabilities = mayReview ? QList<QString>{QStringLiteral("approvals.review")}
                                 : QList<QString>{QStringLiteral("staff.permissions.read")};
        routes[QStringLiteral("GET /authz/flags")] = [](const api::ApiRequest &request) {
            std::string flags = R"([
                {"id":1,"author_id":"u1","author_name":"Mona","capability":"orders.void",
                 "created_at":"2026-05-12T08:00:00Z","occurred_at":"2026-05-12T07:00:00Z",
                 "op":"void","reason":"unauthorized_offline"},
                {"id":2,"author_id":"u2","capability":"orders.staff_drink.record:pool_off",
                 "created_at":"2026-05-12T08:00:00Z","occurred_at":"2026-05-12T07:30:00Z",
                 "op":"drink","reason":"finding"})";
            // The array is left unclosed above so that flag 3 can be appended with its leading
            // comma; the "]" added at the return closes both forms.
            if (pages::testing::queryValue(request, QStringLiteral("include_reviewed"))
                == QLatin1String("true"))
                flags += R"(,{"id":3,"author_id":"u1","author_name":"Mona",
                 "capability":"orders.void","created_at":"2026-05-11T08:00:00Z",
                 "occurred_at":"2026-05-11T07:00:00Z","op":"void","reason":"stale_snapshot",
                 "reviewed_at":"2026-05-11T09:00:00Z","reviewed_by":"u9"})";
            return state::testing::jsonAnswer(flags + "]");
        };
        routes[QStringLiteral("POST /authz/flags/bulk-review")]
            = [this](const api::ApiRequest &) { return state::testing::jsonAnswer(bulkAnswer); };
    }
    // The width is applied before the window is shown, so a test can start directly in the narrow
    // layout.
    void open(const QString &language = QStringLiteral("en"), int width = 1280)
    {
        start(language);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(width, 800);
        reopen();
        window.show();
        settle();
    }
    // Puts a fresh page in the same window on the same container: what the container holds
    // survives, what the old page held is lost. The window disposes of the old page, so widget
    // pointers found in it must not be used afterwards.
    void reopen()
    {
        page = new ReviewPage(*container,
                              std::make_shared<pages::testing::FakeNavigator>("/access/review"));
        window.setCentralWidget(page);
        settle();
    }
    // Gives the table's text as stored, in the language now in use. Placeholders are not filled
    // in, so it suits keys without arguments.
    [[nodiscard]] QString text(const char *key) const
    {
        return strings->table(container->read(state::tProvider).language())->at(key);
    }
    // Counts the list requests that asked for reviewed flags too; each comparison adds 0 or 1, so
    // the page's ordinary fetches are not counted.
    [[nodiscard]] std::size_t reviewedAsked() const
    {
        std::size_t count = 0;
        for (const auto &request : sent(QStringLiteral("GET"), QStringLiteral("/authz/flags")))
            count += pages::testing::queryValue(request, QStringLiteral("include_reviewed"))
                     == QLatin1String("true");
        return count;
    }
    // Hidden widgets are left out, so an empty result means nothing of that name is on show, not
    // that nothing was built. The window must be shown first, or no widget counts as visible.
    [[nodiscard]] std::vector<QWidget *> named(const char *prefix) const
    {
        std::vector<QWidget *> found;
        for (auto *widget : page->findChildren<QWidget *>())
            if (widget->objectName().startsWith(QLatin1String(prefix)) && widget->isVisible())
                found.push_back(widget);
        return found;
    }
};

// Without the right to review: no ticks, no select-all, no marks, and no actions column until a
// reviewed flag is listed, which then shows only its pill.
TEST(ReviewPageTest, WhoMayNotReviewSeesTheFlagsAndOnlyTheReviewedPills)
{
    FlagsHarness h(false);
    h.open();
    ASSERT_EQ(h.page->shownRows(), 2);
    EXPECT_TRUE(h.named("review-pick-").empty());
    EXPECT_TRUE(h.named("review-mark-").empty());
    EXPECT_FALSE(h.page->findChild<QWidget *>("review-toolbar-box")->isVisible());
    EXPECT_FALSE(h.page->bulkBar()->isVisible());
    kit::DashTableGrid *grid = h.page->table()->grid();
    // The actions column has an empty key, and a null cell here shows that the column is absent.
    EXPECT_EQ(grid->cellWidget(0, QString()), nullptr);

    h.page->setShowReviewed(true);
    settle();
    ASSERT_EQ(h.page->shownRows(), 3);
    EXPECT_TRUE(h.named("review-mark-").empty());
    QStringList pills;
    for (int row = 0; row < 3; ++row)
        if (QWidget *cell = grid->cellWidget(row, QString()))
            for (auto *pill : cell->findChildren<kit::DashStatusPill *>())
                pills << pill->label();
    // Compares the whole list: three rows yield exactly one pill, so the two open flags contribute
    // none.
    EXPECT_EQ(pills, QStringList{h.text("access.review.reviewed")});
}

// The switch warms the other list on intent, and the choice outlives the page.
TEST(ReviewPageTest, ShowReviewedIsWarmedOnIntentAndRemembered)
{
    FlagsHarness h(true);
    h.open();
    EXPECT_EQ(h.reviewedAsked(), 0U);
    auto *toggle = h.page->findChild<kit::DashFilterSwitch *>("review-show-reviewed");
    ASSERT_TRUE(toggle);
    toggle->fireIntent();
    settle();
    // The intent alone has fetched the longer list, while the switch stays off and the table keeps
    // its two rows.
    EXPECT_EQ(h.reviewedAsked(), 1U);
    EXPECT_FALSE(h.page->showsReviewed());
    EXPECT_EQ(h.page->shownRows(), 2);

    toggle->activate();
    settle();
    EXPECT_TRUE(h.page->showsReviewed());
    EXPECT_EQ(h.page->shownRows(), 3);
    h.reopen();
    EXPECT_TRUE(h.page->showsReviewed());
    // The switch is looked up again because reopen() replaced the page that toggle belonged to.
    EXPECT_TRUE(h.page->findChild<kit::DashFilterSwitch *>("review-show-reviewed")->value());
    EXPECT_EQ(h.page->shownRows(), 3);
}

// Select all takes every open flag of the list, not the twenty of the table's page.
TEST(ReviewPageTest, SelectAllTakesEveryOpenFlagBeyondThePage)
{
    FlagsHarness h(true);
    // Replaced before open(), so the first fetch already gets the 45 flags, more than one table
    // page holds.
    h.routes[QStringLiteral("GET /authz/flags")] = [](const api::ApiRequest &) {
        std::string flags = "[";
        for (int id = 1; id <= 45; ++id)
            flags += (id > 1 ? "," : "") + std::string(R"({"id":)") + std::to_string(id)
                     + R"(,"author_id":"u1","capability":"orders.void",
                        "created_at":"2026-05-12T08:00:00Z","occurred_at":"2026-05-12T07:00:00Z",
                        "op":"void","reason":"stale_snapshot"})";
        return state::testing::jsonAnswer(flags + "]");
    };
    h.open();
    ASSERT_EQ(h.page->shownRows(), 45);
    h.page->selectAll(true);
    settle();
    auto *resolve = h.page->findChild<kit::DashButton *>(QStringLiteral("review-bulk-resolve"));
    ASSERT_TRUE(resolve);
    // The button's label carries the size of the selection, so it shows 45 before anything is
    // sent; the request below must then hold the same 45 ids in a single POST.
    EXPECT_TRUE(resolve->label().contains(QStringLiteral("45"))) << resolve->label().toStdString();
    h.page->bulkReview();
    settle();
    const auto sent = h.sent(QStringLiteral("POST"), QStringLiteral("/authz/flags/bulk-review"));
    ASSERT_EQ(sent.size(), 1U);
    const boost::json::value body = boost::json::parse(pages::testing::bodyOf(sent[0]));
    EXPECT_EQ(body.at("flag_ids").as_array().size(), 45U);
    // A blank note is left out.
    EXPECT_FALSE(body.as_object().contains("note"));
}

// The show-reviewed switch and the select-all box stand in one boxed row of one height.
TEST(ReviewPageTest, ShowReviewedAndSelectAllAreBoxedAlike)
{
    FlagsHarness h(true);
    h.open();
    auto *toggle = h.page->findChild<kit::DashFilterSwitch *>("review-show-reviewed");
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->boxed());
    auto *box = h.page->findChild<QWidget *>("review-toolbar-box");
    ASSERT_TRUE(box);
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->height(), 44);
    EXPECT_EQ(toggle->height(), box->height());
    // Both positions are mapped to the page because the two widgets may have different parents,
    // where their own y() values could not be compared.
    EXPECT_EQ(toggle->mapTo(h.page, QPoint(0, 0)).y(), box->mapTo(h.page, QPoint(0, 0)).y());
}

// A phone's cards carry no ticks: no select-all either.
TEST(ReviewPageTest, APhoneWindowOffersNoSelectAll)
{
    FlagsHarness h(true);
    h.open(QStringLiteral("en"), 700);
    EXPECT_FALSE(h.page->findChild<QWidget *>("review-toolbar-box")->isVisible());
    // Widening the same window brings the box back, so the choice follows the current width and is
    // not fixed when the page opens.
    h.window.resize(1280, 800);
    settle();
    EXPECT_TRUE(h.page->findChild<QWidget *>("review-toolbar-box")->isVisible());
}

// The finding's catalogue label names the raw capability in its tooltip.
TEST(ReviewPageTest, AFindingsPermissionTellsItsRawCapability)
{
    FlagsHarness h(true);
    h.open();
    QStringList tips;
    for (const auto *text : h.page->table()->findChildren<design::VeltoClippedText *>())
        if (!text->toolTip().isEmpty())
            tips << text->toolTip();
    // This is flag 2's capability in full, with the ":pool_off" code that the label's base
    // permission drops.
    EXPECT_TRUE(tips.contains(QStringLiteral("orders.staff_drink.record:pool_off")))
        << tips.join(u'|').toStdString();
}

// A review resolved in part says which flags stayed and why, each reason in words the reader
// can read: the service's English reason stands in Arabic as the unknown error.
TEST(ReviewPageTest, ABulkReviewResolvedInPartNamesThoseThatStayed)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        FlagsHarness h(true);
        // One case for each way a reason is worded: 7 has a known reason with its own translation,
        // 8 has English text without one, and 9 is already in Arabic. The ids are not in the list,
        // so the message has to come from the answer.
        h.bulkAnswer = R"({"resolved":[1,2],"pending":[
            {"id":7,"reason":"no such open flag in this org"},
            {"id":8,"reason":"held by another review"},
            {"id":9,"reason":"محجوز"}]})";
        h.open(QString::fromLatin1(language));
        h.page->selectAll(true);
        h.page->bulkReview();
        settle();
        const kit::DashToastLayer *layer = kit::DashToastLayer::of(h.page, false);
        ASSERT_TRUE(layer);
        ASSERT_FALSE(layer->entries().empty());
        const kit::DashToastEntry &said = *layer->entries().back();
        EXPECT_EQ(said.kind, kit::DashToastKind::Warning);
        const bool arabic = QLatin1String(language) == QLatin1String("ar");
        const QString held = arabic ? h.strings->table(QStringLiteral("ar"))->at("errors.unknown")
                                    : QStringLiteral("held by another review");
        // One line per flag, in the answer's order. Flag 8 keeps its English reason for an English
        // reader and becomes the unknown error in Arabic, while flag 9's Arabic text stands
        // unchanged in both languages.
        EXPECT_EQ(said.description, QStringLiteral("#7: ") + h.text("access.review.pendingNotOpen")
                                        + QStringLiteral("\n#8: ") + held
                                        + QStringLiteral(u"\n#9: محجوز"));
        // The bar goes even though some flags are still pending.
        EXPECT_FALSE(h.page->bulkBar()->isVisible());
    }
}

} // namespace review_tests
} // namespace velto::admin
