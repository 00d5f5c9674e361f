// Byte codec of the bridge: native byte order, no padding, 32-bit lengths.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velto::bridge {

// A request that cannot be decoded; the dispatcher answers it with a panic envelope.
class MalformedRequest : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

bool valid_utf8(std::string_view bytes) noexcept;

// Reads values from a request buffer; every read is bounded by the length given.
class WireReader
{
public:
    WireReader(const uint8_t *data, std::size_t len) noexcept
        : data_(data)
        , len_(len)
    {}

    bool boolean() { return u8() != 0; }
    uint8_t u8();
    uint16_t u16();
    int32_t i32();
    uint32_t u32();
    int64_t i64();
    uint64_t u64();
    double f64();
    // A length or count; negative values are malformed.
    int32_t count();
    std::string text();
    std::vector<uint8_t> bytes();
    bool present() { return u8() != 0; }
    std::optional<std::string> optional_text();
    std::optional<int64_t> optional_i64();
    std::optional<double> optional_f64();
    std::optional<std::vector<uint8_t>> optional_bytes();
    std::vector<int64_t> i64_list();
    // An enumeration index that must lie in [0, variants).
    int32_t variant(int32_t variants);

    template<class F> auto list(F read_one) -> std::vector<decltype(read_one(*this))>
    {
        const int32_t n = count();
        std::vector<decltype(read_one(*this))> out;
        // Each element takes at least one byte, so a count beyond the rest is malformed.
        if (static_cast<std::size_t>(n) > remaining())
            throw MalformedRequest("list count exceeds the request");
        out.reserve(static_cast<std::size_t>(n));
        for (int32_t i = 0; i < n; ++i)
            out.push_back(read_one(*this));
        return out;
    }

    std::size_t position() const noexcept { return pos_; }
    std::size_t remaining() const noexcept { return len_ - pos_; }
    // After the last argument the cursor must sit exactly at the data length.
    void expect_end() const;

private:
    const uint8_t *take(std::size_t n);

    const uint8_t *data_;
    std::size_t len_;
    std::size_t pos_ = 0;
};

// Appends values to a growing buffer.
class WireWriter
{
public:
    WireWriter() = default;

    void boolean(bool v) { u8(v ? 1 : 0); }
    void u8(uint8_t v) { buf_.push_back(v); }
    void u16(uint16_t v) { raw(&v, sizeof v); }
    void i32(int32_t v) { raw(&v, sizeof v); }
    void u32(uint32_t v) { raw(&v, sizeof v); }
    void i64(int64_t v) { raw(&v, sizeof v); }
    void u64(uint64_t v) { raw(&v, sizeof v); }
    void f64(double v) { raw(&v, sizeof v); }
    void count(std::size_t n);
    void text(std::string_view s);
    void bytes(const std::vector<uint8_t> &b);
    void bytes(const uint8_t *data, std::size_t n);
    void optional_text(const std::optional<std::string> &s);
    void none() { u8(0); }
    void some() { u8(1); }

    template<class T, class F> void list(const std::vector<T> &items, F write_one)
    {
        count(items.size());
        for (const auto &item : items)
            write_one(*this, item);
    }

    const std::vector<uint8_t> &buffer() const noexcept { return buf_; }
    std::vector<uint8_t> take() noexcept { return std::move(buf_); }

private:
    void raw(const void *p, std::size_t n);
    std::vector<uint8_t> buf_;
};

// Result envelope tags.
enum class ResultTag : uint8_t { success = 0, error = 1, stream_closed = 2, panic = 3 };

inline constexpr std::string_view kPanicPlaceholder = "native panic without a message";

std::vector<uint8_t> panic_envelope(std::string_view message);

} // namespace velto::bridge
