#pragma once
// Bindings for the local save files and the id generator, for the installers that own them: the
// root installer binds the id generator, the user-profile installer the data provider.

#include "engine/di/Container.hpp"

#include <filesystem>

namespace Installers {

// IGuidGenerator as GuidGenerator, single.
void BindGuidGenerator(engine::di::Container& container);

// IDataProvider as LocalDataProvider over `persistentDataPath` (the --data-dir folder), single.
void BindLocalDataProvider(engine::di::Container& container, std::filesystem::path persistentDataPath);

}  // namespace Installers
