/*
 * Gathers the running application's state into one JSON tree and writes it to a file.
 * BuildStateDump walks the view objects of the loaded scenes and the persistent ones through
 * DumpObject, then asks each feature's own dump function for its section. Most of those functions
 * may answer null, which leaves the key out, so a missing section means that the feature had
 * nothing to report. The JSON type keeps keys in the order they are added, so moving a section
 * here moves it in the file too. WriteStateDump builds the tree afresh on each call.
 */
#include "app/headless/StateDump.hpp"

#include "engine/ui/Graphic.hpp"
#include "engine/view/SpriteAtlas.hpp"

#include "goals/GoalsInstaller.hpp"
#include "guidance/arrow/PointerArrowInstaller.hpp"
#include "guidance/hints/HintsInstaller.hpp"
#include "guidance/hard_tutorials/HardTutorialInstaller.hpp"
#include "guidance/hud/HudInstaller.hpp"
#include "guidance/soft_tutorials/SoftTutorialInstaller.hpp"
#include "ui/windows/controller/WindowsController.hpp"

#include "app/Application.hpp"
#include "app/headless/FieldScript.hpp"
#include "app/headless/ShopScript.hpp"
#include "app/headless/ItemsScript.hpp"
#include "app/headless/DiscoveriesScript.hpp"
#include "app/headless/PlayerDump.hpp"
#include "app/headless/SpecialModesScript.hpp"
#include "app/scenes/SceneLoader.hpp"
#include "field/view/MapDump.hpp"
#include "app/audio/AudioInstaller.hpp"
#include "engine/audio/RecordingAudioDevice.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Preferences.hpp"
#include "engine/core/TypeName.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"
#include "telemetry/TelemetryDump.hpp"
#include "shop/ads/AdsDump.hpp"

#include <fstream>

namespace App::Headless {
namespace {

// "engine::ui::Text" -> "Text": the dump names components by their class.
std::string ShortName(const std::string& qualified) {
    // For "engine::ui::Text" the last separator is at 10, so the name starts at 12. A name without
    // a separator is returned whole.
    const auto colon = qualified.rfind("::");
    return colon == std::string::npos ? qualified : qualified.substr(colon + 2);
}

// Recursive, one JSON object per view object. Inactive objects are written too, and "active" is
// the object's own flag, so a child can say true under an inactive parent. The caller must skip
// destroyed objects, as the loops over roots and children do.
nlohmann::ordered_json DumpObject(const engine::ViewObject& object) {
    nlohmann::ordered_json out;
    out["name"] = object.Name();
    out["active"] = object.ActiveSelf();
    // The usual scale of 1 is left out to keep the dump short. Only x and y count: a scale of (1,
    // 1, 2) is not written.
    if (const engine::Vector3 scale = object.LocalScale(); scale.x != 1.0f || scale.y != 1.0f)
        out["scale"] = nlohmann::ordered_json::array({scale.x, scale.y});
    nlohmann::ordered_json components = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        const auto& component = object.GetComponentAt(i);
        // typeid on a reference to a polymorphic object gives its real class, so a component is
        // listed under its derived type and not under the base.
        components.push_back(ShortName(engine::DemangledName(typeid(component))));
        // There is one "text" and one "sprite" key per object, so with two texts on it the later
        // component's words stay. An image without a sprite adds no key.
        if (const auto* text = dynamic_cast<const engine::ui::Text*>(&component)) out["text"] = text->GetText();
        if (const auto* image = dynamic_cast<const engine::ui::Image*>(&component); image != nullptr && image->spriteAsset)
            out["sprite"] = image->spriteAsset->name;
    }
    if (!components.empty()) out["components"] = std::move(components);
    // The count includes destroyed children, which the loop skips, so "children" can be an empty
    // array.
    if (object.ChildCount() > 0) {
        nlohmann::ordered_json children = nlohmann::ordered_json::array();
        for (std::size_t i = 0; i < object.ChildCount(); ++i) {
            const auto& child = object.GetChild(i);
            if (!child.IsDestroyed()) children.push_back(DumpObject(child));
        }
        out["children"] = std::move(children);
    }
    return out;
}

}  // namespace

// The order of the steps below sets the order of the sections in the file.
nlohmann::ordered_json BuildStateDump(Application& app) {
    nlohmann::ordered_json dump;
    const auto& time = app.Loop().Time();
    dump["frames"] = time.frameCount;
    dump["time"] = time.unscaledTime;

    nlohmann::ordered_json scenes = nlohmann::ordered_json::array();
    auto* active = app.Scenes().ActiveScene();
    for (auto* scene : app.Scenes().LoadedScenes()) {
        nlohmann::ordered_json entry;
        entry["name"] = scene->Name();
        // Compared by pointer, so two loaded scenes with the same name are still told apart.
        entry["active"] = scene == active;
        nlohmann::ordered_json views = nlohmann::ordered_json::array();
        for (std::size_t i = 0; i < scene->Views().RootCount(); ++i) {
            const auto& root = scene->Views().GetRoot(i);
            if (!root.IsDestroyed()) views.push_back(DumpObject(root));
        }
        entry["views"] = std::move(views);
        scenes.push_back(std::move(entry));
    }
    dump["scenes"] = std::move(scenes);
    // The objects that outlive scene loads (an ad on the screen, the frame-rate overlay).
    nlohmann::ordered_json persistent = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < app.Scenes().PersistentViews().RootCount(); ++i) {
        const auto& root = app.Scenes().PersistentViews().GetRoot(i);
        if (!root.IsDestroyed()) persistent.push_back(DumpObject(root));
    }
    dump["persistentViews"] = std::move(persistent);
    // The player's models; later features add their sections here.
    if (auto* map = app.Scenes().GetScene(Core::Scenes::SceneLoader::GetSceneNameByType(Core::Scenes::SceneType::Map))) {
        // These sections need the map scene's container and are missing when the map is not
        // loaded.
        dump["map"] = Game::Map::View::DumpMapView(map->Container(), app.Camera());
        // The result is made once inside the if, tested for null and then moved into the dump. The
        // sections below that may be null follow the same pattern.
        if (auto tutorial = Tutorial::HardTutorial::DumpHardTutorials(map->Container()); !tutorial.is_null()) dump["tutorial"] = std::move(tutorial);
        if (auto soft = Tutorial::SoftTutorial::DumpSoftTutorials(map->Container()); !soft.is_null()) dump["softTutorials"] = std::move(soft);
        if (auto hints = Guidance::Hints::DumpHints(map->Container()); !hints.is_null()) dump["hints"] = std::move(hints);
        if (auto arrows = Guidance::PointerArrow::DumpPointerArrows(map->Container()); !arrows.is_null()) dump["pointerArrows"] = std::move(arrows);
    }
    auto player = DumpPlayer(app.ProjectContainer());
    if (!player.is_null()) dump["player"] = std::move(player);
    // Telemetry and ads are stored without a null test, so both keys are present in every dump.
    dump["telemetry"] = Telemetry::DumpTelemetry(app.ProjectContainer(), app.Options().DataDir);
    auto* mapScene = app.Scenes().GetScene(Core::Scenes::SceneLoader::GetSceneNameByType(Core::Scenes::SceneType::Map));
    // The ads can be dumped without a map, so the map's container is passed as a pointer that may
    // be null.
    dump["ads"] = Ads::DumpAds(app.ProjectContainer(), mapScene != nullptr ? &mapScene->Container() : nullptr);
    if (auto field = DumpField(app.ProjectContainer(), app.Scenes()); !field.is_null()) dump["field"] = std::move(field);
    if (auto store = DumpStore(app.ProjectContainer()); !store.is_null()) dump["store"] = std::move(store);
    if (auto workers = DumpWorkers(app.ProjectContainer(), app.Scenes()); !workers.is_null()) dump["workers"] = std::move(workers);
    if (auto book = DumpDiscoveries(app.ProjectContainer(), app.Scenes()); !book.is_null()) dump["discoveries"] = std::move(book);
    if (auto midas = DumpMidas(app.Scenes()); !midas.is_null()) dump["midas"] = std::move(midas);
    if (auto fireflies = DumpFireflies(app.ProjectContainer(), app.Scenes()); !fireflies.is_null()) dump["fireflies"] = std::move(fireflies);
    // Only preferences kept in a file have a load state. When none are registered or another kind
    // is, the cast gives null and the section is left out.
    if (auto* prefs = dynamic_cast<engine::FilePreferences*>(app.ProjectContainer().TryResolve<engine::IPreferences>().get())) {
        // Indexed by the numeric value of the load state, so the names must stay in the enum's
        // order, and a new state needs a name here or the index runs past the array.
        static constexpr const char* kStates[] = {"read", "from-backup", "unreadable"};
        dump["preferences"] = {{"state", kStates[static_cast<int>(prefs->LoadState())]}};
    }
    // The key is shared by all loaded scenes: if several have goals, the last one in the list
    // stays. The same holds for "hud" and "windowsController" below.
    for (auto* scene : app.Scenes().LoadedScenes())
        if (auto goals = Goals::DumpGoals(scene->Container()); !goals.is_null()) dump["goals"] = std::move(goals);
    for (auto* scene : app.Scenes().LoadedScenes())
        if (auto hud = Guidance::Hud::DumpHud(scene->Container()); !hud.is_null()) dump["hud"] = std::move(hud);
    for (auto* scene : app.Scenes().LoadedScenes())
        if (auto legacy = UI::Windows::WindowsController::DumpWindowsController(scene->Container()); !legacy.is_null())
            dump["windowsController"] = std::move(legacy);
    // What drawing did and keeps (an offscreen run): frames drawn and kept, cached pictures.
    if (const auto counters = app.Backend().DrawCounters(); !counters.empty()) {
        nlohmann::ordered_json render = nlohmann::ordered_json::object();
        for (const auto& [name, value] : counters) render[name] = value;
        dump["render"] = std::move(render);
    }
    // What would have played: the silent device records it.
    if (auto output = app.ProjectContainer().TryResolve<Torvane::Audio::AudioOutput>()) {
        // Another kind of device keeps no such record, so the "audio" section exists only in runs
        // with the recording one.
        if (auto* recording = dynamic_cast<engine::audio::RecordingAudioDevice*>(output->Device().get())) {
            dump["audio"] = recording->ToJson();
        }
    }
    return dump;
}

bool WriteStateDump(Application& app, const std::filesystem::path& file) {
    // The error code overload keeps a failed directory creation from throwing. The code is not
    // read, because opening the file then fails as well and the stream test below reports it.
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // An older dump is replaced. Binary mode keeps "\n" as one byte on Windows too, so dumps from
    // different platforms can be compared byte by byte.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << BuildStateDump(app).dump(2) << "\n";
    // Text may still sit in the stream's buffer. Flushing before the test brings out a late
    // failure, such as a full disk, while it can still be reported.
    out.flush();
    if (!out) {
        engine::log::Error("StateDump: cannot write {}", file.string());
        return false;
    }
    return true;
}

}  // namespace App::Headless
