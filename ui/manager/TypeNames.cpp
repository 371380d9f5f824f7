/*
 * Turns a std::type_index into a readable name: the demangled full name, or that name shortened by
 * the prefab loader service.
 */
#include "ui/manager/TypeNames.hpp"

#include "app/prefabs/PrefabLoaderService.hpp"
#include "engine/core/TypeName.hpp"

namespace Core::Ui {

std::string FullTypeName(std::type_index type) { return engine::DemangledNameOf(type.name()); }

std::string SimpleTypeName(std::type_index type) {
    return Services::PrefabLoader::IPrefabLoaderService::SimpleTypeName(FullTypeName(type));
}

}  // namespace Core::Ui
