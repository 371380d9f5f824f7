/*
 * Tests the handlers that create, load and save a player's settings for language, vibration and
 * audio. Loading takes each model from its file, then from a backup copy, and falls back to the
 * new-user defaults when neither can be read; the audio channels are then switched to match.
 * Saving is driven by frame updates, focus changes and loading signals, and it stays off from the
 * start of a loading until that loading has finished. The fixtures work on a temporary folder,
 * with fakes for audio and application events and a clock that the tests move by hand.
 */
#include <gtest/gtest.h>

#include "app/handlers/ProfileHandlers.hpp"
#include "app/signals/AppSignals.hpp"
#include "engine/core/Log.hpp"
#include "support/FakeLocalization.hpp"
#include "support/PlayerProfile.hpp"
#include "support/TestSupport.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::log::Level;
using Models::Tutorials::HardTutorialType;

using test::FakeLocalization;

// Remembers the last state given to each channel. The tests read it with at(), which throws for a
// channel that was not switched, so a forgotten call fails the test instead of reading as "off".
class FakeAudio final : public Handlers::IAudioChannelSwitch {
public:
    void SetEnable(Handlers::ChannelType channel, bool enabled) override { channels[channel] = enabled; }
    std::map<Handlers::ChannelType, bool> channels;
};

// Owns the events and hands out references to them, so that a test can raise focus or update
// itself. It has to outlive the handlers that are given it.
class FakeMonoEvents final : public Core::IMonoEvents {
public:
    engine::Event<bool>& ApplicationFocusEvent() override { return focus; }
    engine::Event<bool>& ApplicationPauseEvent() override { return pause; }
    engine::Event<>& UpdateEvent() override { return update; }
    engine::Event<bool> focus, pause;
    engine::Event<> update;
};

class HandlersTest : public ::testing::Test {
protected:
    testsupport::TempDir dir_;
    // Built from the folder above it, so the order of these two members matters: the folder must
    // exist first, and it is destroyed after the provider.
    Core::Data::LocalDataProvider data_{dir_.Path()};
    FakeLocalization localization_;
    FakeAudio audio_;
    testsupport::PlayerProfile profile_;
};

TEST_F(HandlersTest, NewUserGetsTheDefaultsAndAnEmptyWorkersModel) {
    // Puts a leftover job into the model first; otherwise the check for an empty workers model
    // would pass even if nothing had been reset.
    profile_.workers.AddWork("item", Core::DateTime());
    engine::log::LogCapture capture;
    Handlers::CreateUserHandler(profile_.model, localization_).CreateUserData();
    EXPECT_TRUE(profile_.workers.WorksInProgress().empty());
    EXPECT_EQ(profile_.language.CurrentLanguage, "EN");
    EXPECT_EQ(profile_.language.AvailableLanguages(), (std::vector<std::string>{"EN", "DE"}));
    EXPECT_EQ(localization_.set, std::vector<std::string>{"EN:remember"});
    EXPECT_TRUE(profile_.vibration.IsVibrationActive);
    EXPECT_TRUE(profile_.audio.IsSoundActive && profile_.audio.IsMusicActive);
    EXPECT_EQ(capture.Count("CreateUserHandler: Create User Data."), 1);
    EXPECT_EQ(capture.Count("CreateUserHandler: Create AudioDataModel"), 1);
}

TEST_F(HandlersTest, FirstStartWithoutFilesAppliesEveryDefault) {
    engine::log::LogCapture capture;
    Handlers::LocalLoadHandler(data_, localization_, profile_.model, audio_).Load();
    // A missing file is the normal state at a first start, so each of the three models is reported
    // once and without a warning.
    EXPECT_EQ(capture.Count("is null, create new user"), 3);
    EXPECT_EQ(capture.Count(Level::Warning), 0);
    EXPECT_EQ(profile_.language.CurrentLanguage, "EN");
    EXPECT_EQ(localization_.set.size(), 1u);
    EXPECT_TRUE(profile_.vibration.IsVibrationActive);
    EXPECT_TRUE(audio_.channels.at(Handlers::ChannelType::Music));
    EXPECT_TRUE(audio_.channels.at(Handlers::ChannelType::Sound));
}

TEST_F(HandlersTest, SavedSettingsAreTakenOverAndTheChannelsFollowThem) {
    Models::AudioDataModel audio;
    // Sound and music get different values so that swapped channels would be noticed. Language,
    // vibration and music also differ from the defaults, which proves that the files were read.
    audio.IsSoundActive = true;
    audio.IsMusicActive = false;
    ASSERT_TRUE(data_.PostData(audio));
    ASSERT_TRUE(data_.PostData(Models::LanguageDataModel("DE", {"EN", "DE"})));
    ASSERT_TRUE(data_.PostData(Models::VibrationDataModel{}));  // haptics off

    Handlers::LocalLoadHandler(data_, localization_, profile_.model, audio_).Load();
    EXPECT_EQ(profile_.language.CurrentLanguage, "DE");
    EXPECT_TRUE(localization_.set.empty());  // a saved language is activated by the loading step
    EXPECT_FALSE(profile_.vibration.IsVibrationActive);
    EXPECT_FALSE(audio_.channels.at(Handlers::ChannelType::Music));
    EXPECT_TRUE(audio_.channels.at(Handlers::ChannelType::Sound));
}

TEST_F(HandlersTest, ACorruptedSettingsFileFallsBackToItsBackupThenToTheDefault) {
    Models::AudioDataModel audio;
    // The defaults switch both channels on, so a channel that is off after loading can only come
    // from stored data.
    audio.IsSoundActive = false;
    audio.IsMusicActive = false;
    ASSERT_TRUE(data_.PostData(audio));
    // The backup must be taken while the file is still intact; the next steps break the file and
    // then the copy.
    ASSERT_TRUE(data_.BackupSaves());
    const auto file = data_.FilePath(Models::AudioDataModel::SaveTypeName);
    const auto backup = data_.BackupFolder() / file.filename();
    // The text stops after a key, as if writing had been cut short, so it can't be parsed.
    testsupport::WriteFile(file, "{\"$type\":\"Models.Device.AudioDataModel\",\"IsSoundActive\":");

    {
        Handlers::LocalLoadHandler(data_, localization_, profile_.model, audio_).Load();
        EXPECT_FALSE(audio_.channels.at(Handlers::ChannelType::Music));  // from the backup copy
    }

    // The main file is still broken from above, so now neither copy can be read and only the
    // defaults are left.
    testsupport::WriteFile(backup, "not json");
    engine::log::LogCapture capture;
    Handlers::LocalLoadHandler(data_, localization_, profile_.model, audio_).Load();
    // Two unreadable copies give one warning or error in total. The language and vibration files
    // don't exist here either, and their absence adds nothing to this count.
    EXPECT_EQ(capture.Count(Level::Warning) + capture.Count(Level::Error), 1);
    EXPECT_EQ(capture.Count("Loaded model AudioDataModel is null"), 1);
    EXPECT_TRUE(audio_.channels.at(Handlers::ChannelType::Music));
    EXPECT_TRUE(audio_.channels.at(Handlers::ChannelType::Sound));
}

// Adds the save handler and what drives it. Both signals are declared before the handler is
// initialized, because it reacts to them, and the handler starts in the loading state: without a
// finished signal it saves nothing.
class SaveHandlerTest : public HandlersTest {
protected:
    SaveHandlerTest() {
        bus_.DeclareSignal<Signals::StartLoadingSignal>();
        bus_.DeclareSignal<Signals::LocalData::InitialLoadingFinishedSignal>();
        handler_.Initialize();
    }

    void Frame(double seconds) {
        // The clock moves before the event is raised, so the handler sees the new time within the
        // same frame.
        now_ += seconds;
        mono_.update.Raise();
    }
    // Counts saves by their log line, which also catches a save that writes the same content
    // again.
    int Saves() const { return capture_.Count("SaveHandler: Save Local User Data."); }
    bool Saved() const { return std::filesystem::exists(data_.FilePath(Models::AudioDataModel::SaveTypeName)); }

    engine::log::LogCapture capture_;
    FakeMonoEvents mono_;
    engine::SignalBus bus_;
    double now_ = 0.0;
    // Declared last because it refers to the members above and its clock reads now_. It is
    // therefore also destroyed first, while they are still alive.
    Handlers::SaveHandler handler_{mono_, bus_, data_, profile_.model, [this] { return now_; }};
};

// A new player who has finished no tutorial keeps the settings too; nothing is written during a
// loading, and a changed setting is written in the next frame.
TEST_F(SaveHandlerTest, SettingsAreSavedWhateverTheTutorialsButNeverDuringLoading) {
    Frame(1);
    mono_.focus.Raise(false);
    EXPECT_EQ(Saves(), 0);  // still loading

    bus_.Fire(Signals::LocalData::InitialLoadingFinishedSignal{});
    Frame(1);
    EXPECT_EQ(Saves(), 1);  // the first save of the run, tutorial or not
    EXPECT_TRUE(Saved());
    Frame(1);
    EXPECT_EQ(Saves(), 1);
    profile_.model.LanguageDataModel.CurrentLanguage = "de";
    Frame(1);
    EXPECT_EQ(Saves(), 2);
    // The last save was at second 4. At 34 it is too early for the next one; at 65, 61 seconds
    // have passed and the periodic save is due.
    Frame(30);
    EXPECT_EQ(Saves(), 2);
    Frame(31);
    EXPECT_EQ(Saves(), 3);  // by the minute

    bus_.Fire(Signals::StartLoadingSignal{});  // a reload begins
    profile_.audio.IsMusicActive = !profile_.audio.IsMusicActive;
    // A changed setting, two minutes of time and a lost focus would each cause a save; while a
    // loading runs, none of them may. The change is written in the first frame after the loading
    // has finished.
    Frame(120);
    mono_.focus.Raise(false);
    EXPECT_EQ(Saves(), 3);
    bus_.Fire(Signals::LocalData::InitialLoadingFinishedSignal{});
    Frame(1);
    EXPECT_EQ(Saves(), 4);
}

TEST_F(SaveHandlerTest, LosingFocusSavesEachTimeAfterABackup) {
    bus_.Fire(Signals::LocalData::InitialLoadingFinishedSignal{});
    profile_.audio.IsMusicActive = true;
    // No frame is raised in this test, so each save counted here comes from losing focus.
    mono_.focus.Raise(false);
    profile_.audio.IsMusicActive = false;
    mono_.focus.Raise(true);  // gaining focus saves nothing
    mono_.focus.Raise(false);
    EXPECT_EQ(Saves(), 2);
    // The second save backed up the first one's file.
    const auto file = data_.FilePath(Models::AudioDataModel::SaveTypeName);
    // The backup is made before the new file is written, so it lags one save behind: music is on
    // in the backup and off in the file.
    EXPECT_NE(testsupport::ReadFile(data_.BackupFolder() / file.filename()), testsupport::ReadFile(file));

    // After disposal the handler must ignore the event, although the event source still exists and
    // is raised again.
    handler_.Dispose();
    mono_.focus.Raise(false);
    EXPECT_EQ(Saves(), 2);
}

}  // namespace
