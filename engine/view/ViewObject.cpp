/*
 * Runs the life of view objects: ownership, handles, component hooks, transforms, UI rectangles
 * and the per-frame layout pass. Parents own children and trees own roots, while handles reach
 * objects through a shared slot table whose generations expose stale references. Hooks may change
 * the tree while it is being walked, so the walks use indexes, snapshots or handles and check
 * again after a hook. Destroy() marks a subtree and queues it on its tree; FlushDestroyed() frees
 * it later. Slots, live objects, build depth and pending creations are shared by all trees.
 */
#include "engine/view/ViewObject.hpp"

#include "engine/core/Log.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/view/Layout.hpp"
#include "engine/view/ViewTree.hpp"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

namespace engine {

namespace {

// Whether a component takes part in layout (a canvas or a layout controller). That depends on its
// class alone, so the casts, which cost more than the rest of attaching, run once per class.
bool IsLayoutPart(Component& component) {
    // Keyed by the dynamic class, since typeid on a polymorphic reference gives the actual type.
    // Each thread has its own map, so no lock is needed.
    thread_local std::unordered_map<const std::type_info*, bool> known;
    const std::type_info* type = &typeid(component);
    if (const auto it = known.find(type); it != known.end()) return it->second;
    const bool part = dynamic_cast<ui::Canvas*>(&component) != nullptr ||
                      dynamic_cast<ILayoutController*>(&component) != nullptr;
    known.emplace(type, part);
    return part;
}

// One entry of the handle table. Generations start at 1 because 0 marks the null handle. Freeing
// the object raises the number, so a handle with index 3 and generation 1 no longer matches once
// slot 3 is at 2.
struct Slot {
    ViewObject* object = nullptr;
    std::uint32_t generation = 1;
};

// Process-wide, main thread only.
std::vector<Slot>& Slots() {
    static std::vector<Slot> slots;
    return slots;
}
std::vector<std::uint32_t>& FreeSlots() {
    static std::vector<std::uint32_t> free;
    return free;
}
// Addresses of the objects between construction and the end of their destructor, which lets
// IsAlive() test a pointer it must not follow yet.
std::unordered_set<const ViewObject*>& LiveObjects() {
    static std::unordered_set<const ViewObject*> live;
    return live;
}

// A component whose creation hooks are waiting for the outermost build scope. The object owns the
// component, so the raw pointer may be used only after the handle has resolved.
struct PendingCreation {
    ViewHandle object;
    Component* component;
};
// Number of open build scopes; above 0, Attach() queues creation hooks instead of running them.
int buildDepth = 0;
std::vector<PendingCreation>& PendingCreations() {
    static std::vector<PendingCreation> pending;
    return pending;
}

}  // namespace

// Ignores a requested destruction, unlike ViewHandle::Get(). The flush and the hook loops need
// this, as they still work on objects that are marked but not yet freed.
ViewObject* ViewObject::ResolveRaw(const ViewHandle& handle) {
    auto& slots = Slots();
    if (handle.generation_ == 0 || handle.index_ >= slots.size()) return nullptr;
    const Slot& slot = slots[handle.index_];
    return slot.generation == handle.generation_ ? slot.object : nullptr;
}

// --- ViewHandle ------------------------------------------------------------------------------

ViewObject* ViewHandle::Get() const {
    ViewObject* object = ViewObject::ResolveRaw(*this);
    return object != nullptr && !object->IsDestroyed() ? object : nullptr;
}

// --- Component -------------------------------------------------------------------------------

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without an object only the flag is stored; Attach() brings the hooks in line with it later.
    if (object_ != nullptr) ViewObject::SyncComponent(*this);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && object_ != nullptr && object_->ActiveInHierarchy() && !object_->IsDestroyed();
}

// --- construction and destruction --------------------------------------------------------------

ViewObject::ViewObject(ViewTree& tree, ViewObject* parent, std::string name)
    : name_(std::move(name)), tree_(&tree), parent_(parent) {
    auto& slots = Slots();
    std::uint32_t index;
    // Reusing a slot keeps the table small. Its generation was already raised when the last holder
    // was freed, so old handles do not match the new object.
    if (!FreeSlots().empty()) {
        index = FreeSlots().back();
        FreeSlots().pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[index].object = this;
    handle_ = ViewHandle(index, slots[index].generation);
    LiveObjects().insert(this);
    // A new object is active itself, so the parent's state alone decides.
    activeInHierarchy_ = parent == nullptr || parent->activeInHierarchy_;
    // A child made under a parent awaiting destruction is marked as well, so its handle yields
    // null from the start.
    if (parent != nullptr && parent->destroyRequested_) destroyRequested_ = true;
}

void ViewObject::NotifyDestroyedTree() {
    // Marked before any hook runs, so hooks that look this object up by handle already get null.
    destroyRequested_ = true;
    // Children first, last to first.
    for (std::size_t i = children_.size(); i > 0; --i) {
        // The index is tested again because a hook may have shortened the list since the last
        // round.
        if (i <= children_.size() && children_[i - 1]) children_[i - 1]->NotifyDestroyedTree();
    }
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& component = *components_[i];
        if (component.enabledNotified_) {
            // Cleared before the hook. The children's destructors walk their subtrees again later,
            // and the cleared flag keeps OnDisabled() from running twice.
            component.enabledNotified_ = false;
            component.OnDisabled();
        }
    }
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& component = *components_[i];
        // A component still waiting in a build scope was never created, so it gets no
        // OnDestroyed(). This is what happens to the parts of a failed template.
        if (component.created_ && !component.destroyed_) {
            component.destroyed_ = true;
            component.OnDestroyed();
        }
    }
}

ViewObject::~ViewObject() {
    // Every hook of the subtree runs while all of it still exists; then it is freed, children
    // first, last to first (their hooks have run already).
    NotifyDestroyedTree();
    while (!children_.empty()) {
        // Taken out of the list first, so children_ does not hold a child whose destructor is
        // running.
        std::unique_ptr<ViewObject> child = std::move(children_.back());
        children_.pop_back();
        child.reset();
    }
    while (!components_.empty()) components_.pop_back();
    children_.clear();  // hooks may have added some

    // The slot is released only now, so ResolveRaw() still finds this object while its hooks run.
    auto& slot = Slots()[handle_.index_];
    slot.object = nullptr;
    ++slot.generation;
    // After 4294967295 the number wraps to 0, which would make new handles look null.
    if (slot.generation == 0) slot.generation = 1;
    FreeSlots().push_back(handle_.index_);
    LiveObjects().erase(this);
}

bool ViewObject::IsAlive(const ViewObject* object) {
    if (object == nullptr || !LiveObjects().contains(object)) return false;
    return !object->destroyRequested_;
}

void ViewObject::Destroy() {
    if (destroyRequested_) return;
    // The whole subtree is marked but only its top is queued, since freeing the top frees the
    // rest. A child destroyed earlier has its own entry, which the flush skips if its handle has
    // gone stale.
    MarkDestroyedRecursive();
    tree_->pendingDestroy_.push_back(handle_);
}

void ViewObject::MarkDestroyedRecursive() {
    destroyRequested_ = true;
    for (auto& child : children_) child->MarkDestroyedRecursive();
}

void ViewObject::DestroyImmediate() {
    // There is no early return for an object already marked, because FlushDestroyed() frees marked
    // objects through this method.
    MarkDestroyedRecursive();
    std::unique_ptr<ViewObject> self = TakeFromOwner();
    self.reset();  // `this` is gone from here on
}

std::vector<std::unique_ptr<ViewObject>>& ViewObject::OwnerList() {
    return parent_ != nullptr ? parent_->children_ : tree_->roots_;
}

void ViewObject::CountLayoutParts(std::int64_t delta) {
    if (delta == 0) return;
    for (ViewObject* object = this; object != nullptr; object = object->parent_) {
        // The sum is made in signed 64 bits so that a negative delta can lower the unsigned count:
        // 3 with a delta of -2 gives 1.
        object->layoutParts_ = static_cast<std::uint32_t>(static_cast<std::int64_t>(object->layoutParts_) + delta);
    }
}

// Unlinks the object and hands its ownership to the caller. The object must be in its owner's
// list, as the search result is used unchecked. Its own layout count stays, so SetParent() can add
// it to the new ancestors.
std::unique_ptr<ViewObject> ViewObject::TakeFromOwner() {
    // The ancestors no longer hold what this subtree holds.
    if (parent_ != nullptr) parent_->CountLayoutParts(-static_cast<std::int64_t>(layoutParts_));
    auto& list = OwnerList();
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    std::unique_ptr<ViewObject> self = std::move(*it);
    list.erase(it);
    return self;
}

// --- hierarchy -------------------------------------------------------------------------------

ViewObject& ViewObject::CreateChild(std::string name) {
    // The constructor is private, so std::make_unique could not call it.
    children_.push_back(std::unique_ptr<ViewObject>(new ViewObject(*tree_, this, std::move(name))));
    return *children_.back();
}

// An empty path gives this object itself. The first child with a matching name is followed without
// going back: for "a/b", a second "a" is not tried when the first has no "b".
ViewObject* ViewObject::Find(std::string_view path) const {
    const ViewObject* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const ViewObject* next = nullptr;
        for (const auto& child : current->children_) {
            if (child->name_ == part) {
                next = child.get();
                break;
            }
        }
        if (next == nullptr) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<ViewObject*>(current);
}

bool ViewObject::IsChildOf(const ViewObject& ancestor) const {
    for (const ViewObject* object = this; object != nullptr; object = object->parent_) {
        if (object == &ancestor) return true;
    }
    return false;
}

void ViewObject::SetTreeRecursive(ViewTree& tree) {
    tree_ = &tree;
    for (auto& child : children_) child->SetTreeRecursive(tree);
}

bool ViewObject::SetParent(ViewObject* parent, bool worldPositionStays) {
    if (destroyRequested_) {
        log::Error("ViewObject: cannot move '{}': it is destroyed", name_);
        return false;
    }
    if (parent != nullptr) {
        if (parent->destroyRequested_) {
            log::Error("ViewObject: cannot move '{}' under '{}': the parent is destroyed", name_, parent->name_);
            return false;
        }
        // Moving an object below itself would form a cycle that owns itself and is cut off from
        // the tree.
        if (parent->IsChildOf(*this)) {
            log::Error("ViewObject: cannot move '{}' under itself or its descendant '{}'", name_, parent->name_);
            return false;
        }
    }
    if (parent == parent_) return true;  // a parentless object is already one of its tree's roots

    // Read before unlinking, because these values are computed through the old parent chain.
    const Vector3 worldPosition = Position();
    const float worldRotation = WorldRotation();
    const Vector3 worldScale = LossyScale();

    // `self` keeps the object alive while it is in neither list.
    std::unique_ptr<ViewObject> self = TakeFromOwner();
    parent_ = parent;
    ViewTree& newTree = parent != nullptr ? *parent->tree_ : *tree_;
    if (&newTree != tree_) SetTreeRecursive(newTree);
    OwnerList().push_back(std::move(self));
    // Mirrors the subtraction in TakeFromOwner(), so both ancestor chains hold correct totals.
    if (parent_ != nullptr) parent_->CountLayoutParts(layoutParts_);

    if (worldPositionStays) {
        const float parentRotation = parent != nullptr ? parent->WorldRotation() : 0.0f;
        const Vector3 parentScale = parent != nullptr ? parent->LossyScale() : Vector3{1.0f, 1.0f, 1.0f};
        // A parent scale of nearly 0 cannot be divided out, so the old local scale is kept.
        // Otherwise world scale 2 under a parent at 4 becomes local 0.5.
        const auto divide = [](float value, float by, float keep) { return std::abs(by) > 1e-12f ? value / by : keep; };
        localRotation_ = worldRotation - parentRotation;
        localScale_ = {divide(worldScale.x, parentScale.x, localScale_.x),
                       divide(worldScale.y, parentScale.y, localScale_.y),
                       divide(worldScale.z, parentScale.z, localScale_.z)};
        // Converts through the new parent, so parent_ must already be set.
        SetPosition(worldPosition);
    }
    // Comes last, so hooks set off by the move see the final place and transform.
    RefreshActive();
    return true;
}

std::size_t ViewObject::GetSiblingIndex() const {
    const auto& list = const_cast<ViewObject*>(this)->OwnerList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) return i;
    }
    return 0;
}

void ViewObject::SetSiblingIndex(std::size_t index) {
    auto& list = OwnerList();
    const std::size_t current = GetSiblingIndex();
    // The list holds at least this object, so size() - 1 does not wrap.
    index = std::min(index, list.size() - 1);
    if (index == current) return;
    std::unique_ptr<ViewObject> self = std::move(list[current]);
    // Erasing first makes `index` the final position: in A B C D, moving A to 2 leaves B C D and
    // then gives B C A D.
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(current));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

void ViewObject::SetAsLastSibling() { SetSiblingIndex(OwnerList().size() - 1); }

// --- activation and hooks ----------------------------------------------------------------------

void ViewObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

void ViewObject::RefreshActive() {
    // Reads only the direct parent, which is enough because the walk updates parents before
    // children.
    const bool inHierarchy = activeSelf_ && (parent_ == nullptr || parent_->activeInHierarchy_);
    const bool changed = inHierarchy != activeInHierarchy_;
    activeInHierarchy_ = inHierarchy;
    // Descendants depend on this result, so when it stays the same nothing below needs a visit.
    if (!changed) return;
    // A copy on the stack, because a hook may free this object and its members could then no
    // longer be read.
    const ViewHandle self = handle_;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        SyncComponent(*components_[i]);
        if (ViewObject::ResolveRaw(self) == nullptr) return;
    }
    // Hooks may reorder or move children: visit a snapshot, checking each is still ours.
    std::vector<ViewHandle> children;
    children.reserve(children_.size());
    for (const auto& child : children_) children.push_back(child->handle_);
    for (const ViewHandle& handle : children) {
        ViewObject* child = ViewObject::ResolveRaw(handle);
        if (child != nullptr && child->parent_ == this) child->RefreshActive();
    }
}

// Compares the state a component should have with the one it was last told, and calls a hook only
// when they differ. Repeated calls are therefore harmless, and components not yet created are left
// for later.
void ViewObject::SyncComponent(Component& component) {
    if (!component.created_ || component.destroyed_) return;
    ViewObject& object = *component.object_;
    const bool live = component.enabled_ && object.activeInHierarchy_;
    if (live == component.enabledNotified_) return;
    // Stored before the hook, which may call back in here. If OnEnabled() disables its own
    // component, the nested call sees the change and runs OnDisabled() once.
    component.enabledNotified_ = live;
    if (live) {
        component.OnEnabled();
    } else {
        component.OnDisabled();
    }
}

void ViewObject::RunCreated(Component& component) {
    if (component.created_) return;
    component.created_ = true;
    component.OnCreated();
}

// Adds the component and starts its hooks: OnAttach() at once, then OnCreated() and OnEnabled(),
// either now or when the outermost build scope ends.
void ViewObject::Attach(std::unique_ptr<Component> component) {
    Component& ref = *component;
    ref.object_ = this;
    components_.push_back(std::move(component));
    if (IsLayoutPart(ref)) CountLayoutParts(1);
    ref.OnAttach();
    if (buildDepth > 0) {
        PendingCreations().push_back({handle_, &ref});
        return;
    }
    const ViewHandle self = handle_;
    RunCreated(ref);
    // OnCreated() may have freed the object and `ref` with it, so the handle is checked before
    // `ref` is used again.
    if (ViewObject::ResolveRaw(self) != nullptr) SyncComponent(ref);
}

ViewBuildScope::ViewBuildScope() { ++buildDepth; }

ViewBuildScope::~ViewBuildScope() {
    // An inner scope only lowers the count; the outermost one runs the hooks.
    if (--buildDepth > 0) return;
    // Hooks may build more objects: take the list as it stands, repeat for what they add.
    while (!PendingCreations().empty()) {
        std::vector<PendingCreation> batch;
        // The swap leaves the shared list empty, so hooks can add entries without disturbing the
        // loop over this batch.
        batch.swap(PendingCreations());
        ++buildDepth;  // components added by these hooks wait for the next round
        for (const auto& entry : batch) {
            // Skips objects freed meanwhile, by a failed build or by an earlier hook. One that is
            // only marked by Destroy() still resolves.
            if (ViewObject::ResolveRaw(entry.object) != nullptr) {
                ViewObject::RunCreated(*entry.component);
            }
        }
        // Lowered before the enabling round, so components added by OnEnabled() hooks outside a
        // new scope are created at once.
        --buildDepth;
        // A second pass, so the batch's creation hooks have all run before its first OnEnabled().
        for (const auto& entry : batch) {
            if (ViewObject::ResolveRaw(entry.object) != nullptr) {
                ViewObject::SyncComponent(*entry.component);
            }
        }
    }
}

bool ViewBuildScope::Active() { return buildDepth > 0; }

// --- transform -------------------------------------------------------------------------------

Vector3 ViewObject::LocalPosition() const {
    if (!rect_) return localPosition_;
    const Vector2 reference = rect_->AnchorReference();
    // Only z comes from the stored position. A reference of (50, 20) with an anchored position of
    // (10, 0) gives x 60 and y 20.
    return {reference.x + rect_->anchoredPosition.x, reference.y + rect_->anchoredPosition.y, localPosition_.z};
}

void ViewObject::SetLocalPosition(Vector3 position) {
    localPosition_ = position;
    if (rect_) {
        const Vector2 reference = rect_->AnchorReference();
        rect_->anchoredPosition = {position.x - reference.x, position.y - reference.y};
    }
}

RectTransform& ViewObject::EnsureRectTransform() {
    if (!rect_) {
        // Saved before rect_ exists, then written back through the anchors, so the object does not
        // jump to the anchor reference.
        const Vector3 position = localPosition_;
        rect_ = std::make_unique<RectTransform>(*this);
        SetLocalPosition(position);
    }
    return *rect_;
}

Matrix2D ViewObject::LocalMatrix() const {
    const Vector3 p = LocalPosition();
    // Most objects are not turned: the same matrix without a sine and a cosine.
    if (localRotation_ == 0.0f) return {localScale_.x, 0.0f * localScale_.x, -0.0f * localScale_.y, localScale_.y, p.x, p.y};
    return Matrix2D::Trs({p.x, p.y}, localRotation_, {localScale_.x, localScale_.y});
}

Matrix2D ViewObject::WorldMatrix() const {
    Matrix2D matrix = LocalMatrix();
    for (const ViewObject* object = parent_; object != nullptr; object = object->parent_) {
        // The parent goes on the left, so a point passes through the child's matrix first. Local x
        // 10 under a parent at x 100 with scale 2 lands at 120.
        matrix = object->LocalMatrix() * matrix;
    }
    return matrix;
}

float ViewObject::WorldZ() const {
    float z = 0.0f;
    // Depths are added without the parents' scale: 1 under 2 gives 3.
    for (const ViewObject* object = this; object != nullptr; object = object->parent_) z += object->LocalPosition().z;
    return z;
}

Vector3 ViewObject::Position() const {
    const Matrix2D world = WorldMatrix();
    return {world.tx, world.ty, WorldZ()};
}

void ViewObject::SetPosition(Vector3 world) {
    float parentZ = 0.0f;
    Vector2 local{world.x, world.y};
    if (parent_ != nullptr) {
        // Undoes the parent's transform: world x 120 under a parent at 100 with scale 2 becomes
        // local 10.
        local = parent_->WorldMatrix().Inverse().Apply(local);
        parentZ = parent_->WorldZ();
    }
    SetLocalPosition({local.x, local.y, world.z - parentZ});
}

float ViewObject::WorldRotation() const {
    float rotation = 0.0f;
    // The sum is not wrapped, so 270 under 180 gives 450.
    for (const ViewObject* object = this; object != nullptr; object = object->parent_) rotation += object->localRotation_;
    return rotation;
}

Vector3 ViewObject::LossyScale() const {
    Vector3 scale{1.0f, 1.0f, 1.0f};
    for (const ViewObject* object = this; object != nullptr; object = object->parent_) {
        // Multiplies axis by axis and leaves rotation out, so under a turned parent with uneven
        // scale the result is only approximate.
        scale = {scale.x * object->localScale_.x, scale.y * object->localScale_.y, scale.z * object->localScale_.z};
    }
    return scale;
}

// --- RectTransform -----------------------------------------------------------------------------

Rect RectTransform::ParentRect() const {
    const ViewObject* parent = owner_->Parent();
    // With an empty parent rectangle the anchors have no effect: the reference is (0, 0) and the
    // size is sizeDelta alone.
    if (parent == nullptr || parent->Rect() == nullptr) return {};
    return parent->Rect()->LocalRect();
}

Vector2 RectTransform::AnchorReference() const {
    const Rect parent = ParentRect();
    // The pivot picks a point between the anchors. With anchors 0 and 1, pivot 0.25 and a parent
    // from -50 with width 100, the reference x is -50 + 100 * 0.25 = -25.
    const float ax = anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x;
    const float ay = anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y;
    return {parent.x + parent.width * ax, parent.y + parent.height * ay};
}

Rect RectTransform::LocalRect() const {
    const Rect parent = ParentRect();
    // sizeDelta is added to the stretch between the anchors: -20 with anchors 0 and 1 in a parent
    // 100 wide gives 80. The parent's size is worked out the same way, up the chain.
    const float w = sizeDelta.x + parent.width * (anchorMax.x - anchorMin.x);
    const float h = sizeDelta.y + parent.height * (anchorMax.y - anchorMin.y);
    return {-pivot.x * w, -pivot.y * h, w, h};
}

void RectTransform::SetSize(Vector2 size) {
    const Rect parent = ParentRect();
    const Vector3 position = owner_->LocalPosition();
    // Solves LocalRect() for sizeDelta: a width of 80 across a full parent width of 100 stores
    // -20.
    sizeDelta = {size.x - parent.width * (anchorMax.x - anchorMin.x), size.y - parent.height * (anchorMax.y - anchorMin.y)};
    owner_->SetLocalPosition(position);
}

std::array<Vector2, 4> RectTransform::GetWorldCorners() const {
    const Rect r = LocalRect();
    const Matrix2D world = owner_->WorldMatrix();
    // Order: low x and low y, then high y, then both high, then high x and low y.
    return {world.Apply({r.x, r.y}), world.Apply({r.x, r.y + r.height}), world.Apply({r.x + r.width, r.y + r.height}),
            world.Apply({r.x + r.width, r.y})};
}

bool RectTransform::ContainsWorldPoint(Vector2 world) const {
    const Matrix2D matrix = owner_->WorldMatrix();
    // An object scaled to 0 on an axis has no inverse matrix and counts as containing no point.
    if (!matrix.IsInvertible()) return false;
    return LocalRect().Contains(matrix.Inverse().Apply(world));
}

// --- ViewTree --------------------------------------------------------------------------------

ViewTree::ViewTree(std::string name) : name_(std::move(name)) {}

ViewTree::~ViewTree() {
    // Cleared before the first root is freed, so it is already false while destruction hooks run.
    valid_ = false;
    // Testing the list each round also frees roots that hooks add meanwhile.
    while (!roots_.empty()) {
        std::unique_ptr<ViewObject> root = std::move(roots_.back());
        roots_.pop_back();
        root.reset();
    }
}

ViewObject& ViewTree::CreateRoot(std::string name) {
    roots_.push_back(std::unique_ptr<ViewObject>(new ViewObject(*this, nullptr, std::move(name))));
    return *roots_.back();
}

// The first root with a matching name is the only one searched. An empty path looks for a root
// with an empty name.
ViewObject* ViewTree::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (const auto& root : roots_) {
        if (root->Name() == first) {
            return slash == std::string_view::npos ? root.get() : root->Find(path.substr(slash + 1));
        }
    }
    return nullptr;
}

void ViewTree::FlushDestroyed() {
    // Repeats until nothing is queued, so objects that hooks destroy during the flush go in the
    // same call.
    while (!pendingDestroy_.empty()) {
        std::vector<ViewHandle> batch;
        batch.swap(pendingDestroy_);
        for (const ViewHandle& handle : batch) {
            // An object moved to another tree since is found through its handle all the same.
            ViewObject* object = ViewObject::ResolveRaw(handle);
            // Null when an earlier entry already freed the object, for example as part of its
            // parent's subtree. Get() would not do here, as it yields null for marked objects.
            if (object != nullptr) object->DestroyImmediate();
        }
    }
}

void ViewTree::UpdateLayouts() {
    // Goes by index and reads the size each round, so roots added during layout do not break the
    // loop.
    for (std::size_t i = 0; i < roots_.size(); ++i) LayoutRebuilder::ForceRebuildLayoutImmediate(*roots_[i]);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(ViewObject& root) {
    if (root.IsDestroyed() || !root.ActiveInHierarchy() || root.LayoutPartsInSubtree() == 0) return;
    // Component by component, without gathering them first: the pass runs every frame.
    for (std::size_t i = 0; i < root.ComponentCount(); ++i) {
        Component& component = root.GetComponentAt(i);
        auto* controller = dynamic_cast<ILayoutController*>(&component);
        // Runs before the children are visited, so controllers go from the top down and a child's
        // layout starts from what its ancestors have set.
        if (controller != nullptr && component.IsActiveAndEnabled()) controller->SetLayout();
    }
    for (std::size_t i = 0; i < root.ChildCount(); ++i) {
        ViewObject& child = root.GetChild(i);
        // Tested here as well to save a call for each child without layout parts.
        if (child.LayoutPartsInSubtree() > 0) ForceRebuildLayoutImmediate(child);
    }
}

}  // namespace engine
