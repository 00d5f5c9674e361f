// The phone card list under a page that scrolls: marking a row active and appending rows keep the
// focus where the user left it and the page where it was.

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/table.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace velto::kit;

namespace {

// Puts the table in a 600 by 700 scroll area, so a test can watch the page's scroll and the
// keyboard focus together. The tests depend on the table showing its phone cards at this size; the
// first one asserts it through phoneList().
struct PhonePage
{
    QScrollArea area;
    // Neither pointer is deleted by hand: the layout makes the table a child of content, and
    // setWidget() hands content to the area, which frees both.
    QWidget *content = new QWidget;
    DashDataTable *table = new DashDataTable;
    QString activeName;
    int loads = 0;

    explicit PhonePage(int count)
    {
        area.resize(600, 700);
        area.setWidgetResizable(true);
        auto *layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(table);
        DashColumn name;
        name.key = "name";
        name.label = "Name";
        name.value = [](int row) { return QStringLiteral("Customer %1").arg(row); };
        DashColumn phone;
        phone.key = "phone";
        phone.label = "Phone";
        phone.value = [](int row) { return QStringLiteral("0100 %1").arg(row); };
        table->setColumns({name, phone});
        table->setOnRowTap([this](int row) { table->setActiveKey(row); });
        setRows(count, true);
        area.setWidget(content);
        area.show();
        settle();
    }

    void setRows(int count, bool more)
    {
        // Each row number is its own key, so setActiveKey(12) means the card at index 12, and
        // growing from 10 to 20 rows leaves keys 0 to 9 unchanged.
        table->setRows(count, [](int row) { return row; });
        table->setLoadMore(DashLoadMore{more, false, [this] { ++loads; }, {}});
    }

    static void settle()
    {
        // Handling one event can post others, such as a layout request after a resize, so a few
        // passes run before anything is measured.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    [[nodiscard]] int scroll() const { return area.verticalScrollBar()->value(); }
};

} // namespace

TEST(TablePhoneFocus, MarkingTheTappedRowActiveKeepsItsCardFocusedAndThePageStill)
{
    PhonePage page(16);
    ASSERT_NE(page.table->phoneList(), nullptr);
    ASSERT_EQ(page.table->phoneCards().size(), 16u);
    QWidget *tapped = page.table->phoneCards()[12];
    page.area.ensureWidgetVisible(tapped);
    tapped->setFocus(Qt::TabFocusReason);
    PhonePage::settle();
    ASSERT_TRUE(tapped->hasFocus());
    const int scrolled = page.scroll();
    // If the page had not moved, finding the same scroll value later would prove nothing.
    ASSERT_GT(scrolled, 0);

    page.table->setActiveKey(12);
    PhonePage::settle();
    ASSERT_EQ(page.table->phoneCards().size(), 16u);
    // The same pointer means the card was restyled in place; a replacement widget would not carry
    // the focus over by itself.
    EXPECT_EQ(page.table->phoneCards()[12], tapped);
    EXPECT_TRUE(tapped->hasFocus());
    EXPECT_EQ(page.scroll(), scrolled);
    EXPECT_TRUE(static_cast<DashCard *>(tapped)->isCardSelected());

    // Another row takes the selected look; the first one gives it up, in place.
    page.table->setActiveKey(13);
    // No events are processed after the second setActiveKey(), so both cards must have changed
    // their look by the time it returns.
    EXPECT_FALSE(static_cast<DashCard *>(tapped)->isCardSelected());
    EXPECT_TRUE(static_cast<DashCard *>(page.table->phoneCards()[13])->isCardSelected());
    EXPECT_EQ(page.table->phoneCards()[12], tapped);
}

TEST(TablePhoneFocus, LoadMoreKeepsTheScrollAndLeavesTheFocusOnTheButtonOrTheFirstNewRow)
{
    struct Case
    {
        const char *name;
        bool moreAfter;
    };
    for (const Case &c : {Case{"more to come", true}, Case{"last page", false}}) {
        SCOPED_TRACE(c.name);
        PhonePage page(10);
        DashButton *button = page.table->loadMoreButton();
        ASSERT_TRUE(button->isVisible());
        page.area.ensureWidgetVisible(button);
        button->setFocus(Qt::TabFocusReason);
        PhonePage::settle();
        const int scrolled = page.scroll();
        ASSERT_GT(scrolled, 0);
        const std::vector<QWidget *> before = page.table->phoneCards();

        // Stands for the load while it is under way: the button must hold the focus through this
        // state too, before any new row arrives.
        page.table->setLoadMore(DashLoadMore{true, true, [] {}, {}});
        PhonePage::settle();
        EXPECT_TRUE(button->hasFocus());
        // Sets the new count and the load-more state together, with no events processed between
        // them.
        page.setRows(20, c.moreAfter);
        PhonePage::settle();

        const std::vector<QWidget *> after = page.table->phoneCards();
        // The checks below read the first ten entries and after[10], the first appended row, so
        // the size has to be certain first.
        ASSERT_EQ(after.size(), 20u);
        // The rows already there keep their cards; the page does not jump.
        EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
        EXPECT_EQ(page.scroll(), scrolled);
        QWidget *focused = QApplication::focusWidget();
        if (c.moreAfter)
            EXPECT_EQ(focused, button);
        else
            EXPECT_EQ(focused, after[10]);
    }
}

TEST(TablePhoneFocus, ACardWhoseRowReadsDifferentlyIsMadeAgain)
{
    PhonePage page(3);
    QString third = QStringLiteral("Old name");
    DashColumn name;
    name.key = "name";
    name.label = "Name";
    // Row 2 reads the captured variable at each call, so assigning it changes what the row says,
    // while rows 0 and 1 read the same throughout.
    name.value = [&third](int row) { return row == 2 ? third : QStringLiteral("Same"); };
    page.table->setColumns({name});
    const std::vector<QWidget *> before = page.table->phoneCards();
    ASSERT_EQ(before.size(), 3u);
    third = QStringLiteral("New name");
    // The count and keys stay the same here; only the text of row 2 tells the table that one card
    // is out of date.
    page.setRows(3, false);
    const std::vector<QWidget *> after = page.table->phoneCards();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
    EXPECT_NE(after[2], before[2]);
}
