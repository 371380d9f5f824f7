// Lifecycle hooks (build, initialize, tick, late tick, dispose) and child containers.

#include "engine/core/Log.hpp"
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
using engine::log::Level;

// Shared by all services and tests in this file, since the order of events across objects is what
// gets compared. The fixture empties it around each test.
std::vector<std::string> gJournal;

struct IService {
    virtual ~IService() = default;
};

// A service with every hook; each event goes to the journal as "<event> S<N>".
template <int N>
class Service : public IService,
                public engine::di::IInitializable,
                public engine::di::ITickable,
                public engine::di::ILateTickable,
                public engine::di::IDisposable {
public:
    // Construction and destruction are journaled as well, so a test can tell when the container
    // makes an object and when it lets go of it.
    Service() { Record("Make"); }
    ~Service() override { Record("Free"); }
    void Initialize() override { Record("Init"); }
    void Tick() override { Record("Tick"); }
    void LateTick() override { Record("Late"); }
    void Dispose() override { Record("Dispose"); }

private:
    // The event is turned into a std::string first because two character pointers can't be added.
    // Service<2> ticking gives "Tick S2".
    static void Record(const char* event) { gJournal.push_back(std::string(event) + " S" + std::to_string(N)); }
};

// A class with no hooks, to see when it is made.
template <int N>
struct Plain {
    Plain() { gJournal.push_back("Make P" + std::to_string(N)); }
};

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { gJournal.clear(); }
    void TearDown() override { gJournal.clear(); }

    // Returns the journal and leaves it empty, so each check sees only what happened since the
    // last one. Calling it without using the result discards the setup lines.
    static std::vector<std::string> Take() {
        std::vector<std::string> lines;
        lines.swap(gJournal);
        return lines;
    }
    // Filters by event without emptying the journal, so one test can look at several events in
    // turn.
    static std::vector<std::string> Only(const std::string& event) {
        std::vector<std::string> lines;
        for (const std::string& line : gJournal) {
            // True only for a match at position 0. The added blank makes the whole first word
            // count: "Init" finds "Init S1" but would not find "Initial S1".
            if (line.rfind(event + " ", 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }
};

using Lines = std::vector<std::string>;

TEST_F(Lifecycle, InitializeFollowsBindingOrderNotResolutionOrder) {
    Container container;
    // S1's factory needs S3, and S2 is asked for before Build: the instances are made 2, 3, 1.
    container.BindInterfacesTo<Service<1>, IService>().FromFactory([](Container& c) {
        c.Resolve<Service<3>>();
        return std::make_shared<Service<1>>();
    });
    container.BindInterfacesAndSelfTo<Service<2>>();
    container.BindInterfacesAndSelfTo<Service<3>>();
    // Resolving before Build is allowed; it makes S2 early, and Build then reuses that object
    // instead of making another.
    container.Resolve<Service<2>>();
    container.Build();

    EXPECT_EQ(Only("Make"), (Lines{"Make S2", "Make S3", "Make S1"}));
    // S2 was made first and S1 last, yet S1 is initialized first: the order in which objects
    // happen to be needed must not leak into the hooks.
    EXPECT_EQ(Only("Init"), (Lines{"Init S1", "Init S2", "Init S3"}));
}

// Ticks and late ticks are separate passes over all services, so S3 ticks before S1 late-ticks.
// Disposal also has two passes: each service gets Dispose before the first is freed, so a service
// can still reach the others in its own Dispose.
TEST_F(Lifecycle, PassesRunInBindingOrderAndDisposeInReverse) {
    std::weak_ptr<Service<2>> second;
    {
        Container container;
        container.BindInterfacesTo<Service<1>>();
        container.BindInterfacesAndSelfTo<Service<2>>();
        container.BindInterfacesTo<Service<3>, IService>();
        container.Build();
        // A weak pointer, because a strong one would keep S2 alive past Dispose and hide whether
        // the container released it.
        second = container.Resolve<Service<2>>();
        Take();

        container.Tick();
        container.LateTick();
        EXPECT_EQ(Take(), (Lines{"Tick S1", "Tick S2", "Tick S3", "Late S1", "Late S2", "Late S3"}));

        container.Dispose();
        EXPECT_EQ(Take(), (Lines{"Dispose S3", "Dispose S2", "Dispose S1", "Free S3", "Free S2", "Free S1"}));
        EXPECT_TRUE(second.expired());

        // Idempotent, and nothing ticks any more.
        container.Dispose();
        container.Tick();
        container.LateTick();
        EXPECT_TRUE(Take().empty());
    }
    EXPECT_TRUE(gJournal.empty());  // the destructor found it disposed already
}

// Leaving the scope must give the same sequence as an explicit Dispose.
TEST_F(Lifecycle, DestructorDisposes) {
    {
        Container container;
        container.BindInterfacesTo<Service<1>>();
        container.BindInterfacesTo<Service<2>>();
        container.Build();
        Take();
    }
    EXPECT_EQ(Take(), (Lines{"Dispose S2", "Dispose S1", "Free S2", "Free S1"}));
}

// One way of binding and the journal lines it must lead to, which shows both whether the object
// was made and whether it got its hooks.
struct HookCase {
    const char* name;
    std::function<void(Container&)> bind;
    Lines afterBuild;  // journal after Build and one Tick
};

// Takes the journal handling from Lifecycle and only the parameter access from GoogleTest;
// TestWithParam would bring in a second Test base.
class LifecycleForms : public Lifecycle, public ::testing::WithParamInterface<HookCase> {};

TEST_P(LifecycleForms, HooksOnlyForSinglesUnderTheirInterfaces) {
    Container container;
    GetParam().bind(container);
    container.Build();
    container.Tick();
    // Read while the container is still alive, so no Dispose or Free lines are expected.
    EXPECT_EQ(Take(), GetParam().afterBuild);
}

// Hooks go to singles bound through their interfaces, and having a hook is also what gets such a
// single made in Build without NonLazy. In the instance case "Make S1" comes from make_shared in
// the lambda, not from the container.
INSTANTIATE_TEST_SUITE_P(
    Container, LifecycleForms,
    ::testing::Values(
        HookCase{"Interfaces", [](Container& c) { c.BindInterfacesTo<Service<1>, IService>(); },
                 {"Make S1", "Init S1", "Tick S1"}},
        HookCase{"InterfacesAndSelf", [](Container& c) { c.BindInterfacesAndSelfTo<Service<1>>(); },
                 {"Make S1", "Init S1", "Tick S1"}},
        HookCase{"SelfIsLazyAndGetsNoHooks", [](Container& c) { c.Bind<Service<1>>(); }, {}},
        HookCase{"SelfNonLazyIsMadeButGetsNoHooks", [](Container& c) { c.Bind<Service<1>>().NonLazy(); },
                 {"Make S1"}},
        HookCase{"ContractGetsNoHooks", [](Container& c) { c.Bind<IService>().To<Service<1>>().NonLazy(); },
                 {"Make S1"}},
        HookCase{"TransientIsNotMadeAndGetsNoHooks",
                 [](Container& c) { c.BindInterfacesTo<Service<1>, IService>().AsTransient(); }, {}},
        HookCase{"InstanceUnderInterfacesGetsHooks",
                 [](Container& c) { c.BindInterfacesTo<Service<1>>().FromInstance(std::make_shared<Service<1>>()); },
                 {"Make S1", "Init S1", "Tick S1"}},
        HookCase{"LazyPlainSinglesStayUnmade",
                 [](Container& c) {
                     // Of the three, only the non-lazy one may be made by Build and Tick.
                     c.Bind<Plain<1>>();
                     c.BindInterfacesAndSelfTo<Plain<2>>();  // no hooks: nothing to make it for
                     c.Bind<Plain<3>>().NonLazy();
                 },
                 {"Make P3"}}),
    [](const ::testing::TestParamInfo<HookCase>& info) { return std::string(info.param.name); });

// Throws from two hooks but has no Initialize, so Build succeeds and the failures appear only in
// the passes under test.
class Faulty : public engine::di::ITickable, public engine::di::IDisposable {
public:
    void Tick() override { throw std::runtime_error("tick broke"); }
    void Dispose() override { throw std::runtime_error("dispose broke"); }
};

TEST_F(Lifecycle, HookThatThrowsIsLoggedAndThePassGoesOn) {
    engine::log::LogCapture capture;
    Container container;
    container.BindInterfacesTo<Service<1>>();
    // Bound between the two services so that a pass stopped by the exception would miss S2 when
    // ticking and S1 when disposing in reverse.
    container.BindInterfacesTo<Faulty>();
    container.BindInterfacesTo<Service<2>>();
    container.Build();
    Take();

    EXPECT_NO_THROW(container.Tick());
    EXPECT_EQ(Take(), (Lines{"Tick S1", "Tick S2"}));
    EXPECT_EQ(capture.Count(Level::Error, "Tick of (anonymous namespace)::Faulty failed: tick broke"), 1);

    EXPECT_NO_THROW(container.Dispose());
    // Filtered, because disposing also writes the Free lines of both services.
    EXPECT_EQ(Only("Dispose"), (Lines{"Dispose S2", "Dispose S1"}));
    EXPECT_EQ(capture.Count(Level::Error, "dispose broke"), 1);
}

// Disposes its own container from inside a tick, as a scene that unloads itself would.
class SelfUnloader : public engine::di::ITickable {
public:
    // Holds a plain reference: the container owns this object, so a shared pointer back to it
    // isn't needed.
    explicit SelfUnloader(Container& owner) : owner_(owner) {}
    void Tick() override {
        gJournal.push_back("Tick U");
        owner_.Dispose();
        // Records the state seen right after the request; "U still alive" means that the disposal
        // was put off, and this object is not freed while its own Tick is running.
        gJournal.push_back(owner_.IsDisposed() ? "U sees disposed" : "U still alive");
    }

private:
    Container& owner_;
};

// The unloader is bound between the services. S1 has already ticked, S2 never does, and both are
// then disposed in reverse order. The unloader has no dispose hook and journals no destruction, so
// it leaves no line there.
TEST_F(Lifecycle, DisposeFromInsideAPassWaitsForThePassToEnd) {
    Container container;
    container.BindInterfacesTo<Service<1>>();
    container.BindInterfacesTo<SelfUnloader>().FromFactory(
        [](Container& c) { return std::make_shared<SelfUnloader>(c); });
    container.BindInterfacesTo<Service<2>>();
    container.Build();
    Take();

    container.Tick();
    EXPECT_TRUE(container.IsDisposed());
    // The rest of the pass is skipped; disposal happens once the unloader has returned.
    EXPECT_EQ(Take(), (Lines{"Tick S1", "Tick U", "U still alive", "Dispose S2", "Dispose S1", "Free S2",
                             "Free S1"}));
}

// ----- child containers -----

struct Config {
    std::string name;
};

// Keeps the Config it was made with, so a test can see afterwards which container supplied it.
struct UsesConfig {
    explicit UsesConfig(std::shared_ptr<Config> c) : config(std::move(c)) {}
    std::shared_ptr<Config> config;
};

TEST_F(Lifecycle, ChildFallsBackToParentAndMayShadowIt) {
    Container root;
    root.BindValue(Config{"root"});
    root.Bind<UsesConfig>().FromFactory([](Container& c) { return std::make_shared<UsesConfig>(c.Resolve<Config>()); });
    root.Bind<Plain<1>>();
    root.Build();

    auto scene = root.CreateChild();
    scene->BindValue(Config{"scene"});
    scene->Build();

    // The child has no binding for this class, so it passes the request to the root and gets the
    // root's single, not a copy of its own.
    EXPECT_EQ(scene->Resolve<Plain<1>>(), root.Resolve<Plain<1>>());
    EXPECT_EQ(scene->Resolve<Config>()->name, "scene");
    // A parent's single takes its dependencies from the parent, never from the asking child.
    EXPECT_EQ(scene->Resolve<UsesConfig>()->config->name, "root");
    // A type unknown to both containers still gives null after the parent has been asked.
    EXPECT_EQ(scene->TryResolve<IService>(), nullptr);
    EXPECT_EQ(root.TryResolve<Config>()->name, "root");
}

TEST_F(Lifecycle, ChildLifecycleIsItsOwn) {
    Container root;
    root.BindInterfacesTo<Service<1>>();
    root.Build();
    auto scene = root.CreateChild();
    scene->BindInterfacesTo<Service<2>>();
    scene->BindInterfacesTo<Service<3>>();
    scene->Build();
    // Each Build makes all its hooked services before initializing the first, so Initialize can
    // rely on the others existing. Building the child doesn't initialize S1 again.
    EXPECT_EQ(Take(), (Lines{"Make S1", "Init S1", "Make S2", "Make S3", "Init S2", "Init S3"}));

    // Ticking the root doesn't reach the child; whoever owns a child has to tick it separately.
    root.Tick();
    root.LateTick();
    EXPECT_EQ(Take(), (Lines{"Tick S1", "Late S1"}));
    scene->Tick();
    EXPECT_EQ(Take(), (Lines{"Tick S2", "Tick S3"}));

    scene->Dispose();
    EXPECT_EQ(Take(), (Lines{"Dispose S3", "Dispose S2", "Free S3", "Free S2"}));
    root.Tick();
    EXPECT_EQ(Take(), (Lines{"Tick S1"}));

    // A new scene under the same root, as after a restart.
    auto next = root.CreateChild();
    // Service<2> can be bound again because this is a new container; the disposed one left nothing
    // in the root that would clash.
    next->BindInterfacesTo<Service<2>>();
    next->Build();
    EXPECT_EQ(Take(), (Lines{"Make S2", "Init S2"}));
}

TEST_F(Lifecycle, ParentDisposedFirstDisposesItsChildrenFirst) {
    engine::log::LogCapture capture;
    // Held by pointer so that the test can destroy the root while the child still exists, the
    // reverse of the usual order.
    auto root = std::make_unique<Container>();
    root->BindInterfacesTo<Service<1>>();
    root->Build();
    auto scene = root->CreateChild();
    scene->BindInterfacesTo<Service<2>>();
    scene->Build();
    Take();

    root.reset();
    // The wrong order is reported once as an error, but still handled rather than left to leave
    // the child pointing at a dead parent.
    EXPECT_EQ(capture.Count(Level::Error, "disposed before 1 child container"), 1);
    // The child is disposed and freed completely before the parent starts, since its services may
    // use the parent's singles up to the end.
    EXPECT_EQ(Take(), (Lines{"Dispose S2", "Free S2", "Dispose S1", "Free S1"}));
    EXPECT_TRUE(scene->IsDisposed());
    // The link to the parent is cut, and the container object remains only as a disposed shell
    // that the test still owns; requests to it throw.
    EXPECT_EQ(scene->Parent(), nullptr);
    EXPECT_THROW(scene->Resolve<Service<2>>(), ContainerError);
    scene.reset();  // the parent is gone: must not touch it
}

}  // namespace
