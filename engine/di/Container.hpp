#pragma once
// The dependency-injection container: it builds the application's object graph from bindings
// made by installers, gives services out by type and runs their lifecycle hooks.
//
// Binding forms (every binding is a single instance unless it says AsTransient()):
//
//   c.Bind<SceneLoader>()                                  offered as SceneLoader only ("self")
//   c.Bind<IGuidGenerator>().To<GuidGenerator>()           offered as IGuidGenerator only
//   c.BindInterfacesTo<TimerService, ITimerService>()      offered under the listed interfaces
//   c.BindInterfacesAndSelfTo<NetworkStatus, INetworkStatus>()   ... and under its own class
//   .AsSingle() / .AsTransient()   one shared instance made on first request / a new one each time
//   .NonLazy()                     a single made by Build() even if nothing asks for it
//   .FromFactory([](Container& c) { return std::make_shared<Impl>(c.Resolve<A>(), ...); })
//                                  constructor injection, written out; the factory gets the
//                                  container that holds the binding, so a parent's service never
//                                  captures a child's
//   .FromInstance(ptr)             an object the installer holds, offered unchanged (always single)
//   (no From...)                   the class is default-constructed
//   .WithId("LoadingStep.Prepare") resolved only by Resolve<T>("LoadingStep.Prepare")
//   .WhenInjectedInto<X, Y>()      offered only while the container is making X or Y (matched
//                                  against the class being made and the types it is bound as);
//                                  such a binding wins over an unrestricted one for X and Y
//   c.BindValue<float>(0.30f)      a value: Bind<float>().FromInstance(make_shared<float>(0.30f))
//
// C++ has no reflection, so the interfaces forms take the list of interfaces; the lifecycle hooks
// of Lifecycle.hpp that the class derives from are added to that list by themselves.
//
// Lifecycle: only a single bound under its interfaces (the two interfaces forms) receives hooks;
// a transient belongs to whoever asked for it and never does. Build() checks every binding, makes
// every non-lazy single and every interfaces-bound single that has a hook, in binding order, then
// calls Initialize in binding order (not in the order the instances happened to be made). Tick()
// and LateTick() run in binding order over lists fixed at Build, without allocating. Dispose()
// calls Dispose in reverse binding order and then drops the container's instances; it is
// idempotent and the destructor calls it. Bindings cannot be added after Build. A hook that throws
// is logged with its class named and the pass goes on. Dispose() called from inside one of this
// container's own passes takes effect when that pass ends; a container must not be destroyed from
// inside its own pass.
//
// Resolution: Resolve<T>() looks in this container, then up the parent chain, and returns the one
// binding that offers T (with the given id). TryResolve<T>() returns nullptr when nothing up the
// chain binds T. ResolveAll<T>() returns every binding offering T, the root container's first,
// each container's in binding order. Several bindings may offer one interface; Resolve of it is
// then ambiguous. Programming errors throw ContainerError naming the type: an unbound type, one
// class bound twice in one container (same id and restriction), a dependency cycle, an ambiguous
// request, binding after Build, an unusable binding. An exception thrown by a factory comes out
// as a ContainerError naming the class being made, with the original nested in it.
//
// Child containers (one per scene): CreateChild() gives a container whose lookups fall back to
// this one. Its lifecycle is its own: the owner builds, ticks and disposes it, and disposing it
// touches only its own bindings. A parent must outlive its children; a parent disposed first
// logs an error and disposes its children before itself.
//
// Everything runs on the main thread.

#include "engine/di/Lifecycle.hpp"
#include "engine/core/TypeName.hpp"

#include <concepts>
#include <cstdint>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine::di {

// An instance that something else owns (the application, a scene), handed out by the container
// without owning it: the pointer must outlive the container's use of it.
template <typename T>
std::shared_ptr<T> Unowned(T* object) {
    return std::shared_ptr<T>(std::shared_ptr<void>(), object);
}

// A mistake in the bindings or in a request; the message names the type.
class ContainerError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class Container;

// An installer is any function over the container; a class with InstallBindings(Container&)
// works as well (Container::Install takes both).
using Installer = std::function<void(Container&)>;

template <typename T>
concept InstallerClass = requires(T& installer, Container& container) {
    installer.InstallBindings(container);
};

namespace detail {

// Instances are held type-erased; the pointer inside always points at the bound class.
using Erased = std::shared_ptr<void>;
using Caster = Erased (*)(const Erased&);

struct Contract {
    std::type_index type;
    Caster cast;  // from the bound class to this contract (sharing ownership)
};

template <typename Impl, typename C>
Erased CastTo(const Erased& impl) {
    return Erased(impl, static_cast<C*>(static_cast<Impl*>(impl.get())));
}

template <typename Impl, typename Hook>
Hook* HookOf(void* impl) {
    return static_cast<Hook*>(static_cast<Impl*>(impl));
}

struct Binding {
    explicit Binding(const std::type_info& type) : impl(type), implInfo(&type) {}

    // The bound class's readable name, for errors and logs: demangled when first asked for.
    const std::string& ImplName() const {
        if (implName.empty()) implName = DemangledName(*implInfo);
        return implName;
    }

    std::type_index impl;
    const std::type_info* implInfo;
    mutable std::string implName;
    std::vector<Contract> contracts;
    std::string id;
    std::vector<std::type_index> onlyInto;  // empty: offered to every requester
    bool plain = false;            // from Bind<T>(): may still be pointed at a class with To<>()
    bool underInterfaces = false;  // the interfaces forms: lifecycle hooks apply
    bool transient = false;
    bool nonLazy = false;
    bool fromInstance = false;
    bool hasFactory = false;
    std::function<Erased(Container&)> make;  // empty when the class cannot be made
    Erased instance;                         // the single, once made
    IInitializable* (*asInitializable)(void*) = nullptr;
    ITickable* (*asTickable)(void*) = nullptr;
    ILateTickable* (*asLateTickable)(void*) = nullptr;
    IDisposable* (*asDisposable)(void*) = nullptr;

    // The owning container's count of changes to what its bindings offer (a binding added, a
    // contract or an id set), so that its lookup index is rebuilt only after its own changes.
    std::uint64_t* offerChanges = nullptr;
    void OffersChanged() const {
        if (offerChanges) ++*offerChanges;
    }

    bool HasHooks() const {
        return asInitializable || asTickable || asLateTickable || asDisposable;
    }
};

template <typename Hook>
struct Hooked {
    Hook* hook;
    const Binding* binding;
};

template <typename Impl, typename C>
void AddContract(Binding& binding) {
    static_assert(std::is_same_v<Impl, C> || std::is_base_of_v<C, Impl>,
                  "a class can only be offered as itself or as one of its bases");
    for (const Contract& contract : binding.contracts) {
        if (contract.type == std::type_index(typeid(C))) {
            return;
        }
    }
    binding.contracts.push_back(Contract{std::type_index(typeid(C)), &CastTo<Impl, C>});
    binding.OffersChanged();
}

template <typename Impl>
void SetDefaultMaker(Binding& binding) {
    if constexpr (std::is_default_constructible_v<Impl> && !std::is_abstract_v<Impl>) {
        binding.make = [](Container&) -> Erased { return std::make_shared<Impl>(); };
    } else {
        binding.make = nullptr;
    }
}

template <typename Impl>
void AddHooks(Binding& binding) {
    if constexpr (std::is_base_of_v<IInitializable, Impl>) {
        AddContract<Impl, IInitializable>(binding);
        binding.asInitializable = &HookOf<Impl, IInitializable>;
    }
    if constexpr (std::is_base_of_v<ITickable, Impl>) {
        AddContract<Impl, ITickable>(binding);
        binding.asTickable = &HookOf<Impl, ITickable>;
    }
    if constexpr (std::is_base_of_v<ILateTickable, Impl>) {
        AddContract<Impl, ILateTickable>(binding);
        binding.asLateTickable = &HookOf<Impl, ILateTickable>;
    }
    if constexpr (std::is_base_of_v<IDisposable, Impl>) {
        AddContract<Impl, IDisposable>(binding);
        binding.asDisposable = &HookOf<Impl, IDisposable>;
    }
}

[[noreturn]] void ThrowBuilderError(const Binding& binding, std::string_view what);

}  // namespace detail

// Returned by the Bind... calls; each call refines the binding it was made for.
template <typename Impl>
class BindingBuilder {
public:
    explicit BindingBuilder(detail::Binding& binding) : binding_(&binding) {}

    // Bind<IFoo>().To<Foo>(): offered as IFoo, made as Foo. Only straight after Bind<IFoo>().
    template <typename Concrete>
    BindingBuilder<Concrete> To() {
        static_assert(std::is_base_of_v<Impl, Concrete>, "To<C>() needs a class derived from the bound type");
        if (!binding_->plain || binding_->fromInstance || binding_->hasFactory) {
            detail::ThrowBuilderError(*binding_, "To<>() must follow Bind<>() directly");
        }
        binding_->impl = std::type_index(typeid(Concrete));
        binding_->implInfo = &typeid(Concrete);
        binding_->implName.clear();
        binding_->contracts.clear();
        binding_->OffersChanged();
        detail::AddContract<Concrete, Impl>(*binding_);
        detail::SetDefaultMaker<Concrete>(*binding_);
        binding_->plain = false;
        return BindingBuilder<Concrete>(*binding_);
    }

    BindingBuilder& AsSingle() {
        binding_->transient = false;
        return *this;
    }

    BindingBuilder& AsTransient() {
        if (binding_->fromInstance) {
            detail::ThrowBuilderError(*binding_, "an instance binding is always single");
        }
        binding_->transient = true;
        return *this;
    }

    BindingBuilder& NonLazy() {
        binding_->nonLazy = true;
        return *this;
    }

    BindingBuilder& WithId(std::string id) {
        binding_->id = std::move(id);
        binding_->OffersChanged();
        return *this;
    }

    template <typename... Requesters>
    BindingBuilder& WhenInjectedInto() {
        static_assert(sizeof...(Requesters) > 0, "WhenInjectedInto needs at least one class");
        binding_->onlyInto = {std::type_index(typeid(Requesters))...};
        return *this;
    }

    // `factory(Container&)` returns std::shared_ptr<Impl> (or of a class derived from Impl).
    template <typename Factory>
        requires std::invocable<Factory&, Container&>
    BindingBuilder& FromFactory(Factory factory) {
        using Result = std::invoke_result_t<Factory&, Container&>;
        static_assert(std::is_convertible_v<Result, std::shared_ptr<Impl>>,
                      "a factory returns a std::shared_ptr of the bound class");
        if (binding_->fromInstance || binding_->hasFactory) {
            detail::ThrowBuilderError(*binding_, "already has a factory or an instance");
        }
        binding_->make = [factory = std::move(factory)](Container& container) mutable -> detail::Erased {
            std::shared_ptr<Impl> made = factory(container);
            return made;
        };
        binding_->hasFactory = true;
        return *this;
    }

    BindingBuilder& FromInstance(std::shared_ptr<Impl> instance) {
        if (!instance) {
            detail::ThrowBuilderError(*binding_, "FromInstance was given null");
        }
        if (binding_->fromInstance || binding_->hasFactory) {
            detail::ThrowBuilderError(*binding_, "already has a factory or an instance");
        }
        if (binding_->transient) {
            detail::ThrowBuilderError(*binding_, "an instance binding is always single");
        }
        binding_->make = nullptr;
        binding_->instance = std::move(instance);
        binding_->fromInstance = true;
        return *this;
    }

private:
    detail::Binding* binding_;
};

class Container {
public:
    Container();
    ~Container();
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    // ----- bindings (before Build) -----

    template <typename T>
    BindingBuilder<T> Bind() {
        detail::Binding& binding = AddBinding(typeid(T));
        detail::AddContract<T, T>(binding);
        detail::SetDefaultMaker<T>(binding);
        binding.plain = true;
        return BindingBuilder<T>(binding);
    }

    template <typename Impl, typename... Interfaces>
    BindingBuilder<Impl> BindInterfacesTo() {
        detail::Binding& binding = AddBinding(typeid(Impl));
        (detail::AddContract<Impl, Interfaces>(binding), ...);
        return FinishInterfaces<Impl>(binding);
    }

    template <typename Impl, typename... Interfaces>
    BindingBuilder<Impl> BindInterfacesAndSelfTo() {
        detail::Binding& binding = AddBinding(typeid(Impl));
        detail::AddContract<Impl, Impl>(binding);
        (detail::AddContract<Impl, Interfaces>(binding), ...);
        return FinishInterfaces<Impl>(binding);
    }

    template <typename T>
    BindingBuilder<T> BindValue(T value) {
        return Bind<T>().FromInstance(std::make_shared<T>(std::move(value)));
    }

    void Install(const Installer& installer);

    template <typename I>
        requires InstallerClass<std::remove_cvref_t<I>>
    void Install(I&& installer) {
        installer.InstallBindings(*this);
    }

    template <InstallerClass I>
    void Install() {
        I installer;
        installer.InstallBindings(*this);
    }

    // ----- lifecycle -----

    void Build();
    void Tick();
    void LateTick();
    void Dispose();

    bool IsBuilt() const { return built_; }
    bool IsDisposed() const { return disposed_; }

    // ----- resolution -----

    template <typename T>
    std::shared_ptr<T> Resolve(std::string_view id = {}) {
        return std::static_pointer_cast<T>(ResolveOne(typeid(T), id, true));
    }

    template <typename T>
    std::shared_ptr<T> TryResolve(std::string_view id = {}) {
        return std::static_pointer_cast<T>(ResolveOne(typeid(T), id, false));
    }

    template <typename T>
    std::vector<std::shared_ptr<T>> ResolveAll(std::string_view id = {}) {
        std::vector<std::shared_ptr<T>> result;
        for (detail::Erased& item : ResolveEvery(typeid(T), id)) {
            result.push_back(std::static_pointer_cast<T>(std::move(item)));
        }
        return result;
    }

    // ----- children -----

    std::unique_ptr<Container> CreateChild();
    Container* Parent() const { return parent_; }

private:
    explicit Container(Container* parent);

    template <typename Impl>
    BindingBuilder<Impl> FinishInterfaces(detail::Binding& binding) {
        static_assert(std::is_class_v<Impl>, "the interfaces forms bind a class");
        detail::AddHooks<Impl>(binding);
        detail::SetDefaultMaker<Impl>(binding);
        binding.underInterfaces = true;
        return BindingBuilder<Impl>(binding);
    }

    detail::Binding& AddBinding(const std::type_info& type);
    detail::Erased ResolveOne(const std::type_info& type, std::string_view id, bool required);
    std::vector<detail::Erased> ResolveEvery(const std::type_info& type, std::string_view id);
    detail::Binding* FindOne(const std::type_info& type, std::string_view id,
                             const detail::Binding* requester);
    // The bindings offering `type`, in the order they were bound.
    const std::vector<detail::Binding*>& Offering(std::type_index type);
    detail::Erased Instance(detail::Binding& binding);
    void CheckUsable(const std::type_info& type) const;
    void Validate() const;
    void DisposeNow();
    void RemoveChild(Container* child);

    template <typename Hook>
    void RunPass(std::vector<detail::Hooked<Hook>>& hooks, void (Hook::*call)(), const char* pass);

    Container* parent_ = nullptr;
    std::vector<Container*> children_;
    std::vector<std::unique_ptr<detail::Binding>> bindings_;
    // Contract type -> bindings offering it; rebuilt whenever offers changed since.
    std::unordered_map<std::type_index, std::vector<detail::Binding*>, TypeIndexHash> offering_;
    std::uint64_t offerChanges_ = 0;                     // see detail::Binding::offerChanges
    std::uint64_t offeringGeneration_ = ~std::uint64_t{0};  // offerChanges_ when offering_ was made
    std::vector<detail::Hooked<IInitializable>> initializables_;
    std::vector<detail::Hooked<ITickable>> tickables_;
    std::vector<detail::Hooked<ILateTickable>> lateTickables_;
    std::vector<detail::Hooked<IDisposable>> disposables_;
    bool built_ = false;
    bool initialized_ = false;
    bool disposing_ = false;
    bool disposed_ = false;
    bool disposeRequested_ = false;
    int passDepth_ = 0;
};

}  // namespace engine::di
