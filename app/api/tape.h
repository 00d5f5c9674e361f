// The tokens of an answer's JSON in document order, read straight from the parser: decoders build
// records from them without a tree of values in between. Texts are views into the body (or into
// the answer's memory, for texts with escapes). A reader that meets anything it does not expect
// throws TapeMiss, and the caller decodes the answer again from its tree, which gives the failure
// the tree's readers give.
#pragma once

#include <QByteArray>
#include <QList>

#include <boost/json/object.hpp>
#include <boost/json/storage_ptr.hpp>
#include <boost/json/value.hpp>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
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
    // Whether the raw word after this token holds its value. Of an array: its elements were read
    // as they were parsed and are not on the tape (the array spans itself alone).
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
    // An array whose elements were read while it was parsed.
    static TapeToken makeReadArray(std::uint32_t size) noexcept
    {
        return TapeToken((std::uint64_t(1) << 32) | (std::uint64_t(size) << kSizeShift) | kWide
                         | std::uint64_t(TapeKind::Array));
    }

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

// How the elements of a list of one type are read one by one, as the parser finishes each: the
// list is made by make (room for about reserve elements), read into by append (which throws as
// the element's reader does) and dropped by drop.
struct TapeListOps
{
    void *(*make)(std::size_t reserve, std::size_t bodySize);
    void (*append)(void *list, TapeArg element);
    void (*drop)(void *list) noexcept;
};

// TapeListOps of a QList<T> whose elements Read::read(TapeArg) makes.
template<class T, class Read> struct TapeListOpsOf
{
    static void *make(std::size_t reserve, std::size_t bodySize)
    {
        auto *list = new QList<T>();
        // A hint from an earlier answer: never more room than twice the body's bytes.
        list->reserve(qsizetype(std::min(reserve, 2 * bodySize / sizeof(T) + 1)));
        return list;
    }
    static void append(void *list, TapeArg element)
    {
        // Made in place at the list's end, not made elsewhere and moved there.
        struct Made
        {
            TapeArg element;
            operator T() const { return Read::read(element); }
        };
        static_cast<QList<T> *>(list)->emplaceBack(Made{element});
    }
    static void drop(void *list) noexcept { delete static_cast<QList<T> *>(list); }
    static constexpr TapeListOps kOps{&make, &append, &drop};
};

// What the answers of one type have shown: the member of the answer's object whose list of
// records is read element by element while the body is parsed, each element's tokens read just
// after they are written and their room on the tape used again for the next, rather than the
// whole tape written first and walked after. Learned from the first answer that has a non-empty
// list there; shared by the threads that decode answers of the type.
class TapeListPlan
{
public:
    struct List
    {
        std::string key;
        const TapeListOps *ops = nullptr;
        std::size_t bytesPerElement = 1;
    };

    // nullptr until learned; then the same for good.
    [[nodiscard]] const List *list() const noexcept
    {
        return m_known.load(std::memory_order_acquire) ? &m_list : nullptr;
    }
    void learn(List list)
    {
        const std::lock_guard lock(m_mutex);
        if (m_known.load(std::memory_order_relaxed))
            return;
        m_list = std::move(list);
        m_known.store(true, std::memory_order_release);
    }

private:
    std::mutex m_mutex;
    std::atomic<bool> m_known{false};
    List m_list;
};

class JsonTape
{
public:
    // Parses body (kept by the tape, whose texts view it) with the answers' limits; the tokens,
    // texts with escapes and values built with value() go to storage, which must outlive the
    // tape. A body that is not JSON, or too large for the tape's sizes, leaves the tape without a
    // root. The tape is its thread's current one while it lives (TapeArg::tape()); tapes nest.
    JsonTape(QByteArray body, boost::json::storage_ptr storage);
    // The same, the list plan names (if learned) read while it is parsed; a list offered while
    // the tape is read teaches plan when the tape goes. A list element that fails to read, or
    // that is not an object or array, leaves the tape without a root, as a body that is not
    // JSON does.
    JsonTape(QByteArray body, boost::json::storage_ptr storage, TapeListPlan *plan);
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

    // A reader of a list of records offers it as the one to read while parsing: taken when the
    // array is a member of the answer's object and the tape's plan is not yet learned.
    void offerList(const TapeToken *array, const TapeListOps &ops) const;
    // The list read while parsing at the array token, made by ops, for the caller to move out of
    // (the tape drops it); nullptr when it was read by other ops or already taken.
    [[nodiscard]] void *takeList(const TapeToken *array, const TapeListOps &ops) const;

private:
    [[nodiscard]] const boost::json::storage_ptr &keptStorage() const;
    void parse(const TapeListPlan::List *read);

    struct Tokens;
    QByteArray m_body;
    boost::json::storage_ptr m_storage;
    std::unique_ptr<Tokens> m_tokens;
    mutable std::optional<boost::json::storage_ptr> m_kept;
    // Cleared when the tape goes: kept values are then reachable from other threads.
    mutable std::atomic<bool> *m_keptReading = nullptr;
    const JsonTape *m_outer = nullptr;
    const char *m_outerBody = nullptr;
    TapeListPlan *m_plan = nullptr;
    mutable std::optional<TapeListPlan::List> m_offered;
    // The list read while parsing, until a reader takes it.
    const TapeListOps *m_readOps = nullptr;
    void *m_readList = nullptr;
    std::size_t m_readAt = 0;
    mutable bool m_readTaken = false;
};

inline const JsonTape &TapeArg::tape() const noexcept
{
    return *JsonTape::current();
}

} // namespace velto::api
