// The entry points of the SDL back end's shared library (see engine/backend/SdlLibrary.hpp).

#include "engine/backend/SdlLibrary.hpp"
#include "engine/sdl/BackendFactory.hpp"
#include "engine/sdl/SdlBackend.hpp"
#include "engine/sdl/audio/SdlMixerDevice.hpp"
#include "engine/sdl/device/SdlDeviceServices.hpp"

namespace {

std::unique_ptr<engine::IBackend> MakeSdlBackend(engine::BackendKind kind, const engine::BackendOptions& options) {
    return engine::MakeBackend(kind, options);
}

std::shared_ptr<engine::audio::IAudioDevice> MakeSdlAudioDevice() {
    return engine::sdl::MakeAudioDevice(engine::sdl::AudioDeviceKind::Sdl);
}

engine::device::DeviceServices MakeWindowDeviceServices() {
    return engine::sdl::MakeDeviceServices(engine::BackendKind::Window);
}

// The cast gives null for a null pointer or another kind of back end, and the call then does
// nothing.
void AttachDevConsole(engine::IBackend* backend, engine::DevConsole* console) {
    if (auto* window = dynamic_cast<engine::sdl::SdlBackend*>(backend)) window->SetDevConsole(console);
}

}  // namespace

// C linkage keeps the symbol name unmangled, so it can be looked up by name. The table is static:
// callers must not free it, and its pointers hold only while the library stays loaded.
extern "C" const engine::SdlEntryPoints* merge_sdl_entry_points() {
    // Filled by position, so the order must follow the fields of SdlEntryPoints.
    static const engine::SdlEntryPoints points{engine::SdlEntryPoints::kVersion, &MakeSdlBackend,
                                               &MakeSdlAudioDevice, &MakeWindowDeviceServices, &AttachDevConsole};
    return &points;
}
