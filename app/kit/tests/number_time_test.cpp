// Reading typed numbers and times (Latin and Arabic-Indic digits, both languages), and the number
// input's commit, stepping, owner-update rules and its preset chips.

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/popover.h"
#include "kit/number_input.h"
#include "kit/time.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace velto::kit;

namespace {

// Replaces the field's text as a user would (selection, then keys), so edits are reported.
void type(QLineEdit *line, const QString &text)
{
    line->selectAll();
    if (text.isEmpty())
        QTest::keyClick(line, Qt::Key_Backspace);
    else
        QTest::keyClicks(line, text);
}

} // namespace

TEST(NumberParse, Table)
{
    struct Row
    {
        const char *name;
        QString text;
        std::optional<double> value;
    };
    const Row rows[] = {
        {"grouped", "1,234.5", 1234.5},
        // ١٬٢٣٤٫٥ with the Arabic thousands and decimal separators.
        {"arabic-indic", QString::fromUtf8("\u0661\u066C\u0662\u0663\u0664\u066B\u0665"), 1234.5},
        {"extended arabic-indic", QString::fromUtf8("\u06F1\u06F2"), 12},
        {"spaces around", "  1,234.5 ", 1234.5},
        {"minus sign", QString::fromUtf8("\u22125"), -5},
        {"leading point", ".5", 0.5},
        {"trailing point", "5.", 5},
        {"plus", "+5", 5},
        // A comma only groups thousands: a decimal comma is refused, never read as grouping.
        {"european", "1.234,5", std::nullopt},
        {"decimal comma", "12,50", std::nullopt},
        // Spaces inside a figure are no grouping the dashboard prints.
        {"inner space", "1 234.5", std::nullopt},
        {"empty", "", std::nullopt},
        {"lone hyphen", "-", std::nullopt},
        {"exponent", "1e3", std::nullopt},
        {"two points", "1.2.3", std::nullopt},
        {"letters", "12a", std::nullopt},
        {"hundreds of digits", QString(400, '9'), std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto value = dashParseNumber(row.text);
        ASSERT_EQ(value.has_value(), row.value.has_value());
        if (value) {
            EXPECT_DOUBLE_EQ(*value, *row.value);
        }
    }
}

TEST(NumberParse, RoundingAndStepDecimals)
{
    EXPECT_DOUBLE_EQ(dashRoundTo(0, 12.5), 13);
    EXPECT_DOUBLE_EQ(dashRoundTo(0, -12.5), -13);
    EXPECT_EQ(dashDecimalsOf(1), 0);
    EXPECT_EQ(dashDecimalsOf(50), 0);
    EXPECT_EQ(dashDecimalsOf(0.5), 1);
    EXPECT_EQ(dashDecimalsOf(0.01), 2);
    EXPECT_EQ(dashDecimalsOf(0.25), 2);
}

TEST(TimeParse, Table)
{
    struct Row
    {
        QString text;
        std::optional<QString> time;
    };
    const Row rows[] = {
        {"9", "09:00"},
        {"930", "09:30"},
        {"0930", "09:30"},
        {"9:30", "09:30"},
        {"9.30", "09:30"},
        {"9,30", "09:30"},
        {"9 30", "09:30"},
        {QString::fromUtf8("9\u066B30"), "09:30"},
        {"9:30 pm", "21:30"},
        {"9:30pm", "21:30"},
        {"9:30 P.M.", "21:30"},
        {"930p", "21:30"},
        // ٩:٣٠ مساءً
        {QString::fromUtf8("\u0669:\u0663\u0660 \u0645\u0633\u0627\u0621\u064B"), "21:30"},
        {QString::fromUtf8("7 \u0635"), "07:00"},
        {"9 a.", "09:00"},
        {"12 am", "00:00"},
        {"12:15 am", "00:15"},
        {"12 pm", "12:00"},
        {"24", "00:00"},
        {"24:00", "00:00"},
        {"1745", "17:45"},
        {"24:30", std::nullopt},
        {"25", std::nullopt},
        {"0 am", std::nullopt},
        {"13 pm", std::nullopt},
        {"9:75", std::nullopt},
        {"12345", std::nullopt},
        {"9:30 xm", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(DashTime::parse(row.text), row.time);
    }
}

TEST(TimeParse, ConversionsAndSlots)
{
    EXPECT_EQ(DashTime::toHHMM(QString("7:05:59")), "07:05");
    EXPECT_EQ(DashTime::toHHMM(QString("24:00")), "");
    EXPECT_EQ(DashTime::toHHMM(std::nullopt), "");
    EXPECT_EQ(DashTime::minutesOf(QString("23:45")), 1425);
    EXPECT_EQ(DashTime::minutesOf(QString("nope")), std::nullopt);
    EXPECT_EQ(DashTime::hhmmOf(-15), "23:45");
    EXPECT_EQ(DashTime::hhmmOf(1440), "00:00");
    EXPECT_EQ(DashTime::nearestSlot(7), "00:00");
    EXPECT_EQ(DashTime::nearestSlot(8), "00:15");
    EXPECT_EQ(DashTime::nearestSlot(-8), "23:45");
    EXPECT_EQ(DashTime::quarterHours().size(), 96);
    EXPECT_EQ(DashTime::quarterHours().front(), "00:00");
    EXPECT_EQ(DashTime::quarterHours().back(), "23:45");
    EXPECT_EQ(DashTime::latinDigits(QString::fromUtf8("\u0660\u0669\u06F5x")), "095x");
}

TEST(TimeField, TypingSettlingAndClearing)
{
    QWidget window;
    auto *field = new DashTimeField(&window);
    QStringList reported;
    field->setValue(QString("08:00"));
    field->setOnChanged([&](const QString &time) { reported << time; });
    window.show();
    // A typed time that is not a slot comes first in the list; leaving commits it.
    type(field->input()->lineEdit(), "9:37");
    EXPECT_EQ(field->rows().front(), "09:37");
    EXPECT_EQ(field->rows().size(), 97);
    field->settle();
    EXPECT_EQ(reported, QStringList({"09:37"}));
    field->setValue(QString("09:37"));
    // A word is reported as typed and the message shows until the next edit.
    type(field->input()->lineEdit(), "later");
    field->settle();
    EXPECT_EQ(reported.back(), "later");
    EXPECT_EQ(field->unreadable(), QString("later"));
    EXPECT_FALSE(field->messageLabel()->isHidden());
    type(field->input()->lineEdit(), "later!");
    EXPECT_EQ(field->unreadable(), std::nullopt);
    EXPECT_TRUE(field->messageLabel()->isHidden());
    // Emptying a field that is not clearable restores the time without a report.
    reported.clear();
    type(field->input()->lineEdit(), "");
    field->settle();
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_EQ(field->typed(), std::nullopt);
    // The list opens at the value, else at the nearest slot of the given minutes.
    EXPECT_EQ(field->openTarget(), "09:37");
    field->setValue(std::nullopt);
    field->setInitialMinutes(8 * 60 + 8);
    EXPECT_EQ(field->openTarget(), "08:15");
}

// The list opens scrolled to the value's row, late in the day as early, not to its end.
TEST(TimeField, TheListOpensAtTheValue)
{
    for (const QString &value : {QStringLiteral("09:00"), QStringLiteral("12:30")}) {
        QWidget window;
        window.resize(400, 600);
        auto *field = new DashTimeField(&window);
        field->setValue(value);
        window.show();
        QApplication::setActiveWindow(&window);
        // Focus opens the list, as a press or Tab does.
        field->input()->lineEdit()->setFocus(Qt::TabFocusReason);
        QListWidget *list = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (!list && top->isVisible())
                list = top->findChild<QListWidget *>();
        ASSERT_NE(list, nullptr) << value.toStdString();
        QCoreApplication::processEvents();
        QListWidgetItem *row = nullptr;
        for (int i = 0; i < list->count() && !row; ++i)
            if (list->item(i)->data(Qt::UserRole).toString() == value)
                row = list->item(i);
        ASSERT_NE(row, nullptr) << value.toStdString();
        EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(row)))
            << value.toStdString() << " scrolled to " << list->verticalScrollBar()->value();
        field->popover()->close();
    }
}

// A time field set inside a dialog body before the body joins the Arabic window shows its time
// in Arabic once shown, not in the words of no scope.
TEST(TimeField, ATimeSetBeforeItsDialogJoinsReadsTheScopesLanguage)
{
    QWidget window;
    const velto::state::DashFormat arabic = dashFormatIn(QStringLiteral("ar"));
    DashKitLocalizations::install(
        &window, DashKitLocalizations(DashKitStrings::forLanguage(QStringLiteral("ar")), arabic,
                                      nullptr, {}));
    auto *body = new QWidget;
    auto *field = new DashTimeField(body);
    field->setValue(QString("09:00"));
    body->setParent(&window);
    window.show();
    EXPECT_EQ(field->input()->lineEdit()->text(), arabic.fmtWireTime(QStringLiteral("09:00")));
    EXPECT_NE(field->input()->lineEdit()->text(),
              dashFormatIn(QStringLiteral("en")).fmtWireTime(QStringLiteral("09:00")));
}

// With the list open under the field, the first press on Save only closed the list: Save took a
// second press, and the typed time was not settled before it.
TEST(TimeField, APressElsewhereWhileTheListIsOpenClosesItAndStillLands)
{
    QWidget window;
    window.resize(600, 600);
    // The list opens under the field; what is pressed stands beside it.
    auto *column = new QVBoxLayout(&window);
    auto *row = new QHBoxLayout;
    auto *field = new DashTimeField;
    field->setFixedWidth(200);
    auto *save = new DashButton(QStringLiteral("Save"));
    auto *note = new QLabel(QStringLiteral("A label takes no focus"));
    row->addWidget(field, 0, Qt::AlignTop);
    row->addWidget(save, 0, Qt::AlignTop);
    row->addWidget(note, 0, Qt::AlignTop);
    column->addLayout(row);
    column->addStretch();
    QStringList happened;
    field->setValue(QString("08:00"));
    field->setOnChanged([&](const QString &time) { happened << "changed " + time; });
    save->setAction([&] { happened << "saved"; });
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto pressAt = [&](QWidget *target) {
        // Through the window, as the pointer's press goes: an overlay above takes it first.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                          target->mapTo(&window, target->rect().center()));
        QCoreApplication::processEvents();
    };

    field->input()->lineEdit()->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(field->popover()->isOpen());
    type(field->input()->lineEdit(), "9:30");
    pressAt(save);
    EXPECT_FALSE(field->popover()->isOpen());
    EXPECT_EQ(happened, QStringList({"changed 09:30", "saved"}));

    // A press on what takes no focus closes the list too, and the field keeps what it had.
    happened.clear();
    field->setValue(QString("09:30"));
    field->input()->lineEdit()->setFocus(Qt::MouseFocusReason);
    if (!field->popover()->isOpen())
        field->popover()->open();
    pressAt(note);
    EXPECT_FALSE(field->popover()->isOpen());
    EXPECT_TRUE(happened.isEmpty());

    // Tab away closes it as well.
    field->input()->lineEdit()->setFocus(Qt::MouseFocusReason);
    if (!field->popover()->isOpen())
        field->popover()->open();
    save->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(field->popover()->isOpen());
    EXPECT_TRUE(happened.isEmpty());

    // A press on a row of the list still picks it.
    field->popover()->open();
    QCoreApplication::processEvents();
    QListWidget *list = window.findChild<QListWidget *>();
    ASSERT_NE(list, nullptr);
    QListWidgetItem *ten = list->item(int(DashTime::quarterHours().indexOf("10:00")));
    list->scrollToItem(ten);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      list->viewport()->mapTo(&window, list->visualItemRect(ten).center()));
    QCoreApplication::processEvents();
    EXPECT_EQ(happened, QStringList({"changed 10:00"}));
    EXPECT_FALSE(field->popover()->isOpen());
}

TEST(NumberInput, CommitRangeAndStepping)
{
    QWidget window;
    auto *input = new DashNumberInput(&window);
    std::vector<std::optional<double>> reported;
    std::optional<double> owner;
    input->setOnChanged([&](std::optional<double> v) {
        reported.push_back(v);
        owner = v;
        input->setValue(v);
    });
    input->setRange(0, 100);
    input->setStep(1);
    input->setUnit("%");
    input->setValue(std::nullopt);
    window.show();
    // Up on an empty field reports min + step.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(input->input()->lineEdit(), &up);
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), 1);
    // Committing 120 reports 120 and shows the between message.
    type(input->input()->lineEdit(), "120");
    input->settle();
    EXPECT_EQ(owner, 120);
    ASSERT_TRUE(input->error().has_value());
    EXPECT_EQ(*input->error(), "Between 0 and 100 %");
    EXPECT_EQ(input->messageLabel()->text(), "Between 0 and 100 %");
    // The owner's invalid flag shows the hint instead.
    input->setHint("Share of the bill");
    input->setInvalid(true);
    EXPECT_EQ(input->messageLabel()->text(), "Share of the bill");
    input->setInvalid(false);
    // Down at 0 reports nothing new.
    input->setValue(0);
    reported.clear();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(input->input()->lineEdit(), &down);
    EXPECT_TRUE(reported.empty());
    // Stepping never leaves the range.
    input->setValue(100);
    input->bump(1);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(input->shownText(), "100");
}

TEST(NumberInput, PlacesEmptyAndTypedTextSurvivesOwnerEcho)
{
    QWidget window;
    auto *input = new DashNumberInput(&window);
    std::optional<double> owner = 5;
    int reports = 0;
    input->setOnChanged([&](std::optional<double> v) {
        ++reports;
        owner = v;
        input->setValue(v);
    });
    input->setStep(50);
    input->setValue(owner);
    EXPECT_EQ(input->places(), 0);
    EXPECT_FALSE(input->wantsDecimalKey());
    // Decimals past the field's are refused as typed, never rounded into another number.
    type(input->input()->lineEdit(), "12.7");
    input->settle();
    ASSERT_TRUE(owner.has_value());
    EXPECT_TRUE(std::isnan(*owner));
    EXPECT_EQ(input->shownText(), "12.7");
    EXPECT_EQ(input->error(), QString("Enter a whole number"));
    input->setStep(0.5);
    EXPECT_EQ(input->places(), 1);
    EXPECT_TRUE(input->wantsDecimalKey());
    // A required field reports NaN and says it needs a value after leaving.
    type(input->input()->lineEdit(), "");
    ASSERT_TRUE(owner.has_value());
    EXPECT_TRUE(std::isnan(*owner));
    input->settle();
    EXPECT_EQ(input->error(), QString("Needs a value"));
    // An allowed empty field reports nothing at once.
    input->setAllowEmpty(true);
    type(input->input()->lineEdit(), "3");
    type(input->input()->lineEdit(), "");
    EXPECT_EQ(owner, std::nullopt);
    // Money: 12 typed shows as typed while focused and 12.00 after leaving.
    input->setAllowEmpty(false);
    input->setStep(0.01);
    input->setMinDecimals(2);
    type(input->input()->lineEdit(), "12");
    EXPECT_EQ(input->shownText(), "12");
    input->settle();
    EXPECT_EQ(input->shownText(), "12.00");
    // A negative minimum writes the range left to right and wants a sign key.
    input->setRange(-10, 10);
    EXPECT_TRUE(input->wantsSignKey());
    type(input->input()->lineEdit(), "50");
    input->settle();
    ASSERT_TRUE(input->error().has_value());
    // The negative minimum is isolated left to right.
    EXPECT_TRUE(input->error()->contains(QChar(0x2066)));
    EXPECT_TRUE(input->error()->contains("10"));
    // Two NaN values count as equal: a second unusable text reports nothing new.
    type(input->input()->lineEdit(), "abc");
    const int before = reports;
    type(input->input()->lineEdit(), "abcd");
    EXPECT_EQ(reports, before);
}

TEST(NumberInput, PresetChipsWrapInANarrowColumn)
{
    // Four such chips do not fit one 180-pixel row: none may be squeezed, cut or pushed out.
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QWidget window;
        window.setLayoutDirection(direction);
        auto *column = new QVBoxLayout(&window);
        auto *input = new DashNumberInput;
        column->addWidget(input);
        input->setPresets({5, 20, 45, 90},
                          [](double minutes) { return QString::number(minutes) + " دقيقة تأخير"; });
        input->setValue(20);
        window.resize(180, 400);
        window.show();
        QApplication::processEvents();
        const QList<DashChoiceChip *> chips = input->findChildren<DashChoiceChip *>();
        ASSERT_EQ(chips.size(), 4);
        for (DashChoiceChip *chip : chips) {
            EXPECT_GE(chip->width(), chip->sizeHint().width())
                << direction << ' ' << chip->accessibleName().toStdString();
            const QRect inInput(chip->mapTo(input, QPoint(0, 0)), chip->size());
            EXPECT_TRUE(input->rect().contains(inInput)) << direction;
        }
        EXPECT_LE(input->width(), 180);
    }
}
