/*
 * Builds a request from an operation's method and path template plus the caller's arguments, and
 * opens event streams with it. The header's call() and upload() build theirs through the same
 * request(). None of this is a coroutine, so a wrong number of path segments throws at the call
 * itself, before anything is sent.
 */
#include "api/client/call.h"

#include <stdexcept>

namespace velto::api {

namespace {

// The path template with each "{name}" replaced, in order, by the next encoded segment.
QString fillPathTemplate(const ApiOperation &operation, std::initializer_list<QString> segments)
{
    const std::string_view path = operation.path;
    const auto mismatch = [&operation] {
        return std::logic_error("Cannot build the path of " + std::string(operation.operationId)
                                + ": its path parameters do not match "
                                + std::string(operation.path));
    };
    QString filled;
    auto segment = segments.begin();
    std::size_t start = 0;
    for (;;) {
        const std::size_t open = path.find('{', start);
        if (open == std::string_view::npos) {
            filled += QLatin1String(path.data() + start, qsizetype(path.size() - start));
            break;
        }
        if (segment == segments.end())
            throw mismatch();
        // For "/a/{id}/b" and the segment "7", open is 3: "/a/" and "7" are appended, start
        // becomes 7, and the next pass adds "/b". The name between the braces is skipped unread,
        // so only the order and number of segments count.
        filled += QLatin1String(path.data() + start, qsizetype(open - start));
        filled += *segment++;
        start = path.find('}', open) + 1;
    }
    // Leftover segments are refused too, or an argument would vanish silently.
    if (segment != segments.end())
        throw mismatch();
    return filled;
}

} // namespace

ApiRequest ClientApi::request(const ApiOperation &operation,
                              std::initializer_list<QString> segments, ApiQuery query,
                              std::optional<JsonValue> body, QList<ApiFilePart> files)
{
    ApiRequest request;
    request.method = QLatin1String(operation.method.data(), qsizetype(operation.method.size()));
    request.path = fillPathTemplate(operation, segments);
    request.query = std::move(query);
    request.body = std::move(body);
    request.files = std::move(files);
    return request;
}

ApiStream ClientApi::openStream(const ApiOperation &operation,
                                std::initializer_list<QString> segments, ApiQuery query,
                                std::optional<JsonValue> body) const
{
    return m_transport->stream(request(operation, segments, std::move(query), std::move(body)));
}

} // namespace velto::api
