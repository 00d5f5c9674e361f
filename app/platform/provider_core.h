// The reactive core: provider identity, the element that holds one provider's state inside a
// container, the reference a computation gets (`Ref`), subscriptions and keep-alive links.
// Provider kinds (provider.h, provider_async.h) are thin typed layers over these.
#pragma once

#include <chrono>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <typeinfo>
#include <utility>
#include <vector>

namespace velto::platform {

class Clock;
class ElementBase;
class ProviderContainer;
class ProviderDefBase;
class Ref;
class TimerHandle;

// Whether and when a failed computation is tried again: given the retries made so far (0 before
// the first retry) and the failure, the delay before the next try, or none to give up.
using RetryRule = std::function<std::optional<std::chrono::milliseconds>(
    int retries, const std::exception_ptr &error)>;

// A rule that never retries, for providers whose failure must show at once.
[[nodiscard]] RetryRule neverRetry();

// Whether a failure whose retry the rule scheduled shows as a failure while it waits (the source
// named the time to ask again, and until then the failure is what there is to say), rather than
// as a retry in progress.
using ShownWhileWaiting = std::function<bool(const std::exception_ptr &error)>;

// The key of a family member, compared by value.
class FamilyArgBase
{
public:
    virtual ~FamilyArgBase() = default;
    [[nodiscard]] virtual std::size_t hash() const = 0;
    [[nodiscard]] virtual bool equals(const FamilyArgBase &other) const = 0;
};

// Hash of a family key: std::hash when it exists, else qHash, else the fields of a pair or
// tuple combined.
template<typename Arg>
concept StdHashable = requires(const Arg &arg)
{
    {
        std::hash<Arg>{}(arg)
        } -> std::convertible_to<std::size_t>;
};
template<typename Arg>
concept QtHashable = requires(const Arg &arg)
{
    {
        qHash(arg)
        } -> std::convertible_to<std::size_t>;
};
template<typename T> struct IsTupleLike : std::false_type
{
};
template<typename... T> struct IsTupleLike<std::tuple<T...>> : std::true_type
{
};
template<typename A, typename B> struct IsTupleLike<std::pair<A, B>> : std::true_type
{
};

template<typename Arg> [[nodiscard]] std::size_t familyHash(const Arg &arg)
{
    if constexpr (StdHashable<Arg>) {
        return std::hash<Arg>{}(arg);
    } else if constexpr (QtHashable<Arg>) {
        return static_cast<std::size_t>(qHash(arg));
    } else {
        static_assert(IsTupleLike<Arg>::value,
                      "a family key needs std::hash, qHash, or to be a pair or tuple of such");
        std::size_t seed = 0;
        std::apply(
            [&seed](const auto &...fields) {
                ((seed ^= familyHash(fields) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)),
                 ...);
            },
            arg);
        return seed;
    }
}

template<typename Arg>
concept FamilyKey = std::equality_comparable<Arg> && requires(const Arg &arg)
{
    {
        familyHash(arg)
        } -> std::convertible_to<std::size_t>;
};

template<FamilyKey Arg> class FamilyArg final : public FamilyArgBase
{
public:
    explicit FamilyArg(Arg value)
        : m_value(std::move(value))
    {}
    [[nodiscard]] const Arg &value() const { return m_value; }
    [[nodiscard]] std::size_t hash() const override { return familyHash(m_value); }
    [[nodiscard]] bool equals(const FamilyArgBase &other) const override
    {
        const auto *typed = dynamic_cast<const FamilyArg *>(&other);
        return typed != nullptr && typed->m_value == m_value;
    }

private:
    Arg m_value;
};

// Identity of a provider in a container: the definition it came from and, for a family member,
// its key. Copies of a provider share the identity.
struct ProviderKey
{
    const void *origin = nullptr;
    std::shared_ptr<const FamilyArgBase> arg;

    friend bool operator==(const ProviderKey &a, const ProviderKey &b)
    {
        if (a.origin != b.origin)
            return false;
        if (a.arg == b.arg)
            return true;
        return a.arg && b.arg && a.arg->equals(*b.arg);
    }
};

struct ProviderKeyHash
{
    std::size_t operator()(const ProviderKey &key) const
    {
        const auto base = std::hash<const void *>{}(key.origin);
        return key.arg
                   ? base ^ (key.arg->hash() + 0x9e3779b97f4a7c15ULL + (base << 6) + (base >> 2))
                   : base;
    }
};

struct ProviderOptions
{
    // Dispose the state once nothing listens and no keep-alive link is open.
    bool autoDispose = false;
    // The provider's own retry rule; empty means the container's rule.
    RetryRule retry;

    [[nodiscard]] ProviderOptions withRetry(RetryRule rule) const
    {
        auto copy = *this;
        copy.retry = std::move(rule);
        return copy;
    }
};

// Options of a provider that is disposed when unused (queries, per-page state).
inline const ProviderOptions kAutoDispose{true, {}};

// Makes the element of a provider kind; each kind has one, chosen where the provider is made.
using ElementFactory
    = std::shared_ptr<ElementBase> (*)(ProviderContainer &container,
                                       std::shared_ptr<const ProviderDefBase> definition);

// A provider definition: a name, options, an identity, the computation (held untyped; the kind's
// element knows its type) and the kind's element factory. One class for every kind, so a unit
// that defines a provider builds only its computation and its element.
class ProviderDefBase final
{
public:
    ProviderDefBase(std::string name, ProviderOptions options, std::shared_ptr<const void> compute,
                    ElementFactory factory)
        : m_name(std::move(name))
        , m_options(std::move(options))
        , m_compute(std::move(compute))
        , m_factory(factory)
    {}

    // A definition whose identity is its own.
    [[nodiscard]] static std::shared_ptr<ProviderDefBase> make(std::string name,
                                                               ProviderOptions options,
                                                               std::shared_ptr<const void> compute,
                                                               ElementFactory factory);

    [[nodiscard]] const std::string &name() const { return m_name; }
    [[nodiscard]] const ProviderOptions &options() const { return m_options; }
    [[nodiscard]] const ProviderKey &key() const { return m_key; }
    void setKey(ProviderKey key) { m_key = std::move(key); }

    // The computation, as the kind's element type `ComputeFn`.
    template<typename ComputeFn> [[nodiscard]] const ComputeFn &compute() const
    {
        return *static_cast<const ComputeFn *>(m_compute.get());
    }

    [[nodiscard]] std::shared_ptr<ElementBase>
    createElement(ProviderContainer &container, std::shared_ptr<const ProviderDefBase> self) const
    {
        return m_factory(container, std::move(self));
    }
    // The same provider (name, options, identity, kind) with another computation of its kind.
    [[nodiscard]] std::shared_ptr<const ProviderDefBase>
    withCompute(std::shared_ptr<const void> compute) const;

private:
    std::string m_name;
    ProviderOptions m_options;
    ProviderKey m_key;
    std::shared_ptr<const void> m_compute;
    ElementFactory m_factory;
};

// A replacement of one provider (or of a whole family) for one container.
struct Override
{
    ProviderKey key;
    bool wholeFamily = false;
    // Makes the replacement definition from the original (which carries the family key).
    std::function<std::shared_ptr<const ProviderDefBase>(const ProviderDefBase &original)> replace;

    // Replaces the computation of the provider `key` with `compute`, one of the provider's kind.
    [[nodiscard]] static Override withCompute(ProviderKey key, std::shared_ptr<const void> compute);
};

// One listener of an element (a subscription made with listen()).
class ListenerBase
{
public:
    virtual ~ListenerBase() = default;
    virtual void changed(const void *previous, const void *next) = 0;
    virtual void failed(const std::exception_ptr &error) = 0;
    bool closed = false;
};

// Owns one listen() subscription; closing it (or destroying it) stops the notifications.
class [[nodiscard]] ProviderSubscription
{
public:
    ProviderSubscription() = default;
    ProviderSubscription(std::weak_ptr<ElementBase> target, std::shared_ptr<ListenerBase> listener)
        : m_target(std::move(target))
        , m_listener(std::move(listener))
    {}
    ProviderSubscription(ProviderSubscription &&other) noexcept = default;
    ProviderSubscription &operator=(ProviderSubscription &&other) noexcept
    {
        if (this != &other) {
            close();
            m_target = std::move(other.m_target);
            m_listener = std::move(other.m_listener);
        }
        return *this;
    }
    ProviderSubscription(const ProviderSubscription &) = delete;
    ProviderSubscription &operator=(const ProviderSubscription &) = delete;
    ~ProviderSubscription() { close(); }

    void close();
    [[nodiscard]] bool isClosed() const { return !m_listener || m_listener->closed; }

private:
    std::weak_ptr<ElementBase> m_target;
    std::shared_ptr<ListenerBase> m_listener;
};

// Keeps an auto-dispose provider alive while open. Closing is explicit and idempotent; a link
// of an earlier computation of the provider closes to nothing.
class KeepAliveLink
{
public:
    KeepAliveLink(std::weak_ptr<ElementBase> element, std::uint64_t generation)
        : m_element(std::move(element))
        , m_generation(generation)
    {}
    KeepAliveLink(const KeepAliveLink &) = delete;
    KeepAliveLink &operator=(const KeepAliveLink &) = delete;

    void close();
    [[nodiscard]] bool isClosed() const { return m_closed; }

private:
    std::weak_ptr<ElementBase> m_element;
    std::uint64_t m_generation;
    bool m_closed = false;
};

struct ListenOptions
{
    // Call the listener at once with the current value (previous = nullptr).
    bool fireImmediately = false;
    std::function<void(const std::exception_ptr &)> onError;

    [[nodiscard]] static ListenOptions firingImmediately() { return {true, {}}; }
};

// The state of one provider in one container. Internal to the platform layer.
class ElementBase : public std::enable_shared_from_this<ElementBase>
{
public:
    ElementBase(ProviderContainer &container, std::shared_ptr<const ProviderDefBase> definition);
    ElementBase(const ElementBase &) = delete;
    ElementBase &operator=(const ElementBase &) = delete;
    virtual ~ElementBase();

    [[nodiscard]] const std::string &name() const { return m_definition->name(); }
    [[nodiscard]] const ProviderDefBase &definition() const { return *m_definition; }
    [[nodiscard]] ProviderContainer &container() const { return m_container; }
    [[nodiscard]] std::uint64_t generation() const { return m_generation; }
    [[nodiscard]] bool isMounted() const { return m_mounted && !m_disposed; }
    [[nodiscard]] bool isDisposed() const { return m_disposed; }
    [[nodiscard]] bool hasListeners() const { return !m_dependents.empty() || m_listenerCount > 0; }
    [[nodiscard]] bool isKeptAlive() const { return m_keepAliveCount > 0; }
    [[nodiscard]] bool isRetrying() const { return m_retrying; }

    // Brings the state up to date: settles what it watches, then recomputes when needed.
    void flush();
    // Drops the state; it is computed again when read, or at once when something listens.
    void invalidate();
    // Throws the failure of a synchronous computation.
    void throwIfFailed() const;
    // Whether the element is still waiting for an asynchronous result (see provider_async.h).
    [[nodiscard]] virtual bool isSettled() const { return true; }

    // Graph and listeners, used by Ref and the container.
    void watchedBy(ElementBase &dependent);
    ProviderSubscription addListener(std::shared_ptr<ListenerBase> listener, bool fireImmediately);
    void removeListener(ListenerBase *listener);
    void ownSubscription(ProviderSubscription subscription);
    [[nodiscard]] std::shared_ptr<KeepAliveLink> keepAlive();
    void releaseKeepAlive(std::uint64_t generation);
    void dispose();

    // Life-cycle hooks of the current computation (cleared when it ends).
    void onDispose(std::function<void()> callback);
    void onAddListener(std::function<void()> callback);
    void onRemoveListener(std::function<void()> callback);
    void onCancel(std::function<void()> callback);
    void onResume(std::function<void()> callback);

    // Coroutines waiting until the element settles (for future reads).
    void awaitSettled(std::coroutine_handle<> waiter);

protected:
    // Computes the state; may throw, which records the failure.
    virtual void performBuild(const Ref &ref) = 0;
    // Called for the current value when a listener asks to fire immediately.
    virtual void fireCurrent(ListenerBase &listener) = 0;
    // The state of a synchronous computation failed.
    virtual void buildFailed(std::exception_ptr error);

    // Records a failure and asks the retry rule; true when a retry was scheduled and the value
    // is to say so (a retry at a time the failure named shows as the failure meanwhile).
    bool failureNeedsRetry(const std::exception_ptr &error);
    // The computation that runs now was started by the retry rule.
    [[nodiscard]] bool buildIsRetry() const { return m_buildIsRetry; }
    // A computation succeeded: later failures count retries from 0 again.
    void succeeded();

    void notifyListeners(const void *previous, const void *next);
    void notifyListenersOfError(const std::exception_ptr &error);
    void notifyDependents();
    void wakeSettleWaiters();

    std::exception_ptr m_error;

private:
    friend class ProviderContainer;
    friend class Ref;

    void rebuild();
    void markDirty();
    void markDependencyMayHaveChanged();
    void dependencyChanged();
    void runOnDispose();
    void linkDependency(ElementBase &dependency);
    void unwatchedBy(ElementBase &dependent);
    void listenerAdded();
    void listenerRemoved();
    void cancelIfStillUnwatched();
    void retryNow(std::uint64_t generation);
    void resetRetries();

    enum class Hook : std::uint8_t { Dispose, AddListener, RemoveListener, Cancel, Resume };
    // The computation's life-cycle hooks with their events, in the order registered: one list,
    // so the few hooks of a computation take one allocation rather than one per event.
    struct Hooks
    {
        std::vector<std::pair<Hook, std::function<void()>>> entries;
    };
    void addHook(Hook hook, std::function<void()> callback);
    // Runs (a copy of) the current computation's hooks of that event.
    void runHooks(Hook hook);

    ProviderContainer &m_container;
    std::shared_ptr<const ProviderDefBase> m_definition;
    std::vector<ElementBase *> m_dependencies;
    std::vector<ElementBase *> m_previousDependencies;
    std::vector<ElementBase *> m_dependents;
    std::vector<std::shared_ptr<ListenerBase>> m_listeners;
    std::vector<ProviderSubscription> m_ownSubscriptions;
    std::unique_ptr<Hooks> m_hooks;
    std::unique_ptr<TimerHandle> m_retryTimer;
    std::vector<std::coroutine_handle<>> m_settleWaiters;
    std::uint64_t m_generation = 0;
    int m_listenerCount = 0;
    int m_keepAliveCount = 0;
    int m_notifying = 0;
    int m_retryCount = 0;
    bool m_mustRecompute = true;
    bool m_dependencyMayHaveChanged = false;
    bool m_building = false;
    bool m_mounted = false;
    bool m_disposed = false;
    bool m_didCancel = false;
    bool m_cancelPending = false;
    bool m_retrying = false;
    bool m_buildIsRetry = false;
    bool m_refreshScheduled = false;
    bool m_disposeScheduled = false;
};

// The reference a computation gets to the container and to its own provider. A reference
// belongs to one computation: once the provider is recomputed or disposed it is no longer
// current (`mounted()` is false) and watching through it throws.
class Ref
{
public:
    Ref(std::weak_ptr<ElementBase> element, std::uint64_t generation)
        : m_element(std::move(element))
        , m_generation(generation)
    {}

    // Whether this is still the current computation of a live provider.
    [[nodiscard]] bool mounted() const;
    // Whether something listens to or watches the provider now.
    [[nodiscard]] bool hasListeners() const;
    // Whether the provider's asynchronous computation is still running (or waiting to retry).
    [[nodiscard]] bool isComputing() const;
    [[nodiscard]] ProviderContainer &container() const;

    // The provider's value; this provider is computed again when it changes.
    template<typename P> [[nodiscard]] typename P::State watch(const P &provider) const;
    // The provider's value, without listening.
    template<typename P> [[nodiscard]] typename P::State read(const P &provider) const;
    // Calls `onChange(previous, next)` on every change until this computation ends.
    template<typename P, typename F>
    void listen(const P &provider, F onChange, ListenOptions options = {}) const;
    // Like listen(), for a part of the value (see ProviderContainer::listenSelected).
    template<typename P, typename Select, typename F>
    void listenSelected(const P &provider, Select select, F onChange,
                        ListenOptions options = {}) const;
    // The notifier object of a notifier provider.
    template<typename P> [[nodiscard]] typename P::NotifierType &notifier(const P &provider) const;

    template<typename P> void invalidate(const P &provider) const;
    void invalidateSelf() const;
    template<typename P> typename P::State refresh(const P &provider) const;

    void onDispose(std::function<void()> callback) const;
    void onAddListener(std::function<void()> callback) const;
    void onRemoveListener(std::function<void()> callback) const;
    // The last listener went away.
    void onCancel(std::function<void()> callback) const;
    // A listener came back after onCancel.
    void onResume(std::function<void()> callback) const;
    [[nodiscard]] std::shared_ptr<KeepAliveLink> keepAlive() const;

    [[nodiscard]] std::shared_ptr<ElementBase> element() const;

private:
    ElementBase &currentElement(const char *action) const;
    // The provider's element, brought up to date and watched by this computation.
    ElementBase &watchElement(const std::shared_ptr<const ProviderDefBase> &definition) const;

    std::weak_ptr<ElementBase> m_element;
    std::uint64_t m_generation;
};

} // namespace velto::platform
