// The floor, transfer and held-order mirrors: their rebuild, a booking's status on the tables,
// an unreadable value set aside once per content, and finished orders leaving the held mirror.
#include "core/facade/floor_mirror.h"
#include "core/facade/held_ops.h"
#include "core/ledger/store_open.h"

#include "base/time_rfc3339.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace velto::core;

namespace {

// Checks the mirrors kept as JSON text in the store: floor sections and tables, transfers and held
// orders. Tests seed a key with raw text, call the mirror function, then compare the stored text
// or the records parsed from it. The floor functions work under a store lock the caller already
// holds, so each test keeps that lock in its own block and lets it go before reading through the
// store again. Text that does not parse is expected under a second key derived from the first,
// which set_aside collects.
class FloorMirrorTest : public ::testing::Test
{
protected:
    void put(const std::string &key, const std::string &value)
    {
        ASSERT_TRUE(store->kv_put(key, value));
    }
    // A failed read and a missing key both give "<absent>", a text that no JSON value could be
    // mistaken for.
    std::string kv(const std::string &key)
    {
        auto value = store->kv_get(key);
        return value && *value ? **value : "<absent>";
    }
    std::vector<std::string> set_aside(const std::string &key)
    {
        auto l = store->lock();
        std::vector<std::string> texts;
        const auto kept = Store::kv_prefix_scan(l.db(), key + ":unreadable:");
        // A failed scan is recorded here, and the loop then runs over an empty list instead of
        // dereferencing an error.
        EXPECT_TRUE(kept);
        for (const auto &[k, v] : kept ? *kept : decltype(kept)::value_type{})
            texts.push_back(v);
        // Sorted by content, so callers need not know what follows the prefix in each key.
        std::sort(texts.begin(), texts.end());
        return texts;
    }
    std::shared_ptr<Store> store = *ledger::open_store("");
};

TEST_F(FloorMirrorTest, ARebuildStoresTheRecordsOrNothing)
{
    {
        auto l = store->lock();
        ASSERT_TRUE(floor_mirror_rebuild(l, "[]", "[]"));
    }
    EXPECT_EQ(kv("floor:sections"), "[]");
    EXPECT_EQ(kv("floor:tables"), "[]");
    // One bad record in either list, a section with a numeric id or a table with no id, fails the
    // whole rebuild, and the floor stored before stays.
    for (const auto &[sections, tables] :
         {std::pair{"[{\"id\":1}]", "[]"}, std::pair{"[]", "[{\"label\":\"no id\"}]"}}) {
        SCOPED_TRACE(std::string(sections) + tables);
        auto l = store->lock();
        auto rebuilt = floor_mirror_rebuild(l, sections, tables);
        ASSERT_FALSE(rebuilt);
        EXPECT_EQ(rebuilt.error().kind(), CoreError::Kind::internal);
    }
    EXPECT_EQ(kv("floor:sections"), "[]");
    EXPECT_EQ(kv("floor:tables"), "[]");
}

// b1 is shown on t1 and t3, and b2 on t2, which must come through each change untouched. A
// "no_show" takes the booking off its tables, where "seated" and "confirmed" only rewrite its
// status.
TEST_F(FloorMirrorTest, ABookingsStatusReachesOnlyTheTablesShowingIt)
{
    const std::string tables
        = R"([{"id":"t1","label":"A","next_booking":{"booking_id":"b1","status":"confirmed"}},)"
          R"({"id":"t2","label":"B","next_booking":{"booking_id":"b2","status":"confirmed"}},)"
          R"({"id":"t3","label":"C","next_booking":{"booking_id":"b1","status":"confirmed"}}])";
    struct Row
    {
        const char *status;
        std::optional<std::string> shown; // t1's and t3's booking status after; none when dropped
    } rows[] = {{"seated", "seated"}, {"confirmed", "confirmed"}, {"no_show", std::nullopt}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.status);
        // Written afresh for each row, because a status change alters the stored tables and a
        // "no_show" removes the booking the next row would need.
        put("floor:tables", tables);
        {
            auto l = store->lock();
            floor_booking_status_apply(l, "b1", row.status);
        }
        const auto after = *table_wire_from_json(kv("floor:tables"));
        // Positions 0 and 2 are t1 and t3: the update keeps the tables in their stored order.
        for (const int i : {0, 2}) {
            EXPECT_EQ(after[i].next_booking.has_value(), row.shown.has_value());
            if (row.shown && after[i].next_booking) {
                EXPECT_EQ(after[i].next_booking->status, *row.shown);
            }
        }
        ASSERT_TRUE(after[1].next_booking);
        EXPECT_EQ(after[1].next_booking->status, "confirmed");
    }
    // An unreadable floor is set aside and written as the empty floor.
    put("floor:tables", "{broken");
    {
        auto l = store->lock();
        floor_booking_status_apply(l, "b1", "seated");
    }
    EXPECT_EQ(kv("floor:tables"), "[]");
    EXPECT_EQ(set_aside("floor:tables"), std::vector<std::string>{"{broken"});
}

TEST_F(FloorMirrorTest, AnUnreadableMirrorIsSetAsideOncePerContent)
{
    put("held:mirror", "not json 1");
    // Each read succeeds although the mirror is unreadable, and five reads of the same text leave
    // one copy, so repeated reads do not fill the store.
    for (int read = 0; read < 5; ++read)
        ASSERT_TRUE(held_find(*store, "h"));
    EXPECT_EQ(set_aside("held:mirror"), std::vector<std::string>{"not json 1"});
    // Different unreadable text gets a copy of its own, and the earlier copy is not overwritten.
    put("held:mirror", "not json 2");
    ASSERT_TRUE(held_find(*store, "h"));
    EXPECT_EQ(set_aside("held:mirror"), (std::vector<std::string>{"not json 1", "not json 2"}));
    put("transfers:mirror", "[{]");
    ASSERT_TRUE(transfers_mirror_load(*store));
    ASSERT_TRUE(transfers_mirror_load(*store));
    EXPECT_EQ(set_aside("transfers:mirror"), std::vector<std::string>{"[{]"});
}

// An RFC 3339 time that many hours before now. The cast gives the time nanosecond ticks whatever
// unit the platform's system_clock counts in.
std::string time_ago(std::chrono::hours ago)
{
    const auto now
        = std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
    return velto::base::format_rfc3339(now - ago);
}

// Only "completed" and "discarded" orders age out, once their last change is more than a day old:
// 25 hours goes, 23 hours stays. Those rows sit an hour either side of the limit, so a slow run
// can't tip them over. Held and resumed orders stay even after 480 hours, and a finished order
// whose time can't be read is kept rather than lost.
TEST_F(FloorMirrorTest, FinishedOrdersLeaveTheHeldMirrorADayAfterTheirLastChange)
{
    struct Row
    {
        const char *id;
        const char *status;
        std::string updated_at;
        bool kept;
    } rows[] = {
        {"done-long-ago", "completed", time_ago(std::chrono::hours(25)), false},
        {"discarded-long-ago", "discarded", time_ago(std::chrono::hours(48)), false},
        {"done-lately", "completed", time_ago(std::chrono::hours(23)), true},
        {"held-long-ago", "held", time_ago(std::chrono::hours(480)), true},
        {"resumed-long-ago", "resumed", time_ago(std::chrono::hours(480)), true},
        {"done-unreadable-time", "completed", "yesterday", true},
    };
    std::vector<HeldWire> orders;
    for (const Row &row : rows) {
        HeldWire order;
        order.id = row.id;
        order.status = row.status;
        order.updated_at = row.updated_at;
        orders.push_back(order);
    }
    // Store and load are checked as a pair: the test does not say which of them drops the old
    // orders.
    ASSERT_TRUE(held_mirror_store(*store, orders));
    const auto kept = *held_mirror_load(*store);
    std::vector<std::string> ids;
    for (const HeldWire &order : kept)
        ids.push_back(order.id);
    std::vector<std::string> expected;
    for (const Row &row : rows)
        if (row.kept)
            expected.push_back(row.id);
    // Compares the order too: the orders that stay keep their sequence.
    EXPECT_EQ(ids, expected);
}

} // namespace
