#pragma once
// A configuration loaded from the sample fixture files, with files replaced or removed per test.

#include "data/config/ConfigurationProvider.hpp"
#include "data/titledata/TitleDataProvider.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace configtest {

inline std::filesystem::path SampleDir() { return testsupport::SourceDir() / "tests/data/fixtures/sample"; }

// Title data client that answers from a prepared result, at once or when told.
class FakeTitleDataClient final : public TitleData::ITitleDataClientApi {
public:
    void GetTitleDataModel(std::function<void(const nlohmann::json&)> success,
                           std::function<void(const std::string&)> fail) override {
        ++requests;
        pendingSuccess = std::move(success);
        pendingFail = std::move(fail);
    }
    void Answer(const nlohmann::json& result) {
        auto success = std::move(pendingSuccess);
        pendingFail = nullptr;
        success(result);
    }
    void Fail(const std::string& message) {
        auto fail = std::move(pendingFail);
        pendingSuccess = nullptr;
        fail(message);
    }
    int requests = 0;
    std::function<void(const nlohmann::json&)> pendingSuccess;
    std::function<void(const std::string&)> pendingFail;
};

class SampleConfigs {
public:
    SampleConfigs() : source(assetsDir.Path()), titleData(client), provider(source, dataDir.Path(), &titleData, 0.0) {
        for (const auto& entry : std::filesystem::directory_iterator(SampleDir()))
            std::filesystem::copy_file(entry.path(), assetsDir.Path() / entry.path().filename());
    }

    void Write(const std::string& fileName, const std::string& text) {
        testsupport::WriteFile(assetsDir.Path() / fileName, text);
    }
    void Remove(const std::string& fileName) { std::filesystem::remove(assetsDir.Path() / fileName); }
    std::string Read(const std::string& fileName) const { return testsupport::ReadFile(assetsDir.Path() / fileName); }

    // Runs LoadConfigs to its end (the folder source and a zero delay finish at once).
    bool Load() {
        auto task = provider.LoadConfigs();
        task.Start();
        EXPECT_TRUE(task.IsDone());
        return task.IsDone() && task.Result();
    }

    // Stores title data as if the backend had sent `json` as its "titleDataModel".
    void SetTitleData(const nlohmann::json& json) {
        auto model = Data::Json::ReadJson<TitleData::TitleDataModel>(json, "titleDataModel");
        ASSERT_TRUE(model) << model.error();
        titleData.SetModel(std::move(*model));
    }
    // The sample's file text as JSON (for title data built from the same files).
    nlohmann::json Json(const std::string& fileName) const { return nlohmann::json::parse(Read(fileName)); }

    testsupport::TempDir assetsDir;
    testsupport::TempDir dataDir;
    ConfigsData::FolderConfigSource source;
    FakeTitleDataClient client;
    TitleData::TitleDataProvider titleData;
    ConfigsData::ConfigurationProvider provider;
};

}  // namespace configtest
