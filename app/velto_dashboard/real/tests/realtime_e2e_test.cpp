// The realtime gateway over the built native library and a loopback event stream.
#include "platform/testing/program_folder.h"
#include "velto_dashboard/real/boot.h"
#include "velto_dashboard/real/core_transport.h"

#include <QTemporaryDir>

#include <QCoroTask>

#include "platform/testing/run_task.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

using namespace velto::app;

namespace {

// Booted on a loopback service the way the app boots: the gateway boot installs relays the
// service's event stream through the bridge.
TEST(RealtimeOverTheBridge, ConnectOpensAndDeliversFrames)
{
    // Follows one frame from a local HTTP server through the native library and the gateway to the
    // caller, and then the end of the stream.
    httplib::Server server;
    std::string query;
    server.Get("/realtime/stream", [&](const httplib::Request &req, httplib::Response &res) {
        query = req.get_param_value("topics");
        res.set_chunked_content_provider("text/event-stream", [](size_t, httplib::DataSink &sink) {
            // One server-sent event: the blank line closes the frame, and done() then ends the
            // stream, which is why the second next() below gives nothing.
            const std::string body = "event: ticket\ndata: {\"id\":1}\nid: 42\n\n";
            sink.write(body.data(), body.size());
            sink.done();
            return true;
        });
    });
    // Bound before the thread starts, so the free port that was picked is known here for the base
    // URL.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread t([&] { server.listen_after_bind(); });
    // The app must not connect before the server accepts, so the test waits for it.
    while (!server.is_running())
        std::this_thread::yield();

    QTemporaryDir support;
    BootOptions options;
    options.bridge = std::make_shared<velto::bridge_client::DashboardBridge>();
    options.supportDir = support.path();
    options.baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(port);
    options.systemLanguages = {QStringLiteral("en-US")};
    options.library.libraryDirs
        = {velto::platform::testing::besideProgram(QStringLiteral(VELTO_TEST_LIBRARY_DIR))};
    // With both searches off, only the built library in the test's folder can be loaded, not an
    // installed one.
    options.library.searchSystemPath = false;
    options.library.searchAppFolder = false;
    BootedApp booted = velto::platform::testing::runTask(bootReal(options));
    ASSERT_FALSE(booted.demo);
    auto frames = velto::platform::testing::runTask(
        booted.ports.realtimeGateway->connect("b1", std::nullopt, "ignored"));
    auto frame = velto::platform::testing::runTask(frames->next());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->event, "ticket");
    EXPECT_EQ(frame->data, R"({"id":1})");
    EXPECT_EQ(frame->id, QStringLiteral("42"));
    EXPECT_FALSE(velto::platform::testing::runTask(frames->next()));
    // The topics asked for by the gateway, noted by the server when the stream was opened.
    EXPECT_EQ(query, "floor,tickets,bookings,delivery,tills,kitchen");
    // listen_after_bind blocks its thread until the server stops, so the stop has to precede the
    // join.
    server.stop();
    t.join();
}

} // namespace
