// Answers longer than the update was told to expect, from the real player's point of view.
#include <gtest/gtest.h>

#include "RecoveryFixture.h"

namespace {

using namespace zelua_recovery_test;

TEST_F(RecoveryTest, ABundleOrASizeListLongerThanDeclaredIsRefusedAndNothingIsCommitted) {
    struct Case {
        const char* what;
        std::string file;    // under the published bundles folder
        std::string refusal;  // the reason the log gives
    };
    const std::string config = Published("config.assetbundle");
    const std::string configKb = std::to_string((ReadFile(config).size() + 1023) / 1024 * 1024);
    const Case cases[] = {
        {"a bundle padded past its listed size", "config.assetbundle",
         "Response body larger than the " + configKb + " bytes expected"},
        {"a size list past the cap of small answers", "assetbundls_size.bytes",
         "Response body larger than the 65536 bytes expected"},
    };
    // A cap of 64 KiB for small answers, in the packaged settings.
    const std::string settingsPath = streaming_ + "/AssetBundles/zelua_settings.json";
    std::string settings = ReadFile(settingsPath);
    settings.insert(settings.find('{') + 1, "\"maxAnswerBytes\": 65536,");
    WriteFile(settingsPath, settings);
    for (const Case& c : cases) {
        const std::string published = dir_ / ("server/AssetBundles/" + c.file);
        ASSERT_TRUE(fs::exists(published)) << c.what;
        const std::string original = ReadFile(published);
        // Padding that the readers would skip: the bytes are wrong only in their number.
        WriteFile(published, original + std::string(8 << 20, c.file == "config.assetbundle" ? '\0' : '\n'));
        auto run = Play(8);
        WriteFile(published, original);
        EXPECT_EQ(run.exitCode, 3) << c.what << "\n" << run.out;
        EXPECT_NE(run.out.find("\n err : " + c.refusal + "\n"), std::string::npos) << c.what << "\n" << run.out;
        EXPECT_EQ(ReadFile(Stored("res_version.bytes")), "1.0.0") << c.what;
        EXPECT_FALSE(fs::exists(Stored("AssetBundles"))) << c.what;
    }
    auto run = Play();
    EXPECT_NE(run.out.find(kUpdated), std::string::npos) << run.out;
}

}  // namespace
