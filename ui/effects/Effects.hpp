#pragma once
// The effect components of the view templates.
//   VFXController     on a pooled effect object: from Initialize(id) it lives _lifeTime seconds
//                     of game time (2 by default), then goes back to its pool through the effects
//                     manager; it goes back at once when its parent is inactive at the start, and
//                     in the next frame when the parent is switched off during its life. The pool's
//                     Reset() and destruction end its life check.
//   EffectView        plays a set of particle systems together, and stops and clears them
//   RootVfxView       the victory effect of a scene; RootVfxController forwards to it, and
//                     BindRootVfx binds both (no scene binds them yet, and nothing plays the
//                     victory effect)

#include "app/prefabs/IPoolable.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/view/Component.hpp"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class ParticleSystem;
class ViewObject;
class ViewTree;
namespace di {
class Container;
}
}  // namespace engine

namespace Core::Effects {

// What an effect needs of the effects manager: taking a finished effect back into its pool.
class IVfxItemsManager {
public:
    virtual ~IVfxItemsManager() = default;
    // Resets the object's poolable components and parks it in the pool of `id`.
    virtual void Return(const std::string& id, engine::ViewObject& effect) = 0;
};

class VFXController : public engine::Component, public Game::ObjectsPool::IPoolable {
public:
    float _lifeTime = 2.0f;

    // The pool injects the manager when it creates the object through the container.
    void Construct(IVfxItemsManager& vfxItemsManager) { _vfxItemsManager = &vfxItemsManager; }
    void Initialize(std::string id);
    void Reset() override;

    const std::string& Id() const { return _id; }
    bool Living() const { return living_; }

protected:
    void OnDestroyed() override { Reset(); }

private:
    engine::Task<void> CheckLife(engine::CancellationToken token);
    bool ParentInactive() const;
    void End();

    double _vfxRemoveTime = 0.0;
    std::string _id;
    IVfxItemsManager* _vfxItemsManager = nullptr;
    std::unique_ptr<engine::CancellationSource> _cancellationTokenSource;  // of the current life
    bool living_ = false;
    engine::TaskScope checks_{"VFXController"};
};

class EffectView : public engine::Component {
public:
    std::vector<engine::ParticleSystem*> effectView;

    void Play();
    void Stop();
};

class RootVfxView : public engine::Component {
public:
    EffectView* victoryEffectView = nullptr;

    void PlayVictoryEffect();
    void StopVictoryEffect();
};

class RootVfxController {
public:
    explicit RootVfxController(RootVfxView& view) : view_(view) {}
    void PlayVictoryEffect() { view_.PlayVictoryEffect(); }
    void StopVictoryEffect() { view_.StopVictoryEffect(); }

private:
    RootVfxView& view_;
};

// RootVfxInstaller: binds the scene's RootVfxView (found among its objects, inactive ones too) and
// a RootVfxController over it, as single instances. False (logged) when the scene has none.
bool BindRootVfx(engine::di::Container& container, engine::ViewTree& views);

}  // namespace Core::Effects
