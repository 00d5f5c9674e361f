// The stored floor: what reads, what each member becomes when absent or null, what refuses the
// whole list, and the written form the mirror keeps.
#include "core/sync/floor_wire.h"

#include <gtest/gtest.h>

using namespace velto::core;

namespace {

// Takes the reader as a template parameter because the table and section readers return different
// result types. Both give "read" on success and the error's message otherwise, so one column of
// strings can hold either outcome.
template<class Read> std::string refusal_of(Read read, const std::string &text)
{
    auto got = read(text);
    return got ? std::string("read") : got.error().message();
}

TEST(FloorWireLists, ReadWhatTheMirrorHoldsAndRefuseTheRest)
{
    // Each lambda fixes which reader parses the text, so a case differs from its neighbour only in
    // the JSON it passes.
    const auto tables = [](const std::string &t) { return table_wire_from_json(t); };
    const auto sections = [](const std::string &t) { return section_wire_from_json(t); };
    // The refusals are worked out while this array is built, before the loop starts. Two pairs
    // show where a limit falls: the position 120 reads where a decimal is kept, but an ordering of
    // 4.0 is refused; a row given as an array reads with three elements, since the label is the
    // third, and fails with two.
    const struct
    {
        const char *name;
        std::string got;
        const char *refusal; // the start of the refusal, or "read"
    } cases[] = {
        {"a section with its two", refusal_of(sections, R"([{"id":"s","name":"Hall"}])"), "read"},
        {"a section without a name", refusal_of(sections, R"([{"id":"s"}])"),
         "missing field `name`"},
        {"an ordering of 4.0", refusal_of(sections, R"([{"id":"s","name":"n","ordering":4.0}])"),
         "invalid type"},
        {"a table with its two", refusal_of(tables, R"([{"id":"t","label":"T1"}])"), "read"},
        {"a table without a label", refusal_of(tables, R"([{"id":"t"}])"), "missing field `label`"},
        {"a whole number position", refusal_of(tables, R"([{"id":"t","label":"T","pos_x":120}])"),
         "read"},
        {"a status null", refusal_of(tables, R"([{"id":"t","label":"T","status":null}])"),
         "invalid type: null, expected a string"},
        {"a hint without its booking",
         refusal_of(tables, R"([{"id":"t","label":"T","next_booking":{"status":"confirmed"}}])"),
         "missing field `booking_id`"},
        {"a hint's party size null",
         refusal_of(
             tables,
             R"([{"id":"t","label":"T","next_booking":{"booking_id":"b","party_size":null}}])"),
         "invalid type: null"},
        {"one bad table of two", refusal_of(tables, R"([{"id":"t","label":"T"},{"id":"u"}])"),
         "missing field `label`"},
        {"a repeated key", refusal_of(tables, R"([{"id":"t","label":"T","label":"T"}])"),
         "duplicate field `label`"},
        {"positional to the label", refusal_of(tables, R"([["t",null,"T"]])"), "read"},
        {"positional short of the label", refusal_of(tables, R"([["t",null]])"),
         "invalid length 2"},
        {"text after the list", refusal_of(tables, "[] x"), "trailing characters"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // rfind with position 0 can match only at the very start, so this is a prefix test. The
        // tail of a message may change without failing a case, but its opening words may not.
        EXPECT_EQ(c.got.rfind(c.refusal, 0), 0u) << c.got;
    }
}

TEST(FloorWireLists, AbsentMembersTakeTheirDefaultsAndTheWrittenFormReadsBack)
{
    // The input mixes an unknown member, an explicit null, an integer for a decimal and a booking
    // that lacks its party size while the table itself has one.
    auto read = table_wire_from_json(
        R"([{"id":"t","label":"T1","extra":[1],"section_id":null,"pos_x":120,"rotation":-7.5,)"
        R"("next_booking":{"booking_id":"b","status":"confirmed"},"party_size":4}])");
    ASSERT_TRUE(read) << read.error().message();
    // Must stop the test on a wrong size, since front() on an empty list is undefined.
    ASSERT_EQ(read->size(), 1u);
    const auto &t = read->front();
    EXPECT_TRUE(t.is_active); // nothing said: active
    EXPECT_EQ(t.section_id, std::nullopt);
    // The table's own party_size of 4 must not leak into the booking inside it, which falls back
    // to 0.
    EXPECT_EQ(t.next_booking->party_size, 0);
    const std::string written = table_wires_to_json(*read);
    // Writing normalises: 120 comes back as 120.0, the unknown member is gone, defaulted members
    // are spelled out and the absent seated_at becomes null.
    EXPECT_EQ(written,
              R"([{"id":"t","section_id":null,"label":"T1","seats":0,"shape":"","status":"",)"
              R"("pos_x":120.0,"pos_y":0.0,"width":0.0,"height":0.0,"rotation":-7.5,)"
              R"("is_active":true,"next_booking":{"booking_id":"b","status":"confirmed",)"
              R"("guest_name":"","party_size":0,"starts_at":"","ends_at":"","held_from":""},)"
              R"("seated_at":null,"party_size":4}])");
    auto again = table_wire_from_json(written);
    // Equal values alone would not show that the text is stable, so the second writing is compared
    // as well.
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *read);
    EXPECT_EQ(table_wires_to_json(*again), written);
    // The input gives name before id, yet the output has id first: the order is the writer's own.
    EXPECT_EQ(section_wires_to_json(*section_wire_from_json(R"([{"name":"Hall","id":"s"}])")),
              R"([{"id":"s","name":"Hall","ordering":0,"canvas_w":0,"canvas_h":0}])");
    EXPECT_EQ(table_wires_to_json({}), "[]");
}

} // namespace
