#pragma once
// The start-up tutorial, the first thing a new player does: it clears location "1", puts prepared
// items on fixed cells and leads the player, with the field locked to each step's cells, through
// three merges of three, a story dialog, two more merges that build a building, and the first tap
// on that building. Camera control is off from the first step until the player generates the first
// item. The last step counts the tutorial complete one second after it starts and a forced field
// save, while its guidance stays until the player acts.

#include "guidance/hard_tutorials/HardTutorials.hpp"

#include <memory>
#include <vector>

namespace Tutorial::HardTutorial {

class StartupTutorial final : public FieldHardTutorial {
public:
    StartupTutorial(engine::SignalBus& signalBus, const std::vector<std::shared_ptr<IHardTutorialStep>>& steps)
        : FieldHardTutorial(signalBus, steps, HardTutorialType::Startup) {}
    bool IsReadyToStart() const override { return true; }
};

// The seven steps, registered as IHardTutorialStep.
std::vector<std::shared_ptr<IHardTutorialStep>> MakeStartupTutorialSteps(TutorialServices& services,
                                                                         FulscreenTutorialPopup* merge3Popup);

}  // namespace Tutorial::HardTutorial
