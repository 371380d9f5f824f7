#include "ui/manager/TypeNames.hpp"

#include "app/prefabs/PrefabLoaderService.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Core::Ui {

std::string FullTypeName(std::type_index type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    if (status != 0 || !name) return type.name();
    return name.get();
}

std::string SimpleTypeName(std::type_index type) {
    return Services::PrefabLoader::IPrefabLoaderService::SimpleTypeName(FullTypeName(type));
}

}  // namespace Core::Ui
