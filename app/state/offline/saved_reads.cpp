#include "state/offline/saved_reads.h"

#include "state/session/state.h"

#include "platform/microtask.h"
#include "platform/provider_container.h"

#include <QPointer>

#include <algorithm>

namespace velto::state {

const platform::NotifierProvider<SavedReadsNotifier> savedReadsProvider{"savedReadsProvider"};

std::optional<SaveTime> SavedReads::of(const platform::ProviderKey &key) const
{
    const auto found = byRead.find(key);
    if (found == byRead.end())
        return std::nullopt;
    return found->second.savedAt;
}

std::optional<SaveTime> SavedReads::oldestShown() const
{
    std::optional<SaveTime> out;
    for (const auto &[key, entry] : byRead)
        if (entry.shown && (!out || entry.savedAt < *out))
            out = entry.savedAt;
    return out;
}

std::optional<SaveTime> SavedReads::oldest() const
{
    std::optional<SaveTime> out;
    for (const auto &[key, entry] : byRead)
        if (!out || entry.savedAt < *out)
            out = entry.savedAt;
    return out;
}

SavedReads SavedReadsNotifier::build()
{
    (void)ref().watch(sessionUserIdProvider);
    return {};
}

void SavedReadsNotifier::note(const platform::ProviderKey &read, const void *element,
                              std::optional<SaveTime> savedAt, bool shown)
{
    const SavedReads &current = state();
    const auto found = current.byRead.find(read);
    if (!savedAt ? found == current.byRead.end()
                 : found != current.byRead.end()
                       && found->second == SavedReads::Entry{*savedAt, element, shown})
        return;
    SavedReads next = current;
    if (savedAt)
        next.byRead[read] = SavedReads::Entry{*savedAt, element, shown};
    else
        next.byRead.erase(read);
    setState(std::move(next));
}

void SavedReadsNotifier::show(const void *element, bool shown)
{
    const SavedReads &current = state();
    if (std::none_of(current.byRead.begin(), current.byRead.end(), [&](const auto &entry) {
            return entry.second.element == element && entry.second.shown != shown;
        }))
        return;
    SavedReads next = current;
    for (auto &[key, entry] : next.byRead)
        if (entry.element == element)
            entry.shown = shown;
    setState(std::move(next));
}

void SavedReadsNotifier::forget(const void *element)
{
    const SavedReads &current = state();
    if (std::none_of(current.byRead.begin(), current.byRead.end(),
                     [element](const auto &entry) { return entry.second.element == element; }))
        return;
    SavedReads next = current;
    std::erase_if(next.byRead,
                  [element](const auto &entry) { return entry.second.element == element; });
    setState(std::move(next));
}

namespace {

// What one computation of a read has seen: the oldest save among its answers so far.
struct ReadSeen
{
    std::weak_ptr<platform::ElementBase> read;
    platform::ProviderContainer *container = nullptr;
    std::weak_ptr<bool> alive;
    platform::ProviderKey key;
    const void *element = nullptr;
    std::optional<SaveTime> oldest;
    bool mounted = true;
};

std::optional<SaveTime> savedAtHeaderTime(const api::ApiResponse &response)
{
    if (!response.headers.contains(QString::fromLatin1(kSavedAtHeader)))
        return std::nullopt;
    bool ok = false;
    const qint64 ms = response.headers.value(QString::fromLatin1(kSavedAtHeader)).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return SaveTime(std::chrono::milliseconds(ms));
}

class SaveTimeTransport final : public api::ApiTransport
{
public:
    SaveTimeTransport(api::ApiTransportPtr inner, std::shared_ptr<ReadSeen> seen)
        : m_inner(std::move(inner))
        , m_seen(std::move(seen))
    {}

    QCoro::Task<api::ApiResponse> send(api::ApiRequest request) override
    {
        const bool read = request.isGet();
        auto seen = m_seen;
        api::ApiResponse response = co_await m_inner->send(std::move(request));
        // A computation that has ended leaves the mark to the one after it.
        if (read && seen->mounted && !seen->alive.expired()) {
            if (const auto at = savedAtHeaderTime(response);
                at && (!seen->oldest || *at < *seen->oldest))
                seen->oldest = at;
            const auto read = seen->read.lock();
            seen->container->notifier(savedReadsProvider)
                .note(seen->key, seen->element, seen->oldest, read && read->hasListeners());
        }
        co_return response;
    }
    api::ApiStream stream(api::ApiRequest request) override
    {
        return m_inner->stream(std::move(request));
    }

private:
    api::ApiTransportPtr m_inner;
    std::shared_ptr<ReadSeen> m_seen;
};

} // namespace

api::ApiTransportPtr noteSavedReads(const platform::Ref &ref, api::ApiTransportPtr inner)
{
    const std::shared_ptr<platform::ElementBase> element = ref.element();
    if (!element)
        return inner;
    auto seen = std::make_shared<ReadSeen>();
    seen->container = &ref.container();
    seen->alive = ref.container().lifetime();
    seen->key = element->definition().key();
    seen->element = element.get();
    seen->read = element;
    // A read kept for later shows nothing: the banner claims only what a page shows.
    ref.onCancel([container = seen->container, alive = seen->alive, address = seen->element] {
        if (!alive.expired())
            container->notifier(savedReadsProvider).show(address, false);
    });
    ref.onResume([container = seen->container, alive = seen->alive, address = seen->element] {
        if (!alive.expired())
            container->notifier(savedReadsProvider).show(address, true);
    });
    // Nothing here keeps the read's key (and what it names) once the read has gone.
    ref.onDispose([held = std::weak_ptr(seen), weak = std::weak_ptr(element),
                   container = seen->container, alive = seen->alive, address = seen->element] {
        if (const auto running = held.lock())
            running->mounted = false;
        // Recomputed, the next computation marks the read; disposed, the mark goes with it.
        platform::scheduleMicrotask([weak, container, alive, address] {
            if (alive.expired())
                return;
            if (const auto live = weak.lock(); live && !live->isDisposed())
                return;
            container->notifier(savedReadsProvider).forget(address);
        });
    });
    return std::make_shared<SaveTimeTransport>(std::move(inner), std::move(seen));
}

} // namespace velto::state
