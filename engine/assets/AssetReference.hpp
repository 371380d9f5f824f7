#pragma once
// A reference to an asset as a view template or a component holds it: the loader's key, set when
// the template is made, rather than an address written in code. Its text form names it in logs.

#include <string>

namespace engine {

struct AssetReference {
    std::string RuntimeKey;  // the loader's key of the asset; empty: a reference to nothing

    bool Valid() const { return !RuntimeKey.empty(); }
    std::string ToString() const { return "[" + RuntimeKey + "]"; }
};

}  // namespace engine
