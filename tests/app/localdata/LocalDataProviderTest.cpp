/*
 * Runs the save provider over a temporary folder with small models and checks both the exact file
 * text and the values read back. A model states its type name and lists its members in WriteSave
 * and ReadSave; the provider stores it under UserData, and BackupSaves copies the saves into
 * UserData/Backup. GetData tries the main file, then the backup, and gives null when neither can
 * be read. Between these calls the tests damage files, block paths or limit the file size, to show
 * that a failure leaves the earlier save readable.
 */
#include "app/localdata/LocalDataInstaller.hpp"
#include "app/localdata/LocalDataProvider.hpp"
#include "engine/core/Log.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Core::Data::LocalDataProvider;
using Core::Data::SaveReader;
using Core::Data::SaveWriter;
using engine::log::Level;

// Both members start as false, so an untouched model produces a file with nothing but its type,
// which one test below relies on.
struct AudioModel {
    // The full text is written as "$type", and the part after the last dot names the file: this
    // model is saved as AudioDataModel.ud.
    static constexpr std::string_view SaveTypeName = "Models.Device.AudioDataModel";
    bool IsSoundActive = false;
    bool IsMusicActive = false;

    // The order of the Write calls is the order of the members in the file. The tests compare
    // whole files, so swapping two calls breaks them.
    void WriteSave(SaveWriter& w) const {
        w.Write("IsSoundActive", IsSoundActive);
        w.Write("IsMusicActive", IsMusicActive);
    }
    // Names must match those in WriteSave. A member that the file lacks is left as the constructor
    // set it.
    void ReadSave(SaveReader& r) {
        r.Read("IsSoundActive", IsSoundActive);
        r.Read("IsMusicActive", IsMusicActive);
    }
};

struct LanguageModel {
    static constexpr std::string_view SaveTypeName = "Models.Device.LanguageDataModel";
    // An empty optional means that no language was chosen, which differs from an empty text. A
    // null in the file reads as empty.
    std::optional<std::string> CurrentLanguage;
    std::vector<std::string> AvailableLanguages;

    void WriteSave(SaveWriter& w) const {
        w.Write("CurrentLanguage", CurrentLanguage);
        w.Write("AvailableLanguages", AvailableLanguages);
    }
    void ReadSave(SaveReader& r) {
        r.Read("CurrentLanguage", CurrentLanguage);
        r.Read("AvailableLanguages", AvailableLanguages);
    }
};

// A model with a constructor value that an absent member must keep, and a map inside.
struct AnalyticsModel {
    static constexpr std::string_view SaveTypeName = "Models.Analytics.AnalyticsDataModel";
    // The value is not zero on purpose: with zero, a test could not tell a kept constructor value
    // from one that was reset while reading.
    std::int64_t InstallTime = 1234;
    std::int64_t LastSessionTime = 0;
    std::int32_t SessionId = 0;
    std::int32_t MergeCount = 0;
    double Ratio = 0.0;
    // The map is stored as a nested object with a "$type" of its own, so a key of that name would
    // collide with it.
    std::map<std::string, bool> TrackedOneTimeEvents;

    void WriteSave(SaveWriter& w) const {
        w.Write("InstallTime", InstallTime);
        w.Write("LastSessionTime", LastSessionTime);
        w.Write("SessionId", SessionId);
        w.Write("MergeCount", MergeCount);
        w.Write("Ratio", Ratio);
        w.Write("TrackedOneTimeEvents", TrackedOneTimeEvents);
    }
    void ReadSave(SaveReader& r) {
        r.Read("InstallTime", InstallTime);
        r.Read("LastSessionTime", LastSessionTime);
        r.Read("SessionId", SessionId);
        r.Read("MergeCount", MergeCount);
        r.Read("Ratio", Ratio);
        r.Read("TrackedOneTimeEvents", TrackedOneTimeEvents);
    }
};

class LocalData : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    // Built from dir, so dir must stay declared above it; members are initialized in the order of
    // declaration.
    LocalDataProvider provider{dir.Path()};

    fs::path Main(const char* stem) const { return dir.Path() / "UserData" / (std::string(stem) + ".ud"); }
    fs::path Backup(const char* stem) const {
        return dir.Path() / "UserData" / "Backup" / (std::string(stem) + ".ud");
    }
    // Sorted because a directory iterator gives no fixed order. Folders are listed as well as
    // files, and a missing folder throws.
    std::vector<std::string> FilesIn(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A first start is a normal case and not an error: the read gives null, logs nothing and does not
// create the save folder.
TEST_F(LocalData, NothingSavedReadsAsNoneWithoutALogLine) {
    engine::log::LogCapture capture;
    EXPECT_EQ(provider.GetData<AudioModel>(), nullptr);
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_FALSE(fs::exists(dir.Path() / "UserData"));
}

TEST_F(LocalData, ModelsRoundTripInTheirCompactFileForm) {
    engine::log::LogCapture capture;
    AudioModel audio;
    audio.IsSoundActive = true;
    ASSERT_TRUE(provider.PostData(audio));
    EXPECT_EQ(capture.Count(Level::Info, "Save user data Models.Device.AudioDataModel"), 1);
    // "$type" first, defaults left out, no indentation.
    EXPECT_EQ(testsupport::ReadFile(Main("AudioDataModel")),
              R"({"$type":"Models.Device.AudioDataModel","IsSoundActive":true})");

    AnalyticsModel analytics;
    // This value needs more than 32 bits, so cutting it down anywhere on the way would show.
    analytics.InstallTime = 1'700'000'000'123;
    analytics.SessionId = 7;
    analytics.Ratio = 0.25;
    // An entry with the value false is still written, as the expected text shows. Leaving out
    // defaults applies to a model's members, not to the entries of a map, where a dropped key
    // would change the content.
    analytics.TrackedOneTimeEvents = {{"first_merge", true}, {"tutorial_done", false}};
    ASSERT_TRUE(provider.PostData(analytics));
    EXPECT_EQ(testsupport::ReadFile(Main("AnalyticsDataModel")),
              R"({"$type":"Models.Analytics.AnalyticsDataModel","InstallTime":1700000000123,"SessionId":7,)"
              R"("Ratio":0.25,"TrackedOneTimeEvents":{"$type":"Map<String,Boolean>","first_merge":true,)"
              R"("tutorial_done":false}})");

    LanguageModel language;
    language.CurrentLanguage = "German";
    language.AvailableLanguages = {"English", "German"};
    ASSERT_TRUE(provider.PostData(language));

    auto audioBack = provider.GetData<AudioModel>();
    ASSERT_NE(audioBack, nullptr);
    EXPECT_TRUE(audioBack->IsSoundActive);
    EXPECT_FALSE(audioBack->IsMusicActive);
    auto analyticsBack = provider.GetData<AnalyticsModel>();
    ASSERT_NE(analyticsBack, nullptr);
    EXPECT_EQ(analyticsBack->InstallTime, analytics.InstallTime);
    EXPECT_EQ(analyticsBack->SessionId, 7);
    // The exact comparison is sound because 0.25 has an exact binary form.
    EXPECT_EQ(analyticsBack->Ratio, 0.25);
    EXPECT_EQ(analyticsBack->TrackedOneTimeEvents, analytics.TrackedOneTimeEvents);
    auto languageBack = provider.GetData<LanguageModel>();
    ASSERT_NE(languageBack, nullptr);
    EXPECT_EQ(languageBack->CurrentLanguage, "German");
    EXPECT_EQ(languageBack->AvailableLanguages, language.AvailableLanguages);
    EXPECT_EQ(capture.Count(Level::Warning), 0);
    EXPECT_EQ(capture.Count(Level::Error), 0);
}

TEST_F(LocalData, AFileHoldingOnlyItsTypeReadsAsConstructorValues) {
    ASSERT_TRUE(provider.PostData(AudioModel{}));
    EXPECT_EQ(testsupport::ReadFile(Main("AudioDataModel")), R"({"$type":"Models.Device.AudioDataModel"})");
    testsupport::WriteFile(Main("AnalyticsDataModel"), R"({"$type":"Models.Analytics.AnalyticsDataModel"})");
    // This file tries three things at once: no "$type", a member the model does not know, and a
    // null for an optional.
    testsupport::WriteFile(Main("LanguageDataModel"), R"({"Unknown":5,"CurrentLanguage":null})");

    auto audio = provider.GetData<AudioModel>();
    ASSERT_NE(audio, nullptr);
    EXPECT_FALSE(audio->IsSoundActive);
    auto analytics = provider.GetData<AnalyticsModel>();
    ASSERT_NE(analytics, nullptr);
    EXPECT_EQ(analytics->InstallTime, 1234);  // absent: the constructor's value
    auto language = provider.GetData<LanguageModel>();  // no "$type": the declared type; unknown skipped
    ASSERT_NE(language, nullptr);
    EXPECT_FALSE(language->CurrentLanguage.has_value());
}

// One damaged file for the parameterized test below. The name becomes part of the test's name, so
// it may hold only letters, digits and underscores.
struct BadFile {
    const char* name;
    const char* content;
};

// The fixture brings the folder and the provider, and the interface adds GetParam. The test base
// must come in only once, so the plain parameter interface is used here and not TestWithParam.
class UnreadableFile : public LocalData, public ::testing::WithParamInterface<BadFile> {};

// Each unreadable main file: one warning, then the backup copy; without a good copy, none.
TEST_P(UnreadableFile, FallsBackToTheBackupCopyThenToNone) {
    const BadFile& bad = GetParam();
    AnalyticsModel previous;
    // 41 marks the backup copy: it differs from the constructor's 0 and from the 3 in some of the
    // damaged contents, so the value read tells where it came from.
    previous.SessionId = 41;
    ASSERT_TRUE(provider.PostData(previous));
    ASSERT_TRUE(provider.BackupSaves());
    testsupport::WriteFile(Main("AnalyticsDataModel"), bad.content);

    {
        engine::log::LogCapture capture;
        auto read = provider.GetData<AnalyticsModel>();
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->SessionId, 41);
        EXPECT_EQ(capture.Count(Level::Warning, "Error while reading model json"), 1);
        EXPECT_EQ(capture.Count(Level::Warning, "read the backup copy instead"), 1);
        // Both texts above are found in a single log line. One damaged file should give one
        // message, not a pair.
        EXPECT_EQ(capture.Lines().size(), 1u);
    }
    EXPECT_EQ(testsupport::ReadFile(Main("AnalyticsDataModel")), bad.content);  // left unchanged

    // Now both copies are damaged. The result is null and not a model with constructor values, so
    // the caller can tell a lost save from an empty one.
    testsupport::WriteFile(Backup("AnalyticsDataModel"), bad.content);
    {
        engine::log::LogCapture capture;
        EXPECT_EQ(provider.GetData<AnalyticsModel>(), nullptr);
        EXPECT_EQ(capture.Count(Level::Warning, "Error while reading model json"), 1);
        EXPECT_EQ(capture.Lines().size(), 1u);
    }
    // With the backup gone the result is still null, but the message says that there was no copy,
    // which differs from having a bad one.
    fs::remove(Backup("AnalyticsDataModel"));
    {
        engine::log::LogCapture capture;
        EXPECT_EQ(provider.GetData<AnalyticsModel>(), nullptr);
        EXPECT_EQ(capture.Count(Level::Warning, "no backup copy"), 1);
        EXPECT_EQ(capture.Lines().size(), 1u);
    }
}

// The list goes from broken JSON through wrong top-level kinds and wrong types to members that do
// not fit. For example, 4294967296 is 2^32: it is over the 32-bit limit of 2147483647 and, if
// simply cut, would turn into a believable 0. The function at the end names each test after its
// case.
INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableFile,
    ::testing::Values(
        BadFile{"Truncated", R"({"$type":"Models.Analytics.AnalyticsDataModel","Sess)"},
        BadFile{"Empty", ""},
        BadFile{"Null", "null"},
        BadFile{"List", "[1,2]"},
        BadFile{"ForeignType", R"({"$type":"System.Diagnostics.Process","SessionId":3})"},
        BadFile{"OtherModelsType", R"({"$type":"Models.Device.AudioDataModel","SessionId":3})"},
        BadFile{"TypeNotAText", R"({"$type":7,"SessionId":3})"},
        BadFile{"WrongKind", R"({"SessionId":"three"})"},
        BadFile{"IntegerOutOfRange", R"({"SessionId":4294967296})"},
        BadFile{"FractionForAnInteger", R"({"SessionId":1.5})"},
        BadFile{"ForeignMapType", R"({"TrackedOneTimeEvents":{"$type":"Evil.Type","a":true}})"},
        BadFile{"MapValueKind", R"({"TrackedOneTimeEvents":{"a":1}})"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return info.param.name; });

// A save that is a folder or a pipe is refused at once (a pipe is not waited on), and the backup
// copy read instead.
TEST_F(LocalData, ASaveThatIsNoRegularFileIsRefusedWithoutWaitingForIt) {
    AnalyticsModel previous;
    previous.SessionId = 41;
    ASSERT_TRUE(provider.PostData(previous));
    ASSERT_TRUE(provider.BackupSaves());
    for (const bool pipe : {false, true}) {
        // On the first pass this removes the saved file, and on the second the empty folder left
        // by the first, so the name is free for the pipe.
        fs::remove(Main("AnalyticsDataModel"));
        if (pipe) {
            // Opening a pipe for reading normally blocks until someone opens it for writing.
            // Nobody does here, so a provider that opened it in the usual way would hang the test.
            ASSERT_EQ(::mkfifo(Main("AnalyticsDataModel").c_str(), 0600), 0);
        } else {
            fs::create_directory(Main("AnalyticsDataModel"));
        }
        engine::log::LogCapture capture;
        auto read = provider.GetData<AnalyticsModel>();
        ASSERT_NE(read, nullptr) << pipe;
        EXPECT_EQ(read->SessionId, 41);
        EXPECT_EQ(capture.Count(Level::Warning, "not a regular file"), 1) << pipe;
    }
}

TEST_F(LocalData, BackupWithoutASaveFolderCreatesNothing) {
    engine::log::LogCapture capture;
    // Having nothing to copy counts as success, and the finishing line is logged all the same.
    EXPECT_TRUE(provider.BackupSaves());
    EXPECT_FALSE(fs::exists(dir.Path() / "UserData"));
    EXPECT_EQ(capture.Count(Level::Info, "Saves backup finished"), 1);
}

TEST_F(LocalData, BackupCopiesTheSaveFilesAndReplacesEarlierCopies) {
    AudioModel audio;
    audio.IsMusicActive = true;
    ASSERT_TRUE(provider.PostData(audio));
    ASSERT_TRUE(provider.PostData(LanguageModel{}));
    // The text file has the wrong extension and the folder below has the right one. Neither may
    // appear in the backup, which takes only regular files ending in .ud.
    testsupport::WriteFile(dir.Path() / "UserData" / "notes.txt", "not a save");
    fs::create_directories(dir.Path() / "UserData" / "Other.ud");  // a folder, not a file
    ASSERT_TRUE(provider.BackupSaves());
    EXPECT_EQ(FilesIn(dir.Path() / "UserData" / "Backup"),
              (std::vector<std::string>{"AudioDataModel.ud", "LanguageDataModel.ud"}));

    // Changing the model makes the main file differ from its first copy, so the comparison at the
    // end fails if the old copy is kept.
    audio.IsSoundActive = true;
    ASSERT_TRUE(provider.PostData(audio));
    engine::log::LogCapture capture;
    ASSERT_TRUE(provider.BackupSaves());
    EXPECT_EQ(capture.Count(Level::Info, "Saves backup finished"), 1);
    EXPECT_EQ(testsupport::ReadFile(Backup("AudioDataModel")), testsupport::ReadFile(Main("AudioDataModel")));
}

TEST_F(LocalData, ACorruptFileDoesNotReplaceItsGoodBackupCopy) {
    AudioModel audio;
    audio.IsSoundActive = true;
    ASSERT_TRUE(provider.PostData(audio));
    ASSERT_TRUE(provider.BackupSaves());
    const std::string good = testsupport::ReadFile(Backup("AudioDataModel"));
    // The text stops after the first key, so it cannot be parsed. Copying it would destroy the
    // only good version left.
    testsupport::WriteFile(Main("AudioDataModel"), "{\"$type\":");
    engine::log::LogCapture capture;
    provider.BackupSaves();
    EXPECT_EQ(capture.Count(Level::Warning, "AudioDataModel.ud is not valid JSON"), 1);
    EXPECT_EQ(testsupport::ReadFile(Backup("AudioDataModel")), good);
    // The main file is still damaged, so this value can come only from the backup that was kept.
    auto read = provider.GetData<AudioModel>();
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->IsSoundActive);
}

// Makes writes beyond `bytes` fail (EFBIG) for the life of the object.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // By default this signal ends the process when a write passes the limit. Ignoring it makes
        // the write return an error, which is what the provider has to handle.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        // Only the soft limit is lowered. The hard limit stays as it was, because a process
        // without privileges could not raise it again in the destructor.
        limited.rlim_cur = bytes;
        active_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() {
        // The limit is lifted before the old handler returns. The other way round, a write in
        // between could still end the process. Both settings hold for the whole process, so the
        // object should live only briefly.
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    // False when the limit could not be set. The test must check it, since the save would then
    // succeed and prove nothing.
    bool Active() const { return active_; }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
    bool active_ = false;
};

TEST_F(LocalData, AWriteFailingMidwayKeepsTheOldFileAndLeavesNoPartialFile) {
    LanguageModel language;
    language.CurrentLanguage = "English";
    ASSERT_TRUE(provider.PostData(language));
    const std::string before = testsupport::ReadFile(Main("LanguageDataModel"));

    LanguageModel big;
    // 200 names of 25 characters make at least 5000 bytes, far beyond the limit of the old file's
    // size plus 100.
    big.AvailableLanguages.assign(200, "Language-with-a-long-name");
    bool saved = true;
    engine::log::LogCapture capture;
    {
        FileSizeLimit limit(before.size() + 100);  // the old file fits, the new one does not
        ASSERT_TRUE(limit.Active());
        // The result is stored and checked after the block, so that the limit no longer applies
        // when the checks run.
        saved = provider.PostData(big);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(capture.Count(Level::Error, "could not save Models.Device.LanguageDataModel"), 1);
    EXPECT_EQ(testsupport::ReadFile(Main("LanguageDataModel")), before);
    // The main file is the only entry left: the partly written temporary file was removed after
    // the failure.
    EXPECT_EQ(FilesIn(dir.Path() / "UserData"), (std::vector<std::string>{"LanguageDataModel.ud"}));
    auto read = provider.GetData<LanguageModel>();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->CurrentLanguage, "English");
}

TEST_F(LocalData, WriteFailuresAreReportedToTheCaller) {
    // The temporary file cannot be created (its name is taken by a folder).
    ASSERT_TRUE(provider.PostData(AudioModel{}));
    fs::create_directories(dir.Path() / "UserData" / "AudioDataModel.tmp");
    engine::log::LogCapture capture;
    AudioModel audio;
    audio.IsSoundActive = true;
    EXPECT_FALSE(provider.PostData(audio));
    EXPECT_EQ(capture.Count(Level::Error, "could not save"), 1);
    // The new value was never stored, so the read gives the earlier save with its sound off.
    EXPECT_FALSE(provider.GetData<AudioModel>()->IsSoundActive);

    // The save folder cannot be made (the data folder is a file).
    testsupport::WriteFile(dir.Path() / "file", "x");
    // The data folder given here is a regular file, so no UserData folder can be created below it.
    LocalDataProvider blocked(dir.Path() / "file");
    // Cleared so that the count below covers only the second failure.
    capture.Clear();
    EXPECT_FALSE(blocked.PostData(audio));
    EXPECT_EQ(capture.Count(Level::Error, "cannot create"), 1);
}

TEST_F(LocalData, AMapKeyNamedLikeTheTypeMemberIsLeftOut) {
    AnalyticsModel analytics;
    analytics.TrackedOneTimeEvents = {{"$type", true}, {"ok", true}};
    engine::log::LogCapture capture;
    ASSERT_TRUE(provider.PostData(analytics));
    EXPECT_EQ(capture.Count(Level::Error, "\"$type\" cannot be saved"), 1);
    auto read = provider.GetData<AnalyticsModel>();
    ASSERT_NE(read, nullptr);
    // Only the clashing key is dropped. The save itself succeeds and the other entry survives.
    EXPECT_EQ(read->TrackedOneTimeEvents, (std::map<std::string, bool>{{"ok", true}}));
}

TEST_F(LocalData, TheInstallerBindsOneProviderOverTheDataFolder) {
    engine::di::Container container;
    Installers::BindLocalDataProvider(container, dir.Path());
    container.Build();
    auto bound = container.Resolve<Core::Data::IDataProvider>();
    // One shared provider is expected, so both resolves must return the same object.
    EXPECT_EQ(bound, container.Resolve<Core::Data::IDataProvider>());
    ASSERT_TRUE(bound->PostData(AudioModel{}));
    // The fixture's own provider has saved nothing in this test, so the file proves that the bound
    // one writes to the folder it was given.
    EXPECT_TRUE(fs::exists(Main("AudioDataModel")));
}

}  // namespace
