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

// The session ended without the user asking (a write refused for it, a 401 such as
// TOKEN_EXPIRED on a page's read, an answer naming another organisation): the sign-in page that
// follows says why, in both languages and following a switch of them; a sign-out the user asked
// for says nothing.
TEST(SignInPage, AfterTheSessionEndedOnItsOwnItSaysWhy)
{
    design::DashMotion::setReduced(true);
    const struct
    {
        const char *name;
        std::optional<state::SignOutReason> reason;
        bool writeLost;
        const char *key; // none: nothing is said
    } rows[] = {
        {"asked for", state::SignOutReason::Requested, false, nullptr},
        {"a write refused", state::SignOutReason::Unauthorized, true, "shell.writeNotRecorded"},
        {"a read refused", state::SignOutReason::Unauthorized, false, "shell.sessionEnded"},
        {"restored expired", state::SignOutReason::Expired, false, "shell.sessionEnded"},
        {"another organisation", state::SignOutReason::OrganisationChanged, false,
         "shell.orgChanged"},
    };
    for (const auto &row : rows) {
        for (const char *language : {"en", "ar"}) {
            SCOPED_TRACE(std::string(row.name) + " " + language);
            testing::ShellFixture fixture;
            fixture.start(state::testing::makeSession("u1", "owner", QStringLiteral("o1")),
                          QString::fromLatin1(language));
            settle();
            auto &session = fixture.container->notifier(state::sessionProvider);
            if (row.writeLost)
                session.noteWriteLost();
            if (row.reason == state::SignOutReason::Unauthorized)
                state::testing::runTask(session.handleUnauthorized());
            else if (row.reason == state::SignOutReason::OrganisationChanged)
                state::testing::runTask(session.handleOrganisationChanged());
            else if (row.reason)
                state::testing::runTask(session.signOut(*row.reason));
            QWidget window;
            platform::widgets::setProviderContainer(&window, fixture.container.get());
            auto *page = new DashSignInPage(*fixture.container, {}, &window);
            settle();
            auto *reason = page->findChild<QLabel *>(QStringLiteral("signin-reason"));
            if (!row.key) {
                EXPECT_EQ(reason, nullptr);
                continue;
            }
            ASSERT_NE(reason, nullptr);
            const state::Translator t = fixture.container->read(state::tProvider);
            EXPECT_EQ(reason->text(), t(QString::fromLatin1(row.key)));
            EXPECT_FALSE(reason->text().startsWith(QStringLiteral("shell.")));
            // The other language's words once the user switches.
            const QString other = QString::fromLatin1(language) == QStringLiteral("en")
                                      ? QStringLiteral("ar")
                                      : QStringLiteral("en");
            state::testing::runTask(fixture.container->notifier(state::localeProvider).set(other));
            settle();
            EXPECT_EQ(reason->text(),
                      fixture.container->read(state::tProvider)(QString::fromLatin1(row.key)));
            EXPECT_NE(reason->text(), t(QString::fromLatin1(row.key)));
        }
    }
    design::DashMotion::setReduced(false);
}

} // namespace
} // namespace velto::shell
