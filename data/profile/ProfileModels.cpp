/*
 * Holds the state changes behind the profile's tutorial, discovery, quest, offer and language
 * models. A quest id moves from list to list as the quest advances, and an offer id leaves the
 * active and expired maps once the offer is accepted or denied. Where a mutator raises
 * ModelUpdated, it does so as its last step, so a listener that reads the model back finds the
 * whole change in place. Initialize replaces the content of the quest, offer and language models,
 * but merges into the tutorial model.
 */
#include "data/profile/DeviceSettingsModels.hpp"
#include "data/profile/DiscoveriesDataModel.hpp"
#include "data/profile/OffersDataModel.hpp"
#include "data/profile/QuestsProgressDataModels.hpp"
#include "data/profile/TutorialDataModel.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace Models {

namespace {

// Removes one entry at most and does nothing when the id is absent. The quest lists can hold an id
// twice, so erasing "a" from [a, b, a] leaves [b, a].
void EraseFirst(std::vector<std::string>& list, const std::string& id) {
    auto it = std::find(list.begin(), list.end(), id);
    if (it != list.end()) list.erase(it);
}

// Unlike EraseFirst, takes out every equal entry.
void Erase(std::vector<std::string>& list, const std::string& id) { std::erase(list, id); }

// Keeps the place of the first addition: a repeated id neither moves nor grows the list.
void AppendOnce(std::vector<std::string>& list, const std::string& id) {
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

}  // namespace

// ---- TutorialDataModel ----

void TutorialDataModel::CompleteHardTutorial(HardTutorialType type) {
    if (!IsHardTutorialStepComplete(type)) completedHard_.push_back(type);
    // Cleared whatever type was passed, so completing one tutorial also ends a different one that
    // is running.
    activeHard_.reset();
}

bool TutorialDataModel::IsHardTutorialStepComplete(HardTutorialType type) const {
    return std::find(completedHard_.begin(), completedHard_.end(), type) != completedHard_.end();
}

bool TutorialDataModel::IsHardTutorialComplete() const {
    // Relies on the enum values running from 0 to kHardTutorialTypeCount - 1 without gaps, since
    // each number in that range must be found among the completed ones.
    for (int value = 0; value < Tutorials::kHardTutorialTypeCount; ++value) {
        if (!IsHardTutorialStepComplete(static_cast<HardTutorialType>(value))) return false;
    }
    return true;
}

// Finds or creates the entry. The reference points into the vector, so use it at once: creating
// another entry may reallocate the storage and leave it dangling.
SoftTutorialInfo& TutorialDataModel::Entry(const std::string& id) {
    for (auto& entry : soft_)
        if (entry.Id == id) return entry;
    soft_.push_back(SoftTutorialInfo{id, 0, false});
    return soft_.back();
}

void TutorialDataModel::ActivateSoftTutorial(const std::string& id) { Entry(id); }

// Looks up without creating, unlike Entry. The pointer goes stale when a new entry is made or the
// model is reset, so don't store it.
const SoftTutorialInfo* TutorialDataModel::GetActiveSoftTutorial(std::string_view id) const {
    for (const auto& entry : soft_)
        if (entry.Id == id) return &entry;
    return nullptr;
}

int TutorialDataModel::GetSoftTutorialProgress(std::string_view id) const {
    const SoftTutorialInfo* entry = GetActiveSoftTutorial(id);
    // A fresh entry reports 0 and a missing one -1, which lets callers tell "not begun" from
    // "never met".
    return entry ? entry->Progress : InvalidStep;
}

void TutorialDataModel::SetSoftTutorialProgress(const std::string& id, int progress) { Entry(id).Progress = progress; }

void TutorialDataModel::CompleteSoftTutorial(const std::string& id) { Entry(id).Complete = true; }

bool TutorialDataModel::IsSoftTutorialStepComplete(const std::string& id) { return Entry(id).Complete; }

// A merge, not a replacement: holding [A, B] and given [B, C], the model ends with [A, B, C].
void TutorialDataModel::Initialize(const TutorialDataModel& other) {
    for (HardTutorialType type : other.completedHard_) {
        if (!IsHardTutorialStepComplete(type)) completedHard_.push_back(type);
    }
}

void TutorialDataModel::Reset() {
    completedHard_.clear();
    soft_.clear();
}

// ---- DiscoveriesDataModel ----

DiscoveryInfo& DiscoveriesDataModel::AddItem(ItemType type, std::string id) {
    auto& list = data_[type];
    // Held by shared_ptr, so the returned reference stays good when the list grows. The id is not
    // tested for duplicates.
    list.push_back(std::make_shared<DiscoveryInfo>(std::move(id)));
    return *list.back();
}

// Searches across all item types and returns the first match; the model keeps ownership of the
// result.
DiscoveryInfo* DiscoveriesDataModel::GetInfo(std::string_view id) const {
    for (const auto& [type, list] : data_) {
        for (const auto& info : list)
            if (info->Id() == id) return info.get();
    }
    return nullptr;
}

// ---- StoryQuestsProgressDataModel ----

std::string StoryQuestsProgressDataModel::ProgressKey(const std::string& questId, int conditionIndex) {
    return fmt::format("{}_{}", questId, conditionIndex);
}

void StoryQuestsProgressDataModel::AddCompletedQuest(const std::string& questId) {
    completed_.push_back(questId);
    EraseFirst(active_, questId);
    // The trailing underscore keeps "q1" from matching the entries of "q10": "q10_0" does not
    // start with "q1_". It must stay in step with the separator in ProgressKey.
    const std::string prefix = questId + "_";
    std::erase_if(progress_, [&prefix](const auto& entry) { return entry.first.starts_with(prefix); });
    ModelUpdated.Raise();
}

void StoryQuestsProgressDataModel::AddActiveQuest(const std::string& questId) {
    active_.push_back(questId);
    // The quest need not have been unlocked before; without an unlocked entry it simply becomes
    // active.
    EraseFirst(unlocked_, questId);
    ModelUpdated.Raise();
}

void StoryQuestsProgressDataModel::AddPendingUnlockQuest(const std::string& questId) {
    unlocked_.push_back(questId);
    ModelUpdated.Raise();
}

void StoryQuestsProgressDataModel::SetQuestProgress(const std::string& questId, int conditionIndex, int progress) {
    // Stores the value as given, replacing the earlier one rather than adding to it.
    progress_[ProgressKey(questId, conditionIndex)] = progress;
    ModelUpdated.Raise();
}

int StoryQuestsProgressDataModel::GetQuestProgress(const std::string& questId, int conditionIndex) const {
    // Uses find rather than operator[], so asking for progress never adds an entry to the map.
    auto it = progress_.find(ProgressKey(questId, conditionIndex));
    return it == progress_.end() ? 0 : it->second;
}

void StoryQuestsProgressDataModel::KeepEarlierCompletedQuests(std::vector<std::string> questIds) {
    earlierCompleted_ = std::move(questIds);
    ModelUpdated.Raise();
}

// Copies the earlier completed quests too, then raises a single event for the whole fill.
void StoryQuestsProgressDataModel::Initialize(const StoryQuestsProgressDataModel& other) {
    unlocked_ = other.unlocked_;
    active_ = other.active_;
    completed_ = other.completed_;
    earlierCompleted_ = other.earlierCompleted_;
    progress_ = other.progress_;
    ModelUpdated.Raise();
}

void StoryQuestsProgressDataModel::Reset() {
    unlocked_.clear();
    active_.clear();
    completed_.clear();
    earlierCompleted_.clear();
    progress_.clear();
    ModelUpdated.Raise();
}

// ---- CharactersQuestsProgressDataModel ----

void CharactersQuestsProgressDataModel::AddCompletedQuest(const std::string& questId) {
    completed_.push_back(questId);
    EraseFirst(active_, questId);
    ModelUpdated.Raise();
}

void CharactersQuestsProgressDataModel::AddActiveQuest(const std::string& id) {
    active_.push_back(id);
    ModelUpdated.Raise();
}

void CharactersQuestsProgressDataModel::Initialize(const CharactersQuestsProgressDataModel& other) {
    active_ = other.active_;
    completed_ = other.completed_;
    characterId_ = other.characterId_;
    sequenceIndex_ = other.sequenceIndex_;
    ModelUpdated.Raise();
}

void CharactersQuestsProgressDataModel::Reset() {
    active_.clear();
    completed_.clear();
}

// ---- OffersDataModel ----

void OffersDataModel::AddActiveOffer(const std::string& offerId, Core::DateTime expirationDate) {
    // Adding an id again overwrites its expiry. Together with the erase below, this keeps an offer
    // out of the expired map while it is active.
    active_[offerId] = expirationDate;
    expired_.erase(offerId);
    ModelUpdated.Raise();
}

void OffersDataModel::AddExpiredOffer(const std::string& offerId, Core::DateTime date) {
    expired_[offerId] = date;
    active_.erase(offerId);
    ModelUpdated.Raise();
}

void OffersDataModel::AddAcceptedOffer(const std::string& offerId) {
    // Accepting twice leaves one entry, yet ModelUpdated is raised both times.
    AppendOnce(accepted_, offerId);
    active_.erase(offerId);
    expired_.erase(offerId);
    ModelUpdated.Raise();
}

void OffersDataModel::AddDeniedOffer(const std::string& offerId) {
    AppendOnce(denied_, offerId);
    active_.erase(offerId);
    expired_.erase(offerId);
    ModelUpdated.Raise();
}

void OffersDataModel::AddItemPromoOffer(const std::string& mapItemId) { AppendOnce(itemPromo_, mapItemId); }

void OffersDataModel::RemoveItemPromoOffer(const std::string& mapItemId) { Erase(itemPromo_, mapItemId); }

void OffersDataModel::Initialize(const OffersDataModel& other) {
    active_ = other.active_;
    accepted_ = other.accepted_;
    denied_ = other.denied_;
    expired_ = other.expired_;
    itemPromo_ = other.itemPromo_;
    ModelUpdated.Raise();
}

void OffersDataModel::Reset() {
    active_.clear();
    accepted_.clear();
    denied_.clear();
    itemPromo_.clear();
    ModelUpdated.Raise();
}

// ---- LanguageDataModel ----

void LanguageDataModel::Initialize(const LanguageDataModel& other) {
    CurrentLanguage = other.CurrentLanguage;
    availableLanguages_ = other.availableLanguages_;
}

// The key names here and in ReadSave must match, or a saved value is not found again under its
// name.
void LanguageDataModel::WriteSave(Core::Data::SaveWriter& writer) const {
    writer.Write("CurrentLanguage", CurrentLanguage);
    writer.Write("AvailableLanguages", availableLanguages_);
}

void LanguageDataModel::ReadSave(Core::Data::SaveReader& reader) {
    reader.Read("CurrentLanguage", CurrentLanguage);
    reader.Read("AvailableLanguages", availableLanguages_);
}

}  // namespace Models
