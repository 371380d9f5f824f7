/*
 * Keeps the registered scene builders, the queue of load and unload requests and the scenes that
 * exist. Load and unload calls only queue a Pending entry; Update takes the queue over once per
 * frame and passes ripe entries to Build or Unload, the two places that change scenes_. Each entry
 * shares its SceneOperation with the caller, who reads progress and errors from it. active_ is a
 * plain pointer into scenes_, so Unload clears or redirects it whenever a scene goes. The ticking
 * methods then walk the scenes that are left.
 */
#include "engine/scene/SceneManager.hpp"

#include "engine/core/Log.hpp"
#include "engine/view/ViewObject.hpp"

#include <algorithm>
#include <iterator>

namespace engine {

// views_ is built from the member name_, not from the moved-out parameter, which relies on name_
// being declared before views_.
Scene::Scene(std::string name, di::Container& parent)
    : name_(std::move(name)), views_(name_), container_(parent.CreateChild()) {}

// The container is disposed in the body, while views_ still exists, because members are destroyed
// only afterwards. Unload has already disposed it once by then, so Dispose has to accept a second
// call.
Scene::~Scene() {
    if (container_) container_->Dispose();
    container_.reset();
}

SceneManager::SceneManager(di::Container& projectContainer) : projectContainer_(projectContainer) {}

// Runs in the body so that scenes go newest first while persistent_ and the other members are
// still alive.
SceneManager::~SceneManager() { UnloadAll(); }

void SceneManager::Register(std::string name, SceneBuilder builder) {
    for (auto& [existing, b] : builders_) {
        if (existing == name) {
            log::Error("SceneManager: scene \"{}\" is registered twice; keeping the first", name);
            return;
        }
    }
    builders_.emplace_back(std::move(name), std::move(builder));
}

bool SceneManager::IsRegistered(std::string_view name) const { return FindBuilder(name) != nullptr; }

// The result points into builders_, so it holds only until a Register call makes that vector grow.
const SceneBuilder* SceneManager::FindBuilder(std::string_view name) const {
    for (const auto& [existing, builder] : builders_) {
        if (existing == name) return &builder;
    }
    return nullptr;
}

bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    if (!IsRegistered(name)) {
        log::Error("SceneManager: no scene named \"{}\"", name);
        return false;
    }
    // Nobody receives this operation; it exists so that Update can treat both kinds of load alike.
    pending_.push_back({std::string(name), mode, std::make_shared<SceneOperation>(), 0, false, true});
    return true;
}

std::shared_ptr<SceneOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode,
                                                             bool allowSceneActivation) {
    auto operation = std::make_shared<SceneOperation>();
    operation->allowActivation_ = allowSceneActivation;
    if (!IsRegistered(name)) {
        log::Error("SceneManager: no scene named \"{}\"", name);
        operation->error_ = "no scene named " + std::string(name);
        operation->done_ = true;
        return operation;
    }
    pending_.push_back({std::string(name), mode, operation, 0, false, false});
    return operation;
}

std::shared_ptr<SceneOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    auto operation = std::make_shared<SceneOperation>();
    if (GetScene(name) == nullptr) {
        log::Error("SceneManager: cannot unload \"{}\": it is not loaded", name);
        operation->error_ = "not loaded: " + std::string(name);
        operation->done_ = true;
        return operation;
    }
    // Only the name is queued, not the Scene pointer, since another request may unload the scene
    // before this entry's turn.
    pending_.push_back({std::string(name), LoadSceneMode::Additive, operation, 0, true, false});
    return operation;
}

// Skips a scene whose builder is still running, as loaded_ is false until the builder returns.
// When a name has been loaded additively more than once, the oldest one is found.
Scene* SceneManager::GetScene(std::string_view name) const {
    for (const auto& scene : scenes_) {
        if (scene->Name() == name && scene->loaded_) return scene.get();
    }
    return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> loaded;
    for (const auto& scene : scenes_) {
        if (scene->loaded_) loaded.push_back(scene.get());
    }
    return loaded;
}

bool SceneManager::SetActiveScene(std::string_view name) {
    Scene* scene = GetScene(name);
    if (scene == nullptr) {
        log::Error("SceneManager: cannot activate \"{}\": it is not loaded", name);
        return false;
    }
    active_ = scene;
    return true;
}

Scene* SceneManager::ActiveScene() const { return active_; }

// Marks the scene as not loaded and gives up active_ before disposing, so service code that runs
// during Dispose no longer finds it through GetScene or ActiveScene. The reference is dead after
// the erase.
void SceneManager::Unload(Scene& scene) {
    ++version_;
    scene.loaded_ = false;
    scene.views_.Invalidate();
    if (active_ == &scene) active_ = nullptr;
    // Services go first (their dispose may still touch views), then the views.
    scene.container_->Dispose();
    // Compared by address, because two loaded scenes may share a name.
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == &scene; });
    if (it != scenes_.end()) scenes_.erase(it);
    // The oldest remaining scene takes over; with none left, active_ stays null.
    if (active_ == nullptr && !scenes_.empty()) active_ = scenes_.front().get();
}

// Creates and starts one scene, or returns null with the reason in error. In single mode the old
// scenes are unloaded before the builder runs, so a builder that throws does not bring them back.
Scene* SceneManager::Build(const std::string& name, LoadSceneMode mode, std::string& error) {
    const SceneBuilder* builder = FindBuilder(name);
    if (builder == nullptr) {
        error = "no scene named " + name;
        return nullptr;
    }
    if (mode == LoadSceneMode::Single) {
        // The newest first, so later scenes (which may use earlier ones) go before them.
        while (!scenes_.empty()) Unload(*scenes_.back());
    }
    ++version_;
    // Stored before it is built, so that the failure path can hand it to Unload like any other
    // scene. The unique_ptr keeps its address fixed when scenes_ grows.
    scenes_.push_back(std::make_unique<Scene>(name, projectContainer_));
    Scene& scene = *scenes_.back();
    try {
        SceneBuildContext context{scene, scene.views_, *scene.container_};
        (*builder)(context);
        // Set before the container is built, so that initialize hooks can already find their scene
        // by name. An additive load leaves an existing active scene in place.
        scene.loaded_ = true;
        if (active_ == nullptr) active_ = &scene;
        // Initialize hooks run here: the scene initializer, bound last, starts the scene's work.
        scene.container_->Build();
    } catch (const std::exception& e) {
        error = e.what();
        log::Error("SceneManager: scene \"{}\" failed to load: {}", name, e.what());
        Unload(scene);
        return nullptr;
    }
    log::Info("SceneManager: loaded \"{}\" ({})", name, mode == LoadSceneMode::Single ? "single" : "additive");
    return &scene;
}

// Takes each queued request one step further. An asynchronous load goes through its progress
// frames, then waits for permission, then is built; unloads and immediate loads finish in a single
// pass.
void SceneManager::Update() {
    // A builder or hook that calls Update from inside this one returns here, so work is not
    // processed by two passes at once.
    if (updating_ > 0) return;
    ++updating_;
    // Requests made while this runs wait for the next frame.
    std::vector<Pending> work;
    work.swap(pending_);
    std::vector<Pending> keep;
    for (auto& item : work) {
        auto& op = *item.operation;
        if (item.unload) {
            // The scene may have gone since the request was made, for instance through an earlier
            // single load; the operation then still ends as done, without an error.
            if (Scene* scene = GetScene(item.name)) {
                Unload(*scene);
                log::Info("SceneManager: unloaded \"{}\"", item.name);
            }
            op.progress_ = 1.0f;
            op.done_ = true;
            continue;
        }
        if (!item.immediate && item.frames < kLoadFrames) {
            ++item.frames;
            // With kLoadFrames at 2, the first Update gives 0.9 * 1 / 2 = 0.45 and the second 0.9;
            // the third can build the scene.
            op.progress_ = 0.9f * static_cast<float>(item.frames) / static_cast<float>(kLoadFrames);
            keep.push_back(std::move(item));
            continue;
        }
        // Asked again each frame with progress resting at 0.9. Later entries are still processed,
        // so a held load does not block them.
        if (!item.immediate && !op.allowActivation_) {
            keep.push_back(std::move(item));
            continue;
        }
        std::string error;
        // A failed build also ends with progress 1 and done, so Error() is what tells the two
        // apart.
        if (Build(item.name, item.mode, error) == nullptr) op.error_ = error;
        op.progress_ = 1.0f;
        op.done_ = true;
    }
    // Unfinished loads stay ahead of the requests made meanwhile, in their order.
    pending_.insert(pending_.begin(), std::make_move_iterator(keep.begin()), std::make_move_iterator(keep.end()));
    --updating_;
}

void SceneManager::TickScenes() {
    // A tick may request loads; those run in Update, so the list is stable here.
    for (auto& scene : scenes_) {
        // loaded_ turns true shortly before the container is built, hence both checks.
        if (scene->loaded_ && scene->container_->IsBuilt()) scene->container_->Tick();
    }
}

void SceneManager::LateTickScenes() {
    for (auto& scene : scenes_) {
        if (scene->loaded_ && scene->container_->IsBuilt()) scene->container_->LateTick();
    }
}

void SceneManager::FlushDestroyed() {
    for (auto& scene : scenes_) scene->views_.FlushDestroyed();
    persistent_.FlushDestroyed();
}

// The shared root is made on first use. An object already in the persistent tree stays under its
// present parent.
bool SceneManager::DontDestroyOnLoad(ViewObject& object) {
    if (persistentRoot_ == nullptr) persistentRoot_ = &persistent_.CreateRoot("DontDestroyOnLoad");
    if (&object.Tree() == &persistent_) return true;
    return object.SetParent(persistentRoot_, true);
}

void SceneManager::UnloadAll() {
    // Queued requests are dropped first, so that a later Update does not load them.
    pending_.clear();
    while (!scenes_.empty()) Unload(*scenes_.back());
}

}  // namespace engine
