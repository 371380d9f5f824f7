#include "data/economy/NewLevelWindowModel.hpp"

namespace Services::Progression {
namespace {
// Stands in for the new-level window's presenter until the window exists.
struct NewLevelWindowPresenterTag {};
}  // namespace

std::type_index NewLevelWindowType() { return typeid(NewLevelWindowPresenterTag); }

}  // namespace Services::Progression
