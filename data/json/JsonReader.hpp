#pragma once
// The JSON mapping layer: reads design files and backend documents into record classes.
//
// A record lists its members once, in a Describe function:
//
//     void MapData::Describe(Data::Json::JsonReader& r) {
//         r.Member("MinX", MinX);
//         r.Required("Cells", Cells);      // a file without it is malformed
//     }
//
// Rules (the same for every file and document):
// - A member is matched by its exact name first, then by the name ignoring ASCII letter case
//   ("questElements" fills "QuestElements").
// - An absent member keeps the value the record was constructed with; a null member keeps it too
//   for texts, lists, maps, records and optional values. A null entry of a list is an error.
//   Members the record does not list are skipped.
// - Numbers: int members take whole JSON numbers in range; float/double members take any number.
//   Enumerations are numbers (a registered value name is accepted as well, see EnumNames).
// - Lists are JSON arrays; {"$type": ..., "$values": [...]} is read as the same list.
// - Date-times are ISO 8601 texts (Core::DateTime::Parse).
// - Polymorphic members (std::shared_ptr<Base> where PolymorphicKinds<Base> is specialised) are
//   read through the closed registry of the kinds Base allows: the discriminator ("$type" unless
//   the registry says otherwise) names the kind as "Namespace.Class, Module" or "Namespace.Class".
//   A name outside the registry is an error; nothing is ever built by name in general. On other
//   objects a "$type" member selects nothing and is skipped.
// - Every failure stops the read with one message naming the document and the member path:
//   "MapData.json: Cells[3].crd.X: expected a number".

#include "app/time/DateTime.hpp"

#include <nlohmann/json.hpp>
#include <tl/expected.hpp>

#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Data::Json {

// Raised inside a read and turned into the error text by ReadInto / ReadJson; it never leaves
// the mapping layer's entry points.
class JsonReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonReader;

// ---- enumerations -------------------------------------------------------------------------------

// Specialise to accept value names besides numbers:
//   template <> struct EnumNames<Models::CurrencyType> {
//       static constexpr std::pair<std::string_view, Models::CurrencyType> kValues[] = {...};
//   };
template <typename E>
struct EnumNames;

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::kValues; };

// ---- polymorphic members ------------------------------------------------------------------------

// The closed set of kinds that one declared base type allows.
template <typename Base>
class KindRegistry {
public:
    using Factory = std::shared_ptr<Base> (*)();

    struct Options {
        std::string discriminator = "$type";  // the member that names the kind
        bool stripModule = true;               // "Name, Module" -> "Name"
        bool untypedAsBase = false;            // an object without the member is read as Base
    };

    KindRegistry(std::string baseName, Options options) : baseName_(std::move(baseName)), options_(std::move(options)) {}
    explicit KindRegistry(std::string baseName) : KindRegistry(std::move(baseName), Options{}) {}

    template <typename Kind>
        requires std::derived_from<Kind, Base>
    KindRegistry& Add(std::string name) {
        kinds_.emplace_back(std::move(name), [] { return std::static_pointer_cast<Base>(std::make_shared<Kind>()); });
        return *this;
    }
    // The kind read for an object without the discriminator (with untypedAsBase).
    template <typename Kind>
        requires std::derived_from<Kind, Base>
    KindRegistry& Untyped() {
        untyped_ = [] { return std::static_pointer_cast<Base>(std::make_shared<Kind>()); };
        options_.untypedAsBase = true;
        return *this;
    }

    Factory Find(std::string_view name) const {
        for (const auto& [kindName, factory] : kinds_)
            if (kindName == name) return factory;
        return nullptr;
    }
    Factory UntypedFactory() const { return options_.untypedAsBase ? untyped_ : nullptr; }
    const std::string& BaseName() const { return baseName_; }
    const Options& Settings() const { return options_; }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& kind : kinds_) names.push_back(kind.first);
        return names;
    }

private:
    std::string baseName_;
    Options options_;
    std::vector<std::pair<std::string, Factory>> kinds_;
    Factory untyped_ = nullptr;
};

// Specialise for every declared base type with several kinds:
//   template <> struct PolymorphicKinds<IRewardItem> {
//       static const KindRegistry<IRewardItem>& Registry();
//   };
// The base must have `virtual void Describe(JsonReader&)`.
template <typename Base>
struct PolymorphicKinds;

template <typename T>
concept Polymorphic = requires { PolymorphicKinds<T>::Registry(); };

template <typename T>
concept Describable = requires(T& value, JsonReader& reader) { value.Describe(reader); };

// The class name inside a "$type" text: "Services.Rewards.SoftCurrencyReward, Game" ->
// "Services.Rewards.SoftCurrencyReward" (blanks around it removed).
std::string_view TypeNameWithoutModule(std::string_view typeText);

// ---- the reader ---------------------------------------------------------------------------------

class JsonReader {
public:
    // `path` names the document ("MapData.json"); members are added to it as they are read.
    JsonReader(const nlohmann::json& value, std::string path) : value_(&value), path_(std::move(path)), built_(true) {}

    const nlohmann::json& Value() const { return *value_; }
    // Made when first asked for (an error, a log line): a sound read builds no paths.
    const std::string& Path() const;

    // The member `name` of this object: exact name first, then ignoring case; null when absent
    // (or when this value is not an object).
    const nlohmann::json* Find(std::string_view name) const;

    // Reads the member into `field` when present; returns whether it was present.
    template <typename T>
    bool Member(std::string_view name, T& field) {
        const nlohmann::json* member = Find(name);
        if (member == nullptr) return false;
        JsonReader child(*member, *this, name);
        child.Read(field);
        return true;
    }

    // As Member; an absent or null member is an error ("required member is missing").
    template <typename T>
    void Required(std::string_view name, T& field) {
        const nlohmann::json* member = Find(name);
        if (member == nullptr || member->is_null()) Fail(MemberPath(name), "required member is missing");
        JsonReader child(*member, *this, name);
        child.Read(field);
    }

    // Reads this value into `out` by its declared type.
    template <typename T>
    void Read(T& out);

    // Ends the read with "<path>: <what>".
    [[noreturn]] void Fail(std::string_view what) const { Fail(Path(), what); }
    [[noreturn]] static void Fail(const std::string& path, std::string_view what);

    std::string MemberPath(std::string_view name) const;
    std::string IndexPath(std::size_t index) const;

    // Requires this value to be an object (null passes only where allowNull).
    void ExpectObject() const;

private:
    // A member or an entry of `parent`, which outlives it (children are read within the parent's read).
    JsonReader(const nlohmann::json& value, const JsonReader& parent, std::string_view name)
        : value_(&value), parent_(&parent), name_(name) {}
    JsonReader(const nlohmann::json& value, const JsonReader& parent, std::size_t index)
        : value_(&value), parent_(&parent), index_(index), isIndex_(true) {}

    template <typename T>
    void ReadPolymorphic(std::shared_ptr<T>& out);
    const nlohmann::json& ListValues() const;  // the array, also inside {"$type","$values"}

    const nlohmann::json* value_;
    const JsonReader* parent_ = nullptr;
    std::string_view name_;
    std::size_t index_ = 0;
    bool isIndex_ = false;
    mutable std::string path_;
    mutable bool built_ = false;
};

// Reads a date-time text (ISO 8601).
void ReadDateTime(JsonReader& reader, Core::DateTime& out);

template <typename T>
void JsonReader::Read(T& out) {
    const nlohmann::json& v = *value_;
    if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean()) Fail("expected true or false");
        out = v.get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (v.is_null()) return;
        if (!v.is_string()) Fail("expected a string");
        out = v.get_ref<const std::string&>();
    } else if constexpr (std::is_integral_v<T>) {
        if (!v.is_number()) Fail("expected a number");
        if (v.is_number_float()) {
            const double d = v.get<double>();
            // The range first: casting a double beyond the target type is undefined.
            if (!(d >= static_cast<double>(std::numeric_limits<T>::min()) &&
                  d <= static_cast<double>(std::numeric_limits<T>::max())))
                Fail("number out of range");
            if (d != static_cast<double>(static_cast<long long>(d))) Fail("expected a whole number");
            out = static_cast<T>(d);
        } else if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) Fail("number out of range");
            out = static_cast<T>(u);
        } else {
            const auto i = v.get<std::int64_t>();
            if (i < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                i > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
                Fail("number out of range");
            out = static_cast<T>(i);
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!v.is_number()) Fail("expected a number");
        const double d = v.get<double>();
        if (!(d >= -static_cast<double>(std::numeric_limits<T>::max()) && d <= static_cast<double>(std::numeric_limits<T>::max())))
            Fail("number out of range");
        out = static_cast<T>(d);
    } else if constexpr (std::is_enum_v<T>) {
        if constexpr (NamedEnum<T>) {
            if (v.is_string()) {
                for (const auto& [name, value] : EnumNames<T>::kValues)
                    if (name == v.get_ref<const std::string&>()) {
                        out = value;
                        return;
                    }
                Fail("unknown value name \"" + v.get<std::string>() + "\"");
            }
        }
        std::underlying_type_t<T> raw{};
        Read(raw);
        out = static_cast<T>(raw);
    } else if constexpr (std::is_same_v<T, Core::DateTime>) {
        ReadDateTime(*this, out);
    } else if constexpr (std::is_same_v<T, nlohmann::json>) {
        out = v;
    } else if constexpr (requires { typename T::value_type; out.has_value(); out.emplace(); }) {  // optional
        if (v.is_null()) {
            out.reset();
            return;
        }
        out.emplace();
        Read(*out);
    } else if constexpr (requires { typename T::element_type; out.reset(); }) {  // shared_ptr
        using Element = typename T::element_type;
        if (v.is_null()) {
            out.reset();
            return;
        }
        if constexpr (Polymorphic<Element>) {
            ReadPolymorphic(out);
        } else {
            auto made = std::make_shared<Element>();
            Read(*made);
            out = std::move(made);
        }
    } else if constexpr (requires { typename T::mapped_type; typename T::key_type; }) {  // map by text
        static_assert(std::is_same_v<typename T::key_type, std::string>, "maps are keyed by text");
        if (v.is_null()) return;
        if (!v.is_object()) Fail("expected an object");
        T result;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (it.key() == "$type") continue;
            JsonReader child(it.value(), *this, std::string_view(it.key()));
            typename T::mapped_type item{};
            child.Read(item);
            result.insert_or_assign(it.key(), std::move(item));
        }
        out = std::move(result);
    } else if constexpr (requires { typename T::value_type; out.push_back(std::declval<typename T::value_type>()); }) {
        if (v.is_null()) return;
        const nlohmann::json& items = ListValues();
        T result;
        result.reserve(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            JsonReader child(items[i], *this, i);
            // A list never holds a hole: a null entry is refused like an entry of the wrong type.
            if (items[i].is_null()) child.Fail("a null entry in a list");
            typename T::value_type item{};
            child.Read(item);
            result.push_back(std::move(item));
        }
        out = std::move(result);
    } else if constexpr (Describable<T>) {
        if (v.is_null()) return;
        ExpectObject();
        out.Describe(*this);
    } else {
        static_assert(sizeof(T) == 0, "JsonReader: no reading rule for this type");
    }
}

template <typename T>
void JsonReader::ReadPolymorphic(std::shared_ptr<T>& out) {
    const KindRegistry<T>& registry = PolymorphicKinds<T>::Registry();
    ExpectObject();
    const std::string& discriminator = registry.Settings().discriminator;
    const auto it = value_->find(discriminator);
    std::shared_ptr<T> made;
    if (it == value_->end() || it->is_null()) {
        const auto factory = registry.UntypedFactory();
        if (factory == nullptr) Fail("missing \"" + discriminator + "\" for a " + registry.BaseName());
        made = factory();
    } else {
        if (!it->is_string()) Fail(MemberPath(discriminator), "expected a string");
        const std::string& text = it->template get_ref<const std::string&>();
        const std::string_view name = registry.Settings().stripModule ? TypeNameWithoutModule(text) : std::string_view(text);
        const auto factory = registry.Find(name);
        if (factory == nullptr)
            Fail(MemberPath(discriminator),
                 "\"" + text + "\" is not a kind of " + registry.BaseName());
        made = factory();
    }
    made->Describe(*this);
    out = std::move(made);
}

// ---- entry points -------------------------------------------------------------------------------

// Parses JSON text; the error names the document: "MapData.json: not valid JSON: ...".
tl::expected<nlohmann::json, std::string> ParseJson(std::string_view text, std::string_view documentName);

// Reads `doc` into `target` (a record, list or any readable type); on failure `target` may be
// partly filled and the error text names the document and the member.
template <typename T>
tl::expected<void, std::string> ReadInto(const nlohmann::json& doc, std::string documentName, T& target) {
    try {
        JsonReader reader(doc, std::move(documentName));
        reader.Read(target);
        return {};
    } catch (const JsonReadError& error) {
        return tl::unexpected(std::string(error.what()));
    } catch (const nlohmann::json::exception& error) {
        return tl::unexpected(std::string(error.what()));
    }
}

// Reads a new T from `doc`.
template <typename T>
tl::expected<T, std::string> ReadJson(const nlohmann::json& doc, std::string documentName) {
    T value{};
    auto read = ReadInto(doc, std::move(documentName), value);
    if (!read) return tl::unexpected(std::move(read.error()));
    return value;
}

// Parses and reads.
template <typename T>
tl::expected<T, std::string> ReadJsonText(std::string_view text, std::string documentName) {
    auto doc = ParseJson(text, documentName);
    if (!doc) return tl::unexpected(std::move(doc.error()));
    return ReadJson<T>(*doc, std::move(documentName));
}

}  // namespace Data::Json
