#pragma once
// The screen animator of the animated views of the older window controller: it sets the "show"
// or "hide" trigger on each of its animators, waits the matching length and then raises onShow
// or onHide. The waits end with the application-wide cancellation token (or the one set for a
// test); a cancelled wait raises nothing.

#include "engine/core/Event.hpp"
#include "engine/tasks/Cancellation.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/view/Component.hpp"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace UI::Animation {

// An animator driven by named triggers. Its controller's clips (name -> length in seconds) are
// template data; the template's motion listens to `triggerSet`.
class TriggerAnimator final : public engine::Component {
public:
    // None: an animator without a controller.
    std::optional<std::multimap<std::string, float>> controllerClips;
    engine::Event<std::string> triggerSet;

    void SetTrigger(std::size_t hash, const std::string& name);
    const std::vector<std::string>& TriggersSet() const { return triggers_; }

private:
    std::vector<std::string> triggers_;
};

class ScreenAnimator final : public engine::Component {
public:
    static constexpr const char* ANIM_SHOW = "show";
    static constexpr const char* ANIM_HIDE = "hide";
    // The trigger hashes of the two names, computed once.
    static std::size_t Show();
    static std::size_t Hide();

    std::vector<TriggerAnimator*> windowAnimators;  // null entries are skipped
    float showLength = 0.0f;                         // seconds
    float hideLength = 0.0f;
    engine::Event<> onShow;  // ShowAnimationDone
    engine::Event<> onHide;  // HideAnimationDone
    // The waits' token; empty means the application-wide one.
    engine::CancellationToken cancellation;

    // The token the waits end with.
    engine::CancellationToken Token() const;
    engine::Task<void> AnimateShow();
    engine::Task<void> AnimateHide();
    // showLength / hideLength from the longest "show" / "hide" clip of the animators'
    // controllers (0 when there is none); animators without a controller are skipped.
    void Validate();

private:
    static engine::Task<void> Animate(ScreenAnimator* self, std::size_t hash, const char* name, float length, bool show);
};

class BaseScreenAnimatorCommand {
public:
    explicit BaseScreenAnimatorCommand(ScreenAnimator* screenAnimator) : screenAnimator(screenAnimator) {}
    virtual ~BaseScreenAnimatorCommand() = default;
    virtual engine::Task<void> Execute() = 0;

protected:
    ScreenAnimator* screenAnimator;
};

class ShowScreenAnimatorCommand final : public BaseScreenAnimatorCommand {
public:
    using BaseScreenAnimatorCommand::BaseScreenAnimatorCommand;
    engine::Task<void> Execute() override;
};

class HideScreenAnimatorCommand final : public BaseScreenAnimatorCommand {
public:
    using BaseScreenAnimatorCommand::BaseScreenAnimatorCommand;
    engine::Task<void> Execute() override;
};

class ScreenAnimatorCommandFactory {
public:
    explicit ScreenAnimatorCommandFactory(ScreenAnimator* screenAnimator) : screenAnimator_(screenAnimator) {}
    std::unique_ptr<BaseScreenAnimatorCommand> CreateShowScreenCommand() const;
    std::unique_ptr<BaseScreenAnimatorCommand> CreateHideScreenCommand() const;

private:
    ScreenAnimator* screenAnimator_;
};

}  // namespace UI::Animation
