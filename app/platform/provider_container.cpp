/*
 * Finds or creates the state of each provider by its key, and decides when that state is
 * recomputed or dropped. Reads and watches go through elementFor() and then flush the element, so
 * the caller meets a settled value. Changes and lost listeners only queue weak pointers; a
 * microtask, or a direct flush(), drains both queues in runTask(), recomputations before
 * disposals. The map keeps the elements alive between calls, and disposal ends in forget(), which
 * takes the element out of it.
 */
#include "platform/provider_container.h"

#include "platform/microtask.h"
#include "platform/provider.h"

#include <QtGlobal>

namespace velto::platform {

std::string mustBeOverriddenMessage(const std::string &providerName)
{
    return providerName + " must be overridden at boot";
}

const Provider<std::shared_ptr<Clock>> clockProvider{"clockProvider",
                                                     [](const Ref &) { return systemClock(); }};

ProviderContainer::ProviderContainer(std::vector<Override> overrides, RetryRule retry,
                                     ShownWhileWaiting shownWhileWaiting)
    : m_overrides(std::move(overrides))
    , m_retry(std::move(retry))
    , m_shownWhileWaiting(std::move(shownWhileWaiting))
{}

// The flag drops before disposal, so a task still queued does nothing from here on. Disposal runs
// in the body, while the members that hooks may reach still exist.
ProviderContainer::~ProviderContainer()
{
    *m_alive = false;
    disposeAll();
}

std::shared_ptr<Clock> ProviderContainer::clock()
{
    // Read like any other provider, so an override of clockProvider also drives the retry timers.
    return read(clockProvider);
}

namespace {

// Either callback may be empty; an event without its callback is dropped.
class CallbackListener final : public ListenerBase
{
public:
    CallbackListener(ListenCallback onChange,
                     std::function<void(const std::exception_ptr &)> onError)
        : m_onChange(std::move(onChange))
        , m_onError(std::move(onError))
    {}
    void changed(const void *previous, const void *next) override
    {
        if (m_onChange)
            m_onChange(previous, next);
    }
    void failed(const std::exception_ptr &error) override
    {
        if (m_onError)
            m_onError(error);
    }

private:
    ListenCallback m_onChange;
    std::function<void(const std::exception_ptr &)> m_onError;
};

} // namespace

ProviderSubscription ProviderContainer::listenTo(ElementBase &element, ListenCallback onChange,
                                                 ListenOptions options)
{
    // Settling first means the new listener is not told of the computation its own arrival causes,
    // and fireImmediately finds a current value or failure to deliver.
    element.flush();
    auto listener
        = std::make_shared<CallbackListener>(std::move(onChange), std::move(options.onError));
    return element.addListener(std::move(listener), options.fireImmediately);
}

ElementBase &ProviderContainer::elementFor(const std::shared_ptr<const ProviderDefBase> &definition)
{
    const auto &key = definition->key();
    if (auto found = m_elements.find(key); found != m_elements.end())
        return *found->second;

    std::shared_ptr<const ProviderDefBase> effective;
    const Override *familyOverride = nullptr;
    // An exact key beats a whole family wherever the two stand in the list. The first exact match
    // wins because the loop stops there; the last family match wins because it replaces earlier
    // ones. With family F1, family F2 and key K in that order, K uses the third entry and its
    // siblings use F2.
    for (const auto &entry : m_overrides) {
        if (!entry.wholeFamily && entry.key == key) {
            effective = entry.replace(*definition);
            break;
        }
        if (entry.wholeFamily && key.arg && entry.key.origin == key.origin)
            familyOverride = &entry;
    }
    if (!effective && familyOverride != nullptr)
        effective = familyOverride->replace(*definition);
    if (!effective)
        effective = definition;
    auto element = effective->createElement(*this, effective);
    auto &result = *element;
    // forget() looks the element up by its definition's key, so a replacement definition has to
    // carry the key used here.
    m_elements.emplace(key, std::move(element));
    return result;
}

ElementBase &
ProviderContainer::readyElement(const std::shared_ptr<const ProviderDefBase> &definition)
{
    auto &element = elementFor(definition);
    element.flush();
    // Checked after the flush, so a keep-alive link taken by the computation counts.
    disposeLaterIfUnused(element);
    return element;
}

ElementBase &Ref::watchElement(const std::shared_ptr<const ProviderDefBase> &definition) const
{
    auto &self = currentElement("watch");
    auto &target = self.container().elementFor(definition);
    target.flush();
    self.linkDependency(target);
    return target;
}

ElementBase *ProviderContainer::find(const ProviderKey &key) const
{
    const auto found = m_elements.find(key);
    return found == m_elements.end() ? nullptr : found->second.get();
}

void ProviderContainer::scheduleRefresh(ElementBase &element)
{
    // The flag keeps an element in the queue at most once; runTask() clears it before handling the
    // element, which can then be queued again.
    if (element.m_refreshScheduled)
        return;
    element.m_refreshScheduled = true;
    m_toRefresh.push_back(element.weak_from_this());
    scheduleTask();
}

void ProviderContainer::scheduleDispose(ElementBase &element)
{
    if (element.m_disposeScheduled)
        return;
    element.m_disposeScheduled = true;
    m_toDispose.push_back(element.weak_from_this());
    scheduleTask();
}

void ProviderContainer::disposeLaterIfUnused(ElementBase &element)
{
    // Only an auto-dispose provider goes once unused: a read of another leaves the pass nothing to
    // do (a listener that went away queued its own).
    if (element.definition().options().autoDispose && !element.hasListeners()
        && !element.isKeptAlive())
        scheduleDispose(element);
}

void ProviderContainer::scheduleTask()
{
    // While disposeAll() runs no task is needed: it empties both queues itself.
    if (m_taskScheduled || m_disposing)
        return;
    m_taskScheduled = true;
    scheduleMicrotask([this, alive = std::weak_ptr<bool>(m_alive)] {
        if (auto flag = alive.lock(); flag && *flag)
            runTask();
    });
}

void ProviderContainer::flush()
{
    runTask();
}

void ProviderContainer::runTask()
{
    // Cleared first, so work queued during the pass can schedule another task. Refreshes queued by
    // the disposal loop rely on that, because their own loop is already over.
    m_taskScheduled = false;
    // Elements queued while this runs are handled in the same pass.
    for (std::size_t i = 0; i < m_toRefresh.size(); ++i) {
        auto element = m_toRefresh[i].lock();
        if (!element)
            continue;
        element->m_refreshScheduled = false;
        // Without listeners the element stays marked and is recomputed by the next read instead.
        if (element->isDisposed() || !element->hasListeners())
            continue;
        try {
            element->flush();
        } catch (const std::exception &error) {
            qWarning("Cannot recompute %s: %s", element->name().c_str(), error.what());
        }
    }
    m_toRefresh.clear();
    for (std::size_t i = 0; i < m_toDispose.size(); ++i) {
        auto element = m_toDispose[i].lock();
        if (!element)
            continue;
        element->m_disposeScheduled = false;
        if (element->isDisposed() || element->hasListeners())
            continue;
        // Cancel hooks may add a listener or take a keep-alive link, so the conditions for
        // disposal are tested after them.
        element->cancelIfStillUnwatched();
        if (element->isKeptAlive() || !element->definition().options().autoDispose
            || element->hasListeners() || element->isDisposed())
            continue;
        element->dispose();
    }
    m_toDispose.clear();
}

void ProviderContainer::invalidateOrigin(const void *origin)
{
    // Invalidating runs hooks that may add or remove elements, so the map is not iterated
    // meanwhile.
    std::vector<std::shared_ptr<ElementBase>> members;
    for (const auto &[key, element] : m_elements) {
        if (key.origin == origin)
            members.push_back(element);
    }
    for (auto &element : members)
        element->invalidate();
}

void ProviderContainer::disposeAll()
{
    m_disposing = true;
    // Dispose hooks may create elements again; the loop repeats until none is left.
    while (!m_elements.empty()) {
        std::vector<std::shared_ptr<ElementBase>> elements;
        elements.reserve(m_elements.size());
        for (auto &[key, element] : m_elements)
            elements.push_back(element);
        for (auto &element : elements) {
            // dispose() returns at once for an ended element and would leave it in the map, and
            // the outer loop would not finish.
            if (element->isDisposed())
                forget(*element);
            element->dispose();
        }
    }
    m_toRefresh.clear();
    m_toDispose.clear();
    m_disposing = false;
}

void ProviderContainer::forget(ElementBase &element)
{
    const auto found = m_elements.find(element.definition().key());
    // The identity test spares another element stored under the same key.
    if (found != m_elements.end() && found->second.get() == &element)
        m_elements.erase(found);
}

} // namespace velto::platform
