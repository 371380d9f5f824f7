#pragma once
// The feature tutorials: short hard tutorials that show a HUD feature once, when it becomes
// useful. Each darkens the HUD except the one button to use, points the pointer arrow at it and
// shows a hint, and moves on when the player opens the right window or does the right thing in
// it. They do not touch the field.
//
//   OpenDiscoveries  item "50103" is on the field: open the book of discoveries, then collect the
//                reward of one of the first items of the chains the book points at
//   UseMidas     location "5" is bought: open the Midas Touch rules, start the mode, then tap an
//                item that sells (the arrows stand on every sellable item of the open land)
//   DailyTasks   a daily-tasks item ("50105") is on the field: open the daily tasks (the tasks
//                are refreshed at once afterwards)
//   EnergyBonus  the first lack of energy since the map scene was built: open the shop, then the
//                energy bonus wheel from it
//   OpenShop     the market item "50104" is discovered: open the shop, then buy any pack
//   UseStoryQuest  location "2" is open and story quest "10003" is active: tap that quest in
//                the story-quest panel to see what to do next
//
// The windows point their own arrows at their elements while a step of their tutorial runs and
// save them under fixed ids; the steps hide those ids when they end.

#include "field/CellCoordinates.hpp"
#include "guidance/hard_tutorials/HardTutorials.hpp"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Guidance::Hud {
class IHudPresenter;
}
namespace Guidance::PointerArrow {
class IPointerArrowController;
}

namespace Tutorial::HardTutorial {

struct FeatureTutorialServices {
    // The HUD of the interface scene; null while it is not there.
    std::function<::Guidance::Hud::IHudPresenter*()> Hud;
    // The map scene's pointer arrows; null without them (the steps then show no arrow).
    std::function<::Guidance::PointerArrow::IPointerArrowController*()> Arrows;
    // Whether the design is in the book of discoveries.
    std::function<bool(const std::string& designId)> ItemDiscovered;
    // Whether the story quest is active now, and its icon in the story-quest panel (null when the
    // panel does not show it).
    std::function<bool(const std::string& questId)> StoryQuestActive;
    std::function<engine::ViewObject*(const std::string& questId)> StoryQuestIcon;
    // The runtime id of the item on a cell (empty when none), and whether the Midas Touch mode
    // sells items of that design.
    std::function<std::string(const ::Game::Map::CellCoordinates& cell)> ItemAtCell;
    std::function<bool(const std::string& designId)> MidasSellable;
};

// Puts the feature tutorials among the hard tutorials in their start order: UseStoryQuest, Startup,
// OpenShop, OpenDiscoveries, UseMidas, MergeFive, EnergyBonus, DailyTasks (without a start-up
// tutorial in the list, the first four lead).
void AddFeatureTutorials(std::vector<std::shared_ptr<IHardTutorial>>& tutorials, TutorialServices& services,
                         std::shared_ptr<FeatureTutorialServices> feature);

}  // namespace Tutorial::HardTutorial
