/*
 * Wraps another transport and remembers refusals that named a wait. While a wait lasts, send()
 * throws the stored refusal without calling the inner transport; otherwise it forwards the request
 * and stores a new refusal if one comes. Streams pass through unchecked.
 */
#include "state/query/retry_after.h"

#include "api/held_write.h"

namespace velto::state {

namespace {

QString retryKeyOf(const api::ApiRequest &request)
{
    QString key = request.method.toUpper() + QLatin1Char(' ') + request.path;
    for (const auto &[name, value] : request.query.pairs())
        key += QLatin1Char('\n') + name + QLatin1Char('=') + value;
    return key;
}

std::chrono::seconds secondsUntil(std::chrono::system_clock::time_point until,
                                  std::chrono::system_clock::time_point now)
{
    // Rounded up: 1.2 s left is given as 2 s, so a wait still running never shows as 0.
    return std::chrono::ceil<std::chrono::seconds>(until - now);
}

// A read the app asks again itself at the named time; a write is the user's to send again then.
[[noreturn]] void throwHeld(const api::ApiException &refusal, bool read)
{
    if (read)
        throw refusal;
    throw api::HeldWriteException(refusal);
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
    const bool read = request.isGet();
    // Taken before the request is moved into the inner call, as the key is needed again
    // afterwards.
    const QString key = retryKeyOf(request);
    if (const auto held = m_held.constFind(key); held != m_held.constEnd()) {
        const auto now = m_now();
        if (now < held->until)
            throwHeld(held->refusal.withRetry(secondsUntil(held->until, now), held->until), read);
        m_held.erase(held);
    }
    std::exception_ptr failure;
    try {
        co_return co_await m_inner->send(std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    const api::ApiException *refused = api::apiExceptionOf(failure);
    // With no positive wait named there is nothing to hold, so the failure goes on unchanged.
    if (!refused || !refused->retryAfter() || refused->retryAfter()->count() <= 0)
        std::rethrow_exception(failure);
    // Counted from the refusal's arrival, not from the sending.
    const auto until = m_now() + *refused->retryAfter();
    const api::ApiException named = refused->withRetry(refused->retryAfter(), until);
    m_held.insert(key, Held{until, named});
    throwHeld(named, read);
}

} // namespace velto::state
