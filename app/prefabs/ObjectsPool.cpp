/*
 * Lends out view objects by id and takes them back. GetGameObjectAsync pops a live handle from the
 * id's stack; when there is none, it awaits the caller's create function, pushes the result and
 * loops to pop it like any other. Return resets an object, moves it under the inactive root and
 * pushes its handle. Both work on pool_, and only a request adds an id to it, so Return refuses an
 * id that was never requested.
 */
#include "app/prefabs/ObjectsPool.hpp"

#include "engine/core/Log.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

#include <algorithm>
#include <stdexcept>

namespace Game::ObjectsPool {

namespace {

// The object's own IPoolable components and those below it whose objects are active relative to
// it (the object itself may be inactive when it comes back).
void CollectPoolables(engine::ViewObject& object, std::vector<IPoolable*>& found) {
    for (IPoolable* poolable : object.GetComponents<IPoolable>()) found.push_back(poolable);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        engine::ViewObject& child = object.GetChild(i);
        // An inactive child is skipped with its whole subtree, so poolables on active objects
        // below it are not reset either.
        if (child.ActiveSelf() && !child.IsDestroyed()) CollectPoolables(child, found);
    }
}

}  // namespace

ObjectsPool::ObjectsPool(std::string poolName, engine::ViewTree& tree) : name_(std::move(poolName)) {
    engine::ViewObject& root = tree.CreateRoot(name_);
    root.SetActive(false);
    root_ = root.Handle();
}

ObjectsPool::~ObjectsPool() {
    // Comes first so that a creation still pending finds its token cancelled when it resumes and
    // leaves pool_ alone.
    scope_.Dispose();
    if (engine::ViewObject* root = root_.Get()) root->Destroy();
}

std::size_t ObjectsPool::PooledCount(const std::string& id) const {
    const auto it = pool_.find(id);
    if (it == pool_.end()) return 0;
    // Handles of destroyed objects stay in the stack until a request pops them, so its size can be
    // too high: three handles with one dead give 2.
    return static_cast<std::size_t>(
        std::count_if(it->second.begin(), it->second.end(), [](const engine::ViewHandle& h) { return h.IsAlive(); }));
}

bool ObjectsPool::IsParked(const engine::ViewObject& object) const {
    // Searches the stacks of all ids, not just the one given to Return, so that one object cannot
    // be parked under two ids.
    for (const auto& [id, stack] : pool_) {
        if (std::find(stack.begin(), stack.end(), object.Handle()) != stack.end()) return true;
    }
    return false;
}

engine::Task<engine::ViewObject*> ObjectsPool::GetGameObjectAsync(std::string id, CreateFunction create) {
    const engine::CancellationToken alive = scope_.Token();
    while (true) {
        // Fetched afresh on each pass, because other requests may change the map during the wait
        // below. The lookup also creates the id's entry, which stays even when the creation fails.
        std::vector<engine::ViewHandle>& stack = pool_[id];
        while (!stack.empty() && !stack.back().IsAlive()) stack.pop_back();
        if (stack.empty()) {
            if (!create) {
                engine::log::Error("ObjectsPool:: no creation function for id:{}", id);
                throw std::invalid_argument("ObjectsPool: no creation function");
            }
            engine::Task<engine::ViewObject*> creating = create();
            engine::ViewObject* created = co_await creating;
            if (alive.IsCancellationRequested()) {
                // The pool went while the object was being made: hand it over unpooled.
                engine::log::Warning("ObjectsPool:: pool gone while creating id:{}", id);
                co_return created;
            }
            if (created == nullptr || created->IsDestroyed()) {
                engine::log::Error("ObjectsPool:: creation for id:{} yielded no object", id);
                throw std::runtime_error("ObjectsPool: creation yielded no object");
            }
            pool_[id].push_back(created->Handle());
            continue;  // the stack may have moved; look again
        }
        engine::ViewObject* object = stack.back().Get();
        stack.pop_back();
        if (object == nullptr) continue;
        object->SetParent(nullptr);
        co_return object;
    }
}

void ObjectsPool::Return(const std::string& id, engine::ViewObject* object) {
    const auto it = pool_.find(id);
    if (it == pool_.end()) {
        engine::log::Error("ObjectsPool:: Error. Can't put object with {} back to pool..", id);
        return;
    }
    if (!engine::ViewObject::IsAlive(object)) {
        engine::log::Error("ObjectsPool:: cannot take back a destroyed object for id:{}", id);
        return;
    }
    if (IsParked(*object)) {
        engine::log::Error("ObjectsPool:: object '{}' with id:{} is already in the pool", object->Name(), id);
        return;
    }
    engine::ViewObject* root = root_.Get();
    if (root == nullptr) {
        engine::log::Error("ObjectsPool:: the root of {} is gone; object with id:{} not pooled", name_, id);
        return;
    }
    std::vector<IPoolable*> poolables;
    // Collected before the first Reset runs, so that a Reset which changes the children does not
    // disturb the walk.
    CollectPoolables(*object, poolables);
    if (poolables.empty()) engine::log::Warning("ObjectsPool:: GameObject with id:{} must contain IPoolable!", id);
    for (IPoolable* poolable : poolables) poolable->Reset();
    if (!engine::ViewObject::IsAlive(object)) return;  // a Reset destroyed it
    object->SetParent(root);
    it->second.push_back(object->Handle());
}

}  // namespace Game::ObjectsPool
