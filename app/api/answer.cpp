#include "api/answer.h"

#include "api/parse_options.h"

#include <QStringDecoder>

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>
#include <boost/system/system_error.hpp>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <variant>

namespace velto::api {

namespace {

QString answerOperationText(std::string_view operation)
{
    return QString::fromUtf8(operation.data(), qsizetype(operation.size()));
}

boost::json::string_view answerJsonText(std::string_view text)
{
    return {text.data(), text.size()};
}

} // namespace

std::optional<boost::json::value> responseJson(const ApiResponse &response,
                                               std::string_view operation)
{
    return responseJson(response, operation, boost::json::storage_ptr());
}

namespace {

// The block of the last answer parsed, kept for the next one: a fresh block of megabytes costs
// page faults and heap consolidation on every answer. One block at most, and none above the cap:
// a big list's block (tens of megabytes) would stay resident for the rest of the run for answers
// that are mostly far smaller. It holds an answer's tree or its tokens.
constexpr std::size_t kAnswerBlockCap = std::size_t(4) << 20;

struct AnswerBlock
{
    std::unique_ptr<unsigned char[]> data;
    std::size_t size = 0;
};

std::mutex &answerBlockMutex()
{
    static std::mutex mutex;
    return mutex;
}

AnswerBlock &answerSpareBlock()
{
    static AnswerBlock spare;
    return spare;
}

AnswerBlock takeAnswerBlock(std::size_t wanted)
{
    {
        const std::lock_guard lock(answerBlockMutex());
        AnswerBlock &spare = answerSpareBlock();
        if (spare.data && spare.size >= wanted)
            return std::exchange(spare, AnswerBlock());
    }
    return {std::make_unique_for_overwrite<unsigned char[]>(wanted), wanted};
}

// The data of a block of at least size bytes; size becomes the block's own.
std::unique_ptr<unsigned char[]> takeAnswerBlockData(std::size_t &size)
{
    AnswerBlock block = takeAnswerBlock(size);
    size = block.size;
    return std::move(block.data);
}

void giveBackAnswerBlock(AnswerBlock block)
{
    if (block.size > kAnswerBlockCap)
        return;
    const std::lock_guard lock(answerBlockMutex());
    AnswerBlock &spare = answerSpareBlock();
    if (!spare.data || spare.size < block.size)
        spare = std::move(block);
}

class AnswerPool final : public boost::json::memory_resource
{
public:
    explicit AnswerPool(AnswerBlock block)
        : m_block(std::move(block))
        , m_pool(m_block.data.get(), m_block.size)
    {}
    ~AnswerPool() override
    {
        m_pool.release();
        giveBackAnswerBlock(std::move(m_block));
    }
    AnswerPool(const AnswerPool &) = delete;
    AnswerPool &operator=(const AnswerPool &) = delete;

private:
    void *do_allocate(std::size_t size, std::size_t alignment) override
    {
        return m_pool.allocate(size, alignment);
    }
    void do_deallocate(void *, std::size_t, std::size_t) override {}
    [[nodiscard]] bool do_is_equal(const memory_resource &other) const noexcept override
    {
        return this == &other;
    }

    AnswerBlock m_block;
    boost::json::monotonic_resource m_pool;
};

// The parsed tree of an answer takes up to about twice its text, its tokens (eight bytes for
// about every six of text) less; beyond the block the pool goes on in blocks of its own.
std::size_t answerBlockSize(const ApiResponse &response)
{
    return std::max<std::size_t>(4096, 3 * std::size_t(response.body.size()));
}

} // namespace

boost::json::storage_ptr answerStorage(const ApiResponse &response)
{
    return boost::json::make_shared_resource<AnswerPool>(
        takeAnswerBlock(answerBlockSize(response)));
}

AnswerArena::AnswerArena(const ApiResponse &response)
    : m_blockSize(answerBlockSize(response))
    , m_block(takeAnswerBlockData(m_blockSize))
    , m_pool(m_block.get(), m_blockSize)
{}

AnswerArena::~AnswerArena()
{
    m_pool.release();
    giveBackAnswerBlock({std::move(m_block), m_blockSize});
}

std::optional<boost::json::value> responseJson(const ApiResponse &response,
                                               std::string_view operation,
                                               boost::json::storage_ptr storage)
{
    if (response.body.isEmpty())
        return std::nullopt;
    // The parser checks UTF-8 in strings, and any other non-ASCII byte is a syntax error, so a
    // malformed sequence anywhere fails here.
    boost::system::error_code error;
    boost::json::value json = boost::json::parse(
        boost::json::string_view(response.body.constData(), size_t(response.body.size())), error,
        std::move(storage), answerParseOptions());
    if (error) {
        boost::json::object details;
        details.emplace("operation", answerJsonText(operation));
        details.emplace("error", error.message());
        throw ApiException(response.status, QString::fromLatin1(kApiCodeDecode),
                           QStringLiteral("The server answered ") + answerOperationText(operation)
                               + QStringLiteral(" with something that is not JSON."),
                           std::move(details));
    }
    return json;
}

QString responseText(const ApiResponse &response)
{
    // QString::fromUtf8 drops a leading byte order mark; a text answer (a CSV export) keeps it.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(response.body);
}

namespace detail {

std::size_t spareAnswerBlockBytes()
{
    const std::lock_guard lock(answerBlockMutex());
    return answerSpareBlock().data ? answerSpareBlock().size : 0;
}

void rethrowDecodeFailure(std::exception_ptr failure, int status, std::string_view operation)
{
    const auto typeError = [&](const char *text) -> ApiException {
        boost::json::object details;
        details.emplace("operation", answerJsonText(operation));
        details.emplace("error", text);
        return ApiException(status, QString::fromLatin1(kApiCodeDecode),
                            QStringLiteral("Unexpected server data for ")
                                + answerOperationText(operation) + QLatin1Char('.'),
                            std::move(details));
    };
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &decodeFailure) {
        if (decodeFailure.code() != QLatin1String(kApiCodeDecode))
            throw;
        boost::json::object details;
        details.emplace("operation", answerJsonText(operation));
        if (const std::optional<boost::json::object> &inner = decodeFailure.details()) {
            for (const boost::json::key_value_pair &entry : *inner)
                details[entry.key()] = entry.value();
        }
        throw ApiException(status, decodeFailure.code(), decodeFailure.message(),
                           std::move(details));
    } catch (const std::invalid_argument &error) {
        // Boost.JSON's as_object(), as_string() ... on a value of another kind.
        throw typeError(error.what());
    } catch (const boost::system::system_error &error) {
        // Boost.JSON's to_number() and value_to() on a value of another kind.
        throw typeError(error.what());
    } catch (const std::bad_variant_access &error) {
        throw typeError(error.what());
    } catch (const std::bad_optional_access &error) {
        throw typeError(error.what());
    }
}

} // namespace detail

} // namespace velto::api
