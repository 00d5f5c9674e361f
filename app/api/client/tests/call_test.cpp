// How an operation is sent: plain-text and event-stream answers, and path parameters that do
// not fit the operation's path template.
#include "test_support.h"

#include "api/client/call.h"

#include <gtest/gtest.h>

namespace velto::api {
namespace {

using testing::RecordingTransport;
using testing::run;

// An API class as the generated ones are written, for the answer kinds the access APIs lack.
class ProbeApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    QCoro::Task<QString> exportCsv(QString id) const
    {
        return call<QString>(operation("export_period_csv"), {pathSegment(id)});
    }
    ApiStream chat(QString message) const
    {
        return openStream(operation("chat_stream"), {}, {},
                          JsonValue(boost::json::object{{"message", message.toStdString()}}));
    }
    QCoro::Task<void> unassignWithOneSegment() const
    {
        return call<void>(operation("unassign_branch"), {pathSegment(QString("u1"))});
    }
};

TEST(ClientCall, PlainTextAnswerIsTheBodyAsItCame)
{
    const auto transport = std::make_shared<RecordingTransport>();
    transport->answer("name,net\nAli,100\n");
    const auto text = run(ProbeApi(transport).exportCsv("p1"));
    ASSERT_EQ(text.index(), 0u);
    EXPECT_EQ(std::get<0>(text), "name,net\nAli,100\n");
    EXPECT_EQ(transport->requests.front().method, "GET");
    EXPECT_TRUE(transport->requests.front().path.endsWith("/p1/export.csv"));
}

TEST(ClientCall, EventStreamGoesThroughStreamWithItsBody)
{
    const auto transport = std::make_shared<RecordingTransport>();
    ApiStream stream = ProbeApi(transport).chat("hi");
    ASSERT_EQ(transport->requests.size(), 1u);
    EXPECT_EQ(transport->requests.front().method, "POST");
    EXPECT_EQ(transport->requests.front().path, "/ai/chat/stream");
    EXPECT_EQ(testing::jsonString(*transport->requests.front().body), R"({"message":"hi"})");
}

TEST(ClientCall, PathParametersMustFitTheTemplate)
{
    const auto transport = std::make_shared<RecordingTransport>();
    EXPECT_THROW(platform::testing::runTask(ProbeApi(transport).unassignWithOneSegment()),
                 std::logic_error);
    EXPECT_TRUE(transport->requests.empty());
}

} // namespace
} // namespace velto::api
