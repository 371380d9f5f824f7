/*
 * Walks one dialog through its model and run object tap by tap, then sends dialog signals to a
 * service on a real bus and counts the windows it asks for. Both halves share one parsed config,
 * and one log capture, opened before the run starts, holds the errors of both.
 */
#include <gtest/gtest.h>

#include "app/installers/SignalInstaller.hpp"
#include "app/signals/Signals.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "goals/dialogs/DialogsService.hpp"

#include <nlohmann/json.hpp>

namespace {

// The actor "ghost" speaks L2 and L4 but is not among the acting characters, so only L1 and L3 can
// be said.
std::shared_ptr<ConfigsData::DialogsConfig> Config() {
    auto read = Data::Json::ReadJson<ConfigsData::DialogsConfig>(nlohmann::json::parse(R"({"DialogsData":[
        {"Id":"1","ActingCharacters":[{"ActorId":"a","Position":0},{"ActorId":"b","Position":1}],
         "DialogSequence":[{"ActorId":"a","Text":"L1"},{"ActorId":"ghost","Text":"L2"},{"ActorId":"b","Text":"L3"},
                           {"ActorId":"ghost","Text":"L4"}]}]})"),
                                                                 "DialogsData.json");
    EXPECT_TRUE(read.has_value()) << read.error();
    return std::make_shared<ConfigsData::DialogsConfig>(std::move(*read));
}

TEST(Dialogs, TapsWalkTheLinesSkippingSpeakersWhoDoNotActAndUnknownIdsOpenNothing) {
    auto config = Config();
    // The aliasing constructor points at the first dialog while sharing ownership of the whole
    // config, so the dialog cannot outlive the storage it sits in.
    Dialogs::DialogsModel model(std::shared_ptr<const ConfigsData::DialogData>(config, &config->DialogsData[0]));
    Dialogs::DialogRun run(model);
    engine::log::LogCapture capture;
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(model.CurrentDialogPart->Text, "L1");
    EXPECT_FALSE(run.IsLastLine());
    EXPECT_TRUE(run.Tap());  // finishes the line's text
    EXPECT_EQ(model.CurrentDialogPart->Text, "L1");
    EXPECT_TRUE(run.Tap());  // the next line its speaker can say
    EXPECT_EQ(model.CurrentDialogPart->Text, "L3");
    EXPECT_EQ(run.SpeakerPosition(), ConfigsData::CharacterPosition::Right);
    // L4 still follows in the data, but its speaker does not act, so L3 already counts as the last
    // line.
    EXPECT_TRUE(run.IsLastLine());
    // Marking the text as shown replaces the tap that would finish it, so the next tap moves past
    // the line.
    run.SetLineShown(true);
    EXPECT_FALSE(run.Tap());  // the end
    EXPECT_TRUE(run.Finished());
    // One error for each skipped line, L2 and L4.
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "is not an acting character"), 2);

    engine::SignalBus bus;
    Installers::DeclareSignals(bus);
    Dialogs::DialogsService service(bus, [config] { return config; });
    service.Initialize();
    int windows = 0;
    auto opened = bus.Connect<Signals::UI::ShowWindowSignal>([&] { ++windows; });
    bus.Fire(Signals::Dialogs::InitDialogSignal{"missing"});
    EXPECT_EQ(windows, 0);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "DialogsService::CreateDialog() DialogsConfig don't contain id missing"), 1);
    bus.Fire(Signals::Dialogs::InitDialogSignal{"1"});
    EXPECT_EQ(windows, 1);
}

}  // namespace
