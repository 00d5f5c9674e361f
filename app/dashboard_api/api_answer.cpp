#include "dashboard_api/api_answer.h"

#include <QStringDecoder>

#include <boost/json/parse.hpp>
#include <boost/system/system_error.hpp>

#include <optional>
#include <stdexcept>
#include <variant>

namespace velto::api {

namespace {

constexpr std::size_t kAnswerMaxDepth = 512;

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
    if (response.body.isEmpty())
        return std::nullopt;
    // The parser checks UTF-8 in strings, and any other non-ASCII byte is a syntax error, so a
    // malformed sequence anywhere fails here.
    boost::system::error_code error;
    boost::json::parse_options options;
    // The parser keeps its own stack, so nesting costs no recursion; the default of 32 levels
    // would refuse deep but valid answers.
    options.max_depth = kAnswerMaxDepth;
    boost::json::value json = boost::json::parse(
        boost::json::string_view(response.body.constData(), size_t(response.body.size())), error,
        boost::json::storage_ptr(), options);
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
