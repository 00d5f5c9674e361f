/*
 * Passes requests on to an inner transport and, when a write fails with its outcome unknown,
 * invalidates paths on the realtime bus before the same failure goes on to the caller. The sending
 * step sorts the failures; the reading step invalidates at once and starts a timer to do so a
 * second time. The bus is held weakly, so neither pass does anything once it is gone.
 */
#include "state/query/unknown_outcome.h"

#include "api/exception.h"

#include <algorithm>

namespace velto::state {

QString writtenCollection(const QString &path)
{
    // The search starts at 1 to step over the leading slash; a path with no second slash comes
    // back whole.
    const qsizetype next = path.indexOf(QLatin1Char('/'), 1);
    return next < 0 ? path : path.left(next);
}

UnknownOutcomeTransport::UnknownOutcomeTransport(
    api::ApiTransportPtr inner, std::weak_ptr<RealtimeBus> bus,
    std::function<std::shared_ptr<platform::Clock>()> clock)
    : m_inner(std::move(inner))
    , m_bus(std::move(bus))
    , m_clock(std::move(clock))
{}

api::ApiStream UnknownOutcomeTransport::stream(api::ApiRequest request)
{
    return m_inner->stream(std::move(request));
}

QCoro::Task<api::ApiResponse> UnknownOutcomeTransport::send(api::ApiRequest request)
{
    if (request.isGet())
        co_return co_await m_inner->send(std::move(request));
    // Copied before the request is moved into the inner transport, as the failure path below still
    // needs it.
    const QString path = request.path;
    std::exception_ptr failure;
    try {
        co_return co_await m_inner->send(std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    if (api::isOutcomeUnknown(failure))
        readAgain(path);
    std::rethrow_exception(failure);
}

void UnknownOutcomeTransport::readAgain(const QString &path)
{
    const auto bus = m_bus.lock();
    if (!bus)
        return;
    RealtimeBus::Prefixes paths = bus->armedPaths();
    const QString collection = writtenCollection(path);
    if (std::find(paths.begin(), paths.end(), collection) == paths.end())
        paths.push_back(collection);
    bus->invalidate(paths);
    // Timers that have fired are let go at the next outcome of this kind, never inside their own
    // callback.
    std::erase_if(m_later, [](const Later &later) { return *later.fired; });
    auto clock = m_clock ? m_clock() : platform::systemClock();
    // Shared by the callback and its entry in m_later, so the callback can report that it ran
    // without touching this object. It also carries its own copy of the paths, so both passes
    // cover the same ones.
    auto fired = std::make_shared<bool>(false);
    m_later.push_back(Later{clock->startTimer(kUnknownOutcomeReadAgain,
                                              [weak = m_bus, paths, fired] {
                                                  *fired = true;
                                                  if (const auto again = weak.lock())
                                                      again->invalidate(paths);
                                              }),
                            fired});
}

} // namespace velto::state
