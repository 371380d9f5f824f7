/*
 * Builds the JSON document of one model and reads it back under strict checks. SaveWriter collects
 * the members into an object. SaveReader looks each member up through Member(), checks its kind
 * and stores it only when it passes. The first problem is kept in error_ and makes Member() return
 * null from then on, so a model can list its reads without a test in between, and the caller asks
 * Failed() afterwards.
 */
#include "app/localdata/SaveFormat.hpp"

#include "engine/core/Log.hpp"

#include <cmath>
#include <limits>

namespace Core::Data {

// ordered_json keeps the order of insertion, so setting the type name here, before any member, is
// what puts it first in the file.
SaveWriter::SaveWriter(std::string_view typeName) : document_(nlohmann::ordered_json::object()) {
    document_[std::string(kTypeMember)] = std::string(typeName);
}

void SaveWriter::Write(std::string_view name, const std::string& value) {
    document_[std::string(name)] = value;
}

// A member left out keeps the constructor's value when read, so the model has to start it as none
// for none to survive a save.
void SaveWriter::Write(std::string_view name, const std::optional<std::string>& value) {
    if (value) document_[std::string(name)] = *value;
}

void SaveWriter::ReportReservedKey(std::string_view member) {
    engine::log::Error("SaveWriter: the key \"$type\" cannot be saved in map {}; entry left out", member);
}

// Only a pointer to the document is kept, so it has to outlive the reader. The result of the check
// can be ignored, because a failure is already recorded in error_.
SaveReader::SaveReader(const nlohmann::json& document, std::string_view declaredTypeName) : document_(&document) {
    CheckObjectType(document, declaredTypeName, {});
}

// Serves the document itself, with `where` empty, and the maps inside it. The names have to match
// exactly: a "Map<String,Int32>" is refused where "Map<String,Int64>" is declared.
bool SaveReader::CheckObjectType(const nlohmann::json& object, std::string_view declared, std::string_view where) {
    if (!object.is_object()) {
        Fail(where, "not an object");
        return false;
    }
    const auto type = object.find(std::string(kTypeMember));
    if (type == object.end()) return true;  // no name: the declared type
    if (!type->is_string()) {
        Fail(where, "\"$type\" is not a text");
        return false;
    }
    const std::string& name = type->get_ref<const std::string&>();
    if (name != declared) {
        Fail(where, "\"$type\" \"" + name + "\" is not " + std::string(declared));
        return false;
    }
    return true;
}

// For member "Volume" and reason "not a number" the text is: member "Volume": not a number. Later
// problems are dropped.
void SaveReader::Fail(std::string_view member, std::string_view reason) {
    if (!error_.empty()) return;
    error_ = member.empty() ? std::string(reason) : "member \"" + std::string(member) + "\": " + std::string(reason);
}

// Null means "leave the value alone", whether the member is absent, is null or follows an earlier
// failure.
const nlohmann::json* SaveReader::Member(std::string_view name) {
    if (Failed() || !document_->is_object()) return nullptr;
    const auto it = document_->find(std::string(name));
    if (it == document_->end() || it->is_null()) return nullptr;
    return &*it;
}

void SaveReader::Read(std::string_view name, std::string& value) {
    const nlohmann::json* member = Member(name);
    if (member) ReadElement(*member, name, value);
}

// Reads into a separate text first, so a member of the wrong kind leaves the optional unchanged.
void SaveReader::Read(std::string_view name, std::optional<std::string>& value) {
    const nlohmann::json* member = Member(name);
    std::string text;
    if (member && ReadElement(*member, name, text)) value = std::move(text);
}

bool SaveReader::ReadScalar(const nlohmann::json& item, std::string_view name, bool& value) {
    if (!item.is_boolean()) {
        Fail(name, "not a bool");
        return false;
    }
    value = item.get<bool>();
    return true;
}

namespace {

// The parser stores 5 as unsigned and -5 as signed. is_number_integer() is true for both, so the
// unsigned test comes first; otherwise a value above the signed 64-bit maximum would turn
// negative. For 32 bits, 3000000000 exceeds 2147483647 and is refused. A number such as 5.0 is a
// float in JSON and fails both tests.
template <typename Int>
bool ReadInteger(const nlohmann::json& item, Int& value) {
    using Limits = std::numeric_limits<Int>;
    if (item.is_number_unsigned()) {
        const auto v = item.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(Limits::max())) return false;
        value = static_cast<Int>(v);
        return true;
    }
    if (item.is_number_integer()) {
        const auto v = item.get<std::int64_t>();
        if (v < Limits::min() || v > Limits::max()) return false;
        value = static_cast<Int>(v);
        return true;
    }
    return false;
}

}  // namespace

bool SaveReader::ReadScalar(const nlohmann::json& item, std::string_view name, std::int32_t& value) {
    if (!ReadInteger(item, value)) {
        Fail(name, "not a 32-bit integer");
        return false;
    }
    return true;
}

bool SaveReader::ReadScalar(const nlohmann::json& item, std::string_view name, std::int64_t& value) {
    if (!ReadInteger(item, value)) {
        Fail(name, "not a 64-bit integer");
        return false;
    }
    return true;
}

// Whole numbers are accepted too, so 3 reads as 3.0.
bool SaveReader::ReadScalar(const nlohmann::json& item, std::string_view name, double& value) {
    if (!item.is_number()) {
        Fail(name, "not a number");
        return false;
    }
    value = item.get<double>();
    return true;
}

bool SaveReader::ReadScalar(const nlohmann::json& item, std::string_view name, float& value) {
    double wide = 0.0;
    if (!ReadScalar(item, name, wide)) return false;
    // Checked before the cast, since converting a double outside the float range is undefined.
    // 1e39 is refused, as the largest float is about 3.4e38, while 0.1 passes and is merely
    // rounded.
    if (std::abs(wide) > static_cast<double>(std::numeric_limits<float>::max())) {
        Fail(name, "beyond the range of a float");
        return false;
    }
    value = static_cast<float>(wide);
    return true;
}

}  // namespace Core::Data
