#pragma once
// The root objects of one scene. The tree owns its roots (and through them every object); a scene
// owns its tree. Destroying the tree destroys every object in it with their hooks. A tree is
// valid until Invalidate() (its scene is being unloaded). Main thread only.

#include "engine/view/ViewHandle.hpp"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ViewObject;

class ViewTree {
public:
    explicit ViewTree(std::string name = "Scene");
    ~ViewTree();
    ViewTree(const ViewTree&) = delete;
    ViewTree& operator=(const ViewTree&) = delete;

    const std::string& Name() const { return name_; }
    bool IsValid() const { return valid_; }
    void Invalidate() { valid_ = false; }

    ViewObject& CreateRoot(std::string name);
    std::size_t RootCount() const { return roots_.size(); }
    ViewObject& GetRoot(std::size_t index) const { return *roots_.at(index); }
    // The first root of that name ("a/b" walks down from it); null when none.
    ViewObject* Find(std::string_view path) const;

    // Frees the objects whose destruction was requested (also ones requested by hooks meanwhile).
    // The frame loop calls it at the end of each frame.
    void FlushDestroyed();
    std::size_t PendingDestroyCount() const { return pendingDestroy_.size(); }

    // Runs every active layout group, parents before children.
    void UpdateLayouts();

private:
    friend class ViewObject;

    std::string name_;
    bool valid_ = true;
    std::vector<std::unique_ptr<ViewObject>> roots_;
    std::vector<ViewHandle> pendingDestroy_;
};

}  // namespace engine
