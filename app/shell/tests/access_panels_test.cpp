/*
 * Builds the refusal and load-error panels as real widgets and checks them from outside: through
 * their labels, their layout margins and their retry button. The tests share one translator over
 * an empty string table, so the texts they expect can only be the defaults in the panels' code.
 * Each test makes its own widgets, which need the application object to exist first.
 */
#include "shell/access_panels.h"

#include "api/exception.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/page.h"

#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace velto::shell;
namespace state = velto::state;

namespace {

const state::Translator
    kPanelsEnglish(std::make_shared<const state::Strings>(state::StringTables{}), "en");

TEST(AccessPanelsTest, RestrictedShowsTheTitleAndTheDefaultBody)
{
    std::unique_ptr<QWidget> panel(createRestricted("Reports", std::nullopt, kPanelsEnglish));
    const auto *heading = panel->findChild<QLabel *>("RestrictedHeading");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), "Reports");
    bool bodyShown = false;
    // The body label is not looked up by name, so the labels are all scanned and one exact match
    // is enough.
    for (const auto *label : panel->findChildren<QLabel *>())
        bodyShown
            |= label->text() == "This is managed by Velto. Get in touch if you need a change here.";
    EXPECT_TRUE(bodyShown);
}

// In place of a page the refusal keeps the page's padding at the window's width; inside a tab, or
// in a page shown embedded, it adds none.
TEST(AccessPanelsTest, RestrictedPadsOnlyWhereItStandsForAPage)
{
    struct Case
    {
        RestrictedAt at;
        bool embedded;
        int width;
        bool padded;
    };
    // The two unembedded pages differ only in width, so the padding is checked at 1280 and at 700.
    for (const Case &c :
         {Case{RestrictedAt::Page, false, 1280, true}, Case{RestrictedAt::Page, false, 700, true},
          Case{RestrictedAt::Page, true, 1280, false},
          Case{RestrictedAt::Pane, false, 1280, false}}) {
        SCOPED_TRACE(c.width);
        QWidget window;
        if (c.embedded)
            velto::kit::DashEmbeddedPages::mark(&window);
        auto *layout = new QVBoxLayout(&window);
        // A layout's default margins would make the panel narrower than the window, and the
        // padding expected for c.width would no longer fit.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(createRestricted("Payroll", std::nullopt, kPanelsEnglish, nullptr, c.at));
        window.resize(c.width, 600);
        window.show();
        const auto *panel = window.findChild<QWidget *>("Restricted");
        ASSERT_NE(panel, nullptr);
        const QMargins margins = panel->layout()->contentsMargins();
        const auto page = velto::kit::dashPagePadding(c.width, false);
        if (c.padded) {
            // With a side padding of 0, the padded and unpadded cases could look alike.
            EXPECT_GT(page.side, 0);
            EXPECT_EQ(margins, QMargins(page.side, page.top, page.side, page.bottom));
        } else {
            EXPECT_EQ(margins, QMargins());
        }
    }
}

TEST(AccessPanelsTest, LoadErrorRetries)
{
    int retries = 0;
    const auto failed = state::Authz::from(
        std::nullopt,
        std::make_exception_ptr(velto::api::ApiException(0, std::nullopt, "Service down")));
    // The callback holds a reference to retries, which is declared earlier and so outlives the
    // panel.
    std::unique_ptr<QWidget> panel(
        createAuthzLoadError(failed, kPanelsEnglish, [&] { ++retries; }));
    bool messageShown = false;
    for (const auto *label : panel->findChildren<QLabel *>())
        messageShown |= label->text() == "Service down";
    EXPECT_TRUE(messageShown);
    // The cast succeeds only if the returned widget is itself the error state, not a wrapper
    // around one.
    auto *errorState = dynamic_cast<velto::kit::DashErrorState *>(panel.get());
    ASSERT_NE(errorState, nullptr);
    ASSERT_NE(errorState->retryButton(), nullptr);
    errorState->retryButton()->activate();
    EXPECT_EQ(retries, 1);
}

} // namespace
