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
#include <memory>
#include <optional>
#include <string_view>

namespace velto::api {

enum class TapeKind : std::uint32_t {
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

// One token. A container's value is the number of tokens it spans, itself included.
struct TapeToken
{
    union
    {
        std::int64_t int64;
        std::uint64_t uint64;
        double real;
        const char *text;
        std::uint64_t span;
    };
    // Bytes of a text or key; elements of an array; members of an object.
    std::uint32_t size;
    TapeKind kind;
};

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
        return !m_token || m_token->kind == TapeKind::Null;
    }
    // The same tape at another token.
    [[nodiscard]] TapeArg at(const TapeToken *token) const noexcept { return TapeArg(token); }

private:
    const TapeToken *m_token;
};

// The token after a value and everything in it.
[[nodiscard]] inline const TapeToken *tapeNext(const TapeToken *token) noexcept
{
    return token->kind == TapeKind::Array || token->kind == TapeKind::Object ? token + token->span
                                                                             : token + 1;
}

[[nodiscard]] inline std::string_view tapeText(const TapeToken &token) noexcept
{
    return {token.text, token.size};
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
};

inline const JsonTape &TapeArg::tape() const noexcept
{
    return *JsonTape::current();
}

} // namespace velto::api
