#pragma once
// The view table: for every presenter class the path of its view template. Rows are keyed by the
// presenter's class name (without namespaces), so a window's presenter finds its row as soon as
// it exists, and its feature registers the template under the row's path; SetPath adds or
// overrides a row for one exact type. The templates are the application's built-in ones, taken
// synchronously from the template registry.

#include "ui/configuration/IViewConfiguration.hpp"

#include <map>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

namespace UI {

class ViewConfiguration final : public ::Core::Ui::Configurations::IViewConfiguration {
public:
    explicit ViewConfiguration(const engine::TemplateRegistry& templates);

    std::optional<std::string> GetPath(std::type_index presenterType) const override;
    engine::ViewTemplatePtr GetPrefab(std::type_index presenterType) const override;
    using IViewConfiguration::GetPrefab;

    // A row for exactly this type, taking precedence over the row of its class name.
    void SetPath(std::type_index presenterType, std::string path);

    // The built-in rows: presenter class name -> template path.
    const std::map<std::string, std::string, std::less<>>& Rows() const { return _viewPaths; }

private:
    const engine::TemplateRegistry& templates_;
    std::map<std::string, std::string, std::less<>> _viewPaths;
    std::unordered_map<std::type_index, std::string> exactPaths_;
};

}  // namespace UI
