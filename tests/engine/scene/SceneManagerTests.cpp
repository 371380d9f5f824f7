/*
 * Drives SceneManager through loading, activation, replacement, unloading and failure, one Update
 * at a time. The fixture registers scenes A, B and C over a shared project container, and each
 * builder adds a root view and binds a service that writes its init and dispose to a journal. A
 * test makes a request, pumps Update, then compares the loaded names, the active scene and the
 * journal, so the order of lifecycle calls is checked along with the end state. Accepted load and
 * unload requests take effect in Update and not in the call, so checks made before it still see
 * the old state.
 */
#include "engine/scene/SceneManager.hpp"

#include "engine/core/Log.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/view/ViewObject.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::LoadSceneMode;
using engine::SceneManager;

// Records the lifecycle of a scene's service.
struct Journal {
    std::vector<std::string> lines;
};

class SceneService : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    SceneService(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    void Initialize() override { journal_.lines.push_back(name_ + ".init"); }
    void Dispose() override { journal_.lines.push_back(name_ + ".dispose"); }

private:
    Journal& journal_;
    std::string name_;
};

class SceneManagerTest : public ::testing::Test {
protected:
    SceneManagerTest() : scenes(project) {
        for (const char* name : {"A", "B", "C"}) {
            // The builder runs during a later load, so name is captured by value. It points to a
            // string literal, which stays valid after the loop has ended.
            scenes.Register(name, [this, name](engine::SceneBuildContext& context) {
                context.views.CreateRoot(std::string(name) + "Root");
                context.container.BindInterfacesTo<SceneService>().FromFactory(
                    [this, name](engine::di::Container&) { return std::make_shared<SceneService>(journal, name); });
            });
        }
        project.Build();
    }

    std::vector<std::string> Loaded() const {
        std::vector<std::string> names;
        for (auto* scene : scenes.LoadedScenes()) names.push_back(scene->Name());
        return names;
    }

    Journal journal;  // outlives the scenes, whose services write to it when disposed
    // Must come before scenes: the constructor passes it to SceneManager, and members are
    // destroyed in reverse order, so it also outlives the manager.
    engine::di::Container project;
    SceneManager scenes;
};

TEST_F(SceneManagerTest, LoadSceneHappensInTheNextUpdateNotInsideTheCall) {
    ASSERT_TRUE(scenes.LoadScene("A"));
    EXPECT_TRUE(Loaded().empty());
    scenes.Update();
    EXPECT_EQ(Loaded(), std::vector<std::string>{"A"});
    EXPECT_EQ(scenes.ActiveScene()->Name(), "A");
    ASSERT_NE(scenes.GetScene("A")->Views().Find("ARoot"), nullptr);
    EXPECT_EQ(journal.lines, std::vector<std::string>{"A.init"});
}

TEST_F(SceneManagerTest, AsyncLoadClimbsToNinetyPercentAndWaitsForActivation) {
    auto op = scenes.LoadSceneAsync("A", LoadSceneMode::Single, false);
    scenes.Update();
    // Loading reaches 0.9 in two equal steps, 0.45 and then 0.9. The last 0.1 is added by
    // activation alone.
    EXPECT_FLOAT_EQ(op->Progress(), 0.45f);
    scenes.Update();
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    // Further updates must change nothing while activation is withheld.
    scenes.Update();
    scenes.Update();
    EXPECT_FALSE(op->IsDone());  // held back
    EXPECT_TRUE(Loaded().empty());
    op->SetAllowSceneActivation(true);
    scenes.Update();
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    EXPECT_EQ(Loaded(), std::vector<std::string>{"A"});
}

TEST_F(SceneManagerTest, SingleModeReplacesEveryLoadedSceneNewestFirst) {
    scenes.LoadScene("A");
    scenes.Update();
    scenes.LoadScene("B", LoadSceneMode::Additive);
    scenes.Update();
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"A", "B"}));
    // An additive load leaves the active scene as it was, so B becomes active only through the
    // explicit call below.
    EXPECT_EQ(scenes.ActiveScene()->Name(), "A");
    ASSERT_TRUE(scenes.SetActiveScene("B"));

    scenes.LoadScene("C");
    scenes.Update();
    EXPECT_EQ(Loaded(), std::vector<std::string>{"C"});
    // Both old scenes are gone before C is initialised, and B, loaded second, is disposed first.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"A.init", "B.init", "B.dispose", "A.dispose", "C.init"}));
}

TEST_F(SceneManagerTest, UnloadDisposesOnlyThatScene) {
    scenes.LoadScene("A");
    scenes.Update();
    scenes.LoadScene("B", LoadSceneMode::Additive);
    scenes.Update();
    // With B active, unloading it must also hand the active role back to A.
    scenes.SetActiveScene("B");
    auto op = scenes.UnloadSceneAsync("B");
    EXPECT_FALSE(op->IsDone());
    scenes.Update();
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(Loaded(), std::vector<std::string>{"A"});
    EXPECT_EQ(scenes.ActiveScene()->Name(), "A");
    EXPECT_EQ(journal.lines.back(), "B.dispose");
}

TEST_F(SceneManagerTest, UnknownScenesAreRefusedWithALog) {
    engine::log::LogCapture capture;
    EXPECT_FALSE(scenes.LoadScene("Nope"));
    auto load = scenes.LoadSceneAsync("Nope", LoadSceneMode::Additive);
    // A refused request returns an operation that is already finished and carries an error, so no
    // Update is needed to learn of the failure.
    EXPECT_TRUE(load->IsDone());
    EXPECT_FALSE(load->Error().empty());
    // A is registered but was not loaded, which is enough to refuse both unloading and activating
    // it.
    auto unload = scenes.UnloadSceneAsync("A");
    EXPECT_TRUE(unload->IsDone());
    EXPECT_FALSE(scenes.SetActiveScene("A"));
    // One error for each refusal: the two loads of Nope, the unload of A and the activation of A.
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "SceneManager"), 4);
}

TEST_F(SceneManagerTest, ASceneMayReplaceItselfFromItsOwnInitializer) {
    struct Replacer : engine::di::IInitializable {
        explicit Replacer(SceneManager& s) : scenes(s) {}
        // Runs while Self is still being loaded inside Update. The request for B has to wait for
        // the next Update, so Self is seen as loaded for one step before B replaces it.
        void Initialize() override { scenes.LoadScene("B"); }
        SceneManager& scenes;
    };
    scenes.Register("Self", [this](engine::SceneBuildContext& context) {
        context.container.BindInterfacesTo<Replacer>().FromFactory(
            [this](engine::di::Container&) { return std::make_shared<Replacer>(scenes); });
    });
    scenes.LoadScene("Self");
    scenes.Update();
    EXPECT_EQ(Loaded(), std::vector<std::string>{"Self"});
    scenes.Update();
    EXPECT_EQ(Loaded(), std::vector<std::string>{"B"});
}

TEST_F(SceneManagerTest, AFailingBuilderLeavesNoSceneBehind) {
    engine::log::LogCapture capture;
    scenes.Register("Broken", [](engine::SceneBuildContext&) { throw std::runtime_error("no template"); });
    auto op = scenes.LoadSceneAsync("Broken", LoadSceneMode::Additive);
    // More updates than one load step needs, so a builder that was retried would show up as a
    // second logged error.
    for (int i = 0; i < 4; ++i) scenes.Update();
    EXPECT_TRUE(op->IsDone());
    EXPECT_NE(op->Error().find("no template"), std::string::npos);
    EXPECT_TRUE(Loaded().empty());
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "Broken"), 1);
}

}  // namespace

namespace {

TEST_F(SceneManagerTest, ObjectsMarkedToSurviveOutliveTheirScene) {
    scenes.LoadScene("A");
    scenes.Update();
    auto& root = *scenes.GetScene("A")->Views().Find("ARoot");
    auto& keeper = root.CreateChild("Keeper");
    keeper.SetLocalPosition({3.0f, 4.0f, 0.0f});
    // The handle can be asked whether its object still exists, which the plain reference cannot
    // once scene A is replaced.
    const auto handle = keeper.Handle();
    ASSERT_TRUE(scenes.DontDestroyOnLoad(keeper));

    scenes.LoadScene("B");
    scenes.Update();
    scenes.FlushDestroyed();
    EXPECT_EQ(scenes.GetScene("A"), nullptr);
    ASSERT_TRUE(handle.IsAlive());
    // The keeper was a child of A's root. It now belongs to the persistent tree and still has the
    // position it was given.
    EXPECT_EQ(&handle.Get()->Tree(), &scenes.PersistentViews());
    EXPECT_FLOAT_EQ(handle.Get()->Position().x, 3.0f);
}

}  // namespace
