// The stock counts page against a recording service: a branch's counts with their scope and
// progress, the first-run card of a branch that never finished one, and every branch's counts
// without a branch, in both directions.
#include "inventory/count_dialogs.h"
#include "inventory/count_table.h"
#include "inventory/counts_page.h"
#include "inventory/data/count_queries.h"

#include "pages/testing/area_fixture.h"
#include "pages/testing/held.h"

#include "kit/buttons.h"

#include "design/clipped_text.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/on_hand_figure.h"
#include "kit/table.h"
#include "state/i18n/providers.h"
#include "state/ports/catalog.h"
#include "state/testing/catalog_port.h"
#include "state/testing/fake_transport.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QMainWindow>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace velto::inventory {
namespace counts_tests {

using pages::testing::settle;

// Builds one count as the service would send it, without array brackets, so callers wrap one or
// more in "[" and "]". The arguments are pasted in unescaped and must hold no quotes or
// backslashes. Progress is fixed at 3 of 20 items, and finalized_at stays null even when status is
// "finalized", so a test that needs a finish time has to put it in itself.
std::string countJson(const std::string &id, const std::string &status, const std::string &scope,
                      const std::string &startedBy)
{
    return R"({"id":")" + id + R"(","org_id":"o1","branch_id":"b1","branch_name":"Zamalek",)"
           + R"("status":")" + status + R"(","note":null,"scope":{"kind":")" + scope
           + R"("},"started_at":"2026-05-01T18:00:00Z","started_by":"u1","started_by_name":")"
           + startedBy + R"(","finalized_at":null,"created_at":"2026-05-01T18:00:00Z",)"
           + R"("counted_items":3,"total_items":20})";
}

// Puts a counts page in a real window over the fixture's recorded transport. The window is a
// member here while the container comes from the base, so the window and the page it owns are
// destroyed first, while the container the page was given is still alive.
struct Harness : pages::testing::AreaFixture
{
    QMainWindow window;
    CountsPage *page = nullptr;

    // The answers and the scope are set before start(), and the page is built only after it, so
    // the page's first read already finds its data. branchCounts is the whole JSON array for
    // branch b1; width is the window's width, which decides how the page lays itself out.
    Harness(const std::string &branchCounts, const QString &language = QStringLiteral("en"),
            bool branch = true, int width = 1280)
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("inventory")))
    {
        answer(QStringLiteral("GET /stocktakes/branches/b1"), branchCounts);
        // The all-zero id stands in the path when no branch is chosen. Its two counts differ from
        // whatever branchCounts holds, so a test can tell from the rows which of the two lists the
        // page read.
        answer(QStringLiteral("GET /stocktakes/branches/00000000-0000-0000-0000-000000000000"),
               "[" + countJson("s1", "finalized", "full", "Karim Adel") + ","
                   + countJson("s2", "in_progress", "category", "Dina Fawzy") + "]");
        // Clearing the branch has to come before start(), or the page would open on the fixture's
        // own branch and read the b1 list.
        if (!branch)
            scope.branchId = std::nullopt;
        start(language,
              {state::catalogPortProvider.overrideWithValue(std::shared_ptr<state::CatalogPort>(
                  std::make_shared<state::testing::LocalCatalogPort>()))});
        // Set on the window before the page is placed in it; child widgets take their direction
        // from the parent unless they set their own, so Arabic mirrors the whole page.
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(width, 800);
        // The page has no owner until setCentralWidget takes it below; from then on the window
        // deletes it and the page pointer is only a borrowed view.
        page = new CountsPage(*container, std::make_shared<pages::testing::FakeNavigator>(
                                              QStringLiteral("/inventory/counts")));
        window.setCentralWidget(page);
        window.show();
        settle();
    }
    // Gives the text a column computes for a row, looked up by the column's key among the visible
    // columns only. A hidden or unknown column gives "<no column>", which lets a test assert that
    // a column is absent. The row is not checked against the table's size, so callers assert the
    // row count first.
    [[nodiscard]] QString cell(int row, const QString &key) const
    {
        for (const kit::DashColumn *column : page->table()->visibleColumns()) {
            if (column->key == key)
                return column->value(row);
        }
        return QStringLiteral("<no column>");
    }
};

// The card depends on whether a finished or open count exists, not on whether the list is empty: a
// branch whose single count was cancelled has a row in its table and still gets the card.
TEST(CountsPage, ABranchThatNeverFinishedACountIsToldSo)
{
    struct Row
    {
        const char *name;
        std::string counts;
        bool card;
    };
    for (const Row &row : {
             Row{"only cancelled", "[" + countJson("c1", "cancelled", "category", "Karim") + "]",
                 true},
             Row{"one finalised", "[" + countJson("c1", "finalized", "full", "Karim") + "]", false},
             // An open count is the editor's; no card beside it.
             Row{"open, none finalised",
                 "[" + countJson("c1", "in_progress", "full", "Karim") + "]", false},
         }) {
        SCOPED_TRACE(row.name);
        // A fresh harness for each row, so neither answers nor requests carry over from the case
        // before.
        Harness h(row.counts);
        EXPECT_EQ(h.page->firstRunCard()->isVisible(), row.card);
        // Starting a count is the page's main action, in the header and on the card alike.
        EXPECT_EQ(h.page->startButton()->variant(), kit::DashButtonVariant::Primary);
        // findChild also returns hidden widgets, so the button is found and checked in the two
        // cases where the card itself is not shown.
        auto *first = h.page->firstRunCard()->findChild<kit::DashButton *>("counts-first-run");
        ASSERT_TRUE(first);
        EXPECT_EQ(first->variant(), kit::DashButtonVariant::Primary);
        EXPECT_FALSE(h.page->pickBranchNotice()->isVisible());
    }
}

// The first-run card's button stands beside its words on a wide card and under them on a narrow
// one; a report button's intent warms the report it opens.
TEST(CountsPage, TheFirstRunCardStacksWhenNarrowAndAReportsIntentWarmsIt)
{
    // A cancelled count brings up the card at both widths; only the room differs, so any change in
    // the arrangement comes from the width alone.
    for (const int width : {1280, 560}) {
        SCOPED_TRACE(width);
        Harness h("[" + countJson("c1", "cancelled", "category", "Karim") + "]",
                  QStringLiteral("en"), true, width);
        ASSERT_TRUE(h.page->firstRunCard()->isVisible());
        auto *first = h.page->firstRunCard()->findChild<kit::DashButton *>("counts-first-run");
        QLabel *title = nullptr;
        // Keeps the first label found and ignores the later ones, so the card's title has to
        // remain the first label among its children.
        for (QLabel *label : h.page->firstRunCard()->findChildren<QLabel *>())
            title = title ? title : label;
        ASSERT_TRUE(first && title);
        // Button and title may have different parents, so both rectangles are mapped to window
        // coordinates before their edges are compared.
        const QRect button(first->mapTo(&h.window, QPoint(0, 0)), first->size());
        const QRect words(title->mapTo(&h.window, QPoint(0, 0)), title->size());
        // QRect's right() and bottom() are the last pixel inside the rectangle, so these bounds
        // refuse an overlap but ask for no gap. The left-to-right comparison holds because this
        // harness runs in English.
        if (width == 1280)
            EXPECT_GE(button.left(), words.right());
        else
            EXPECT_GE(button.top(), words.bottom());
    }
    // The report of a finalised count, read by no one until then.
    Harness h("[" + countJson("c1", "finalized", "full", "Karim") + "]");
    auto *view = h.window.findChild<kit::DashButton *>(QStringLiteral("counts-report-c1"));
    ASSERT_TRUE(view);
    // Only the intent is fired, never a click, so the single request counted below comes from the
    // warming and not from opening the report. No answer is set for that path here; the test looks
    // only at the request having gone out once.
    view->fireIntent();
    settle();
    EXPECT_EQ(
        h.sent(QStringLiteral("GET"), QStringLiteral("/stocktakes/c1/variance-report")).size(), 1u);
}

TEST(CountsPage, RowsShowScopeProgressAndStatusInBothLanguages)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        Harness h("[" + countJson("c1", "cancelled", "category", "Karim Adel") + "]", language);
        // Stops the test before cell(0, ...) would ask the columns about a row that is not there.
        ASSERT_EQ(h.page->table()->processed().size(), 1u);
        EXPECT_EQ(h.cell(0, QStringLiteral("started_by_name")), QStringLiteral("Karim Adel"));
        // Looks for the progress inside the cell rather than comparing the whole text, as the
        // scope's wording may differ by language. The digits must read 3/20 in Arabic too.
        EXPECT_TRUE(h.cell(0, QStringLiteral("scope")).contains(QStringLiteral("3/20")));
        // With a branch chosen the branch column is left out; the test without a branch checks the
        // opposite with the same key.
        EXPECT_EQ(h.cell(0, QStringLiteral("branch_name")), QStringLiteral("<no column>"));
        EXPECT_EQ(h.cell(0, QStringLiteral("finalized_at")), QStringLiteral("—"));
        EXPECT_TRUE(h.window.findChild<kit::DashStatusPill *>(QStringLiteral("count-status-c1")));
        // The raw status word from the service must not reach the cell in either language. The
        // comparison is case-sensitive, so a capitalised English label passes.
        EXPECT_NE(h.cell(0, QStringLiteral("status")), QStringLiteral("cancelled"));
    }
}

TEST(CountsPage, WithoutABranchEveryBranchsCountsShowWithTheirBranch)
{
    // Branch b1 answers with an empty list, so the two rows expected below can come only from the
    // list for all branches.
    Harness h("[]", QStringLiteral("en"), false);
    EXPECT_TRUE(h.page->pickBranchNotice()->isVisible());
    // The first-run card speaks of one branch, so it stays hidden here and the notice to pick a
    // branch shows instead.
    EXPECT_FALSE(h.page->firstRunCard()->isVisible());
    ASSERT_EQ(h.page->table()->processed().size(), 2u);
    EXPECT_EQ(h.cell(0, QStringLiteral("branch_name")), QStringLiteral("Zamalek"));
    // Without a branch the page must not read b1 at all, not even to throw the answer away.
    EXPECT_TRUE(h.sent(QStringLiteral("GET"), QStringLiteral("/stocktakes/branches/b1")).empty());
}

// The finish column was sized for English: in Arabic a finish after midnight was cut.
TEST(CountsPage, AFinishShowsWholeInBothLanguagesAt1280)
{
    std::string finished = countJson("s1", "finalized", "full", "Karim Adel");
    const std::string unset = R"("finalized_at":null)";
    // Puts a real finish time over the null that countJson writes. If countJson changes how it
    // spells that member, find() gives npos and replace() throws, so the test fails loudly rather
    // than measuring a dash.
    finished.replace(finished.find(unset), unset.size(),
                     R"("finalized_at":"2026-09-12T21:00:00Z")");
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        // A branch's counts, in the room a 1280 window leaves beside the sidebar.
        Harness h("[" + finished + "]", language, true, 993);
        const kit::DashTableGrid *grid = h.page->table()->grid();
        const std::vector<const kit::DashColumn *> &shown = grid->shownColumns();
        // Starts at the column count as the mark for "not found"; the loop moves it to the finish
        // column's index, and the assertion after it stops the test before that index is used on
        // the widths.
        std::size_t at = shown.size();
        for (std::size_t i = 0; i < shown.size(); ++i)
            at = shown[i]->key == u"finalized_at" ? i : at;
        ASSERT_LT(at, shown.size());
        const QString text = h.cell(0, QStringLiteral("finalized_at"));
        // The least width that shows the text whole: its advance in the body font plus the lg
        // spacing on both sides. It is measured from the text in the current language, so a longer
        // Arabic date raises the bar by itself.
        const double needed = QFontMetricsF(design::DashType::body().font()).horizontalAdvance(text)
                              + 2 * design::VeltoSpace::lg;
        EXPECT_GE(grid->widths().widths.at(at), needed) << text.toStdString();
        // A maximum of zero means there is nothing to scroll: the finish column must get its width
        // without pushing the table past the room it has.
        EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
    }
}

// The variance report read again in vain kept its figures unmarked: a line over them says they are
// kept from an earlier answer, with the time and Retry, in either language, after a 500 or a 403.
TEST(CountsPage, AVarianceReportKeptFromAnEarlierAnswerAfterAFailedReadIsMarked)
{
    // Two failures differ in kind, a server error and a refusal, and the first is run in both
    // languages since the line's words and direction change with them.
    for (const auto &[language, status] :
         {std::pair{"en", 500}, std::pair{"ar", 500}, std::pair{"en", 403}}) {
        SCOPED_TRACE(std::string(language) + " " + std::to_string(status));
        Harness h("[" + countJson("s1", "finalized", "full", "Karim Adel") + "]",
                  QString::fromLatin1(language));
        const QString path = QStringLiteral("/stocktakes/s1/variance-report");
        // Set after the page is up, which is early enough because the report is read only once it
        // is opened below. The figures agree with each other: 12,000 counted against 12,500 on the
        // books is -500, and at a unit cost of 10 that is -5000.
        h.answer(QStringLiteral("GET ") + path,
                 R"({"stocktake_id":"s1","net_variance_value":-5000,"total_overage_value":0,)"
                 R"("total_shrinkage_value":5000,"unknown_cost_count":0,)"
                 R"("variance_threshold_pct":5,"rows":[)"
                 R"({"org_ingredient_id":"beans","ingredient_name":"Espresso beans",)"
                 R"("category_name":"Coffee","unit":"g","book_qty":12500,"opening_qty":12000,)"
                 R"("counted_qty":12000,"variance":-500,"variance_value":-5000,)"
                 R"("is_flagged":true,"variance_reason":"miscount","unit_cost":10}]})");
        // Taken after the good answer is in place and left alone for now, so the first read
        // succeeds; there must be figures on show before a failed read can be said to keep them.
        const auto failing = pages::testing::failable(h, QStringLiteral("GET ") + path);
        showVarianceReport(h.page, *h.container, QStringLiteral("s1"));
        for (int i = 0; i < 3; ++i)
            settle();
        ASSERT_TRUE(h.window.findChild<QWidget *>(QStringLiteral("variance-row-beans")));
        pages::testing::HeldRead read;
        // Looks the report up again on each call, through all top-level windows, so it does not
        // depend on which window holds it and never keeps a pointer to a widget since deleted.
        read.root = [&h]() -> QWidget * {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (QWidget *found = top->findChild<QWidget *>(QStringLiteral("variance-report")))
                    return found;
            return nullptr;
        };
        read.failWith = [failing](int status) { *failing = status; };
        // Invalidating the provider makes the report read its path again while it stays open.
        read.readAgain
            = [&h] { h.container->invalidate(varianceReportProvider(QStringLiteral("s1"))); };
        // What must survive the failed read: the ingredient's row and the totals, not just the
        // frame around them.
        read.expectShown = [&h] {
            EXPECT_TRUE(h.window.findChild<QWidget *>(QStringLiteral("variance-row-beans")));
            EXPECT_TRUE(
                h.window.findChild<QWidget *>(QStringLiteral("variance-kpis"))->isVisible());
        };
        // The number of reads sent so far. These functions hold h by reference; read is declared
        // after h, so it is gone before h is.
        read.sent = [&h, path] { return h.sent(QStringLiteral("GET"), path).size(); };
        pages::testing::expectHeldAfterFailedRead(read, h.container->read(state::tProvider),
                                                  status);
    }
}

// The variance report's book stock read "12,500 g" in one monospace text: the figure keeps the
// figures' face and its unit beside it is a word in the language's text, neither cut, on every
// row as rows are made and filled.
TEST(CountsPage, AVarianceReportsBookStockShowsItsUnitAsAWordBesideTheFigure)
{
    // The Arabic case also runs at 700 instead of 1280, so its longer unit words are tried in the
    // tighter layout.
    const struct
    {
        const char *language;
        int width;
        QString grams;
        QString pieces;
    } cases[] = {
        {"en", 1280, QStringLiteral("g"), QStringLiteral("pcs")},
        {"ar", 700, QStringLiteral("جم"), QStringLiteral("قطعة")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        Harness h("[" + countJson("s1", "finalized", "full", "Karim Adel") + "]",
                  QString::fromLatin1(c.language), true, c.width);
        // Beans went from 12,000 at the start to 12,500 on the books, while cups stayed at 240,
        // which gives one row with a start figure and one without. The cups also leave out
        // unit_cost and variance_reason.
        h.answer(QStringLiteral("GET /stocktakes/s1/variance-report"),
                 R"({"stocktake_id":"s1","net_variance_value":-5000,"total_overage_value":0,)"
                 R"("total_shrinkage_value":5000,"unknown_cost_count":0,)"
                 R"("variance_threshold_pct":5,"rows":[)"
                 R"({"org_ingredient_id":"beans","ingredient_name":"Espresso beans",)"
                 R"("category_name":"Coffee","unit":"g","book_qty":12500,"opening_qty":12000,)"
                 R"("counted_qty":12000,"variance":-500,"variance_value":-5000,)"
                 R"("is_flagged":true,"variance_reason":"miscount","unit_cost":10},)"
                 R"({"org_ingredient_id":"cups","ingredient_name":"Cups",)"
                 R"("category_name":"Packaging","unit":"pcs","book_qty":240,"opening_qty":240,)"
                 R"("counted_qty":240,"variance":0,"variance_value":0,"is_flagged":false}]})");
        showVarianceReport(h.page, *h.container, QStringLiteral("s1"));
        for (int i = 0; i < 3; ++i)
            settle();
        for (const auto &[id, number, unit] :
             {std::tuple{"beans", "12,500", c.grams}, std::tuple{"cups", "240", c.pieces}}) {
            SCOPED_TRACE(id);
            QWidget *row = h.window.findChild<QWidget *>(QStringLiteral("variance-row-")
                                                         + QLatin1String(id));
            ASSERT_TRUE(row);
            auto *book = row->findChild<kit::OnHandFigure *>(QStringLiteral("variance-book"));
            ASSERT_TRUE(book);
            EXPECT_EQ(kit::dashFigureInner(book->figure()), QString::fromLatin1(number));
            EXPECT_EQ(book->unit(), unit);
            EXPECT_TRUE(book->isVisible());
            EXPECT_FALSE(book->text()->isCut());
            EXPECT_FALSE(book->unitText()->isCut());
            // A figure squeezed below its size hint would have lost room even if neither text
            // reports being cut.
            EXPECT_GE(book->width(), book->sizeHint().width());
            // The beans' books moved since the count started: the start's figure stands under.
            auto *painted = dynamic_cast<CountRowWidget *>(row);
            ASSERT_TRUE(painted);
            // The row paints this text itself, so it is asked of the row and not found as a child
            // widget.
            const QString atStart = painted->text(1, 1);
            EXPECT_EQ(atStart.contains(QStringLiteral("12,000")), QLatin1String(id) == u"beans")
                << atStart.toStdString();
            // When the start's figure is there, the book figure has to end in the row's upper
            // half, give or take 4 pixels, so the two do not run into each other. In a row 60 high
            // its bottom may be at 34 at most.
            if (!atStart.isEmpty()) {
                EXPECT_LE(book->geometry().bottom(), painted->height() / 2 + 4);
            }
        }
    }
}

} // namespace counts_tests
} // namespace velto::inventory
