#pragma once
// The merge-five tutorial: once location "3" is bought it flies the camera to five prepared
// "20101" items of that location, hides the HUD and has the player drop one of them on the other
// four. The tutorial counts as complete right after that merge (a player who leaves during the
// rest does not see it again); then the two results are highlighted with a continue popup, and a
// full-screen popup explains the rule before the HUD and camera control come back.

#include "guidance/hard_tutorials/HardTutorials.hpp"

#include <memory>
#include <vector>

namespace Tutorial::HardTutorial {

class MergeFiveTutorial final : public FieldHardTutorial {
public:
    MergeFiveTutorial(engine::SignalBus& signalBus, const std::vector<std::shared_ptr<IHardTutorialStep>>& steps,
                      TutorialServices& services)
        : FieldHardTutorial(signalBus, steps, HardTutorialType::MergeFive), services_(services) {}
    // Location "3" is bought and its five prepared items stand on their cells (a field saved
    // before they were part of the map lacks them: the tutorial would wait for a merge that cannot
    // happen, so it does not start there).
    bool IsReadyToStart() const override;

private:
    TutorialServices& services_;
};

// The cells of the five prepared items, in the order the first step unlocks them.
std::vector<::Game::Map::CellCoordinates> MergeFiveCells();
// Whether the five cells hold "20101" items.
bool MergeFiveItemsInPlace(const TutorialServices& services);

// The three steps, registered as IHardTutorialStep.
std::vector<std::shared_ptr<IHardTutorialStep>> MakeMergeFiveTutorialSteps(TutorialServices& services,
                                                                           FulscreenTutorialPopup* merge5Popup);

}  // namespace Tutorial::HardTutorial
