// The client's profile fill: any bytes as the "getUserProfile" answer are read into the wire
// models and filled into the player's models, or refused with an error; nothing crashes.
#include "app/loading/ProfileFill.hpp"
#include "app/time/ITimeProvider.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/json/JsonReader.hpp"
#include "data/titledata/TitleDataProvider.hpp"
#include "tests/support/PlayerProfile.hpp"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <string_view>

namespace {

class NoConfigs final : public ConfigsData::IConfigSource {
public:
    engine::Task<ConfigsData::ConfigAssetsResult> LoadConfigAssets() override { co_return std::vector<ConfigsData::ConfigAsset>{}; }
};

class NoTitleData final : public TitleData::ITitleDataClientApi {
public:
    void GetTitleDataModel(std::function<void(const nlohmann::json&)>, std::function<void(const std::string&)>) override {}
};

class FixedTime final : public Core::Services::ITimeProvider {
public:
    Core::DateTime CurrentTime() const override { return Core::DateTime::Parse("2024-03-01T10:00:00Z").value(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static NoConfigs source;
    static ConfigsData::ConfigurationProvider configs(source, std::filesystem::temp_directory_path(), nullptr, 0.0);
    static NoTitleData titleClient;
    static TitleData::TitleDataProvider titleData(titleClient);
    static FixedTime time;

    const auto answer = Data::Json::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size), "profile");
    if (!answer) return 0;
    ClientApi::Models::UserProfileResponse response;
    try {
        from_json(*answer, response);
    } catch (const std::exception&) {
        return 0;  // the client reports an unreadable answer as a failed call
    }
    testsupport::PlayerProfile player;
    Core::Loading::UserProfileFill fill({player.model, configs, titleData, time});
    fill.FillAll(response.Model);
    return 0;
}
