// Asynchronous providers on QCoro tasks: a future provider (a coroutine computes the value), an
// asynchronous notifier (a class whose build is a coroutine and whose methods set the state),
// and reading a provider's settled value as a task. Their state is an AsyncValue: loading keeps
// the earlier value, and a failure the retry rule will retry reports `isRetrying()`.
#pragma once

#include "platform/async_value.h"
#include "platform/future.h"
#include "platform/provider.h"
#include "platform/stream.h"

#include <qcoro/qcorotask.h>

namespace velto::platform {

template<typename T> class AsyncElement;

namespace detail {

// Awaits a provider's task and hands the outcome to its element, unless a newer computation or
// the end of the provider overtook it. Holding `keep` keeps a notifier alive for its build.
template<typename T>
QCoro::Task<void> settleAsyncElement(QCoro::Task<T> task, std::shared_ptr<AsyncElement<T>> element,
                                     std::uint64_t generation, std::shared_ptr<void> keep)
{
    std::optional<T> value;
    std::exception_ptr error;
    try {
        value.emplace(co_await task);
    } catch (...) {
        error = std::current_exception();
    }
    element->complete(generation, std::move(value), error);
    keep.reset();
}

// Resumes the awaiting coroutine once the element has settled (or ended). It holds a plain
// pointer: the awaiting coroutine keeps the element alive, and GCC 12 mishandles awaiter
// temporaries that own resources.
struct SettleAwaiter
{
    ElementBase *element;
    bool await_ready() const { return element->isDisposed() || element->isSettled(); }
    void await_suspend(std::coroutine_handle<> waiter) { element->awaitSettled(waiter); }
    void await_resume() const {}
};

// Waits until the element has settled; throws std::runtime_error when it ends first.
QCoro::Task<void> untilSettled(std::shared_ptr<ElementBase> element);

// A provider's element once it has settled, with the subscription that kept it listened to
// while waiting (see readFuture).
struct SettledElement
{
    std::shared_ptr<ElementBase> element;
    ProviderSubscription subscription;
};
QCoro::Task<SettledElement> settledElement(ProviderContainer &container,
                                           std::shared_ptr<const ProviderDefBase> definition);

// readFuture for every provider whose value is a `T`.
template<typename T>
QCoro::Task<T> readSettled(ProviderContainer &container,
                           std::shared_ptr<const ProviderDefBase> definition)
{
    auto settled = co_await settledElement(container, std::move(definition));
    co_return static_cast<const StateElement<AsyncValue<T>> &>(*settled.element)
        .stateOrNone()
        ->requireValue();
}

} // namespace detail

// The state of a provider whose value is an AsyncValue<T>.
template<typename T> class AsyncElement : public StateElement<AsyncValue<T>>
{
public:
    using StateElement<AsyncValue<T>>::StateElement;

    [[nodiscard]] bool isSettled() const override
    {
        return this->m_state && !this->m_state->isLoading();
    }

    // The outcome of the computation started at `generation`.
    void complete(std::uint64_t generation, std::optional<T> value, std::exception_ptr error)
    {
        if (this->isDisposed() || generation != this->generation())
            return;
        if (value) {
            this->succeeded();
            this->setState(AsyncValue<T>::data(std::move(*value)));
        } else {
            const bool retrying = this->failureNeedsRetry(error);
            auto next = AsyncValue<T>::error(error).withRetrying(retrying);
            if (retrying)
                next = next.asLoading();
            if (this->m_state)
                next = next.withPrevious(*this->m_state);
            this->setState(std::move(next));
        }
        if (isSettled())
            this->wakeSettleWaiters();
    }

    // Sets the state from outside a computation (asynchronous notifier methods).
    void assign(AsyncValue<T> next)
    {
        this->setState(std::move(next));
        if (isSettled())
            this->wakeSettleWaiters();
    }

protected:
    // Enters the loading state, keeping the earlier value and error.
    void startLoading()
    {
        auto next = AsyncValue<T>::loading().withRetrying(this->buildIsRetry());
        if (this->m_state)
            next = next.withPrevious(*this->m_state);
        this->setState(std::move(next));
    }

    void run(QCoro::Task<T> task, std::shared_ptr<void> keep)
    {
        auto self = std::static_pointer_cast<AsyncElement>(this->shared_from_this());
        platform::runDetached(detail::settleAsyncElement<T>(std::move(task), std::move(self),
                                                            this->generation(), std::move(keep)),
                              "settle the value");
    }

    void buildFailed(std::exception_ptr error) override
    {
        complete(this->generation(), std::nullopt, std::move(error));
    }
};

template<typename T> class FutureElement final : public AsyncElement<T>
{
public:
    using AsyncElement<T>::AsyncElement;

protected:
    void performBuild(const Ref &ref) override
    {
        const auto &compute
            = this->definition().template compute<std::function<QCoro::Task<T>(Ref)>>();
        this->startLoading();
        this->run(compute(ref), nullptr);
    }
};

// A value computed by a coroutine. The computation takes its Ref by value:
//   QCoro::Task<Org> loadOrg(Ref ref) { ... co_return co_await api.getOrg(id); }
//   inline const FutureProvider<Org> currentOrgProvider{"currentOrgProvider", loadOrg};
template<typename T>
class FutureProvider : public ProviderHandle<FutureProvider<T>, AsyncValue<T>,
                                             std::function<QCoro::Task<T>(Ref)>, FutureElement<T>>
{
    using Base = ProviderHandle<FutureProvider<T>, AsyncValue<T>,
                                std::function<QCoro::Task<T>(Ref)>, FutureElement<T>>;

public:
    using ValueType = T;
    using typename Base::Compute;
    template<typename Arg> using FamilyCompute = std::function<QCoro::Task<T>(Ref, Arg)>;

    using Base::Base;

    [[nodiscard]] static FutureProvider mustOverride(std::string name, ProviderOptions options = {})
    {
        return FutureProvider(
            name,
            [name](Ref) -> QCoro::Task<T> {
                throw std::logic_error(mustBeOverriddenMessage(name));
            },
            std::move(options));
    }

    [[nodiscard]] Override overrideWithValue(T value) const
    {
        return this->overrideWith([value = std::move(value)](Ref) { return immediate(value); });
    }

    template<typename Arg> [[nodiscard]] static Compute bind(FamilyCompute<Arg> compute, Arg arg)
    {
        return [compute = std::move(compute), arg = std::move(arg)](Ref ref) {
            return compute(std::move(ref), arg);
        };
    }

private:
    static QCoro::Task<T> immediate(T value) { co_return value; }
};

// A class with asynchronous state: `build()` is a coroutine giving the first value; methods set
// the state with `setState()`. Coroutine methods hold `strongSelf()` across their awaits and
// check `mounted()` after each.
template<typename S> class AsyncNotifier : public NotifierBase
{
public:
    using StateType = AsyncValue<S>;
    using ValueType = S;

    [[nodiscard]] virtual QCoro::Task<S> build() = 0;

    // The current state; an empty loading state once the provider has ended.
    [[nodiscard]] AsyncValue<S> state() const
    {
        auto element = this->element();
        if (!element)
            return AsyncValue<S>::loading();
        const auto &current = static_cast<const AsyncElement<S> &>(*element).stateOrNone();
        return current ? *current : AsyncValue<S>::loading();
    }
    void setState(AsyncValue<S> next)
    {
        if (auto element = this->element(); element && !element->isDisposed())
            static_cast<AsyncElement<S> &>(*element).assign(std::move(next));
    }
};

template<typename Factory, typename N>
class AsyncNotifierElement final
    : public NotifierHolderElement<AsyncElement<typename N::ValueType>, Factory, N>
{
public:
    using NotifierHolderElement<AsyncElement<typename N::ValueType>, Factory,
                                N>::NotifierHolderElement;

protected:
    void performBuild(const Ref &ref) override
    {
        const auto &notifier = this->notifierFor(ref);
        this->startLoading();
        this->run(notifier->build(), notifier);
    }
};

// A provider whose asynchronous state is held by an AsyncNotifier<S> subclass `N`.
template<typename N>
class AsyncNotifierProvider
    : public ProviderHandle<AsyncNotifierProvider<N>, typename N::StateType, NotifierFactory<N>,
                            AsyncNotifierElement<NotifierFactory<N>, N>>
{
    using Base = ProviderHandle<AsyncNotifierProvider<N>, typename N::StateType, NotifierFactory<N>,
                                AsyncNotifierElement<NotifierFactory<N>, N>>;

public:
    using NotifierType = N;
    using ValueType = typename N::ValueType;
    using typename Base::Compute;
    template<typename Arg> using FamilyCompute = std::function<std::shared_ptr<N>(const Arg &)>;

    explicit AsyncNotifierProvider(std::string name,
                                   Compute factory = NotifierProvider<N>::defaultFactory(),
                                   ProviderOptions options = {})
        : Base(std::move(name), std::move(factory), std::move(options))
    {}

    template<typename Arg> [[nodiscard]] static Compute bind(FamilyCompute<Arg> factory, Arg arg)
    {
        return [factory = std::move(factory), arg = std::move(arg)] { return factory(arg); };
    }
};

template<typename T> class StreamElement final : public AsyncElement<T>
{
public:
    using AsyncElement<T>::AsyncElement;

protected:
    void performBuild(const Ref &ref) override
    {
        this->startLoading();
        auto stream
            = this->definition().template compute<std::function<Stream<T>(const Ref &)>>()(ref);
        std::weak_ptr<ElementBase> weak = this->weak_from_this();
        const auto generation = this->generation();
        auto subscription = std::make_shared<StreamSubscription>(stream.listen(
            [weak, generation](const T &value) {
                if (auto element = weak.lock())
                    static_cast<StreamElement &>(*element).complete(generation, value, nullptr);
            },
            [weak, generation](const std::exception_ptr &error) {
                if (auto element = weak.lock())
                    static_cast<StreamElement &>(*element).complete(generation, std::nullopt,
                                                                    error);
            }));
        ref.onDispose([subscription] { subscription->cancel(); });
    }
};

// A value that follows a stream: loading until the first event, then each event's value (or
// error), keeping the last value across errors and recomputations.
template<typename T>
class StreamProvider
    : public ProviderHandle<StreamProvider<T>, AsyncValue<T>, std::function<Stream<T>(const Ref &)>,
                            StreamElement<T>>
{
    using Base = ProviderHandle<StreamProvider<T>, AsyncValue<T>,
                                std::function<Stream<T>(const Ref &)>, StreamElement<T>>;

public:
    using ValueType = T;
    using typename Base::Compute;
    template<typename Arg> using FamilyCompute = std::function<Stream<T>(const Ref &, const Arg &)>;

    using Base::Base;

    template<typename Arg> [[nodiscard]] static Compute bind(FamilyCompute<Arg> compute, Arg arg)
    {
        return [compute = std::move(compute), arg = std::move(arg)](const Ref &ref) {
            return compute(ref, arg);
        };
    }
};

// The settled value of an asynchronous provider: waits while it loads (or waits to retry) and
// throws its final failure. The provider is listened to while waiting, so it stays alive and
// its retries run. A provider that ends before settling throws std::runtime_error.
template<typename P>
[[nodiscard]] QCoro::Task<typename P::ValueType> readFuture(ProviderContainer &container,
                                                            const P &provider)
{
    return detail::readSettled<typename P::ValueType>(container, provider.definitionPtr());
}

// Like readFuture, and the computation of `ref` is redone when the provider changes.
template<typename P>
[[nodiscard]] QCoro::Task<typename P::ValueType> watchFuture(Ref ref, P provider)
{
    (void)ref.watch(provider);
    co_return co_await readFuture(ref.container(), provider);
}

} // namespace velto::platform
