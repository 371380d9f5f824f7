#pragma once
// The base of everything attached to a view object. Hooks, in the order a component sees them:
//   OnAttach    at once when added (even inside a build scope): wire requirements (rect transform)
//   OnCreated   after the object and its template are built; once
//   OnEnabled   each time it becomes enabled in an active-in-hierarchy object
//   OnDisabled  each time that stops being true, and before destruction
//   OnDestroyed once, when the object is actually destroyed
// A component lives as long as its object. Hooks may change the tree (activate, destroy, add).

namespace engine {

class ViewObject;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    ViewObject& Object() const { return *object_; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, and its object is active in the hierarchy and not being destroyed.
    bool IsActiveAndEnabled() const;

protected:
    virtual void OnAttach() {}
    virtual void OnCreated() {}
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}
    virtual void OnDestroyed() {}

private:
    friend class ViewObject;
    friend class ViewBuildScope;

    ViewObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;        // OnCreated has run
    bool enabledNotified_ = false;  // last hook was OnEnabled
    bool destroyed_ = false;      // OnDestroyed has run
};

}  // namespace engine
