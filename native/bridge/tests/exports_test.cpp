// The library's C surface, called as the app calls it.
#include "bridge/velto_bridge.h"

#include "bridge/wire/codec.h"
#include "bridge/wire/testing/post_inbox.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

using velto::bridge::WireReader;
using velto::bridge::WireWriter;
using velto::bridge::testing::post_inbox;
using velto::bridge::testing::post_to_inbox;

namespace {

// A request buffer allocated by the library, as the app makes it.
struct Request
{
    uint8_t *buf;
    int32_t len;
};

// Empty input skips the copy, since data() of an empty vector may be null.
Request request_of(const std::vector<uint8_t> &bytes, int32_t extra_capacity = 0)
{
    const auto len = static_cast<int32_t>(bytes.size()) + extra_capacity;
    uint8_t *buf = bridge_vec_u8_new(len);
    if (!bytes.empty())
        std::memcpy(buf, bytes.data(), bytes.size());
    return {buf, len};
}

// The buffer is handed over with the call, and only the result is freed here. The answer is copied
// out first, because its bytes belong to the library until bridge_free_sync_result.
std::vector<uint8_t> call_sync(int32_t id, const std::vector<uint8_t> &args)
{
    Request r = request_of(args);
    VeltoSyncResult res = bridge_dispatch_sync(id, r.buf, r.len, static_cast<int32_t>(args.size()));
    std::vector<uint8_t> out(res.ptr, res.ptr + res.len);
    bridge_free_sync_result(&res);
    return out;
}

// Returns without an answer: that is posted to `port` and fetched with post_inbox().next(port).
// Each call needs a port of its own, or answers of different calls would mix.
void call_async(int32_t id, int64_t port, const std::vector<uint8_t> &args)
{
    Request r = request_of(args);
    bridge_dispatch_async(id, port, r.buf, r.len, static_cast<int32_t>(args.size()));
}

// Runs the server on a free loopback port in its own thread; answers the port once it listens.
int serve_on_loopback(httplib::Server &server, std::thread &thread)
{
    // Binding happens before the thread starts, so the port is known at once. The caller must call
    // server.stop() and then join the thread; joining first would wait for a server that is still
    // listening.
    const int port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([&server] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::yield();
    return port;
}

// The arguments of a GET on the core's service with every list empty and no body.
void write_plain_get(WireWriter &w, uint64_t core, const std::string &path)
{
    // The order of these writes is the request's layout. The streaming call takes the same fields
    // and adds two texts after them, so nothing may follow the last count here.
    w.u64(core);
    w.text("GET");
    w.text(path);
    w.count(0);
    w.count(0);
    w.none();
    w.count(0);
    w.count(0);
}

// Registers the test inbox once for the whole suite, as both the post function and the host
// table's "post_object"; the tests then read every posted answer from that inbox.
class BridgeExports : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        bridge_store_post_object(post_to_inbox, &post_inbox());
        // Static, so that the table outlives this function for as long as the library may look at
        // it.
        static const VeltoHostFunction fns[]
            = {{"post_object", reinterpret_cast<void *>(&post_to_inbox)}};
        static const VeltoHostApi api{VELTO_HOST_API_MAJOR, 0, 1, fns};
        ASSERT_EQ(bridge_init_host_api(&api), 0);
    }

    // A core over a private store, made by the `new` job.
    static uint64_t new_core(const std::string &base_url, const std::string &db_path = "")
    {
        WireWriter w;
        w.text(base_url);
        w.text("prod");
        w.text(db_path);
        w.text("en");
        w.none();
        // Counts up from 5000 so that each core is answered on a fresh port, clear of the 7000s
        // that the tests use themselves.
        static int64_t port = 5000;
        const int64_t p = ++port;
        call_async(16, p, w.buffer());
        auto env = post_inbox().next(p);
        // The reply is a status byte, the 8-byte handle and 4 more bytes, 13 in all. These are
        // EXPECT checks because ASSERT returns without a value and cannot be used in a function
        // that has one.
        EXPECT_EQ(env.size(), 1u + 8u + 4u);
        EXPECT_EQ(env.at(0), 0);
        WireReader r(env.data() + 1, env.size() - 1);
        return r.u64();
    }
};

std::vector<uint8_t> handle_arg(uint64_t id)
{
    WireWriter w;
    w.u64(id);
    return w.take();
}

TEST_F(BridgeExports, ContentHashIsTheBuildIdentity)
{
    // The digest of the interface's files that the app compares before any call.
    EXPECT_EQ(bridge_content_hash(), VELTO_BRIDGE_CONTENT_HASH);
}

TEST_F(BridgeExports, HostApiOfAnotherMajorVersionIsRefused)
{
    // Holds only while VELTO_HOST_API_MAJOR is not 1.
    const VeltoHostApi api{1, 0, 0, nullptr};
    EXPECT_EQ(bridge_init_host_api(&api), -1);
}

TEST_F(BridgeExports, BuffersResizeAndFreeAsDocumented)
{
    uint8_t *b = bridge_vec_u8_new(8);
    std::memset(b, 0xAB, 8);
    // Resizing may move the buffer, so the returned pointer replaces the old one. Index 7 is the
    // last old byte and must survive; 8 and 15 are the ends of the added half and must be zero.
    // The free below takes the new length, 16.
    b = bridge_vec_u8_resize(b, 8, 16);
    EXPECT_EQ(b[7], 0xAB);
    EXPECT_EQ(b[8], 0);
    EXPECT_EQ(b[15], 0);
    bridge_vec_u8_free(b, 16);
    VeltoSyncResult empty{nullptr, 0};
    bridge_free_sync_result(&empty); // length 0 frees nothing
}

TEST_F(BridgeExports, VersionCallsAnswerTheirConstants)
{
    // A text answer is status 0, the length 5 in four little-endian bytes, then the characters.
    // Call 45 answers a bare four-byte 6.
    EXPECT_EQ(call_sync(40, {}), (std::vector<uint8_t>{0, 5, 0, 0, 0, '0', '.', '1', '.', '0'}));
    EXPECT_EQ(call_sync(45, {}), (std::vector<uint8_t>{0, 6, 0, 0, 0}));
}

// One bad request and the lengths to claim for it. As -1 means "use the real length", the cases
// with negative lengths use -3 and -5.
struct MalformedCall
{
    const char *name;
    int32_t id;
    std::vector<uint8_t> bytes;
    int32_t buf_len;  // -1: the allocated length
    int32_t data_len; // -1: the byte count
};

TEST_F(BridgeExports, MalformedRequestsAnswerPanicAndNeverRun)
{
    WireWriter week; // week_start("2025-01-17")
    week.text("2025-01-17");
    // The ten-character date makes 14 bytes with its length prefix. One zero more shows that the
    // end of the arguments is checked; the cut copy keeps the prefix and two characters.
    std::vector<uint8_t> trailing = week.buffer();
    trailing.push_back(0);
    std::vector<uint8_t> cut(week.buffer().begin(), week.buffer().begin() + 6);
    // 0xFE 0xFF 0xFF 0xFF reads as length -2. In the UTF-8 case 0xC3 opens a two-byte sequence
    // that 0x28 cannot continue. The handle 987654 stands for one the library never gave out.
    const MalformedCall cases[] = {
        {"one byte too many", 77, trailing, -1, -1},
        {"cut in the middle", 77, cut, -1, -1},
        {"negative text length", 77, {0xFE, 0xFF, 0xFF, 0xFF}, -1, -1},
        {"invalid UTF-8", 77, {2, 0, 0, 0, 0xC3, 0x28}, -1, -1},
        {"unknown core handle", 11, handle_arg(987654), -1, -1},
        {"unknown cache handle", 26, handle_arg(987654), -1, -1},
        {"data longer than the buffer", 77, week.buffer(), 4, 14},
        {"negative data length", 77, week.buffer(), -1, -5},
        {"negative buffer length", 77, week.buffer(), -3, 0},
        {"empty buffer for arguments", 77, {}, -1, -1},
        {"id outside the table", 1000, {}, -1, -1},
        {"negative id", -4, {}, -1, -1},
    };
    for (const auto &c : cases) {
        Request r = request_of(c.bytes);
        const int32_t buf_len = c.buf_len == -1 ? r.len : c.buf_len;
        const int32_t data_len
            = c.data_len == -1 ? static_cast<int32_t>(c.bytes.size()) : c.data_len;
        VeltoSyncResult res = bridge_dispatch_sync(c.id, r.buf, buf_len, data_len);
        ASSERT_GT(res.len, 0) << c.name;
        // Status 3 must be followed by a message that is not empty, and by nothing else.
        EXPECT_EQ(res.ptr[0], 3) << c.name;
        WireReader reader(res.ptr + 1, static_cast<std::size_t>(res.len - 1));
        EXPECT_FALSE(reader.text().empty()) << c.name;
        reader.expect_end();
        bridge_free_sync_result(&res);
    }
}

TEST_F(BridgeExports, MalformedAsyncRequestPostsOnePanic)
{
    // api_request cut in the middle of its ApiCall.
    const uint64_t core = new_core("http://127.0.0.1:9");
    WireWriter w;
    w.u64(core);
    w.text("GET");
    // Claims 50 bytes of path where the request ends, so decoding fails after the core handle was
    // read.
    w.u32(50); // path length past the end
    // A call on a core gives back one holder, so one is taken for it first. That also applies when
    // the arguments cannot be decoded; the test's own holder is then still there for the last
    // call.
    bridge_core_handle_retain(core);
    call_async(2, 7001, w.buffer());
    auto env = post_inbox().next(7001);
    ASSERT_FALSE(env.empty());
    EXPECT_EQ(env[0], 3);
    // The holder taken for the call was given back.
    call_sync(11, handle_arg(core));
}

// Counts holders through: the new cache has one, retain makes two, the call gives one back, and
// release drops the last. The same call with the same id must then answer status 3.
TEST_F(BridgeExports, ReleasedHandleBecomesUnknown)
{
    WireWriter w;
    w.i64(30000);
    auto env = call_sync(27, w.buffer()); // in_memory
    ASSERT_EQ(env.size(), 13u);
    ASSERT_EQ(env[0], 0);
    uint64_t id;
    // The handle follows the status byte at an unaligned address, hence the copy.
    std::memcpy(&id, env.data() + 1, 8);
    bridge_offline_cache_retain(id);
    EXPECT_EQ(call_sync(26, handle_arg(id)), std::vector<uint8_t>{0}); // forget_recent
    bridge_offline_cache_release(id);
    EXPECT_EQ(call_sync(26, handle_arg(id))[0], 3);
}

TEST_F(BridgeExports, CoreHandleCallsReadAndChangeTheCore)
{
    const uint64_t core = new_core("http://127.0.0.1:9");
    // Takes a holder before each call, since the call gives one back. The core so lives until the
    // release at the end of the test.
    auto sync_on_core = [core](int32_t id, std::vector<uint8_t> rest = {}) {
        bridge_core_handle_retain(core);
        std::vector<uint8_t> args = handle_arg(core);
        args.insert(args.end(), rest.begin(), rest.end());
        return call_sync(id, args);
    };
    EXPECT_EQ(sync_on_core(11), (std::vector<uint8_t>{0, 0})); // is_authenticated: false
    EXPECT_EQ(sync_on_core(5), (std::vector<uint8_t>{0, 0}));  // current_session: none
    EXPECT_EQ(sync_on_core(21), (std::vector<uint8_t>{0, 0})); // restore_session_cached: none
    EXPECT_EQ(sync_on_core(1), (std::vector<uint8_t>{0, 0}));  // active_scope: none
    WireWriter scope;
    scope.optional_text("o1");
    scope.none();
    EXPECT_EQ(sync_on_core(22, scope.buffer()), std::vector<uint8_t>{0});
    // Reads as status 0, scope present, first text present, length 2, "o1", second text absent.
    EXPECT_EQ(sync_on_core(1), (std::vector<uint8_t>{0, 1, 1, 2, 0, 0, 0, 'o', '1', 0}));
    WireWriter ar;
    ar.text("ar_EG");
    EXPECT_EQ(sync_on_core(23, ar.buffer()), std::vector<uint8_t>{0});
    EXPECT_EQ(sync_on_core(12), (std::vector<uint8_t>{0, 1})); // is_rtl
    WireWriter key;
    key.text("no.such.key");
    auto tr = sync_on_core(24, key.buffer());
    WireReader r(tr.data() + 1, tr.size() - 1);
    // An unknown key comes back as its own text, not as an error or an empty string.
    EXPECT_EQ(r.text(), "no.such.key");
    WireWriter window;
    window.i64(30000);
    auto cache = sync_on_core(17, window.buffer());
    EXPECT_EQ(cache.size(), 13u);
    EXPECT_EQ(cache[0], 0);
    bridge_core_handle_release(core);
}

TEST_F(BridgeExports, ApiRequestRelaysToTheServiceWithScopeHeaders)
{
    httplib::Server server;
    std::string seen_org;
    server.Get("/ping", [&](const httplib::Request &req, httplib::Response &res) {
        seen_org = req.get_header_value("X-Org-Id");
        res.set_content(R"({"ok":true})", "application/json");
    });
    server.Get("/refuse", [](const httplib::Request &, httplib::Response &res) {
        res.status = 422;
        res.set_content(R"({"code":"BAD","message":"nope"})", "application/json");
    });
    std::thread t;
    const int port = serve_on_loopback(server, t);
    const uint64_t core = new_core("http://127.0.0.1:" + std::to_string(port));
    {
        WireWriter scope;
        scope.u64(core);
        // Sent with blanks around it; the service must see "org-7" in its header, as checked
        // below.
        scope.optional_text(" org-7 ");
        scope.none();
        bridge_core_handle_retain(core);
        call_sync(22, scope.buffer());
    }
    auto request = [core](const std::string &path, int64_t reply) {
        WireWriter w;
        write_plain_get(w, core, path);
        bridge_core_handle_retain(core);
        call_async(2, reply, w.buffer());
        return post_inbox().next(reply);
    };
    auto ok = request("/ping", 7101);
    ASSERT_FALSE(ok.empty());
    ASSERT_EQ(ok[0], 0);
    WireReader r(ok.data() + 1, ok.size() - 1);
    EXPECT_EQ(r.u16(), 200);
    // The headers are pairs of texts. They are read only to get past them, as the body comes right
    // after the list; the 0 is just a value for the list to collect.
    r.list([](WireReader &rr) {
        rr.text();
        rr.text();
        return 0;
    });
    auto body = r.bytes();
    EXPECT_EQ(std::string(body.begin(), body.end()), R"({"ok":true})");
    EXPECT_EQ(seen_org, "org-7");

    auto refused = request("/refuse", 7102);
    ASSERT_EQ(refused.at(0), 1);
    WireReader f(refused.data() + 1, refused.size() - 1);
    // A failed request carries the HTTP status, an optional code, the message, a number for the
    // kind of error and an optional body, in this order.
    EXPECT_EQ(f.u16(), 422);
    EXPECT_EQ(f.optional_text(), "BAD");
    EXPECT_EQ(f.text(), "nope");
    EXPECT_EQ(f.i32(), 5); // server: a service code without a rule of its own keeps the body
    EXPECT_EQ(f.optional_text(), R"({"code":"BAD","message":"nope"})");
    // The server is stopped and its thread joined first, so nothing listens on the port and the
    // next request cannot connect. That failure has HTTP status 0, as no answer came.
    server.stop();
    t.join();

    auto offline = request("/ping", 7103);
    ASSERT_EQ(offline.at(0), 1);
    WireReader o(offline.data() + 1, offline.size() - 1);
    EXPECT_EQ(o.u16(), 0);
    o.optional_text();
    o.text();
    EXPECT_EQ(o.i32(), 0); // offline
    bridge_core_handle_release(core);
}

TEST_F(BridgeExports, NewFailsWithVeltoErrorForAnUnopenableStore)
{
    WireWriter w;
    w.text("http://127.0.0.1:9");
    w.text("prod");
    // Directories cannot be created under /proc, even by root, so opening the store fails on any
    // Linux machine.
    w.text("/proc/velto-no-such-dir/x.db");
    w.text("en");
    w.none();
    call_async(16, 7201, w.buffer());
    auto env = post_inbox().next(7201);
    ASSERT_FALSE(env.empty());
    EXPECT_EQ(env[0], 1);
    WireReader r(env.data() + 1, env.size() - 1);
    EXPECT_EQ(r.i32(), 6); // internal
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(r.text().rfind("db: ", 0), 0u);
}

} // namespace

namespace {

// The answer is the whole reply including its status byte, so comparing it checks the layout as
// well as the value.
struct RuleCase
{
    const char *name;
    int32_t id;
    std::vector<uint8_t> args;
    std::vector<uint8_t> answer;
};

std::vector<uint8_t> f64_args(std::initializer_list<double> values)
{
    WireWriter w;
    for (double v : values)
        w.f64(v);
    return w.take();
}

std::vector<uint8_t> i64_args(std::initializer_list<int64_t> values)
{
    WireWriter w;
    for (int64_t v : values)
        w.i64(v);
    return w.take();
}

std::vector<uint8_t> success_i64(int64_t v)
{
    WireWriter w;
    w.u8(0);
    w.i64(v);
    return w.take();
}

// With `optional` a presence byte goes before the number, making 10 bytes instead of 9. The
// comparison is on bytes, so the computed double must equal `v` bit for bit.
std::vector<uint8_t> success_f64(double v, bool optional = false)
{
    WireWriter w;
    w.u8(0);
    if (optional)
        w.some();
    w.f64(v);
    return w.take();
}

// Written as an optional text: a presence byte of 1 stands between the status and the length.
std::vector<uint8_t> success_text(const char *t)
{
    WireWriter w;
    w.u8(0);
    w.optional_text(std::string(t));
    return w.take();
}

TEST_F(BridgeExports, CostingRuleCallsComputeOnTheWire)
{
    // 0.0005 is half a thousandth and rounds up to 1; NaN gives 0 and 1e300 stops at INT64_MAX.
    // Margin takes the price first: (2000 - 700) / 2000 = 0.65, and a price of 0 gives no value.
    // The band takes the price second: 29.9% is good, 30% and 40% are both fair, 40.1% is poor.
    // INT64_MAX over itself is 100%, which must come out as poor although a product with 100 would
    // not fit 64 bits.
    const RuleCase cases[] = {
        {"milli 1.5", 56, f64_args({1.5}), success_i64(1500)},
        {"milli 0.0005", 56, f64_args({0.0005}), success_i64(1)},
        {"milli NaN", 56, f64_args({std::nan("")}), success_i64(0)},
        {"milli huge", 56, f64_args({1e300}), success_i64(INT64_MAX)},
        {"margin", 55, i64_args({2000, 700}), success_f64(0.65, true)},
        {"margin without price", 55, i64_args({0, 700}), {0, 0}},
        {"band good", 47, i64_args({299, 1000}), success_text("good")},
        {"band fair at 30%", 47, i64_args({300, 1000}), success_text("fair")},
        {"band fair at 40%", 47, i64_args({400, 1000}), success_text("fair")},
        {"band poor", 47, i64_args({401, 1000}), success_text("poor")},
        {"band no overflow", 47, i64_args({INT64_MAX, INT64_MAX}), success_text("poor")},
        {"scale", 68, f64_args({0.25, 3}), success_f64(0.75)},
        {"scale rounds half away", 68, f64_args({1.0005, 1}), success_f64(1.001)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(call_sync(c.id, c.args), c.answer) << c.name;
}

TEST_F(BridgeExports, UnitCallsRunTheSharedUnitRules)
{
    WireWriter kg;
    // Capitals and the trailing blank must not matter: "KG " finds the same family as "kg".
    kg.text("KG ");
    auto units = call_sync(75, kg.buffer());
    WireReader r(units.data() + 1, units.size() - 1);
    EXPECT_EQ(r.count(), 2);
    EXPECT_EQ(r.text(), "g");
    EXPECT_EQ(r.text(), "kg");
    WireWriter convert;
    convert.f64(1.5);
    convert.text("kg");
    convert.text("g");
    EXPECT_EQ(call_sync(71, convert.buffer()), success_f64(1500, true));
    WireWriter incompatible;
    incompatible.f64(1);
    incompatible.text("kg");
    incompatible.text("ml");
    // A mass cannot become a volume: that is a success without a value, not an error.
    EXPECT_EQ(call_sync(71, incompatible.buffer()), (std::vector<uint8_t>{0, 0}));
}

TEST_F(BridgeExports, PayRuleCallsRunTheSharedPayRules)
{
    {
        WireWriter w; // salary_rates
        w.text("monthly");
        w.i64(780000);
        w.f64(26);
        w.i64(480);
        WireWriter e;
        e.u8(0);
        e.some();
        e.i64(780000);
        // 780000 over 26 days is 30000 a day; 480 minutes are 8 hours, so an hour is 3750.
        e.i64(30000);
        e.i64(3750);
        EXPECT_EQ(call_sync(67, w.buffer()), e.buffer());
        WireWriter capital;
        capital.text("Monthly");
        capital.i64(780000);
        capital.f64(26);
        capital.i64(480);
        // The pay type is matched by exact case: "Monthly" gives no rates.
        EXPECT_EQ(call_sync(67, capital.buffer()), (std::vector<uint8_t>{0, 0}));
    }
    {
        WireWriter w; // late_deduction_piastres
        w.text("minutes");
        w.f64(30);
        w.i64(780000);
        w.f64(26);
        w.i64(480);
        WireWriter e;
        e.u8(0);
        e.some();
        // One day is 30000 and has 480 minutes, so 30 minutes cost 30000 * 30 / 480 = 1875.
        e.i64(1875);
        EXPECT_EQ(call_sync(49, w.buffer()), e.buffer());
    }
    {
        WireWriter w; // first_pay
        w.i64(600000);
        w.text("2025-03-20");
        w.i64(1);
        WireWriter e;
        e.u8(0);
        e.some();
        e.text("2025-03-20");
        e.text("2025-03-31");
        // 20 to 31 March is 12 days with both ends counted, out of 31: 600000 * 12 / 31 =
        // 232258.06, rounded to 232258.
        e.i64(12);
        e.i64(31);
        e.i64(232258);
        EXPECT_EQ(call_sync(46, w.buffer()), e.buffer());
    }
    {
        WireWriter w; // select_late_tier: 0-15, 16-30, 31 up; 20 minutes late
        w.count(3);
        w.u32(0);
        w.some();
        w.i32(15);
        w.u32(16);
        w.some();
        w.i32(30);
        w.u32(31);
        w.none();
        w.i64(20);
        // The answer is a position counted from 0: 20 lies in 16-30, the second tier, so index 1.
        // The last tier has no upper end.
        EXPECT_EQ(call_sync(69, w.buffer()), (std::vector<uint8_t>{0, 1, 1, 0, 0, 0}));
    }
    {
        WireWriter w; // pay_period
        w.text("2025-03-10");
        w.i64(25);
        WireWriter e;
        e.u8(0);
        e.some();
        // The period starts on the 25th. 10 March comes before that day, so its period began in
        // February and ends the day before the next start.
        e.text("2025-02-25");
        e.text("2025-03-24");
        EXPECT_EQ(call_sync(57, w.buffer()), e.buffer());
    }
}

} // namespace

namespace {

std::vector<uint8_t> receive_args(double expected, double received, std::optional<std::string> note)
{
    WireWriter w;
    w.f64(expected);
    w.f64(received);
    w.optional_text(note);
    return w.take();
}

// A refusal has no status, a delta of 0 and an error; an accepted line has a status, its delta and
// no error.
std::vector<uint8_t> receive_answer(std::optional<std::string> status, double delta,
                                    std::optional<std::string> error)
{
    WireWriter w;
    w.u8(0);
    w.optional_text(status);
    w.f64(delta);
    w.optional_text(error);
    return w.take();
}

TEST_F(BridgeExports, ReceivingCheckOfATransferLine)
{
    // A difference of 0.0001 counts as exact and is reported as 0. Receiving more than expected
    // needs a note, and a note made of a space and a no-break space counts as blank.
    const RuleCase cases[] = {
        {"exact", 37, receive_args(2, 2.0001, std::nullopt),
         receive_answer("exact", 0, std::nullopt)},
        {"short", 37, receive_args(2, 1.5, std::nullopt),
         receive_answer("short", -0.5, std::nullopt)},
        {"over with note", 37, receive_args(2, 2.5, "extra crate"),
         receive_answer("over", 0.5, std::nullopt)},
        {"over with blank note", 37, receive_args(2, 2.5, " \u00a0"),
         receive_answer(std::nullopt, 0, "over_needs_note")},
        {"negative", 37, receive_args(2, -1, std::nullopt),
         receive_answer(std::nullopt, 0, "negative")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(call_sync(c.id, c.args), c.answer) << c.name;
}

TEST_F(BridgeExports, ReplenishmentSuggestion)
{
    WireWriter w;
    w.f64(2); // on hand
    w.f64(5); // par min
    w.some();
    w.f64(10);  // par max
    w.f64(1);   // in transit
    w.f64(0.5); // open inbound
    w.f64(4);   // source on hand
    w.f64(1);   // source drafted
    WireWriter expected;
    // Needed is 10 - 2 - 1 - 0.5 = 6.5, up to the par maximum. The source can spare 4 - 1 = 3, so
    // the suggestion, the smaller of the two, is 3.
    expected.u8(0);
    expected.f64(6.5);
    expected.f64(3);
    expected.f64(3);
    EXPECT_EQ(call_sync(66, w.buffer()), expected.buffer());
}

TEST_F(BridgeExports, ChargedSubtotalBeyondSixtyFourBitsIsAPanicNotAWrongNumber)
{
    EXPECT_EQ(call_sync(36, i64_args({250, 3})), success_i64(750));
    // Twice INT64_MAX does not fit, and the call must answer status 3 instead of a wrapped
    // product.
    EXPECT_EQ(call_sync(36, i64_args({INT64_MAX, 2})).at(0), 3);
}

} // namespace

namespace {

TEST_F(BridgeExports, ItemPriceAndComboSlotsReadTheirJson)
{
    const std::string item
        = R"({"id":"i1","branch_price":null,"sizes":[{"label":"S","price":2500,"is_active":true},{"label":"M","price":3000,"is_active":true}]})";
    auto price = [&](const std::string &text, std::optional<std::string> size) {
        WireWriter w;
        w.text(text);
        w.optional_text(size);
        return call_sync(73, w.buffer());
    };
    // 0xC4 0x09 is 0x09C4, or 2500, the price of S. With no size asked for, S is both the first
    // and the cheapest one, so this case does not tell which of the two decides.
    EXPECT_EQ(price(item, std::nullopt),
              (std::vector<uint8_t>{0, 1, 0xC4, 0x09, 0, 0, 0, 0, 0, 0}));
    // One stray character after the object makes the text invalid JSON; the answer is then "no
    // price" and not an error.
    EXPECT_EQ(price(item + "x", std::nullopt), (std::vector<uint8_t>{0, 0}));
    WireWriter slots;
    slots.text("not json");
    slots.text("i1");
    slots.none();
    // Unreadable slots give a success with an empty list: status 0 and a four-byte count of 0.
    EXPECT_EQ(call_sync(39, slots.buffer()), (std::vector<uint8_t>{0, 0, 0, 0, 0}));
}

} // namespace

namespace {

TEST_F(BridgeExports, ApiStreamRelaysEventsToTheSinkAndClosesIt)
{
    httplib::Server server;
    server.Get("/realtime/stream", [](const httplib::Request &, httplib::Response &res) {
        res.set_chunked_content_provider("text/event-stream", [](size_t, httplib::DataSink &sink) {
            // Three blocks, of which the middle one is a comment and must not reach the sink. The
            // last has two data lines, to be joined by a line break, and no event name, so it
            // counts as "message".
            const std::string body
                = "event: order\ndata: {\"n\":1}\nid: 7\n\n: keep-alive\n\ndata: a\ndata: b\n\n";
            sink.write(body.data(), body.size());
            sink.done();
            return true;
        });
    });
    std::thread t;
    const int port = serve_on_loopback(server, t);
    const uint64_t core = new_core("http://127.0.0.1:" + std::to_string(port));
    WireWriter w;
    write_plain_get(w, core, "/realtime/stream");
    w.text("fdash-1-1");
    // The sink's port travels as decimal text. Events are posted there, while the call's own
    // answer goes to 7301.
    w.text("7302"); // the sink's port
    bridge_core_handle_retain(core);
    call_async(3, 7301, w.buffer());

    auto item = [](const std::vector<uint8_t> &env) {
        EXPECT_EQ(env.at(0), 0);
        WireReader r(env.data() + 1, env.size() - 1);
        // Braces evaluate their entries from left to right, so the reads follow the order on the
        // wire. As arguments of an ordinary function call they could run in another order and mix
        // up the fields.
        struct Item
        {
            bool opened;
            std::string event, data;
            std::optional<std::string> id;
            bool failure;
        } i{r.boolean(), r.text(), r.text(), r.optional_text(), r.present()};
        return i;
    };
    EXPECT_TRUE(item(post_inbox().next(7302)).opened);
    auto first = item(post_inbox().next(7302));
    EXPECT_FALSE(first.opened);
    EXPECT_EQ(first.event, "order");
    EXPECT_EQ(first.data, R"({"n":1})");
    EXPECT_EQ(first.id, "7");
    auto second = item(post_inbox().next(7302));
    EXPECT_EQ(second.event, "message");
    EXPECT_EQ(second.data, "a\nb");
    // The closing mark is the single byte 2, without a payload; it comes after the last event.
    EXPECT_EQ(post_inbox().next(7302), std::vector<uint8_t>{2}); // stream closed
    EXPECT_EQ(post_inbox().next(7301), std::vector<uint8_t>{0}); // the call's own empty success
    server.stop();
    t.join();
    bridge_core_handle_release(core);
}

} // namespace

namespace {

TEST_F(BridgeExports, ApiStreamCancelEndsARunningRelay)
{
    httplib::Server server;
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    server.Get("/realtime/stream", [&](const httplib::Request &, httplib::Response &res) {
        // Called again and again while it returns true. The first call, at offset 0, sends one
        // event; later ones wait up to 50 ms and send a comment, which makes no item at the sink.
        // So the next post there after the hello event is the close.
        res.set_chunked_content_provider(
            "text/event-stream", [&](size_t offset, httplib::DataSink &sink) {
                if (offset == 0) {
                    const std::string hello = "data: hello\n\n";
                    sink.write(hello.data(), hello.size());
                    return true;
                }
                // Holds the stream open until the test ends it; a write fails once the client left.
                std::unique_lock l(m);
                cv.wait_for(l, std::chrono::milliseconds(50), [&] { return release; });
                const std::string ping = ": ping\n\n";
                // Returning false ends the response, either because the test set `release` or
                // because the client is gone and the write failed.
                return !release && sink.write(ping.data(), ping.size());
            });
    });
    std::thread t;
    const int port = serve_on_loopback(server, t);
    const uint64_t core = new_core("http://127.0.0.1:" + std::to_string(port));
    WireWriter w;
    write_plain_get(w, core, "/realtime/stream");
    w.text("fdash-9-9");
    w.text("7402");
    bridge_core_handle_retain(core);
    call_async(3, 7401, w.buffer());
    EXPECT_EQ(post_inbox().next(7402).at(1), 1); // opened
    EXPECT_EQ(post_inbox().next(7402).at(0), 0); // the hello event
    WireWriter cancel;
    cancel.u64(core);
    // Must be the same text that the stream was started with, as it picks the relay to end.
    cancel.text("fdash-9-9");
    // The running stream still has the holder taken for it, so the cancel call needs another.
    bridge_core_handle_retain(core);
    EXPECT_EQ(call_sync(4, cancel.buffer()), std::vector<uint8_t>{0});
    EXPECT_EQ(post_inbox().next(7402),
              std::vector<uint8_t>{2}); // the relay ended and closed its sink
    EXPECT_EQ(post_inbox().next(7401), std::vector<uint8_t>{0});
    {
        std::lock_guard l(m);
        // Set under the lock and before stop(), so that a provider still waiting sees it and
        // returns false.
        release = true;
    }
    cv.notify_all();
    server.stop();
    t.join();
    bridge_core_handle_release(core);
}

} // namespace

namespace {

std::vector<uint8_t> xlsx_write_args(const std::string &description)
{
    WireWriter w;
    w.text(description);
    // No logo.
    w.none();
    return w.take();
}

std::vector<uint8_t> xlsx_read_args(const std::vector<uint8_t> &file)
{
    WireWriter w;
    w.bytes(file);
    return w.take();
}

TEST_F(BridgeExports, WorkbookWrittenThenReadBackThroughTheFunctionTable)
{
    call_async(79, 7501,
               xlsx_write_args(
                   R"({"sheets":[{"name":"Staff","columns":[{"header":"Name"},{"header":"Age"}],)"
                   R"("rows":[["Mona",31]]}]})"));
    auto written = post_inbox().next(7501);
    ASSERT_FALSE(written.empty());
    ASSERT_EQ(written[0], 0);
    WireReader w(written.data() + 1, written.size() - 1);
    const std::vector<uint8_t> file = w.bytes();
    ASSERT_GT(file.size(), 4u);
    // A workbook file is a zip archive, which starts with the letters PK.
    EXPECT_EQ(file[0], 'P');

    call_async(78, 7502, xlsx_read_args(file));
    auto read = post_inbox().next(7502);
    ASSERT_FALSE(read.empty());
    ASSERT_EQ(read[0], 0);
    WireReader r(read.data() + 1, read.size() - 1);
    // The headers come back as an ordinary first row, and 31 comes back as a number, not as text.
    EXPECT_EQ(r.text(), R"([{"name":"Staff","rows":[["Name","Age"],["Mona",31]]}])");
}

TEST_F(BridgeExports, WorkbookCallsAnswerValidationOnTheirArgument)
{
    struct Case
    {
        int32_t id;
        std::vector<uint8_t> args;
        const char *field;
        const char *detail;
    };
    // "0D627" is one digit short of a colour. Comma-separated text and an empty file get the same
    // answer, as neither shows a known format. The details are compared whole, so their wording is
    // part of the contract.
    const Case cases[] = {
        {79, xlsx_write_args("{"), "spec", "EOF while parsing an object at line 1 column 1"},
        {79, xlsx_write_args(R"({"palette":{"brand":"0D627"}})"), "spec", "not a colour: 0D627"},
        {78, xlsx_read_args({'a', ',', 'b'}), "file", "Cannot detect file format"},
        {78, xlsx_read_args({}), "file", "Cannot detect file format"},
    };
    int64_t port = 7510;
    for (const auto &c : cases) {
        // Each case takes the next port, from 7511 on, so one case cannot read another's answer.
        call_async(c.id, ++port, c.args);
        auto env = post_inbox().next(port);
        ASSERT_FALSE(env.empty());
        EXPECT_EQ(env[0], 1) << c.detail;
        WireReader r(env.data() + 1, env.size() - 1);
        EXPECT_EQ(r.i32(), 3); // validation
        EXPECT_EQ(r.text(), c.field);
        EXPECT_EQ(r.text(), c.detail);
    }
}

} // namespace
