// Binding forms, resolution, ids and restrictions, installers and the container's errors.

#include "engine/di/Container.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::di::Container;
using engine::di::ContainerError;

struct IFoo {
    virtual ~IFoo() = default;
    virtual int Value() const = 0;
};
struct IBar {
    virtual ~IBar() = default;
};

// With two polymorphic bases, the IFoo and IBar parts of one Foo can sit at different addresses.
// Tests that compare a Foo with an IFoo therefore convert the pointer first.
struct Foo : IFoo, IBar {
    int Value() const override { return 7; }
};

// Default constructible, so a plain Bind is enough for the container to make it.
struct Dependency {
    int value = 3;
};

// Has no default constructor, so the container needs a factory for it; the
// NoWayToMakeWithoutFactory case relies on that.
struct NeedsDependency {
    explicit NeedsDependency(std::shared_ptr<Dependency> d) : dependency(std::move(d)) {}
    std::shared_ptr<Dependency> dependency;
};

// Runs the callable and returns the message of the ContainerError it throws. Any other exception
// type passes through and fails the test, and a callable that throws nothing yields the marker
// text, in which the expected fragments are not found.
template <typename Callable>
std::string ErrorOf(Callable&& callable) {
    try {
        callable();
    } catch (const ContainerError& error) {
        return error.what();
    }
    return "<no ContainerError>";
}

// ----- forms -----

struct FormCase {
    // Becomes the last part of the test's name, so it must be unique in the table and use only
    // characters GoogleTest accepts there.
    const char* name;
    std::function<void(Container&)> bind;
    // The three flags say under which types the binding must be found. A false one is checked too:
    // the type must then resolve to null.
    bool asSelf;
    bool asFoo;
    bool asBar;
    bool shared;  // two requests give the same instance
};

class BindingForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(BindingForms, OffersTheRightTypesWithTheRightSharing) {
    const FormCase& form = GetParam();
    Container container;
    form.bind(container);
    container.Build();

    // TryResolve gives null for a type that isn't offered where Resolve would throw, so a single
    // line covers both the offered and the withheld case.
    EXPECT_EQ(container.TryResolve<Foo>() != nullptr, form.asSelf);
    EXPECT_EQ(container.TryResolve<IFoo>() != nullptr, form.asFoo);
    EXPECT_EQ(container.TryResolve<IBar>() != nullptr, form.asBar);

    // Resolve throws for an unbound type, so the sharing checks run only for forms that offer
    // IFoo.
    if (form.asFoo) {
        auto first = container.Resolve<IFoo>();
        auto second = container.Resolve<IFoo>();
        EXPECT_EQ(first->Value(), 7);
        // Both pointers are still held here, so two transient objects cannot share an address by
        // one being freed before the other is made.
        EXPECT_EQ(first == second, form.shared);
    }
    // Both temporaries live until the comparison is finished, so equal addresses do mean one
    // object. For InterfacesAndSelfTransient the two requests must give different objects.
    if (form.asSelf && form.asFoo) {
        // Self and interface come from one binding: the same single object under both.
        EXPECT_EQ(static_cast<IFoo*>(container.Resolve<Foo>().get()) == container.Resolve<IFoo>().get(),
                  form.shared);
    }
}

// The flags after each lambda read self, IFoo, IBar, shared. ContractTo, for example, is false,
// true, false, true: Foo is made for IFoo but can't be requested as Foo, and repeated requests
// share it. Single is thus the default, and a form becomes transient only through AsTransient.
INSTANTIATE_TEST_SUITE_P(
    Container, BindingForms,
    ::testing::Values(
        FormCase{"Self", [](Container& c) { c.Bind<Foo>(); }, true, false, false, true},
        FormCase{"ContractTo", [](Container& c) { c.Bind<IFoo>().To<Foo>(); }, false, true, false, true},
        FormCase{"ContractToTransient", [](Container& c) { c.Bind<IFoo>().To<Foo>().AsTransient(); }, false,
                 true, false, false},
        FormCase{"Interfaces", [](Container& c) { c.BindInterfacesTo<Foo, IFoo, IBar>(); }, false, true, true,
                 true},
        FormCase{"InterfacesAndSelf", [](Container& c) { c.BindInterfacesAndSelfTo<Foo, IFoo>(); }, true, true,
                 false, true},
        FormCase{"InterfacesAndSelfTransient",
                 [](Container& c) { c.BindInterfacesAndSelfTo<Foo, IFoo>().AsTransient(); }, true, true, false,
                 false},
        FormCase{"Instance", [](Container& c) { c.Bind<IFoo>().FromInstance(std::make_shared<Foo>()); }, false,
                 true, false, true},
        FormCase{"Factory",
                 [](Container& c) { c.Bind<IFoo>().FromFactory([](Container&) { return std::make_shared<Foo>(); }); },
                 false, true, false, true},
        FormCase{"FactoryTransient",
                 [](Container& c) {
                     // AsTransient comes before FromFactory here, so the sharing mode must survive
                     // the later choice of how the object is made.
                     c.BindInterfacesTo<Foo, IFoo>().AsTransient().FromFactory(
                         [](Container&) { return std::make_shared<Foo>(); });
                 },
                 false, true, false, false}),
    [](const ::testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

TEST(Container, FactoryInjectsResolvedDependencies) {
    Container container;
    container.Bind<Dependency>();
    container.Bind<NeedsDependency>().FromFactory(
        [](Container& c) { return std::make_shared<NeedsDependency>(c.Resolve<Dependency>()); });
    container.Build();

    auto service = container.Resolve<NeedsDependency>();
    // Dependency is single by default, so the one the factory received and the one requested
    // afterwards must be the same object.
    EXPECT_EQ(service->dependency, container.Resolve<Dependency>());
}

TEST(Container, InstanceIsOfferedUnchanged) {
    auto held = std::make_shared<Foo>();
    Container container;
    container.BindInterfacesTo<Foo, IFoo>().FromInstance(held);
    container.Build();
    // Same address as the held object: the container passes on the given instance instead of
    // making or copying one.
    EXPECT_EQ(container.Resolve<IFoo>().get(), static_cast<IFoo*>(held.get()));
}

TEST(Container, TransientBelongsToTheRequester) {
    Container container;
    container.Bind<Dependency>().AsTransient();
    container.Build();
    // The shared_ptr returned by Resolve is a temporary that dies at the end of this statement. If
    // the container held a second reference, the weak pointer would still be alive on the next
    // line.
    std::weak_ptr<Dependency> watched = container.Resolve<Dependency>();
    EXPECT_TRUE(watched.expired());  // the container kept no reference

    // Declared outside the block so that it can be examined after the container has been
    // destroyed.
    std::weak_ptr<Dependency> single;
    {
        Container other;
        other.Bind<Dependency>();
        other.Build();
        single = other.Resolve<Dependency>();
        EXPECT_FALSE(single.expired());  // a single is the container's
    }
    EXPECT_TRUE(single.expired());
}

// ----- ids, restrictions, lists -----

struct PrepareStep {
    // Takes a plain float, as LoginStep does, so the two classes differ only in type. That makes
    // the requester the one thing that can decide which value arrives.
    explicit PrepareStep(float p) : progress(p) {}
    float progress;
};
struct LoginStep {
    explicit LoginStep(float p) : progress(p) {}
    float progress;
};

// Both factories ask for the same unnamed float, yet receive 0.30 and 0.55. The container has to
// know which class is being made while a factory runs, and matches restricted bindings against it.
// A request from the test itself has no such class, hence the null at the end.
TEST(Container, ValuesOnlyIntoTheirRequester) {
    Container container;
    container.BindValue<float>(0.30f).WhenInjectedInto<PrepareStep>();
    container.BindValue<float>(0.55f).WhenInjectedInto<LoginStep>();
    container.Bind<PrepareStep>().AsTransient().FromFactory(
        [](Container& c) { return std::make_shared<PrepareStep>(*c.Resolve<float>()); });
    container.Bind<LoginStep>().AsTransient().FromFactory(
        [](Container& c) { return std::make_shared<LoginStep>(*c.Resolve<float>()); });
    container.Build();

    EXPECT_FLOAT_EQ(container.Resolve<PrepareStep>()->progress, 0.30f);
    EXPECT_FLOAT_EQ(container.Resolve<LoginStep>()->progress, 0.55f);
    // Nobody else sees them.
    EXPECT_EQ(container.TryResolve<float>(), nullptr);
}

// An open and a restricted float coexist without being ambiguous. PrepareStep matches the
// restricted one and gets 0.30; LoginStep and the direct request match only the open one and get
// 1.0.
TEST(Container, RestrictedBindingWinsOverOpenOneForItsRequester) {
    Container container;
    container.BindValue<float>(1.0f);
    container.BindValue<float>(0.30f).WhenInjectedInto<PrepareStep>();
    container.Bind<PrepareStep>().FromFactory(
        [](Container& c) { return std::make_shared<PrepareStep>(*c.Resolve<float>()); });
    container.Bind<LoginStep>().FromFactory(
        [](Container& c) { return std::make_shared<LoginStep>(*c.Resolve<float>()); });
    container.Build();

    EXPECT_FLOAT_EQ(container.Resolve<PrepareStep>()->progress, 0.30f);
    EXPECT_FLOAT_EQ(container.Resolve<LoginStep>()->progress, 1.0f);
    EXPECT_FLOAT_EQ(*container.Resolve<float>(), 1.0f);
}

TEST(Container, IdentifiedBindingsResolveByIdOnly) {
    Container container;
    container.BindValue<float>(0.30f).WithId("LoadingStep.Prepare");
    container.BindValue<float>(0.45f).WithId("LoadingStep.Config");
    container.Build();

    EXPECT_FLOAT_EQ(*container.Resolve<float>("LoadingStep.Prepare"), 0.30f);
    EXPECT_FLOAT_EQ(*container.Resolve<float>("LoadingStep.Config"), 0.45f);
    // A request without an id doesn't fall back to bindings that have one: it finds nothing,
    // rather than finding two candidates.
    EXPECT_EQ(container.TryResolve<float>(), nullptr);
    // The message must carry the id as well as the type, since several bindings of float differ by
    // nothing else.
    EXPECT_NE(ErrorOf([&] { container.Resolve<float>("LoadingStep.Missing"); })
                  .find("float with id \"LoadingStep.Missing\""),
              std::string::npos);
}

// Id tells the implementations apart once they are seen only through this interface.
struct ITracker {
    virtual ~ITracker() = default;
    virtual int Id() const = 0;
};
// Each N gives a distinct class, so several can be bound in one container without counting as the
// same class bound twice.
template <int N>
struct Tracker : ITracker {
    int Id() const override { return N; }
};

// The root contributes 1 and 2, then the child adds 4 and 3 in the order they were bound. Binding
// 4 before 3 shows that nothing sorts by number or by kind, and 4 being transient shows that such
// bindings are listed too.
TEST(Container, ResolveAllGivesParentsFirstThenBindingOrder) {
    Container root;
    root.BindInterfacesAndSelfTo<Tracker<1>, ITracker>();
    root.BindInterfacesTo<Tracker<2>, ITracker>();
    root.Build();
    auto child = root.CreateChild();
    child->BindInterfacesTo<Tracker<4>, ITracker>().AsTransient();
    child->BindInterfacesTo<Tracker<3>, ITracker>();
    child->Build();

    std::vector<int> ids;
    for (const auto& tracker : child->ResolveAll<ITracker>()) {
        ids.push_back(tracker->Id());
    }
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 4, 3}));
    // The parent's list stays at two: bindings of a child are not visible from above.
    EXPECT_EQ(root.ResolveAll<ITracker>().size(), 2u);
    // The single in the list is the one Resolve gives.
    EXPECT_EQ(root.ResolveAll<ITracker>().front().get(),
              static_cast<ITracker*>(root.Resolve<Tracker<1>>().get()));
    // A list request for an unbound type is empty, whereas Resolve would throw.
    EXPECT_TRUE(root.ResolveAll<IFoo>().empty());
}

// ----- installers -----

struct TimeInstaller {
    // Install calls a method of this name and signature; no base class is needed.
    void InstallBindings(Container& container) { container.Bind<Dependency>(); }
};

// Covers the three ways to install: a function object, a class named as template argument, and an
// object the caller already holds. Installers only add bindings, so they run before Build.
TEST(Container, InstallersAsFunctionsAndClasses) {
    Container container;
    engine::di::Installer installer = [](Container& c) { c.Bind<IFoo>().To<Foo>(); };
    container.Install(installer);
    container.Install<TimeInstaller>();
    container.Build();
    EXPECT_NE(container.TryResolve<IFoo>(), nullptr);
    EXPECT_NE(container.TryResolve<Dependency>(), nullptr);

    Container other;
    TimeInstaller held;
    other.Install(held);
    other.Build();
    EXPECT_NE(other.TryResolve<Dependency>(), nullptr);
}

// ----- errors -----

struct CycleA {};
struct CycleB {};

// One misuse of the container together with the text its error must contain. An act may throw
// while binding, in Build or in Resolve, and should stop there.
struct ErrorCase {
    const char* name;
    std::function<void(Container&)> act;  // binds and builds/resolves until it throws
    // Each fragment is searched for on its own, so neither the order nor the wording between them
    // is fixed.
    std::vector<std::string> mentions;
};

class ContainerErrors : public ::testing::TestWithParam<ErrorCase> {};

// The container is fresh for each case and outlives the act, so the message is collected before
// teardown. On a mismatch the whole message is printed next to the missing fragment.
TEST_P(ContainerErrors, ThrowNamingTheType) {
    const ErrorCase& error = GetParam();
    Container container;
    const std::string message = ErrorOf([&] { error.act(container); });
    for (const std::string& mention : error.mentions) {
        EXPECT_NE(message.find(mention), std::string::npos) << message << "\n  lacks: " << mention;
    }
}

// Where the error appears is part of each case. Wrong chaining, such as To after a factory, throws
// at the binding call; duplicates and unmakeable types throw in Build; unbound, ambiguous, cyclic
// and failing factories show up only in Resolve, because lazy singles aren't made earlier.
INSTANTIATE_TEST_SUITE_P(
    Container, ContainerErrors,
    ::testing::Values(
        ErrorCase{"Unbound",
                  [](Container& c) {
                      c.Build();
                      c.Resolve<IFoo>();
                  },
                  {"no binding for", "IFoo"}},
        ErrorCase{"UnboundDependencyNamesTheRequester",
                  [](Container& c) {
                      // Build passes, as nothing has run the factory yet. The inner request then
                      // fails, and its error must also name the class whose factory was running.
                      c.Bind<NeedsDependency>().FromFactory(
                          [](Container& inner) { return std::make_shared<NeedsDependency>(inner.Resolve<Dependency>()); });
                      c.Build();
                      c.Resolve<NeedsDependency>();
                  },
                  {"no binding for", "Dependency", "needed by", "NeedsDependency"}},
        ErrorCase{"BoundTwice",
                  [](Container& c) {
                      // The two bindings offer different types, Foo and IFoo, but make the same
                      // class with no id or requester to separate them. Build must refuse that,
                      // since it would give two singles of one class.
                      c.Bind<Foo>();
                      c.BindInterfacesTo<Foo, IFoo>();
                      c.Build();
                  },
                  {"Foo", "bound twice"}},
        ErrorCase{"BoundTwiceForTheSameRequestersInAnotherOrder",
                  [](Container& c) {
                      // The requesters are compared as a set: listing them in another order
                      // doesn't make the second binding a different one.
                      c.BindValue<float>(1.0f).WhenInjectedInto<PrepareStep, LoginStep>();
                      c.BindValue<float>(2.0f).WhenInjectedInto<LoginStep, PrepareStep>();
                      c.Build();
                  },
                  {"float", "bound twice"}},
        ErrorCase{"BoundTwiceWithTheSameId",
                  [](Container& c) {
                      c.BindValue<float>(1.0f).WithId("progress");
                      c.BindValue<float>(2.0f).WithId("progress");
                      c.Build();
                  },
                  {"float", "bound twice", "\"progress\""}},
        ErrorCase{"Cycle",
                  [](Container& c) {
                      // Each factory requests the other class before making its own object, so
                      // neither can finish. Requesting CycleA starts CycleB, which requests CycleA
                      // again while it is still being made; the error shows that path instead of
                      // recursing until the stack runs out.
                      c.Bind<CycleA>().FromFactory([](Container& inner) {
                          inner.Resolve<CycleB>();
                          return std::make_shared<CycleA>();
                      });
                      c.Bind<CycleB>().FromFactory([](Container& inner) {
                          inner.Resolve<CycleA>();
                          return std::make_shared<CycleB>();
                      });
                      c.Build();
                      c.Resolve<CycleA>();
                  },
                  {"cycle", "CycleA -> ", "CycleB -> ", "CycleA"}},
        ErrorCase{"Ambiguous",
                  [](Container& c) {
                      // Two classes offering one interface is allowed, and ResolveAll depends on
                      // it. Only a request for a single ITracker can't choose, so Build passes and
                      // Resolve throws.
                      c.BindInterfacesTo<Tracker<1>, ITracker>();
                      c.BindInterfacesTo<Tracker<2>, ITracker>();
                      c.Build();
                      c.Resolve<ITracker>();
                  },
                  {"2 bindings offer", "ITracker"}},
        ErrorCase{"FactoryThrows",
                  [](Container& c) {
                      // The return type is written out because a lambda that only throws would
                      // otherwise be deduced as returning void.
                      c.Bind<Dependency>().FromFactory([](Container&) -> std::shared_ptr<Dependency> {
                          throw std::runtime_error("disk on fire");
                      });
                      c.Build();
                      c.Resolve<Dependency>();
                  },
                  {"making", "Dependency", "disk on fire"}},
        ErrorCase{"FactoryReturnsNull",
                  [](Container& c) {
                      // A null result is an error at the factory that produced it; otherwise the
                      // requester would meet a null pointer later, with no hint of its origin.
                      c.Bind<Dependency>().FromFactory([](Container&) { return std::shared_ptr<Dependency>(); });
                      c.Build();
                      c.Resolve<Dependency>();
                  },
                  {"factory of", "Dependency", "returned null"}},
        ErrorCase{"NoWayToMake",
                  [](Container& c) {
                      // IFoo is abstract and has neither a target class nor a factory. Build
                      // reports it without waiting for somebody to request it.
                      c.Bind<IFoo>();
                      c.Build();
                  },
                  {"IFoo", "cannot be made"}},
        ErrorCase{"NoWayToMakeWithoutFactory",
                  [](Container& c) {
                      // The missing default constructor doesn't stop this from compiling; it is
                      // reported when the container is built.
                      c.Bind<NeedsDependency>();
                      c.Build();
                  },
                  {"NeedsDependency", "cannot be made"}},
        ErrorCase{"BindAfterBuild",
                  [](Container& c) {
                      // Build closes the container for new bindings, even when it held none.
                      c.Build();
                      c.Bind<Foo>();
                  },
                  {"Foo", "after Build"}},
        ErrorCase{"NonLazyTransient",
                  [](Container& c) {
                      // Non-lazy asks for an object to be made up front and kept, and a transient
                      // has no kept object, so the combination is refused.
                      c.Bind<Foo>().AsTransient().NonLazy();
                      c.Build();
                  },
                  {"Foo", "non-lazy", "single"}},
        ErrorCase{"NullInstance", [](Container& c) { c.Bind<IFoo>().FromInstance(nullptr); },
                  {"IFoo", "null"}},
        ErrorCase{"TransientInstance",
                  [](Container& c) { c.Bind<IFoo>().FromInstance(std::make_shared<Foo>()).AsTransient(); },
                  {"IFoo", "always single"}},
        ErrorCase{"ToAfterFactory",
                  [](Container& c) {
                      // A factory already decides what is made, so a later To has nothing left to
                      // choose. The call itself throws; no Build is needed.
                      c.Bind<IFoo>().FromFactory([](Container&) { return std::make_shared<Foo>(); }).To<Foo>();
                  },
                  {"IFoo", "To<>()"}},
        ErrorCase{"ResolveAfterDispose",
                  [](Container& c) {
                      c.Bind<Foo>();
                      c.Build();
                      // Disposal is final: the binding of Foo was valid, but the request now fails
                      // with its own message, not as unbound.
                      c.Dispose();
                      c.Resolve<Foo>();
                  },
                  {"Foo", "disposed"}},
        ErrorCase{"EmptyInstaller", [](Container& c) { c.Install(engine::di::Installer{}); }, {"empty installer"}}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// The counterpart of the BoundTwice cases: an id or a requester is part of what identifies a
// binding, so four floats pass Build.
TEST(Container, SameClassUnderDifferentIdsOrRequestersIsNotDuplicate) {
    Container container;
    container.BindValue<float>(1.0f).WithId("a");
    container.BindValue<float>(2.0f).WithId("b");
    container.BindValue<float>(3.0f).WhenInjectedInto<PrepareStep>();
    container.BindValue<float>(4.0f).WhenInjectedInto<LoginStep>();
    EXPECT_NO_THROW(container.Build());
}

TEST(Container, FailedFactoryLeavesNothingBehind) {
    int calls = 0;
    Container container;
    // The counter is captured by reference so that the test sees how often the factory ran: the
    // first call throws, the second succeeds, and the third request is served from the kept
    // single, leaving it at 2.
    container.Bind<Dependency>().FromFactory([&calls](Container&) {
        if (++calls == 1) {
            throw std::runtime_error("not yet");
        }
        return std::make_shared<Dependency>();
    });
    container.Build();

    // ErrorOf would keep only the text; the exception object itself is needed here to reach the
    // one nested in it.
    try {
        container.Resolve<Dependency>();
        FAIL() << "expected a ContainerError";
    } catch (const ContainerError& error) {
        // The factory's own exception is kept inside.
        try {
            // Does nothing when no exception is nested, so reaching the next line means that the
            // original was lost.
            std::rethrow_if_nested(error);
            FAIL() << "expected a nested exception";
        } catch (const std::runtime_error& original) {
            EXPECT_STREQ(original.what(), "not yet");
        }
    }
    // No half-made single is cached and the resolution stack is clean (no false cycle).
    auto second = container.Resolve<Dependency>();
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(container.Resolve<Dependency>(), second);
    EXPECT_EQ(calls, 2);
}

// The failure passes through two factories, Dependency inside NeedsDependency. The outer one must
// not wrap it again: the message starts from the failing class and adds the requester in brackets.
TEST(Container, ErrorInsideANestedFactoryKeepsTheInnermostMessage) {
    Container container;
    container.Bind<Dependency>().FromFactory([](Container&) -> std::shared_ptr<Dependency> {
        throw std::runtime_error("bad config");
    });
    container.Bind<NeedsDependency>().FromFactory(
        [](Container& c) { return std::make_shared<NeedsDependency>(c.Resolve<Dependency>()); });
    container.Build();
    const std::string message = ErrorOf([&] { container.Resolve<NeedsDependency>(); });
    // Two searches rather than one, because the requester's name is printed with its namespace
    // between "needed by" and the class name.
    EXPECT_NE(message.find("Dependency failed: bad config (needed by "), std::string::npos) << message;
    EXPECT_NE(message.find("NeedsDependency)"), std::string::npos) << message;
}

}  // namespace
