#pragma once
// The device settings, kept on the device (local save files, one per model, members saved under
// their own names) and not on the backend: the language, haptics and the audio channels.

#include "app/localdata/SaveFormat.hpp"
#include "data/profile/IDataModel.hpp"

#include <string>
#include <vector>

namespace Models {

class LanguageDataModel final : public IDataModel<LanguageDataModel> {
public:
    static constexpr std::string_view SaveTypeName = "Models.Device.LanguageDataModel";

    LanguageDataModel() = default;
    LanguageDataModel(std::string currentLanguage, std::vector<std::string> availableLanguages)
        : CurrentLanguage(std::move(currentLanguage)), availableLanguages_(std::move(availableLanguages)) {}

    std::string CurrentLanguage;
    const std::vector<std::string>& AvailableLanguages() const { return availableLanguages_; }

    void Initialize(const LanguageDataModel& other) override;
    // Clears CurrentLanguage (the local load that follows sets it again).
    void Reset() override { CurrentLanguage.clear(); }

    void WriteSave(Core::Data::SaveWriter& writer) const;
    void ReadSave(Core::Data::SaveReader& reader);

private:
    std::vector<std::string> availableLanguages_;
};

class VibrationDataModel final : public IDataModel<VibrationDataModel> {
public:
    static constexpr std::string_view SaveTypeName = "Models.Device.VibrationDataModel";

    bool IsVibrationActive = false;

    void Initialize(const VibrationDataModel& other) override { IsVibrationActive = other.IsVibrationActive; }
    // Changes nothing.
    void Reset() override {}

    void WriteSave(Core::Data::SaveWriter& writer) const { writer.Write("IsVibrationActive", IsVibrationActive); }
    void ReadSave(Core::Data::SaveReader& reader) { reader.Read("IsVibrationActive", IsVibrationActive); }
};

class AudioDataModel final : public IDataModel<AudioDataModel> {
public:
    static constexpr std::string_view SaveTypeName = "Models.Device.AudioDataModel";

    bool IsSoundActive = false;
    bool IsMusicActive = false;

    void Initialize(const AudioDataModel& other) override {
        IsSoundActive = other.IsSoundActive;
        IsMusicActive = other.IsMusicActive;
    }
    // Music on, sound unchanged.
    void Reset() override { IsMusicActive = true; }

    void WriteSave(Core::Data::SaveWriter& writer) const {
        writer.Write("IsSoundActive", IsSoundActive);
        writer.Write("IsMusicActive", IsMusicActive);
    }
    void ReadSave(Core::Data::SaveReader& reader) {
        reader.Read("IsSoundActive", IsSoundActive);
        reader.Read("IsMusicActive", IsMusicActive);
    }
};

}  // namespace Models
