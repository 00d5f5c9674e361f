// The stored list of table transfers: what reads, what each member becomes when absent or null,
// what is refused (and so reads as no list in the mirror), and the written form.
#include "core/sync/transfer.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

using namespace velto::core;

namespace {

// Feeds JSON text and parsed values to the transfer readers and compares the records, the refusals
// and the written text. The helper folds a read into one string, either "read" or the error's
// message, so a single table can hold accepted and refused lists alike. The text reader is
// expected to refuse a list for one bad record, the value reader to leave that record out and go
// on. The writer is checked against exact text and by reading its output back.
std::string transfer_refusal_of(std::string_view text)
{
    auto read = transfer_wire_from_json(text);
    return read ? std::string("read") : read.error().message();
}

TEST(TransferWireList, ReadsKeyedAndPositionalRecordsAndRefusesTheRest)
{
    // Unknown keys are ignored, but a known key given twice is refused. In the positional form
    // status is the tenth member, so nine elements fail and ten read; the two times after it may
    // be left off.
    const struct
    {
        const char *name;
        std::string text;
        const char *refusal; // the start of the refusal, or "read"
    } cases[] = {
        {"an empty list", " \n[]", "read"},
        {"only the required members",
         R"([{"id":"x","branch_id":"b","occupant_kind":"held_order","occupant_id":"h","status":"waiting","transfer_id":"ignored"}])",
         "read"},
        {"status null",
         R"([{"id":"x","branch_id":"b","occupant_kind":"k","occupant_id":"h","status":null}])",
         "invalid type: null, expected a string"},
        {"a note given twice",
         R"([{"id":"x","branch_id":"b","occupant_kind":"k","occupant_id":"h","status":"s","note":"n","note":"n"}])",
         "duplicate field `note`"},
        {"no status", R"([{"id":"x","branch_id":"b","occupant_kind":"k","occupant_id":"h"}])",
         "missing field `status`"},
        {"positional without status", R"([["x","b","k","h",null,null,null,null,null]])",
         "invalid length 9, expected struct TransferWire with 12 elements"},
        {"positional with its ten first", R"([["x","b","k","h",null,null,null,null,null,"s"]])",
         "read"},
        {"a second value after the list", "[] []", "trailing characters"},
        {"an object in place of a list", "{}", "invalid type: map, expected a sequence"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = transfer_refusal_of(c.text);
        // Searching backwards from position 0 can match just at the start, so a message may go on
        // after the expected words.
        EXPECT_EQ(got.rfind(c.refusal, 0), 0u) << got;
    }
}

TEST(TransferWireList, MissingTimesAreEmptyAndNoneIsWrittenAsNull)
{
    // Mixes an explicit null, optional members left out and both times left out, to show what each
    // becomes.
    auto read = transfer_wire_from_json(
        R"([{"id":"x","branch_id":"b","occupant_kind":"held_order","occupant_id":"h",)"
        R"("target_table_id":null,"note":"by \"door\"","status":"waiting"}])");
    ASSERT_TRUE(read) << read.error().message();
    ASSERT_EQ(read->size(), 1u);
    const auto &t = read->front();
    EXPECT_FALSE(t.target_table_id);
    EXPECT_EQ(t.note, std::optional<std::string>("by \"door\""));
    EXPECT_EQ(t.created_at, "");
    // Keys follow the record's field order, whatever the input's was. Absent and null optionals
    // both come out as null, while the times, being plain strings, come out empty.
    EXPECT_EQ(transfer_wire_list_to_json(*read),
              R"([{"id":"x","branch_id":"b","occupant_kind":"held_order","occupant_id":"h",)"
              R"("occupant_label":null,"from_table_id":null,"target_section_id":null,)"
              R"("target_table_id":null,"note":"by \"door\"","status":"waiting","created_at":"",)"
              R"("updated_at":""}])");
    // What is written reads back to the same list.
    EXPECT_EQ(*transfer_wire_from_json(transfer_wire_list_to_json(*read)), *read);
}

// The feed's rows are read one by one: what is not a transfer is dropped, the rest kept in order.
TEST(TransferWireList, TheFeedsRowsKeepEveryTransferThatReads)
{
    // An id of 42 is not a string, and created_at may be absent but not null. Nine elements stop
    // short of status, thirteen exceed the twelve members, and the unknown key in z does no harm.
    const std::vector<std::string> rows{
        R"({"id":"a","branch_id":"b","occupant_kind":"held_order","occupant_id":"h","status":"waiting"})",
        R"({"id":"no status","branch_id":"b","occupant_kind":"k","occupant_id":"h"})",
        R"({"id":42,"branch_id":"b","occupant_kind":"k","occupant_id":"h","status":"s"})",
        R"({"id":"null time","branch_id":"b","occupant_kind":"k","occupant_id":"h","status":"s","created_at":null})",
        R"(["ten","b","k","h",null,null,null,null,null,"s"])",
        R"(["nine","b","k","h",null,null,null,null,null])",
        R"(["thirteen","b","k","h",null,null,null,null,null,"s","","",""])",
        R"("a string")",
        "null",
        R"({"id":"z","branch_id":"b","occupant_kind":"open_ticket","occupant_id":"t","status":"fulfilled","extra":1})",
    };
    // Parsing throws on malformed text, so each row here is valid JSON and is dropped for its
    // shape alone.
    std::vector<boost::json::value> values;
    for (const auto &row : rows)
        values.push_back(boost::json::parse(row));
    std::vector<std::string> ids;
    for (const auto &wire : transfer_wires_from_values(values))
        ids.push_back(wire.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "ten", "z"}));
    EXPECT_TRUE(transfer_wires_from_values({}).empty());
}

} // namespace
