/*
 * Builds a step's log name and raises its events only when they have subscribers.
 */
#include "app/loading/LoadingStep.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/TypeName.hpp"

namespace Core::Loading {

std::string LoadingStep::Name() const {
    std::string name = engine::DemangledName(typeid(*this));
    // Keeps what follows the last "::", so "Core::Loading::EmptyStep" gives "EmptyStep"; a name
    // without one stays whole.
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

void LoadingStep::Execute() {
    engine::log::Info("Loading step: {}:{}", Name(), progress_);
    OnExecute();
}

void LoadingStep::Complete() {
    if (!completeEvent_.Empty()) completeEvent_.Raise();
}

void LoadingStep::Fail() {
    if (!failEvent_.Empty()) failEvent_.Raise();
}

}  // namespace Core::Loading
