/*
 * Creates the back end for the requested kind, loading the SDL one from a shared library at run
 * time. Headless is built directly and never touches that library. For the other kinds the library
 * is opened on first use and its entry points are kept in a global that later calls share.
 */
#include "engine/backend/SdlLibrary.hpp"

#include "engine/backend/HeadlessBackend.hpp"
#include "engine/core/Log.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace engine {
namespace {

constexpr const char* kLibraryName = "libmerge_sdl.so";

std::once_flag g_once;
const SdlEntryPoints* g_entry = nullptr;
bool g_opened = false;

// A non-empty environment variable wins, then the folder of the running executable. If that link
// cannot be read, the bare name leaves the search to the dynamic loader.
std::filesystem::path LibraryPath() {
    if (const char* named = std::getenv("MERGE_SDL_LIBRARY"); named && *named) return named;
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) return exe.parent_path() / kLibraryName;
    return kLibraryName;
}

void Open() {
    const auto path = LibraryPath();
    // RTLD_NOW resolves the library's undefined functions here, so a missing one fails the open
    // and not a later call.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        log::Error("Backend: cannot open the SDL back end {}: {}", path.string(), dlerror());
        return;
    }
    using Entry = const SdlEntryPoints* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, "merge_sdl_entry_points"));
    const SdlEntryPoints* points = entry ? entry() : nullptr;
    // The version is compared before any other entry is used, since a table from a different build
    // may be laid out differently.
    if (!points || points->version != SdlEntryPoints::kVersion) {
        log::Error("Backend: {} is not an SDL back end of this build", path.string());
        dlclose(handle);
        return;
    }
    // Kept open to the end: the objects it made live until the program exits.
    g_entry = points;
    g_opened = true;
}

}  // namespace

// A failed open counts as done too: later calls return null without another try or another log
// line.
const SdlEntryPoints* OpenSdlLibrary() {
    std::call_once(g_once, Open);
    return g_entry;
}

bool SdlLibraryOpened() { return g_opened; }

std::unique_ptr<IBackend> OpenBackend(BackendKind kind, const BackendOptions& options) {
    std::unique_ptr<IBackend> backend;
    if (kind == BackendKind::Headless) {
        backend = std::make_unique<HeadlessBackend>(options);
        const Vector2 size = backend->ScreenSize();
        log::Info("Backend: {} back end, screen {}x{}", ToString(kind), size.x, size.y);
        return backend;
    }
    const SdlEntryPoints* sdl = OpenSdlLibrary();
    // Null tells the caller that no back end could be made, so the result must be checked before
    // use.
    if (!sdl || !sdl->makeBackend) return nullptr;
    return sdl->makeBackend(kind, options);
}

}  // namespace engine
