/*
 * Keeps the presenter's header out of the model's header by naming its type here.
 */
#include "data/economy/NewLevelWindowModel.hpp"

#include "ui/windows/newlevel/NewLevelWindowPresenter.hpp"

namespace Services::Progression {

std::type_index NewLevelWindowType() { return typeid(UI::Windows::NewLevelWindowPresenter); }

}  // namespace Services::Progression
