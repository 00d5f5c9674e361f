#include "mock/packed_row.h"

#include "mock/seed.h"
#include "mock/seed_history.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace velto::mock {
namespace {

namespace json = boost::json;

TEST(MockPackedRowTest, EverySeededOrderUnpacksToTheSameText)
{
    const auto history = MockSeed::History::build(MockSeed::nowMs(), 4, true);
    ASSERT_EQ(history->orderRows.size(), history->orders.size());
    for (std::size_t i = 0; i < history->orders.size(); ++i) {
        const json::object row = history->orderJson(history->orders[i]);
        const MockPackedRowRef &packed = history->orderRows[i];
        // Byte for byte, keys in the same order.
        ASSERT_EQ(json::serialize(packed->unpack()), json::serialize(row)) << i;
        ASSERT_EQ(packed->id(), row.at("id").get_string()) << i;
        // Under two fifths of even the row's text, let alone its object.
        ASSERT_LT(packed->bytes() * 5, json::serialize(row).size() * 2) << i;
    }
}

TEST(MockPackedRowTest, ValuesKeepTheirKindOrderAndText)
{
    // Each row: its text, which must come back as it is.
    const char *const rows[] = {
        R"({})",
        R"({"id":"a","z":1,"a":2})", // key order is the row's, not sorted
        R"({"small":-128,"edge":127,"past":128,"neg":-129,"i32":2147483647,"i64":2147483648})",
        R"({"min":-9223372036854775808,"u":18446744073709551615,"d":5E0,"f":1.4E-1})",
        R"({"t":true,"f":false,"n":null,"e":"","uni":"شاي بالنعناع ☕"})",
        R"({"legs":[{"amount":1,"method":"cash"},[],[[null]],{}],"empty":[]})",
        R"({"nested":{"deeper":{"id":"not the row's"}}})",
    };
    for (const char *text : rows) {
        const json::object row = json::parse(text).as_object();
        const MockPackedRowRef packed = MockPackedRow::pack(row);
        const json::object back = packed->unpack();
        EXPECT_EQ(json::serialize(back), json::serialize(row)) << text;
        // The kinds, not only the text: 5.0 stays a double, a big unsigned stays unsigned.
        EXPECT_EQ(back, row) << text;
    }
    EXPECT_EQ(MockPackedRow::pack(json::parse(R"({"x":1,"id":"b-1"})").as_object())->id(), "b-1");
    EXPECT_EQ(MockPackedRow::pack(json::parse(R"({"id":7})").as_object())->id(), "");
}

TEST(MockPackedRowTest, ManyNewTextsUnderOneKeyStillComeBack)
{
    // Past the point where a key's fresh texts stop being interned, and texts too long to be kept
    // in the row.
    std::vector<MockPackedRowRef> packed;
    std::vector<std::string> texts;
    for (int i = 0; i < 300; ++i) {
        texts.push_back("ref-" + std::to_string(i) + (i % 50 == 0 ? std::string(400, 'x') : ""));
        packed.push_back(MockPackedRow::pack(json::object{{"ref", texts.back()}, {"kind", "a"}}));
    }
    for (int i = 0; i < 300; ++i) {
        const json::object back = packed[std::size_t(i)]->unpack();
        ASSERT_EQ(back.at("ref").get_string(), texts[std::size_t(i)]) << i;
        ASSERT_EQ(back.at("kind").get_string(), "a") << i;
    }
}

TEST(MockPackedRowTest, OnlyTheAskedKeysComeBackInTheRowsOrder)
{
    const MockPackedRowRef wide = MockPackedRow::pack(
        json::parse(R"({"id":"w","status":"paid","total":5,"legs":[{"m":"cash"}],"note":null})")
            .as_object());
    const MockPackedRowRef narrow
        = MockPackedRow::pack(json::parse(R"({"status":"void","id":"n"})").as_object());
    struct Case
    {
        const MockPackedRowRef *row;
        std::vector<std::string_view> keys;
        const char *expected;
    };
    const Case cases[] = {
        {&wide, {"total", "id"}, R"({"id":"w","total":5})"},
        {&wide, {"legs", "missing"}, R"({"legs":[{"m":"cash"}]})"},
        {&narrow, {"total", "id"}, R"({"id":"n"})"},
        {&wide, {"status"}, R"({"status":"paid"})"},
        {&wide, {"note"}, R"({"note":null})"},
        {&narrow, {"status"}, R"({"status":"void"})"},
        {&wide, {}, R"({})"},
    };
    // Twice over, and each list also asked from one reused place: a list is told by its keys,
    // not by where it lies.
    for (int round = 0; round < 2; ++round) {
        for (const Case &c : cases) {
            EXPECT_EQ(json::serialize((*c.row)->unpackOnly(c.keys)), c.expected) << c.expected;
            std::array<std::string_view, 2> reused{};
            std::copy(c.keys.begin(), c.keys.end(), reused.begin());
            EXPECT_EQ(json::serialize((*c.row)->unpackOnly(
                          std::span<const std::string_view>(reused.data(), c.keys.size()))),
                      c.expected)
                << c.expected;
        }
    }
}

TEST(MockPackedRowTest, RowsPackedOnSeveralThreadsAtOnceComeBack)
{
    // Each thread meets keys, shapes and texts the others met too, some first on its own, and a
    // key whose texts are all new: each row unpacks to what it was packed from.
    constexpr int kThreads = 4;
    constexpr int kRows = 600;
    const auto rowOf = [](int thread, int i) {
        json::object row;
        row["id"] = "row-" + std::to_string(thread) + "-" + std::to_string(i);
        row["shared"] = "text-" + std::to_string(i % 40);
        if (i % 3 == 0)
            row["sometimes"] = "t" + std::to_string((i + thread) % 7);
        row["n"] = i;
        return row;
    };
    std::vector<std::vector<MockPackedRowRef>> packed(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRows; ++i)
                packed[std::size_t(t)].push_back(MockPackedRow::pack(rowOf(t, i)));
        });
    for (std::thread &thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kRows; ++i)
            ASSERT_EQ(json::serialize(packed[std::size_t(t)][std::size_t(i)]->unpack()),
                      json::serialize(rowOf(t, i)))
                << t << " " << i;
}

} // namespace
} // namespace velto::mock
