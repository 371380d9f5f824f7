/*
 * Runs the timed life of pooled effects, plays groups of particle systems and binds the scene's
 * victory effect. A life begins in Initialize, which starts a coroutine that checks the clock and
 * the parent once a frame. It finishes through End, which hands the object back to the manager, or
 * through Reset, which merely cancels. The living_ flag ties these together, so one life is
 * returned at most once.
 */
#include "ui/effects/Effects.hpp"

#include "engine/core/Log.hpp"
#include "engine/di/Container.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/view/ParticleSystem.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

namespace Core::Effects {

namespace {
// Without a current scheduler the time reads 0, so a life of 2 seconds would get a removal time of
// 2.
double GameTime() {
    const engine::Scheduler* scheduler = engine::Scheduler::Current();
    return scheduler != nullptr ? scheduler->Now().time : 0.0;
}
}  // namespace

void VFXController::Initialize(std::string id) {
    // Cancels the check of a previous life first, so that it cannot end the new one.
    Reset();
    _id = std::move(id);
    _vfxRemoveTime = GameTime() + _lifeTime;
    _cancellationTokenSource = std::make_unique<engine::CancellationSource>();
    // Has to be set before the parent check, because End ignores an effect that is not living.
    living_ = true;
    if (ParentInactive()) {
        End();
        return;
    }
    checks_.Spawn(CheckLife(_cancellationTokenSource->Token()));
}

bool VFXController::ParentInactive() const {
    const engine::ViewObject* parent = Object().Parent();
    return parent != nullptr && !parent->ActiveInHierarchy();
}

engine::Task<void> VFXController::CheckLife(engine::CancellationToken token) {
    try {
        while (!token.IsCancellationRequested()) {
            // Waiting comes first, so the earliest check falls in the frame after Initialize.
            co_await engine::NextFrame(token);
            if (GameTime() >= _vfxRemoveTime || ParentInactive()) {
                End();
                co_return;
            }
        }
    } catch (const engine::OperationCanceledError&) {
        // Reset by the pool, or destroyed: the life ends here.
    }
}

// The guard makes a second call harmless.
void VFXController::End() {
    if (!living_) return;
    // The manager resets the object's poolable parts, this one's Reset included.
    if (_vfxItemsManager == nullptr) {
        engine::log::Error("VFXController: no effects manager; the effect {} stays where it is", _id);
        Reset();
        return;
    }
    _vfxItemsManager->Return(_id, Object());
    Reset();
}

// Can be called repeatedly, and before the first Initialize, when there is no source to cancel.
// The id is kept.
void VFXController::Reset() {
    living_ = false;
    if (_cancellationTokenSource) _cancellationTokenSource->Cancel();
}

void EffectView::Play() {
    for (engine::ParticleSystem* system : effectView) {
        if (system != nullptr) system->Play();
    }
}

void EffectView::Stop() {
    for (engine::ParticleSystem* system : effectView) {
        if (system == nullptr) continue;
        // Stopping ends emission; clearing also removes the particles still in the air.
        system->Stop();
        system->Clear();
    }
}

void RootVfxView::PlayVictoryEffect() {
    if (victoryEffectView != nullptr) victoryEffectView->Play();
}

void RootVfxView::StopVictoryEffect() {
    if (victoryEffectView != nullptr) victoryEffectView->Stop();
}

bool BindRootVfx(engine::di::Container& container, engine::ViewTree& views) {
    RootVfxView* view = nullptr;
    // The search ends at the first root that holds a view, so later ones are ignored.
    for (std::size_t i = 0; i < views.RootCount() && view == nullptr; ++i) {
        view = views.GetRoot(i).GetComponentInChildren<RootVfxView>(true);
    }
    if (view == nullptr) {
        engine::log::Error("RootVfxInstaller: the scene has no RootVfxView");
        return false;
    }
    // The view tree owns the view, so the container gets a non-owning pointer. The controller
    // keeps a reference and must not be used after the view is gone.
    container.Bind<RootVfxView>().FromInstance(engine::di::Unowned(view));
    container.Bind<RootVfxController>().FromInstance(std::make_shared<RootVfxController>(*view));
    return true;
}

}  // namespace Core::Effects
