#pragma once
// What the story quest windows are opened with: the receive window (the quests just received),
// the completion window (the quest just completed, whose reward, granted at the completion, it
// shows flying home on close) and the
// new-character window (a quest that brought the last stage of a character). The windows
// themselves belong to the interface; the functions name their presenter types.

#include "data/config/QuestConfigs.hpp"
#include "ui/presenters/IModel.hpp"

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace Quests::Windows {

using StoryQuestPtr = std::shared_ptr<ConfigsData::Quests::StoryQuestData>;

class QuestReceiveWindowModel final : public ::Core::Ui::Models::IModel {
public:
    explicit QuestReceiveWindowModel(std::vector<StoryQuestPtr> quests) : QuestsData(std::move(quests)) {}
    std::vector<StoryQuestPtr> QuestsData;
};

class QuestCompleteWindowModel final : public ::Core::Ui::Models::IModel {
public:
    explicit QuestCompleteWindowModel(StoryQuestPtr quest) : QuestData(std::move(quest)) {}
    StoryQuestPtr QuestData;
};

class NewCharacterWindowModel final : public ::Core::Ui::Models::IModel {
public:
    NewCharacterWindowModel(std::string characterId, StoryQuestPtr quest)
        : CharacterId(std::move(characterId)), QuestData(std::move(quest)) {}
    std::string CharacterId;
    StoryQuestPtr QuestData;
};

std::type_index QuestReceiveWindowType();
std::type_index QuestCompleteWindowType();
std::type_index NewCharacterWindowType();

}  // namespace Quests::Windows

namespace Quests::Windows {

// The characters quests window: empty from the HUD; from a character on the map, that
// character's runtime id (preselected) and whether the window points at what to do next.
class CharactersQuestsWindowModel final : public ::Core::Ui::Models::IModel {
public:
    CharactersQuestsWindowModel() = default;
    CharactersQuestsWindowModel(std::string selectedCharacterRuntimeId, bool showQuestTip)
        : SelectedCharacterRuntimeId(std::move(selectedCharacterRuntimeId)), ShowQuestTip(showQuestTip) {}
    std::string SelectedCharacterRuntimeId;
    bool ShowQuestTip = false;
};

}  // namespace Quests::Windows
