/*
 * Covers ObjectsPool, which parks view objects by id under an inactive root and hands them out
 * again, and PrefabLoaderService, which turns a folder and a type into a template address. Pool
 * tests pass a creation function with each request and track parents, reset counts and pooled
 * counts through the take and return cycle. Creation is asynchronous, so the helpers supply tasks
 * that finish at once, fail, or wait until the test completes them. The loader tests use a
 * recording stub first and a template registry second.
 */
#include "app/prefabs/ObjectsPool.hpp"
#include "app/prefabs/PrefabLoaderService.hpp"
#include "engine/core/Log.hpp"
#include "engine/tasks/TaskCompletionSource.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::ViewObject;
using engine::log::Level;
using Game::ObjectsPool::ObjectsPool;

// Being both a component and IPoolable lets the pool find it on an object; the counter shows how
// often a return reached it.
struct Resettable : engine::Component, Game::ObjectsPool::IPoolable {
    int resets = 0;
    void Reset() override { ++resets; }
};

// Takes the source by value so that the copy lives in the coroutine frame while it is suspended.
engine::Task<ViewObject*> Await(engine::TaskCompletionSource<ViewObject*> source) {
    ViewObject* object = co_await source.GetTask();
    co_return object;
}
// The unreachable co_return is what makes this a coroutine. Without it the exception would leave
// the call directly instead of ending up in the task.
engine::Task<ViewObject*> Fail() {
    throw std::runtime_error("template missing");
    co_return nullptr;
}

struct ObjectsPoolTest : ::testing::Test {
    // Must precede `scene` and `pool`, whose initializers both use the tree.
    engine::ViewTree tree;
    ViewObject& scene = tree.CreateRoot("scene");
    ObjectsPool pool{"vfxPoolRoot", tree};
    int created = 0;

    // Names objects by creation order, "made0", "made1" and so on, so a test can tell a new object
    // from a reused one by its name or by `created`.
    ObjectsPool::CreateFunction Creator() {
        return [this] {
            ViewObject& object = scene.CreateChild("made" + std::to_string(created++));
            object.AddComponent<Resettable>();
            return engine::FromResult<ViewObject*>(&object);
        };
    }
    // Reads the result right after Start, which works because Creator returns finished tasks; a
    // creation function that suspends needs the pattern of the overlapping test.
    ViewObject* Take(const std::string& id) {
        auto task = pool.GetGameObjectAsync(id, Creator());
        task.Start();
        EXPECT_TRUE(task.IsCompletedSuccessfully());
        return task.Result();
    }
};

TEST_F(ObjectsPoolTest, RootIsNamedAfterThePoolAndInactive) {
    ASSERT_NE(pool.Root(), nullptr);
    EXPECT_EQ(pool.Root()->Name(), "vfxPoolRoot");
    EXPECT_FALSE(pool.Root()->ActiveSelf());
}

TEST_F(ObjectsPoolTest, ReturnedObjectsComeBackLastInFirstOutWithoutParent) {
    ViewObject* a = Take("fx");
    ViewObject* b = Take("fx");
    EXPECT_NE(a, b);
    EXPECT_EQ(a->Parent(), nullptr);  // detached: the caller places it
    pool.Return("fx", a);
    pool.Return("fx", b);
    EXPECT_EQ(b->Parent(), pool.Root());
    // Follows from the inactive root: the object's own flag is untouched, as the last check of
    // this test shows.
    EXPECT_FALSE(b->ActiveInHierarchy());
    EXPECT_EQ(a->GetComponent<Resettable>()->resets, 1);
    EXPECT_EQ(pool.PooledCount("fx"), 2u);

    // The last one returned comes out first, so b precedes a, and `created` staying at 2 proves
    // that neither request made a new object.
    EXPECT_EQ(Take("fx"), b);
    EXPECT_EQ(Take("fx"), a);
    EXPECT_EQ(created, 2);
    EXPECT_TRUE(a->ActiveSelf());  // the pool neither activates nor deactivates
}

TEST_F(ObjectsPoolTest, ResetsPoolablesOfActiveChildrenOnly) {
    ViewObject* object = Take("fx");
    auto& onChild = object->CreateChild("child").AddComponent<Resettable>();
    ViewObject& off = object->CreateChild("off");
    auto& onOff = off.AddComponent<Resettable>();
    off.SetActive(false);
    object->SetActive(false);  // an inactive object still has its own and its children's reset
    pool.Return("fx", object);
    EXPECT_EQ(object->GetComponent<Resettable>()->resets, 1);
    EXPECT_EQ(onChild.resets, 1);
    // `off` is inactive in its own right, so its component is skipped, while the returned object's
    // own inactive flag does not stop the reset.
    EXPECT_EQ(onOff.resets, 0);
}

TEST_F(ObjectsPoolTest, BadReturnsAreLoggedAndLeaveTheObjectWhereItIs) {
    ViewObject* plain = &scene.CreateChild("plain");
    engine::log::LogCapture capture;
    // No object was ever requested under this id, so the return is refused and the object keeps
    // its parent.
    pool.Return("never", plain);
    EXPECT_EQ(capture.Count(Level::Error, "ObjectsPool:: Error. Can't put object with never back to pool.."), 1);
    EXPECT_EQ(plain->Parent(), &scene);

    // Without IPoolable: logged, still pooled.
    ViewObject* taken = Take("fx");
    ViewObject& bare = scene.CreateChild("bare");
    pool.Return("fx", &bare);
    EXPECT_EQ(capture.Count(Level::Warning, "ObjectsPool:: GameObject with id:fx must contain IPoolable!"), 1);
    EXPECT_EQ(bare.Parent(), pool.Root());

    // Returned twice: the second is refused, so it is never handed out twice.
    pool.Return("fx", taken);
    pool.Return("fx", taken);
    EXPECT_EQ(capture.Count(Level::Error, "is already in the pool"), 1);
    // The two are `bare` and `taken`; the refused second return added no entry and, as the next
    // check shows, ran no second reset.
    EXPECT_EQ(pool.PooledCount("fx"), 2u);
    EXPECT_EQ(taken->GetComponent<Resettable>()->resets, 1);

    // Destroyed while parked: skipped.
    taken->Destroy();
    // `taken` was parked last and would come first, but it is destroyed, so the pool moves on to
    // `bare`. The pool is then empty and the next request creates "made1", "made0" having been
    // `taken`.
    EXPECT_EQ(Take("fx"), &bare);
    EXPECT_EQ(Take("fx")->Name(), "made1");
}

TEST_F(ObjectsPoolTest, FailedOrEmptyCreationFailsTheRequestAndStoresNothing) {
    auto failing = pool.GetGameObjectAsync("fx", [] { return Fail(); });
    failing.Start();
    EXPECT_TRUE(failing.IsFaulted());

    engine::log::LogCapture capture;
    // A task that succeeds with null is treated as a failure too, so callers do not receive a null
    // object as a result.
    auto empty = pool.GetGameObjectAsync("fx", [] { return engine::FromResult<ViewObject*>(nullptr); });
    empty.Start();
    EXPECT_TRUE(empty.IsFaulted());
    EXPECT_EQ(capture.Count(Level::Error, "yielded no object"), 1);
    EXPECT_EQ(pool.PooledCount("fx"), 0u);
}

TEST_F(ObjectsPoolTest, OverlappingRequestsEachGetTheirOwnObject) {
    engine::TaskCompletionSource<ViewObject*> first, second;
    // The lambda copies the source, and completing the original below still resolves the copy's
    // task, so the copies share one state.
    auto one = pool.GetGameObjectAsync("fx", [first] { return Await(first); });
    auto two = pool.GetGameObjectAsync("fx", [second] { return Await(second); });
    one.Start();
    two.Start();
    ViewObject& a = scene.CreateChild("a");
    ViewObject& b = scene.CreateChild("b");
    // Completed in the opposite order to the requests, so a pool that handed results out by
    // arrival would swap a and b.
    second.TrySetResult(&b);
    first.TrySetResult(&a);
    ASSERT_TRUE(one.IsDone() && two.IsDone());
    EXPECT_EQ(one.Result(), &a);
    EXPECT_EQ(two.Result(), &b);
    EXPECT_EQ(pool.PooledCount("fx"), 0u);
}

TEST(PrefabLoaderServiceTest, BuildsAddressesFromFolderAndTypeName) {
    std::vector<std::string> asked;
    // Records the address and returns a finished null template, since this test is about the
    // addresses alone.
    Services::PrefabLoader::PrefabLoaderService service([&asked](std::string address) {
        asked.push_back(address);
        return engine::FromResult<engine::ViewTemplatePtr>(nullptr);
    });
    Services::PrefabLoader::IPrefabLoaderService& loader = service;
    auto a = loader.GetPrefab<Resettable>("UI/Windows/");
    auto b = loader.GetPrefab<Resettable>("UI/Windows");
    auto c = loader.GetPrefab("UI/Hud/HudView.prefab");
    a.Start();
    b.Start();
    c.Start();
    // Folder and type name are joined as they are: without the trailing slash, "UI/Windows" runs
    // into "Resettable". A full address passes through unchanged.
    EXPECT_EQ(asked, (std::vector<std::string>{"UI/Windows/Resettable.prefab", "UI/WindowsResettable.prefab", "UI/Hud/HudView.prefab"}));
    // Drops both the namespace qualifiers and the template arguments.
    EXPECT_EQ(Services::PrefabLoader::IPrefabLoaderService::SimpleTypeName("UI::Windows::Box<int>"), "Box");
}

TEST(PrefabLoaderServiceTest, RegistryLoaderYieldsTheTemplateOrNull) {
    engine::TemplateRegistry registry;
    registry.Register("UI/Windows/SettingsWindow", [](ViewObject&) {});
    Services::PrefabLoader::PrefabLoaderService service(Services::PrefabLoader::PrefabLoaderService::FromRegistry(registry));
    // The template was registered without ".prefab", so the registry loader has to drop that
    // suffix before its lookup.
    auto found = service.GetPrefab("UI/Windows/SettingsWindow.prefab");
    found.Start();
    ASSERT_NE(found.Result(), nullptr);
    engine::ViewTree tree;
    EXPECT_EQ(found.Result()->Instantiate(tree)->Name(), "SettingsWindow");

    engine::log::LogCapture capture;
    auto missing = service.GetPrefab("UI/Nothing");
    missing.Start();
    // An unknown address completes with null and one logged error instead of a faulted task, so
    // callers must check the result.
    EXPECT_EQ(missing.Result(), nullptr);
    EXPECT_EQ(capture.Count(Level::Error, "UI/Nothing"), 1);
}

}  // namespace
