/*
 * Runs the life of one provider's state: compute, go stale, recompute, retry after a failure, end.
 * A change travels in two steps: markDirty() ends the computation and warns the watchers, then
 * flush() settles dependencies and rebuilds where a change was confirmed. Computations are told
 * apart by a generation number, which references, keep-alive links and retry timers carry so that
 * leftovers of an ended one can be recognised. Subscriptions and watchers raise the same listener
 * events, and when the last one leaves, the element is queued for the container's pass. Hooks and
 * listeners can call back into the element, which is why several lists are copied or moved out
 * before use.
 */
#include "platform/provider_core.h"

#include "platform/clock.h"
#include "platform/microtask.h"
#include "platform/provider.h"

#include <QtGlobal>

#include <algorithm>

namespace velto::platform {

namespace {

// Each callback has its own guard, so one that throws does not keep the later ones from running.
void runHookList(std::vector<std::function<void()>> callbacks, const std::string &name)
{
    for (auto &callback : callbacks) {
        try {
            callback();
        } catch (const std::exception &error) {
            qWarning("A life-cycle hook of %s failed: %s", name.c_str(), error.what());
        } catch (...) {
            qWarning("A life-cycle hook of %s failed", name.c_str());
        }
    }
}

// A listener's failure is logged; it is neither the provider's failure nor a reason to skip the
// listeners and watchers after it.
template<typename Call> void callListenerSafely(const std::string &name, Call call)
{
    try {
        call();
    } catch (const std::exception &error) {
        qWarning("A listener of %s failed: %s", name.c_str(), error.what());
    } catch (...) {
        qWarning("A listener of %s failed", name.c_str());
    }
}

// Removes the first match and keeps the order of the rest. Callers use the result to raise an
// event only when something was really removed.
bool eraseOne(std::vector<ElementBase *> &list, ElementBase *element)
{
    const auto found = std::find(list.begin(), list.end(), element);
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

} // namespace

RetryRule neverRetry()
{
    return [](int, const std::exception_ptr &) -> std::optional<std::chrono::milliseconds> {
        return std::nullopt;
    };
}

std::shared_ptr<ProviderDefBase> ProviderDefBase::make(std::string name, ProviderOptions options,
                                                       std::shared_ptr<const void> compute,
                                                       ElementFactory factory)
{
    auto definition = std::make_shared<ProviderDefBase>(std::move(name), std::move(options),
                                                        std::move(compute), factory);
    // The definition's own address is its identity, known only once the object exists. The null
    // argument marks it as no family member, so whole-family overrides pass it by.
    definition->setKey({definition.get(), nullptr});
    return definition;
}

std::shared_ptr<const ProviderDefBase>
ProviderDefBase::withCompute(std::shared_ptr<const void> compute) const
{
    auto copy = std::make_shared<ProviderDefBase>(m_name, m_options, std::move(compute), m_factory);
    // The copy keeps the key, so its element is stored and forgotten under the same entry as the
    // original's.
    copy->setKey(m_key);
    return copy;
}

Override Override::withCompute(ProviderKey key, std::shared_ptr<const void> compute)
{
    // The false restricts the override to this exact key.
    return Override{std::move(key), false,
                    [compute = std::move(compute)](const ProviderDefBase &original) {
                        return original.withCompute(compute);
                    }};
}

void ProviderSubscription::close()
{
    // Closing twice, or after the provider's disposal has already marked the listener closed, does
    // nothing.
    if (!m_listener || m_listener->closed)
        return;
    // Set before removal, so a notification that is under way skips this listener.
    m_listener->closed = true;
    if (auto target = m_target.lock())
        target->removeListener(m_listener.get());
    m_listener.reset();
}

void KeepAliveLink::close()
{
    if (m_closed)
        return;
    m_closed = true;
    if (auto element = m_element.lock())
        element->releaseKeepAlive(m_generation);
}

ElementBase::ElementBase(ProviderContainer &container,
                         std::shared_ptr<const ProviderDefBase> definition)
    : m_container(container)
    , m_definition(std::move(definition))
{}

ElementBase::~ElementBase() = default;

void ElementBase::addHook(Hook hook, std::function<void()> callback)
{
    if (!m_hooks) {
        m_hooks = std::make_unique<Hooks>();
        // Room for a query's hooks (its cache's and its notes').
        m_hooks->entries.reserve(6);
    }
    m_hooks->entries.emplace_back(hook, std::move(callback));
}

void ElementBase::runHooks(Hook hook)
{
    if (!m_hooks)
        return;
    // A copy: a hook may register others or end the computation.
    std::vector<std::function<void()>> callbacks;
    for (const auto &[kind, callback] : m_hooks->entries)
        if (kind == hook)
            callbacks.push_back(callback);
    if (!callbacks.empty())
        runHookList(std::move(callbacks), name());
}

void ElementBase::flush()
{
    if (m_disposed)
        return;
    // Here a dependency was marked but may settle on an equal value. If A goes from 2 to 2, its
    // setState() returns without notifying, m_mustRecompute stays false and this element keeps its
    // value.
    if (m_dependencyMayHaveChanged) {
        m_dependencyMayHaveChanged = false;
        // Settle what this watches first: a change there marks this element for recomputation.
        const auto dependencies = m_dependencies;
        for (auto *dependency : dependencies)
            dependency->flush();
    }
    if (m_mustRecompute)
        rebuild();
}

void ElementBase::rebuild()
{
    if (m_building)
        throw std::logic_error("Cannot compute " + name() + ": it depends on itself");
    // Hooks or the computation may dispose this element, and the map's reference would go with it.
    auto keep = shared_from_this();
    m_mustRecompute = false;
    m_dependencyMayHaveChanged = false;
    // Does nothing when markDirty() has already ended the previous computation.
    runOnDispose();
    m_mounted = true;
    // The old dependencies are set aside to be compared with the new ones. If the last run watched
    // A and B and this one watches B and C, linkDependency() takes B off the old list without an
    // event, C gains a watcher, and A, left over, loses one below.
    m_previousDependencies.swap(m_dependencies);
    m_dependencies.clear();
    m_building = true;
    try {
        performBuild(Ref(weak_from_this(), m_generation));
    } catch (...) {
        // Cleared before listeners hear of the failure, so one that invalidates and reads this
        // provider again is not mistaken for a cycle.
        m_building = false;
        buildFailed(std::current_exception());
    }
    m_building = false;
    m_buildIsRetry = false;
    // Providers no longer watched lose this listener.
    auto dropped = std::move(m_previousDependencies);
    m_previousDependencies.clear();
    for (auto *dependency : dropped)
        dependency->unwatchedBy(*this);
}

void ElementBase::buildFailed(std::exception_ptr error)
{
    failureNeedsRetry(error);
    // Stored before anyone is notified, so whoever reads in response meets the failure. It is
    // published even when a retry has been set.
    m_error = error;
    notifyListenersOfError(error);
    notifyDependents();
}

// Sets up the next attempt if the rule grants one. The result is true only when a retry is set and
// the shown-while-waiting rule does not match the error; it is false both for a final failure and
// for an error to be shown during the wait. m_retrying tells those two apart.
bool ElementBase::failureNeedsRetry(const std::exception_ptr &error)
{
    const auto &own = definition().options().retry;
    // The provider's own rule replaces the container's; the two are not combined.
    const auto &rule = own ? own : m_container.retryRule();
    std::optional<std::chrono::milliseconds> delay;
    if (rule)
        delay = rule(m_retryCount, error);
    m_retrying = delay.has_value();
    if (!delay) {
        m_retryCount = 0;
        return false;
    }
    const auto &shown = m_container.shownWhileWaiting();
    const bool quiet = shown && shown(error);
    // The timer's callback only queues the retry: the handle is released outside the callback.
    m_retryTimer = m_container.clock()->startTimer(
        *delay, [weak = weak_from_this(), generation = m_generation] {
            scheduleMicrotask([weak, generation] {
                if (auto element = weak.lock())
                    element->retryNow(generation);
            });
        });
    return !quiet;
}

void ElementBase::retryNow(std::uint64_t generation)
{
    // A recomputation, reset or disposal since the timer started makes this retry obsolete.
    if (m_disposed || generation != m_generation || !m_retrying)
        return;
    ++m_retryCount;
    m_buildIsRetry = true;
    // Not invalidate(), which would reset the count and start the series over.
    markDirty();
}

void ElementBase::succeeded()
{
    m_retryCount = 0;
    m_retrying = false;
}

void ElementBase::resetRetries()
{
    m_retryCount = 0;
    m_retrying = false;
    m_buildIsRetry = false;
}

void ElementBase::invalidate()
{
    if (m_disposed)
        return;
    resetRetries();
    markDirty();
}

void ElementBase::markDirty()
{
    // Comes before the early return, so a waiting retry is cancelled even if the element is
    // already marked.
    m_retryTimer.reset();
    if (m_mustRecompute || m_disposed)
        return;
    m_mustRecompute = true;
    // The computation ends now, not at the rebuild: its references are outdated and its hooks run
    // even if nobody reads the provider again.
    runOnDispose();
    m_container.scheduleRefresh(*this);
    // Watchers are only warned. They recompute once this element has settled on a different value
    // or a failure.
    for (auto *dependent : m_dependents)
        dependent->markDependencyMayHaveChanged();
    // The ended computation's keep-alive links are gone: an unused auto-dispose provider goes
    // too, unless it is read (and so computed again) first.
    if (!hasListeners())
        m_container.scheduleDispose(*this);
}

void ElementBase::markDependencyMayHaveChanged()
{
    // Stops at elements already warned. If B and C watch A, and D watches both, D is warned
    // through B and the walk through C ends at D.
    if (m_dependencyMayHaveChanged)
        return;
    m_dependencyMayHaveChanged = true;
    m_container.scheduleRefresh(*this);
    for (auto *dependent : m_dependents)
        dependent->markDependencyMayHaveChanged();
}

void ElementBase::dependencyChanged()
{
    // A change raised while this element computes, such as by flushing a provider it watches, must
    // not mark the running computation as stale.
    if (m_building || m_disposed)
        return;
    // A new input starts a new series of retries.
    resetRetries();
    markDirty();
}

// Ends the current computation once; m_mounted turns later calls into no-ops until the next
// rebuild.
void ElementBase::runOnDispose()
{
    if (!m_mounted)
        return;
    m_mounted = false;
    // Raised before any hook runs, so hooks already see their reference as outdated, and
    // registering or watching through it throws.
    ++m_generation;
    // Links still held carry the old generation, so closing them later cannot lower the count of
    // the next computation.
    m_keepAliveCount = 0;
    auto subscriptions = std::move(m_ownSubscriptions);
    m_ownSubscriptions.clear();
    subscriptions.clear();
    if (m_hooks) {
        // Hooks of every kind belong to the ended computation and go with it; only the Dispose
        // ones are run here.
        auto hooks = std::move(m_hooks);
        for (auto &[kind, callback] : hooks->entries) {
            if (kind != Hook::Dispose)
                continue;
            try {
                callback();
            } catch (const std::exception &error) {
                qWarning("A life-cycle hook of %s failed: %s", name().c_str(), error.what());
            } catch (...) {
                qWarning("A life-cycle hook of %s failed", name().c_str());
            }
        }
    }
    // The next computation's hooks never saw a Cancel, so they must not get a Resume.
    m_didCancel = false;
}

void ElementBase::throwIfFailed() const
{
    if (m_error)
        std::rethrow_exception(m_error);
}

void ElementBase::linkDependency(ElementBase &dependency)
{
    if (&dependency == this)
        throw std::logic_error("Cannot watch " + name() + " from its own computation");
    // Watching the same provider twice in one computation counts as one link.
    if (std::find(m_dependencies.begin(), m_dependencies.end(), &dependency)
        != m_dependencies.end())
        return;
    m_dependencies.push_back(&dependency);
    // A provider watched by the previous computation keeps its listener without a new event.
    if (eraseOne(m_previousDependencies, &dependency))
        return;
    dependency.watchedBy(*this);
}

void ElementBase::watchedBy(ElementBase &dependent)
{
    m_dependents.push_back(&dependent);
    listenerAdded();
}

void ElementBase::unwatchedBy(ElementBase &dependent)
{
    // The event is raised only if the watcher was really listed.
    if (eraseOne(m_dependents, &dependent))
        listenerRemoved();
}

void ElementBase::listenerAdded()
{
    // Withdraws a cancel that is still waiting for the container's pass; Resume runs only if
    // Cancel has already run.
    m_cancelPending = false;
    if (m_hooks && m_didCancel) {
        m_didCancel = false;
        runHooks(Hook::Resume);
    }
    m_didCancel = false;
    runHooks(Hook::AddListener);
}

void ElementBase::listenerRemoved()
{
    runHooks(Hook::RemoveListener);
    // Tested after the hooks, because one of them may have added a listener.
    if (hasListeners())
        return;
    // "The last listener went away" is decided at the next microtask, so a listener replaced
    // by another in the same turn never looks unwatched.
    m_cancelPending = true;
    // Queued for providers without auto-dispose too, since the Cancel hooks run in that same pass.
    m_container.scheduleDispose(*this);
}

void ElementBase::cancelIfStillUnwatched()
{
    // An element queued after a mere read has no cancel pending, so its Cancel hooks stay silent.
    if (!m_cancelPending || hasListeners() || m_disposed)
        return;
    m_cancelPending = false;
    // Set before the hooks, so a listener added by one of them triggers Resume.
    m_didCancel = true;
    runHooks(Hook::Cancel);
}

ProviderSubscription ElementBase::addListener(std::shared_ptr<ListenerBase> listener,
                                              bool fireImmediately)
{
    m_listeners.push_back(listener);
    // Counted separately because the vector can hold emptied slots during a notification.
    ++m_listenerCount;
    listenerAdded();
    ProviderSubscription subscription(weak_from_this(), listener);
    // Only the new listener gets the current state. If it throws, the failure is logged and the
    // subscription is still returned.
    if (fireImmediately)
        callListenerSafely(name(), [&] { fireCurrent(*listener); });
    return subscription;
}

void ElementBase::removeListener(ListenerBase *listener)
{
    const auto found
        = std::find_if(m_listeners.begin(), m_listeners.end(),
                       [listener](const auto &entry) { return entry.get() == listener; });
    if (found == m_listeners.end())
        return;
    // Erasing here would shift the entries that a running loop still has to visit, so the slot is
    // emptied instead.
    if (m_notifying > 0)
        found->reset(); // compacted when the notification ends
    else
        m_listeners.erase(found);
    --m_listenerCount;
    if (!m_disposed)
        listenerRemoved();
}

void ElementBase::ownSubscription(ProviderSubscription subscription)
{
    m_ownSubscriptions.push_back(std::move(subscription));
}

std::shared_ptr<KeepAliveLink> ElementBase::keepAlive()
{
    ++m_keepAliveCount;
    return std::make_shared<KeepAliveLink>(weak_from_this(), m_generation);
}

void ElementBase::releaseKeepAlive(std::uint64_t generation)
{
    // With two links open, the first close takes the count from 2 to 1 and nothing follows; the
    // second reaches 0 and queues the element, which goes only if it is also unwatched.
    if (m_disposed || generation != m_generation || m_keepAliveCount == 0)
        return;
    --m_keepAliveCount;
    if (m_keepAliveCount == 0)
        m_container.scheduleDispose(*this);
}

void ElementBase::onDispose(std::function<void()> callback)
{
    addHook(Hook::Dispose, std::move(callback));
}
void ElementBase::onAddListener(std::function<void()> callback)
{
    addHook(Hook::AddListener, std::move(callback));
}
void ElementBase::onRemoveListener(std::function<void()> callback)
{
    addHook(Hook::RemoveListener, std::move(callback));
}
void ElementBase::onCancel(std::function<void()> callback)
{
    addHook(Hook::Cancel, std::move(callback));
}
void ElementBase::onResume(std::function<void()> callback)
{
    addHook(Hook::Resume, std::move(callback));
}

void ElementBase::notifyListeners(const void *previous, const void *next)
{
    // A depth, not a flag: a listener that sets the value again starts a nested notification, and
    // only the outermost one removes the emptied slots.
    ++m_notifying;
    // Listeners added meanwhile hear only later changes; the list may also be emptied meanwhile
    // (the provider disposed by a listener), so the bound is checked on every step.
    const auto count = m_listeners.size();
    for (std::size_t i = 0; i < count && i < m_listeners.size(); ++i) {
        // Copy: a listener may close itself (or others) while it runs.
        auto listener = m_listeners[i];
        if (!listener || listener->closed)
            continue;
        callListenerSafely(name(), [&] { listener->changed(previous, next); });
    }
    if (--m_notifying == 0)
        std::erase(m_listeners, nullptr);
}

void ElementBase::notifyListenersOfError(const std::exception_ptr &error)
{
    ++m_notifying;
    const auto count = m_listeners.size();
    for (std::size_t i = 0; i < count && i < m_listeners.size(); ++i) {
        auto listener = m_listeners[i];
        if (!listener || listener->closed)
            continue;
        callListenerSafely(name(), [&] { listener->failed(error); });
    }
    if (--m_notifying == 0)
        std::erase(m_listeners, nullptr);
}

void ElementBase::notifyDependents()
{
    // Marking a watcher runs its hooks, which may change this list.
    const auto dependents = m_dependents;
    for (auto *dependent : dependents)
        dependent->dependencyChanged();
}

void ElementBase::awaitSettled(std::coroutine_handle<> waiter)
{
    m_settleWaiters.push_back(waiter);
}

void ElementBase::wakeSettleWaiters()
{
    auto waiters = std::move(m_settleWaiters);
    m_settleWaiters.clear();
    // Waiters resume in later microtasks, not in the middle of a state change. A handle does not
    // own its coroutine, so the frame has to stay suspended and alive until then.
    for (auto waiter : waiters)
        scheduleMicrotask([waiter] { waiter.resume(); });
}

// Ends the element for good; a second call does nothing.
void ElementBase::dispose()
{
    if (m_disposed)
        return;
    auto keep = shared_from_this();
    m_retryTimer.reset();
    // Runs while m_disposed is still false, so Dispose hooks can reach the container through their
    // reference.
    runOnDispose();
    m_disposed = true;
    // Raised again because runOnDispose() leaves the number alone when no computation was mounted.
    ++m_generation;
    auto dependencies = std::move(m_dependencies);
    m_dependencies.clear();
    for (auto *dependency : dependencies)
        dependency->unwatchedBy(*this);
    for (auto *dependent : m_dependents)
        eraseOne(dependent->m_dependencies, this);
    m_dependents.clear();
    for (auto &listener : m_listeners) {
        // Marks copies held by a running notification, and makes a later close() of the
        // subscription a no-op.
        if (listener)
            listener->closed = true;
    }
    m_listeners.clear();
    m_listenerCount = 0;
    // Waiters are woken by disposal as well, so being resumed does not mean there is a value.
    wakeSettleWaiters();
    m_container.forget(*this);
}

bool Ref::mounted() const
{
    auto element = m_element.lock();
    // False as soon as the computation that got this reference ends, even if the provider lives on
    // and computes again.
    return element && element->isMounted() && element->generation() == m_generation;
}

ProviderContainer &Ref::container() const
{
    auto element = m_element.lock();
    // The generation is not compared, so an outdated reference still reaches the container while
    // the provider exists.
    if (!element || element->isDisposed())
        throw std::logic_error("Cannot reach the container: the provider has ended");
    return element->container();
}

bool Ref::hasListeners() const
{
    auto element = m_element.lock();
    return element && !element->isDisposed() && element->hasListeners();
}

bool Ref::isComputing() const
{
    auto element = m_element.lock();
    return element && !element->isDisposed() && !element->isSettled();
}

std::shared_ptr<ElementBase> Ref::element() const
{
    return m_element.lock();
}

ElementBase &Ref::currentElement(const char *action) const
{
    auto element = m_element.lock();
    if (!element || element->isDisposed())
        throw std::logic_error(std::string("Cannot ") + action
                               + " through the reference of a provider that has ended");
    // Watching and listening attach something to the running computation, so they need a reference
    // of the current generation. Reading, invalidating and refreshing need only a provider that
    // has not ended.
    const bool strict = std::string_view(action) == "watch" || std::string_view(action) == "listen";
    if (strict && element->generation() != m_generation)
        throw std::logic_error(std::string("Cannot ") + action
                               + " through an outdated reference of " + element->name());
    return *element;
}

void Ref::invalidateSelf() const
{
    // A late callback from an ended computation cannot invalidate the newer one.
    if (auto element = m_element.lock(); element && element->generation() == m_generation)
        element->invalidate();
}

void Ref::onDispose(std::function<void()> callback) const
{
    // Hooks and keep-alive links use the "listen" action for its strict check, so that word also
    // appears in the error text.
    currentElement("listen").onDispose(std::move(callback));
}
void Ref::onAddListener(std::function<void()> callback) const
{
    currentElement("listen").onAddListener(std::move(callback));
}
void Ref::onRemoveListener(std::function<void()> callback) const
{
    currentElement("listen").onRemoveListener(std::move(callback));
}
void Ref::onCancel(std::function<void()> callback) const
{
    currentElement("listen").onCancel(std::move(callback));
}
void Ref::onResume(std::function<void()> callback) const
{
    currentElement("listen").onResume(std::move(callback));
}
std::shared_ptr<KeepAliveLink> Ref::keepAlive() const
{
    return currentElement("listen").keepAlive();
}

bool NotifierBase::mounted() const
{
    auto element = m_element.lock();
    // Unlike Ref::mounted(), this stays true across recomputations and ends only with the
    // provider's state.
    return element && !element->isDisposed();
}

} // namespace velto::platform
