#include "app/core/CancellationSourceRoot.hpp"

namespace Core::ExtendedTasks {

engine::CancellationToken CancellationSourceRoot::Token() {
    // Deliberately never destroyed: tokens handed out may be read during static destruction.
    static engine::CancellationSource* const source = new engine::CancellationSource();
    return source->Token();
}

}  // namespace Core::ExtendedTasks
