// The staff discipline report on the recording transport: the gate, the request's dates and
// branch, one card per department id in the answer's order, the covers lines, the empty and
// failed first reads, and the toast of a refresh that fails with an answer on screen.

#include "reports/discipline_page.h"
#include "reports/lis_gate.h"

#include "pages/testing/area_fixture.h"
#include "pages/testing/held.h"
#include "pages/testing/ink.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/refresh_button.h"
#include "kit/saved_note.h"
#include "kit/toast.h"

#include "api/exception.h"
#include "state/authz/authz.h"
#include "state/format/period_range.h"
#include "state/i18n/providers.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace velto::reports {
namespace {

using pages::testing::queryValue;
using pages::testing::settle;

// The kit's state views carry no meta-object of their own, so findChild would take any widget.
template<typename W> W *disciplineFound(QWidget *root)
{
    for (QWidget *each : root->findChildren<QWidget *>())
        if (auto *found = dynamic_cast<W *>(each))
            return found;
    return nullptr;
}

// The rows are laid out to trip a careless grouping: d1 appears twice with the row without a
// department between, and d1 and d9 share the name "Bar". Grouping by neighbouring rows or by name
// would give the wrong cards. The "<b>" in the first name must come out as typed, not as markup.
const char *const kDisciplineAnswer = R"({"from":"2026-05-01","to":"2026-05-07","rows":[
    {"employee_id":"e1","employee_name":"Rana <b>","department_id":"d1","department_name":"Bar",
     "rank_in_department":1,"late_days":2,"absent_days":0,"present_days":3,
     "total_late_minutes":17,"covers_given":1,"covered_by_others":0},
    {"employee_id":"e2","employee_name":"Omar","rank_in_department":1,"late_days":0,
     "absent_days":1,"present_days":4,"total_late_minutes":0},
    {"employee_id":"e3","employee_name":"Adel","department_id":"d1","department_name":"Bar",
     "rank_in_department":2,"late_days":3,"absent_days":1,"present_days":1,
     "total_late_minutes":40,"covered_by_others":2},
    {"employee_id":"e4","employee_name":"Nour","department_id":"d9","department_name":"Bar",
     "rank_in_department":1,"late_days":0,"absent_days":0,"present_days":5,
     "total_late_minutes":0}]})";

const QString kDisciplineRoute = QStringLiteral("GET /staff/discipline-report");

// Building the harness only registers the right and the canned answer. Tests that need another
// scope, or another first answer, set it between construction and open().
struct DisciplineHarness : pages::testing::AreaFixture
{
    // A member of the derived struct is destroyed before its base, so the window and the page it
    // owns go while the container they read from is still there.
    QMainWindow window;
    // Null until open() has run. The window owns the page, so nothing here deletes it.
    StaffDisciplinePage *page = nullptr;

    explicit DisciplineHarness(std::optional<QList<QString>> caps
                               = QList<QString>{QStringLiteral("hr.attendance.read")})
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("reports")))
    {
        capabilities = std::move(caps);
        answer(kDisciplineRoute, kDisciplineAnswer);
    }
    void open(const QString &language = QStringLiteral("en"))
    {
        start(language);
        platform::widgets::setProviderContainer(&window, container.get());
        // As the shell's frame does for the language.
        window.setLayoutDirection(language == u"ar" ? Qt::RightToLeft : Qt::LeftToRight);
        window.resize(1280, 900);
        page = new StaffDisciplinePage(
            *container,
            std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/reports/staff")),
            &window);
        // The main window takes ownership of its central widget. The page then follows the
        // window's size, which the column test relies on when it resizes the window alone.
        window.setCentralWidget(page);
        window.show();
        // Tests look at the page's body right after open() returns, so the first read has to be
        // worked through here.
        settle();
    }
    template<typename W> W *find(const QString &name) const { return window.findChild<W *>(name); }
    // Collects the labels at any depth below root, but not root itself. The list keeps the order
    // of findChildren, which lets a test compare two names by their index.
    [[nodiscard]] QStringList texts(QWidget *root) const
    {
        QStringList out;
        for (const QLabel *label : root->findChildren<QLabel *>())
            out << label->text();
        return out;
    }
};

TEST(StaffDisciplinePage, TheGateKeepsOutWhoMayNotReadAttendance)
{
    // A right is held, but not the attendance one, so this shows that the gate asks for that
    // particular right and not just for a non-empty list.
    DisciplineHarness h(QList<QString>{QStringLiteral("orders.read")});
    h.open();
    QWidget *restricted = h.find<QWidget>(QStringLiteral("discipline-restricted"));
    ASSERT_NE(restricted, nullptr);
    const QStringList texts = h.texts(restricted);
    EXPECT_TRUE(texts.contains(QStringLiteral("Staff discipline")));
    EXPECT_TRUE(texts.contains(QStringLiteral("You do not have access to this report.")));
    // Hiding the cards is not enough: without the right, the report must not be requested at all.
    EXPECT_TRUE(h.sent(QStringLiteral("GET"), QStringLiteral("/staff/discipline-report")).empty());
}

TEST(LisGate, EachStateOfTheAccessHasItsOwnStandIn)
{
    DisciplineHarness h;
    // Only the container is needed here, so no page is opened and the gate is called directly with
    // each access state.
    h.start();
    const state::Translator t = h.container->read(state::tProvider);
    const auto allowed
        = [](const state::Authz &a) { return a.can(QStringLiteral("inventory.read")); };
    state::AuthzAnswer held;
    held.capabilities = {QStringLiteral("inventory.read")};
    state::AuthzAnswer other;
    other.capabilities = {QStringLiteral("orders.read")};
    const struct
    {
        const char *name;
        state::Authz authz;
        const char *shown; // none: the content shows
    } cases[] = {
        {"holds the right", state::Authz::from(held), nullptr},
        {"platform staff", state::Authz::fullAccess(), nullptr},
        {"lacks the right", state::Authz::from(other), "lis-restricted"},
        {"still loading", state::Authz(), "lis-access-pending"},
        {"failed to load",
         state::Authz::from(std::nullopt, std::make_exception_ptr(api::ApiException(
                                              500, std::nullopt, QStringLiteral("down")))),
         "lis-access-error"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget parent;
        QWidget *gate = lisGate(*h.container, c.authz, allowed, QStringLiteral("Inventory"), t,
                                QStringLiteral("lis"), &parent);
        if (!c.shown) {
            // A null result is the gate's way of saying that the caller may build its content, so
            // callers have to test for null and not for a visible widget.
            EXPECT_EQ(gate, nullptr);
            continue;
        }
        ASSERT_NE(gate, nullptr);
        EXPECT_EQ(gate->objectName(), QString::fromLatin1(c.shown));
        EXPECT_EQ(gate->parent(), &parent);
    }
    // Nothing is drawn while the access loads: no spinner, no size.
    QWidget parent;
    QWidget *pending = lisGate(*h.container, state::Authz(), allowed, QStringLiteral("Inventory"),
                               t, QStringLiteral("lis"), &parent);
    EXPECT_EQ(pending->maximumSize(), QSize(0, 0));
    EXPECT_TRUE(pending->children().isEmpty());
}

TEST(StaffDisciplinePage, TheRequestCarriesBusinessDatesAndTheBranchOnlyWhenOneIsChosen)
{
    const struct
    {
        const char *name;
        std::optional<QString> branch;
    } cases[] = {{"a branch", QStringLiteral("b1")}, {"the whole organisation", std::nullopt}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DisciplineHarness h;
        h.scope.branchId = c.branch;
        // Cairo's 1 to 7 May, which in UTC starts on 30 April.
        h.scope.range = state::PeriodRange(QStringLiteral("2026-04-30T21:00:00Z"),
                                           QStringLiteral("2026-05-07T20:59:59Z"));
        h.open();
        const auto sent = h.sent(QStringLiteral("GET"), QStringLiteral("/staff/discipline-report"));
        ASSERT_FALSE(sent.empty());
        // At three hours ahead of UTC, 21:00 on 30 April is midnight on 1 May, and 20:59:59 on 7
        // May is 23:59:59 that same day. Cutting the date out of the UTC text would send
        // 2026-04-30 as the start.
        EXPECT_EQ(queryValue(sent.front(), QStringLiteral("from")), QStringLiteral("2026-05-01"));
        EXPECT_EQ(queryValue(sent.front(), QStringLiteral("to")), QStringLiteral("2026-05-07"));
        // With no branch chosen the expected value is the empty string, so a placeholder id in the
        // request would fail here.
        EXPECT_EQ(queryValue(sent.front(), QStringLiteral("branch_id")), c.branch.value_or(""));
    }
}

TEST(StaffDisciplinePage, CardsFollowDepartmentIdsInTheAnswersOrder)
{
    DisciplineHarness h;
    h.open();
    // The body is a different widget type for an answer, an empty answer and a failure, so the
    // cast also proves which of them is on screen.
    auto *grid = dynamic_cast<DisciplineGrid *>(h.page->body());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->columns(), 2);
    // The rows carry d1, no id, d1 and d9. A card is placed where its department first appears, so
    // the third row joins the first card and three cards remain.
    QStringList cards;
    for (const QWidget *card : grid->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (card->objectName().startsWith(QStringLiteral("dept-")))
            cards << card->objectName();
    // Two departments of one name stay two cards; the one without an id is titled apart.
    EXPECT_EQ(cards, (QStringList{"dept-d1", "dept-unassigned", "dept-d9"}));
    QWidget *bar = h.find<QWidget>(QStringLiteral("dept-d1"));
    const QStringList barTexts = h.texts(bar);
    EXPECT_TRUE(barTexts.contains(QStringLiteral("Bar")));
    // The answer's order inside the card, names as the service sent them.
    EXPECT_LT(barTexts.indexOf(QStringLiteral("Rana <b>")),
              barTexts.indexOf(QStringLiteral("Adel")));
    // The figures are those of the first row: late_days 2, absent_days 0 and total_late_minutes
    // 17.
    EXPECT_TRUE(barTexts.contains(QStringLiteral("2 late · 0 absent · 17 min late")));
    // One shift takes the singular wording and two take the plural, so the two covers lines check
    // both forms.
    EXPECT_TRUE(barTexts.contains(QStringLiteral("Covered 1 shift for others")));
    EXPECT_TRUE(barTexts.contains(QStringLiteral("2 shifts covered by others")));
    // A zero count or none shows no covers line.
    const QStringList unassigned = h.texts(h.find<QWidget>(QStringLiteral("dept-unassigned")));
    EXPECT_TRUE(unassigned.contains(QStringLiteral("No department")));
    // Each card's title is a heading to assistive technology.
    for (const QString &card : cards) {
        const auto *heading
            = h.find<QWidget>(card)->findChild<QLabel *>(QStringLiteral("discipline-heading"));
        ASSERT_NE(heading, nullptr) << card.toStdString();
        EXPECT_EQ(heading->accessibleDescription(), QStringLiteral("heading"))
            << card.toStdString();
    }
    // Neither card's row has a covers field. The search ignores case because the two lines write
    // the word as "Covered" and as "covered".
    for (const QString &text : unassigned + h.texts(h.find<QWidget>(QStringLiteral("dept-d9"))))
        EXPECT_FALSE(text.contains(QStringLiteral("covered"), Qt::CaseInsensitive))
            << text.toStdString();

    // The grid pointer from before the resize is used again, so the grid has to change its columns
    // in place and not be replaced by a new one.
    h.window.resize(700, 900);
    settle();
    EXPECT_EQ(grid->columns(), 1);
}

// On the Arabic page the Latin department and person names stood at the card's far end, the
// names against the figures instead of beside their ranks.
TEST(StaffDisciplinePage, LatinNamesStartWhereTheCardReadsFrom)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        DisciplineHarness h;
        h.open(QString::fromLatin1(language));
        QWidget *bar = h.find<QWidget>(QStringLiteral("dept-d1"));
        ASSERT_NE(bar, nullptr);
        // The reading start is the left edge in English and the right edge in Arabic, while the
        // names themselves are Latin in both runs.
        const bool arabic = QString::fromLatin1(language) == u"ar";
        for (const char *name : {"discipline-heading", "discipline-name"}) {
            SCOPED_TRACE(name);
            auto *label = bar->findChild<QLabel *>(QString::fromLatin1(name));
            ASSERT_NE(label, nullptr);
            pages::testing::expectInkAtReadingStart(*label, arabic);
        }
    }
}

TEST(StaffDisciplinePage, AnEmptyAnswerAndAFailedFirstReadEachSayWhy)
{
    {
        // The block ends this harness, with its window, before the second one is built.
        DisciplineHarness h;
        h.answer(kDisciplineRoute, R"({"from":"2026-05-01","to":"2026-05-07","rows":[]})");
        h.open();
        EXPECT_NE(dynamic_cast<kit::DashEmptyState *>(h.page->body()), nullptr);
    }
    DisciplineHarness h;
    int calls = 0;
    // The handler throws instead of returning, which is how a failing service is played on this
    // transport. It counts its calls so that the retry can be seen.
    h.routes[kDisciplineRoute] = [&calls](const api::ApiRequest &) -> api::ApiResponse {
        ++calls;
        throw api::ApiException(500, std::nullopt, QStringLiteral("down"));
    };
    h.open();
    kit::DashErrorState *error = nullptr;
    // The error may need more than one round of events to appear. The loop stops as soon as it is
    // the body, and gives up after 20 rounds so that a missing error fails the test instead of
    // hanging it.
    for (int i = 0; i < 20 && !(error = dynamic_cast<kit::DashErrorState *>(h.page->body())); ++i)
        settle();
    ASSERT_NE(error, nullptr);
    ASSERT_NE(error->retryButton(), nullptr);
    // Taken just before the press, because the first read may already have called the handler more
    // than once. Only growth is checked afterwards.
    const int before = calls;
    error->retryButton()->activate();
    settle();
    EXPECT_GT(calls, before);
}

TEST(StaffDisciplinePage, AFailedRefreshKeepsTheAnswerAndToastsOnce)
{
    DisciplineHarness h;
    h.open();
    ASSERT_NE(dynamic_cast<DisciplineGrid *>(h.page->body()), nullptr);
    // Replaced after the first answer is on screen, so the failure meets a page that has something
    // to keep.
    h.routes[kDisciplineRoute] = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(500, std::nullopt, QStringLiteral("Slow down"));
    };
    // Yields an empty list when the page has no toast layer, so the wait below can poll it before
    // the first toast exists.
    const auto titles = [&] {
        QStringList out;
        if (auto *layer = kit::DashToastLayer::of(h.page, false))
            for (const auto &entry : layer->entries())
                out << entry->title;
        return out;
    };
    // The second round is what proves the toast is replaced: a second entry with the same title
    // would make the list two long.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        h.page->refresh();
        for (int i = 0; i < 40 && titles().isEmpty(); ++i)
            settle();
        // In the second round the first toast is still listed, so the loop above ends at once.
        // These turns give the second failure time to arrive.
        for (int i = 0; i < 5; ++i)
            settle();
        // The earlier answer stays, marked as kept with its time; a new failure replaces the
        // toast of its kind.
        EXPECT_NE(dynamic_cast<DisciplineGrid *>(h.page->body()), nullptr);
        EXPECT_EQ(titles(), QStringList{QStringLiteral("Slow down")});
        const auto *note = h.page->findChild<kit::DashSavedNote *>();
        ASSERT_NE(note, nullptr);
        const state::Translator t = h.container->read(state::tProvider);
        velto::pages::testing::expectSaysHeld(note->text(), t);
    }
}

// The refresh button reads the report again, once a press, and is named by the shared words.
TEST(StaffDisciplinePage, TheRefreshButtonReadsTheReportAgain)
{
    DisciplineHarness h;
    h.open();
    kit::DashRefreshButton *button = h.page->refreshButton();
    ASSERT_NE(button, nullptr);
    const state::Translator t = h.container->read(state::tProvider);
    EXPECT_EQ(button->accessibleName(), t(QStringLiteral("common.refresh")));
    const auto reads = [&] {
        return h.sent(QStringLiteral("GET"), QStringLiteral("/staff/discipline-report")).size();
    };
    const std::size_t before = reads();
    button->activate();
    for (int i = 0; i < 5; ++i)
        settle();
    // An exact count, so a press that started two reads would fail as surely as one that started
    // none.
    EXPECT_EQ(reads(), before + 1);
    // The button has to leave its busy state once the read is over.
    EXPECT_FALSE(button->busy());
}

// Back in front, the report is read again once its answer is 30 seconds old, counted from the
// last answer; sooner, nothing is read.
TEST(StaffDisciplinePage, ComingBackAfterThirtySecondsReadsTheReportAgain)
{
    DisciplineHarness h;
    h.open();
    const auto reads = [&] {
        return h.sent(QStringLiteral("GET"), QStringLiteral("/staff/discipline-report")).size();
    };
    // The clock moves before the application state changes, so the time away has already passed
    // when the page sees itself come back to the front.
    const auto back = [&](int seconds) {
        h.clock->advance(std::chrono::seconds(seconds));
        emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        for (int i = 0; i < 5; ++i)
            settle();
    };
    ASSERT_EQ(reads(), 1u);
    back(29);
    EXPECT_EQ(reads(), 1u);
    // 29 and 1 make 30 seconds since the first answer, so the limit itself counts as old enough.
    back(1);
    EXPECT_EQ(reads(), 2u);
    // The new answer starts the count again.
    back(29);
    EXPECT_EQ(reads(), 2u);
    // This is 60 seconds after the first answer but 30 after the second. At 59 nothing was read,
    // which shows that the count began anew with the second answer.
    back(1);
    EXPECT_EQ(reads(), 3u);
    EXPECT_NE(dynamic_cast<DisciplineGrid *>(h.page->body()), nullptr);
}

} // namespace
} // namespace velto::reports
