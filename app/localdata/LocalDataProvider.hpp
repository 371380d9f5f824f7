#pragma once
// Whole models kept on the device as local JSON files (see SaveFormat.hpp for their form): one
// file per model type in "UserData" under the persistent data folder, named after the type's
// short name plus ".ud", with a one-generation copy of the files in "UserData/Backup".
//
// Saving never leaves a half-written file: the document goes to a temporary file in the same
// folder, is flushed to disk and then renamed over the old file. When a model's file cannot be
// read, its backup copy is read instead before giving up; either way one warning says so.
//
// Everything runs on the main thread, synchronously.

#include "app/localdata/SaveFormat.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Core::Data {

class IDataProvider {
public:
    virtual ~IDataProvider() = default;

    // The stored model of type T, or null: no file (not logged), or neither the file nor its
    // backup copy could be read (one warning "Error while reading model json").
    template <LocalSaveModel T>
    std::unique_ptr<T> GetData() {
        std::unique_ptr<T> result;
        const bool found = ReadDocument(SaveModelTraits<T>::TypeName, [&result](const nlohmann::json& document) {
            SaveReader reader(document, SaveModelTraits<T>::TypeName);
            if (reader.Failed()) return reader.Error();
            auto model = std::make_unique<T>();
            SaveModelTraits<T>::Read(*model, reader);
            if (reader.Failed()) return reader.Error();
            result = std::move(model);
            return std::string();
        });
        return found ? std::move(result) : nullptr;
    }

    // Stores the model as the file of type T. False (with an error logged, and the previous file
    // left as it was) when the file could not be written.
    template <LocalSaveModel T>
    bool PostData(const T& model) {
        SaveWriter writer(SaveModelTraits<T>::TypeName);
        SaveModelTraits<T>::Write(model, writer);
        return WriteDocument(SaveModelTraits<T>::TypeName, writer.Document());
    }

    // Copies the current save files into the backup folder. False (logged) when a copy failed.
    virtual bool BackupSaves() = 0;

protected:
    // Returns an empty text when the document made a model, otherwise why it could not.
    using DocumentReader = std::function<std::string(const nlohmann::json&)>;

    // Reads the file of the type named `fullTypeName` (or its backup) and hands it to `read`;
    // true once `read` accepted one.
    virtual bool ReadDocument(std::string_view fullTypeName, const DocumentReader& read) = 0;
    virtual bool WriteDocument(std::string_view fullTypeName, const nlohmann::ordered_json& document) = 0;
};

class LocalDataProvider final : public IDataProvider {
public:
    explicit LocalDataProvider(std::filesystem::path persistentDataPath);

    bool BackupSaves() override;

    const std::filesystem::path& SaveFolder() const { return saveFolder_; }
    const std::filesystem::path& BackupFolder() const { return backupFolder_; }
    // The file of a type ("Models.Device.LanguageDataModel" -> .../UserData/LanguageDataModel.ud);
    // empty when the type's short name cannot be a file name.
    std::filesystem::path FilePath(std::string_view fullTypeName) const;

protected:
    bool ReadDocument(std::string_view fullTypeName, const DocumentReader& read) override;
    bool WriteDocument(std::string_view fullTypeName, const nlohmann::ordered_json& document) override;

private:
    std::filesystem::path saveFolder_;
    std::filesystem::path backupFolder_;
};

}  // namespace Core::Data
