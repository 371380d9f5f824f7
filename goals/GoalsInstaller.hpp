#pragma once
// The goals of the map scene, bound in its container (all single, living with the map):
//   - the requirement trackers (one holder, initialized, ticked and disposed by the container) and
//     Requirements::Service::IRequirementsService over them;
//   - the story line: its progress handler, its unlock handler, Quests::StoryQuestDataProvider and
//     Quests::StoryQuestsService (started on the map's InitialLoadingFinishedSignal, which it subscribes to when the container starts, before the field service; it uploads
//     "storyQuests" also when the game loses focus);
//   - the character line: its own progress handler, Quests::CharactersQuestsDataProvider and
//     Quests::CharactersQuestsService over the quests backend client;
//   - Services::DailyTask::DailyTasksService (as IDailyTasksService and itself) over the
//     daily-tasks backend client;
//   - Services::DailyTask::DailyTasksSearchHandler (as IDailyTasksSearchHandler and itself);
//   - Game::RequirementSystem::RequirementsFactory (the shared tutorial gates: the one the HUD of
//     the interface scene holds, see SharedRequirementsFactory);
//   - Dialogs::DialogsService.
// Needs from the parents: the signal bus, the user profile, the configuration and title data
// providers, the time provider, the frame loop, the progression service, the item registry, the
// field data provider, the reward data provider, and the two goal backend clients.
//
// InstallGoalsWindows binds, for the interface scene, the quest receive, completion and
// new-character windows, the dialog popup and the daily tasks window (presenters and templates).

#include "engine/di/Container.hpp"
#include "goals/requirements/FeatureRequirements.hpp"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {
class TemplateRegistry;
}

namespace Installers {

void InstallGoals(engine::di::Container& container);
// The project's holder of the shared feature gates (SharedRequirementsFactory), with the owners
// of the hard tutorials' steps (which the step gates ask).
using StepOwners = decltype(Game::RequirementSystem::FeatureRequirementContext::stepOwner);
void BindSharedRequirementsFactory(engine::di::Container& projectContainer, StepOwners stepOwners);
void InstallGoalsWindows(engine::di::Container& container, engine::TemplateRegistry& templates);

}  // namespace Installers

namespace Goals {

// The feature-gate factory that the HUD (interface scene) and the map scene's services share, so
// that a gate asked for on either side is one instance with one Satisfied event. Its kinds know
// every service they ask: the tutorial model and the owners of the tutorial steps, the level, the
// quests, the discoveries, the wallet and the energy. The first scene to ask makes it; it lives
// while a scene holds it. Without the project's holder each caller gets a factory of its own.
std::shared_ptr<Game::RequirementSystem::RequirementsFactory> SharedRequirementsFactory(engine::di::Container& container);

// The goals' state for the state dump: the story quests (active with each condition's progress
// and whether they are ready, locked, completed, windows waiting), the character quests and the
// daily tasks (live counters, claimable ones); null when the container holds no goals.
nlohmann::ordered_json DumpGoals(engine::di::Container& mapContainer);

// The headless driver's goal verbs, over the map's goals; false when a verb is unknown, its
// arguments do not fit, or the container holds no goals:
//   tutorial-step ID            a tutorial step was completed (TutorialStepCompleteSignal)
//   merge COUNT [DESIGN]        a merge of COUNT items happened; with DESIGN its result, a
//                               playable item of that design, appeared on the field (the item is
//                               a stand-in: it joins no registry and no saved field)
//   daily-claim TASK            claims a daily task's reward, as the daily tasks window does
//   daily-day INDEX             claims a day reward of the track
//   character-complete QUEST    asks to complete a ready character quest
//   daily-search TASK           runs the search of a daily task, as its search button does
bool RunScriptGoal(engine::di::Container& mapContainer, const std::string& verb, const std::vector<std::string>& arguments);

}  // namespace Goals
