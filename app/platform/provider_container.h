// The provider container: one per app (and one per test). It creates each provider's state on
// first use, applies the overrides it was created with, schedules recomputation and disposal on
// the microtask queue, and disposes everything when it ends.
#pragma once

#include "platform/provider_core.h"

#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velto::platform {

// The state of a provider whose value is an `S`.
template<typename S> class StateElement : public ElementBase
{
public:
    using ElementBase::ElementBase;

    // The value; throws the computation's failure.
    [[nodiscard]] const S &requireState() const
    {
        throwIfFailed();
        if (!m_state)
            throw std::logic_error("Cannot read " + name() + ": it has no value");
        return *m_state;
    }
    [[nodiscard]] const std::optional<S> &stateOrNone() const { return m_state; }

    // Replaces the value and notifies listeners and watchers when it differs.
    void setState(S next)
    {
        if (isDisposed())
            return;
        if constexpr (std::equality_comparable<S>) {
            if (m_state && !m_error && *m_state == next)
                return;
        }
        m_error = nullptr;
        std::optional<S> previous = std::exchange(m_state, std::move(next));
        notifyListeners(previous ? &*previous : nullptr, &*m_state);
        notifyDependents();
    }

protected:
    void fireCurrent(ListenerBase &listener) override
    {
        if (m_error)
            listener.failed(m_error);
        else if (m_state)
            listener.changed(nullptr, &*m_state);
    }

    std::optional<S> m_state;
};

// The changes of a listen() subscription, passed on without the value type: one class for every
// provider, so a unit that listens builds a callback and nothing else per value type.
using ListenCallback = std::function<void(const void *previous, const void *next)>;

class ProviderContainer
{
public:
    explicit ProviderContainer(std::vector<Override> overrides = {}, RetryRule retry = {},
                               ShownWhileWaiting shownWhileWaiting = {});
    ProviderContainer(const ProviderContainer &) = delete;
    ProviderContainer &operator=(const ProviderContainer &) = delete;
    ~ProviderContainer();

    // The provider's value, computed when needed; throws a synchronous computation's failure.
    template<typename P> [[nodiscard]] typename P::State read(const P &provider)
    {
        return static_cast<const StateElement<typename P::State> &>(
                   readyElement(provider.definitionPtr()))
            .requireState();
    }

    // Calls `onChange(previous, next)` on every change of the provider while the subscription
    // is open. The subscription keeps the provider alive and computed.
    template<typename P, typename F>
    [[nodiscard]] ProviderSubscription listen(const P &provider, F onChange,
                                              ListenOptions options = {})
    {
        using S = typename P::State;
        return listenTo(
            elementFor(provider.definitionPtr()),
            [onChange = std::move(onChange)](const void *previous, const void *next) mutable {
                onChange(static_cast<const S *>(previous), *static_cast<const S *>(next));
            },
            std::move(options));
    }

    // Like listen(), for a part of the value: `onChange(previous, next)` gets the selected
    // parts and runs only when the selection changes (compared with ==).
    template<typename P, typename Select, typename F>
    [[nodiscard]] ProviderSubscription listenSelected(const P &provider, Select select, F onChange,
                                                      ListenOptions options = {})
    {
        using S = typename P::State;
        using R = std::decay_t<std::invoke_result_t<Select, const S &>>;
        auto last = std::make_shared<std::optional<R>>();
        const bool fireImmediately = options.fireImmediately;
        // The current value is always taken, to know what a change is; it reaches the caller
        // (value or failure) only when asked to fire immediately.
        auto initial = std::make_shared<bool>(true);
        options.fireImmediately = true;
        if (!fireImmediately) {
            options.onError
                = [initial, onError = std::move(options.onError)](const std::exception_ptr &error) {
                      if (!*initial && onError)
                          onError(error);
                  };
        }
        auto subscription = listen(
            provider,
            [last, select = std::move(select), onChange = std::move(onChange), fireImmediately,
             initial](const S *, const S &next) mutable {
                R selected = select(next);
                if (!*initial && *last && **last == selected)
                    return;
                std::optional<R> previous = std::exchange(*last, std::move(selected));
                if (!*initial || fireImmediately)
                    onChange(previous ? &*previous : static_cast<const R *>(nullptr), **last);
            },
            std::move(options));
        *initial = false;
        return subscription;
    }

    template<typename P> [[nodiscard]] typename P::NotifierType &notifier(const P &provider)
    {
        return static_cast<typename P::Element &>(readyElement(provider.definitionPtr()))
            .notifier();
    }

    // Drops the provider's state (when it exists); watchers follow.
    template<typename P> void invalidate(const P &provider)
    {
        if (auto *element = find(provider.definition().key()))
            element->invalidate();
    }

    template<typename P> typename P::State refresh(const P &provider)
    {
        invalidate(provider);
        return read(provider);
    }

    // Whether the provider currently has state in this container.
    template<typename P> [[nodiscard]] bool exists(const P &provider) const
    {
        return find(provider.definition().key()) != nullptr;
    }

    // Drops the state of every member of a family.
    void invalidateOrigin(const void *origin);

    // Runs the pending recomputations and disposals now instead of in the next microtask.
    void flush();
    // Disposes every provider; the container stays usable and starts empty.
    void disposeAll();

    [[nodiscard]] const RetryRule &retryRule() const { return m_retry; }
    // Expires when the container ends: work queued for later checks it before touching it.
    [[nodiscard]] std::weak_ptr<bool> lifetime() const { return m_alive; }
    [[nodiscard]] const ShownWhileWaiting &shownWhileWaiting() const { return m_shownWhileWaiting; }
    // The container's clock (the value of clockProvider).
    [[nodiscard]] std::shared_ptr<Clock> clock();
    [[nodiscard]] std::size_t size() const { return m_elements.size(); }

    // Internal to the platform layer.
    ProviderSubscription listenTo(ElementBase &element, ListenCallback onChange,
                                  ListenOptions options);
    ElementBase &elementFor(const std::shared_ptr<const ProviderDefBase> &definition);
    // The element, created when missing and brought up to date, to be read now.
    ElementBase &readyElement(const std::shared_ptr<const ProviderDefBase> &definition);
    [[nodiscard]] ElementBase *find(const ProviderKey &key) const;
    void scheduleRefresh(ElementBase &element);
    void scheduleDispose(ElementBase &element);
    void disposeLaterIfUnused(ElementBase &element);
    void forget(ElementBase &element);

private:
    void scheduleTask();
    void runTask();

    std::vector<Override> m_overrides;
    RetryRule m_retry;
    ShownWhileWaiting m_shownWhileWaiting;
    std::unordered_map<ProviderKey, std::shared_ptr<ElementBase>, ProviderKeyHash> m_elements;
    std::vector<std::weak_ptr<ElementBase>> m_toRefresh;
    std::vector<std::weak_ptr<ElementBase>> m_toDispose;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_taskScheduled = false;
    bool m_disposing = false;
};

template<typename P> typename P::State Ref::watch(const P &provider) const
{
    return static_cast<const StateElement<typename P::State> &>(
               watchElement(provider.definitionPtr()))
        .requireState();
}

template<typename P> typename P::State Ref::read(const P &provider) const
{
    return currentElement("read").container().read(provider);
}

template<typename P, typename F>
void Ref::listen(const P &provider, F onChange, ListenOptions options) const
{
    auto &self = currentElement("listen");
    self.ownSubscription(
        self.container().listen(provider, std::move(onChange), std::move(options)));
}

template<typename P, typename Select, typename F>
void Ref::listenSelected(const P &provider, Select select, F onChange, ListenOptions options) const
{
    auto &self = currentElement("listen");
    self.ownSubscription(self.container().listenSelected(provider, std::move(select),
                                                         std::move(onChange), std::move(options)));
}

template<typename P> typename P::NotifierType &Ref::notifier(const P &provider) const
{
    return currentElement("read").container().notifier(provider);
}

template<typename P> void Ref::invalidate(const P &provider) const
{
    currentElement("invalidate").container().invalidate(provider);
}

template<typename P> typename P::State Ref::refresh(const P &provider) const
{
    return currentElement("refresh").container().refresh(provider);
}

} // namespace velto::platform
