/*
 * Drives a ReorderList through synthetic mouse events and button activations and checks which
 * moves it reports. The harness records each reported pair of indexes and counts how often a row
 * is built. A reported move changes nothing in the list by itself: the test plays the owner and
 * hands back the new order through rows(). That call also lays the rows out, so positions are read
 * after it.
 */
#include "menu/reorder_list.h"

#include "kit/buttons.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

// The window owns the list as its Qt parent, so the raw pointer needs no delete.
struct ListHarness
{
    QWidget window;
    ReorderList *list = new ReorderList(&window);
    std::vector<std::pair<int, int>> moves;
    int made = 0;

    ListHarness()
    {
        list->setOnMove([this](int from, int to) { moves.emplace_back(from, to); });
        window.resize(400, 600);
        list->setGeometry(0, 0, 400, 600);
        window.show();
    }
    void rows(const QStringList &keys)
    {
        // The list calls this maker for keys it has no row for yet, which is why the count in made
        // tells reused rows from new ones.
        list->setRows(keys, [this](const QString &key) -> QWidget * {
            ++made;
            auto *row = new QWidget;
            row->setFixedHeight(40);
            auto *layout = new QHBoxLayout(row);
            layout->addWidget(list->makeHandle(key, key));
            layout->addWidget(new QLabel(key));
            auto [up, down]
                = list->makeMoveButtons(key, QStringLiteral("up"), QStringLiteral("down"));
            layout->addWidget(up);
            layout->addWidget(down);
            return row;
        });
        // Lets the pending layout run, as centreY() reads row geometry that is settled by then.
        QApplication::processEvents();
    }
    [[nodiscard]] kit::DashIconButton *handle(const QString &key) const
    {
        // Finds the handle because it goes into the row's layout before the two move buttons.
        return list->row(key)->findChild<kit::DashIconButton *>();
    }
    [[nodiscard]] std::pair<kit::DashIconButton *, kit::DashIconButton *>
    moveButtons(const QString &key) const
    {
        const auto buttons = list->row(key)->findChildren<kit::DashIconButton *>();
        // Index 0 is the handle, so up and down follow at 1 and 2, in the order the maker adds
        // them.
        return {buttons[1], buttons[2]};
    }
    // Sends the event straight to the target with no hit test, so a handle keeps getting moves
    // after the pointer has left it, as with a real mouse grab. listY is in the list's
    // coordinates.
    void mouse(QWidget *target, QEvent::Type type, int listY)
    {
        const QPoint local = target->mapFrom(list, QPoint(10, listY));
        // On a release the left button is the cause but is no longer held, so the held set is
        // empty.
        QMouseEvent event(type, QPointF(local), target->mapToGlobal(QPointF(local)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    [[nodiscard]] int centreY(const QString &key) const
    {
        return list->row(key)->geometry().center().y();
    }
};

TEST(ReorderList, DraggingAHandleReportsTheRowsFinalIndexAndDrawsItFaded)
{
    ListHarness h;
    h.rows({"a", "b", "c", "d"});
    kit::DashIconButton *grip = h.handle(QStringLiteral("a"));
    // Five pixels past the middle of c puts the drop after c but before d.
    const int belowC = h.centreY(QStringLiteral("c")) + 5;
    h.mouse(grip, QEvent::MouseButtonPress, h.centreY(QStringLiteral("a")));
    EXPECT_EQ(h.list->dragging(), QStringLiteral("a"));
    EXPECT_TRUE(h.list->row(QStringLiteral("a"))->graphicsEffect());
    h.mouse(grip, QEvent::MouseMove, belowC);
    h.mouse(grip, QEvent::MouseButtonRelease, belowC);
    EXPECT_FALSE(h.list->dragging());
    EXPECT_FALSE(h.list->row(QStringLiteral("a"))->graphicsEffect());
    // The target is the index once the row has been taken out: a leaves 0 and b, c, a, d has it at
    // 2, not 3.
    EXPECT_EQ(h.moves, (std::vector<std::pair<int, int>>{{0, 2}}));
    // The list waits for its owner's order; the rows are not made again.
    EXPECT_EQ(h.list->keys(), (QStringList{"a", "b", "c", "d"}));
    h.rows({"b", "c", "a", "d"});
    // Still four after the second call: the new order moved the existing rows.
    EXPECT_EQ(h.made, 4);
    EXPECT_LT(h.centreY(QStringLiteral("c")), h.centreY(QStringLiteral("a")));
}

TEST(ReorderList, ADropWhereTheDragStartedReportsNothing)
{
    ListHarness h;
    h.rows({"a", "b"});
    kit::DashIconButton *grip = h.handle(QStringLiteral("b"));
    h.mouse(grip, QEvent::MouseButtonPress, h.centreY(QStringLiteral("b")));
    // Two pixels is still within the row's own place, so the index does not change.
    h.mouse(grip, QEvent::MouseMove, h.centreY(QStringLiteral("b")) + 2);
    h.mouse(grip, QEvent::MouseButtonRelease, h.centreY(QStringLiteral("b")) + 2);
    EXPECT_TRUE(h.moves.empty());
}

TEST(ReorderList, MoveButtonsFollowThePositionAndBusyStopsHandlesAndButtons)
{
    ListHarness h;
    h.rows({"a", "b", "c"});
    EXPECT_FALSE(h.moveButtons(QStringLiteral("a")).first->isEnabled());
    EXPECT_FALSE(h.moveButtons(QStringLiteral("c")).second->isEnabled());
    h.moveButtons(QStringLiteral("b")).first->activate();
    h.moveButtons(QStringLiteral("b")).second->activate();
    // Both moves start from 1, since the list keeps b in place until its owner gives a new order.
    EXPECT_EQ(h.moves, (std::vector<std::pair<int, int>>{{1, 0}, {1, 2}}));

    h.list->setBusy(true);
    for (const QString &key : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
        EXPECT_FALSE(h.handle(key)->isEnabled());
        EXPECT_FALSE(h.moveButtons(key).first->isEnabled());
        EXPECT_FALSE(h.moveButtons(key).second->isEnabled());
    }
    // A press on a disabled handle starts no drag.
    h.mouse(h.handle(QStringLiteral("a")), QEvent::MouseButtonPress,
            h.centreY(QStringLiteral("a")));
    EXPECT_FALSE(h.list->dragging());
    h.list->setBusy(false);
    EXPECT_TRUE(h.moveButtons(QStringLiteral("b")).first->isEnabled());
    // The rows of keys no longer given go.
    h.rows({"c", "a"});
    EXPECT_EQ(h.list->row(QStringLiteral("b")), nullptr);
    // c was last and is now first, so the ends are worked out again from the new order.
    EXPECT_FALSE(h.moveButtons(QStringLiteral("c")).first->isEnabled());
    EXPECT_FALSE(h.moveButtons(QStringLiteral("a")).second->isEnabled());
}

} // namespace
} // namespace velto::menu
