/*
 * Pins the bytes the bridge exchanges with its host: some tests compare a WireWriter's buffer with
 * literal bytes, others feed bytes to a WireReader and expect a value or MalformedRequest. The
 * record tests build on the same primitives for calls, errors and panic envelopes, and the last
 * ones check plain conversions without any bytes. A changed literal here means a changed wire
 * format, so both sides of the bridge must change together.
 */
#include "bridge/wire/calls.h"
#include "bridge/wire/codec.h"
#include "bridge/wire/records.h"

#include <gtest/gtest.h>

using namespace velto::bridge;

namespace {

// Takes ints so that hex bytes and character literals mix in one list; each keeps only its low 8
// bits.
std::vector<uint8_t> bytes_of(std::initializer_list<int> v)
{
    std::vector<uint8_t> out;
    for (int b : v)
        out.push_back(static_cast<uint8_t>(b));
    return out;
}

TEST(WireCodec, EncodesTheDocumentedByteForms)
{
    {
        WireWriter w;
        w.text("abc");
        // A text is a 4-byte little-endian byte count followed by its bytes, with no terminator.
        EXPECT_EQ(w.buffer(), bytes_of({3, 0, 0, 0, 0x61, 0x62, 0x63}));
    }
    {
        WireWriter w;
        w.text("");
        EXPECT_EQ(w.buffer(), bytes_of({0, 0, 0, 0}));
    }
    {
        WireWriter w;
        w.optional_text(std::nullopt);
        w.optional_text(std::string());
        // Absent is the lone tag 0; present but empty is tag 1 plus a zero length, so the two stay
        // distinct.
        EXPECT_EQ(w.buffer(), bytes_of({0, 1, 0, 0, 0, 0}));
    }
    {
        WireWriter w;
        w.i64(30000);
        w.f64(1.5);
        // 30000 is 0x7530, so 30 75 comes first; 1.5 is 0x3FF8000000000000, so F8 3F comes last.
        // Nothing separates the two values.
        EXPECT_EQ(w.buffer(),
                  bytes_of({0x30, 0x75, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}));
    }
    {
        WireWriter w;
        w.list(std::vector<int64_t>{1, 2, 3}, [](WireWriter &ww, int64_t v) { ww.i64(v); });
        // A 4-byte count, then three 8-byte values. ASSERT stops here on a wrong size, before the
        // next check slices the first 4 bytes.
        ASSERT_EQ(w.buffer().size(), 4u + 24u);
        EXPECT_EQ(std::vector<uint8_t>(w.buffer().begin(), w.buffer().begin() + 4),
                  bytes_of({3, 0, 0, 0}));
    }
}

TEST(WireCodec, ReadsForeignBooleansAndOptionTagsAsTrue)
{
    // 2 is the boolean, 7 the option tag, and the four zeros an empty text's length: any nonzero
    // byte here counts as true.
    const auto buf = bytes_of({2, 7, 0, 0, 0, 0});
    WireReader r(buf.data(), buf.size());
    EXPECT_TRUE(r.boolean());
    EXPECT_EQ(r.optional_text(), std::string());
    r.expect_end();
}

struct MalformedCase
{
    const char *name;
    std::vector<uint8_t> bytes;
};

TEST(WireCodec, RefusesMalformedTexts)
{
    // The first three break the length field, where FF FF FF FF reads as -1. The others have a
    // matching length, so only the UTF-8 check can refuse them: C0 AF would decode to '/', ED A0
    // 80 to U+D800, F4 90 80 80 to U+110000, and E2 82 lacks its third byte.
    const MalformedCase cases[] = {
        {"length past the end", bytes_of({5, 0, 0, 0, 'a'})},
        {"negative length", bytes_of({0xFF, 0xFF, 0xFF, 0xFF})},
        {"short length", bytes_of({1, 0})},
        {"lone continuation byte", bytes_of({1, 0, 0, 0, 0x80})},
        {"overlong slash", bytes_of({2, 0, 0, 0, 0xC0, 0xAF})},
        {"surrogate half", bytes_of({3, 0, 0, 0, 0xED, 0xA0, 0x80})},
        {"beyond U+10FFFF", bytes_of({4, 0, 0, 0, 0xF4, 0x90, 0x80, 0x80})},
        {"cut multibyte", bytes_of({2, 0, 0, 0, 0xE2, 0x82})},
    };
    for (const auto &c : cases) {
        WireReader r(c.bytes.data(), c.bytes.size());
        EXPECT_THROW(r.text(), MalformedRequest) << c.name;
    }
}

TEST(WireCodec, AcceptsMultibyteUtf8)
{
    WireWriter w;
    // Covers UTF-8 forms of one to four bytes: the space, the Arabic letters, the euro sign and
    // the clef.
    w.text("مرحبا €𝄞");
    WireReader r(w.buffer().data(), w.buffer().size());
    EXPECT_EQ(r.text(), "مرحبا €𝄞");
}

TEST(WireCodec, ListCountBeyondTheBufferIsMalformedWithoutAllocating)
{
    // A count of 2147483647 with no elements after it.
    const auto buf = bytes_of({0xFF, 0xFF, 0xFF, 0x7F});
    WireReader r(buf.data(), buf.size());
    EXPECT_THROW(r.list([](WireReader &rr) { return rr.u8(); }), MalformedRequest);
    // The first reader has already moved past the count, so the second check needs a fresh one.
    WireReader r2(buf.data(), buf.size());
    EXPECT_THROW(r2.i64_list(), MalformedRequest);
}

TEST(WireCodec, LeftoverBytesAreMalformed)
{
    const auto buf = bytes_of({1, 0});
    WireReader r(buf.data(), buf.size());
    r.u8();
    EXPECT_THROW(r.expect_end(), MalformedRequest);
}

TEST(WireCodec, EnumerationIndexOutsideTheVariantsIsMalformed)
{
    // Seven variants have indexes 0 to 6, so these are the nearest values outside on either side.
    for (int32_t index : {-1, 7}) {
        WireWriter w;
        w.i32(index);
        WireReader r(w.buffer().data(), w.buffer().size());
        EXPECT_THROW(r.variant(7), MalformedRequest) << index;
    }
}

TEST(WireCodec, PanicEnvelopeCarriesTextOrPlaceholder)
{
    auto env = panic_envelope("boom");
    EXPECT_EQ(env, bytes_of({3, 4, 0, 0, 0, 'b', 'o', 'o', 'm'}));
    auto empty = panic_envelope("");
    // Skips the leading envelope byte, 3 for a panic, to read the text behind it.
    WireReader r(empty.data() + 1, empty.size() - 1);
    EXPECT_EQ(r.text(), kPanicPlaceholder);
}

TEST(BridgeRecords, ApiCallRoundTripsInWireOrder)
{
    // The repeated key "a" must survive with both values in order, which a map would not keep.
    ApiCall call{"POST",
                 "/orders",
                 {{"a", "1"}, {"a", "2"}},
                 {{"X-Y", "z"}},
                 std::string("{}"),
                 {{"f", "v"}},
                 {{"file", "a.png", std::nullopt, {1, 2, 3}}}};
    WireWriter w;
    write_call(w, call);
    WireReader r(w.buffer().data(), w.buffer().size());
    EXPECT_EQ(read_call(r), call);
    r.expect_end();
}

TEST(BridgeRecords, ServerErrorEncodesIndexStatusThenTexts)
{
    WireWriter w;
    write_velto_error(w, VeltoError{VeltoError::Kind::server, "detail", {}, 503, "C"});
    // Index 4 takes four bytes, status 503 (0x01F7) two; the code "C" then goes before the
    // message.
    EXPECT_EQ(w.buffer(), bytes_of({4, 0, 0, 0, 0xF7, 0x01, 1,   0,   0,   0,  'C',
                                    6, 0, 0, 0, 'd',  'e',  't', 'a', 'i', 'l'}));
}

TEST(BridgeRecords, ClientVersionDefaultsWhenAbsentOrBlank)
{
    VeltoConfig c;
    EXPECT_EQ(client_version_of(c), "0.7.0");
    // Blank text counts as absent once trimmed.
    c.app_version = "   ";
    EXPECT_EQ(client_version_of(c), "0.7.0");
    c.app_version = " 1.2.3\n";
    EXPECT_EQ(client_version_of(c), "1.2.3");
}

} // namespace

namespace {

TEST(VeltoErrorOf, ServerErrorsCarryTheServiceCode)
{
    const auto e
        = velto::bridge::velto_error_of(velto::core::CoreError::server(409, "SWAP_STALE", "stale"));
    EXPECT_EQ(e.kind, velto::bridge::VeltoError::Kind::server);
    EXPECT_EQ(e.status, 409);
    EXPECT_EQ(e.code, "SWAP_STALE");
    EXPECT_EQ(e.first, "stale");
}

} // namespace
