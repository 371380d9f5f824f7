#pragma once
// The JSON form of models kept in local save files, written and read member by member (C++ has
// no reflection, so each saved model lists its members once for writing and once for reading).
//
// Written form: one compact JSON object per model. Every object (the model and any map inside it)
// carries "$type" first, naming its type: the model by its full name (for example
// "Models.Device.LanguageDataModel"), a map as "Map<String,Boolean>" and the like. Members holding
// their type's default value (false, 0, none) are left out; texts, lists and maps are always
// written. On reading, an absent (or null) member keeps the value the model's constructor gave it,
// unknown members are skipped, and a member of the wrong kind makes the whole document unreadable.
//
// "$type" is never used to choose what to build: each declared type accepts exactly the name it
// writes (a closed registry of one), and a document naming anything else is refused.
//
// A model takes part by declaring
//     static constexpr std::string_view SaveTypeName = "Models.Device.LanguageDataModel";
//     void WriteSave(Core::Data::SaveWriter& writer) const;   // writer.Write("IsSoundActive", ...)
//     void ReadSave(Core::Data::SaveReader& reader);          // reader.Read("IsSoundActive", ...)
// or by specialising Core::Data::SaveModelTraits<Model> with the same three members.

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Core::Data {

inline constexpr std::string_view kTypeMember = "$type";

// The plain values a saved member may hold, and the names they carry inside "$type" texts.
template <typename V>
concept SaveScalar = std::same_as<V, bool> || std::same_as<V, std::int32_t> || std::same_as<V, std::int64_t> ||
                     std::same_as<V, float> || std::same_as<V, double>;

template <typename V>
concept SaveElement = SaveScalar<V> || std::same_as<V, std::string>;

template <SaveElement V>
constexpr std::string_view SaveValueName() {
    if constexpr (std::same_as<V, bool>) return "Boolean";
    else if constexpr (std::same_as<V, std::int32_t>) return "Int32";
    else if constexpr (std::same_as<V, std::int64_t>) return "Int64";
    else if constexpr (std::same_as<V, float>) return "Single";
    else if constexpr (std::same_as<V, double>) return "Double";
    else return "String";
}

// "$type" of a map from text to V: "Map<String,Boolean>".
template <SaveElement V>
std::string MapTypeName() {
    return "Map<String," + std::string(SaveValueName<V>()) + ">";
}

class SaveWriter {
public:
    explicit SaveWriter(std::string_view typeName);

    // Left out when equal to the type's default (false, 0).
    template <SaveScalar V>
    void Write(std::string_view name, V value) {
        if (value != V{}) document_[std::string(name)] = value;
    }
    // Always written, an empty text too.
    void Write(std::string_view name, const std::string& value);
    // Left out when none.
    void Write(std::string_view name, const std::optional<std::string>& value);
    void Write(std::string_view name, const char* value) = delete;  // would silently become a bool

    template <SaveElement V>
    void Write(std::string_view name, const std::vector<V>& values) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const V& value : values) list.push_back(value);
        document_[std::string(name)] = std::move(list);
    }

    // An entry whose key is "$type" cannot be stored; it is logged and left out.
    template <SaveElement V>
    void Write(std::string_view name, const std::map<std::string, V>& values) {
        nlohmann::ordered_json map = nlohmann::ordered_json::object();
        map[std::string(kTypeMember)] = MapTypeName<V>();
        for (const auto& [key, value] : values) {
            if (key == kTypeMember) {
                ReportReservedKey(name);
                continue;
            }
            map[key] = value;
        }
        document_[std::string(name)] = std::move(map);
    }

    const nlohmann::ordered_json& Document() const { return document_; }

private:
    static void ReportReservedKey(std::string_view member);

    nlohmann::ordered_json document_;
};

class SaveReader {
public:
    // Checks that `document` is an object whose "$type", when present, is `declaredTypeName`.
    SaveReader(const nlohmann::json& document, std::string_view declaredTypeName);

    template <SaveScalar V>
    void Read(std::string_view name, V& value) {
        if (const nlohmann::json* member = Member(name)) ReadScalar(*member, name, value);
    }
    void Read(std::string_view name, std::string& value);
    void Read(std::string_view name, std::optional<std::string>& value);

    template <SaveElement V>
    void Read(std::string_view name, std::vector<V>& values) {
        const nlohmann::json* member = Member(name);
        if (!member) return;
        if (!member->is_array()) return Fail(name, "not a list");
        std::vector<V> read;
        read.reserve(member->size());
        for (const nlohmann::json& item : *member) {
            V value{};
            if (!ReadElement(item, name, value)) return;
            read.push_back(std::move(value));
        }
        values = std::move(read);
    }

    template <SaveElement V>
    void Read(std::string_view name, std::map<std::string, V>& values) {
        const nlohmann::json* member = Member(name);
        if (!member) return;
        if (!CheckObjectType(*member, MapTypeName<V>(), name)) return;
        std::map<std::string, V> read;
        for (const auto& [key, item] : member->items()) {
            if (key == kTypeMember) continue;
            V value{};
            if (!ReadElement(item, name, value)) return;
            read.emplace(key, std::move(value));
        }
        values = std::move(read);
    }

    bool Failed() const { return !error_.empty(); }
    // Why the document cannot be read (the first problem found); empty when it can.
    const std::string& Error() const { return error_; }

private:
    const nlohmann::json* Member(std::string_view name);
    bool CheckObjectType(const nlohmann::json& object, std::string_view declared, std::string_view where);
    void Fail(std::string_view member, std::string_view reason);

    template <SaveElement V>
    bool ReadElement(const nlohmann::json& item, std::string_view name, V& value) {
        if constexpr (std::same_as<V, std::string>) {
            if (!item.is_string()) {
                Fail(name, "not a text");
                return false;
            }
            value = item.get<std::string>();
            return true;
        } else {
            return ReadScalar(item, name, value);
        }
    }

    bool ReadScalar(const nlohmann::json& item, std::string_view name, bool& value);
    bool ReadScalar(const nlohmann::json& item, std::string_view name, std::int32_t& value);
    bool ReadScalar(const nlohmann::json& item, std::string_view name, std::int64_t& value);
    bool ReadScalar(const nlohmann::json& item, std::string_view name, float& value);
    bool ReadScalar(const nlohmann::json& item, std::string_view name, double& value);

    const nlohmann::json* document_ = nullptr;
    std::string error_;
};

// How a model type is saved; by default it asks the model itself (see the top of this file).
template <typename T>
struct SaveModelTraits {
    static constexpr std::string_view TypeName = T::SaveTypeName;
    static void Write(const T& model, SaveWriter& writer) { model.WriteSave(writer); }
    static void Read(T& model, SaveReader& reader) { model.ReadSave(reader); }
};

template <typename T>
concept LocalSaveModel = std::default_initializable<T> && requires(const T& model, T& target, SaveWriter& writer,
                                                                   SaveReader& reader) {
    { SaveModelTraits<T>::TypeName } -> std::convertible_to<std::string_view>;
    SaveModelTraits<T>::Write(model, writer);
    SaveModelTraits<T>::Read(target, reader);
};

}  // namespace Core::Data
