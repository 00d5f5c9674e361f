/*
 * Exercises the pager: which of its two buttons are active, its text, and how it mirrors in a
 * right-to-left page. The caller sets the page and count with setPages() and hears of a press
 * through the setOnPage() handler. Direction and language come from the widgets around it, so
 * several cases change the parent after the pager has been filled.
 */
#include "kit/buttons.h"
#include "kit/pagination.h"

#include "design/tokens/spacing.h"

#include <QApplication>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

using namespace velto::kit;

TEST(Pagination, EnabledButtonsByPage)
{
    struct Row
    {
        int page, count;
        bool previous, next;
        QString text;
    };
    // Pages count from 0 while the text counts from 1: page 2 of 3 reads "Page 3 of 3" and has no
    // next.
    const Row rows[] = {{0, 1, false, false, "Page 1 of 1"},
                        {0, 3, false, true, "Page 1 of 3"},
                        {2, 3, true, false, "Page 3 of 3"},
                        {1, 3, true, true, "Page 2 of 3"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        DashPagination pagination;
        std::vector<int> pages;
        pagination.setOnPage([&](int p) { pages.push_back(p); });
        pagination.setPages(row.page, row.count);
        EXPECT_EQ(pagination.text()->text(), row.text);
        EXPECT_EQ(pagination.previousButton()->isActive(), row.previous);
        EXPECT_EQ(pagination.nextButton()->isActive(), row.next);
        // Both buttons are pressed whatever their state; an inactive one must report nothing. A
        // press only reports and does not move the pager: from page 1 of 3 the handler gets 0 and
        // then 2, not 0 and then 1.
        pagination.previousButton()->activate();
        pagination.nextButton()->activate();
        std::vector<int> expected;
        if (row.previous)
            expected.push_back(row.page - 1);
        if (row.next)
            expected.push_back(row.page + 1);
        EXPECT_EQ(pages, expected);
    }
}

TEST(Pagination, RightToLeftIconsAndTexts)
{
    QWidget page;
    page.setLayoutDirection(Qt::RightToLeft);
    page.setLocale(QLocale(QLocale::Arabic, QLocale::Egypt));
    auto *pagination = new DashPagination;
    pagination->setPages(0, 3);
    // The parent arrives after the text and icons were first set, so the pager has to redo both
    // for the new language and direction.
    pagination->setParent(&page);
    EXPECT_EQ(pagination->text()->text(), "صفحة 1 من 3");
    EXPECT_EQ(pagination->previousButton()->accessibleName(), "السابق");
    EXPECT_EQ(pagination->previousButton()->iconName(), "chevron-right");
    EXPECT_EQ(pagination->nextButton()->iconName(), "chevron-left");
}

TEST(Pagination, FollowsDirectionOfALaterParent)
{
    auto *inner = new QWidget;
    auto *pagination = new DashPagination(inner);
    pagination->setPages(0, 3);
    QWidget page;
    page.setLayoutDirection(Qt::RightToLeft);
    // The pager's own parent stays the same; the direction changes further up and has to reach it
    // through the inner widget.
    inner->setParent(&page);
    EXPECT_EQ(pagination->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(pagination->nextButton()->iconName(), "chevron-left");
}

// The drawn chevrons, not only their names: in a right-to-left page the previous button points
// right, exactly like the next button of a left-to-right page.
TEST(Pagination, RightToLeftDrawsMirroredChevrons)
{
    const auto iconPixels = [](DashButton *button) {
        button->resize(44, 44);
        QImage image = button->grab().toImage();
        // Cuts out the middle 16 by 16 of the 44 by 44 button, (44 - 16) / 2 = 14 from each edge,
        // so that the icon is compared and not the button's border.
        return image.copy(QRect(14, 14, 16, 16)).convertToFormat(QImage::Format_ARGB32);
    };
    DashPagination ltr;
    ltr.setOnPage([](int) {});
    ltr.setPages(1, 3);
    QWidget page;
    page.setLayoutDirection(Qt::RightToLeft);
    auto *rtl = new DashPagination(&page);
    // Both pagers have a handler and stand on the middle page, so all four buttons are active and
    // differ only in their chevron.
    rtl->setOnPage([](int) {});
    rtl->setPages(1, 3);
    const QImage ltrNext = iconPixels(ltr.nextButton());
    const QImage ltrPrevious = iconPixels(ltr.previousButton());
    // If both chevrons looked alike, the comparisons below would prove nothing.
    ASSERT_NE(ltrNext, ltrPrevious);
    EXPECT_EQ(iconPixels(rtl->previousButton()), ltrNext);
    EXPECT_EQ(iconPixels(rtl->nextButton()), ltrPrevious);
}

// Squeezed to its least width, in both directions, the text keeps a gap before its buttons.
TEST(Pagination, TextKeepsAGapBeforeItsButtons)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(int(direction));
        QWidget page;
        page.setLayoutDirection(direction);
        auto *pagination = new DashPagination(&page);
        pagination->setPages(0, 12);
        pagination->resize(pagination->minimumSizeHint());
        pagination->show();
        QApplication::processEvents();
        const QRect text = pagination->text()->geometry();
        const QRect previous = pagination->previousButton()->geometry();
        // QRect::right() is the last pixel inside, hence the minus 1: a text from 0 to 99 and a
        // button starting at 108 leave 8. From right to left the text stands to the right of the
        // buttons, so the edges swap.
        const int gap = direction == Qt::LeftToRight ? previous.left() - text.right() - 1
                                                     : text.left() - previous.right() - 1;
        EXPECT_GE(gap, velto::design::VeltoSpace::md);
    }
}
