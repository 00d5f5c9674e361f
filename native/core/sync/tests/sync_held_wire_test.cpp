// The stored list of held orders: what reads, what each member becomes when absent, what is
// refused (the whole list with it), and the written form the mirror keeps.
#include "core/sync/held_wire.h"

#include <gtest/gtest.h>

using namespace velto::core;

namespace {

// The three required members without their braces, so a case can append more members after a
// leading comma or leave the record as it is.
const std::string kCore = R"("id":"h1","branch_id":"b","status":"held")";

// Folds both outcomes into one string: "read" when the whole list was accepted, otherwise the
// error's message.
std::string refusal_of(const std::string &text)
{
    auto read = held_wire_from_json(text);
    return read ? std::string("read") : read.error().message();
}

TEST(HeldWireList, ReadsWhatTheMirrorHoldsAndRefusesTheRest)
{
    // Cases hold the text and not the result, so parsing happens in the loop under the case's
    // name. Revision has two separate refusals: 1.0 is the wrong type, while 9223372036854775808,
    // one past the largest signed 64-bit value, is an integer out of range. In the array form the
    // status is the seventh element, so six elements are too few, and the members after it may be
    // left out.
    const struct
    {
        const char *name;
        std::string text;
        const char *refusal; // the start of the refusal, or "read"
    } cases[] = {
        {"only the required members", "[{" + kCore + "}]", "read"},
        {"no status", R"([{"id":"h1","branch_id":"b"}])", "missing field `status`"},
        {"no branch", R"([{"id":"h1","status":"held"}])", "missing field `branch_id`"},
        {"revision as 1.0", "[{" + kCore + R"(,"revision":1.0}])", "invalid type"},
        {"revision past i64", "[{" + kCore + R"(,"revision":9223372036854775808}])",
         "invalid value"},
        {"name null", "[{" + kCore + R"(,"name":null}])", "invalid type: null, expected a string"},
        {"a cart of any kind", "[{" + kCore + R"(,"cart":[1,"x",2.5]}])", "read"},
        {"a repeated key", "[{" + kCore + R"(,"name":"a","name":"a"}])", "duplicate field `name`"},
        {"one bad record of two", "[{" + kCore + R"(},{"id":"h2"}])", "missing field `branch_id`"},
        {"positional to the status", R"([["h1","b",null,null,"n",null,"held"]])", "read"},
        {"positional short of the status", R"([["h1","b",null,null,"n",null]])",
         "invalid length 6"},
        {"a second value after the list", "[] []", "trailing characters"},
        {"an object in place of a list", "{}", "invalid type: map, expected a sequence"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = refusal_of(c.text);
        // Compares only the start of the message, which leaves the rest of its wording free. The
        // full text is printed on failure.
        EXPECT_EQ(got.rfind(c.refusal, 0), 0u) << got;
    }
}

TEST(HeldWireList, AbsentMembersTakeTheirDefaultsAndTheWrittenFormReadsBack)
{
    // The first record has only the required members and an unknown one; the second fills several
    // optional ones, in an order that is not the written one.
    auto read = held_wire_from_json(
        "[{" + kCore
        + R"(,"extra":{"x":1}},{"id":"h2","branch_id":"b","status":"resumed",)"
          R"("cart":{"note":"n","lines":[{"qty":2,"price":1.5}]},"revision":3,)"
          R"("claimed_by_device":"d2","created_by":"u1","created_by_name":"Mona"}])");
    ASSERT_TRUE(read) << read.error().message();
    // Guards the indexing below, which does no bounds check of its own.
    ASSERT_EQ(read->size(), 2u);
    const auto &plain = (*read)[0];
    EXPECT_EQ(plain.name, "");
    // An absent cart is held as a JSON null, not as an empty object, and is written as null too.
    EXPECT_TRUE(plain.cart.is_null());
    EXPECT_EQ(plain.revision, 0);
    EXPECT_EQ(plain.created_at, "");
    // Absent stays distinct from an empty string here, unlike name and created_at, and this is
    // what lets the writer leave the member out.
    EXPECT_EQ(plain.created_by, std::nullopt);
    const std::string written = held_wires_to_json(*read);
    // The creator is left out while absent; the other optionals are null; the cart's keys in
    // byte order, its numbers as they came.
    EXPECT_EQ(
        written,
        R"([{"id":"h1","branch_id":"b","table_id":null,"table_label":null,"name":"",)"
        R"("cart":null,"status":"held","device_id":null,"claimed_by_device":null,"revision":0,)"
        R"("created_at":"","updated_at":""},)"
        R"({"id":"h2","branch_id":"b","table_id":null,"table_label":null,"name":"",)"
        R"("cart":{"lines":[{"price":1.5,"qty":2}],"note":"n"},"status":"resumed",)"
        R"("device_id":null,"claimed_by_device":"d2","revision":3,"created_at":"",)"
        R"("updated_at":"","created_by":"u1","created_by_name":"Mona"}])");
    // Reading the written text covers both forms of absence, the null members and the omitted
    // creator. Each must give back the same value, or the records would differ.
    auto again = held_wire_from_json(written);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *read);
    // A second writing must match the first byte for byte, so reading and storing again does not
    // alter the text.
    EXPECT_EQ(held_wires_to_json(*again), written);
}

} // namespace
