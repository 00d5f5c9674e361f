// A text field masked or unmasked while in use (a password's eye) keeps what was typed since its
// owner last set it, its cursor and the keyboard.
#include "kit/buttons.h"
#include "kit/fields.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace velto::kit;

namespace {

// Tests parent their controls to this window, so the controls are destroyed with it. It is shown
// and made active first because QApplication::focusWidget() reports only a widget in the active
// window.
struct MaskWindow
{
    QWidget window;
    MaskWindow()
    {
        window.resize(600, 300);
        window.show();
        QApplication::setActiveWindow(&window);
    }
};

// Each case toggles the mask twice, away from its starting state and back, and checks text, cursor
// and focus after both. In the "own copy" cases the owner's last set value stays "ab", so a toggle
// that refilled the editor from it would lose "cdef".
TEST(TextInputMask, TogglingKeepsTheTypedTextTheCursorAndTheKeyboard)
{
    struct Case
    {
        const char *name;
        bool startMasked;
        // An owner that sets each edit back, or one that only keeps its own copy.
        bool ownerSetsBack;
    };
    for (const Case &c :
         {Case{"masked, own copy", true, false}, Case{"shown, own copy", false, false},
          Case{"masked, set back", true, true}}) {
        SCOPED_TRACE(c.name);
        MaskWindow w;
        auto *input = new DashTextInput(QStringLiteral("ab"), &w.window);
        input->setGeometry(0, 0, 400, input->sizeHint().height());
        input->setObscure(c.startMasked);
        QString told;
        input->setOnChanged([&](const QString &text) {
            told = text;
            // Here setValue() runs inside the field's own change report, so the cursor must also
            // survive being set back on each key.
            if (c.ownerSetsBack)
                input->setValue(text);
        });
        input->show();
        input->focusEditor();
        QApplication::processEvents();
        QLineEdit *line = input->lineEdit();
        ASSERT_NE(line, nullptr);
        // The cursor goes to the end with no selection, so the keys append: "ab" becomes "abcdef"
        // with the cursor at 6, and two Left presses bring it to 4.
        line->end(false);
        QTest::keyClicks(line, QStringLiteral("cdef"));
        QTest::keyClick(line, Qt::Key_Left);
        QTest::keyClick(line, Qt::Key_Left);
        ASSERT_EQ(line->cursorPosition(), 4);
        for (const bool masked : {!c.startMasked, c.startMasked}) {
            SCOPED_TRACE(masked ? "masked" : "shown");
            input->setObscure(masked);
            QApplication::processEvents();
            // The editor is asked for again after each toggle, so the checks hold even if masking
            // replaces the widget behind lineEdit().
            ASSERT_NE(input->lineEdit(), nullptr);
            EXPECT_EQ(input->lineEdit()->echoMode(),
                      masked ? QLineEdit::Password : QLineEdit::Normal);
            EXPECT_EQ(input->text(), QStringLiteral("abcdef"));
            EXPECT_EQ(input->lineEdit()->cursorPosition(), 4);
            EXPECT_EQ(QApplication::focusWidget(), input->lineEdit());
        }
        // The next key goes in where the cursor stood.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
        EXPECT_EQ(input->text(), QStringLiteral("abcdxef"));
        // The owner must still hear of edits after both toggles, not just see them in the field.
        EXPECT_EQ(told, QStringLiteral("abcdxef"));
    }
}

// The eye takes the focus in the first half and is activated without it in the second, which
// separates a field that reclaims the keyboard from its own button from one that grabs it at any
// toggle.
TEST(TextInputMask, TheFieldTakesTheKeyboardBackFromItsEyeOnly)
{
    MaskWindow w;
    auto *input = new DashTextInput(QString(), &w.window);
    auto *elsewhere = new QLineEdit(&w.window);
    elsewhere->setGeometry(0, 100, 200, 40);
    input->setGeometry(0, 0, 400, input->sizeHint().height());
    input->setObscure(true);
    auto *eye = new DashIconButton(QStringLiteral("eye"), QString());
    bool shown = false;
    eye->setAction([&] {
        shown = !shown;
        input->setObscure(!shown);
    });
    input->setTrailing(eye);
    input->show();
    elsewhere->show();
    input->focusEditor();
    QApplication::processEvents();
    QTest::keyClicks(input->lineEdit(), QStringLiteral("pw"));
    // A press on the eye gives it the keyboard before its action runs.
    eye->setFocus(Qt::MouseFocusReason);
    // Without the focus really on the eye, the later check that the field took it back would prove
    // nothing.
    ASSERT_EQ(QApplication::focusWidget(), eye);
    eye->activate();
    QApplication::processEvents();
    EXPECT_EQ(input->lineEdit()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(QApplication::focusWidget(), input->lineEdit());
    EXPECT_EQ(input->text(), QStringLiteral("pw"));
    // A field masked while the keyboard is elsewhere leaves it there.
    elsewhere->setFocus();
    QApplication::processEvents();
    // activate() is called with no setFocus() before it, so the keyboard is still in the other
    // field when the mask changes.
    eye->activate();
    QApplication::processEvents();
    EXPECT_EQ(input->lineEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(QApplication::focusWidget(), elsewhere);
}

// Masking moves the text from a many-line editor to a QLineEdit, and unmasking moves it back, so
// text and focus must cross between two kinds of widget.
TEST(TextInputMask, AManyLineFieldMaskedKeepsItsTextAndKeyboard)
{
    MaskWindow w;
    auto *input = new DashTextInput(QString(), &w.window);
    input->setMaxLines(3);
    input->setGeometry(0, 0, 400, 120);
    input->show();
    input->focusEditor();
    QApplication::processEvents();
    auto *area = qobject_cast<QPlainTextEdit *>(input->editor());
    ASSERT_NE(area, nullptr);
    QTest::keyClicks(area, QStringLiteral("token"));
    input->setObscure(true);
    QApplication::processEvents();
    ASSERT_NE(input->lineEdit(), nullptr);
    EXPECT_EQ(input->text(), QStringLiteral("token"));
    // The cursor stood after the fifth letter of "token" in the old editor and must arrive at the
    // same place.
    EXPECT_EQ(input->lineEdit()->cursorPosition(), 5);
    EXPECT_EQ(QApplication::focusWidget(), input->lineEdit());
    input->setObscure(false);
    QApplication::processEvents();
    ASSERT_TRUE(input->isMultiline());
    EXPECT_EQ(input->text(), QStringLiteral("token"));
    EXPECT_EQ(QApplication::focusWidget(), input->editor());
}

} // namespace
