#include "state/query/retry_after.h"

namespace velto::state {

namespace {

QString retryKeyOf(const api::ApiRequest &request)
{
    QString key = request.path;
    for (const auto &[name, value] : request.query.pairs())
        key += QLatin1Char('\n') + name + QLatin1Char('=') + value;
    return key;
}

std::chrono::seconds secondsUntil(std::chrono::system_clock::time_point until,
                                  std::chrono::system_clock::time_point now)
{
    return std::chrono::ceil<std::chrono::seconds>(until - now);
}

} // namespace

RetryAfterTransport::RetryAfterTransport(api::ApiTransportPtr inner, Now now)
    : m_inner(std::move(inner))
    , m_now(std::move(now))
{}

api::ApiStream RetryAfterTransport::stream(api::ApiRequest request)
{
    return m_inner->stream(std::move(request));
}

QCoro::Task<api::ApiResponse> RetryAfterTransport::send(api::ApiRequest request)
{
    if (!request.isGet())
        co_return co_await m_inner->send(std::move(request));
    const QString key = retryKeyOf(request);
    if (const auto held = m_held.constFind(key); held != m_held.constEnd()) {
        const auto now = m_now();
        if (now < held->until)
            throw held->refusal.withRetry(secondsUntil(held->until, now), held->until);
        m_held.erase(held);
    }
    std::exception_ptr failure;
    try {
        co_return co_await m_inner->send(std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    const api::ApiException *refused = api::apiExceptionOf(failure);
    if (!refused || !refused->retryAfter() || refused->retryAfter()->count() <= 0)
        std::rethrow_exception(failure);
    const auto until = m_now() + *refused->retryAfter();
    const api::ApiException named = refused->withRetry(refused->retryAfter(), until);
    m_held.insert(key, Held{until, named});
    throw named;
}

} // namespace velto::state
