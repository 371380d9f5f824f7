#pragma once
// Keeps instantiated view objects that are off screen, per id (in practice the template address),
// last in first out, so that a feature takes one back instead of building a new one. Pooled
// objects hang under the pool's root, an inactive object named after the pool in the given tree,
// and are therefore hidden. The pool neither activates nor moves what it hands out: the object
// comes back without a parent (a root of its tree) and the caller places it.
//
// Stacks hold handles: an object destroyed while pooled is skipped. The pool grows without limit
// and destroys nothing while it lives; when it goes, its root (with whatever is parked there) is
// destroyed with it. Main thread only; the pool must outlive the requests it serves.

#include "app/prefabs/IPoolable.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/view/ViewHandle.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class ViewObject;
class ViewTree;
}  // namespace engine

namespace Game::ObjectsPool {

class ObjectsPool {
public:
    using CreateFunction = std::function<engine::Task<engine::ViewObject*>()>;

    ObjectsPool(std::string poolName, engine::ViewTree& tree);
    ~ObjectsPool();
    ObjectsPool(const ObjectsPool&) = delete;
    ObjectsPool& operator=(const ObjectsPool&) = delete;

    // A pooled object for the id, or a new one from `create` when none is left. Fails with the
    // creation's error, or when the creation yields no object (nothing is stored then).
    engine::Task<engine::ViewObject*> GetGameObjectAsync(std::string id, CreateFunction create);

    // Resets the object's IPoolable components (its own and those of its active children) and
    // parks it. An id never requested from this pool, a dead object or one already parked is
    // logged and ignored; the object stays where it is.
    void Return(const std::string& id, engine::ViewObject* object);

    engine::ViewObject* Root() const { return root_.Get(); }
    const std::string& Name() const { return name_; }
    // Live objects parked under the id.
    std::size_t PooledCount(const std::string& id) const;

private:
    bool IsParked(const engine::ViewObject& object) const;

    std::string name_;
    engine::ViewHandle root_;
    std::unordered_map<std::string, std::vector<engine::ViewHandle>> pool_;
    // Its token tells the callbacks this owner started that it is gone.
    engine::TaskScope scope_{"ObjectsPool"};
};

}  // namespace Game::ObjectsPool
