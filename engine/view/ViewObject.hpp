#pragma once
// A node of the view tree: a name, an active flag, an ordered list of children that it owns, a
// 2D transform (local position, rotation about z in degrees, scale), an optional rect transform
// for UI, and components. Every object belongs to one ViewTree (a scene's set of root objects);
// an object without a parent is one of its tree's roots.
//
// Destroy() is deferred: the object counts as gone at once (handles yield null, lookups, drawing
// and input skip it) and is freed, with its OnDisabled/OnDestroyed hooks, when its tree flushes at
// the end of the frame (ViewTree::FlushDestroyed). It is therefore safe while iterating.
// Main thread only.

#include "engine/core/Vector.hpp"
#include "engine/view/Component.hpp"
#include "engine/view/Geometry.hpp"
#include "engine/view/RectTransform.hpp"
#include "engine/view/ViewHandle.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class ViewTree;

class ViewObject {
public:
    ViewObject(const ViewObject&) = delete;
    ViewObject& operator=(const ViewObject&) = delete;
    ~ViewObject();

    // --- identity and state -------------------------------------------------------------------
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    ViewHandle Handle() const { return handle_; }
    ViewTree& Tree() const { return *tree_; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // True once Destroy() was called on it or on an ancestor.
    bool IsDestroyed() const { return destroyRequested_; }
    void Destroy();
    // Frees the object now, hooks included. Not for use while its parent's children are iterated.
    void DestroyImmediate();

    // True when `object` points at a live object that is not being destroyed. Safe for dangling
    // pointers: the pointer is looked up, not dereferenced, first.
    static bool IsAlive(const ViewObject* object);

    // --- hierarchy -----------------------------------------------------------------------------
    ViewObject* Parent() const { return parent_; }
    std::size_t ChildCount() const { return children_.size(); }
    ViewObject& GetChild(std::size_t index) const { return *children_.at(index); }
    // The first direct child with that name; a "a/b/c" path walks down; null when none.
    ViewObject* Find(std::string_view path) const;
    ViewObject& CreateChild(std::string name);

    // Moves the object under `parent` (null: to its tree's roots), as the last sibling. With
    // `worldPositionStays` the world position, rotation and scale are kept, otherwise the local
    // ones. Refused with an error (false) for a parent that is the object itself, one of its
    // descendants, or a destroyed object.
    bool SetParent(ViewObject* parent, bool worldPositionStays = true);
    bool IsChildOf(const ViewObject& ancestor) const;  // true for itself too

    std::size_t GetSiblingIndex() const;
    // Clamped into range.
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // --- transform -----------------------------------------------------------------------------
    // With a rect transform, x and y come from the anchored position (see RectTransform).
    Vector3 LocalPosition() const;
    void SetLocalPosition(Vector3 position);
    float LocalRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees) { localRotation_ = degrees; }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 scale) { localScale_ = scale; }

    Matrix2D LocalMatrix() const;
    Matrix2D WorldMatrix() const;
    Vector3 Position() const;  // world; z is the sum of the local z values
    void SetPosition(Vector3 world);
    float WorldRotation() const;
    Vector3 LossyScale() const;
    Vector2 TransformPoint(Vector2 local) const { return WorldMatrix().Apply(local); }
    Vector2 InverseTransformPoint(Vector2 world) const { return WorldMatrix().Inverse().Apply(world); }

    RectTransform* Rect() { return rect_.get(); }
    const RectTransform* Rect() const { return rect_.get(); }
    // Adds a rect transform (keeping the current local position) unless there is one.
    RectTransform& EnsureRectTransform();

    // --- components ----------------------------------------------------------------------------
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }

    // The first component of type T (a class or an interface a component implements).
    template <typename T>
    T* GetComponent() const {
        for (const auto& component : components_) {
            if (auto* match = dynamic_cast<T*>(component.get())) return match;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& component : components_) {
            if (auto* match = dynamic_cast<T*>(component.get())) found.push_back(match);
        }
        return found;
    }

    // This object first, then its descendants depth-first in sibling order. Without
    // `includeInactive` only objects active in the hierarchy are searched. Objects being
    // destroyed are never searched.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        Walk(includeInactive, [&found](const ViewObject& object) {
            found = object.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> all;
        Walk(includeInactive, [&all](const ViewObject& object) {
            for (T* match : object.GetComponents<T>()) all.push_back(match);
            return true;
        });
        return all;
    }
    // This object first, then its ancestors.
    template <typename T>
    T* GetComponentInParent() const {
        for (const ViewObject* object = this; object != nullptr; object = object->parent_) {
            if (T* match = object->GetComponent<T>()) return match;
        }
        return nullptr;
    }

    std::size_t ComponentCount() const { return components_.size(); }
    Component& GetComponentAt(std::size_t index) const { return *components_.at(index); }

    // How many canvases and layout controllers this object and its descendants hold. The layout
    // passes of a frame skip the parts of a tree without any (most of a map's item views).
    std::uint32_t LayoutPartsInSubtree() const { return layoutParts_; }

private:
    // The world depth: the sum of the local z values up to the root.
    float WorldZ() const;
    // The disabled and destroyed hooks of this object's subtree, children first, before any of it
    // is freed: a component's hook may still reach its children's components. Each hook runs once.
    void NotifyDestroyedTree();
    friend class ViewTree;
    friend class ViewBuildScope;
    friend class Component;
    friend class ViewHandle;

    // The object in the handle's slot, also while its destruction is pending.
    static ViewObject* ResolveRaw(const ViewHandle& handle);

    ViewObject(ViewTree& tree, ViewObject* parent, std::string name);

    void Attach(std::unique_ptr<Component> component);
    // Pre-order walk; the visitor returns false to stop. Returns false when stopped.
    template <typename Visitor>
    bool Walk(bool includeInactive, Visitor&& visit) const {
        if (destroyRequested_) return true;
        if (!includeInactive && !activeInHierarchy_) return true;
        if (!visit(*this)) return false;
        for (const auto& child : children_) {
            if (!child->Walk(includeInactive, visit)) return false;
        }
        return true;
    }

    std::unique_ptr<ViewObject> TakeFromOwner();
    std::vector<std::unique_ptr<ViewObject>>& OwnerList();
    void SetTreeRecursive(ViewTree& tree);
    // Adds `delta` to the layout part count of this object and of its ancestors.
    void CountLayoutParts(std::int64_t delta);
    void MarkDestroyedRecursive();
    void RefreshActive();
    static void SyncComponent(Component& component);
    static void RunCreated(Component& component);

    std::string name_;
    ViewHandle handle_;
    ViewTree* tree_;
    ViewObject* parent_;
    std::vector<std::unique_ptr<ViewObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    Vector3 localPosition_{};
    float localRotation_ = 0.0f;
    Vector3 localScale_{1.0f, 1.0f, 1.0f};
    std::unique_ptr<RectTransform> rect_;
    std::uint32_t layoutParts_ = 0;
};

// While one lives, components added anywhere get OnCreated (and then OnEnabled) only when the
// outermost scope ends, after all of them were added and set up: templates are built inside one,
// so a component's creation hook sees the whole built object, as set by its template.
class ViewBuildScope {
public:
    ViewBuildScope();
    ~ViewBuildScope();
    ViewBuildScope(const ViewBuildScope&) = delete;
    ViewBuildScope& operator=(const ViewBuildScope&) = delete;

    static bool Active();
};

}  // namespace engine
