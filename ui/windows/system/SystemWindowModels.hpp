#pragma once
// The models of the system windows. Four of them carry nothing; the in-game loading window's
// model carries the loading steps its opener made for this one refresh.

#include "app/loading/LoadingStep.hpp"
#include "ui/handlers/WindowRequests.hpp"
#include "ui/presenters/IModel.hpp"

#include <memory>
#include <utility>
#include <vector>

namespace UI::Windows {

class NoInternetWindowModel final : public ::Core::Ui::Models::IModel {};
class NetworkErrorWindowModel final : public ::Core::Ui::Models::IModel {};
class UpdateRequiredWindowModel final : public ::Core::Ui::Models::IModel {};
// QuitGameWindowModel lives with the window requests (ui/handlers/WindowRequests.hpp).

class InGameLoadingWindowModel final : public ::Core::Ui::Models::IModel {
public:
    InGameLoadingWindowModel() = default;
    explicit InGameLoadingWindowModel(std::vector<std::shared_ptr<::Core::Loading::ILoadingStep>> loadingSteps)
        : LoadingSteps(std::move(loadingSteps)) {}

    std::vector<std::shared_ptr<::Core::Loading::ILoadingStep>> LoadingSteps;
};

}  // namespace UI::Windows
