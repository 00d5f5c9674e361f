/*
 * Pins the observable form of CoreError: the text each variant displays, its index, its readers
 * and its value semantics. A table compares display() with whole strings, since a changed colon or
 * slash would alter the text callers see. The other tests build errors through the same factories
 * and check their parts, the named shortcuts and a copy whose source is gone.
 */
#include "core/error.h"

#include <gtest/gtest.h>

using velto::core::CoreError;

TEST(CoreErrorDisplay, EachVariantHasItsExactTextForm)
{
    struct Row
    {
        const char *name;
        CoreError error;
        const char *text;
    } rows[] = {
        {"offline", CoreError::offline("connect failed"), "offline: connect failed"},
        {"auth", CoreError::auth("TOKEN_EXPIRED"), "auth required: TOKEN_EXPIRED"},
        {"forbidden joins code and message with one slash",
         CoreError::forbidden("NO_CAP", "denied"), "forbidden: NO_CAP/denied"},
        {"invalid", CoreError::invalid("branch_id", "session has no branch"),
         "invalid: branch_id: session has no branch"},
        // The empty field still leaves its colon and blank.
        {"invalid without a field", CoreError::invalid("", "bad"), "invalid: : bad"},
        // The message of a server error is never part of its text form.
        {"server shows status and code only",
         CoreError::server(404, "Not Found", "the order is gone"), "server 404: Not Found"},
        {"transient", CoreError::transient("Service Unavailable"),
         "transient: Service Unavailable"},
        {"internal", CoreError::internal("db: disk I/O error"), "internal: db: disk I/O error"},
        {"an empty message prints the prefix alone", CoreError::offline(""), "offline: "},
    };
    // The trace names the row in a failure, and EXPECT lets the remaining rows run.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.error.display(), row.text);
    }
}

TEST(CoreErrorValue, VariantIndexFollowsTheBridgeOrderAndReadersNameTheParts)
{
    // The indexes are written out as numbers so that reordering the variants fails here, even
    // where the code still compiles.
    EXPECT_EQ(CoreError::offline("").variant_index(), 0);
    EXPECT_EQ(CoreError::auth("").variant_index(), 1);
    EXPECT_EQ(CoreError::forbidden("", "").variant_index(), 2);
    EXPECT_EQ(CoreError::invalid("", "").variant_index(), 3);
    EXPECT_EQ(CoreError::server(400, "", "").variant_index(), 4);
    EXPECT_EQ(CoreError::transient("").variant_index(), 5);
    EXPECT_EQ(CoreError::internal("").variant_index(), 6);

    const CoreError server = CoreError::server(409, "TABLE_TAKEN", "Taken");
    EXPECT_EQ(server.error_code(), "TABLE_TAKEN");
    EXPECT_EQ(server.message(), "Taken");
    const CoreError forbidden = CoreError::forbidden("api", "no");
    EXPECT_EQ(forbidden.error_code(), "api");
    EXPECT_EQ(forbidden.message(), "no");
    // The shortcuts are ordinary errors with fixed parts: equality here compares with the auth
    // error built by hand.
    EXPECT_EQ(CoreError::not_signed_in(), CoreError::auth("not signed in"));
    EXPECT_EQ(CoreError::no_organization().field(), "org_id");
    EXPECT_EQ(CoreError::no_branch().display(), "invalid: branch_id: session has no branch");
}

TEST(CoreErrorValue, ACopyOutlivesTheOriginal)
{
    // 40 characters exceed the inline buffer of the common std::string implementations, so the
    // texts live on the heap and a copy that merely pointed at them would be left dangling by
    // reset().
    auto original = std::make_unique<CoreError>(
        CoreError::forbidden(std::string(40, 'c'), std::string(40, 'm')));
    const CoreError copy = *original;
    original.reset();
    EXPECT_EQ(copy.display(), "forbidden: " + std::string(40, 'c') + "/" + std::string(40, 'm'));
}
