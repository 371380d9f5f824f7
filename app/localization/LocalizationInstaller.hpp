#pragma once
// Binds the translated texts for the whole run: the package (its tables read from the text
// assets, the remembered language made active at once) and LocalizationService under
// ILocalizationService and itself. Needs engine::AssetLoader, engine::IPreferences,
// engine::SignalBus and ConfigsData::ConfigurationProvider in the same container or a parent.
// `recorder` makes, from the container, the function that writes CurrentLanguage of the
// player's language data model.

#include "app/localization/LocalizationService.hpp"
#include "engine/di/Container.hpp"

#include <functional>

namespace Installers {

using LanguageRecorderFactory =
    std::function<Services::Localization::LocalizationService::LanguageRecorder(engine::di::Container&)>;

void InstallLocalization(engine::di::Container& container, LanguageRecorderFactory recorder);

}  // namespace Installers
