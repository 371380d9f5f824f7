/*
 * Turns a type name into the last part of a template address and passes addresses on to the
 * configured loader.
 */
#include "app/prefabs/PrefabLoaderService.hpp"

#include "engine/core/Log.hpp"

namespace Services::PrefabLoader {

std::string IPrefabLoaderService::SimpleTypeName(const std::string& qualified) {
    // The template arguments go first, so that a "::" inside them is not taken for the last one:
    // "A::Box<B::C>" becomes "A::Box", then "Box".
    std::string name = qualified.substr(0, qualified.find('<'));
    const std::size_t colons = name.rfind("::");
    if (colons != std::string::npos) name = name.substr(colons + 2);
    return name;
}

engine::Task<engine::ViewTemplatePtr> PrefabLoaderService::GetPrefab(std::string path) {
    if (!loader_) {
        engine::log::Error("PrefabLoaderService: no template loader; cannot load '{}'", path);
        // Already completed with null, so callers can await it like a real load.
        return engine::FromResult<engine::ViewTemplatePtr>(nullptr);
    }
    return loader_(std::move(path));
}

TemplateLoader PrefabLoaderService::FromRegistry(const engine::TemplateRegistry& registry) {
    const engine::TemplateRegistry* source = &registry;
    return [source](std::string address) { return engine::FromResult<engine::ViewTemplatePtr>(source->Find(address)); };
}

}  // namespace Services::PrefabLoader
