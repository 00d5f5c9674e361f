// The staff drinks report on the recording transport: the gate, the branch it needs, the pool
// switched off, the pool day's cards at two widths, the range of one day and of two, the
// summary left out when nothing was drunk, a failed drinks read beside the cards, and the order
// behind a drink opened, for who may read orders, through the orders area's sheet or else the
// report's own.

#include "reports/data/staff_pool.h"
#include "reports/staff_drinks_summary.h"
#include "reports/staff_pool_page.h"
#include "reports/tests/beside_sidebar.h"

#include "pages/testing/area_fixture.h"
#include "pages/testing/held.h"

#include "kit/display.h"
#include "kit/icon.h"
#include "kit/saved_note.h"
#include "kit/stats.h"
#include "kit/table.h"

#include "api/exception.h"
#include "design/clipped_text.h"
#include "design/hold_hint.h"
#include "design/tokens/colors.h"
#include "shell/order_sheet_opener.h"
#include "state/format/period_range.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace velto::reports {
namespace {

using pages::testing::queryValue;
using pages::testing::settle;

// Used 6 against an allowance of 4 gives over 2 and remaining 0, so the day is overdrawn unless a
// test answers this route differently before open().
const char *const kStaffPoolDay = R"({"allowance":4,"branch_id":"b1","business_date":"2026-05-07",
    "eligible_item_ids":["i1"],"enabled":true,"over":2,"remaining":0,"used":6})";
// The two rows are opposites, and the tests address them by index. Row 0 has an order, a comp of
// 13000 against a reported 15000, null extras, and went over on replay. Row 1 has a null order,
// comp and cost and stayed within the allowance; it also leaves out size_label and extras_minor
// altogether, so missing keys have to be accepted as well as nulls.
const char *const kStaffDrinks = R"([
    {"id":"d1","branch_id":"b1","business_date":"2026-05-07","recorded_at":"2026-05-07T07:40:00Z",
     "item_name":"Latte","size_label":"Large","quantity":2,"note":"Courier <b>from</b> the roastery",
     "order_id":"o1","overspent":true,"overspent_on_replay":true,"comp_minor":13000,
     "comp_minor_reported":15000,"extras_minor":null,"cost_minor":3400,"allowance_at_record":4,
     "used_before":4},
    {"id":"d2","branch_id":"b1","business_date":"2026-05-06","recorded_at":"2026-05-06T09:00:00Z",
     "item_name":"Green Tea","quantity":1,"note":"Manager on duty","order_id":null,
     "overspent":false,"overspent_on_replay":false,"comp_minor":null,"cost_minor":null,
     "allowance_at_record":4,"used_before":0}])";
// The totals agree with the two rows above: quantity is 2 + 1 = 3, while drinks counts 2 records.
// The two numbers differ on purpose of the check below, which can then tell which one the block
// shows.
const char *const kStaffSummary = R"({"drinks":2,"quantity":3,"overspent":1,"comp_minor":13000,
    "extras_minor":0,"cost_minor":3400,"comp_mismatches":1,"unpriced":1})";

// Used in two steps: the constructor sets working answers and rights, then a test changes the
// scope, a route or withOpener, and only then calls open(). What open() reads, such as withOpener,
// has no effect when changed after it.
struct StaffPoolHarness : pages::testing::AreaFixture
{
    // A member of the derived struct, so it is destroyed before the base fixture and the container
    // held there. The widgets in the window therefore go while the container they read from still
    // exists.
    QMainWindow window;
    // Null until open() has built the page; nothing may go through it before that.
    StaffPoolReportPage *page = nullptr;
    std::vector<QString> opened;
    std::vector<QString> warmed;
    // False leaves the opener provider without an override, which is how a test gets the page with
    // no orders area to turn to.
    bool withOpener = true;

    // The defaults hold both rights the page looks at: the first lets the report show at all, the
    // second lets an order be opened from it. Tests pass a shorter list to take one away.
    explicit StaffPoolHarness(std::optional<QList<QString>> caps
                              = QList<QString>{QStringLiteral("orders.staff_drink.record"),
                                               QStringLiteral("orders.read")})
        : AreaFixture(pages::testing::bundledAreaStrings())
    {
        capabilities = std::move(caps);
        // Defaults for the three reads. A test that wants another answer sets the same key again
        // between construction and open(), so that the first read already meets it.
        answer(QStringLiteral("GET /staff-pool/today"), kStaffPoolDay);
        answer(QStringLiteral("GET /staff-pool/drinks"), kStaffDrinks);
        answer(QStringLiteral("GET /staff-pool/drinks/summary"), kStaffSummary);
    }
    // `sidebar` pixels of the window stand beside the page, as the app's sidebar does.
    void open(int width = 1280, const QString &language = QStringLiteral("en"), int sidebar = 0)
    {
        std::vector<platform::Override> extra;
        if (withOpener) {
            shell::OrderSheetOpener opener;
            // Records the id and shows nothing, so a sheet found in the window afterwards can only
            // be the report's own. The callbacks capture this harness, which has to outlive the
            // window's widgets.
            opener.open
                = [this](QWidget *, const QString &id, auto, auto) { opened.push_back(id); };
            opener.warm = [this](QWidget *, const QString &id) { warmed.push_back(id); };
            extra.push_back(shell::orderSheetOpenerProvider.overrideWithValue(opener));
        }
        start(language, std::move(extra));
        // The window gets the container before the page is built inside it, so that it is already
        // in place when the page's widgets come up.
        platform::widgets::setProviderContainer(&window, container.get());
        page = testing::showBesideSidebar<StaffPoolReportPage>(
            window, *container, width, sidebar, QStringLiteral("/reports/staff-pool"));
        // The answers arrive through the event loop and the layout follows them, so several rounds
        // are run before a test looks. Tests that wait for something slower, such as a failure,
        // add rounds of their own.
        for (int i = 0; i < 4; ++i)
            settle();
    }
    // Searches the whole window at any depth by object name and type, and gives null when nothing
    // matches. The tests use that null as "not shown".
    template<typename W> W *find(const QString &name) const { return window.findChild<W *>(name); }
    // Tells whether at least one such GET went out; the gate tests use its false to show that a
    // page asked for nothing.
    [[nodiscard]] bool read(const char *path) const
    {
        return !sent(QStringLiteral("GET"), QString::fromLatin1(path)).empty();
    }
};

TEST(StaffPoolReportPage, NeedsTheRightAndABranchBeforeItReadsAnything)
{
    {
        // Holds the right to read orders but not the one for staff drinks, so the notice proves
        // that the gate goes by the latter and that the former does not stand in for it.
        StaffPoolHarness h(QList<QString>{QStringLiteral("orders.read")});
        h.open();
        EXPECT_NE(h.find<QWidget>(QStringLiteral("staff-pool-restricted")), nullptr);
        // A page that hid its data but still asked for it would pass the check above; this one
        // catches it.
        EXPECT_FALSE(h.read("/staff-pool/today"));
    }
    StaffPoolHarness h;
    // Has to be cleared before open(). Left alone, the fixture's scope carries branch b1, as the
    // query checked in the next test shows.
    h.scope.branchId = std::nullopt;
    h.open();
    ASSERT_NE(h.find<QWidget>(QStringLiteral("staff-pool-pick-branch")), nullptr);
    EXPECT_FALSE(h.read("/staff-pool/today"));
    EXPECT_FALSE(h.read("/staff-pool/drinks"));
}

TEST(StaffPoolReportPage, ThePoolIsTheLastDaysAndTheDrinksThePeriods)
{
    StaffPoolHarness h;
    // Cairo's 1 to 7 May.
    h.scope.range = state::PeriodRange(QStringLiteral("2026-04-30T21:00:00Z"),
                                       QStringLiteral("2026-05-07T20:59:59Z"));
    h.open();
    const auto today = h.sent(QStringLiteral("GET"), QStringLiteral("/staff-pool/today"));
    // Stops the test here when no request went out, since front() on an empty list is undefined.
    ASSERT_FALSE(today.empty());
    // The pool belongs to a single day, so the end of the range picks it: 20:59:59Z is 23:59:59 at
    // UTC+3, still 7 May.
    EXPECT_EQ(queryValue(today.front(), QStringLiteral("business_date")),
              QStringLiteral("2026-05-07"));
    EXPECT_EQ(queryValue(today.front(), QStringLiteral("branch_id")), QStringLiteral("b1"));
    const auto drinks = h.sent(QStringLiteral("GET"), QStringLiteral("/staff-pool/drinks"));
    ASSERT_FALSE(drinks.empty());
    // The range starts at 21:00Z on 30 April, which is midnight on 1 May at UTC+3. Cutting the
    // date straight out of the UTC text would send 2026-04-30 here.
    EXPECT_EQ(queryValue(drinks.front(), QStringLiteral("from")), QStringLiteral("2026-05-01"));
    EXPECT_EQ(queryValue(drinks.front(), QStringLiteral("to")), QStringLiteral("2026-05-07"));
    EXPECT_TRUE(h.read("/staff-pool/drinks/summary"));
    // The header names the last day, the pool's, beside its calendar mark, both muted.
    auto *day = h.find<QWidget>(QStringLiteral("staff-pool-day"));
    ASSERT_NE(day, nullptr);
    auto *mark = day->findChild<kit::DashIcon *>();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->name(), QStringLiteral("calendar-range"));
    auto *date = day->findChild<QLabel *>();
    ASSERT_NE(date, nullptr);
    EXPECT_TRUE(date->text().contains(QStringLiteral("7"))) << date->text().toStdString();
    // The trailing space makes this look for a day number as in "1 May", the first day of the
    // range, which the header must not name.
    EXPECT_FALSE(date->text().contains(QStringLiteral("1 "))) << date->text().toStdString();
    EXPECT_EQ(date->palette().color(QPalette::WindowText), design::VeltoColors::of(day).textMuted);
}

TEST(StaffPoolReportPage, AnOverdrawnDayMarksItsOverCardAndTheRowKeepsOneHeight)
{
    // The expected number of cards in a row at each window width. Each case builds a new harness,
    // so the page is laid out at its width from the start, not resized into it.
    const struct
    {
        int width;
        int columns;
    } cases[] = {{1280, 4}, {900, 2}};
    for (const auto &each : cases) {
        SCOPED_TRACE(each.width);
        StaffPoolHarness h;
        h.open(each.width);
        auto *grid = h.find<StaffStatGrid>(QStringLiteral("staff-stats"));
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->columns(), each.columns);
        auto *over = h.find<kit::DashStatCard>(QStringLiteral("stat-over"));
        auto *remaining = h.find<kit::DashStatCard>(QStringLiteral("stat-remaining"));
        auto *allowance = h.find<kit::DashStatCard>(QStringLiteral("stat-allowance"));
        ASSERT_TRUE(over && remaining && allowance);
        EXPECT_EQ(over->spec().tone, design::DashTone::Danger);
        EXPECT_TRUE(over->spec().caption.has_value());
        // Remaining is 0 here and still neutral: the overdraw is told by the over card alone.
        EXPECT_EQ(remaining->spec().tone, design::DashTone::Neutral);
        // Only the card that warns is outlined, in the danger tone.
        ASSERT_TRUE(over->card() && remaining->card());
        EXPECT_EQ(over->card()->outlineTone(), design::DashTone::Danger);
        EXPECT_EQ(remaining->card()->outlineTone(), std::nullopt);
        // The over card's row reserves its hint line; at two a row the first row does not.
        EXPECT_TRUE(remaining->spec().reserveFooter);
        // At four columns the allowance card shares the over card's row and reserves the line too.
        // At two it sits in the row above and does not, while the remaining card stays beside the
        // over card in both cases.
        EXPECT_EQ(allowance->spec().reserveFooter, each.columns == 4);
    }
}

TEST(StaffPoolReportPage, ASwitchedOffPoolShowsNoDrinks)
{
    StaffPoolHarness h;
    // The drinks route still answers with its two rows, so the missing table below comes from the
    // switched-off pool and not from an empty list.
    h.answer(QStringLiteral("GET /staff-pool/today"),
             R"({"allowance":3,"branch_id":"b1","business_date":"2026-05-07",
                 "eligible_item_ids":[],"enabled":false,"over":0,"remaining":3,"used":0})");
    h.open();
    EXPECT_NE(h.find<QWidget>(QStringLiteral("staff-pool-off")), nullptr);
    // With the pool off there is no table at all, so table() is null; code that calls it has to
    // allow for that.
    EXPECT_EQ(h.page->table(), nullptr);
}

TEST(StaffPoolReportPage, ARangeOfDaysDatesEveryTimeAndOneDayDoesNot)
{
    // Both ranges end at the same moment and differ only in their start. The first, 21:00Z on 6
    // May to 20:59:59Z on 7 May, touches two UTC dates but is one day in Cairo, so it must count
    // as one.
    const struct
    {
        const char *name;
        QString from;
        // The column's least width doubles from 104 to 208 when the date joins the time in the
        // cell.
        double minWidth;
        bool dated;
    } cases[] = {
        {"one day", QStringLiteral("2026-05-06T21:00:00Z"), 104, false},
        {"a week", QStringLiteral("2026-04-30T21:00:00Z"), 208, true},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        StaffPoolHarness h;
        h.scope.range = state::PeriodRange(each.from, QStringLiteral("2026-05-07T20:59:59Z"));
        h.open();
        kit::DashDataTable *table = h.page->table();
        ASSERT_NE(table, nullptr);
        const kit::DashColumn *time = nullptr;
        // Looks among the visible columns only, so a time column that was hidden counts as
        // missing.
        for (const kit::DashColumn *column : table->visibleColumns())
            if (column->key == u"time")
                time = column;
        ASSERT_NE(time, nullptr);
        EXPECT_DOUBLE_EQ(time->minWidth, each.minWidth);
        EXPECT_EQ(time->value(0).contains(QStringLiteral(" · ")), each.dated);
        const QString range = h.find<QLabel>(QStringLiteral("staff-drinks-range"))->text();
        // The words are English, which works because open() defaults to "en".
        EXPECT_EQ(range.contains(QStringLiteral(" to ")), each.dated) << range.toStdString();
    }
}

TEST(StaffPoolReportPage, DrinkCellsTellUnpricedMismatchedAndOverdrawnDrinks)
{
    StaffPoolHarness h;
    h.open();
    kit::DashDataTable *table = h.page->table();
    ASSERT_NE(table, nullptr);
    // Gives the text of one cell by column key. A missing column gives "no column" and not an
    // empty string, so the check for an empty overspent cell cannot pass just because the column
    // is gone.
    const auto cell = [&](const char *key, int row) {
        for (const kit::DashColumn *column : table->visibleColumns())
            if (column->key == QLatin1String(key))
                return column->value(row);
        return QStringLiteral("no column");
    };
    EXPECT_EQ(cell("item", 0), QStringLiteral("Latte · Large × 2"));
    // The note as typed, the till's differing figure beside it.
    EXPECT_TRUE(cell("note", 0).startsWith(QStringLiteral("Courier <b>from</b> the roastery")));
    // The reported 15000 is in minor units, a hundredth each, and so reads 150.00. It differs from
    // the recorded 13000, which is also what puts "Differs" in the comp cell.
    EXPECT_TRUE(cell("note", 0).contains(QStringLiteral("150.00")));
    EXPECT_TRUE(cell("comp", 0).contains(QStringLiteral("Differs")));
    // Priced without extras: a dash, as the unpriced drink's are.
    EXPECT_EQ(cell("extras", 0), QStringLiteral("—"));
    // A null amount must not turn into 0.00, which would read as a drink that cost nothing.
    EXPECT_EQ(cell("comp", 1), QStringLiteral("—"));
    EXPECT_EQ(cell("cost", 1), QStringLiteral("—"));
    EXPECT_EQ(cell("overspent", 0), QStringLiteral("Over · found on sync"));
    // A drink within the allowance leaves the cell empty.
    EXPECT_EQ(cell("overspent", 1), QString());
    EXPECT_NE(h.find<QLabel>(QStringLiteral("staff-unpriced-note")), nullptr);
    // On screen the marks are pills: over the allowance in danger, a differing till figure in
    // warning; the replay's line and an unpriced dash carry hints that say why.
    const auto pill = [&](const char *name) {
        // Finds the first pill of that name in the table, or null. Only row 0 is over or
        // mismatched, so the first is the one meant.
        return table->findChild<kit::DashStatusPill *>(QString::fromLatin1(name));
    };
    const struct
    {
        const char *name;
        const char *label;
        design::DashTone tone;
    } pills[] = {{"over-badge", "Over", design::DashTone::Danger},
                 {"comp-mismatch-badge", "Differs", design::DashTone::Warning}};
    for (const auto &each : pills) {
        SCOPED_TRACE(each.name);
        const kit::DashStatusPill *found = pill(each.name);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->label(), QString::fromLatin1(each.label));
        EXPECT_EQ(found->tone(), each.tone);
        // In Qt this is true only when every parent up to the window is shown too, so it tells
        // more than that the pill exists.
        EXPECT_TRUE(found->isVisible());
    }
    auto *replay = table->findChild<QWidget *>(QStringLiteral("over-on-replay"));
    ASSERT_NE(replay, nullptr);
    // The badge sits inside the widget that carries the hint, so the explanation belongs to the
    // mark it explains.
    EXPECT_TRUE(replay->isAncestorOf(pill("over-badge")));
    EXPECT_TRUE(design::VeltoHoldHint::textOf(replay).contains(QStringLiteral("queued")));
    // Exactly two are expected: the Latte's extras and the Green Tea's cost also read as a dash,
    // but not under this name.
    const QList<QLabel *> unpriced = table->findChildren<QLabel *>(QStringLiteral("comp-unpriced"));
    // The unpriced drink's comp and extras.
    ASSERT_EQ(unpriced.size(), 2);
    for (const QLabel *dash : unpriced) {
        EXPECT_EQ(dash->text(), QStringLiteral("—"));
        const QString hint = design::VeltoHoldHint::textOf(dash);
        EXPECT_TRUE(hint.contains(QStringLiteral("no price"))) << hint.toStdString();
        // A screen reader then speaks the reason, where the bare dash would tell it nothing.
        EXPECT_EQ(dash->accessibleName(), hint);
    }
    auto *summary = h.find<StaffDrinksSummaryBlock>(QStringLiteral("staff-summary"));
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->accessibleName(), QStringLiteral("Staff drinks in the period"));
    // Drinks is the summed quantity; the mismatches show when there are any.
    QStringList ids;
    for (const StaffSummaryFigure &figure : summary->figures())
        ids << figure.id;
    // The checks by index below rely on this order: 0 is drinks, 1 comp, 4 over and 5 mismatches.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("drinks"), QStringLiteral("comp"),
                                QStringLiteral("extras"), QStringLiteral("cost"),
                                QStringLiteral("over"), QStringLiteral("mismatches")}));
    EXPECT_EQ(summary->figures()[0].value, QStringLiteral("3"));
    EXPECT_EQ(summary->figures()[4].tone, design::DashTone::Danger);
    EXPECT_EQ(summary->figures()[5].tone, design::DashTone::Warning);
    // Plain sums carry no tone: the normal text colour.
    EXPECT_EQ(summary->figures()[1].tone, std::nullopt);
    // Between two hairlines, its figures inside it.
    const QList<QWidget *> rules = summary->findChildren<QWidget *>(
        QStringLiteral("staff-summary-rule"), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(rules.size(), 2);
    QWidget *drinks = summary->figure(QStringLiteral("drinks"));
    ASSERT_NE(drinks, nullptr);
    // The figure may sit several widgets deep, so its position is mapped into the block. The rules
    // are direct children, whose geometry() is already in the block's coordinates, and the two can
    // be compared.
    const QRect shown(drinks->mapTo(summary, QPoint(0, 0)), drinks->size());
    EXPECT_LT(rules[0]->geometry().bottom(), shown.top());
    EXPECT_GT(rules[1]->geometry().top(), shown.bottom());
    EXPECT_NE(h.find<QLabel>(QStringLiteral("staff-summary-unpriced")), nullptr);
}

// Six summary cards in one row of the drinks card beside the sidebar at 1280 cut "Over the
// allowance" and "Till figures that differ" short and shrank the money. Every label and figure
// shows whole, in either language, wide or narrow: the figures wrap onto another line instead.
TEST(StaffPoolReportPage, EverySummaryFigureShowsItsWholeLabelAndValue)
{
    // The page gets the window's width less the sidebar: 1280 - 256 = 1024 and 1920 - 256 = 1664
    // hold one line, while 700 and 560 have to wrap.
    const struct
    {
        const char *language;
        int width;
        int sidebar;
        bool oneLine;
    } cases[] = {{"en", 1280, 256, true}, {"ar", 1280, 256, true}, {"en", 700, 0, false},
                 {"ar", 700, 0, false},   {"en", 1920, 256, true}, {"ar", 560, 0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.width));
        StaffPoolHarness h;
        // Long amounts and three-digit counts make the figures wide. The 6 mismatches matter as
        // well, since that figure appears only when there are any and the test needs all six.
        h.answer(QStringLiteral("GET /staff-pool/drinks/summary"),
                 R"({"drinks":168,"quantity":168,"overspent":21,"comp_minor":1721000,
                     "extras_minor":75500,"cost_minor":345420,"comp_mismatches":6,
                     "unpriced":0})");
        h.open(c.width, QString::fromLatin1(c.language), c.sidebar);
        for (int i = 0; i < 4; ++i)
            settle();
        auto *summary = h.find<StaffDrinksSummaryBlock>(QStringLiteral("staff-summary"));
        ASSERT_NE(summary, nullptr);
        ASSERT_EQ(summary->figures().size(), 6U);
        // Collects the distinct top edges. Figures on one line share a top, so the size of the set
        // is the number of lines.
        QSet<int> lines;
        for (const StaffSummaryFigure &figure : summary->figures()) {
            SCOPED_TRACE(figure.id.toStdString());
            QWidget *shown = summary->figure(figure.id);
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(shown->isVisible());
            const QRect box(shown->mapTo(summary, QPoint(0, 0)), shown->size());
            // A figure that ran past the block's edge would be cut off there even though its own
            // text is whole.
            EXPECT_TRUE(summary->rect().contains(box));
            lines << box.top();
            const QList<design::VeltoClippedText *> texts
                = shown->findChildren<design::VeltoClippedText *>();
            // The label and the value. Without this check a figure with no such texts would pass
            // the loop below without testing anything.
            ASSERT_EQ(texts.size(), 2);
            for (const design::VeltoClippedText *text : texts)
                EXPECT_FALSE(text->isCut()) << text->text().toStdString();
        }
        // Compares two booleans, so the narrow cases ask only for more than one line and leave
        // open how many; the count is printed on failure.
        EXPECT_EQ(lines.size() == 1, c.oneLine) << lines.size();
    }
}

TEST(StaffPoolReportPage, NothingDrunkLeavesOutTheSummaryAndAFailedListKeepsTheCards)
{
    {
        StaffPoolHarness h;
        h.answer(QStringLiteral("GET /staff-pool/drinks"), "[]");
        h.answer(QStringLiteral("GET /staff-pool/drinks/summary"),
                 R"({"drinks":0,"quantity":0,"overspent":0,"comp_minor":0,"extras_minor":0,
                     "cost_minor":0,"comp_mismatches":0,"unpriced":0})");
        h.open();
        EXPECT_EQ(h.find<QWidget>(QStringLiteral("staff-summary")), nullptr);
        // An empty period keeps its table with no rows in it, unlike the switched-off pool, which
        // has none.
        ASSERT_NE(h.page->table(), nullptr);
        EXPECT_TRUE(h.page->table()->processed().empty());
        // Read again in vain, the answer still shown is marked as kept, with its time.
        EXPECT_EQ(h.page->findChild<kit::DashSavedNote *>(), nullptr);
        // Replaced only after the first read has succeeded, so the page holds an earlier answer
        // when the next read fails. That answer is all zeros and still counts as one to keep.
        h.routes[QStringLiteral("GET /staff-pool/drinks/summary")]
            = [](const api::ApiRequest &) -> api::ApiResponse {
            throw api::ApiException(500, std::nullopt, QStringLiteral("down"));
        };
        staffDrinksSummaryProvider.invalidateAll(*h.container);
        // Leaves the loop as soon as the note appears. The limit of 40 rounds turns a note that
        // never comes into a failed check below, not an endless wait.
        for (int i = 0; i < 40 && !h.page->findChild<kit::DashSavedNote *>(); ++i)
            settle(20);
        const auto *note = h.page->findChild<kit::DashSavedNote *>();
        ASSERT_NE(note, nullptr);
        // Taken from the page's own container, so the wording is compared in the language the page
        // was opened in.
        const state::Translator t = h.container->read(state::tProvider);
        velto::pages::testing::expectSaysHeld(note->text(), t);
    }
    // Here both drinks reads fail from the very first request, so there is no earlier answer to
    // fall back on; the pool's own read still succeeds.
    StaffPoolHarness h;
    h.routes[QStringLiteral("GET /staff-pool/drinks")]
        = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(400, std::nullopt, QStringLiteral("Bad request: no"));
    };
    h.routes[QStringLiteral("GET /staff-pool/drinks/summary")]
        = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(500, std::nullopt, QStringLiteral("down"));
    };
    h.open();
    for (int i = 0; i < 20 && !h.find<QWidget>(QStringLiteral("staff-summary-failed")); ++i)
        settle();
    // The cards are fed by /staff-pool/today, so a failure of the other two reads must not take
    // them down.
    EXPECT_NE(h.find<StaffStatGrid>(QStringLiteral("staff-stats")), nullptr);
    // Nothing was shown from an earlier answer: no kept mark over a failed first read.
    EXPECT_EQ(h.page->findChild<kit::DashSavedNote *>(), nullptr);
    const auto *failedLine = h.find<QWidget>(QStringLiteral("staff-summary-failed"));
    ASSERT_NE(failedLine, nullptr);
    // A live region, read out by its words as it comes.
    EXPECT_EQ(failedLine->accessibleDescription(), QStringLiteral("live"));
    EXPECT_FALSE(failedLine->accessibleName().isEmpty());
    ASSERT_NE(h.page->table(), nullptr);
    // Goes by C++ type through dynamic_cast, so the error state is found without depending on an
    // object name.
    bool failed = false;
    for (QWidget *each : h.page->table()->findChildren<QWidget *>())
        failed = failed || dynamic_cast<kit::DashErrorState *>(each) != nullptr;
    EXPECT_TRUE(failed);
}

TEST(StaffPoolReportPage, TheOrderOpensForWhoMayReadOrdersThroughTheOrdersSheetElseItsOwn)
{
    // Here `link` is whether the order column is expected and `ownSheet` whether the report's own
    // sheet is. Without the right neither appears, although an opener is there; with the right,
    // the opener decides which sheet is used.
    const struct
    {
        const char *name;
        bool opener;
        bool readsOrders;
        bool link;
        bool ownSheet;
    } cases[] = {
        {"the orders sheet and the right", true, true, true, false},
        {"no right to read orders", true, false, false, false},
        {"no orders area", false, true, true, true},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        // Present in every case, because without it the whole page would be restricted and there
        // would be no table to check.
        QList<QString> caps{QStringLiteral("orders.staff_drink.record")};
        if (each.readsOrders)
            caps << QStringLiteral("orders.read");
        StaffPoolHarness h(caps);
        h.withOpener = each.opener;
        h.open();
        // Called directly, not through the link, so the case without the right shows that
        // openOrder() itself refuses and that hiding the column is not the only guard.
        h.page->openOrder(0);
        // The unpriced drink went through no till: it has no order to open.
        h.page->openOrder(1);
        settle();
        const bool byArea = each.link && each.opener;
        // Exactly one id: the call for row 1 must add nothing, not even an empty one.
        EXPECT_EQ(h.opened, byArea ? std::vector<QString>{"o1"} : std::vector<QString>{});
        EXPECT_EQ(h.find<QWidget>(QStringLiteral("staff-drink-order-sheet")) != nullptr,
                  each.ownSheet);
        // The way to the order shows only for who may open it, and only on a row that has one.
        const kit::DashColumn *link = nullptr;
        for (const kit::DashColumn *column : h.page->table()->visibleColumns())
            if (column->key == u"order")
                link = column;
        // Fatal on a mismatch, so the cell checks below run only when the column's presence is as
        // expected.
        ASSERT_EQ(link != nullptr, each.link);
        if (link) {
            EXPECT_EQ(link->value(0), QStringLiteral("View order"));
            EXPECT_EQ(link->value(1), QString());
        }
    }
}

// Beside the sidebar at 1280 the drinks table scrolled sideways and cut its figures.
TEST(StaffPoolReportPage, BesideTheSidebarTheDrinksFitWithoutScrollingSideways)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        StaffPoolHarness h;
        h.open(1280, QString::fromLatin1(language), 256);
        ASSERT_NE(h.page->table(), nullptr);
        // A maximum of 0 means that the columns fit the visible width and there is nothing to
        // scroll to.
        EXPECT_EQ(h.page->table()->grid()->horizontalScrollBar()->maximum(), 0);
        QStringList shown;
        for (const kit::DashColumn *column : h.page->table()->visibleColumns())
            shown << column->key;
        // Guards against a table that fits only because it dropped what matters: these five have
        // to stay, while the other columns are not checked here.
        for (const char *key : {"time", "item", "note", "comp", "overspent"})
            EXPECT_TRUE(shown.contains(QLatin1String(key))) << key;
    }
}

TEST(StaffPoolReportPage, InArabicTheDayStillShows)
{
    StaffPoolHarness h;
    h.open(1280, QStringLiteral("ar"));
    EXPECT_NE(h.find<StaffStatGrid>(QStringLiteral("staff-stats")), nullptr);
    ASSERT_NE(h.page->table(), nullptr);
    // Both default drinks must come through; a table that merely exists could still be empty.
    EXPECT_EQ(h.page->table()->processed().size(), 2U);
}

} // namespace
} // namespace velto::reports
