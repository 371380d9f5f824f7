/*
 * Binds the goals clients into a container beside a queue and a frame loop it does not own, checks
 * that they resolve, then follows one discovery unlock out to a scripted transport. The bindings
 * come before Build, and Resolve after it.
 */
#include "backend/BackendClientTestSupport.hpp"

#include "backend/dailytasks/DailyTasksClientApi.hpp"
#include "backend/discoveries/DiscoveriesClientApi.hpp"
#include "backend/quests/GoalsClientsInstaller.hpp"
#include "backend/quests/QuestsClientApi.hpp"

namespace {

using namespace backendtest;

template <typename T>
std::shared_ptr<T> Borrowed(T& object) {
    // Aliasing an empty shared_ptr gives a non-null pointer with no control block, so releasing it
    // deletes nothing; the object must outlive the container.
    return std::shared_ptr<T>(std::shared_ptr<void>(), &object);
}

// The clients resolve over the bound queue, and the container's tick sends the discoveries.
class GoalsClientsInstallerTest : public LoopFixture {
protected:
    GoalsClientsInstallerTest() : backend_(loop_) { MakeQueue(backend_); }
    ~GoalsClientsInstallerTest() override {
        // The container goes first because its bindings point at queue_ without owning it.
        container_.Dispose();
        queue_.reset();
    }
    ScriptedBackend backend_;
    engine::di::Container container_;
};

TEST_F(GoalsClientsInstallerTest, TheClientsAreBoundAndTheDiscoveriesAreTicked) {
    container_.Bind<ClientApi::ApiRequestQueue>().FromInstance(Borrowed(*queue_));
    container_.Bind<engine::FrameLoop>().FromInstance(Borrowed(loop_));
    Installers::BindGoalsClients(container_);
    container_.Build();
    EXPECT_NE(container_.Resolve<ClientApi::QuestsClientApi>(), nullptr);
    EXPECT_NE(container_.Resolve<ClientApi::DailyTasksClientApi>(), nullptr);
    EXPECT_EQ(container_.Resolve<ClientApi::IDiscoveriesClientApi>().get(),
              static_cast<ClientApi::IDiscoveriesClientApi*>(container_.Resolve<ClientApi::DiscoveriesClientApi>().get()));

    container_.Resolve<ClientApi::IDiscoveriesClientApi>()->UnlockDiscovery("item_1");
    Step();
    container_.Tick();
    ASSERT_TRUE(StepUntil([&] { return !backend_.calls.empty(); }));
    EXPECT_EQ(backend_.calls.front().function.FunctionName, "unlockDiscoveries");
}

}  // namespace
