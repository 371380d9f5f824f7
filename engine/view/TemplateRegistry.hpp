#pragma once
// View templates: builders registered under the template path that the game asks for
// ("UI/Windows/SettingsWindow"; a trailing ".prefab" in a request is ignored). Instantiating a
// template makes a new object named after the path's last part under the given parent (or as a
// root of a tree) and runs the builder on it inside a ViewBuildScope, so the components' creation
// hooks run once the whole object is built. A builder that throws leaves nothing behind.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class ViewObject;
class ViewTree;

class ViewTemplate {
public:
    using Builder = std::function<void(ViewObject& root)>;

    ViewTemplate(std::string path, Builder builder) : path_(std::move(path)), builder_(std::move(builder)) {}

    const std::string& Path() const { return path_; }
    // The new object, or null after an error log.
    ViewObject* Instantiate(ViewObject& parent) const;
    ViewObject* Instantiate(ViewTree& tree) const;

private:
    ViewObject* Build(ViewObject& root) const;

    std::string path_;
    Builder builder_;
};

using ViewTemplatePtr = std::shared_ptr<const ViewTemplate>;

class TemplateRegistry {
public:
    // False, with an error, for an empty path, an empty builder or a path already registered.
    bool Register(std::string path, ViewTemplate::Builder builder);
    bool Contains(std::string_view path) const;

    // The template, or null after the error "TemplateRegistry: no template at '<path>'".
    ViewTemplatePtr Find(std::string_view path) const;

    // The new object, or null after an error log.
    ViewObject* Instantiate(std::string_view path, ViewObject& parent) const;
    ViewObject* Instantiate(std::string_view path, ViewTree& tree) const;
    // `parent` may be null only with a tree (see above); null parent here is an error.
    ViewObject* Instantiate(std::string_view path, ViewObject* parent) const;

    // "UI/Windows/SettingsWindow.prefab" -> "UI/Windows/SettingsWindow".
    static std::string_view Normalize(std::string_view path);

private:
    std::unordered_map<std::string, ViewTemplatePtr> templates_;
};

}  // namespace engine
