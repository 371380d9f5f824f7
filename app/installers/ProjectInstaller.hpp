#pragma once
// The root installer: binds the project-wide services in their fixed order, then runs the
// sub-installers in theirs. Everything it binds lives for the whole run and survives every scene
// change (a restart reloads scenes only).

#include "engine/device/DeviceServices.hpp"
#include "engine/di/Container.hpp"

#include <filesystem>
#include <memory>

namespace engine {
class AssetLoader;
class FrameLoop;
class TemplateRegistry;
class IPreferences;
class InputState;
class SceneManager;
class Scheduler;
class TweenManager;
class Camera2D;
class InputRouter;
class IBackend;
}  // namespace engine
namespace platform::backend {
class IBackendClient;
}

namespace engine::audio {
class IAudioDevice;
}

namespace Installers {

// The engine objects that the application owns and hands to the container unchanged.
struct EngineServices {
    engine::FrameLoop* Loop = nullptr;
    engine::Scheduler* Scheduler = nullptr;
    engine::TweenManager* Tweens = nullptr;
    engine::InputState* Input = nullptr;
    engine::SceneManager* Scenes = nullptr;
    engine::IPreferences* Preferences = nullptr;
    engine::AssetLoader* Assets = nullptr;
    engine::TemplateRegistry* Templates = nullptr;
    platform::backend::IBackendClient* Backend = nullptr;
    // The map's world camera, the pointer router and the back end that draws (screen size).
    engine::Camera2D* Camera = nullptr;
    engine::InputRouter* Router = nullptr;
    engine::IBackend* View = nullptr;
    std::filesystem::path DataDir;  // the persistent data folder
    // The sound output; none: the audio installer uses the silent recording device.
    std::shared_ptr<engine::audio::IAudioDevice> Audio;
    engine::device::DeviceServices Device;  // clipboard, link opener, settings page
    bool DesktopNotifications = false;       // a window run: due notifications may show on the desktop
    bool DevelopmentBuild = false;           // a development build: the frame-rate overlay is shown
};

class ProjectInstaller {
public:
    explicit ProjectInstaller(EngineServices engine) : engine_(engine) {}

    void InstallBindings(engine::di::Container& container);
    void BindInstallers(engine::di::Container& container);

private:
    void BindEngine(engine::di::Container& container);

    EngineServices engine_;
};

// Installs the application's one signal bus and declares every signal on it.
class SignalInstaller {
public:
    void InstallBindings(engine::di::Container& container);
};

}  // namespace Installers
