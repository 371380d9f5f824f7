/*
 * Listens for presses on map items and hands the pressed item to the open callback when its design
 * id is the character of an active quest. The quest list is read anew on each press, so nothing
 * here goes stale.
 */
#include "goals/quests/CharacterWindowOpener.hpp"

#include "app/signals/MapItemSignals.hpp"
#include "data/config/QuestConfigs.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "goals/quests/CharacterQuests.hpp"

namespace Quests {

CharacterWindowOpener::CharacterWindowOpener(engine::SignalBus& signalBus,
                                             std::shared_ptr<const ICharactersQuestsDataProvider> quests,
                                             std::function<bool(const std::string&)> open)
    : signalBus_(signalBus), quests_(std::move(quests)), open_(std::move(open)) {}

void CharacterWindowOpener::Initialize() {
    connection_ = signalBus_.Connect<Signals::MapItems::MapItemPressedSignal>(
        [this](const Signals::MapItems::MapItemPressedSignal& s) { OnCharacterTapped(s.ItemDesignId, s.ItemRuntimeId); });
}

bool CharacterWindowOpener::OnCharacterTapped(const std::string& designId, const std::string& runtimeId) {
    // An empty design id is turned away here, so it cannot match a quest whose character id is
    // empty too.
    if (!quests_ || !open_ || designId.empty()) return false;
    bool active = false;
    for (const auto& quest : quests_->ActiveQuests()) active = active || (quest && quest->CharacterDesignModelId == designId);
    if (!active) return false;
    if (!open_(runtimeId)) {
        engine::log::Warning("The characters window could not be opened for {}", runtimeId);
        return false;
    }
    // Counts successful openings only; a refusal by the callback is logged and leaves the number
    // as it was.
    ++opened_;
    return true;
}

}  // namespace Quests
