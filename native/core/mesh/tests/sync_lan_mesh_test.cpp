// The peer mesh's sending side: the signed line byte for byte, a line sent to a loopback peer and
// read back there, tampered or foreign lines refused, short keys refused, and the choice of
// targets (live peers of the branch, configured peers, nothing off the local network).
#include "core/testing/run_task.h"
#include "core/testing/store_test_support.h"

#include "core/mesh/lan_mesh.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace velto::core;
using velto::core::testing::test_runtime;

namespace {

// 32 characters is the shortest key accepted; the tests below show 31 refused.
const std::string kMeshKey(32, 'k');

// The one message the tests start from; those that need another id, time or data change a copy.
// The quotes in its data and the negative time put escaping and the sign into the signed text.
LanMessage mesh_message()
{
    return {"m-1", "b-1", "orders", "order.created", R"({"n":1})", 0, "dev-a", -5, std::nullopt};
}

// The signature covers this exact text, so a change in field order, in escaping or in how a
// missing replay op is written changes the signatures too, and devices that differ in it would
// refuse each other's lines.
TEST(LanLine, TheMessageAndItsSignatureAreFixedByteForByte)
{
    const std::string text
        = R"({"msg_id":"m-1","branch_id":"b-1","topic":"orders","event_type":"order.created",)"
          R"("data":"{\"n\":1}","hop":0,"sender_id":"dev-a","sent_at_ms":-5,"replay_op":null})";
    EXPECT_EQ(lan_message_text(mesh_message()), text);
    const auto signed_message = lan_sign_message(kMeshKey, mesh_message());
    // The expected value is written out because a round trip alone would not notice signing and
    // reading changing together.
    EXPECT_EQ(signed_message.sig,
              "51a5ba44604333be0836bb7e84c94ee2e885719be5be8f8c3bd061ab04448b08");
    // A key past the block size is hashed first.
    EXPECT_EQ(lan_sign_message(std::string(65, 'k'), mesh_message()).sig,
              "eb3cc24e71d569cbcb29646ba03391a950900c28a97012428b85c2b54010ce02");
    // The hop count lies inside the signed text, so a line passed on with a higher count needs a
    // new signature.
    auto hopped = mesh_message();
    hopped.hop = 1;
    EXPECT_NE(lan_sign_message(kMeshKey, hopped).sig, signed_message.sig);

    const std::string line = lan_line_of(signed_message);
    EXPECT_EQ(line.rfind("MSG {\"sig\":\"51a5", 0), 0u);
    // lan_line_of adds no line end. The one added here is what a read from a socket leaves on the
    // line, and the reader must accept it.
    auto read = lan_read_line(kMeshKey, line + "\n");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, mesh_message());
}

TEST(LanLine, TamperedForeignOrMalformedLinesAreRefused)
{
    const std::string line = lan_line_of(lan_sign_message(kMeshKey, mesh_message()));
    std::string flipped = line;
    // Turns the sender "dev-a" into "dev-b": the letter is four characters past the start of the
    // match. The line is still well-formed, so only the signature can give it away.
    flipped[flipped.find("dev-a") + 4] = 'b';
    // Each row breaks one thing. Cutting four characters drops "MSG" and its space, and the last
    // row has a message but no signature.
    const struct
    {
        const char *name;
        std::string key;
        std::string line;
    } rows[] = {
        {"a byte of msg changed", kMeshKey, flipped},
        {"another mesh's key", std::string(32, 'x'), line},
        {"no prefix", kMeshKey, line.substr(4)},
        {"not JSON", kMeshKey, "MSG {"},
        {"signature missing", kMeshKey, R"(MSG {"msg":"{}"})"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto read = lan_read_line(row.key, row.line);
        ASSERT_FALSE(read);
        // The refusals share one field name, so a caller tells them apart by message.
        EXPECT_EQ(read.error().field(), "lan line");
    }
    EXPECT_EQ(lan_read_line(kMeshKey, flipped).error().message(), "bad signature");
}

// The read side took an empty key, a replayed line, any clock and any size.
TEST(LanLine, TheReaderHoldsKeyReplaysClockAndSize)
{
    constexpr int64_t kNow = 1'800'000'000'000;
    // Signs each variant with the key it is given, so no row is refused for its signature and the
    // refusal comes from the rule under test.
    const auto line_of = [](const std::string &key, const std::string &id, int64_t sent,
                            const std::string &data = "{}") {
        auto message = mesh_message();
        message.msg_id = id;
        message.sent_at_ms = sent;
        message.data = data;
        return lan_line_of(lan_sign_message(key, message));
    };
    // One reader serves all the rows, so their order matters: a repeated id is refused only
    // because an earlier row read it.
    LanLineReader reader(kMeshKey);
    // The window includes its edge: kNow + kLanClockWindowMs reads and one millisecond more does
    // not. INT64_MIN is there because a plain subtraction from kNow would overflow. In the size
    // row the data alone is as long as the cap, so the text around it pushes the line over.
    const struct
    {
        const char *name;
        std::string line;
        std::string refusal; // empty when read
    } rows[] = {
        {"fresh", line_of(kMeshKey, "m-1", kNow - 1000), ""},
        {"the same line again", line_of(kMeshKey, "m-1", kNow - 1000), "a message already read"},
        {"the same id resent later", line_of(kMeshKey, "m-1", kNow), "a message already read"},
        {"another id", line_of(kMeshKey, "m-2", kNow + kLanClockWindowMs), ""},
        {"past the clock window", line_of(kMeshKey, "m-3", kNow + kLanClockWindowMs + 1),
         "sent at a time too far from this device's clock"},
        {"far in the past", line_of(kMeshKey, "m-4", INT64_MIN),
         "sent at a time too far from this device's clock"},
        {"at the end of time", line_of(kMeshKey, "m-5", INT64_MAX),
         "sent at a time too far from this device's clock"},
        {"over the size cap", line_of(kMeshKey, "m-6", kNow, std::string(kLanMaxLineBytes, 'x')),
         "the line is too long"},
        // A refused line is not remembered: once it is within the window it reads.
        {"the clock refusal again, in time", line_of(kMeshKey, "m-3", kNow), ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto read = reader.read(row.line, kNow);
        if (row.refusal.empty()) {
            // The message is streamed only when the expectation fails, which is the one case where
            // read holds an error.
            EXPECT_TRUE(read) << read.error().message();
        } else {
            ASSERT_FALSE(read);
            EXPECT_EQ(read.error().message(), row.refusal);
        }
    }
    // The sending side's key floor holds for reading too: an empty key is no key.
    EXPECT_EQ(lan_read_line("", line_of("", "m-7", kNow)).error().message(),
              "the mesh key is too short");
    // One character short of the floor. The line is signed with the same short key, so its
    // signature matches and the length alone refuses it.
    EXPECT_EQ(lan_read_line(std::string(31, 'k'), line_of(std::string(31, 'k'), "m-8", kNow))
                  .error()
                  .message(),
              "the mesh key is too short");
}

// Builds a line signed with the mesh key, with the id, time and replay op of the test's choice.
// Without a replay op the message has only its id to be known by.
std::string reader_line(const std::string &id, int64_t sent,
                        std::optional<std::string> replay_op = std::nullopt)
{
    auto message = mesh_message();
    message.msg_id = id;
    message.sent_at_ms = sent;
    message.replay_op = std::move(replay_op);
    return lan_line_of(lan_sign_message(kMeshKey, message));
}

// The reader remembered the newest 4096 ids: a line replayed after 4096 others, well within the
// clock window, read again.
TEST(LanLine, TheReaderRemembersEveryIdForAsLongAsItsLineIsWithinTheWindow)
{
    constexpr int64_t kNow = 1'800'000'000'000;
    LanLineReader reader(kMeshKey);
    ASSERT_TRUE(reader.read(reader_line("first", kNow), kNow));
    // The lines all carry kNow while the reading clock moves up to kNow + 4999, so none has left
    // the window. 5000 ids are more than a memory of the newest 4096 could hold along with
    // "first".
    for (int i = 0; i < 5000; ++i)
        ASSERT_TRUE(reader.read(reader_line("id-" + std::to_string(i), kNow), kNow + i));
    // The last millisecond at which the clock check still lets this line through, so only the
    // remembered id can refuse it.
    const auto replay = reader.read(reader_line("first", kNow), kNow + kLanClockWindowMs);
    ASSERT_FALSE(replay);
    EXPECT_EQ(replay.error().message(), "a message already read");
    // Once its time has left the window the clock refuses it, remembered or not.
    EXPECT_EQ(
        reader.read(reader_line("first", kNow), kNow + kLanClockWindowMs + 1).error().message(),
        "sent at a time too far from this device's clock");
}

// The arguments of insert are the id, the time its line was sent and the time it is read. An id is
// kept until its sending time plus the window has passed, because after that the clock check
// refuses the line anyway.
TEST(LanLine, ReadIdsGoOnlyOnceTheirLineLeftTheWindowAndAreBounded)
{
    constexpr int64_t kSent = 1'000'000;
    // Room for two ids, so a third one shows what happens when the memory is full.
    LanReadIds ids(2);
    EXPECT_EQ(ids.insert("a", kSent, kSent), LanReadIds::Seen::fresh);
    // Sent later, read at once: it stays longer than "a".
    EXPECT_EQ(ids.insert("b", kSent + 10, kSent), LanReadIds::Seen::fresh);
    // Full of ids within the window: refused, not evicted early.
    EXPECT_EQ(ids.insert("c", kSent, kSent), LanReadIds::Seen::full);
    // Exactly at the edge "a" is still remembered. A repeated id adds no entry, so the size stays
    // at two.
    EXPECT_EQ(ids.insert("a", kSent, kSent + kLanClockWindowMs), LanReadIds::Seen::again);
    EXPECT_EQ(ids.size(), 2u);
    // A millisecond later "a" has left the window; "b" has not.
    EXPECT_EQ(ids.insert("c", kSent, kSent + kLanClockWindowMs + 1), LanReadIds::Seen::fresh);
    // "c" has taken the place of "a". "b" was sent 10 ms later than "a", so it is kept for nine
    // more milliseconds from here.
    EXPECT_EQ(ids.insert("b", kSent + 10, kSent + kLanClockWindowMs + 1), LanReadIds::Seen::again);
    // The end of time does not wrap round to the past.
    LanReadIds edge;
    // This time plus the window does not fit an int64_t. Wrapped round, the sum would lie far in
    // the past, the id would be dropped at once and the second insert would answer fresh.
    EXPECT_EQ(edge.insert("z", INT64_MAX - 5, INT64_MAX - 5), LanReadIds::Seen::fresh);
    EXPECT_EQ(edge.insert("z", INT64_MAX - 5, INT64_MAX), LanReadIds::Seen::again);
}

// A restart forgot every id: the same line, or an operation this device had logged itself, read
// as new within the window.
TEST(LanLine, AReaderOverTheStoreKnowsWhatWasReadOrLoggedBeforeARestart)
{
    constexpr int64_t kNow = 1'800'000'000'000;
    velto::core::testing::TempFolder folder;
    // A database file, since the second reader has to find what the first one left after the store
    // is closed and opened again.
    const std::string db = folder.file("lan.db");
    // The key drawn from this command is "create_order:idem-1", the one the device's own event is
    // logged under below. That match refuses the line although its message id is new.
    const std::string own_op
        = R"({"op":"create_order","request":{"idempotency_key":"idem-1","branch_id":"b-1"}})";
    {
        auto store = velto::core::testing::open_store_or_fail(db);
        ASSERT_TRUE(store);
        lan_record_event(*store, "b-1", "dev-own", "create_order:idem-1", "order.created", "{}",
                         kNow - 1000);
        // Given a store, the reader also logs what it reads. This line has no replay op, so its
        // row is keyed by the message id, with the sender as origin and the sending time kept.
        LanLineReader reader(kMeshKey, store);
        ASSERT_TRUE(reader.read(reader_line("m-1", kNow), kNow));
        EXPECT_EQ(velto::core::testing::sql_text(
                      *store, "SELECT origin || ' ' || sent_at_ms FROM lan_log WHERE key='m-1'"),
                  "dev-a " + std::to_string(kNow));
    }
    auto store = velto::core::testing::open_store_or_fail(db);
    ASSERT_TRUE(store);
    // A new reader over the reopened store has read nothing itself, so what it knows about "m-1"
    // and the device's own order comes from lan_log.
    LanLineReader restarted(kMeshKey, store);
    // The last two rows are the same line: read once, then refused, so the reopened store takes in
    // new ids as well as knowing old ones.
    const struct
    {
        const char *name;
        std::string line;
        bool reads;
    } rows[] = {
        {"the line read before the restart", reader_line("m-1", kNow), false},
        {"this device's own operation, under a new id", reader_line("m-2", kNow, own_op), false},
        {"a new line", reader_line("m-3", kNow), true},
        {"that line again", reader_line("m-3", kNow), false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto read = restarted.read(row.line, kNow + 10);
        EXPECT_EQ(bool(read), row.reads);
        if (!read) {
            EXPECT_EQ(read.error().message(), "a message already read");
        }
    }
}

TEST(LanMeshTargets, OnlyLivePeersOfTheBranchAndConfiguredOnesOnTheLocalNetwork)
{
    std::vector<std::string> sent;
    std::mutex lock;
    LanMeshOptions options;
    options.own_device_id = "dev-a";
    options.branch_id = "b-1";
    options.key = kMeshKey;
    // The clock stands still at 100 000, which makes each peer's age exact: 12 000 ms still counts
    // as live, 12 001 no longer does.
    options.now_ms = [] { return int64_t{100'000}; };
    options.manual_peers = {{"10.0.0.2", 7000}, // also a live peer: one line
                            {"8.8.8.8", 7000},  // off the local network: none
                            {"192.168.1.9", 7000}};
    // Receives each line with its target. The list is read straight after publish, so the hook
    // must have run for each target by the time publish returns. The line still ends in its
    // closing brace here; the line end is not part of it.
    options.send_hook = [&](const std::string &host, uint16_t port, std::string line) {
        std::lock_guard g(lock);
        sent.push_back(host + ":" + std::to_string(port));
        EXPECT_EQ(line.back(), '}');
    };
    auto mesh = LanMesh::create(options, test_runtime().context());
    ASSERT_TRUE(mesh);
    (*mesh)->update_peer("p1", {"dev-b", "b-1", "10.0.0.2", 7000, 88'000});    // 12 000 ms ago
    (*mesh)->update_peer("p2", {"dev-c", "b-1", "10.0.0.3", 7000, 87'999});    // 12 001 ms ago
    (*mesh)->update_peer("p3", {"dev-a", "b-1", "10.0.0.4", 7000, 100'000});   // this device
    (*mesh)->update_peer("p4", {"dev-d", "b-2", "10.0.0.5", 7000, 100'000});   // another branch
    (*mesh)->update_peer("p5", {"dev-e", "b-1", "172.20.0.1", 7000, 120'000}); // clock ahead
    (*mesh)->publish("id-1", "orders", "order.created", "{}", std::nullopt, 1);
    (*mesh)->publish("id-1", "orders", "order.created", "{}", std::nullopt, 1); // seen
    // Sorted because the order of the targets is not under test. Three configured and five
    // announced peers leave three lines, and the second publish of the same id adds none.
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent,
              (std::vector<std::string>{"10.0.0.2:7000", "172.20.0.1:7000", "192.168.1.9:7000"}));

    // create itself refuses the short key, so there is no mesh that could sign with it.
    options.key = std::string(31, 'k');
    auto short_key = LanMesh::create(options, test_runtime().context());
    ASSERT_FALSE(short_key);
    EXPECT_EQ(short_key.error().field(), "lan key");
}

TEST(LanMeshTargets, TheSeenSetForgetsTheOldestPast4096)
{
    LanSeen seen;
    EXPECT_TRUE(seen.insert("first"));
    EXPECT_FALSE(seen.insert("first"));
    // "first" and these 4095 make 4096, which fills the set without pushing anything out.
    for (int i = 0; i < 4095; ++i)
        ASSERT_TRUE(seen.insert("id-" + std::to_string(i)));
    // Asking for a known id does not renew it: "first" remains the oldest, and the next new id
    // pushes it out.
    EXPECT_FALSE(seen.insert("first")); // still among the newest 4096
    ASSERT_TRUE(seen.insert("one more"));
    EXPECT_TRUE(seen.insert("first"));
}

TEST(LanMeshTargets, AddressesOffTheLocalNetworkAreRefused)
{
    const struct
    {
        const char *address;
        bool allowed;
    } rows[] = {
        {"127.0.0.1", true},
        {"10.1.2.3", true},
        {"172.16.0.1", true},
        {"172.31.255.255", true},
        {"172.32.0.1", false},
        {"192.168.0.7", true},
        {"169.254.10.1", true},
        {"8.8.8.8", false},
        {"100.64.0.1", false},
        {"::1", true},
        {"fe80::1", true},
        {"fd12::1", true},
        {"2001:db8::1", false},
        {"::ffff:10.0.0.1", true},
        {"::ffff:8.8.8.8", false},
        {"printer.local", false},
        {"", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.address);
        EXPECT_EQ(lan_address_allowed(row.address), row.allowed);
    }
}

TEST(LanMeshSend, ALoopbackPeerReceivesOneSignedLine)
{
    boost::asio::io_context peer_context;
    // Port 0 lets the system pick a free port. The acceptor listens from here on, so a connection
    // made before the thread reaches accept waits in the queue.
    boost::asio::ip::tcp::acceptor acceptor(peer_context,
                                            {boost::asio::ip::make_address("127.0.0.1"), 0});
    const uint16_t port = acceptor.local_endpoint().port();
    std::promise<std::string> received;
    // The peer takes one connection and reads up to the first line end.
    std::thread peer([&] {
        boost::asio::ip::tcp::socket socket(peer_context);
        acceptor.accept(socket);
        boost::asio::streambuf buffer;
        // Taking the error code keeps a connection closed early from throwing on this thread,
        // which would end the whole test program. The test then sees a line without its end.
        boost::system::error_code error;
        boost::asio::read_until(socket, buffer, '\n', error);
        std::string line(boost::asio::buffers_begin(buffer.data()),
                         boost::asio::buffers_end(buffer.data()));
        received.set_value(line);
    });
    // No send_hook is set, so the line travels over a real socket to the one configured peer.
    LanMeshOptions options;
    options.own_device_id = "dev-a";
    options.branch_id = "b-1";
    options.key = kMeshKey;
    options.manual_peers = {{"127.0.0.1", port}};
    auto mesh = LanMesh::create(options, test_runtime().context());
    ASSERT_TRUE(mesh);
    (*mesh)->publish("m-1", "orders", "order.created", R"({"n":1})", std::nullopt, -5);
    auto arrived = received.get_future();
    // Bounds the wait for the line, so a message that never arrives fails the test here and does
    // not leave it waiting at get.
    ASSERT_EQ(arrived.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    peer.join();
    const std::string line = arrived.get();
    ASSERT_TRUE(line.ends_with("\n"));
    auto read = lan_read_line(kMeshKey, line);
    ASSERT_TRUE(read) << read.error().message();
    // Branch and sender come from the mesh's options and the rest from publish, and together they
    // must equal the fixed message. lan_read_line takes no clock, so the sending time of -5 is no
    // obstacle.
    EXPECT_EQ(*read, mesh_message());
}

} // namespace
