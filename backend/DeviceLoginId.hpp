#pragma once
// The login id this device keeps under the key-value preference "UserId": made once, with the id
// generator, the first time it is needed (a missing or empty value counts as none), and then used
// for every login. The id is the player's only credential: it is never logged or shown.

#include <string>

namespace engine {
class IPreferences;
}
namespace Core::Services {
class IGuidGenerator;
}

namespace ClientApi {

inline constexpr const char* kUserIdPreference = "UserId";

// The stored id, or a new one that is stored first.
std::string GetOrCreateLoginId(engine::IPreferences& preferences, Core::Services::IGuidGenerator& guidGenerator);

}  // namespace ClientApi
