/*
 * Builds view objects from templates held in a map by path. A request is normalized, looked up and
 * passed to the template, which creates an empty object named after the path's last part and lets
 * the builder fill it in. Components added by the builder wait for their creation hooks until the
 * build scope closes. Failures are logged and come back as null or false, so builder exceptions do
 * not reach the caller.
 */
#include "engine/view/TemplateRegistry.hpp"

#include "engine/core/Log.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

#include <exception>

namespace engine {

namespace {
std::string LastPart(std::string_view path) {
    // "UI/Windows/SettingsWindow" gives "SettingsWindow"; a path without a slash is returned
    // whole, and one ending in a slash gives an empty name.
    const std::size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}
}  // namespace

ViewObject* ViewTemplate::Build(ViewObject& root) const {
    // Taken before the builder runs, because the builder may destroy its own root, and `root`
    // would then dangle.
    const ViewHandle handle = root.Handle();
    // The scope ends after a failed object is gone, so no hook runs on a half-built one.
    ViewBuildScope scope;
    try {
        builder_(root);
    } catch (const std::exception& error) {
        log::Error("TemplateRegistry: building '{}' failed: {}", path_, error.what());
        // The handle yields null if the builder had already destroyed the object, so it is not
        // freed twice.
        if (ViewObject* object = handle.Get()) object->DestroyImmediate();
        return nullptr;
    } catch (...) {
        log::Error("TemplateRegistry: building '{}' failed", path_);
        if (ViewObject* object = handle.Get()) object->DestroyImmediate();
        return nullptr;
    }
    return handle.Get();
}

ViewObject* ViewTemplate::Instantiate(ViewObject& parent) const {
    if (parent.IsDestroyed()) {
        log::Error("TemplateRegistry: cannot instantiate '{}' under the destroyed '{}'", path_, parent.Name());
        return nullptr;
    }
    return Build(parent.CreateChild(LastPart(path_)));
}

ViewObject* ViewTemplate::Instantiate(ViewTree& tree) const { return Build(tree.CreateRoot(LastPart(path_))); }

std::string_view TemplateRegistry::Normalize(std::string_view path) {
    constexpr std::string_view suffix = ".prefab";
    // One suffix is removed, matching case: "A.prefab.prefab" becomes "A.prefab".
    if (path.ends_with(suffix)) path.remove_suffix(suffix.size());
    return path;
}

bool TemplateRegistry::Register(std::string path, ViewTemplate::Builder builder) {
    const std::string key(Normalize(path));
    // Tested after normalizing, so a path of just ".prefab" counts as empty too.
    if (key.empty() || !builder) {
        log::Error("TemplateRegistry: refused a template with an empty path or builder ('{}')", path);
        return false;
    }
    if (templates_.contains(key)) {
        log::Error("TemplateRegistry: a template is already registered at '{}'", key);
        return false;
    }
    templates_.emplace(key, std::make_shared<const ViewTemplate>(key, std::move(builder)));
    return true;
}

bool TemplateRegistry::Contains(std::string_view path) const {
    return templates_.contains(std::string(Normalize(path)));
}

ViewTemplatePtr TemplateRegistry::Find(std::string_view path) const {
    const auto it = templates_.find(std::string(Normalize(path)));
    if (it == templates_.end()) {
        log::Error("TemplateRegistry: no template at '{}'", path);
        return nullptr;
    }
    return it->second;
}

ViewObject* TemplateRegistry::Instantiate(std::string_view path, ViewObject& parent) const {
    // This local share keeps the template alive while its builder runs.
    const ViewTemplatePtr found = Find(path);
    return found ? found->Instantiate(parent) : nullptr;
}

ViewObject* TemplateRegistry::Instantiate(std::string_view path, ViewTree& tree) const {
    const ViewTemplatePtr found = Find(path);
    return found ? found->Instantiate(tree) : nullptr;
}

ViewObject* TemplateRegistry::Instantiate(std::string_view path, ViewObject* parent) const {
    if (parent == nullptr) {
        log::Error("TemplateRegistry: instantiating '{}' needs a parent or a tree", path);
        return nullptr;
    }
    return Instantiate(path, *parent);
}

}  // namespace engine
