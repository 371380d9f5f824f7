#pragma once
// Scenes registered by name and built by code. A scene is a view tree plus a child container of
// the project container; loading one builds both, and its container's initialize hooks start the
// scene's work. Loads are asynchronous like an engine's: the operation's progress climbs to 0.9
// over a few frames and waits there until activation is allowed; the next frame builds the scene
// and the operation is done. A single-mode load first unloads every other loaded scene.
//
// Everything runs on the main thread; the application calls Update() once per frame (early in
// the frame) and ticks the loaded scenes' containers through TickScenes()/LateTickScenes().

#include "engine/di/Container.hpp"
#include "engine/tasks/AsyncOperation.hpp"
#include "engine/view/ViewTree.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ViewObject;

enum class LoadSceneMode { Single = 0, Additive = 1 };

class Scene;

// What a scene's builder gets: the scene's views and its container, before the container is built.
struct SceneBuildContext {
    Scene& scene;
    ViewTree& views;
    di::Container& container;
};

using SceneBuilder = std::function<void(SceneBuildContext&)>;

class Scene {
public:
    Scene(std::string name, di::Container& parent);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    ViewTree& Views() { return views_; }
    di::Container& Container() { return *container_; }
    bool IsLoaded() const { return loaded_; }

private:
    friend class SceneManager;
    std::string name_;
    ViewTree views_;
    std::unique_ptr<di::Container> container_;
    bool loaded_ = false;
};

// The progress of one load or unload. Shared between the manager and whoever waits on it.
class SceneOperation final : public IAsyncOperation {
public:
    bool IsDone() const override { return done_; }
    float Progress() const override { return progress_; }
    bool AllowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
    // The failure that ended it, empty when none.
    const std::string& Error() const { return error_; }

private:
    friend class SceneManager;
    bool done_ = false;
    float progress_ = 0.0f;
    bool allowActivation_ = true;
    std::string error_;
};

class SceneManager {
public:
    // Frames a load spends before it reaches 0.9.
    static constexpr int kLoadFrames = 2;

    explicit SceneManager(di::Container& projectContainer);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void Register(std::string name, SceneBuilder builder);
    bool IsRegistered(std::string_view name) const;

    // Loads without waiting for progress, at the start of the next frame (never inside the call,
    // so a scene's own code may replace its scene). False when not registered.
    bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Starts an asynchronous load; an unknown name gives an operation that is done with an error.
    std::shared_ptr<SceneOperation> LoadSceneAsync(std::string_view name, LoadSceneMode mode,
                                                   bool allowSceneActivation = true);
    // Unloads a loaded scene in the next frame; an unknown or unloaded name gives a done
    // operation with an error.
    std::shared_ptr<SceneOperation> UnloadSceneAsync(std::string_view name);

    bool SetActiveScene(std::string_view name);
    Scene* ActiveScene() const;
    Scene* GetScene(std::string_view name) const;
    // The loaded scenes, in load order.
    std::vector<Scene*> LoadedScenes() const;

    // Advances pending loads and unloads; once per frame.
    void Update();
    void TickScenes();
    void LateTickScenes();
    // Frees destroyed view objects of every scene; at the end of each frame.
    void FlushDestroyed();

    // Unloads everything (application end).
    void UnloadAll();

    // Objects that survive every scene load and unload live in a tree of their own, under one
    // root; marking an object moves it (with its children) there, keeping its world position.
    ViewTree& PersistentViews() { return persistent_; }
    bool DontDestroyOnLoad(ViewObject& object);

    // Changes whenever a scene is loaded or unloaded (lets callers cache what they derive).
    std::uint64_t Version() const { return version_; }

private:
    struct Pending {
        std::string name;
        LoadSceneMode mode;
        std::shared_ptr<SceneOperation> operation;
        int frames = 0;
        bool unload = false;
        bool immediate = false;  // LoadScene: no progress frames
    };

    Scene* Build(const std::string& name, LoadSceneMode mode, std::string& error);
    void Unload(Scene& scene);
    const SceneBuilder* FindBuilder(std::string_view name) const;

    di::Container& projectContainer_;
    std::vector<std::pair<std::string, SceneBuilder>> builders_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::vector<Pending> pending_;
    Scene* active_ = nullptr;
    int updating_ = 0;
    std::uint64_t version_ = 0;
    ViewTree persistent_{"DontDestroyOnLoad"};
    ViewObject* persistentRoot_ = nullptr;
};

}  // namespace engine
