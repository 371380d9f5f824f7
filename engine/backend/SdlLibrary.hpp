#pragma once
// The SDL2 back end lives in a shared library of its own (libmerge_sdl.so, built from engine/sdl)
// that the program opens only when a window, an offscreen frame or sound is asked for: a headless
// run loads no SDL library at all. The library finds the engine's code in the program that opens
// it, so both share one logger and one set of engine objects.
//
// The library sits next to the executable; MERGE_SDL_LIBRARY names another file.

#include "engine/backend/Backend.hpp"
#include "engine/device/DeviceServices.hpp"

#include <memory>
#include <optional>
#include <string>

namespace engine {

namespace audio {
class IAudioDevice;
}
class DevConsole;

// What the library hands out. A new member is added at the end and raises kVersion.
struct SdlEntryPoints {
    static constexpr int kVersion = 2;
    int version = kVersion;
    std::unique_ptr<IBackend> (*makeBackend)(BackendKind kind, const BackendOptions& options) = nullptr;
    // The SDL2_mixer device, or the recording device after a warning when audio cannot open.
    std::shared_ptr<audio::IAudioDevice> (*makeAudioDevice)() = nullptr;
    // The clipboard, link opener and settings page of a desktop window.
    device::DeviceServices (*makeWindowDeviceServices)() = nullptr;
    // Shows the developer console over a window back end (development builds; else nothing).
    void (*attachDevConsole)(IBackend* backend, DevConsole* console) = nullptr;
};

// The library's entry points, opened on the first call; null after an error log (kept for the
// following calls).
const SdlEntryPoints* OpenSdlLibrary();
// True once the library has been opened in this process.
bool SdlLibraryOpened();

// The back end for a run: Headless is made here and opens nothing; Window and Offscreen come
// from the library. Null, with the reason logged, when the kind cannot be made.
std::unique_ptr<IBackend> OpenBackend(BackendKind kind, const BackendOptions& options = {});

}  // namespace engine

// The one symbol the library exports for the loader.
extern "C" const engine::SdlEntryPoints* merge_sdl_entry_points();
