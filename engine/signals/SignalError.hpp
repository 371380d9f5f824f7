#pragma once
// The error the signal bus raises on a programming mistake: a signal type used without being
// declared, declared twice, a handler subscribed twice, or unsubscribed without being subscribed.
// The message names the signal type.

#include "engine/core/TypeName.hpp"

#include <stdexcept>
#include <string>
#include <typeinfo>

namespace engine {

class SignalError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

namespace signals_detail {
// Readable (demangled) name of a type, such as "Signals::Map::MapCellClickSignal".
inline std::string TypeName(const std::type_info& type) { return DemangledName(type); }
}  // namespace signals_detail

}  // namespace engine
