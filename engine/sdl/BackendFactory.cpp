/*
 * Chooses between HeadlessBackend and SdlBackend::Create, which receives every kind other than
 * Headless.
 */
#include "engine/sdl/BackendFactory.hpp"

#include "engine/backend/HeadlessBackend.hpp"
#include "engine/core/Log.hpp"
#include "engine/sdl/SdlBackend.hpp"

namespace engine {

std::unique_ptr<IBackend> MakeBackend(BackendKind kind, const BackendOptions& options) {
    std::unique_ptr<IBackend> backend;
    if (kind == BackendKind::Headless) {
        backend = std::make_unique<HeadlessBackend>(options);
    } else {
        backend = sdl::SdlBackend::Create(kind, options);
    }
    // Create returns null on failure after logging the reason, so only a working back end is asked
    // for its size.
    if (backend) {
        const Vector2 size = backend->ScreenSize();
        log::Info("Backend: {} back end, screen {}x{}", ToString(kind), size.x, size.y);
    }
    return backend;
}

}  // namespace engine
