#include "kit/controls.h"
#include "kit/fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/popover.h"
#include "kit/number_input.h"
#include "kit/select.h"

#include "design/theme.h"
#include "design/tokens/motion.h"
#include "design/tokens/spacing.h"

#include <QApplication>
#include <QClipboard>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace velto::kit;
using velto::design::VeltoColors;

namespace {

void key(QWidget *target, int k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

struct Window
{
    QWidget window;
    Window()
    {
        window.resize(800, 600);
        window.show();
        QApplication::setActiveWindow(&window);
    }
};

// Counts the events of one type a widget receives.
class EventCounter : public QObject
{
public:
    EventCounter(QWidget *watched, QEvent::Type type, int &count)
        : m_type(type)
        , m_count(count)
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            ++m_count;
        return false;
    }

private:
    QEvent::Type m_type;
    int &m_count;
};

DashOption opt(const QVariant &value, const QString &label, const QString &group = {})
{
    DashOption option;
    option.value = value;
    option.label = label;
    option.group = group;
    return option;
}

std::vector<DashOption> cities()
{
    return {
        {"cai", "Cairo", "A", "", "", "", true},
        {"alx", "Alexandria", "A", "", "", "", true},
        {"ny", "New York", "B", "", "America/New_York", "", true},
        {"giz", "Giza", "A", "", "", "", false},
    };
}

} // namespace

TEST(FieldShell, BorderByState)
{
    DashFieldShell shell;
    const VeltoColors &c = VeltoColors::light();
    EXPECT_EQ(shell.borderColor(), c.border);
    shell.setFocusedState(true);
    EXPECT_EQ(shell.borderColor(), velto::design::lerpColor(c.border, c.text, 0.5));
    shell.setWarning(true);
    EXPECT_EQ(shell.borderColor().rgb(), c.warning.rgb());
    shell.setInvalid(true);
    EXPECT_EQ(shell.borderColor(), c.danger);
    EXPECT_EQ(shell.height(), 44);
}

TEST(FieldShell, RepaintedInPartsItShowsWhatItShowsWhole)
{
    Window w;
    auto *shell = new DashFieldShell(&w.window);
    shell->setGeometry(20, 20, 152, 44);
    shell->show();
    const auto paint = [shell](const QRegion &region, qreal ratio) {
        QImage image(region.boundingRect().size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        // The shell's own paint only, as a repaint of that region asks it; the region's
        // bounding rect lands at the image's origin.
        shell->render(&image, QPoint(), region, {});
        return image;
    };
    // The largest step between a channel painted in parts and painted whole, over the device
    // pixels wholly inside the region.
    const auto largestStep = [&paint](const QImage &whole, const QRegion &region, qreal ratio) {
        const QImage part = paint(region, ratio);
        const QPoint at = region.boundingRect().topLeft() * ratio;
        int step = 0;
        for (const QRect &rect : region) {
            const int left = int(std::ceil(rect.left() * ratio));
            const int right = int(std::floor((rect.right() + 1) * ratio)) - 1;
            const int top = int(std::ceil(rect.top() * ratio));
            const int bottom = int(std::floor((rect.bottom() + 1) * ratio)) - 1;
            for (int y = top; y <= bottom; ++y) {
                for (int x = left; x <= right; ++x) {
                    const QRgb a = part.pixel(x - at.x(), y - at.y());
                    const QRgb b = whole.pixel(x, y);
                    step = std::max({step, std::abs(qRed(a) - qRed(b)),
                                     std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                                     std::abs(qAlpha(a) - qAlpha(b))});
                }
            }
        }
        return step;
    };
    struct State
    {
        const char *name;
        bool focused;
        bool invalid;
        bool warning;
        bool enabled;
    };
    const State states[] = {{"plain", false, false, false, true},
                            {"focused", true, false, false, true},
                            {"focused and invalid", true, true, false, true},
                            {"warning", false, false, true, true},
                            {"disabled", false, false, false, false}};
    const QRect r = shell->rect();
    // The text under the caret (the shell's full height, from the end of the corner), along
    // the straight top edge, over a corner, and a caret's column and a corner at once.
    const QList<std::pair<const char *, QRegion>> regions{
        {"text", QRegion(10, 0, 94, 43)},
        {"caret", QRegion(40, 0, 2, 44)},
        {"top edge", QRegion(30, 0, 60, 4)},
        {"corner", QRegion(0, 0, 14, 14)},
        {"caret and corner",
         QRegion(40, 0, 2, 44) + QRegion(r.right() - 13, r.bottom() - 13, 14, 14)},
    };
    // Device pixels on the bands' edges, twice as many, and a ratio whose pixels straddle them.
    for (const qreal ratio : {1.0, 2.0, 1.5}) {
        SCOPED_TRACE(ratio);
        for (const State &state : states) {
            SCOPED_TRACE(state.name);
            shell->setFocusedState(state.focused);
            shell->setInvalid(state.invalid);
            shell->setWarning(state.warning);
            shell->setShellEnabled(state.enabled);
            const QImage whole = paint(QRegion(r), ratio);
            // Whole, the shell is rounded: its very corner is left clear, its middle filled.
            EXPECT_EQ(qAlpha(whole.pixel(0, 0)), 0);
            EXPECT_GT(qAlpha(whole.pixel(whole.rect().center())), 0);
            for (const auto &[name, region] : regions) {
                SCOPED_TRACE(name);
                // An outline cut at the region's edge may round a step apart.
                EXPECT_LE(largestStep(whole, region, ratio), 2);
            }
        }
    }
}

TEST(FieldShell, ItsLookFollowsItsStateAndSize)
{
    Window w;
    auto *shell = new DashFieldShell(&w.window);
    shell->setGeometry(20, 20, 152, 44);
    shell->show();
    const QColor surface = VeltoColors::light().surface;
    const auto near = [](QRgb a, QRgb b) {
        return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                         std::abs(qBlue(a) - qBlue(b))})
               <= 2;
    };
    struct Step
    {
        const char *name;
        bool focused;
        bool invalid;
        int width;
    };
    // In turn on one shell and back again, at each device pixel ratio: every look shown is its
    // state's and size's, never one kept from an earlier paint.
    const Step steps[] = {{"plain", false, false, 152},
                          {"focused", true, false, 152},
                          {"focused and invalid", true, true, 152},
                          {"plain again", false, false, 152},
                          {"wider", false, false, 200},
                          {"wider and focused", true, false, 200},
                          {"narrow and focused", true, false, 152}};
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        for (const Step &step : steps) {
            SCOPED_TRACE(step.name);
            shell->setFocusedState(step.focused);
            shell->setInvalid(step.invalid);
            shell->resize(step.width, 44);
            QImage image(shell->size() * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::white);
            shell->render(&image, QPoint(), QRegion(shell->rect()), {});
            const int r = int(ratio);
            const QRgb border = shell->borderColor().rgb();
            // The border along the top and down the far end at the shell's width.
            EXPECT_TRUE(near(image.pixel(step.width / 2 * r, 0), border));
            EXPECT_TRUE(near(image.pixel(step.width * r - 1, 22 * r), border));
            // Inside the border, the glow while focused, else the fill.
            EXPECT_EQ(near(image.pixel(step.width / 2 * r, 2 * r), surface.rgb()), !step.focused);
        }
    }
}

TEST(TextInput, OwnerValueIsNotReportedAndEditsAre)
{
    DashTextInput input("abc");
    QStringList reported;
    input.setOnChanged([&](const QString &text) { reported << text; });
    input.setValue("abcd");
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_EQ(input.text(), "abcd");
    QTest::keyClick(input.lineEdit(), Qt::Key_E);
    EXPECT_EQ(reported, QStringList({"abcde"}));
}

// Whatever order an owner gives them in, what follows the text stands as the unit, then the clear
// button, then the owner's widget, at the input's end edge.
TEST(TextInput, WhatFollowsTheTextStandsInOneOrderWhicheverCameFirst)
{
    enum Part { Unit, Clear, Trailing };
    const std::vector<std::vector<Part>> orders{
        {Unit, Clear, Trailing}, {Trailing, Clear, Unit}, {Clear, Trailing, Unit}};
    for (const std::vector<Part> &order : orders) {
        QWidget window;
        window.resize(400, 80);
        auto *input = new DashTextInput(QStringLiteral("12"), &window);
        input->setGeometry(0, 0, 400, 48);
        auto *trailing = new QLabel(QStringLiteral("kg"));
        for (const Part part : order) {
            if (part == Unit)
                input->setSuffix(QStringLiteral("EGP"));
            else if (part == Clear)
                input->setClearable(true);
            else
                input->setTrailing(trailing);
        }
        window.show();
        QApplication::processEvents();
        const QLabel *unit = nullptr;
        for (const QLabel *label : input->findChildren<QLabel *>())
            if (label->text() == QStringLiteral("EGP"))
                unit = label;
        ASSERT_TRUE(unit && input->clearButton());
        const auto x = [input](const QWidget *w) { return w->mapTo(input, QPoint(0, 0)).x(); };
        EXPECT_TRUE(unit->isVisibleTo(&window) && input->clearButton()->isVisibleTo(&window)
                    && trailing->isVisibleTo(&window));
        EXPECT_LT(x(unit), x(input->clearButton()));
        EXPECT_LT(x(input->clearButton()), x(trailing));
    }
}

TEST(TextInput, ClearButtonOnlyWithTextAndEnabled)
{
    DashTextInput input;
    int cleared = 0;
    input.setOnChanged([&](const QString &text) { cleared += text.isEmpty() ? 1 : 0; });
    input.setClearable(true);
    EXPECT_TRUE(input.clearButton()->isHidden());
    input.setValue("x");
    EXPECT_FALSE(input.clearButton()->isHidden());
    EXPECT_EQ(input.clearButton()->accessibleName(), "Clear");
    input.clearButton()->activate();
    EXPECT_EQ(cleared, 1);
    input.setInputEnabled(false);
    EXPECT_TRUE(input.clearButton()->isHidden());
}

TEST(TextInput, MultilineAndObscure)
{
    DashTextInput input;
    input.setMaxLines(std::nullopt);
    EXPECT_TRUE(input.isMultiline());
    input.setMaxLines(3);
    input.setObscure(true);
    EXPECT_FALSE(input.isMultiline());
    ASSERT_TRUE(input.lineEdit());
    EXPECT_EQ(input.lineEdit()->echoMode(), QLineEdit::Password);
}

namespace {

// The columns of a grab that differ from its most common colour: where the text's ink is.
std::pair<int, int> inkColumns(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(background))
            background = it.key();
    int first = image.width();
    int last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

} // namespace

TEST(TextInput, ShownLabelStandsAboveTheFieldOnTheReadingSide)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        Window w;
        w.window.setLayoutDirection(direction);
        auto *input = new DashTextInput(QString(), &w.window);
        input->setLabel("Email address");
        // A label only for accessibility takes no room.
        input->setGeometry(0, 0, 400, input->sizeHint().height());
        EXPECT_EQ(input->labelLine(), nullptr);
        EXPECT_EQ(input->sizeHint().height(), velto::design::VeltoSize::touch);

        input->setLabelShown(true);
        input->setObscure(true); // masked, the label still names the editor
        input->setGeometry(0, 0, 400, input->sizeHint().height());
        input->show();
        QApplication::processEvents();
        QLabel *label = input->labelLine();
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->text(), "Email address");
        EXPECT_EQ(label->buddy(), input->editor());
        EXPECT_EQ(input->editor()->accessibleName(), "Email address");
        EXPECT_EQ(label->geometry().bottom() + 1 + velto::design::VeltoSpace::md,
                  input->shell()->y());
        EXPECT_EQ(input->height(), label->height() + velto::design::VeltoSpace::md
                                       + velto::design::VeltoSize::touch);
        // The ink starts at the reading edge and stays in the first half of a wide line.
        const auto [first, last] = inkColumns(label);
        ASSERT_LE(first, last);
        if (direction == Qt::LeftToRight) {
            EXPECT_LT(first, 4);
            EXPECT_LT(last, label->width() / 2);
        } else {
            EXPECT_GT(last, label->width() - 5);
            EXPECT_GT(first, label->width() / 2);
        }

        const VeltoColors &c = VeltoColors::of(input);
        input->setInvalid(true);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), c.errorText());
        input->setInvalid(false);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), c.text);
        input->setLabelShown(false);
        EXPECT_TRUE(label->isHidden());
    }
}

TEST(TextInput, OwnerReformatKeepsCursor)
{
    Window w;
    auto *input = new DashTextInput("1000", &w.window);
    input->show();
    input->focusEditor(Qt::TabFocusReason);
    EXPECT_TRUE(input->focused());
    input->lineEdit()->setCursorPosition(2);
    input->setValue("1,000");
    EXPECT_EQ(input->lineEdit()->cursorPosition(), 2);
    // Shorter than the old cursor: the platform's default place.
    input->lineEdit()->setCursorPosition(5);
    input->setValue("1");
    EXPECT_LE(input->lineEdit()->cursorPosition(), 1);
}

TEST(TextInput, KeyHandlerSeesKeysFirst)
{
    DashTextInput input;
    input.setOnKeyEvent([](QKeyEvent *event) { return event->key() == Qt::Key_Up; });
    int changes = 0;
    input.setOnChanged([&](const QString &) { ++changes; });
    QTest::keyClick(input.lineEdit(), Qt::Key_Up);
    QTest::keyClick(input.lineEdit(), Qt::Key_A);
    EXPECT_EQ(changes, 1);
}

// With "2" selected, a key its owner refuses (putting the old text back) changes nothing: the
// selection stays, and the next accepted key replaces it as it would have. Dropping the selection
// with the refused key made "x٤" give 24 (or an empty field) instead of 4.
TEST(TextInput, ARefusedKeyOverASelectionKeepsItSelected)
{
    const auto digit = [](QChar c) { return c.isDigit() && c.digitValue() >= 0; };
    {
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *input = new DashTextInput;
        column->addWidget(input);
        input->setValue(QStringLiteral("2"));
        input->setOnChanged(
            [input, digit, last = QStringLiteral("2")](const QString &text) mutable {
                if (std::all_of(text.begin(), text.end(), digit))
                    last = text;
                else
                    input->setValue(last);
            });
        window.show();
        QLineEdit *line = input->lineEdit();
        line->setFocus();
        line->selectAll();
        QTest::keyClicks(line, QStringLiteral("x"));
        EXPECT_EQ(line->text(), QStringLiteral("2"));
        EXPECT_EQ(line->selectedText(), QStringLiteral("2"));
        // QTest types only ASCII: the Arabic-Indic four as the key event a keyboard sends.
        QKeyEvent four(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("٤"));
        QCoreApplication::sendEvent(line, &four);
        EXPECT_EQ(line->text(), QString::fromUtf8("٤"));
        // Without a selection the refused key leaves the cursor where it was.
        line->selectAll();
        QTest::keyClicks(line, QStringLiteral("12"));
        QTest::keyClick(line, Qt::Key_Left);
        QTest::keyClicks(line, QStringLiteral("x"));
        EXPECT_EQ(line->text(), QStringLiteral("12"));
        EXPECT_EQ(line->cursorPosition(), 1);
    }
}

// An Arabic-Indic digit typed over a selection goes in, whatever the selection held: a field
// whose owner shows figures in Latin digits took the conversion of "٧" over a selected "7" for
// a refusal and undid it, so "٧٫٥" over "7" left ".5".
TEST(TextInput, AnArabicIndicDigitTypedOverAnySelectionGoesIn)
{
    struct Case
    {
        const char *name;
        QString start;
        int from;
        int length; // 0: the cursor at `from`
        QString typed;
        QString latinShown;  // a text field whose owner keeps figures in Latin digits
        QString numberShown; // the kit's number input, which keeps the typing as typed
    };
    const Case cases[] = {
        {"the same digit over all", QStringLiteral("7"), 0, 1, QString::fromUtf8("٧٫٥"),
         QStringLiteral("7.5"), QString::fromUtf8("٧٫٥")},
        {"another digit over all", QStringLiteral("8"), 0, 1, QString::fromUtf8("٧"),
         QStringLiteral("7"), QString::fromUtf8("٧")},
        {"the same digit over its end", QStringLiteral("17"), 1, 1, QString::fromUtf8("٧"),
         QStringLiteral("17"), QString::fromUtf8("1٧")},
        {"the same digit over its start", QStringLiteral("17"), 0, 1, QString::fromUtf8("١"),
         QStringLiteral("17"), QString::fromUtf8("١7")},
        {"the same digits over all", QStringLiteral("88"), 0, 2, QString::fromUtf8("٨٨"),
         QStringLiteral("88"), QString::fromUtf8("٨٨")},
        {"a digit at the cursor", QStringLiteral("7"), 1, 0, QString::fromUtf8("٧"),
         QStringLiteral("77"), QString::fromUtf8("7٧")},
    };
    for (const Case &c : cases) {
        for (const bool number : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (number ? " / number input" : " / text input"));
            QWidget window;
            auto *column = new QVBoxLayout(&window);
            DashTextInput *input = nullptr;
            DashNumberInput *numbers = nullptr;
            if (number) {
                numbers = new DashNumberInput;
                numbers->setDecimals(std::nullopt);
                numbers->setValue(c.start.toDouble());
                column->addWidget(numbers);
                input = numbers->input();
            } else {
                input = new DashTextInput;
                input->setValue(c.start);
                input->setOnChanged(
                    [input](const QString &text) { input->setValue(dashLatinDigits(text)); });
                column->addWidget(input);
            }
            window.show();
            QLineEdit *line = input->lineEdit();
            line->setFocus();
            if (c.length > 0)
                line->setSelection(c.from, c.length);
            else
                line->setCursorPosition(c.from);
            // QTest types only ASCII: each character as the key event a keyboard sends.
            for (const QChar ch : c.typed) {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                QCoreApplication::sendEvent(line, &key);
            }
            EXPECT_EQ(line->text(), number ? c.numberShown : c.latinShown);
        }
    }
}

TEST(SearchInput, DebounceEscapeAndOwnerReset)
{
    DashSearchInput search;
    search.setDebounce(300);
    QStringList reports;
    search.setOnChanged([&](const QString &q) { reports << q; });
    QLineEdit *edit = search.input()->lineEdit();
    QTest::keyClicks(edit, "ab");
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_TRUE(search.debounceTimer().isActive());
    EXPECT_EQ(search.debounceTimer().interval(), 300);
    QMetaObject::invokeMethod(&search.debounceTimer(), "timeout", Qt::DirectConnection);
    EXPECT_EQ(reports, QStringList({"ab"}));
    search.setValue("ab");
    // A trailing space reports nothing new.
    QTest::keyClick(edit, Qt::Key_Space);
    QMetaObject::invokeMethod(&search.debounceTimer(), "timeout", Qt::DirectConnection);
    EXPECT_EQ(reports.size(), 1);
    // Escape clears at once.
    key(edit, Qt::Key_Escape);
    EXPECT_EQ(reports.last(), "");
    EXPECT_EQ(search.typed(), "");
    // An owner reset cancels a pending report.
    QTest::keyClicks(edit, "zz");
    EXPECT_TRUE(search.debounceTimer().isActive());
    search.setValue("other");
    EXPECT_FALSE(search.debounceTimer().isActive());
    EXPECT_EQ(search.typed(), "other");
}

TEST(Select, MatchingAndKeyboard)
{
    DashOption zone{"ny", "New York", "", "", "America New York", "", true};
    EXPECT_TRUE(zone.matches("new york"));
    EXPECT_TRUE(zone.matches("NEW YORK "));
    EXPECT_TRUE(zone.matches("america"));
    EXPECT_FALSE(zone.matches("paris"));

    QVariant chosen;
    DashOptionList list(
        cities(), [](const QVariant &) { return false; }, [&](const QVariant &v) { chosen = v; });
    EXPECT_EQ(list.highlight(), -1);
    key(&list, Qt::Key_Up);
    EXPECT_EQ(list.highlight(), 0);
    for (int i = 0; i < 6; ++i)
        key(&list, Qt::Key_Down);
    EXPECT_EQ(list.highlight(), 3);
    // The highlighted option is disabled: Enter passes on.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    EXPECT_FALSE(list.handleKey(&enter));
    EXPECT_FALSE(chosen.isValid());
    list.setQuery("york");
    EXPECT_EQ(list.highlight(), 0);
    EXPECT_TRUE(list.handleKey(&enter));
    EXPECT_EQ(chosen, QVariant("ny"));
    list.setQuery("zzz");
    EXPECT_TRUE(list.filtered().empty());
    key(&list, Qt::Key_Down);
    EXPECT_FALSE(list.handleKey(&enter));
    list.setQuery("");
    EXPECT_EQ(list.highlight(), -1);
}

TEST(Select, TriggerPanelAndChoosing)
{
    Window w;
    auto *select = new DashSelect(cities(), "City", &w.window);
    select->setGeometry(100, 100, 240, 44);
    select->show();
    EXPECT_TRUE(select->trigger()->isPlaceholder());
    EXPECT_EQ(select->trigger()->text(), "Select…");
    EXPECT_EQ(select->trigger()->accessibleName(), "City: Select…");
    select->setValue("alx");
    EXPECT_EQ(select->trigger()->text(), "Alexandria");
    int changes = 0;
    select->setOnChanged([&](const QVariant &) { ++changes; });
    select->trigger()->activate();
    ASSERT_TRUE(select->controller()->isOpen());
    DashOptionList *list = select->openList();
    ASSERT_TRUE(list);
    // Choosing the selected option closes without a change.
    const auto rows = list->findChildren<DashPressable *>();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[1]->selected(), true);
    rows[1]->activate();
    EXPECT_FALSE(select->controller()->isOpen());
    EXPECT_EQ(changes, 0);
    select->trigger()->activate();
    select->openList()->findChildren<DashPressable *>()[0]->activate();
    EXPECT_EQ(changes, 1);
}

TEST(Select, GroupsRepeatAfterAnotherGroup)
{
    std::vector<DashOption> options
        = {opt(1, "a", "A"), opt(2, "b", "A"), opt(3, "c", "B"), opt(4, "d", "A")};
    DashOptionList list(options, {}, {});
    const auto headings = list.findChildren<QLabel *>();
    QStringList texts;
    for (QLabel *label : headings)
        texts << label->text();
    EXPECT_EQ(texts, QStringList({"A", "B", "A"}));
}

// A field narrower than its choices (a kitchen station's long name in a 208-wide select): the
// field ends the name in an ellipsis and reads it whole when held, and the open list is as wide
// as its longest choice needs, so every choice reads whole there, up to a cap short of the window.
TEST(Select, ALongChoiceReadsWholeInTheOpenListAndWhenTheFieldIsHeld)
{
    const QString longName = QStringLiteral("Cold drinks and pastry counter by the window");
    struct Row
    {
        const char *name;
        QString label;
        bool wholeInList;
    };
    const Row rows[] = {
        {"short", QStringLiteral("Bar"), true},
        {"long", longName, true},
        {"longer than any list", QString(300, QLatin1Char('W')), false},
    };
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(row.name) + (direction == Qt::RightToLeft ? " rtl" : ""));
            Window w;
            w.window.resize(1280, 700);
            w.window.setLayoutDirection(direction);
            auto *select = new DashSelect({opt("none", "Unassigned"), opt("s", row.label)},
                                          "Station", &w.window);
            select->setTriggerWidth(208);
            select->setGeometry(600, 100, 208, 44);
            select->show();
            select->setValue("s");
            QApplication::processEvents();
            const bool cut = row.label != QStringLiteral("Bar");
            EXPECT_EQ(select->trigger()->hint(), cut ? row.label : QString());

            select->trigger()->activate();
            QApplication::processEvents();
            DashOptionList *list = select->openList();
            ASSERT_TRUE(list);
            const auto options = list->findChildren<DashPressable *>();
            ASSERT_EQ(options.size(), 2);
            // Within the list's hairline frame.
            EXPECT_GE(list->width(), select->width() - 2);
            EXPECT_EQ(options[1]->width() >= options[1]->sizeHint().width(), row.wholeInList);
            EXPECT_LT(list->width(), w.window.width() / 2);
            select->controller()->close();
        }
    }
    // Wide enough again, the field holds no hint.
    Window w;
    auto *select = new DashSelect({opt("s", longName)}, "Station", &w.window);
    select->setTriggerWidth(208);
    select->setValue("s");
    select->show();
    QApplication::processEvents();
    EXPECT_EQ(select->trigger()->hint(), longName);
    select->setTriggerWidth(600);
    QApplication::processEvents();
    EXPECT_TRUE(select->trigger()->hint().isEmpty());
}

// A field whose placeholder already names the stored choice (a recipe line showing its
// ingredient's name while the catalogue is read), then given the choice: the words stay, so the
// field only turns from placeholder to value. Its hint and spoken name still hold, and nothing
// around it is laid out again.
TEST(Select, APlaceholderBecomingTheSameChoiceOnlyTurnsIntoTheValue)
{
    const QString longName = QStringLiteral("Cold drinks and pastry counter by the window");
    for (const QString &name : {QStringLiteral("Bar"), longName}) {
        SCOPED_TRACE(name.toStdString());
        Window w;
        auto *column = new QVBoxLayout(&w.window);
        auto *select = new DashSelect({opt("none", "Unassigned"), opt("s", name)}, "Station");
        select->setMaximumWidth(208);
        column->addWidget(select);
        column->addStretch(1);
        select->setPlaceholder(name);
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
        ASSERT_TRUE(select->trigger()->isPlaceholder());
        const QString hint = name == longName ? longName : QString();
        EXPECT_EQ(select->trigger()->hint(), hint);

        int layouts = 0;
        EventCounter counter(select, QEvent::LayoutRequest, layouts);
        select->setValue("s");
        QApplication::processEvents();
        EXPECT_FALSE(select->trigger()->isPlaceholder());
        EXPECT_EQ(select->trigger()->text(), name);
        EXPECT_EQ(select->trigger()->hint(), hint);
        EXPECT_EQ(select->trigger()->accessibleName(), QStringLiteral("Station: ") + name);
        EXPECT_EQ(layouts, 0);

        // Other words are measured and laid out.
        select->setValue("none");
        QApplication::processEvents();
        EXPECT_EQ(select->trigger()->text(), QStringLiteral("Unassigned"));
        EXPECT_TRUE(select->trigger()->hint().isEmpty());
        EXPECT_GT(layouts, 0);
    }
}

TEST(Select, RightToLeftPanelAlignsToTriggerRightEdge)
{
    Window w;
    w.window.setLayoutDirection(Qt::RightToLeft);
    auto *select = new DashSelect(cities(), "City", &w.window);
    select->setGeometry(300, 100, 240, 44);
    select->show();
    select->trigger()->activate();
    QWidget *surface
        = select->openList()->window() == &w.window ? select->openList()->parentWidget() : nullptr;
    ASSERT_TRUE(surface);
    QWidget *panel = surface;
    while (panel->parentWidget() && !qobject_cast<DashOverlayEntry *>(panel->parentWidget()))
        panel = panel->parentWidget();
    const QRect onWindow(panel->mapTo(&w.window, QPoint(0, 0)), panel->size());
    EXPECT_EQ(onWindow.right(), 300 + 240 - 1);
}

TEST(Controls, CheckboxStates)
{
    DashCheckbox box;
    const VeltoColors &c = VeltoColors::light();
    bool reported = false;
    box.setValue(std::nullopt);
    box.setOnChanged([&](bool next) { reported = next; });
    EXPECT_EQ(box.fillColor(), c.ink);
    box.activate();
    EXPECT_TRUE(reported);
    box.setValue(true);
    box.setInvalid(true);
    EXPECT_EQ(box.borderColor(), c.danger);
    box.setInvalid(false);
    box.setOnChanged({});
    // Checked without an action: drawn disabled, ignores Space.
    EXPECT_EQ(box.fillColor(), c.surfaceMuted);
    reported = false;
    key(&box, Qt::Key_Space);
    EXPECT_FALSE(reported);
    EXPECT_EQ(box.size(), QSize(44, 44));
}

TEST(Controls, SwitchThumbFollowsDirection)
{
    velto::design::DashMotion::setReduced(true);
    DashSwitch toggle;
    bool next = false;
    toggle.setOnChanged([&](bool v) { next = v; });
    toggle.setValue(true);
    EXPECT_EQ(toggle.position(), 1.0);
    const double ltrX = toggle.thumbRect().left();
    toggle.setLayoutDirection(Qt::RightToLeft);
    const double rtlX = toggle.thumbRect().left();
    EXPECT_GT(ltrX, rtlX);
    toggle.activate();
    EXPECT_FALSE(next);
    velto::design::DashMotion::setReduced(false);
}

// The thumb rests inside the track with one inset all round: at the start side when off and at
// the end side when on, so a change to the track or the thumb keeps it from running past either
// end.
TEST(Controls, SwitchThumbKeepsAnEvenInsetAtBothEnds)
{
    using velto::design::VeltoSize;
    velto::design::DashMotion::setReduced(true);
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        DashSwitch toggle;
        toggle.resize(VeltoSize::touch, VeltoSize::touch);
        toggle.setLayoutDirection(direction);
        const QRectF track((toggle.width() - VeltoSize::switchTrackWidth) / 2.0,
                           (toggle.height() - VeltoSize::switchTrackHeight) / 2.0,
                           VeltoSize::switchTrackWidth, VeltoSize::switchTrackHeight);
        const double inset = (VeltoSize::switchTrackHeight - VeltoSize::switchThumb) / 2.0;
        const bool rtl = direction == Qt::RightToLeft;
        for (const bool on : {false, true}) {
            toggle.setValue(on);
            const QRectF thumb = toggle.thumbRect();
            SCOPED_TRACE(testing::Message() << "rtl " << rtl << " on " << on);
            EXPECT_EQ(thumb.width(), VeltoSize::switchThumb);
            EXPECT_EQ(thumb.height(), VeltoSize::switchThumb);
            EXPECT_EQ(thumb.top() - track.top(), inset);
            EXPECT_EQ(track.bottom() - thumb.bottom(), inset);
            // On sits at the end side: the right in left-to-right text, the left in right-to-left.
            const bool atRight = on != rtl;
            EXPECT_EQ(atRight ? track.right() - thumb.right() : thumb.left() - track.left(), inset);
        }
    }
    velto::design::DashMotion::setReduced(false);
}

// Drawn without input, the switch fades to half strength, so its near-black "on" track came out
// the grey an "off" track reads as: the thumb's check is what still tells them apart.
TEST(Controls, DisabledSwitchKeepsOnApartFromOff)
{
    using velto::design::VeltoSize;
    velto::design::DashMotion::setReduced(true);
    struct Case
    {
        Qt::LayoutDirection direction;
        bool on;
        bool interactive;
        bool marked;
    };
    const Case cases[] = {
        {Qt::LeftToRight, true, false, true},   {Qt::RightToLeft, true, false, true},
        {Qt::LeftToRight, false, false, false}, {Qt::RightToLeft, false, false, false},
        {Qt::LeftToRight, true, true, false},   {Qt::RightToLeft, true, true, false},
    };
    for (const Case &c : cases) {
        DashSwitch toggle;
        toggle.resize(VeltoSize::touch, VeltoSize::touch);
        toggle.setLayoutDirection(c.direction);
        toggle.setValue(c.on);
        toggle.setOnChanged([](bool) {});
        toggle.setControlEnabled(c.interactive);
        QImage image(toggle.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        toggle.render(&image);
        // Dark pixels inside the thumb: the mark's strokes (the thumb itself is light).
        const QRect thumb = toggle.thumbRect().toAlignedRect().adjusted(2, 2, -2, -2);
        int dark = 0;
        for (int y = thumb.top(); y <= thumb.bottom(); ++y)
            for (int x = thumb.left(); x <= thumb.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 110 ? 1 : 0;
        SCOPED_TRACE(testing::Message() << "rtl " << (c.direction == Qt::RightToLeft) << " on "
                                        << c.on << " interactive " << c.interactive);
        if (c.marked)
            EXPECT_GE(dark, 6);
        else
            EXPECT_EQ(dark, 0);
    }
    velto::design::DashMotion::setReduced(false);
}

TEST(Controls, SegmentedReportsAndDisables)
{
    std::vector<DashOption> options = {opt("d", "Day"), opt("w", "Week"), opt("m", "Month")};
    DashSegmentedControl control(options);
    control.setValue("w");
    QStringList reports;
    control.setOnChanged([&](const QVariant &v) { reports << v.toString(); });
    ASSERT_EQ(control.segments().size(), 3u);
    EXPECT_EQ(control.segments()[1]->selected(), true);
    control.segments()[1]->activate();
    control.segments()[2]->activate();
    EXPECT_EQ(reports, QStringList({"w", "m"}));
    control.setControlEnabled(false);
    control.segments()[0]->activate();
    EXPECT_EQ(reports.size(), 2);
}

// Narrower than its segments, the control cut them at its start edge in Arabic (the first
// segment gone past the right side): its start shows in either direction, and the chosen
// segment is brought into view.
TEST(Controls, ANarrowSegmentedControlShowsItsStartAndItsChoice)
{
    for (const bool rtl : {false, true}) {
        SCOPED_TRACE(rtl ? "rtl" : "ltr");
        Window w;
        w.window.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        auto *control
            = new DashSegmentedControl({opt("all", "All (13)"), opt("requests", "Requests (4)"),
                                        opt("money", "Money (3)"), opt("shifts", "Shifts (6)")});
        control->setParent(&w.window);
        control->setGeometry(10, 10, 200, 44);
        control->show();
        QApplication::processEvents();
        ASSERT_LT(control->width(), control->sizeHint().width());
        const auto shownWhole = [control](const DashPressable *segment) {
            const QRect at(segment->mapTo(control, QPoint(0, 0)), segment->size());
            return control->rect().contains(at);
        };
        EXPECT_TRUE(shownWhole(control->segments().front()));
        control->setValue("shifts");
        QApplication::processEvents();
        EXPECT_TRUE(shownWhole(control->segments().back()));
    }
}

// A page gives the control its value on every update, often the one it already shows, and
// often while a segment is under the pointer: the segments must live through it, keeping the
// press and the focus, and a new value only moves the selection.
TEST(Controls, SegmentedKeepsItsSegmentsThroughValues)
{
    Window w;
    auto *control
        = new DashSegmentedControl({opt("d", "Day"), opt("w", "Week"), opt("m", "Month")});
    control->setParent(&w.window);
    control->setGeometry(10, 10, 400, 44);
    control->show();
    control->setValue("w");
    QStringList reports;
    control->setOnChanged([&](const QVariant &v) { reports << v.toString(); });
    const std::vector<DashPressable *> before = control->segments();
    QPointer<DashPressable> month = before[2];
    month->setFocus();
    QTest::mousePress(month, Qt::LeftButton, {}, month->rect().center());
    control->setValue("w");
    ASSERT_FALSE(month.isNull());
    EXPECT_EQ(control->segments(), before);
    EXPECT_TRUE(month->hasFocus());
    QTest::mouseRelease(month, Qt::LeftButton, {}, month->rect().center());
    EXPECT_EQ(reports, QStringList{"m"});

    control->setValue("m");
    EXPECT_EQ(control->segments(), before);
    EXPECT_TRUE(month->hasFocus());
    EXPECT_EQ(before[1]->selected(), false);
    EXPECT_EQ(before[2]->selected(), true);
    EXPECT_EQ(before[2]->checked(), true);
    // A value no segment has selects none.
    control->setValue("y");
    for (const DashPressable *segment : control->segments())
        EXPECT_EQ(segment->selected(), false);

    // Enabling is set the same way, on every update.
    control->setControlEnabled(true);
    EXPECT_EQ(control->segments(), before);
    control->setControlEnabled(false);
    EXPECT_EQ(control->segments(), before);
    before[0]->activate();
    EXPECT_EQ(reports, QStringList{"m"});
    control->setControlEnabled(true);
    before[0]->activate();
    EXPECT_EQ(reports, (QStringList{"m", "d"}));
}

TEST(Controls, CheckChipToggles)
{
    DashCheckChip chip("Vegan");
    bool next = false;
    chip.setOnChanged([&](bool v) { next = v; });
    chip.activate();
    EXPECT_TRUE(next);
    chip.setValue(true);
    chip.activate();
    EXPECT_FALSE(next);
    EXPECT_EQ(chip.height(), 44);
}

TEST(Select, ArabicPlaceholderAndEmptyText)
{
    Window w;
    w.window.setLocale(QLocale(QLocale::Arabic, QLocale::Egypt));
    w.window.setLayoutDirection(Qt::RightToLeft);
    auto *select = new DashSelect(cities(), "المدينة");
    select->setParent(&w.window);
    select->setGeometry(300, 100, 240, 44);
    select->show();
    EXPECT_EQ(select->trigger()->text(), "اختر…");
    select->setSearchable(true);
    select->trigger()->activate();
    ASSERT_TRUE(select->openList());
    select->openList()->setQuery("zzz");
    bool saysNoResults = false;
    for (QLabel *label : select->openList()->findChildren<QLabel *>())
        saysNoResults = saysNoResults || label->text() == "لا توجد نتائج";
    EXPECT_TRUE(saysNoResults);
}

TEST(TextInput, SelectAllOnEveryFocus)
{
    // Declared before the window: closing the window moves focus and reports once more.
    std::vector<bool> focusChanges;
    Window w;
    auto *input = new DashTextInput("12.50", &w.window);
    auto *other = new QLineEdit(&w.window);
    input->setSelectAllOnFocus(true);
    input->setOnFocusChange([&](bool focused) { focusChanges.push_back(focused); });
    input->show();
    other->show();
    input->focusEditor(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(input->lineEdit()->selectedText(), "12.50");
    other->setFocus(Qt::TabFocusReason);
    input->lineEdit()->deselect();
    input->focusEditor(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(input->lineEdit()->selectedText(), "12.50");
    EXPECT_EQ(focusChanges, std::vector<bool>({true, false, true}));
}
