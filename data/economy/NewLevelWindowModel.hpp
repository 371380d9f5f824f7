#pragma once
// What the new-level window needs to be opened: the window's presenter type and its model.
//
// The window itself belongs to the UI; until it exists NewLevelWindowType() answers a stand-in
// tag type (NewLevelWindowModel.cpp is the one place to point it at the real presenter), and the
// base of window models is defined here.

#include <string>
#include <typeindex>
#include <utility>

namespace Core::Ui::Models {

// The marker base of every window model; a window request carries its model as IModel.
class IModel {
public:
    virtual ~IModel() = default;
};

}  // namespace Core::Ui::Models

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
