#pragma once
// Loads view templates by address: given whole, or as a folder + the simple name of a component
// type + ".prefab". The addresses are resolved by a template loader (the asset load service's
// template lookup in the game; the template registry in tests); what it yields is passed on:
// the template, or null after the loader's error line. Caches nothing.

#include "engine/core/TypeName.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/view/TemplateRegistry.hpp"

#include <functional>
#include <string>

namespace Services::PrefabLoader {

using TemplateLoader = std::function<engine::Task<engine::ViewTemplatePtr>(std::string address)>;

class IPrefabLoaderService {
public:
    virtual ~IPrefabLoaderService() = default;

    // The template at `path` + T's simple name + ".prefab" ("UI/Windows/" + "SettingsWindow").
    template <typename T>
    engine::Task<engine::ViewTemplatePtr> GetPrefab(std::string path) {
        return GetPrefab(std::move(path) + SimpleTypeName(engine::TypeName<T>()) + ".prefab");
    }
    // The template at `path` unchanged.
    virtual engine::Task<engine::ViewTemplatePtr> GetPrefab(std::string path) = 0;

    // "UI::Windows::SettingsWindow" -> "SettingsWindow" (template arguments dropped).
    static std::string SimpleTypeName(const std::string& qualified);
};

class PrefabLoaderService final : public IPrefabLoaderService {
public:
    explicit PrefabLoaderService(TemplateLoader loader) : loader_(std::move(loader)) {}

    using IPrefabLoaderService::GetPrefab;
    engine::Task<engine::ViewTemplatePtr> GetPrefab(std::string path) override;

    // A loader answering from a registry at once (the registry must outlive it).
    static TemplateLoader FromRegistry(const engine::TemplateRegistry& registry);

private:
    TemplateLoader loader_;
};

}  // namespace Services::PrefabLoader
