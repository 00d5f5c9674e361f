/*
 * Checks the base helpers for text, hashes, UUIDs, date-times and files against fixed inputs and
 * outputs. Most groups pair accepted forms with near misses that must be refused, so they mark
 * where each parser draws its line. Hash results are compared with known vectors in hex. The file
 * test runs the same kind of calls on a directory under the system's temporary path and on an
 * in-memory store, and removes the directory at its end.
 */
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "base/crypto_hash.h"
#include "base/files.h"
#include "base/text_utf8.h"
#include "base/time_rfc3339.h"
#include "base/uuid.h"

namespace velto::base {
namespace {

TEST(TextUtf8, ValidationAndUtf16Units)
{
    EXPECT_TRUE(is_valid_utf8("abc \xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xf0\x9f\x98\x80"));
    // C0 AF is an overlong form of the slash, which UTF-8 forbids even though the bits would
    // decode.
    EXPECT_FALSE(is_valid_utf8("\xc0\xaf"));
    EXPECT_FALSE(is_valid_utf8("\xed\xa0\x80")); // an encoded surrogate
    EXPECT_FALSE(is_valid_utf8("abc\xe2\x82"));  // cut short
    EXPECT_EQ(utf16_length("abc"), 3u);
    EXPECT_EQ(utf16_length("\xc3\xa9"), 1u);
    // A code point above U+FFFF takes a surrogate pair, hence 2 for one character of four bytes.
    EXPECT_EQ(utf16_length("\xf0\x9f\x98\x80"), 2u);
    // The stray byte FF counts as one unit, the same as the U+FFFD that would replace it.
    EXPECT_EQ(utf16_length("a\xffz"), 3u);
}

// ASCII runs are copied whole and the bytes between them decoded: each invalid sequence, wherever
// it sits between, before or after the runs, becomes one U+FFFD and nothing else is lost.
TEST(TextUtf8, ReplacesInvalidSequencesAndKeepsTheRest)
{
    // Some literals are split after a hex escape because the escape takes in every hex digit that
    // follows: "\xff" joined to "cd" would be one escape, not three bytes. C0 can start no
    // sequence, so C0 AF gives two replacements, while the unfinished but well begun E2 82 gives
    // one.
    const struct
    {
        const char *name;
        std::string_view bytes;
        std::string_view valid;
    } rows[] = {
        {"ASCII only", "application/json; charset=utf-8", "application/json; charset=utf-8"},
        {"empty", "", ""},
        {"a NUL is kept", std::string_view("a\0b", 3), std::string_view("a\0b", 3)},
        {"multi-byte between runs",
         "a\xc3\xa9"
         "b\xf0\x9f\x98\x80"
         "c",
         "a\xc3\xa9"
         "b\xf0\x9f\x98\x80"
         "c"},
        {"a stray byte between runs",
         "ab\xff"
         "cd",
         "ab\xef\xbf\xbd"
         "cd"},
        {"an overlong form first",
         "\xc0\xaf"
         "ok",
         "\xef\xbf\xbd\xef\xbf\xbd"
         "ok"},
        {"cut short at the end", "abc\xe2\x82", "abc\xef\xbf\xbd"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(to_valid_utf8(row.bytes), row.valid);
    }
}

TEST(TextUtf8, TrimsUnicodeWhiteSpaceOnly)
{
    // NBSP, ideographic space, line separator and tabs around; a zero-width space is not white.
    EXPECT_EQ(trim_white_space("\xc2\xa0\t\xe3\x80\x80 a b\xe2\x80\xa8\n"), "a b");
    EXPECT_EQ(trim_white_space("\xe2\x80\x8b"
                               "a"),
              "\xe2\x80\x8b"
              "a");
    EXPECT_EQ(trim_white_space(" \x85 "), "\x85"); // a lone byte 0x85 is not U+0085
    EXPECT_EQ(trim_white_space("\xc2\x85x\xc2\x85"), "x");
    EXPECT_EQ(trim_white_space("   "), "");
    // The ASCII variant stops at the no-break space in front, and therefore keeps the blank after
    // it too.
    EXPECT_EQ(trim_ascii_white_space("\xc2\xa0 a \r\n"), "\xc2\xa0 a");
}

TEST(TextUtf8, LowerCase)
{
    EXPECT_EQ(to_lower("ABC \xc3\x89T\xc3\x89"), "abc \xc3\xa9t\xc3\xa9");
    // A capital sigma at the end of a word becomes U+03C2 and not U+03C3, so lower-casing has to
    // look at the neighbouring letters.
    EXPECT_EQ(to_lower("\xce\x9f\xce\xa3"), "\xce\xbf\xcf\x82"); // final sigma
    // Arabic letters have no case and come back unchanged.
    EXPECT_EQ(to_lower("\xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a"), "\xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a");
    // One code point becomes two, i and a combining dot above, so the result may hold more
    // characters than the input.
    EXPECT_EQ(to_lower("\xc4\xb0"), "i\xcc\x87"); // dotted capital I, locale-independent
    // Invalid input is repaired on the way: FF comes out as U+FFFD.
    EXPECT_EQ(to_lower("A\xff"), "a\xef\xbf\xbd");
}

TEST(Crypto, Sha256AndHmacVectors)
{
    EXPECT_EQ(to_hex(sha256("")),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(to_hex(sha256("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // RFC 4231 test case 2.
    EXPECT_EQ(to_hex(hmac_sha256("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // RFC 4231 test case 6: a key longer than the block is hashed first.
    EXPECT_EQ(to_hex(hmac_sha256(std::string(131, '\xaa'),
                                 "Test Using Larger Than Block-Size Key - Hash Key First")),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
    // The empty key is allowed.
    EXPECT_EQ(to_hex(hmac_sha256("", "")),
              "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
    EXPECT_TRUE(constant_time_equal("abc", "abc"));
    EXPECT_FALSE(constant_time_equal("abc", "abd"));
    // Refused for its odd number of digits; the next one for characters that are not hex digits.
    EXPECT_FALSE(from_hex("abc"));
    EXPECT_FALSE(from_hex("zz"));
    EXPECT_EQ(*from_hex("0aFf"), (std::vector<std::uint8_t>{0x0a, 0xff}));
}

TEST(Uuid, FourTextFormsAndVersion4)
{
    const auto id = Uuid::parse("67E55044-10B1-426F-9247-BB680E5FE0C8");
    ASSERT_TRUE(id);
    EXPECT_EQ(id->hyphenated(), "67e55044-10b1-426f-9247-bb680e5fe0c8");
    EXPECT_EQ(id->simple(), "67e5504410b1426f9247bb680e5fe0c8");
    EXPECT_EQ(id->braced(), "{67e55044-10b1-426f-9247-bb680e5fe0c8}");
    EXPECT_EQ(id->urn(), "urn:uuid:67e55044-10b1-426f-9247-bb680e5fe0c8");
    // Each written form has to parse back to the same id.
    for (const std::string &form : {id->simple(), id->braced(), id->urn()})
        EXPECT_EQ(Uuid::parse(form), id) << form;
    // The near misses include a digit too few, an underscore for a hyphen, a brace left open and
    // the letter g. The last one shows that the urn prefix goes with the hyphenated form only.
    for (const char *bad :
         {"67e55044-10b1-426f-9247-bb680e5fe0c", "67e55044_10b1-426f-9247-bb680e5fe0c8",
          "{67e55044-10b1-426f-9247-bb680e5fe0c8", "67e5504410b1426f9247bb680e5fe0cg", "",
          "urn:uuid:67e5504410b1426f9247bb680e5fe0c8"})
        EXPECT_FALSE(Uuid::parse(bad)) << bad;
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        auto v4 = Uuid::new_v4();
        ASSERT_TRUE(v4);
        EXPECT_EQ(v4->version(), 4);
        // The top two bits of byte 8 hold the variant and must be binary 10, so the byte lies
        // between 80 and BF in hex.
        EXPECT_EQ(v4->bytes()[8] & 0xC0, 0x80);
        seen.insert(v4->hyphenated());
    }
    EXPECT_EQ(seen.size(), 50u);
}

TEST(Rfc3339, WritesTheThreeOffsetForms)
{
    const auto dt = parse_rfc3339("2026-12-15T18:53:54.12+02:00");
    ASSERT_TRUE(dt);
    EXPECT_EQ(dt->offset_minutes, 120);
    // The fraction .12 is written as .120. Keep leaves the local time at 18:53, while the two UTC
    // forms move it back by the 120 minutes to 16:53.
    EXPECT_EQ(format_rfc3339(*dt, Offset::Keep), "2026-12-15T18:53:54.120+02:00");
    EXPECT_EQ(format_rfc3339(*dt, Offset::Utc), "2026-12-15T16:53:54.120+00:00");
    EXPECT_EQ(format_rfc3339(*dt, Offset::UtcZ), "2026-12-15T16:53:54.120Z");
    EXPECT_EQ(format_rfc3339(dt->instant, Offset::Utc, Fraction::Seconds),
              "2026-12-15T16:53:54+00:00");
    struct Row
    {
        const char *in;
        const char *utc;
    };
    // Lower-case t and z and a blank between date and time are accepted. Fractions come out in
    // three, six or nine digits, and a tenth digit is dropped. Offsets can move the date: midnight
    // on 29 February at +14:00 is 10:00 on the 28th in UTC.
    const Row rows[] = {
        {"2026-12-15T16:53:54Z", "2026-12-15T16:53:54+00:00"},
        {"2026-12-15 16:53:54.000001z", "2026-12-15T16:53:54.000001+00:00"},
        {"2026-12-15t16:53:54.1234567891-00:30", "2026-12-15T17:23:54.123456789+00:00"},
        {"2024-02-29T00:00:00+14:00", "2024-02-28T10:00:00+00:00"},
        {"1969-12-31T23:59:59.5Z", "1969-12-31T23:59:59.500+00:00"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.in);
        const auto parsed = parse_rfc3339(row.in);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(format_rfc3339(*parsed, Offset::Utc), row.utc);
    }
    // The refusals cover, among others, a missing offset, 29 February in a year that is not a leap
    // year, hour 24, a dot without digits, an offset without its colon, a trailing blank and
    // second 60.
    for (const char *bad : {"2026-12-15T16:53:54", "2023-02-29T00:00:00Z", "2026-12-15T24:00:00Z",
                            "2026-12-15T16:53:54.Z", "2026-12-15T16:53:54+0200",
                            "2026-12-15T16:53:54Z ", "2026-1-15T16:53:54Z", "2026-12-15T16:53:60Z"})
        EXPECT_FALSE(parse_rfc3339(bad)) << bad;
    EXPECT_EQ(to_unix_millis(parse_rfc3339("1970-01-01T00:00:00.0019Z")->instant), 1);
    // The instant lies 0.1 ms before 1970 and gives -1, so rounding goes down and not towards
    // zero.
    EXPECT_EQ(to_unix_millis(parse_rfc3339("1969-12-31T23:59:59.9999Z")->instant), -1);
}

TEST(Rfc3339, TheWordUtcMayStandForTheOffsetWhereAsked)
{
    const auto z = parse_rfc3339("2025-02-28T22:00:00Z");
    // The word may be in any case and may follow one blank or none. Two blanks, or a Z before the
    // word, are refused below.
    for (const char *text : {"2025-02-28 22:00:00 UTC", "2025-02-28 22:00:00 utc",
                             "2025-02-28t22:00:00UtC", "2025-02-28T22:00:00Z"})
        EXPECT_EQ(parse_rfc3339_or_utc_word(text), z) << text;
    for (const char *bad :
         {"2025-02-28 22:00:00  UTC", "2025-02-28 22:00:00Z UTC", "2025-02-28 UTC", "UTC",
          "2025-02-28 22:00:00 GMT", "2025-02-28 22:00:00"})
        EXPECT_FALSE(parse_rfc3339_or_utc_word(bad)) << bad;
    // The plain reader stays as strict as it was.
    EXPECT_FALSE(parse_rfc3339("2025-02-28 22:00:00 UTC"));
}

TEST(Rfc3339, DateTimesBeyondTheNanosecondRangeAreNone)
{
    // Nanoseconds since 1970 in 64 bits end in 1677 and 2262: a year past them wrapped into
    // another instant.
    for (const char *far : {"9999-12-31T23:59:59Z", "0001-01-01T00:00:00Z", "2262-04-12T00:00:00Z",
                            "1677-09-21T00:00:00Z"})
        EXPECT_FALSE(parse_rfc3339(far)) << far;
    // These are the largest and smallest signed 64-bit counts: 2^63 - 1 nanoseconds is
    // 9223372036.854775807 seconds, and both ends are still accepted.
    for (const char *near : {"2262-04-11T23:47:16.854775807Z", "1677-09-21T00:12:43.145224192Z"})
        EXPECT_TRUE(parse_rfc3339(near)) << near;
}

TEST(Rfc3339, ZonesByExactName)
{
    // The match is case-sensitive, and an unknown name gives a null pointer that callers have to
    // check.
    EXPECT_NE(find_zone("Africa/Cairo"), nullptr);
    EXPECT_EQ(find_zone("africa/cairo"), nullptr);
    EXPECT_EQ(find_zone("Mars/Olympus"), nullptr);
}

TEST(Files, PathsStayInsideTheRoot)
{
    // a/.. is refused although it would only lead back to the root; b..c below is an ordinary
    // name, so the rule concerns whole path components.
    for (const char *bad : {"", "/etc/passwd", "../x", "a/../../x", "a/.."})
        EXPECT_FALSE(check_relative_path(bad)) << bad;
    EXPECT_TRUE(check_relative_path("a/b..c/d"));
    // The process id keeps test runs that happen at the same time in separate directories.
    const auto root = std::filesystem::temp_directory_path()
                      / ("velto_base_files_" + std::to_string(::getpid()));
    DiskFiles files(root);
    ASSERT_TRUE(files.write_atomic("cache/one.json", "{}"));
    // A second write to the same path replaces the content, as the read after it shows.
    ASSERT_TRUE(files.write_atomic("cache/one.json", "[1]"));
    EXPECT_EQ(*files.read("cache/one.json"), "[1]");
    EXPECT_EQ(*files.list("cache"), std::vector<std::string>{"one.json"});
    EXPECT_TRUE(files.read("cache/none").error().is_not_found());
    EXPECT_TRUE(files.remove("cache/one.json"));
    // Removing a file that is already gone counts as success.
    EXPECT_TRUE(files.remove("cache/one.json"));
    EXPECT_FALSE(files.exists("cache/one.json"));
    EXPECT_FALSE(files.write_atomic("../escape", "x"));
    std::filesystem::remove_all(root);

    MemoryFiles memory;
    ASSERT_TRUE(memory.write_atomic("a/b", "1"));
    memory.set_fail_writes(true);
    // The failure is reported as an I/O error, the kind a caller would meet with a real disk.
    EXPECT_TRUE(memory.write_atomic("a/b", "2").error().is_io());
    EXPECT_EQ(*memory.read("a/b"), "1"); // the failed write lost nothing
    EXPECT_EQ(*memory.list("a"), std::vector<std::string>{"b"});
}

} // namespace
} // namespace velto::base
