/*
 * Drives a shown picker by chip activation, focus and key presses, then checks what it reports and
 * what its chips display. The picker reports a new list of days but keeps its old state until
 * setDays is called, so the tests check both sides apart. Days are numbered from Sunday as 0,
 * while places in the row start at Saturday, and the arrow tests depend on that difference.
 */
#include "team/weekday_picker.h"

#include "kit/buttons.h"

#include "design/tokens/colors.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <array>

namespace velto::team {
namespace {

// Indexed by weekday number, Sunday first, as the picker's constructor expects, not by place in
// the row.
std::array<QString, 7> names(const QString &language)
{
    std::array<QString, 7> out;
    for (int day = 0; day < 7; ++day)
        out[std::size_t(day)] = fullWeekdayName(day, language);
    return out;
}

// A picker on screen, with each report collected in order. It is shown, activated and given a
// round of events in the constructor because the focus tests need an active window. Nothing here
// passes a report back through setDays, so a test plays the owner itself.
struct Picker
{
    explicit Picker(Qt::LayoutDirection direction = Qt::LeftToRight)
        : picker({"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}, names(QStringLiteral("en")),
                 QStringLiteral("Every day"), QStringLiteral("Clear days"))
    {
        picker.setLayoutDirection(direction);
        picker.setOnChanged([this](QList<int> days) { reported.append(days); });
        picker.resize(700, 120);
        picker.show();
        QApplication::setActiveWindow(&picker);
        QApplication::processEvents();
    }
    // Gives the weekday number of the focused chip, or -1 when no chip has focus.
    [[nodiscard]] int focusedDay() const
    {
        for (int day = 0; day < 7; ++day)
            if (picker.chip(day)->hasFocus())
                return day;
        return -1;
    }
    // The key goes to the focused widget, as a real one would, so it passes the picker's event
    // filter first. A chip must have focus before this is called.
    void press(int key) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); }

    ShiftWeekdayPicker picker;
    QList<QList<int>> reported;
};

TEST(ShiftWeekdayPicker, APressReportsTheNewDaysAndLeavesTheChipsToTheOwner)
{
    struct Row
    {
        QList<int> days;
        int pressed;
        QList<int> reported;
    };
    const Row rows[] = {
        {{3, 0}, 1, {0, 1, 3}}, // a day joins and the list is sorted
        {{3, 0, 1}, 0, {3, 1}}, // a day leaves, the others keep their order
        {{}, 6, {6}},
        {{6}, 6, {}},
    };
    for (const Row &row : rows) {
        Picker h;
        h.picker.setDays(row.days);
        h.picker.chip(row.pressed)->activate();
        // Exactly one report for one press; setDays above must not have added one of its own.
        ASSERT_EQ(h.reported.size(), 1);
        EXPECT_EQ(h.reported.front(), row.reported);
        // Nothing changes until the owner sets the days back.
        EXPECT_EQ(h.picker.chip(row.pressed)->chosen(), row.days.contains(row.pressed));
    }
}

TEST(ShiftWeekdayPicker, EveryDayAndClearDaysAreOfferedWhileTheyWouldChangeTheDays)
{
    Picker h;
    struct Row
    {
        QList<int> days;
        bool everyDay;
        bool clearDays;
    };
    for (const Row &row :
         {Row{{0, 1, 2, 3, 4, 5, 6}, false, true}, Row{{}, true, false}, Row{{2, 4}, true, true}}) {
        h.picker.setDays(row.days);
        EXPECT_EQ(h.picker.everyDayButton()->isEnabled(), row.everyDay) << row.days.size();
        EXPECT_EQ(h.picker.clearDaysButton()->isEnabled(), row.clearDays) << row.days.size();
    }
    // The last row left {2, 4} set, so both buttons are enabled here. The setDays call between the
    // presses reports nothing, which is why two lists are expected and not three.
    h.picker.everyDayButton()->activate();
    h.picker.setDays({3});
    h.picker.clearDaysButton()->activate();
    EXPECT_EQ(h.reported, (QList<QList<int>>{{0, 1, 2, 3, 4, 5, 6}, {}}));
}

// One chip is in Tab order; the arrows walk the week in reading order, wrapping, and Home and
// End go to Saturday and Friday.
TEST(ShiftWeekdayPicker, TheArrowsFollowTheReadingDirection)
{
    struct Row
    {
        Qt::LayoutDirection direction;
        int key;
        int reached; // weekday number
    };
    const Row rows[] = {
        {Qt::LeftToRight, Qt::Key_Right, 0}, {Qt::LeftToRight, Qt::Key_Left, 5},
        {Qt::RightToLeft, Qt::Key_Left, 0},  {Qt::RightToLeft, Qt::Key_Right, 5},
        {Qt::LeftToRight, Qt::Key_End, 5},   {Qt::RightToLeft, Qt::Key_Home, 6},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::to_string(row.direction) + " " + std::to_string(row.key));
        // A new picker for each row, so the Tab stop and the reports of one row cannot carry over
        // into the next.
        Picker h(row.direction);
        h.picker.chip(6)->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(h.focusedDay(), 6);
        h.press(row.key);
        EXPECT_EQ(h.focusedDay(), row.reached);
        // The Tab stop has to move with the focus: leaving the old chip in Tab order would give
        // two stops, and the week is meant to be one.
        int inTabOrder = 0;
        for (int day = 0; day < 7; ++day)
            inTabOrder += h.picker.chip(day)->focusPolicy() & Qt::TabFocus ? 1 : 0;
        EXPECT_EQ(inTabOrder, 1);
        EXPECT_TRUE(h.picker.chip(row.reached)->focusPolicy() & Qt::TabFocus);
        // Walking the week only moves focus; it must not toggle a day.
        EXPECT_TRUE(h.reported.isEmpty());
    }
    Picker h;
    h.picker.chip(2)->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(h.picker.current(), 3); // Tuesday is the fourth, Saturday first
    h.press(Qt::Key_End);
    EXPECT_EQ(h.focusedDay(), 5);
    h.press(Qt::Key_Home);
    EXPECT_EQ(h.focusedDay(), 6);
    // Other keys stay the chip's: Space toggles the focused day.
    h.press(Qt::Key_Space);
    EXPECT_EQ(h.reported, (QList<QList<int>>{{6}}));
}

TEST(ShiftWeekdayPicker, ChipsAreTouchSizedAndSayTheFullDayName)
{
    EXPECT_EQ(fullWeekdayName(1, QStringLiteral("en")), QStringLiteral("Monday"));
    EXPECT_EQ(fullWeekdayName(6, QStringLiteral("en")), QStringLiteral("Saturday"));
    EXPECT_EQ(fullWeekdayName(0, QStringLiteral("ar")), QStringLiteral("الأحد"));
    EXPECT_EQ(fullWeekdayName(5, QStringLiteral("ar")), QStringLiteral("الجمعة"));
    Picker h;
    h.picker.setLabel(QStringLiteral("Days"));
    for (int day = 0; day < 7; ++day) {
        ShiftDayChip *chip = h.picker.chip(day);
        EXPECT_GE(chip->width(), 44) << day;
        EXPECT_GE(chip->height(), 44) << day;
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(chip);
        ASSERT_NE(spoken, nullptr);
        EXPECT_EQ(spoken->text(QAccessible::Name), fullWeekdayName(day, QStringLiteral("en")));
        // The group's name belongs to the widget around the chips, so it is read from the
        // accessible parent of each chip.
        EXPECT_EQ(spoken->parent()->text(QAccessible::Name), QStringLiteral("Days")) << day;
    }
}

TEST(ShiftWeekdayPicker, AProblemFramesTheChipsInTheErrorColour)
{
    Picker h;
    const QRect frame = h.picker.chipsFrame();
    // The middle of the frame's top side, away from the rounded corners. chipsFrame runs along the
    // centre of the stroke, so this pixel lies in the line once it is painted.
    const QPoint edge(frame.center().x(), frame.top());
    const QColor plain = h.picker.grab().toImage().pixelColor(edge);
    h.picker.setInvalid(true);
    const QImage shot = h.picker.grab().toImage();
    const QColor framed = shot.pixelColor(edge);
    EXPECT_NE(framed, plain);
    // The error colour at 30 % over the surface: redder than it is green.
    EXPECT_GT(framed.red(), framed.green());
}

} // namespace
} // namespace velto::team
