/*
 * Checks that a load request stays pending until the loader's next update, then ends as succeeded
 * or failed. Each test runs on a fresh temporary folder whose assets subfolder is the loader's
 * root. The tests request by address or by label, call Update once to finish what is pending, and
 * only then read status and results.
 */
#include "engine/assets/AssetLoader.hpp"
#include "engine/assets/SharedFiles.hpp"

#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

using engine::AssetLoader;
using engine::AssetOperation;
using engine::TextAsset;

class AssetLoaderTest : public ::testing::Test {
protected:
    // B is written before A, so a listing in creation order would not pass for name order. The
    // secret file really exists beside the root, so an address that climbs to it can't fail merely
    // because nothing is there.
    AssetLoaderTest() : loader(temp.Path() / "assets") {
        testsupport::WriteFile(temp.Path() / "assets/Configs/B.json", "{\"b\":1}");
        testsupport::WriteFile(temp.Path() / "assets/Configs/A.json", "{\"a\":1}");
        testsupport::WriteFile(temp.Path() / "assets/Configs/notes.txt", "not a config");
        testsupport::WriteFile(temp.Path() / "secret.txt", "outside");
    }
    // Must stay declared before the loader: members are initialised in this order, and the
    // loader's root path comes from it.
    testsupport::TempDir temp;
    AssetLoader loader;
};

TEST_F(AssetLoaderTest, LoadsCompleteOnTheNextUpdateNotInsideTheCall) {
    auto op = loader.Load<TextAsset>("Configs/A.json");
    bool completed = false;
    op->OnCompleted([&] { completed = true; });
    EXPECT_FALSE(op->IsDone());
    loader.Update();
    ASSERT_TRUE(op->IsDone());
    EXPECT_TRUE(completed);
    EXPECT_EQ(op->GetStatus(), AssetOperation<TextAsset>::Status::Succeeded);
    EXPECT_EQ(op->Result()->name, "A");
    EXPECT_EQ(op->Result()->Text(), "{\"a\":1}");
}

TEST_F(AssetLoaderTest, MissingAndEscapingAddressesFail) {
    // From the assets root, "Configs/../../secret.txt" goes down one folder and up two, landing on
    // the file outside; "Configs" names a folder, not a file.
    for (const char* address : {"Configs/Missing.json", "../secret.txt", "Configs/../../secret.txt", "Configs//../../secret.txt",
                                "", "/etc/passwd", "Configs"}) {
        auto op = loader.Load<TextAsset>(address);
        loader.Update();
        EXPECT_EQ(op->GetStatus(), AssetOperation<TextAsset>::Status::Failed) << address;
        EXPECT_EQ(op->Result(), nullptr) << address;
    }
}

TEST_F(AssetLoaderTest, TheConfigsLabelHoldsEveryJsonFileInNameOrder) {
    // A file changed just now is read again each time; one left alone is kept.
    const auto file = temp.Path() / "assets/Configs/B.json";
    // Without the older time, the pointer comparison below would meet two separate readings with
    // equal text.
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    auto op = loader.LoadAll<TextAsset>("Configs");
    loader.Update();
    ASSERT_EQ(op->Results().size(), 2u);
    EXPECT_EQ(op->Results()[0]->name, "A");
    EXPECT_EQ(op->Results()[1]->name, "B");
    // The bytes are the process's shared reading of the file, not a copy of it.
    EXPECT_EQ(op->Results()[1]->bytes, engine::files::ReadSharedFile(file));

    auto unknown = loader.LoadAll<TextAsset>("Sounds");
    loader.Update();
    EXPECT_EQ(unknown->GetStatus(), AssetOperation<TextAsset>::Status::Failed);
}

TEST_F(AssetLoaderTest, ProvidersAnswerTheirOwnTypes) {
    struct Sound {
        std::string id;
    };
    loader.RegisterProvider<Sound>([](const std::string& address) {
        // A null pointer is how a provider reports an unknown address; the operation then ends as
        // Failed.
        return address == "Sounds/merge" ? std::make_shared<Sound>(Sound{"merge"}) : nullptr;
    });
    auto found = loader.Load<Sound>("Sounds/merge");
    auto missing = loader.Load<Sound>("Sounds/none");
    // A type without a provider fails like a missing address.
    auto unprovided = loader.Load<int>("Configs/A.json");
    // One update finishes all three pending operations, though their types differ.
    loader.Update();
    EXPECT_EQ(found->Result()->id, "merge");
    EXPECT_EQ(missing->GetStatus(), AssetOperation<Sound>::Status::Failed);
    EXPECT_EQ(unprovided->GetStatus(), AssetOperation<int>::Status::Failed);
}

}  // namespace
