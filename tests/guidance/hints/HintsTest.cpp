// Hints: which refusals become which hint requests, the merge-five hint's limits, the service's
// handler table, translation and item icons, the presenters' pooled views, and the merge-bonus
// badge over the field.

#include "guidance/hints/FieldHints.hpp"
#include "guidance/hints/HintsService.hpp"
#include "guidance/hints/SignalToHintConverter.hpp"

#include "app/graphics/GraphicsProvider.hpp"
#include "app/graphics/TextSpriteAssetsService.hpp"
#include "app/installers/SignalInstaller.hpp"
#include "app/signals/MapSignals.hpp"
#include "app/signals/ShopSignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "engine/core/FrameTime.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/TaskCompletionSource.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "field/view/GridCoordinatesConverter.hpp"
#include "support/FakeLocalization.hpp"
#include "ui/widgets/ViewBuilding.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

using namespace Guidance::Hints;
using Models::CurrencyType;

// Used as a base class so that the bus exists, with its signals declared, before the members of a
// derived scene take its address.
struct Bus {
    Bus() { Installers::DeclareSignals(bus); }
    engine::SignalBus bus;
};

// The hint requests fired on the bus.
struct HintLog {
    // The handler captures this, so a log must stay where it was built and not be copied or moved.
    // The connection is declared after seen and is therefore dropped before the vector is
    // destroyed.
    explicit HintLog(engine::SignalBus& bus)
        : connection(bus.Connect<Signals::UI::ShowHintSignal>([this](const Signals::UI::ShowHintSignal& s) { seen.push_back(s); })) {}
    std::vector<Signals::UI::ShowHintSignal> seen;
    engine::ScopedConnection connection;
};

TEST(SignalToHintConverterTest, RefusalsBecomeTheirHints) {
    // One refusal and the text key it should lead to. The signal is wrapped in a function taking
    // the bus, so that the loop can fire the same one again after the converter is disposed.
    struct Case {
        const char* name;
        std::function<void(engine::SignalBus&)> fire;
        std::optional<std::string> key;  // none: no hint
    };
    // Soft currency maps to the coins text and Hard to the hard-currency text, from the field and
    // from the store alike. Location has no text in either, and the space refusal speaks up when
    // its flag is true.
    const std::vector<Case> cases = {
        {"space", [](engine::SignalBus& b) { b.Fire(Signals::Map::NotEnoughSpaceSignal{true}); }, "TXT_HINT_NOT_ENOUGH_SPACE"},
        {"space, own tip", [](engine::SignalBus& b) { b.Fire(Signals::Map::NotEnoughSpaceSignal{false}); }, std::nullopt},
        {"energy", [](engine::SignalBus& b) { b.Fire(Signals::UI::NotEnoughEnergySignal{"x", 3}); }, "TXT_HINT_NOT_ENOUGH_ENERGY"},
        {"coins", [](engine::SignalBus& b) { b.Fire(Signals::UI::NotEnoughCurrencySignal{"x", 5, CurrencyType::Soft}); },
         "TXT_HINT_NOT_ENOUGH_COINS"},
        {"gems", [](engine::SignalBus& b) { b.Fire(Signals::UI::NotEnoughCurrencySignal{"x", 5, CurrencyType::Hard}); },
         "TXT_HINT_NOT_ENOUGH_HARD_CURRENCY"},
        {"store coins", [](engine::SignalBus& b) { b.Fire(Signals::Store::NotEnoughCurrencyInStoreSignal{CurrencyType::Soft}); },
         "TXT_HINT_NOT_ENOUGH_COINS"},
        {"store gems", [](engine::SignalBus& b) { b.Fire(Signals::Store::NotEnoughCurrencyInStoreSignal{CurrencyType::Hard}); },
         "TXT_HINT_NOT_ENOUGH_HARD_CURRENCY"},
        {"keys", [](engine::SignalBus& b) { b.Fire(Signals::UI::NotEnoughCurrencySignal{"x", 5, CurrencyType::Location}); },
         std::nullopt},
        {"store keys", [](engine::SignalBus& b) { b.Fire(Signals::Store::NotEnoughCurrencyInStoreSignal{CurrencyType::Location}); },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bus, log and converter for each row, so a hint left from one row cannot be counted
        // in the next.
        Bus b;
        HintLog log(b.bus);
        // The refusals have to work with a null second service and empty callbacks, since none of
        // these rows supplies them.
        SignalToHintConverter converter({&b.bus, nullptr, {}, {}});
        converter.Initialize();
        engine::log::LogCapture capture;
        c.fire(b.bus);
        // Rows without a key end here, because the checks below index the first logged hint.
        if (!c.key) {
            EXPECT_TRUE(log.seen.empty());
            continue;
        }
        ASSERT_EQ(log.seen.size(), 1u);
        EXPECT_EQ(log.seen[0].Text, *c.key);
        EXPECT_TRUE(log.seen[0].NeedLocalization);
        EXPECT_EQ(log.seen[0].HintType, HintType::Center);
        EXPECT_TRUE(log.seen[0].ItemDesignIds.empty());
        // Disposed, it is silent.
        converter.Dispose();
        // The signal that produced a hint a moment ago is fired again, so an unchanged count of 1
        // can be put down to Dispose.
        c.fire(b.bus);
        EXPECT_EQ(log.seen.size(), 1u);
    }
    Bus b;
    SignalToHintConverter converter({&b.bus, nullptr, {}, {}});
    converter.Initialize();
    engine::log::LogCapture capture;
    // The table above only shows that no hint appears for this currency; here the refusal must
    // also leave exactly one error in the log.
    b.bus.Fire(Signals::UI::NotEnoughCurrencySignal{"x", 5, CurrencyType::Location});
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "Unsupported currency Location"), 1);
}

// Groups of at most four get the merge-five hint once per design id, for three design ids, and
// only once the merge-five tutorial has started and while no hard-tutorial step runs.
TEST(SignalToHintConverterTest, MergeFiveHintLimits) {
    // One bus and one converter serve all the rows, because the limits under test depend on what
    // was shown earlier.
    Bus b;
    HintLog log(b.bus);
    bool started = false;
    std::string step;
    // Both callbacks read locals that the loop rewrites before each selection, so the converter
    // has to ask at the time of the signal. Values cached at Initialize would fail the fourth row.
    SignalToHintConverter converter({&b.bus, nullptr, [&] { return started; }, [&] { return step; }});
    converter.Initialize();
    auto select = [&](const char* id, int amount) { b.bus.Fire(Signals::Merge::ItemsSelectedForMergeSignal{id, amount}); };
    struct Step {
        const char* id;
        int amount;
        bool started;
        const char* step;
        bool hint;
    };
    // The order of the rows matters. A is refused three times before its hint appears in the
    // fourth row, which shows that a refused selection does not use up the one hint allowed for
    // that id.
    const Step steps[] = {
        {"A", 3, false, "", false},           // the tutorial has not started
        {"A", 3, true, "hard_merge5_1", false},  // a step runs
        {"A", 5, true, "", false},            // five or more: nothing to say
        {"A", 3, true, "", true},
        {"A", 4, true, "", false},            // once per design id
        {"B", 4, true, "", true},
        {"C", 3, true, "", true},             // the third: it stops listening
        {"D", 3, true, "", false},
    };
    // A running total that ends at 3. Comparing the whole log size after each row catches an
    // unwanted hint at the row that caused it.
    std::size_t expected = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.id) + " x" + std::to_string(s.amount));
        started = s.started;
        step = s.step;
        select(s.id, s.amount);
        if (s.hint) ++expected;
        ASSERT_EQ(log.seen.size(), expected);
        if (s.hint) {
            EXPECT_EQ(log.seen.back().Text, "TXT_HINT_MERGE5");
            EXPECT_EQ(log.seen.back().HintType, HintType::Top);
            ASSERT_EQ(log.seen.back().ItemDesignIds.size(), 2u);
            // The selected item comes first in the pair of ids.
            EXPECT_EQ(log.seen.back().ItemDesignIds[0], s.id);
        }
    }
    // D differs from the accepted ids only in coming fourth, so its refusal and this flag both
    // show the limit of three.
    EXPECT_FALSE(converter.ListensToMergeSelection());
    EXPECT_EQ(converter.CurrentMergeFiveHints(), (std::vector<std::string>{"A", "B", "C"}));
    converter.Dispose();  // after its own unsubscription: harmless
}

// A handler that records what it was asked to show.
struct RecordingHandler final : IHintHandler {
    // The size is handed back through FontSize, so a test can tell from the asset's size which
    // handler the service asked.
    RecordingHandler(HintType type, int size) : type_(type), size_(size) {}
    HintType HandledType() const override { return type_; }
    int FontSize() const override { return size_; }
    // Keeps the asset pointer as well as the text, because a null asset is how a hint without
    // icons is recognised.
    void ShowHint(const std::string& text, SpriteAssetPtr asset) override { shown.push_back({text, asset}); }
    HintType type_;
    int size_;
    std::vector<std::pair<std::string, SpriteAssetPtr>> shown;
};

// Icons that arrive when the test says so; the asset service records its sprites and size.
struct SlowIcons final : Services::Graphics::IGraphicsProvider {
    using Task = Services::Graphics::SpriteTask;
    using Ptr = Services::Graphics::SpritePtr;
    // Indexing the map creates the completion source on the first request, so the task stays
    // unfinished until the test sets a result under the same id. Asking for an id again gives the
    // task of the same source.
    Task GetItemIconAsync(std::string id) override {
        asked.push_back(id);
        return pending[id].GetTask();
    }
    // From here on the requests finish at once with null or an empty list; they satisfy the
    // interface, and the hints under test wait on item icons alone.
    Task GetCharacterPortraitAsync(std::string) override { return engine::FromResult<Ptr>(nullptr); }
    Task GetCharacterDialogIconAsync(std::string) override { return engine::FromResult<Ptr>(nullptr); }
    Task GetCharacterDialogEmotionAsync(std::string, Enums::Dialog::CharacterEmotion) override { return engine::FromResult<Ptr>(nullptr); }
    Task GetCharacterDiscoveriesPhotoAsync(std::string) override { return engine::FromResult<Ptr>(nullptr); }
    Task GetCharacterDiscoveriesIconAsync(std::string) override { return engine::FromResult<Ptr>(nullptr); }
    Task GetCharacterDiscoveriesInactiveIconAsync(std::string) override { return engine::FromResult<Ptr>(nullptr); }
    Task GetRewardIconAsync(Services::Graphics::RewardItemPtr) override { return engine::FromResult<Ptr>(nullptr); }
    Task GetStoryQuestIconAsync(std::string) override { return engine::FromResult<Ptr>(nullptr); }
    Task GetFlyItemIconAsync(Game::FlyItems::FlyItemType) override { return engine::FromResult<Ptr>(nullptr); }
    Task GetShopIconAsync(std::string) override { return engine::FromResult<Ptr>(nullptr); }
    Task GetSpriteAsync(std::string) override { return engine::FromResult<Ptr>(nullptr); }
    engine::Task<std::vector<Ptr>> GetRewardIconsAsync(std::vector<Services::Graphics::RewardItemPtr>) override {
        return engine::FromResult<std::vector<Ptr>>({});
    }
    engine::Task<std::vector<Ptr>> GetDailyTasksIconsAsync(std::vector<std::string>) override {
        return engine::FromResult<std::vector<Ptr>>({});
    }
    Task GetCurrencyIconAsync(CurrencyType) override { return engine::FromResult<Ptr>(nullptr); }
    std::vector<std::string> asked;
    std::map<std::string, engine::TaskCompletionSource<Ptr>> pending;
};

struct RecordingSprites final : Services::TextSpriteAssets::ITextSpriteAssetsService {
    // The parameter hides the member of the same name, hence this-> in the assignment. A new asset
    // is returned on each call and is never null, so a handler that receives null was given a hint
    // for which no asset was built.
    std::shared_ptr<Services::TextSpriteAssets::SpriteAssetFixed> GetSpriteAsset(const std::vector<std::shared_ptr<engine::Sprite>>& sprites,
                                                                                 float fontSize) override {
        this->sprites = sprites;
        size = fontSize;
        return std::make_shared<Services::TextSpriteAssets::SpriteAssetFixed>();
    }
    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    float size = 0.0f;
};

// The service holds the addresses of the bus, texts, icons and sprites. The bus lives in the base
// and the service is declared last, so all of them are built before it and outlive the scene's own
// reference to it.
struct HintsScene : Bus {
    HintsScene() : service(std::make_shared<HintsService>(HintsService::Services{&bus, &texts, &icons, &sprites})) {
        texts.texts["TXT_HINT_NOT_ENOUGH_ENERGY"] = "Not enough energy.";
        service->Initialize();
    }
    // Goes through the bus instead of calling the service, so the subscription made by Initialize
    // is tested too.
    void Hint(std::string text, bool localize, HintType type, std::vector<std::string> items = {}) {
        bus.Fire(Signals::UI::ShowHintSignal{std::move(text), localize, type, std::move(items)});
    }
    test::FakeLocalization texts;
    SlowIcons icons;
    RecordingSprites sprites;
    std::shared_ptr<HintsService> service;
};

TEST(HintsServiceTest, HandlersTranslationAndMissingPresenters) {
    HintsScene scene;
    // The two centre handlers are separate objects of one type, which lets the test see which of
    // them the table kept.
    RecordingHandler center(HintType::Center, 26), second(HintType::Center, 40), top(HintType::Top, 30);
    scene.service->RegisterHandler(center);
    scene.service->RegisterHandler(second);  // the first one stays
    scene.service->RegisterHandler(top);
    scene.Hint("TXT_HINT_NOT_ENOUGH_ENERGY", true, HintType::Center);
    scene.Hint("TXT_HINT_NOT_ENOUGH_ENERGY", false, HintType::Center);  // shown as it stands
    ASSERT_EQ(center.shown.size(), 2u);
    EXPECT_EQ(center.shown[0].first, "Not enough energy.");
    EXPECT_EQ(center.shown[1].first, "TXT_HINT_NOT_ENOUGH_ENERGY");
    EXPECT_EQ(center.shown[0].second, nullptr);
    EXPECT_TRUE(second.shown.empty());
    // The type matches the table entry but the object does not, so removal has to compare the
    // handler itself. Otherwise a rejected presenter could remove the active one when it goes
    // away.
    scene.service->UnregisterHandler(second);  // not the registered one: nothing changes
    EXPECT_EQ(scene.service->HandlerFor(HintType::Center), &center);

    engine::log::LogCapture capture;
    scene.Hint("x", false, HintType::Bottom);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "Hint handler for HintType 'Bottom' not found!"), 1);
    // Now the registered handler leaves. The second one was turned down earlier and is not
    // promoted, so the next centre hint finds nobody.
    scene.service->UnregisterHandler(center);
    scene.Hint("x", false, HintType::Center);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "Hint handler for HintType 'Center' not found!"), 1);
    EXPECT_EQ(center.shown.size(), 2u);
    // Four requests were fired and two reached a handler; those for Bottom and for the emptied
    // Center slot are not counted.
    EXPECT_EQ(scene.service->ShownCount(), 2);
    ASSERT_EQ(scene.service->Shown().size(), 2u);
    // The record holds the translated text, not the key that was sent.
    EXPECT_EQ(scene.service->Shown().front().Text, "Not enough energy.");
}

// A request with items waits for all their icons, builds one asset with them in id order at the
// handler's font size, and is overtaken meanwhile by one without icons.
TEST(HintsServiceTest, ItemIconsArriveBeforeTheHintShows) {
    HintsScene scene;
    RecordingHandler top(HintType::Top, 30), center(HintType::Center, 26);
    scene.service->RegisterHandler(top);
    scene.service->RegisterHandler(center);
    scene.Hint("TXT_HINT_MERGE5", true, HintType::Top, {"60001", "60002"});
    // Both icons are requested before either has arrived, so the loads overlap instead of waiting
    // for one another.
    EXPECT_EQ(scene.icons.asked, (std::vector<std::string>{"60001", "60002"}));
    scene.Hint("TXT_HINT_NOT_ENOUGH_ENERGY", true, HintType::Center);
    EXPECT_TRUE(top.shown.empty());
    EXPECT_EQ(center.shown.size(), 1u);
    auto second = std::make_shared<engine::Sprite>();
    // Finishing the second icon first shows that one result is not enough, and lets the checks
    // below prove that arrival order does not decide icon order.
    scene.icons.pending["60002"].TrySetResult(second);  // the later one first
    EXPECT_TRUE(top.shown.empty());
    // Null still counts as an answer, so a missing icon cannot hold the hint back. No frame is
    // stepped afterwards: the hint must be shown by the time TrySetResult returns.
    scene.icons.pending["60001"].TrySetResult(nullptr);  // a missing icon comes back empty
    ASSERT_EQ(top.shown.size(), 1u);
    EXPECT_NE(top.shown[0].second, nullptr);
    ASSERT_EQ(scene.sprites.sprites.size(), 2u);
    // The empty icon keeps its place: index 0 belongs to 60001 and index 1 to 60002. Dropping it
    // would shift the other icon under the wrong id.
    EXPECT_EQ(scene.sprites.sprites[0], nullptr);
    EXPECT_EQ(scene.sprites.sprites[1], second);
    // The top handler's 30 is used, not the 26 of the centre handler that was served in between.
    EXPECT_EQ(scene.sprites.size, 30.0f);

    // Its presenter gone while the icons load: dropped with an error, nothing touched.
    scene.Hint("TXT_HINT_MERGE5", true, HintType::Top, {"70001"});
    // Removed after the request was accepted but before its icon arrives, so the service must find
    // the handler missing once the wait is over.
    scene.service->UnregisterHandler(top);
    engine::log::LogCapture capture;
    scene.icons.pending["70001"].TrySetResult(nullptr);
    // Still the one hint from the first half: the removed handler was not called.
    EXPECT_EQ(top.shown.size(), 1u);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "Hint handler for HintType 'Top' not found!"), 1);
}

struct PresenterScene {
    // Advances the tweens in fixed steps of 0.05 s, so Run(0.1f) makes two updates. A length that
    // is not a multiple is rounded up, and float drift can add a step, which is why callers stay
    // clear of exact end times.
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.05f) {
            frame.deltaTime = frame.unscaledDeltaTime = 0.05f;
            ++frame.frameCount;
            tweens.Update(frame);
        }
    }
    // Declared before the view tree, so that views still holding the manager are destroyed first.
    engine::TweenManager tweens;
    engine::ViewTree views{"Map"};
    engine::FrameTime frame;
};

// Builds a presenter under its own root and gives it a factory in place of a ready-made view.
// built is raised on each factory call, so a test can tell a new view from a reused one; the int
// must outlive the presenter.
template <typename View>
HintPresenterComponent& MakePresenter(PresenterScene& scene, const std::shared_ptr<HintsService>& service, HintType type, int* built) {
    engine::ViewObject& root = scene.views.CreateRoot("Presenter");
    root.EnsureRectTransform();
    auto& presenter = root.AddComponent<HintPresenterComponent>();
    presenter.SetTemplate(
        [type, built](engine::ViewObject& parent) -> BaseHintView& {
            ++*built;
            engine::ViewObject& object = UI::Widget::Build::Child(parent, "Hint", {}, {300.0f, 60.0f});
            auto& view = object.AddComponent<View>();
            // The view's type and text are filled in before it is returned, so the presenter gets
            // a view that is ready to play.
            view._hintType = type;
            view._text = &UI::Widget::Build::Label(object, "Text", {}, {300.0f, 60.0f}, "", false, 26.0f);
            return view;
        },
        type, 26);
    // Comes after SetTemplate, so the factory is in place before the presenter is joined to the
    // service that sends it hints.
    presenter.Construct(service, scene.tweens);
    return presenter;
}

// Two quick centre hints play at once on two views, the second above the first; once both have
// ended a third reuses a pooled view. Each kind ends after its own length.
TEST(HintPresenterTest, ViewsArePooledAndStackNewestOnTop) {
    // Declared before the presenter scene and so destroyed after it: the service and its bus are
    // still there when the presenter is torn down.
    HintsScene hints;
    PresenterScene scene;
    int built = 0;
    HintPresenterComponent& presenter = MakePresenter<CenterHintView>(scene, hints.service, HintType::Center, &built);
    hints.Hint("first", false, HintType::Center);
    // Well short of the 0.45 s a centre hint lasts, so the first view is busy when the second hint
    // arrives and cannot be reused.
    scene.Run(0.1f);
    hints.Hint("second", false, HintType::Center);
    ASSERT_EQ(presenter.Views().size(), 2u);
    EXPECT_EQ(built, 2);
    BaseHintView* first = presenter.Views()[0];
    BaseHintView* second = presenter.Views()[1];
    EXPECT_TRUE(first->IsPlaying() && second->IsPlaying());
    EXPECT_GT(second->Object().GetSiblingIndex(), first->Object().GetSiblingIndex());
    EXPECT_EQ(second->_text->GetText(), "second");
    EXPECT_EQ(presenter.FontSize(), 26);
    // The second hint has now run 0.5 s and the first 0.6 s, so both are past their end.
    scene.Run(0.5f);  // 0.45 s with the defaults
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_FALSE(first->Object().ActiveSelf());
    EXPECT_EQ(presenter.PooledCount(), 2u);
    hints.Hint("third", false, HintType::Center);
    EXPECT_EQ(built, 2) << "a pooled view is reused";
    // Two views were free and the third hint took one of them.
    EXPECT_EQ(presenter.PooledCount(), 1u);

    // The top and edge kinds get scenes of their own, so their hints and timings do not mix with
    // the centre presenter above.
    for (int kind = 0; kind < 2; ++kind) {
        HintsScene other;
        PresenterScene s;
        int made = 0;
        HintPresenterComponent& p = kind == 0 ? MakePresenter<TopHintView>(s, other.service, HintType::Top, &made)
                                              : MakePresenter<EdgeHintView>(s, other.service, HintType::Bottom, &made);
        other.Hint("x", false, kind == 0 ? HintType::Top : HintType::Bottom);
        const float length = p.Views().at(0)->TotalDuration();
        EXPECT_FLOAT_EQ(length, kind == 0 ? 3.0f : 2.45f);
        // Stops 0.15 s early and then runs 0.3 s, passing the end by the same margin. For the top
        // hint that is 2.85 s, still playing, and 3.15 s, ended; for the edge hint 2.3 s and 2.6
        // s.
        s.Run(length - 0.15f);
        EXPECT_TRUE(p.Views().at(0)->IsPlaying()) << kind;
        s.Run(0.3f);
        EXPECT_FALSE(p.Views().at(0)->IsPlaying()) << kind;
    }
    // A destroyed presenter leaves the table.
    presenter.Object().DestroyImmediate();
    // A null entry means a later centre hint is reported as having no handler instead of reaching
    // a destroyed object.
    EXPECT_EQ(hints.service->HandlerFor(HintType::Center), nullptr);
}

// ---- the merge-bonus badge ----

struct UnitGrid final : Game::Map::IGridCoordinatesConverter {
    // Gives the centre of a cell one unit wide, so cell (2, 3) lies at (2.5, 3.5).
    engine::Vector3 CellToWorldPosition(const engine::Vector3Int& c) const override {
        return {static_cast<float>(c.x) + 0.5f, static_cast<float>(c.y) + 0.5f, 0.0f};
    }
    // Rounds down instead of cutting off the fraction, so that negative positions land in the
    // right cell: -0.2 belongs to cell -1, while a plain cast would give 0.
    engine::Vector3Int WorldToCellPosition(const engine::Vector3& w) const override {
        return {static_cast<int>(std::floor(w.x)), static_cast<int>(std::floor(w.y)), 0};
    }
    Game::Map::CellCoordinates WorldToCellCoordinates(const engine::Vector3& w) const override {
        return Game::Map::CellCoordinates::FromGridCoordinates(WorldToCellPosition(w));
    }
};

// Wires a merge signal through the handler to the controller and on to a badge view. The grid,
// controller and handler are declared in the order they depend on each other, so the handler goes
// first on destruction, and the bus, tweens and views in the bases go last.
struct BadgeScene : Bus, PresenterScene {
    BadgeScene() {
        root = &views.CreateRoot("FieldHints");
        hintTemplate = &BuildFieldHintView(*root);
        controller = std::make_unique<FieldHintController>(
            [this]() -> FieldHintView& {
                FieldHintView& view = BuildFieldHintView(*root);
                // Each view from the factory needs the scene's tween manager, since Run moves that
                // manager and no other. The template gets none, as it is not played.
                view.SetTweens(tweens);
                return view;
            },
            grid, hintTemplate);
        handler = std::make_unique<FieldHintsHandler>(bus, *controller);
        handler->Initialize();
    }
    // Sets just the merged count and the drop cell, the two values these tests vary.
    void Merge(int count, int x, int y) {
        Signals::Merge::MergeResponseSuccessSignal merge;
        merge.MergedItemsCount = count;
        merge.DropCoordinates = Game::Map::CellCoordinates::FromGridCoordinates(x, y);
        bus.Fire(merge);
    }
    UnitGrid grid;
    engine::ViewObject* root = nullptr;
    FieldHintView* hintTemplate = nullptr;
    std::unique_ptr<FieldHintController> controller;
    std::unique_ptr<FieldHintsHandler> handler;
};

TEST(FieldHintsTest, AMergeOfAMultipleOfFiveShowsABadgeAtTheDropCell) {
    for (int count : {3, 4, 5, 6, 10}) {
        SCOPED_TRACE(count);
        BadgeScene scene;
        scene.Merge(count, 2, 3);
        // Of the counts tried, 5 and 10 give a badge while 3, 4 and 6 do not, so passing five is
        // not enough.
        const bool badge = count % 5 == 0;
        ASSERT_EQ(scene.controller->ActiveCells().size(), badge ? 1u : 0u);
        // Without a badge there may be no view at index 0, so the checks below are skipped.
        if (!badge) continue;
        FieldHintView& view = *scene.controller->Hints().at(0);
        EXPECT_NE(&view, scene.hintTemplate) << "the template is never shown";
        EXPECT_FALSE(scene.hintTemplate->Object().ActiveSelf());
        EXPECT_TRUE(view.Object().ActiveSelf());
        EXPECT_NEAR(view.Object().Position().x, 2.5f, 1e-4f);
        EXPECT_NEAR(view.Object().Position().y, 3.5f, 1e-4f);
        scene.Run(0.5f);
        EXPECT_TRUE(view._particles->ActiveSelf()) << "the burst follows the rise";
        EXPECT_GT(view.Transparency(), 0.9f);
        // Brings the total to 1.15 s, just past the 1.1 s that a badge plays.
        scene.Run(0.65f);  // 1.15 s
        EXPECT_FALSE(view.IsActive());
        EXPECT_FALSE(view.Object().ActiveSelf());
    }
}

// Two five-merges within 1.1 s play on two views; a third after both ended takes the first again.
TEST(FieldHintsTest, BusyBadgesAreCopiedIdleOnesReused) {
    BadgeScene scene;
    scene.Merge(5, 0, 0);
    // The first badge is still playing at 0.3 s, so the second merge has to get a view of its own.
    scene.Run(0.3f);
    scene.Merge(5, 1, 0);
    ASSERT_EQ(scene.controller->Hints().size(), 2u);
    EXPECT_EQ(scene.controller->ActiveCells().size(), 2u);
    // The first badge has now run 1.5 s and the second 1.2 s, so both have ended and their views
    // are idle.
    scene.Run(1.2f);
    EXPECT_TRUE(scene.controller->ActiveCells().empty());
    FieldHintView* first = scene.controller->Hints()[0];
    scene.Merge(10, 4, 4);
    // The views stay in the list when they end, and the third badge takes the one at index 0
    // instead of adding another.
    EXPECT_EQ(scene.controller->Hints().size(), 2u);
    EXPECT_TRUE(first->IsActive());
    // Counts badges shown, not views built: three were shown on two views.
    EXPECT_EQ(scene.controller->ShownCount(), 3);
    scene.handler->Dispose();
    // The controller is still alive and has an idle view, so the unchanged count shows that the
    // disposed handler no longer passes merges on.
    scene.Merge(5, 4, 4);
    EXPECT_EQ(scene.controller->ShownCount(), 3);
}

}  // namespace
