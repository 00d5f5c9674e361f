// A switch with its words beside it: a reader meets one control, the switch named by the words,
// and a press on the words toggles it as a press on the switch does.
#include "menu/menu_controls.h"

#include "kit/controls.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velto::menu {
namespace {

// What a reader meets under `root`: each part it shows, as its role and name, in tree order.
void readerParts(QAccessibleInterface *node, std::vector<std::pair<int, QString>> &out)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        if (!child || child->state().invisible)
            continue;
        out.emplace_back(int(child->role()), child->text(QAccessible::Name));
        readerParts(child, out);
    }
}

TEST(LabelledSwitch, AReaderMeetsOneSwitchNamedByItsWords)
{
    auto *toggle = new kit::DashSwitch;
    toggle->setOnChanged([](bool) {});
    std::unique_ptr<QWidget> row(labelledSwitch(toggle, QStringLiteral("Active")));
    row->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(row.get()));

    QAccessibleInterface *root = QAccessible::queryAccessibleInterface(row.get());
    ASSERT_NE(root, nullptr);
    // The row is no button of its own, and takes no focus besides the switch's.
    EXPECT_NE(root->role(), QAccessible::Button);
    EXPECT_EQ(row->focusPolicy(), Qt::NoFocus);
    std::vector<std::pair<int, QString>> parts;
    readerParts(root, parts);
    const std::vector<std::pair<int, QString>> expected{
        {int(QAccessible::CheckBox), QStringLiteral("Active")}};
    EXPECT_EQ(parts, expected);
    // The words are still on the screen.
    auto *words = row->findChild<QLabel *>(QStringLiteral("switch-text"));
    ASSERT_NE(words, nullptr);
    EXPECT_TRUE(words->isVisible());
    EXPECT_EQ(words->text(), QStringLiteral("Active"));
}

TEST(LabelledSwitch, APressOnTheWordsTogglesOnlyASwitchThatTakesInput)
{
    const struct
    {
        const char *name;
        bool takesInput;
        bool expected;
    } cases[] = {{"a live switch", true, true}, {"a switch turned off", false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *toggle = new kit::DashSwitch;
        toggle->setOnChanged([toggle](bool on) { toggle->setValue(on); });
        toggle->setControlEnabled(c.takesInput);
        std::unique_ptr<QWidget> row(labelledSwitch(toggle, QStringLiteral("Per size")));
        row->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(row.get()));
        auto *words = row->findChild<QLabel *>(QStringLiteral("switch-text"));
        ASSERT_NE(words, nullptr);
        // The words let the press through to the row, where it lands.
        EXPECT_EQ(row->childAt(words->geometry().center()), nullptr);
        QTest::mouseClick(row.get(), Qt::LeftButton, {}, words->geometry().center());
        EXPECT_EQ(toggle->value(), c.expected);
    }
}

} // namespace
} // namespace velto::menu
