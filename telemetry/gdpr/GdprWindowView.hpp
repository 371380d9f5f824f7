#pragma once
// The splash scene's consent window. On its first frame it asks whether a consent dialog is
// needed; when it is not, it raises GdprWindowShown at once, which opens the start gate.

#include "engine/core/Event.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/view/Component.hpp"

#include <functional>
#include <memory>

namespace Handlers::Gdpr {

// Decides whether the consent dialog must be shown. The full consent check (region lookup,
// stored choices) answers through this; until it exists no dialog is ever needed.
class IGdprStateSource {
public:
    virtual ~IGdprStateSource() = default;
    virtual engine::Task<bool> GetGdprState() = 0;
};

class NoDialogNeeded final : public IGdprStateSource {
public:
    engine::Task<bool> GetGdprState() override;
};

class GdprWindowView final : public engine::Component {
public:
    explicit GdprWindowView(std::shared_ptr<IGdprStateSource> state = std::make_shared<NoDialogNeeded>());

    engine::Event<>& GdprWindowShown() { return gdprWindowShown_; }

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    engine::Task<void> DecideOnFirstFrame(std::shared_ptr<IGdprStateSource> state);

    std::shared_ptr<IGdprStateSource> state_;
    engine::Event<> gdprWindowShown_;
    engine::TaskScope scope_{"GdprWindowView"};
};

}  // namespace Handlers::Gdpr
