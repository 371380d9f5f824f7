#pragma once
// The base of every configuration class read from a design file (or from the title data).
// A configuration lists its members in Describe; Initialize runs once after a file was read and
// before the configuration is stored, and builds the id indexes. Lookups on a configuration that
// was never initialized (a title-data copy) build their index on first use.

#include "data/config/EnumNames.hpp"
#include "data/json/JsonReader.hpp"

namespace ConfigsData {

class BaseConfig {
public:
    virtual ~BaseConfig() = default;

    void Initialize() { OnInitialize(); }
    virtual void Describe(Data::Json::JsonReader& reader) = 0;

protected:
    virtual void OnInitialize() {}
};

}  // namespace ConfigsData
