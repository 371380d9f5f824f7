#pragma once
// The splash scene's consent window. On its first frame it asks the consent module whether a
// dialog is needed. When not, it raises GdprWindowShown at once, which opens the start gate.
// When it is, it shows its panel, fires GdprWindowShowSignal and waits: "Agree" accepts the
// privacy policy sharing both kinds of data, "Only necessary" accepts it sharing neither. Either
// raises GdprWindowShown once; the buttons stop listening after the first press.

#include "engine/core/Event.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/view/Component.hpp"
#include "telemetry/gdpr/GdprController.hpp"

#include <functional>
#include <memory>

namespace engine {
class ViewObject;
namespace ui {
class Button;
}
}  // namespace engine

namespace Handlers::Gdpr {

using GDPR::IGdprStateSource;

// Until the consent module is bound, no dialog is ever needed.
class NoDialogNeeded final : public IGdprStateSource {
public:
    engine::Task<bool> GetGdprState() override;
};

class GdprWindowView final : public engine::Component {
public:
    explicit GdprWindowView(std::shared_ptr<IGdprStateSource> state = std::make_shared<NoDialogNeeded>());

    // The consent module to ask; set before the window's first frame.
    void SetStateSource(std::shared_ptr<IGdprStateSource> state) { state_ = std::move(state); }
    // Called when the window becomes visible (the scene fires GdprWindowShowSignal).
    void SetShownCallback(std::function<void()> shown) { shown_ = std::move(shown); }

    engine::Event<>& GdprWindowShown() { return gdprWindowShown_; }

    bool IsShowing() const;
    // Presses a button as a tap would; false when the window is not showing.
    bool PressAgree();
    bool PressOnlyNecessary();

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    engine::Task<void> DecideOnFirstFrame();
    void Build();
    void Answer(bool share);

    std::shared_ptr<IGdprStateSource> state_;
    std::function<void()> shown_;
    engine::Event<> gdprWindowShown_;
    engine::ViewObject* context_ = nullptr;
    engine::ui::Button* agree_ = nullptr;
    engine::ui::Button* necessary_ = nullptr;
    bool answered_ = false;
    engine::TaskScope scope_{"GdprWindowView"};
};

}  // namespace Handlers::Gdpr
