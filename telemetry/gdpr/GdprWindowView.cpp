#include "telemetry/gdpr/GdprWindowView.hpp"

#include "engine/tasks/Awaitables.hpp"

namespace Handlers::Gdpr {

engine::Task<bool> NoDialogNeeded::GetGdprState() { co_return false; }

GdprWindowView::GdprWindowView(std::shared_ptr<IGdprStateSource> state) : state_(std::move(state)) {}

void GdprWindowView::OnCreated() { scope_.Spawn(DecideOnFirstFrame(state_)); }

void GdprWindowView::OnDestroyed() { scope_.Dispose(); }

engine::Task<void> GdprWindowView::DecideOnFirstFrame(std::shared_ptr<IGdprStateSource> state) {
    co_await engine::NextFrame();
    auto decision = state->GetGdprState();
    const bool dialogNeeded = co_await decision;
    if (!dialogNeeded) gdprWindowShown_.Raise();
    // A needed dialog is shown by the consent window itself, which does not exist yet.
}

}  // namespace Handlers::Gdpr
