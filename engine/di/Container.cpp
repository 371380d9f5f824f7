/*
 * Turns the recorded bindings into live objects, finds them by type, and runs their hooks until
 * disposal. A request goes from ResolveOne through FindOne to Instance, which runs the factory;
 * the factory's own requests re-enter the same path, and tMaking tracks that nesting for
 * restrictions, cycles and error texts. Build validates, makes the eager singles, and only then
 * collects hook lists for RunPass to walk. The pass depth and the disposal flags work together so
 * that teardown waits for a running pass and happens once.
 */
#include "engine/di/Container.hpp"

#include "engine/core/Log.hpp"

#include <algorithm>
#include <exception>
#include <string_view>
#include <unordered_set>

namespace engine::di {

namespace {

// The bindings being made right now, outermost first, across every container: the innermost is
// the requester of whatever is resolved next (for WhenInjectedInto), and a binding met twice is
// a dependency cycle.
thread_local std::vector<const detail::Binding*> tMaking;

// Keeps tMaking in step with the factory calls: the destructor pops even when a factory throws, so
// a failed request leaves no stale requester behind. It holds only a pointer, so the binding must
// outlive the guard.
class MakingGuard {
public:
    explicit MakingGuard(const detail::Binding& binding) { tMaking.push_back(&binding); }
    ~MakingGuard() { tMaking.pop_back(); }
    MakingGuard(const MakingGuard&) = delete;
    MakingGuard& operator=(const MakingGuard&) = delete;
};

// Null means the request came from outside any factory, in which case restricted bindings are not
// offered.
const detail::Binding* CurrentRequester() {
    return tMaking.empty() ? nullptr : tMaking.back();
}

// " (needed by Inner <- Outer)" for the bindings being made, leaving out the innermost `skip`.
std::string NeededBy(std::size_t skip = 0) {
    if (tMaking.size() <= skip) {
        return {};
    }
    std::string text = " (needed by ";
    // The test decrements `i` before the body uses it, so the walk goes from the inside out and
    // stops at index 0. With A, B and C being made and `skip` 1, the text is " (needed by B <-
    // A)".
    for (std::size_t i = tMaking.size() - skip; i-- > 0;) {
        text += tMaking[i]->ImplName();
        if (i > 0) {
            text += " <- ";
        }
    }
    return text + ")";
}

std::string Describe(const std::type_info& type, std::string_view id) {
    std::string name = DemangledName(type);
    if (!id.empty()) {
        name += fmt::format(" with id \"{}\"", id);
    }
    return name;
}

// The id must match exactly, so a request without an id does not find a binding that has one.
bool Offers(const detail::Binding& binding, std::type_index type, std::string_view id) {
    if (binding.id != id) {
        return false;
    }
    return std::any_of(binding.contracts.begin(), binding.contracts.end(),
                       [&](const detail::Contract& contract) { return contract.type == type; });
}

bool AcceptsRequester(const detail::Binding& binding, const detail::Binding* requester) {
    if (binding.onlyInto.empty()) {
        return true;
    }
    if (requester == nullptr) {
        return false;
    }
    // Either the class being made or a type it is offered as can match: a restriction to an
    // interface also admits a class bound under that interface.
    for (const std::type_index& wanted : binding.onlyInto) {
        if (wanted == requester->impl) {
            return true;
        }
        for (const detail::Contract& contract : requester->contracts) {
            if (contract.type == wanted) {
                return true;
            }
        }
    }
    return false;
}

// The cast matters because a base inside the object can have another address than the object
// itself. Resolve later casts the void pointer straight to the requested type, so it must already
// point at that base. The result shares ownership with `made`.
detail::Erased CastFor(const detail::Binding& binding, std::type_index type, const detail::Erased& made) {
    for (const detail::Contract& contract : binding.contracts) {
        if (contract.type == type) {
            return contract.cast(made);
        }
    }
    return nullptr;  // not reached: callers checked Offers()
}

}  // namespace

namespace detail {

void ThrowBuilderError(const Binding& binding, std::string_view what) {
    throw ContainerError(fmt::format("Container: binding of {}: {}", binding.ImplName(), what));
}

}  // namespace detail

Container::Container() = default;

Container::Container(Container* parent) : parent_(parent) {}

Container::~Container() {
    // An owner that never called Dispose still gets the full teardown here. It cannot be put off
    // as Dispose does inside a pass, because the object is about to go.
    if (!disposed_) {
        if (passDepth_ > 0) {
            engine::log::Error("Container: destroyed from inside its own pass");
        }
        DisposeNow();
    }
}

detail::Binding& Container::AddBinding(const std::type_info& type) {
    if (disposed_) {
        throw ContainerError(fmt::format("Container: cannot bind {} in a disposed container", DemangledName(type)));
    }
    if (built_) {
        throw ContainerError(fmt::format(
            "Container: cannot bind {} after Build; bindings are fixed once the container is built",
            DemangledName(type)));
    }
    // Each binding has its own allocation, so the references held by builders, the index and
    // running factories stay valid when the vector grows.
    bindings_.push_back(std::make_unique<detail::Binding>(type));
    bindings_.back()->offerChanges = &offerChanges_;
    // Bumping the count makes the next lookup rebuild the index. Contracts and ids set later
    // through the builder bump it through the pointer stored above.
    ++offerChanges_;
    return *bindings_.back();
}

void Container::Install(const Installer& installer) {
    if (!installer) {
        throw ContainerError("Container: Install was given an empty installer");
    }
    installer(*this);
}

void Container::CheckUsable(const std::type_info& type) const {
    if (disposed_) {
        throw ContainerError(
            fmt::format("Container: cannot resolve {} from a disposed container", DemangledName(type)));
    }
}

const std::vector<detail::Binding*>& Container::Offering(std::type_index type) {
    // The generation starts at the largest 64-bit value while the count starts at 0, so the first
    // lookup builds the index. A run of lookups with no changes between them reuses it.
    const std::uint64_t generation = offerChanges_;
    if (generation != offeringGeneration_) {
        offering_.clear();
        for (const auto& binding : bindings_) {
            for (const detail::Contract& contract : binding->contracts) offering_[contract.type].push_back(binding.get());
        }
        offeringGeneration_ = generation;
    }
    // The returned reference lasts only until the next rebuild, which clears the map. FindOne
    // finishes its loop before any factory runs, so nothing can bind in the middle of it.
    static const std::vector<detail::Binding*> kNone;
    const auto it = offering_.find(type);
    return it == offering_.end() ? kNone : it->second;
}

// Picks the binding within this container alone; null sends ResolveOne on to the parent.
// Restrictions are read from the binding on each lookup, so changing one needs no index rebuild.
detail::Binding* Container::FindOne(const std::type_info& type, std::string_view id,
                                    const detail::Binding* requester) {
    const std::type_index key(type);
    detail::Binding* restricted = nullptr;
    detail::Binding* open = nullptr;
    int restrictedCount = 0;
    int openCount = 0;
    for (detail::Binding* binding : Offering(key)) {
        if (binding->id != id) {
            continue;
        }
        if (binding->onlyInto.empty()) {
            open = binding;
            ++openCount;
        } else if (AcceptsRequester(*binding, requester)) {
            restricted = binding;
            ++restrictedCount;
        }
    }
    // Accepted restricted bindings hide the open ones, even in the count: one restricted and three
    // open give the restricted one, with no ambiguity. Two open and none restricted throw, as do
    // two accepted restricted ones.
    const int count = restrictedCount > 0 ? restrictedCount : openCount;
    if (count > 1) {
        throw ContainerError(fmt::format(
            "Container: {} bindings offer {}; Resolve needs exactly one (ResolveAll gives them all){}",
            count, Describe(type, id), NeededBy()));
    }
    return restrictedCount > 0 ? restricted : open;
}

// Returns the stored single, or runs the factory and stores the result unless the binding is
// transient. The pointer is to the bound class; callers pass it through CastFor before handing it
// out.
detail::Erased Container::Instance(detail::Binding& binding) {
    if (binding.instance) {
        return binding.instance;
    }
    if (!binding.make) {
        throw ContainerError(fmt::format(
            "Container: {} cannot be made: it has no factory or instance and no default constructor{}",
            binding.ImplName(), NeededBy()));
    }
    // A binding that is still being made has no stored instance yet, so asking for it again would
    // recurse without end. With A, B and C being made, a request for B reports "B -> C -> B".
    // Transients are caught the same way.
    if (std::find(tMaking.begin(), tMaking.end(), &binding) != tMaking.end()) {
        std::string cycle;
        for (auto it = std::find(tMaking.begin(), tMaking.end(), &binding); it != tMaking.end(); ++it) {
            cycle += (*it)->ImplName() + " -> ";
        }
        throw ContainerError(fmt::format("Container: dependency cycle: {}{}", cycle, binding.ImplName()));
    }

    detail::Erased made;
    {
        MakingGuard guard(binding);
        try {
            // The factory gets this container, the one that holds the binding, even when the
            // request began in a child.
            made = binding.make(*this);
        } catch (const ContainerError&) {
            throw;
        } catch (const std::exception& error) {
            // The guard is still alive here, so the binding itself is the innermost entry;
            // skipping 1 keeps it from being listed as its own requester. After the block the
            // guard is gone, and the null check below skips none.
            std::throw_with_nested(ContainerError(
                fmt::format("Container: making {} failed: {}{}", binding.ImplName(), error.what(), NeededBy(1))));
        } catch (...) {
            std::throw_with_nested(ContainerError(
                fmt::format("Container: making {} failed with an unknown exception{}", binding.ImplName(), NeededBy(1))));
        }
    }
    if (!made) {
        throw ContainerError(fmt::format("Container: the factory of {} returned null{}", binding.ImplName(), NeededBy()));
    }
    if (!binding.transient) {
        // Stored only after the factory has succeeded, so a failed attempt leaves nothing behind
        // and a later request tries again.
        binding.instance = made;
    }
    return made;
}

// `required` only decides what happens when no container in the chain has a match. An ambiguous
// request or a failing factory throws for TryResolve too.
detail::Erased Container::ResolveOne(const std::type_info& type, std::string_view id, bool required) {
    CheckUsable(type);
    const detail::Binding* requester = CurrentRequester();
    // The nearest container with a match wins, so a child's binding hides its parent's. An
    // ambiguity in the child throws without looking at the parent.
    for (Container* container = this; container != nullptr; container = container->parent_) {
        if (detail::Binding* binding = container->FindOne(type, id, requester)) {
            detail::Erased made = container->Instance(*binding);
            return CastFor(*binding, std::type_index(type), made);
        }
    }
    if (!required) {
        return nullptr;
    }
    throw ContainerError(fmt::format("Container: no binding for {}{}", Describe(type, id), NeededBy()));
}

std::vector<detail::Erased> Container::ResolveEvery(const std::type_info& type, std::string_view id) {
    CheckUsable(type);
    const detail::Binding* requester = CurrentRequester();
    // Collected from this container up and then walked backwards, which puts the root's instances
    // first.
    std::vector<Container*> chain;
    for (Container* container = this; container != nullptr; container = container->parent_) {
        chain.push_back(container);
    }
    const std::type_index key(type);
    std::vector<detail::Erased> result;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Container& container = **it;
        // By index: a factory run from here may still add bindings before Build.
        for (std::size_t i = 0; i < container.bindings_.size(); ++i) {
            detail::Binding& binding = *container.bindings_[i];
            // Unlike FindOne, this takes open and accepted restricted bindings together, and an
            // empty result is not an error.
            if (Offers(binding, key, id) && AcceptsRequester(binding, requester)) {
                detail::Erased made = container.Instance(binding);
                result.push_back(CastFor(binding, key, made));
            }
        }
    }
    return result;
}

namespace {

// What makes two bindings the same binding: the type made, its id and the requesters it is
// limited to (in any order).
struct BindingKey {
    std::type_index impl;
    std::string_view id;
    // Sorting makes the order of the requesters irrelevant: a restriction to X and Y equals one to
    // Y and X, in both comparison and hash.
    std::vector<std::type_index> onlyInto;  // sorted
    bool operator==(const BindingKey&) const = default;
};

struct BindingKeyHash {
    std::size_t operator()(const BindingKey& key) const {
        std::size_t hash = TypeIndexHash{}(key.impl) ^ (std::hash<std::string_view>{}(key.id) * 31);
        for (const std::type_index& into : key.onlyInto) hash = hash * 1099511628211ull ^ TypeIndexHash{}(into);
        return hash;
    }
};

}  // namespace

// Checks the bindings before any object is made, so a mistake found here throws with no factory
// run. Contracts are not part of the key: one class bound under two different interfaces, with the
// same id and restriction, counts as bound twice.
void Container::Validate() const {
    // The keys view the ids stored in the bindings, which stay unchanged while this set exists.
    std::unordered_set<BindingKey, BindingKeyHash> seen;
    seen.reserve(bindings_.size());
    for (const auto& binding : bindings_) {
        if (binding->nonLazy && binding->transient) {
            throw ContainerError(fmt::format("Container: binding of {}: a non-lazy binding must be single",
                                             binding->ImplName()));
        }
        if (!binding->make && !binding->instance) {
            throw ContainerError(fmt::format(
                "Container: {} cannot be made: it has no factory or instance and no default constructor",
                binding->ImplName()));
        }
        std::vector<std::type_index> onlyInto = binding->onlyInto;
        std::sort(onlyInto.begin(), onlyInto.end());
        if (!seen.insert(BindingKey{binding->impl, binding->id, std::move(onlyInto)}).second) {
            throw ContainerError(fmt::format("Container: {}{} is bound twice", binding->ImplName(),
                                             binding->id.empty() ? "" : fmt::format(" with id \"{}\"", binding->id)));
        }
    }
}

void Container::Build() {
    if (disposed_) {
        throw ContainerError("Container: cannot build a disposed container");
    }
    if (built_) {
        throw ContainerError("Container: Build called twice");
    }
    Validate();

    // By index: a factory may bind more while the container is still being built.
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        detail::Binding& binding = *bindings_[i];
        if (!binding.transient && (binding.nonLazy || (binding.underInterfaces && binding.HasHooks()))) {
            Instance(binding);
        }
    }
    // Set only after the loop, because AddBinding refuses once it is true and factories may bind
    // until then. If a factory throws, Build leaves it false.
    built_ = true;

    // A second loop, so the hook lists follow binding order even when a dependency made a later
    // binding's object first.
    for (const auto& binding : bindings_) {
        if (binding->transient || !binding->underInterfaces || !binding->instance) {
            continue;
        }
        // The hook functions take the void pointer as the bound class, so they need the stored
        // instance and not one cast to a contract.
        void* object = binding->instance.get();
        if (binding->asInitializable) {
            initializables_.push_back({binding->asInitializable(object), binding.get()});
        }
        if (binding->asTickable) {
            tickables_.push_back({binding->asTickable(object), binding.get()});
        }
        if (binding->asLateTickable) {
            lateTickables_.push_back({binding->asLateTickable(object), binding.get()});
        }
        if (binding->asDisposable) {
            disposables_.push_back({binding->asDisposable(object), binding.get()});
        }
    }

    // Set before the pass: if an Initialize asks for disposal, the teardown at the end of the pass
    // must still call the Dispose hooks.
    initialized_ = true;
    RunPass(initializables_, &IInitializable::Initialize, "Initialize");
}

template <typename Hook>
void Container::RunPass(std::vector<detail::Hooked<Hook>>& hooks, void (Hook::*call)(), const char* pass) {
    if (hooks.empty()) {
        return;
    }
    // A depth and not a flag, since a hook may start another pass on the same container; only the
    // outermost one may carry out a pending disposal.
    ++passDepth_;
    // A disposal request skips the hooks still to come, but the one running now finishes first.
    for (std::size_t i = 0; i < hooks.size() && !disposeRequested_; ++i) {
        try {
            (hooks[i].hook->*call)();
        } catch (const std::exception& error) {
            engine::log::Error("Container: {} of {} failed: {}", pass, hooks[i].binding->ImplName(), error.what());
        } catch (...) {
            engine::log::Error("Container: {} of {} failed with an unknown exception", pass,
                               hooks[i].binding->ImplName());
        }
    }
    --passDepth_;
    // The loop has ended by now, so teardown can clear the list it was walking.
    if (passDepth_ == 0 && disposeRequested_) {
        Dispose();
    }
}

void Container::Tick() {
    RunPass(tickables_, &ITickable::Tick, "Tick");
}

void Container::LateTick() {
    RunPass(lateTickables_, &ILateTickable::LateTick, "LateTick");
}

void Container::Dispose() {
    if (disposed_ || disposing_) {
        return;
    }
    if (passDepth_ > 0) {
        // Clearing the lists now would destroy what RunPass is iterating over, so the request is
        // only noted.
        disposeRequested_ = true;
        return;
    }
    DisposeNow();
}

void Container::DisposeNow() {
    if (disposed_ || disposing_) {
        return;
    }
    // Makes a nested Dispose call, say from a hook below, return at once. Since disposed_ is still
    // false, hooks can still resolve services during teardown.
    disposing_ = true;
    disposeRequested_ = false;

    if (!children_.empty()) {
        engine::log::Error("Container: disposed before {} child container(s); disposing them first",
                           children_.size());
        // A child that finishes disposing removes itself from the list through RemoveChild. One
        // that puts it off is still last, so it is taken out below; otherwise this loop would not
        // end.
        while (!children_.empty()) {
            Container* child = children_.back();
            child->Dispose();
            // A child inside its own pass finishes disposing later; it no longer has a parent.
            if (!children_.empty() && children_.back() == child) {
                children_.pop_back();
                // Without this, the child's later teardown would call RemoveChild on a parent that
                // may be gone.
                child->parent_ = nullptr;
            }
        }
    }

    if (initialized_) {
        // Later bindings are disposed first, and every instance is still held while these hooks
        // run.
        for (auto it = disposables_.rbegin(); it != disposables_.rend(); ++it) {
            try {
                it->hook->Dispose();
            } catch (const std::exception& error) {
                engine::log::Error("Container: Dispose of {} failed: {}", it->binding->ImplName(), error.what());
            } catch (...) {
                engine::log::Error("Container: Dispose of {} failed with an unknown exception",
                                   it->binding->ImplName());
            }
        }
    }
    initialized_ = false;
    // The lists hold plain pointers into the instances, so they are emptied before the instances
    // are released.
    initializables_.clear();
    tickables_.clear();
    lateTickables_.clear();
    disposables_.clear();

    // Releasing the factories as well frees whatever they captured. An instance lives on if
    // someone else still shares it.
    for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it) {
        (*it)->instance.reset();
        (*it)->make = nullptr;
    }

    if (parent_ != nullptr) {
        parent_->RemoveChild(this);
        parent_ = nullptr;
    }
    // Reached once all the steps above are done; from here on, resolving and binding throw and
    // Dispose does nothing.
    disposing_ = false;
    disposed_ = true;
}

std::unique_ptr<Container> Container::CreateChild() {
    if (disposed_ || disposing_) {
        throw ContainerError("Container: cannot create a child of a disposed container");
    }
    // The constructor is private, so std::make_unique could not call it. The caller owns the
    // child, while the parent keeps a plain pointer that the child's disposal removes.
    std::unique_ptr<Container> child(new Container(this));
    children_.push_back(child.get());
    return child;
}

// Does nothing if the child is not in the list.
void Container::RemoveChild(Container* child) {
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

}  // namespace engine::di
