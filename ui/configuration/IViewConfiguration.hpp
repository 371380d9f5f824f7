#pragma once
// Where the view template of each presenter type lies, and the template itself.

#include "engine/view/TemplateRegistry.hpp"

#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>

namespace Core::Ui::Configurations {

class IViewConfiguration {
public:
    virtual ~IViewConfiguration() = default;

    // The template path of the presenter type; none (after a log line) when the table lacks it.
    virtual std::optional<std::string> GetPath(std::type_index presenterType) const = 0;
    // The template of the presenter type; null when there is no path (nothing is loaded then) or
    // no template is registered at the path (after the registry's error).
    virtual engine::ViewTemplatePtr GetPrefab(std::type_index presenterType) const = 0;

    template <typename TPresenter>
    engine::ViewTemplatePtr GetPrefab() const {
        return GetPrefab(std::type_index(typeid(TPresenter)));
    }
};

}  // namespace Core::Ui::Configurations
