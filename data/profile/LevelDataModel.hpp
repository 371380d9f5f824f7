#pragma once
// The player's level and experience as the backend decides them. ModelChangedEvent is fired by
// SetLevel and SetExperience only.

#include "data/profile/IDataModel.hpp"
#include "engine/core/Event.hpp"

namespace Models {

class ILevelModel {
public:
    virtual ~ILevelModel() = default;
    engine::Event<> ModelChangedEvent;

    virtual int Level() const = 0;
    virtual int Experience() const = 0;
    // Total experience at which the current level began.
    virtual int CurrentLevelExperience() const = 0;
    // Total experience at which the next level begins.
    virtual int NextLevelExperience() const = 0;
    virtual void SetLevel(int level) = 0;
    virtual void SetExperience(int experience) = 0;
    virtual void SetCurrentLevelExperience(int experience) = 0;
    virtual void SetNextLevelExperience(int experience) = 0;
};

class LevelDataModel final : public ILevelModel, public IDataModel<LevelDataModel> {
public:
    LevelDataModel() = default;
    LevelDataModel(int level, int experience, int currentLevelExperience, int nextLevelExperience)
        : level_(level), experience_(experience), currentLevelExperience_(currentLevelExperience),
          nextLevelExperience_(nextLevelExperience) {}

    int Level() const override { return level_; }
    int Experience() const override { return experience_; }
    int CurrentLevelExperience() const override { return currentLevelExperience_; }
    int NextLevelExperience() const override { return nextLevelExperience_; }
    void SetLevel(int level) override;
    void SetExperience(int experience) override;
    void SetCurrentLevelExperience(int experience) override { currentLevelExperience_ = experience; }
    void SetNextLevelExperience(int experience) override { nextLevelExperience_ = experience; }

    // Copies the four numbers, without an event.
    void Initialize(const LevelDataModel& other) override;
    // Does nothing.
    void Reset() override {}

private:
    int level_ = 1;
    int experience_ = 0;
    int currentLevelExperience_ = 0;
    int nextLevelExperience_ = 0;
};

}  // namespace Models
