#include "shell/access_panels.h"

#include "api/exception.h"
#include "kit/buttons.h"
#include "kit/display.h"

#include <QLabel>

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
    for (const auto *label : panel->findChildren<QLabel *>())
        bodyShown
            |= label->text() == "This is managed by Velto. Get in touch if you need a change here.";
    EXPECT_TRUE(bodyShown);
}

TEST(AccessPanelsTest, LoadErrorRetries)
{
    int retries = 0;
    const auto failed = state::Authz::from(
        std::nullopt,
        std::make_exception_ptr(velto::api::ApiException(0, std::nullopt, "Service down")));
    std::unique_ptr<QWidget> panel(
        createAuthzLoadError(failed, kPanelsEnglish, [&] { ++retries; }));
    bool messageShown = false;
    for (const auto *label : panel->findChildren<QLabel *>())
        messageShown |= label->text() == "Service down";
    EXPECT_TRUE(messageShown);
    auto *errorState = dynamic_cast<velto::kit::DashErrorState *>(panel.get());
    ASSERT_NE(errorState, nullptr);
    ASSERT_NE(errorState->retryButton(), nullptr);
    errorState->retryButton()->activate();
    EXPECT_EQ(retries, 1);
}

} // namespace
