#include "api/tape.h"

#include "api/parse_options.h"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/value_stack.hpp>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace velto::api {

// The tokens of a tape, in the memory the tape was given (the answer's block, kept from answer
// to answer), grown by doubling.
class TapeTokenList
{
public:
    TapeTokenList(boost::json::memory_resource &memory, std::size_t capacity)
        : m_memory(memory)
    {
        reserve(std::max<std::size_t>(capacity, 16));
    }
    ~TapeTokenList()
    {
        m_memory.deallocate(m_data, m_capacity * sizeof(TapeToken), alignof(TapeToken));
    }
    TapeTokenList(const TapeTokenList &) = delete;
    TapeTokenList &operator=(const TapeTokenList &) = delete;

    TapeToken &emplace_back()
    {
        if (m_size == m_capacity) [[unlikely]]
            grow();
        return m_data[m_size++];
    }
    [[nodiscard]] std::size_t size() const noexcept { return m_size; }
    // Drops the tokens from size on; their room is written again.
    void truncate(std::size_t size) noexcept { m_size = size; }
    [[nodiscard]] bool empty() const noexcept { return m_size == 0; }
    [[nodiscard]] TapeToken &operator[](std::size_t index) noexcept { return m_data[index]; }
    [[nodiscard]] const TapeToken *data() const noexcept { return m_data; }

private:
    [[gnu::noinline]] void grow() { reserve(2 * m_capacity); }
    void reserve(std::size_t capacity)
    {
        auto *data = static_cast<TapeToken *>(
            m_memory.allocate(capacity * sizeof(TapeToken), alignof(TapeToken)));
        if (m_data) {
            std::memcpy(static_cast<void *>(data), m_data, m_size * sizeof(TapeToken));
            m_memory.deallocate(m_data, m_capacity * sizeof(TapeToken), alignof(TapeToken));
        }
        m_data = data;
        m_capacity = capacity;
    }

    boost::json::memory_resource &m_memory;
    TapeToken *m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

namespace {

// The list of a plan being read while the body is parsed.
struct TapeListRead
{
    std::string_view key;
    const TapeListOps *ops = nullptr;
    std::size_t reserve = 0;
    // Set once its array opens: the token's place and the list.
    std::size_t at = 0;
    void *list = nullptr;
    bool open = false;
};

class TapeHandler
{
public:
    static constexpr std::size_t max_object_size = TapeToken::kSizeMax;
    static constexpr std::size_t max_array_size = TapeToken::kSizeMax;
    static constexpr std::size_t max_key_size = TapeToken::kSizeMax;
    static constexpr std::size_t max_string_size = TapeToken::kSizeMax;

    TapeHandler(TapeTokenList &tokens, const QByteArray &body, boost::json::storage_ptr storage,
                TapeListRead *read)
        : m_tokens(tokens)
        , m_bodyBegin(body.constData())
        , m_bodyEnd(body.constData() + body.size())
        , m_storage(std::move(storage))
        , m_read(read)
    {}

    bool on_document_begin(boost::system::error_code &) { return true; }
    bool on_document_end(boost::system::error_code &) { return true; }

    bool on_object_begin(boost::system::error_code &) { return open(TapeKind::Object); }
    bool on_object_end(std::size_t size, boost::system::error_code &error)
    {
        return close(TapeKind::Object, size, error);
    }
    bool on_array_begin(boost::system::error_code &error)
    {
        open(TapeKind::Array);
        // The plan's list: a member of the answer's object, under its key.
        if (m_readKey && m_open.size() == 2) [[unlikely]]
            return openReadList(error);
        return true;
    }
    bool on_array_end(std::size_t size, boost::system::error_code &error)
    {
        return close(TapeKind::Array, size, error);
    }

    bool on_key_part(boost::json::string_view part, std::size_t, boost::system::error_code &)
    {
        m_part.append(part.data(), part.size());
        return true;
    }
    bool on_key(boost::json::string_view last, std::size_t, boost::system::error_code &)
    {
        const std::size_t at = m_tokens.size();
        text(TapeKind::Key, last);
        if (m_read && m_open.size() == 1) [[unlikely]]
            m_readKey = m_tokens[at].text(m_bodyBegin) == m_read->key;
        return true;
    }
    bool on_string_part(boost::json::string_view part, std::size_t, boost::system::error_code &)
    {
        m_part.append(part.data(), part.size());
        return true;
    }
    bool on_string(boost::json::string_view last, std::size_t, boost::system::error_code &)
    {
        return text(TapeKind::String, last);
    }

    bool on_number_part(boost::json::string_view, boost::system::error_code &) { return true; }
    bool on_int64(std::int64_t value, boost::json::string_view, boost::system::error_code &)
    {
        if (value >= TapeToken::kInlineMin && value <= TapeToken::kInlineMax) [[likely]]
            m_tokens.emplace_back() = TapeToken::makeInt(value);
        else
            wide(TapeKind::Int64, std::uint64_t(value));
        return true;
    }
    bool on_uint64(std::uint64_t value, boost::json::string_view, boost::system::error_code &)
    {
        wide(TapeKind::Uint64, value);
        return true;
    }
    bool on_double(double value, boost::json::string_view, boost::system::error_code &)
    {
        std::uint64_t word = 0;
        std::memcpy(&word, &value, sizeof word);
        wide(TapeKind::Double, word);
        return true;
    }
    bool on_bool(bool value, boost::system::error_code &)
    {
        m_tokens.emplace_back() = TapeToken::make(TapeKind::Bool, 0, value ? 1 : 0);
        return true;
    }
    bool on_null(boost::system::error_code &)
    {
        m_tokens.emplace_back() = TapeToken::make(TapeKind::Null, 0, 0);
        return true;
    }
    bool on_comment_part(boost::json::string_view, boost::system::error_code &) { return true; }
    bool on_comment(boost::json::string_view, boost::system::error_code &) { return true; }

private:
    void wide(TapeKind kind, std::uint64_t word)
    {
        m_tokens.emplace_back() = TapeToken::makeWide(kind, 0);
        m_tokens.emplace_back() = TapeToken::raw(word);
    }
    bool open(TapeKind kind)
    {
        m_open.push_back(m_tokens.size());
        m_tokens.emplace_back() = TapeToken::make(kind, 0, 0);
        return true;
    }
    bool close(TapeKind kind, std::size_t size, boost::system::error_code &error)
    {
        const std::size_t at = m_open.back();
        const std::size_t span = m_tokens.size() - at;
        // A span is a word's upper half: a tape that long is read from the tree instead.
        if (span > std::numeric_limits<std::uint32_t>::max()) [[unlikely]] {
            error = kind == TapeKind::Object ? boost::json::error::object_too_large
                                             : boost::json::error::array_too_large;
            return false;
        }
        m_tokens[at] = TapeToken::make(kind, std::uint32_t(size), std::uint32_t(span));
        m_open.pop_back();
        if (m_read && m_read->open && m_open.size() <= 2) [[unlikely]]
            return closeInReadList(at, size, error);
        return true;
    }
    [[gnu::noinline]] bool openReadList(boost::system::error_code &error)
    {
        m_readKey = false;
        // A repeated key: the tree keeps the last list, which the tape's readers miss anyway.
        if (m_read->list) {
            error = boost::json::error::syntax;
            return false;
        }
        m_read->at = m_open.back();
        m_read->list = m_read->ops->make(m_read->reserve, std::size_t(m_bodyEnd - m_bodyBegin));
        m_read->open = true;
        return true;
    }
    // An element of the plan's list has closed at at (read now, its room on the tape given back),
    // or the list itself has. Elements that are not containers stay on the tape, which the list's
    // end refuses: the tree reads the answer instead.
    [[gnu::noinline]] bool closeInReadList(std::size_t at, std::size_t size,
                                           boost::system::error_code &error)
    {
        if (at == m_read->at) {
            m_read->open = false;
            if (m_tokens.size() != at + 1) {
                error = boost::json::error::syntax;
                return false;
            }
            m_tokens[at] = TapeToken::makeReadArray(std::uint32_t(size));
            return true;
        }
        if (m_open.size() != 2 || m_open.back() != m_read->at)
            return true;
        try {
            m_read->ops->append(m_read->list, TapeArg(&m_tokens[at]));
        } catch (...) {
            error = boost::json::error::syntax;
            return false;
        }
        m_tokens.truncate(at);
        return true;
    }
    // A text wholly in the body is its offset there; one the parser put together (escapes,
    // parts) is copied into the answer's memory, its address in the word after it.
    bool text(TapeKind kind, boost::json::string_view last)
    {
        const char *const data = last.data();
        if (!m_part.empty() || data < m_bodyBegin || data + last.size() > m_bodyEnd)
            return assembledText(kind, last);
        m_tokens.emplace_back()
            = TapeToken::make(kind, std::uint32_t(last.size()), std::uint32_t(data - m_bodyBegin));
        return true;
    }
    // Out of the way of the texts in the body, nearly all of them.
    [[gnu::noinline]] bool assembledText(TapeKind kind, boost::json::string_view last)
    {
        m_part.append(last.data(), last.size());
        const std::size_t size = m_part.size();
        auto *copy = static_cast<char *>(m_storage->allocate(size == 0 ? 1 : size, 1));
        std::memcpy(copy, m_part.data(), size);
        m_part.clear();
        m_tokens.emplace_back() = TapeToken::makeWide(kind, std::uint32_t(size));
        m_tokens.emplace_back()
            = TapeToken::raw(std::uint64_t(reinterpret_cast<std::uintptr_t>(copy)));
        return true;
    }

    TapeTokenList &m_tokens;
    std::vector<std::size_t> m_open;
    std::string m_part;
    const char *m_bodyBegin;
    const char *m_bodyEnd;
    boost::json::storage_ptr m_storage;
    TapeListRead *m_read;
    // The last key of the answer's object was the plan's.
    bool m_readKey = false;
};

// The memory of the JSON kept from one answer, taken in blocks that are given back when the last
// kept value goes. Records are copied to other threads and their JSON may be changed there, so
// taking memory is locked once the answer is read; while it is read, only the reading thread can
// reach the records.
class KeptJsonArena final : public boost::json::memory_resource
{
public:
    // reading is set to the flag the reading thread clears once the records may leave it.
    explicit KeptJsonArena(std::atomic<bool> **reading) { *reading = &m_reading; }
    ~KeptJsonArena() override
    {
        while (m_blocks) {
            Block *const next = m_blocks->next;
            ::operator delete(static_cast<void *>(m_blocks));
            m_blocks = next;
        }
    }
    KeptJsonArena(const KeptJsonArena &) = delete;
    KeptJsonArena &operator=(const KeptJsonArena &) = delete;

private:
    // The head of a block; the memory handed out follows it.
    struct alignas(alignof(std::max_align_t)) Block
    {
        Block *next;
    };
    static constexpr std::size_t kFirstBlock = 4096;
    static constexpr std::size_t kLargestBlock = std::size_t(1) << 20;

    void *do_allocate(std::size_t size, std::size_t alignment) override
    {
        if (m_reading.load(std::memory_order_relaxed)) [[likely]]
            return take(size, alignment);
        const std::lock_guard lock(m_mutex);
        return take(size, alignment);
    }
    // Taken here rather than through a monotonic resource of the library: one call less for each
    // key, text and table of every value kept.
    void *take(std::size_t size, std::size_t alignment)
    {
        const std::uintptr_t at = (m_next + alignment - 1) & ~(alignment - 1);
        if (at + size <= m_end) [[likely]] {
            m_next = at + size;
            return reinterpret_cast<void *>(at);
        }
        return grow(size, alignment);
    }
    // A block twice the last, up to a megabyte, or as large as the value needs.
    [[gnu::noinline]] void *grow(std::size_t size, std::size_t alignment)
    {
        const std::size_t room = std::max(m_blockSize, size + alignment);
        m_blockSize = std::min(2 * m_blockSize, kLargestBlock);
        auto *const block = static_cast<Block *>(::operator new(sizeof(Block) + room));
        block->next = m_blocks;
        m_blocks = block;
        m_next = reinterpret_cast<std::uintptr_t>(block + 1);
        m_end = m_next + room;
        return take(size, alignment);
    }
    void do_deallocate(void *, std::size_t, std::size_t) override {}
    [[nodiscard]] bool do_is_equal(const memory_resource &other) const noexcept override
    {
        return this == &other;
    }

    std::atomic<bool> m_reading{true};
    // Guards the members below once reading is cleared.
    std::mutex m_mutex;
    // The free part of the last block; past its end until the first block, so that every request,
    // one of no bytes too, takes one.
    std::uintptr_t m_next = 1;
    std::uintptr_t m_end = 0;
    Block *m_blocks = nullptr;
    std::size_t m_blockSize = kFirstBlock;
};

// Pushes the value at token onto the stack as the tree parse pushes it: members and elements
// first, then their container. Texts in the body are found from body.
void pushTapeValue(boost::json::value_stack &stack, const TapeToken *token, const char *body)
{
    switch (token->kind()) {
    case TapeKind::Null:
        stack.push_null();
        return;
    case TapeKind::Bool:
        stack.push_bool(token->boolean());
        return;
    case TapeKind::Int64:
        stack.push_int64(token->int64());
        return;
    case TapeKind::Uint64:
        stack.push_uint64(token->uint64());
        return;
    case TapeKind::Double:
        stack.push_double(token->real());
        return;
    case TapeKind::String:
    case TapeKind::Key: {
        const std::string_view text = token->text(body);
        stack.push_string({text.data(), text.size()});
        return;
    }
    case TapeKind::Array: {
        // Its elements are records already, not tokens.
        if (token->wide())
            throw TapeMiss();
        const TapeToken *element = token + 1;
        for (std::uint32_t index = 0; index < token->size(); ++index) {
            pushTapeValue(stack, element, body);
            element = tapeNext(element);
        }
        stack.push_array(token->size());
        return;
    }
    case TapeKind::Object: {
        const TapeToken *key = token + 1;
        for (std::uint32_t index = 0; index < token->size(); ++index) {
            const std::string_view name = key->text(body);
            stack.push_key({name.data(), name.size()});
            const TapeToken *const value = tapeNext(key);
            pushTapeValue(stack, value, body);
            key = tapeNext(value);
        }
        stack.push_object(token->size());
        return;
    }
    }
}

// Fills out, in its own memory, with the value at token as the tree parse makes it: a repeated
// key keeps its first place and its last value. Built in place, member by member: no value is
// made elsewhere and moved in, which would take and drop a reference to the memory each time,
// and a scalar is made once with its value rather than made null and then changed.
void fillKept(boost::json::value &out, const TapeToken *token, const char *body);

// Hands place what a JSON value of a scalar token is made from; false for a container, which the
// caller fills.
template<class Place> bool placeKeptScalar(const TapeToken *token, const char *body, Place &&place)
{
    switch (token->kind()) {
    case TapeKind::Null:
        place(nullptr);
        return true;
    case TapeKind::Bool:
        place(token->boolean());
        return true;
    case TapeKind::Int64:
        place(token->int64());
        return true;
    case TapeKind::Uint64:
        place(token->uint64());
        return true;
    case TapeKind::Double:
        place(token->real());
        return true;
    case TapeKind::String:
    case TapeKind::Key: {
        const std::string_view text = token->text(body);
        place(boost::json::string_view(text.data(), text.size()));
        return true;
    }
    case TapeKind::Array:
    case TapeKind::Object:
        return false;
    }
    return false;
}

void fillKeptObject(boost::json::object &object, const TapeToken *token, const char *body)
{
    object.reserve(token->size());
    const TapeToken *key = token + 1;
    for (std::uint32_t index = 0; index < token->size(); ++index) {
        const std::string_view text = key->text(body);
        const boost::json::string_view name(text.data(), text.size());
        const TapeToken *const value = tapeNext(key);
        const bool scalar = placeKeptScalar(value, body, [&object, name](auto &&made) {
            const auto placed = object.emplace(name, made);
            if (!placed.second)
                placed.first->value() = made;
        });
        if (!scalar)
            fillKept(object.emplace(name, nullptr).first->value(), value, body);
        key = tapeNext(value);
    }
}

void fillKept(boost::json::value &out, const TapeToken *token, const char *body)
{
    switch (token->kind()) {
    case TapeKind::Array: {
        if (token->wide())
            throw TapeMiss();
        boost::json::array &array = out.emplace_array();
        array.reserve(token->size());
        const TapeToken *element = token + 1;
        for (std::uint32_t index = 0; index < token->size(); ++index) {
            if (!placeKeptScalar(element, body,
                                 [&array](auto &&made) { array.emplace_back(made); }))
                fillKept(array.emplace_back(nullptr), element, body);
            element = tapeNext(element);
        }
        return;
    }
    case TapeKind::Object:
        fillKeptObject(out.emplace_object(), token, body);
        return;
    default:
        placeKeptScalar(token, body, [&out](auto &&made) { out = made; });
        return;
    }
}

// A value that needs no memory of its own (a number, an empty list): made in the default
// memory, so it holds no reference to the answer's kept JSON.
bool keptWithoutMemory(const TapeToken *token)
{
    switch (token->kind()) {
    case TapeKind::String:
    case TapeKind::Key:
        return false;
    case TapeKind::Array:
    case TapeKind::Object:
        return token->size() == 0;
    default:
        return true;
    }
}

} // namespace

struct JsonTape::Tokens
{
    // About one token per seven bytes of a service answer.
    Tokens(boost::json::memory_resource &memory, std::size_t bodySize)
        : list(memory, bodySize / 6)
    {}

    TapeTokenList list;
    bool parsed = false;
};

namespace {

thread_local const JsonTape *t_currentTape = nullptr;

} // namespace

namespace detail {
constinit thread_local const char *t_tapeBody = nullptr;
} // namespace detail

JsonTape::JsonTape(QByteArray body, boost::json::storage_ptr storage)
    : JsonTape(std::move(body), std::move(storage), nullptr)
{}

JsonTape::JsonTape(QByteArray body, boost::json::storage_ptr storage, TapeListPlan *plan)
    : m_body(std::move(body))
    , m_storage(std::move(storage))
    , m_outer(t_currentTape)
    , m_outerBody(detail::t_tapeBody)
    , m_plan(plan)
{
    t_currentTape = this;
    detail::t_tapeBody = m_body.constData();
    // Texts are offsets into the body in a token's upper half: a larger body has no root.
    if (std::uint64_t(m_body.size()) > std::numeric_limits<std::uint32_t>::max()) {
        m_tokens = std::make_unique<Tokens>(*m_storage, 0);
        return;
    }
    parse(plan ? plan->list() : nullptr);
}

void JsonTape::parse(const TapeListPlan::List *read)
{
    const QByteArray &text = m_body;
    const std::size_t size = std::size_t(text.size());
    // With a list read as it is parsed, the tape holds the rest of the answer and one element:
    // room for that grows as a tape does.
    m_tokens
        = std::make_unique<Tokens>(*m_storage, read ? std::min<std::size_t>(size, 1 << 16) : size);
    TapeListRead list;
    if (read) {
        list.key = read->key;
        list.ops = read->ops;
        // An eighth more than the last answer's share: a list that outgrows its room moves
        // every record it has read.
        const std::size_t expected = size / read->bytesPerElement;
        list.reserve = expected + expected / 8 + 16;
    }
    boost::json::basic_parser<TapeHandler> parser(answerParseOptions(), m_tokens->list, text,
                                                  m_storage, read ? &list : nullptr);
    boost::system::error_code error;
    std::size_t used = 0;
    try {
        used = parser.write_some(false, text.constData(), size, error);
    } catch (...) {
        if (list.list)
            list.ops->drop(list.list);
        throw;
    }
    m_readOps = list.ops;
    m_readList = list.list;
    m_readAt = list.at;
    m_tokens->parsed = !error && used == size && !m_tokens->list.empty() && !list.open;
}

JsonTape::~JsonTape()
{
    t_currentTape = m_outer;
    detail::t_tapeBody = m_outerBody;
    if (m_keptReading)
        m_keptReading->store(false, std::memory_order_relaxed);
    if (m_readList)
        m_readOps->drop(m_readList);
    if (m_offered && m_plan)
        m_plan->learn(std::move(*m_offered));
}

void JsonTape::offerList(const TapeToken *array, const TapeListOps &ops) const
{
    if (!m_plan || m_offered || m_plan->list())
        return;
    const TapeToken *const root = this->root();
    if (!root || root->kind() != TapeKind::Object)
        return;
    const TapeToken *key = root + 1;
    for (std::uint32_t member = 0; member < root->size(); ++member) {
        const TapeToken *const value = tapeNext(key);
        if (value == array) {
            m_offered = TapeListPlan::List{
                std::string(text(*key)), &ops,
                std::max<std::size_t>(1, std::size_t(m_body.size()) / array->size())};
            return;
        }
        key = tapeNext(value);
    }
}

void *JsonTape::takeList(const TapeToken *array, const TapeListOps &ops) const
{
    const TapeToken *const root = this->root();
    if (!root || !m_readList || m_readTaken || &ops != m_readOps || array != root + m_readAt)
        return nullptr;
    m_readTaken = true;
    return m_readList;
}

const TapeToken *JsonTape::root() const noexcept
{
    return m_tokens->parsed ? m_tokens->list.data() : nullptr;
}

const JsonTape *JsonTape::current() noexcept
{
    return t_currentTape;
}

boost::json::value JsonTape::value(const TapeToken *token, boost::json::storage_ptr storage) const
{
    unsigned char scratch[1024];
    boost::json::value_stack stack(m_storage, scratch, sizeof scratch);
    stack.reset(std::move(storage));
    pushTapeValue(stack, token, m_body.constData());
    return stack.release();
}

boost::json::value JsonTape::value(const TapeToken *token) const
{
    return value(token, m_storage);
}

const boost::json::storage_ptr &JsonTape::keptStorage() const
{
    if (!m_kept)
        m_kept = boost::json::make_shared_resource<KeptJsonArena>(&m_keptReading);
    return *m_kept;
}

boost::json::value JsonTape::keep(const TapeToken *token) const
{
    if (token->kind() == TapeKind::String) {
        const std::string_view text = this->text(*token);
        return boost::json::value(boost::json::string_view(text.data(), text.size()),
                                  keptStorage());
    }
    boost::json::value out(keptWithoutMemory(token) ? boost::json::storage_ptr() : keptStorage());
    fillKept(out, token, m_body.constData());
    return out;
}

boost::json::object JsonTape::keepObject(const TapeToken *token) const
{
    boost::json::object out(token->size() == 0 ? boost::json::storage_ptr() : keptStorage());
    fillKeptObject(out, token, m_body.constData());
    return out;
}

boost::json::parse_options answerParseOptions()
{
    boost::json::parse_options options;
    options.max_depth = kJsonMaxDepth;
    return options;
}

} // namespace velto::api
