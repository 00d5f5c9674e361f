/*
 * Converts between raw bytes and typed values for calls over the bridge. On the reading side a
 * cursor moves through a borrowed buffer: take() checks the bounds and advances it, and the larger
 * reads are built from count(), the presence byte and the fixed-size reads. The writing side
 * appends to its own buffer in the same layout, so both halves must change together. Bad input
 * leaves the reader as MalformedRequest, while panic_envelope() packs a failure text as a reply.
 */
#include "bridge/wire/codec.h"

#include <cstring>
#include <limits>

namespace velto::bridge {

// Decodes each sequence to its code point and then checks the range. The bytes E2 82 AC start with
// cp = 2, become 0x82 after the second byte and 0x20AC after the third, which passes. Empty input
// is valid.
bool valid_utf8(std::string_view bytes) noexcept
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra = 0;
        uint32_t cp = 0;
        // C0 and C1 are left out because they could only begin overlong forms of ASCII, so
        // two-byte sequences need no overlong check further down.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07u;
        } else {
            return false;
        }
        // n - i still counts the lead byte, so a sequence with two continuation bytes needs at
        // least three bytes here.
        if (n - i <= extra)
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const unsigned char cc = p[i + k];
            if ((cc & 0xC0u) != 0x80u)
                return false;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

const uint8_t *WireReader::take(std::size_t n)
{
    // Comparing with the rest, instead of adding n to pos_, cannot overflow for a huge n. The
    // subtraction itself cannot wrap because pos_ never passes len_.
    if (n > len_ - pos_)
        throw MalformedRequest("request too short: needed " + std::to_string(n) + " bytes at "
                               + std::to_string(pos_) + " of " + std::to_string(len_));
    const uint8_t *p = data_ + pos_;
    pos_ += n;
    return p;
}

uint8_t WireReader::u8()
{
    return *take(1);
}

// Values are packed without padding, so the cursor may stand at an unaligned address; memcpy reads
// from there where a pointer cast would be undefined.
#define VELTO_WIRE_READ(T, name)                                                                   \
    T WireReader::name()                                                                           \
    {                                                                                              \
        T v;                                                                                       \
        std::memcpy(&v, take(sizeof v), sizeof v);                                                 \
        return v;                                                                                  \
    }
VELTO_WIRE_READ(uint16_t, u16)
VELTO_WIRE_READ(int32_t, i32)
VELTO_WIRE_READ(uint32_t, u32)
VELTO_WIRE_READ(int64_t, i64)
VELTO_WIRE_READ(uint64_t, u64)
VELTO_WIRE_READ(double, f64)
#undef VELTO_WIRE_READ

int32_t WireReader::count()
{
    const int32_t n = i32();
    if (n < 0)
        throw MalformedRequest("negative length " + std::to_string(n));
    return n;
}

std::string WireReader::text()
{
    const auto n = static_cast<std::size_t>(count());
    const uint8_t *p = take(n);
    // The text is copied out, so the result stays valid after the request buffer is freed.
    std::string s(reinterpret_cast<const char *>(p), n);
    if (!valid_utf8(s))
        throw MalformedRequest("text is not valid UTF-8");
    return s;
}

std::vector<uint8_t> WireReader::bytes()
{
    const auto n = static_cast<std::size_t>(count());
    const uint8_t *p = take(n);
    return std::vector<uint8_t>(p, p + n);
}

std::optional<std::string> WireReader::optional_text()
{
    if (!present())
        return std::nullopt;
    return text();
}

std::optional<int64_t> WireReader::optional_i64()
{
    if (!present())
        return std::nullopt;
    return i64();
}

std::optional<double> WireReader::optional_f64()
{
    if (!present())
        return std::nullopt;
    return f64();
}

std::optional<std::vector<uint8_t>> WireReader::optional_bytes()
{
    if (!present())
        return std::nullopt;
    return bytes();
}

std::vector<int64_t> WireReader::i64_list()
{
    const auto n = static_cast<std::size_t>(count());
    // Checked before the vector is allocated, and by division so that n * 8 is never computed.
    // With 20 bytes left, at most 2 elements are accepted.
    if (n > remaining() / 8)
        throw MalformedRequest("list count exceeds the request");
    std::vector<int64_t> out(n);
    for (auto &v : out)
        v = i64();
    return out;
}

int32_t WireReader::variant(int32_t variants)
{
    const int32_t index = i32();
    if (index < 0 || index >= variants)
        throw MalformedRequest("enumeration index " + std::to_string(index) + " out of range");
    return index;
}

void WireReader::expect_end() const
{
    if (pos_ != len_)
        throw MalformedRequest(std::to_string(len_ - pos_)
                               + " bytes left over after the arguments");
}

void WireWriter::raw(const void *p, std::size_t n)
{
    const auto *b = static_cast<const uint8_t *>(p);
    buf_.insert(buf_.end(), b, b + n);
}

void WireWriter::count(std::size_t n)
{
    // The reader takes lengths as int32_t and rejects negative ones; a length of 0x80000000 would
    // arrive there as a negative number.
    if (n > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        throw std::length_error("value too long for the bridge codec");
    u32(static_cast<uint32_t>(n));
}

void WireWriter::text(std::string_view s)
{
    count(s.size());
    raw(s.data(), s.size());
}

void WireWriter::bytes(const std::vector<uint8_t> &b)
{
    bytes(b.data(), b.size());
}

void WireWriter::bytes(const uint8_t *data, std::size_t n)
{
    count(n);
    raw(data, n);
}

void WireWriter::optional_text(const std::optional<std::string> &s)
{
    if (!s) {
        none();
        return;
    }
    some();
    text(*s);
}

std::vector<uint8_t> panic_envelope(std::string_view message)
{
    WireWriter w;
    // The layout is the tag byte followed by a length-prefixed text.
    w.u8(static_cast<uint8_t>(ResultTag::panic));
    // A panic text must itself be valid UTF-8 for the host to read it.
    if (message.empty())
        w.text(kPanicPlaceholder);
    else if (valid_utf8(message))
        w.text(message);
    else
        w.text("native panic (message not valid UTF-8)");
    return w.take();
}

} // namespace velto::bridge
