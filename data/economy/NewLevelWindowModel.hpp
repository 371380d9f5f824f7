#pragma once
// What the new-level window needs to be opened: the window's presenter type and its model.
//
// The window itself belongs to the UI; NewLevelWindowType() names its presenter.

#include "ui/presenters/IModel.hpp"

#include <string>
#include <typeindex>
#include <utility>

namespace Services::Progression {

class NewLevelWindowModel final : public ::Core::Ui::Models::IModel {
public:
    NewLevelWindowModel(int level, std::string rewardsId) : Level(level), RewardsId(std::move(rewardsId)) {}

    int Level = 0;
    // The reward of the new level; empty when it has none.
    std::string RewardsId;
};

// The presenter type of the new-level window.
std::type_index NewLevelWindowType();

}  // namespace Services::Progression
