// The parity form of a till report: the fixed keys, the listed entries and the canonical times.
#include "core/ledger/parity.h"

#include <gtest/gtest.h>

using namespace velto::core;

namespace {

TEST(ParityMap, EmptyListsGiveTheFixedKeysAndAnEmptyMovementList)
{
    TillParityFacts facts;
    // Zero is set explicitly to show that a known amount of 0 reads "Some(0)", while a value that
    // was never set reads "None".
    facts.opening_cash_original = 0;
    const auto map = till_parity_map(facts);
    // The count covers the keys present without any payment or reconciliation entry, so a new
    // fixed key has to raise it. The movement list is one of them and is there even when empty.
    EXPECT_EQ(map.size(), 30u);
    EXPECT_EQ(map.at("cash_movements"), "");
    EXPECT_EQ(map.at("closed_at"), "");
    EXPECT_EQ(map.at("device_code"), "None");
    EXPECT_EQ(map.at("opening_cash_edit_reason"), "None");
    EXPECT_EQ(map.at("opening_cash_original"), "Some(0)");
    facts.opening_cash_original = -50;
    EXPECT_EQ(till_parity_map(facts).at("opening_cash_original"), "Some(-50)");
}

TEST(ParityMap, TimesCompareAsInstants)
{
    // The expected text is milliseconds since 1970 in UTC. 14:00 at +02:00 is 12:00 UTC, so it
    // gives the same number as the first case. Text that does not read as a time, like the one
    // with two zones, comes back unchanged.
    const std::pair<const char *, const char *> kCases[] = {
        {"2026-03-10T12:00:00Z", "1773144000000"},
        {"2026-03-10T14:00:00.000999+02:00", "1773144000000"}, // finer than a millisecond drops
        {"2026-03-10t12:00:00.5z", "1773144000500"},
        {"2026-03-10 12:00:00+00:00", "1773144000000"},
        {"1969-12-31T23:59:59Z", "-1000"},
        // The service's other spelling of a zero offset is the same instant.
        {"2026-03-10 12:00:00 UTC", "1773144000000"},
        {"2026-03-10T12:00:00.5utc", "1773144000500"},
        {"2026-03-10T12:00:00Z UTC", "2026-03-10T12:00:00Z UTC"},
        {"yesterday", "yesterday"},
        {"", ""},
    };
    for (const auto &[text, expected] : kCases)
        EXPECT_EQ(parity_time_text(text), expected) << text;
}

TEST(ParityMap, ListsAreCanonicalAndNeverMergeSilently)
{
    TillParityFacts a;
    // Listed out of time order: 11:00 at +01:00 is 10:00 UTC, two hours before the first entry, so
    // it comes first in the expected text.
    a.cash_movements = {{"float", "Mona", "2026-03-10T12:00:00Z", -500},
                        {"top|up;x\\", "Ali", "2026-03-10T11:00:00+01:00", 200}};
    a.payment_summary = {{"card:visa", 3, 900, false}};
    a.reconciliation = {{"cash", "Cash", "disagreed", 100, 120, "short \"5\"|x", true, false}};
    TillParityFacts b = a;
    std::swap(b.cash_movements[0], b.cash_movements[1]);
    const auto map = till_parity_map(a);
    EXPECT_EQ(map, till_parity_map(b));
    EXPECT_EQ(map.at("cash_movements"),
              "1773136800000|200|top\\|up\\;x\\\\|Ali;1773144000000|-500|float|Mona");
    EXPECT_EQ(map.at("method:card:visa"), "900 x3 cash=false");
    // The note is escaped twice. Quoting it for Some(...) turns each inner quote into backslash
    // and quote, then the field escape doubles that backslash and puts one before the bar.
    EXPECT_EQ(map.at("reconciliation:cash"),
              "true|120|disagreed|Some(100)|Some(\"short \\\\\"5\\\\\"\\|x\")|false");

    // A note that carries a separator is not the same as two fields.
    TillParityFacts c = a;
    // Unescaped, this and the next list would both end in "a|b|c" and compare equal.
    c.cash_movements = {{"a|b", "c", "t", 1}};
    TillParityFacts d = a;
    d.cash_movements = {{"a", "b|c", "t", 1}};
    EXPECT_NE(till_parity_map(c), till_parity_map(d));

    // The same method twice is a mismatch against its sum, not a quiet replacement.
    TillParityFacts twice = a;
    twice.payment_summary = {{"cash", 1, 100, true}, {"cash", 1, 100, true}};
    TillParityFacts once = a;
    once.payment_summary = {{"cash", 1, 100, true}};
    EXPECT_NE(till_parity_map(twice).at("method:cash"), till_parity_map(once).at("method:cash"));
    // Both entries are kept side by side behind a "duplicate:" mark, so the value cannot equal a
    // single line of 200 x2 either.
    EXPECT_EQ(till_parity_map(twice).at("method:cash"),
              "duplicate:100 x1 cash=true&100 x1 cash=true");
}

TEST(ParityMap, OptionalTextsEscapeOnlyWhatTheyMust)
{
    TillParityFacts facts;
    // Only the quotes and control characters change; the Arabic letters stay as they are. The \x01
    // must remain last, since a hex escape in C++ swallows any hex digits after it.
    facts.opening_cash_edit_reason = "قال \"لا\"\t\n\x01";
    EXPECT_EQ(till_parity_map(facts).at("opening_cash_edit_reason"),
              "Some(\"قال \\\"لا\\\"\\t\\n\\u0001\")");
}

} // namespace
