// The tokens of an answer's JSON in document order, read straight from the parser: decoders build
// records from them without a tree of values in between. Texts are views into the body (or into
// the answer's memory, for texts with escapes). A reader that meets anything it does not expect
// throws TapeMiss, and the caller decodes the answer again from its tree, which gives the failure
// the tree's readers give.
#pragma once

#include <QByteArray>

#include <boost/json/object.hpp>
#include <boost/json/storage_ptr.hpp>
#include <boost/json/value.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

namespace velto::api {

// The containers last: tapeNext tells them by order.
enum class TapeKind : std::uint8_t {
    Null,
    Bool,
    Int64,
    Uint64,
    Double,
    String,
    Key,
    Array,
    Object
};

// One token, in one word: the tape of a large answer is written once and read once, and is new
// memory to the machine each time, so its size is most of what parsing it costs. A value that does
// not fit in the word (a real, a wide integer, a text the parser put together outside the body)
// is "wide": the raw word after the token holds it, and the pair counts as two tokens.
class TapeToken
{
public:
    // The largest size of a text (bytes), an array (elements) or an object (members).
    static constexpr std::uint32_t kSizeMax = (std::uint32_t(1) << 27) - 1;
    // The integers held in the token itself.
    static constexpr std::int64_t kInlineMin = -(std::int64_t(1) << 58);
    static constexpr std::int64_t kInlineMax = (std::int64_t(1) << 58) - 1;

    [[nodiscard]] TapeKind kind() const noexcept { return TapeKind(m_word & kKindMask); }
    // Bytes of a text or key; elements of an array; members of an object.
    [[nodiscard]] std::uint32_t size() const noexcept
    {
        return std::uint32_t(m_word >> kSizeShift) & kSizeMax;
    }
    // Of a container: the tokens it spans, itself included.
    [[nodiscard]] std::uint32_t span() const noexcept { return std::uint32_t(m_word >> 32); }
    // Of a text that is not wide: where it starts in the body.
    [[nodiscard]] std::uint32_t offset() const noexcept { return std::uint32_t(m_word >> 32); }
    // Whether the raw word after this token holds its value.
    [[nodiscard]] bool wide() const noexcept { return (m_word & kWide) != 0; }
    [[nodiscard]] bool boolean() const noexcept { return (m_word >> 32) != 0; }
    [[nodiscard]] std::int64_t int64() const noexcept
    {
        return wide() ? std::int64_t(this[1].m_word) : std::int64_t(m_word) >> kInlineShift;
    }
    [[nodiscard]] std::uint64_t uint64() const noexcept { return this[1].m_word; }
    [[nodiscard]] double real() const noexcept
    {
        double value;
        std::memcpy(&value, &this[1].m_word, sizeof value);
        return value;
    }
    // A text: in the body at its offset, or (wide) at the address in the next word.
    [[nodiscard]] std::string_view text(const char *body) const noexcept
    {
        const char *data = wide() ? reinterpret_cast<const char *>(std::uintptr_t(this[1].m_word))
                                  : body + offset();
        return {data, size()};
    }

    // What the parser writes.
    static TapeToken make(TapeKind kind, std::uint32_t size, std::uint32_t high) noexcept
    {
        return TapeToken((std::uint64_t(high) << 32) | (std::uint64_t(size) << kSizeShift)
                         | std::uint64_t(kind));
    }
    static TapeToken makeInt(std::int64_t value) noexcept
    {
        return TapeToken((std::uint64_t(value) << kInlineShift) | std::uint64_t(TapeKind::Int64));
    }
    static TapeToken makeWide(TapeKind kind, std::uint32_t size) noexcept
    {
        return TapeToken((std::uint64_t(size) << kSizeShift) | kWide | std::uint64_t(kind));
    }
    static TapeToken raw(std::uint64_t word) noexcept { return TapeToken(word); }

    TapeToken() = default;

private:
    explicit TapeToken(std::uint64_t word) noexcept
        : m_word(word)
    {}

    static constexpr std::uint64_t kKindMask = 0xf;
    static constexpr std::uint64_t kWide = 0x10;
    static constexpr int kSizeShift = 5;
    static constexpr int kInlineShift = 5;

    std::uint64_t m_word;
};

static_assert(sizeof(TapeToken) == 8);

// What a tape reader did not expect: the answer is read again from its tree.
struct TapeMiss
{
};

class JsonTape;

// A value on the tape handed to a reader: nullptr when the key was absent. One pointer, so that
// it passes in one register: the readers take it by value at every key of every record.
class TapeArg
{
public:
    explicit TapeArg(const TapeToken *token) noexcept
        : m_token(token)
    {}

    [[nodiscard]] const TapeToken *get() const noexcept { return m_token; }
    // The tape being read on this thread.
    [[nodiscard]] const JsonTape &tape() const noexcept;
    [[nodiscard]] bool isNull() const noexcept
    {
        return !m_token || m_token->kind() == TapeKind::Null;
    }
    // The same tape at another token.
    [[nodiscard]] TapeArg at(const TapeToken *token) const noexcept { return TapeArg(token); }

private:
    const TapeToken *m_token;
};

// The token after a value and everything in it (a key's value is the token after the key): one
// step computed without a branch, as it is taken at every member of every record.
[[nodiscard]] inline const TapeToken *tapeNext(const TapeToken *token) noexcept
{
    const bool container = token->kind() >= TapeKind::Array;
    const std::uint32_t scalar = token->wide() ? 2 : 1;
    return token + (container ? token->span() : scalar);
}

namespace detail {
// The body of the tape being read on this thread, which texts are offsets into.
extern constinit thread_local const char *t_tapeBody;
} // namespace detail

// The text of a text or key token of the tape being read on this thread.
[[nodiscard]] inline std::string_view tapeText(const TapeToken &token) noexcept
{
    return token.text(detail::t_tapeBody);
}

class JsonTape
{
public:
    // Parses body (kept by the tape, whose texts view it) with the answers' limits; the tokens,
    // texts with escapes and values built with value() go to storage, which must outlive the
    // tape. A body that is not JSON, or too large for the tape's sizes, leaves the tape without a
    // root. The tape is its thread's current one while it lives (TapeArg::tape()); tapes nest.
    JsonTape(QByteArray body, boost::json::storage_ptr storage);
    ~JsonTape();
    JsonTape(const JsonTape &) = delete;
    JsonTape &operator=(const JsonTape &) = delete;

    // nullptr when the body did not parse.
    [[nodiscard]] const TapeToken *root() const noexcept;
    // The innermost tape of this thread, or nullptr.
    [[nodiscard]] static const JsonTape *current() noexcept;
    // The text of one of this tape's text or key tokens.
    [[nodiscard]] std::string_view text(const TapeToken &token) const noexcept
    {
        return token.text(m_body.constData());
    }
    // The value as the tree parse would have made it, in the given memory (the tape's own when
    // none is given): for readers that take a tree.
    [[nodiscard]] boost::json::value value(const TapeToken *token,
                                           boost::json::storage_ptr storage) const;
    [[nodiscard]] boost::json::value value(const TapeToken *token) const;
    // The value in memory shared by the values kept from this answer: records keep their JSON
    // there, given back whole when the last of those values goes, not value by value. A value
    // that needs no memory (a number, an empty object) is made in the default memory.
    [[nodiscard]] boost::json::value keep(const TapeToken *token) const;
    // The same for an object token.
    [[nodiscard]] boost::json::object keepObject(const TapeToken *token) const;

private:
    [[nodiscard]] const boost::json::storage_ptr &keptStorage() const;

    struct Tokens;
    QByteArray m_body;
    boost::json::storage_ptr m_storage;
    std::unique_ptr<Tokens> m_tokens;
    mutable std::optional<boost::json::storage_ptr> m_kept;
    // Cleared when the tape goes: kept values are then reachable from other threads.
    mutable std::atomic<bool> *m_keptReading = nullptr;
    const JsonTape *m_outer = nullptr;
    const char *m_outerBody = nullptr;
};

inline const JsonTape &TapeArg::tape() const noexcept
{
    return *JsonTape::current();
}

} // namespace velto::api
