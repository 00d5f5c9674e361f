// The sign-in page as it is used: a password shown and hidden again keeps what was typed and the
// keyboard, so the Enter that follows signs in and a refusal is said under the button.
#include "shell/sign_in.h"
#include "test_support.h"

#include "design/tokens/motion.h"
#include "kit/buttons.h"
#include "kit/fields.h"
#include "state/i18n/providers.h"
#include "state/session/state.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace velto::shell {
namespace {

using velto::shell::testing::settle;

void type(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

TEST(SignInPage, AShownPasswordKeepsItsTextAndTheKeyboard)
{
    design::DashMotion::setReduced(true);
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        testing::ShellFixture fixture;
        fixture.start(std::nullopt, QString::fromLatin1(language));
        QWidget window;
        platform::widgets::setProviderContainer(&window, fixture.container.get());
        window.resize(1280, 800);
        auto *page = new DashSignInPage(*fixture.container, {}, &window);
        page->resize(window.size());
        window.show();
        QApplication::setActiveWindow(&window);
        settle();
        type(page->emailField()->lineEdit(), QStringLiteral("nour@teyvo.test"));
        type(page->passwordField()->lineEdit(), QStringLiteral("secret"));
        auto *eye = page->findChild<kit::DashIconButton *>(QStringLiteral("signin-eye"));
        ASSERT_NE(eye, nullptr);
        for (const char *press : {"shown", "hidden again"}) {
            SCOPED_TRACE(press);
            eye->activate();
            settle();
            QLineEdit *password = page->passwordField()->lineEdit();
            ASSERT_NE(password, nullptr);
            EXPECT_EQ(password->text(), QStringLiteral("secret"));
            EXPECT_EQ(QApplication::focusWidget(), password);
        }
        // The Enter reaches the field: the refused sign-in is said under the button.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                    : static_cast<QWidget *>(page),
                        Qt::Key_Return);
        settle();
        EXPECT_FALSE(page->busy());
        EXPECT_FALSE(page->failureText()->isHidden());
        EXPECT_FALSE(page->failureText()->text().isEmpty());
    }
    design::DashMotion::setReduced(false);
}

// A 401 during a write signed out and lost the entry without a word: the sign-in page that
// follows says the write was not recorded, in both languages, and a later page does not.
TEST(SignInPage, AfterAWriteRefusedForTheSessionItSaysTheWriteWasNotRecorded)
{
    design::DashMotion::setReduced(true);
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        testing::ShellFixture fixture;
        fixture.start(std::nullopt, QString::fromLatin1(language));
        QWidget window;
        platform::widgets::setProviderContainer(&window, fixture.container.get());
        auto *plain = new DashSignInPage(*fixture.container, {}, &window);
        EXPECT_EQ(plain->findChild<QLabel *>(QStringLiteral("signin-write-lost")), nullptr);
        fixture.container->notifier(state::sessionProvider).noteWriteLost();
        auto *page = new DashSignInPage(*fixture.container, {}, &window);
        auto *lost = page->findChild<QLabel *>(QStringLiteral("signin-write-lost"));
        ASSERT_NE(lost, nullptr);
        EXPECT_EQ(lost->text(), fixture.container->read(state::tProvider)(
                                    QStringLiteral("shell.writeNotRecorded")));
        EXPECT_FALSE(lost->text().startsWith(QStringLiteral("shell.")));
    }
    design::DashMotion::setReduced(false);
}

} // namespace
} // namespace velto::shell
