#pragma once
// Runs the soft tutorials of "SoftTutorials.json" in the map scene. Once every saved map item has
// its view (SavedItemsGenerationDoneSignal) it takes each tutorial in file order: a completed one
// is left alone, an unlocked one starts again at its first step (with its saved pass count), and
// a locked one gets an unlock handler. An unlocked tutorial is entered in the tutorial model and
// the "tutorials" document goes out; its steps then run one after another (the next one a frame
// after the last completed), a cancelled step sends it back to its first step at once, and after
// the last step its complete condition decides whether it is finished or runs again. Any number
// of tutorials may be active at once; none of them blocks play. A step whose arrow flies the camera
// is shown only once no hard tutorial runs (it waits for the hard tutorial's end).
//
// A tutorial whose condition has no handler (unknown kind, or a collaborator this scene lacks)
// does not run; the others are not affected.

#include "engine/di/Lifecycle.hpp"
#include "engine/signals/ScopedConnection.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "guidance/soft_tutorials/SoftTutorialHandlers.hpp"

#include <memory>
#include <string>
#include <vector>

namespace Tutorial::SoftTutorial {

class ISoftTutorialController {
public:
    virtual ~ISoftTutorialController() = default;
};

class SoftTutorialController final : public ISoftTutorialController,
                                     public engine::di::ITickable,
                                     public engine::di::IDisposable {
public:
    struct ActiveTutorialInfo {
        const SoftTutorialData* TutorialData = nullptr;
        std::unique_ptr<SoftTutorialCompleteConditionHandler> CompleteHandler;
        int TutorialStep = 0;
    };

    // How often a step that moves the camera looks again whether the hard tutorial has ended.
    static constexpr double HardTutorialPollSeconds = 0.25;

    // `config` is asked once, when the saved items have their views; null: no soft tutorials.
    SoftTutorialController(SoftTutorialServices& services,
                           std::function<std::shared_ptr<const ConfigsData::Tutorial::SoftTutorialConfig>()> config);
    ~SoftTutorialController() override;

    void Tick() override;
    void Dispose() override;

    // The beginning (on the first SavedItemsGenerationDoneSignal).
    void OnItemsGenerated();
    bool Started() const { return config_ != nullptr; }

    const std::vector<ActiveTutorialInfo>& ActiveTutorials() const { return _activeTutorials; }
    // The live step handler of a tutorial; null between two steps or when none runs.
    SoftTutorialStepHandler* StepHandler(const std::string& tutorialId) const;
    std::size_t WaitingUnlockCount() const { return _softTutorialUnlockHandlers.size(); }

private:
    void HandleActiveTutorial(const SoftTutorialData& data);
    void HandleTutorialStep(const SoftTutorialData& data, int stepIndex);
    void OnTutorialUnlocked(SoftTutorialUnlockConditionHandler& handler);
    void OnTutorialStepComplete(SoftTutorialStepHandler& handler);
    void OnTutorialStepCanceled(SoftTutorialStepHandler& handler);
    void OnTutorialProgressChange(SoftTutorialCompleteConditionHandler& handler);
    void OnTutorialComplete(SoftTutorialCompleteConditionHandler& handler);
    ActiveTutorialInfo* Active(const std::string& id);
    // Takes the handler out of the live list; it is freed at the next tick (it may still be on
    // the stack now).
    void RetireStepHandler(SoftTutorialStepHandler& handler);
    void Upload();
    static engine::Task<void> NextStepAfterFrame(SoftTutorialController* self, std::string tutorialId);
    bool HardTutorialRunning() const;
    static engine::Task<void> ShowAfterHardTutorial(SoftTutorialController* self, SoftTutorialStepHandler* handler,
                                                    engine::CancellationToken token);

    SoftTutorialServices& services_;
    std::function<std::shared_ptr<const ConfigsData::Tutorial::SoftTutorialConfig>()> configSource_;
    std::shared_ptr<const ConfigsData::Tutorial::SoftTutorialConfig> config_;
    engine::ScopedConnection itemsGenerated_;
    std::vector<std::unique_ptr<SoftTutorialUnlockConditionHandler>> _softTutorialUnlockHandlers;
    std::vector<std::unique_ptr<SoftTutorialStepHandler>> _softTutorialStepHandlers;
    std::vector<ActiveTutorialInfo> _activeTutorials;
    std::vector<std::unique_ptr<SoftTutorialUnlockConditionHandler>> retiredUnlock_;
    std::vector<std::unique_ptr<SoftTutorialStepHandler>> retiredSteps_;
    std::vector<std::unique_ptr<SoftTutorialCompleteConditionHandler>> retiredComplete_;
    engine::TaskScope tasks_{"SoftTutorialController"};
    bool disposed_ = false;
};

}  // namespace Tutorial::SoftTutorial
