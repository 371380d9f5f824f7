#pragma once
// Quests and the pointer arrow. A negative arrow duration keeps the arrow until it is removed.

#include "app/signals/SignalFieldTypes.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Signals::Quests {

// The story quests were loaded and set up.
struct StoryQuestsInitializedSignal {};

// Story quests became available.
struct StoryQuestUnlockedSignal {
    std::vector<std::shared_ptr<::ConfigsData::Quests::StoryQuestData>> Quests;
};

// A story quest was completed.
struct StoryQuestCompletedSignal {
    std::shared_ptr<::ConfigsData::Quests::StoryQuestData> CompletedQuest;
};

// The story-quest popup was opened from the quest panel.
struct StoryQuestsShowPopupSignal {};

// The progress of a quest changed.
struct QuestProgressUpdatedSignal {
    std::string QuestId;

    explicit QuestProgressUpdatedSignal(std::string questId) : QuestId(std::move(questId)) {}
};

// A character quest became available.
struct CharactersQuestUnlockedSignal {
    std::shared_ptr<::ConfigsData::Quests::CharacterQuestData> Quest;
};

// A character quest can be completed.
struct CharacterQuestsReadyToCompleteSignal {
    std::string QuestsId;

    explicit CharacterQuestsReadyToCompleteSignal(std::string questsId) : QuestsId(std::move(questsId)) {}
};

// A character quest was completed.
struct CharacterQuestCompletedSignal {
    std::shared_ptr<::ConfigsData::Quests::CharacterQuestData> QuestData;

    explicit CharacterQuestCompletedSignal(std::shared_ptr<::ConfigsData::Quests::CharacterQuestData> questData)
        : QuestData(std::move(questData)) {}
};

// The server accepted the next step of the character sequence.
struct CharacterProgressUpdatedSignal {};

// The server unlocked the next character.
struct CharacterUnlockedSignal {};

// Point the arrow at a map item, moving the camera there first when asked.
struct HighlightMapItemSignal {
    std::string ItemRuntimeId;
    ::Guidance::PointerArrow::PointerArrowPosition WhereToShow{};
    bool MoveCamera = true;
    float HighlightDuration = 3.0f;  // seconds
};

// Point the arrow at an element that lives on the map (its transform, not owned), moving the
// camera there first when asked.
struct HighlightMapUISignal {
    engine::ViewObject* TargetUI = nullptr;
    ::Guidance::PointerArrow::PointerArrowPosition WhereToShow{};
    bool MoveCamera = false;
    float Duration = -1.0f;  // seconds; negative: until removed
    Callback CameraMoveFinishCallback;
};

// Point the arrow at an element of the screen UI (its transform, not owned).
struct HighlightUIItemSignal {
    engine::ViewObject* TargetUI = nullptr;
    ::Guidance::PointerArrow::PointerArrowPosition WhereToShow{};
    float Duration = 3.0f;  // seconds; -1: until hidden
    // When set, the arrow is saved under this id (a tutorial step hides it by the id).
    std::string SaveAs;
};

// Asks the interface for the object of the story quests panel inside its HUD; stays null without
// one.
struct StoryQuestsPanelQuery {
    engine::ViewObject* Panel = nullptr;
};

}  // namespace Signals::Quests
