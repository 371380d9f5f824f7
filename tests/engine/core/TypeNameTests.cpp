#include "engine/core/TypeName.hpp"

#include <gtest/gtest.h>

#include <set>
#include <typeindex>
#include <vector>

namespace Outer {
namespace Alpha { struct Service {}; }
namespace Bravo { struct Service {}; }
namespace Alpha { struct Servicf {}; }
template <typename T> struct Holder {};
}  // namespace Outer

namespace {

TEST(TypeIndexHash, HashesATypeAlikeAndTellsApartNamesThatDifferInTheMiddleOrAtAnEnd) {
    const engine::TypeIndexHash hash;
    EXPECT_EQ(hash(std::type_index(typeid(Outer::Alpha::Service))), hash(std::type_index(typeid(Outer::Alpha::Service))));
    // Same length, same first and last bytes; only the middle differs. Then names one byte apart at
    // the end, templates over them, and names shorter than eight bytes.
    const std::vector<std::type_index> types = {
        typeid(Outer::Alpha::Service), typeid(Outer::Bravo::Service), typeid(Outer::Alpha::Servicf),
        typeid(Outer::Holder<Outer::Alpha::Service>), typeid(Outer::Holder<Outer::Bravo::Service>),
        typeid(int), typeid(char), typeid(Outer::Holder<int>)};
    std::set<std::size_t> hashes;
    for (const auto& type : types) hashes.insert(hash(type));
    EXPECT_EQ(hashes.size(), types.size());
}

}  // namespace
