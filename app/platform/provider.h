// Providers: named, lazily computed values held by a ProviderContainer.
//
//   inline const Provider<int> answerProvider{"answerProvider", [](const Ref &) { return 42; }};
//   inline const NotifierProvider<CounterNotifier> counterProvider{"counterProvider"};
//   inline const Family<Provider<std::string>, int> labelProvider{"labelProvider",
//       [](const Ref &ref, const int &id) { return std::to_string(id); }};
//
// A provider object is a cheap handle; copies share its identity. Asynchronous kinds (future,
// stream, asynchronous notifier) are in provider_async.h. See README.md.
#pragma once

#include "platform/clock.h"
#include "platform/provider_container.h"

namespace velto::platform {

// Error text of a port that start-up must fill in.
[[nodiscard]] std::string mustBeOverriddenMessage(const std::string &providerName);

// What every provider handle offers: identity, name, overrides and family membership. The
// definition is one untyped class; a handle type only adds its computation's type and the
// factory of its element.
template<typename Self, typename S, typename ComputeFn, typename ElementT> class ProviderHandle
{
public:
    using State = S;
    using Compute = ComputeFn;
    using Element = ElementT;

    ProviderHandle(std::string name, Compute compute, ProviderOptions options = {})
        : m_definition(ProviderDefBase::make(std::move(name), std::move(options),
                                             box(std::move(compute)), &makeElement))
    {}

    [[nodiscard]] const ProviderDefBase &definition() const { return *m_definition; }
    [[nodiscard]] std::shared_ptr<const ProviderDefBase> definitionPtr() const
    {
        return m_definition;
    }
    [[nodiscard]] const std::string &name() const { return m_definition->name(); }

    // Replaces the computation in one container.
    [[nodiscard]] Override overrideWith(Compute compute) const
    {
        return Override::withCompute(m_definition->key(), box(std::move(compute)));
    }

    // Family support.
    [[nodiscard]] static Self member(ProviderKey key, std::string name, Compute compute,
                                     ProviderOptions options)
    {
        Self provider(std::move(name), std::move(compute), std::move(options));
        provider.m_definition->setKey(std::move(key));
        return provider;
    }
    [[nodiscard]] static std::shared_ptr<const ProviderDefBase>
    replacement(const ProviderDefBase &original, Compute compute)
    {
        return original.withCompute(box(std::move(compute)));
    }

private:
    static std::shared_ptr<const void> box(Compute compute)
    {
        return std::make_shared<const Compute>(std::move(compute));
    }
    static std::shared_ptr<ElementBase> makeElement(ProviderContainer &container,
                                                    std::shared_ptr<const ProviderDefBase> self)
    {
        return std::make_shared<ElementT>(container, std::move(self));
    }

    std::shared_ptr<ProviderDefBase> m_definition;
};

template<typename T> class ComputedElement final : public StateElement<T>
{
public:
    using StateElement<T>::StateElement;

protected:
    void performBuild(const Ref &ref) override
    {
        this->setState(this->definition().template compute<std::function<T(const Ref &)>>()(ref));
        this->succeeded();
    }
};

// A value computed from other providers.
template<typename T>
class Provider
    : public ProviderHandle<Provider<T>, T, std::function<T(const Ref &)>, ComputedElement<T>>
{
    using Base = ProviderHandle<Provider<T>, T, std::function<T(const Ref &)>, ComputedElement<T>>;

public:
    using typename Base::Compute;
    template<typename Arg> using FamilyCompute = std::function<T(const Ref &, const Arg &)>;

    using Base::Base;

    // A port whose default computation fails with "<name> must be overridden at boot".
    [[nodiscard]] static Provider mustOverride(std::string name, ProviderOptions options = {})
    {
        return Provider(
            name,
            [name](const Ref &) -> T { throw std::logic_error(mustBeOverriddenMessage(name)); },
            std::move(options));
    }

    [[nodiscard]] Override overrideWithValue(T value) const
    {
        return this->overrideWith([value = std::move(value)](const Ref &) { return value; });
    }

    template<typename Arg> [[nodiscard]] static Compute bind(FamilyCompute<Arg> compute, Arg arg)
    {
        return [compute = std::move(compute), arg = std::move(arg)](const Ref &ref) {
            return compute(ref, arg);
        };
    }
};

// Shared part of notifier classes: the reference to the notifier's provider.
class NotifierBase : public std::enable_shared_from_this<NotifierBase>
{
public:
    virtual ~NotifierBase() = default;

    // The reference of the current computation.
    [[nodiscard]] const Ref &ref() const { return *m_ref; }
    // Whether the notifier's provider is still alive. A coroutine method holds `strongSelf()`
    // across its awaits and checks this after each before touching state.
    [[nodiscard]] bool mounted() const;
    [[nodiscard]] std::shared_ptr<NotifierBase> strongSelf() { return shared_from_this(); }

protected:
    [[nodiscard]] std::shared_ptr<ElementBase> element() const { return m_element.lock(); }

private:
    template<typename, typename, typename> friend class NotifierHolderElement;

    std::optional<Ref> m_ref;
    std::weak_ptr<ElementBase> m_element;
};

template<typename Factory, typename N> class NotifierElement;

// A class that holds state and changes it through its methods. `build()` computes the first
// state (and runs again when a watched provider changes); methods assign `setState()`.
template<typename S> class Notifier : public NotifierBase
{
public:
    using StateType = S;

    [[nodiscard]] virtual S build() = 0;

    [[nodiscard]] const S &state() const { return stateElement().requireState(); }
    void setState(S next)
    {
        if (auto element = this->element())
            static_cast<StateElement<S> &>(*element).setState(std::move(next));
    }

private:
    [[nodiscard]] const StateElement<S> &stateElement() const
    {
        auto element = this->element();
        if (!element)
            throw std::logic_error("Cannot read a notifier's state after its provider ended");
        return static_cast<const StateElement<S> &>(*element);
    }
};

template<typename N> using NotifierFactory = std::function<std::shared_ptr<N>()>;

// A provider whose state is held by a notifier object `N` (derived from Notifier<S>). The
// notifier is created once per provider lifetime and kept across recomputations.
template<typename N>
class NotifierProvider
    : public ProviderHandle<NotifierProvider<N>, typename N::StateType, NotifierFactory<N>,
                            NotifierElement<NotifierFactory<N>, N>>
{
    using Base = ProviderHandle<NotifierProvider<N>, typename N::StateType, NotifierFactory<N>,
                                NotifierElement<NotifierFactory<N>, N>>;

public:
    using NotifierType = N;
    using typename Base::Compute;
    template<typename Arg> using FamilyCompute = std::function<std::shared_ptr<N>(const Arg &)>;

    explicit NotifierProvider(std::string name, Compute factory = defaultFactory(),
                              ProviderOptions options = {})
        : Base(std::move(name), std::move(factory), std::move(options))
    {}

    [[nodiscard]] static Compute defaultFactory()
    {
        if constexpr (std::is_default_constructible_v<N>)
            return [] { return std::make_shared<N>(); };
        else
            return {};
    }

    template<typename Arg> [[nodiscard]] static Compute bind(FamilyCompute<Arg> factory, Arg arg)
    {
        return [factory = std::move(factory), arg = std::move(arg)] { return factory(arg); };
    }
};

// The element of a notifier provider over its state element `E`: keeps the notifier `N`, made
// by the provider's factory on first use and kept across recomputations.
template<typename E, typename Factory, typename N> class NotifierHolderElement : public E
{
public:
    using E::E;

    [[nodiscard]] N &notifier()
    {
        ensureNotifier();
        return *m_notifier;
    }

protected:
    // The notifier, given the reference of the computation about to run.
    [[nodiscard]] const std::shared_ptr<N> &notifierFor(const Ref &ref)
    {
        ensureNotifier();
        m_notifier->m_ref.emplace(ref);
        return m_notifier;
    }

private:
    void ensureNotifier()
    {
        if (m_notifier)
            return;
        const auto &factory = this->definition().template compute<Factory>();
        if (!factory)
            throw std::logic_error("Cannot create " + this->name() + ": it has no factory");
        m_notifier = factory();
        m_notifier->m_element = this->weak_from_this();
    }

    std::shared_ptr<N> m_notifier;
};

template<typename Factory, typename N>
class NotifierElement final
    : public NotifierHolderElement<StateElement<typename N::StateType>, Factory, N>
{
public:
    using NotifierHolderElement<StateElement<typename N::StateType>, Factory,
                                N>::NotifierHolderElement;

protected:
    void performBuild(const Ref &ref) override
    {
        this->setState(this->notifierFor(ref)->build());
        this->succeeded();
    }
};

// Providers of one kind keyed by an argument (compared by value and hashed with std::hash).
template<typename Kind, FamilyKey Arg> class Family
{
public:
    using Compute = typename Kind::template FamilyCompute<Arg>;

    Family(std::string name, Compute compute, ProviderOptions options = {})
        : m_shared(std::make_shared<Shared>(
            Shared{std::move(name), std::move(compute), std::move(options), &makeMember}))
    {}

    [[nodiscard]] Kind operator()(Arg arg) const
    {
        return m_shared->member(*m_shared, std::move(arg));
    }

    [[nodiscard]] const std::string &name() const { return m_shared->name; }

    // Replaces the computation of every member.
    [[nodiscard]] Override overrideWith(Compute compute) const
    {
        return Override{
            ProviderKey{m_shared.get(), nullptr}, true,
            [compute = std::move(compute)](const ProviderDefBase &original) {
                const auto &arg = static_cast<const FamilyArg<Arg> &>(*original.key().arg);
                return Kind::replacement(original, Kind::template bind<Arg>(compute, arg.value()));
            }};
    }

    // Drops the state of every member that exists in the container.
    void invalidateAll(ProviderContainer &container) const
    {
        container.invalidateOrigin(m_shared.get());
    }

private:
    struct Shared
    {
        std::string name;
        Compute compute;
        ProviderOptions options;
        // Chosen where the family is defined: a unit that only names members does not build
        // the members' definition and state classes again.
        Kind (*member)(const Shared &shared, Arg arg);
    };

    static Kind makeMember(const Shared &shared, Arg arg)
    {
        ProviderKey key{&shared, std::make_shared<FamilyArg<Arg>>(arg)};
        return Kind::member(std::move(key), shared.name,
                            Kind::template bind<Arg>(shared.compute, std::move(arg)),
                            shared.options);
    }

    std::shared_ptr<Shared> m_shared;
};

// The one source of the current time and of timers; replace it with a FakeClock in tests.
extern const Provider<std::shared_ptr<Clock>> clockProvider;

} // namespace velto::platform
