/*
 * Moves the device settings between the shared profile, the local data provider and the audio
 * channels. CreateUserHandler writes defaults into the profile, LocalLoadHandler fills each model
 * from the provider or from those defaults, and SaveHandler posts the models back. SaveHandler
 * reacts only between Initialize and Dispose, and saves only from the signal that loading has
 * finished until the next one that loading starts.
 */
#include "app/handlers/ProfileHandlers.hpp"

#include "app/signals/AppSignals.hpp"
#include "engine/core/Log.hpp"

namespace Handlers {

// ---- CreateUserHandler ----

void CreateUserHandler::CreateUserData() {
    engine::log::Info("CreateUserHandler: Create User Data.");
    Models::Workers::WorkersDataModel workers;
    profile_.WorkersModel.Initialize(workers);
    CreateLanguageData();
    CreateVibrationData();
    CreateAudioData();
}

void CreateUserHandler::CreateLanguageData() {
    engine::log::Info("CreateUserHandler: Create Language Data.");
    Models::LanguageDataModel language(localization_.GetDefaultLanguageKey(), localization_.GetAvailableLanguages());
    profile_.LanguageDataModel.Initialize(language);
    // Reads the language back from the profile, so the model must be initialized first.
    localization_.SetLanguage(profile_.LanguageDataModel.CurrentLanguage, true, false);
}

void CreateUserHandler::CreateVibrationData() {
    engine::log::Info("CreateUserHandler: Create Vibration Data.");
    profile_.VibrationDataModel.IsVibrationActive = true;
}

void CreateUserHandler::CreateAudioData() {
    engine::log::Info("CreateUserHandler: Create {}", "AudioDataModel");
    profile_.AudioDataModel.IsSoundActive = true;
    profile_.AudioDataModel.IsMusicActive = true;
}

// ---- LocalLoadHandler ----

namespace {

// Leaves the target untouched and returns false when the provider has no such model; the caller
// must then fill in the defaults.
template <typename Model>
bool LoadInto(Core::Data::IDataProvider& data, Model& target, const char* typeName) {
    if (auto loaded = data.GetData<Model>()) {
        target.Initialize(*loaded);
        return true;
    }
    engine::log::Info("Loaded model {} is null, create new user", typeName);
    return false;
}

}  // namespace

void LocalLoadHandler::Load() {
    engine::log::Info("LocalLoadHandler: Load Local User Data.");
    // Each setting falls back on its own, so a missing audio model does not reset a loaded
    // language.
    if (!LoadInto(data_, profile_.LanguageDataModel, "LanguageDataModel")) defaults_.CreateLanguageData();
    if (!LoadInto(data_, profile_.VibrationDataModel, "VibrationDataModel")) defaults_.CreateVibrationData();
    if (!LoadInto(data_, profile_.AudioDataModel, "AudioDataModel")) defaults_.CreateAudioData();
    // Comes after the audio model is settled, so the channels follow either the loaded values or
    // the defaults.
    audio_.SetEnable(ChannelType::Music, profile_.AudioDataModel.IsMusicActive);
    audio_.SetEnable(ChannelType::Sound, profile_.AudioDataModel.IsSoundActive);
}

// ---- SaveHandler ----

SaveHandler::SaveHandler(Core::IMonoEvents& monoEvents, engine::SignalBus& signalBus, Core::Data::IDataProvider& data,
                         Models::UserProfileModel& profile, RealtimeSource realtime)
    : monoEvents_(monoEvents), signalBus_(signalBus), data_(data), profile_(profile), realtime_(std::move(realtime)) {}

// The subscribed callbacks capture `this`, so they must be gone before the members are. Dispose
// does nothing the second time, so calling it earlier is fine.
SaveHandler::~SaveHandler() { Dispose(); }

void SaveHandler::Initialize() {
    // A second call would subscribe the callbacks twice and overwrite the ids that Dispose needs.
    if (subscribed_) return;
    subscribed_ = true;
    connections_.push_back(signalBus_.Connect<Signals::StartLoadingSignal>([this] { mapReady_ = false; }));
    connections_.push_back(signalBus_.Connect<Signals::LocalData::InitialLoadingFinishedSignal>([this] {
        mapReady_ = true;
        nextSave_ = realtime_() + kSaveIntervalSeconds;
    }));
    focusId_ = monoEvents_.ApplicationFocusEvent().Subscribe([this](bool focused) { OnFocus(focused); });
    updateId_ = monoEvents_.UpdateEvent().Subscribe([this] { OnUpdate(); });
}

void SaveHandler::Dispose() {
    if (!subscribed_) return;
    subscribed_ = false;
    connections_.clear();
    monoEvents_.ApplicationFocusEvent().Unsubscribe(focusId_);
    monoEvents_.UpdateEvent().Unsubscribe(updateId_);
}

bool SaveHandler::IsReadyToSave() const { return mapReady_; }

SaveHandler::Settings SaveHandler::CurrentSettings() const {
    // Filled by position: the order must match the members of Settings, as swapped switches would
    // still compile.
    return {profile_.LanguageDataModel.CurrentLanguage, profile_.VibrationDataModel.IsVibrationActive,
            profile_.AudioDataModel.IsSoundActive, profile_.AudioDataModel.IsMusicActive};
}

void SaveHandler::OnUpdate() {
    if (!IsReadyToSave()) return;
    const double now = realtime_();
    // A changed setting is written at once (a language chosen, a switch flipped), so that it
    // survives even when the application ends without losing focus first.
    const bool changed = !saved_ || !(*saved_ == CurrentSettings());
    // Until the first save `saved_` is empty, so the first update after loading saves at once. A
    // save here at 100 s sets the next timed one past 160 s; a change at 130 s saves and moves it
    // past 190 s. Saves on lost focus do not move it.
    if (now > nextSave_ || changed) {
        nextSave_ = now + kSaveIntervalSeconds;
        Save();
    }
}

void SaveHandler::OnFocus(bool focused) {
    if (!focused && IsReadyToSave()) Save();
}

void SaveHandler::Save() {
    data_.BackupSaves();
    engine::log::Info("SaveHandler: Save Local User Data.");
    data_.PostData(profile_.LanguageDataModel);
    data_.PostData(profile_.VibrationDataModel);
    data_.PostData(profile_.AudioDataModel);
    // Taken last, so if a post throws, `saved_` still describes the save before.
    saved_ = CurrentSettings();
}

}  // namespace Handlers
