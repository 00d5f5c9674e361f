/*
 * Checks how access problems turn into what a page shows: the message of an error, whether a
 * refusal is stale, the panel texts and the view a gate picks. Errors are built in place and
 * passed as exception pointers, so neither a service nor a provider is needed.
 */
#include "state/authz/gates.h"

#include "api/exception.h"

#include <gtest/gtest.h>

using namespace velto::state;
using velto::api::ApiException;

namespace {

// The tables passed in are empty, so the English sentences expected below do not come from them.
const Translator kEnglish(std::make_shared<const Strings>(StringTables{}), "en");

TEST(AccessGatesTest, ErrorMessages)
{
    EXPECT_EQ(
        errorMessage(std::make_exception_ptr(ApiException(500, std::nullopt, "Server is tired")),
                     kEnglish),
        "Server is tired");
    // An empty service message counts as none, and the text of a plain runtime_error is not shown
    // either.
    EXPECT_EQ(errorMessage(std::make_exception_ptr(ApiException(500, std::nullopt, "")), kEnglish),
              "An unexpected error occurred.");
    EXPECT_EQ(errorMessage(std::make_exception_ptr(std::runtime_error("timeout")), kEnglish),
              "An unexpected error occurred.");
}

TEST(AccessGatesTest, StaleRefusals)
{
    EXPECT_TRUE(
        isStaleRefusal(std::make_exception_ptr(ApiException(409, QString("FLAG_HANDLED"), "x"))));
    // The code is matched with its case, and status 409 without a code is not enough.
    EXPECT_FALSE(
        isStaleRefusal(std::make_exception_ptr(ApiException(409, QString("flag_handled"), "x"))));
    EXPECT_FALSE(isStaleRefusal(std::make_exception_ptr(ApiException(409, std::nullopt, "x"))));
    EXPECT_FALSE(isStaleRefusal(std::make_exception_ptr(std::runtime_error("x"))));
}

TEST(AccessGatesTest, PanelsAndGateViews)
{
    const auto texts = restrictedTexts("Reports", std::nullopt, kEnglish);
    EXPECT_EQ(texts.heading, "Reports");
    EXPECT_EQ(texts.title, "Not available on this account");
    EXPECT_EQ(texts.body, "This is managed by Velto. Get in touch if you need a change here.");
    EXPECT_EQ(restrictedTexts("R", QString("No access"), kEnglish).body, "No access");
    // The state of the Authz is looked at before the allowed flag: with true passed both times, an
    // unloaded value shows nothing and a failed one the load error.
    EXPECT_EQ(gateView(Authz(), true), GateView::Nothing);
    const auto failed
        = Authz::from(std::nullopt, std::make_exception_ptr(ApiException(0, std::nullopt, "down")));
    EXPECT_EQ(gateView(failed, true), GateView::LoadError);
    EXPECT_EQ(authzLoadErrorTexts(failed, kEnglish).message, "down");
    EXPECT_EQ(gateView(Authz::fullAccess(), true), GateView::Content);
    EXPECT_EQ(gateView(Authz::fullAccess(), false), GateView::Restricted);
}

} // namespace
