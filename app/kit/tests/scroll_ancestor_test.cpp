/*
 * Nests one scroll area inside another, with a plain widget beside them, and checks which area and
 * vertical bar the lookups give from each depth.
 */
#include "kit/foundation/scroll_ancestor.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace velto::kit {
namespace {

// The nearest one wins when scroll areas nest, and a widget outside any has none.
TEST(ScrollAncestorTest, TheNearestScrollAreaHoldingTheWidget)
{
    QWidget window;
    auto *outer = new QScrollArea(&window);
    auto *page = new QWidget;
    auto *inner = new QScrollArea(page);
    auto *body = new QWidget;
    auto *field = new QWidget(body);
    // setWidget reparents the widget into the area's viewport, which links field up through inner
    // and page to outer.
    inner->setWidget(body);
    outer->setWidget(page);
    auto *beside = new QWidget(&window);

    EXPECT_EQ(enclosingScrollArea(field), inner);
    EXPECT_EQ(enclosingScrollArea(body), inner);
    // A scroll area is not its own answer: inner yields outer.
    EXPECT_EQ(enclosingScrollArea(inner), outer);
    EXPECT_EQ(enclosingScrollArea(beside), nullptr);
    EXPECT_EQ(enclosingScrollArea(nullptr), nullptr);
    EXPECT_EQ(enclosingVerticalBar(field), inner->verticalScrollBar());
    EXPECT_EQ(enclosingVerticalBar(beside), nullptr);
}

} // namespace
} // namespace velto::kit
