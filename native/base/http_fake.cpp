// The in-memory transport tests hand a client: requests recorded, answers from the test's
// handlers.
#include "base/http_client.h"

#include "base/http_transfer.h"

#include <mutex>

namespace velto::base {

// A send that has already copied the previous handler still answers with it; only later sends see
// the new one.
void FakeHttpTransport::on_send(SendHandler handler)
{
    std::lock_guard lock(mutex_);
    send_ = std::move(handler);
}

void FakeHttpTransport::on_stream(StreamHandler handler)
{
    std::lock_guard lock(mutex_);
    stream_ = std::move(handler);
}

std::vector<HttpRequest> FakeHttpTransport::requests() const
{
    // Returned by value, so the caller's list stays unchanged while further requests are recorded.
    std::lock_guard lock(mutex_);
    return seen_;
}

Task<Result<HttpResponse>> FakeHttpTransport::send(HttpRequest request, CancelToken)
{
    SendHandler handler;
    {
        // The lock ends with this block, before the handler runs, so a handler may itself call
        // requests() or on_send() without deadlocking on the non-recursive mutex.
        std::lock_guard lock(mutex_);
        seen_.push_back(request);
        handler = send_;
    }
    if (!handler)
        co_return fail(http_error(HttpFailure::Cancelled, "no answer scripted"));
    co_return handler(request);
}

Task<Result<HttpStream>> FakeHttpTransport::open_stream(HttpRequest request, CancelToken)
{
    StreamHandler handler;
    {
        std::lock_guard lock(mutex_);
        // Recorded before the handler is checked, so a request refused for want of a script is
        // still listed.
        seen_.push_back(request);
        handler = stream_;
    }
    if (!handler)
        co_return fail(http_error(HttpFailure::Cancelled, "no stream scripted"));
    co_return handler(request);
}

} // namespace velto::base
