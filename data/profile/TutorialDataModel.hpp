#pragma once
// The player's tutorial progress: the completed hard (scripted) tutorials, each at most once, the
// one running now, and the soft (data-driven) tutorials met so far, in the order they were made.

#include "data/profile/HardTutorialType.hpp"
#include "data/profile/IDataModel.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Models {

struct SoftTutorialInfo {
    std::string Id;
    int Progress = 0;
    bool Complete = false;
};

class TutorialDataModel final : public IDataModel<TutorialDataModel> {
public:
    using HardTutorialType = Tutorials::HardTutorialType;
    // The progress reported for a soft tutorial without an entry.
    static constexpr int InvalidStep = -1;

    const std::vector<HardTutorialType>& CompletedHardTutorials() const { return completedHard_; }
    std::optional<HardTutorialType> ActiveTutorialType() const { return activeHard_; }

    void StartActiveHardTutorialType(HardTutorialType type) { activeHard_ = type; }
    // Adds the type unless it is there, and clears the running hard tutorial.
    void CompleteHardTutorial(HardTutorialType type);
    bool IsHardTutorialStepComplete(HardTutorialType type) const;
    // True when every hard tutorial type is complete.
    bool IsHardTutorialComplete() const;

    // Makes the entry if there is none.
    void ActivateSoftTutorial(const std::string& id);
    // The entry, or null.
    const SoftTutorialInfo* GetActiveSoftTutorial(std::string_view id) const;
    bool IsSoftTutorialStepActive(std::string_view id) const { return GetActiveSoftTutorial(id) != nullptr; }
    // The entry's progress, or InvalidStep without an entry (no entry is made).
    int GetSoftTutorialProgress(std::string_view id) const;
    void SetSoftTutorialProgress(const std::string& id, int progress);
    void CompleteSoftTutorial(const std::string& id);
    // The entry's completion; makes an empty entry when there is none (and so answers false).
    bool IsSoftTutorialStepComplete(const std::string& id);
    // A new list of all entries, in the order they were made.
    std::vector<SoftTutorialInfo> SoftTutorialSteps() const { return soft_; }

    // Appends the other's completed hard tutorials (those not held yet); soft entries are not
    // taken over.
    void Initialize(const TutorialDataModel& other) override;
    // Empties the completed hard tutorials and the soft entries; the running one stays.
    void Reset() override;

private:
    SoftTutorialInfo& Entry(const std::string& id);

    std::vector<HardTutorialType> completedHard_;
    std::optional<HardTutorialType> activeHard_;
    std::vector<SoftTutorialInfo> soft_;
};

}  // namespace Models
