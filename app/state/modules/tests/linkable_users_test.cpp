/*
 * Drives staffLinkableUsersProvider through a fake transport and checks that the list is decoded,
 * that it is fetched again after an invalidation, and that a malformed answer ends as a decode
 * error. A test sets answer if it needs another one, calls start() to restore a session and begin
 * listening, and then reads the provider and the transport's request count.
 */
#include "state/modules/linkable_users.h"

#include "state/data/core_providers.h"
#include "state/testing/fake_transport.h"
#include "state/testing/gateways.h"
#include "state/testing/run_task.h"
#include "state/testing/session_gateway.h"

#include "api/exception.h"

#include <gtest/gtest.h>

using namespace velto::state;
namespace platform = velto::platform;
namespace api = velto::api;

namespace {

class LinkableUsersTest : public ::testing::Test
{
protected:
    // The first user has a null phone and the second has neither phone nor email, so both ways of
    // leaving out an optional field are decoded.
    std::string answer
        = R"([{"email":"sara@nile.eg","name":"Sara","phone":null,"role":"teller","user_id":"u7"},)"
          R"({"name":"Omar","role":"org_admin","user_id":"u8"}])";
    // The handler reads answer at the time of each request, so a test changes what the next fetch
    // returns by assigning to it.
    std::shared_ptr<velto::state::testing::FakeTransport> transport
        = std::make_shared<velto::state::testing::FakeTransport>(
            [this](const api::ApiRequest &request) {
                if (request.method == "GET" && request.path == "/staff/employees/linkable")
                    return velto::state::testing::jsonAnswer(answer);
                // Requests to other paths fail with their path in the message.
                throw api::ApiException(500, std::nullopt, "unexpected " + request.path);
            });
    std::unique_ptr<platform::ProviderContainer> container;
    // Declared after container, so it is destroyed first and the subscription ends while the
    // container still exists.
    platform::ProviderSubscription keep;

    // A test that needs a different first answer has to set it before this call, because the first
    // fetch happens in here.
    void start()
    {
        auto gateway = std::make_shared<velto::state::testing::FakeSessionGateway>();
        gateway->restored = velto::state::testing::makeSession("u1", "org_admin", QString("o1"));
        container = std::make_unique<platform::ProviderContainer>(std::vector<platform::Override>{
            sessionGatewayProvider.overrideWithValue(gateway),
            preferencesProvider.overrideWithValue(
                std::make_shared<velto::state::testing::MemoryPreferences>()),
            transportProvider.overrideWithValue(transport),
        });
        (void)velto::state::testing::runTask(platform::readFuture(*container, sessionProvider));
        // The callback does nothing; the subscription is there to keep the provider in use, so
        // that an invalidation leads to a new fetch.
        keep = container->listen(staffLinkableUsersProvider,
                                 [](const platform::AsyncValue<QList<api::LinkableUser>> *,
                                    const platform::AsyncValue<QList<api::LinkableUser>> &) {});
        settle();
    }

    static void settle()
    {
        // A fetch passes through several asynchronous steps, so the loop is turned a fixed number
        // of times instead of once.
        for (int round = 0; round < 40; ++round)
            velto::state::testing::settleOnce();
    }
};

TEST_F(LinkableUsersTest, PassesTheServiceListOnAndRefetchesWhenItsPathIsInvalidated)
{
    start();
    const auto first = container->read(staffLinkableUsersProvider);
    ASSERT_TRUE(first.hasValue());
    const QList<api::LinkableUser> &users = *first.value();
    ASSERT_EQ(users.size(), 2);
    EXPECT_EQ(users[0].userId, "u7");
    EXPECT_EQ(users[0].email, QString("sara@nile.eg"));
    EXPECT_FALSE(users[0].phone.has_value());
    EXPECT_EQ(users[1].role, "org_admin");
    EXPECT_EQ(transport->count("GET", "/staff/employees/linkable"), 1);

    answer = R"([{"name":"Sara","role":"teller","user_id":"u7"}])";
    // The invalidated path is the parent of the one read, so this also checks that a prefix
    // reaches "/staff/employees/linkable".
    container->read(realtimeBusProvider)->invalidate({"/staff/employees"});
    settle();
    // One fetch from start() and one from the invalidation make 2; a higher count would mean
    // needless repeats.
    EXPECT_EQ(transport->count("GET", "/staff/employees/linkable"), 2);
    const auto second = container->read(staffLinkableUsersProvider);
    ASSERT_TRUE(second.hasValue());
    EXPECT_EQ(second.value()->size(), 1);
}

TEST_F(LinkableUsersTest, MalformedAnswerFailsWithTheDecodePath)
{
    // user_id is missing, and it is set before start() so that the very first fetch fails and no
    // earlier value can be held.
    answer = R"([{"name":"Sara","role":"teller"}])";
    start();
    const auto state = container->read(staffLinkableUsersProvider);
    ASSERT_TRUE(state.hasError());
    ASSERT_FALSE(state.hasValue());
    try {
        // An exception_ptr cannot be looked into directly, so it is thrown again to reach the code
        // and details.
        std::rethrow_exception(state.error());
    } catch (const api::ApiException &failure) {
        EXPECT_EQ(failure.code(), QString::fromLatin1(api::kApiCodeDecode));
        ASSERT_TRUE(failure.details().has_value());
        EXPECT_EQ(failure.details()->at("path").as_string(), "LinkableUser.user_id");
    } catch (...) {
        ADD_FAILURE() << "not an ApiException";
    }
}

} // namespace
