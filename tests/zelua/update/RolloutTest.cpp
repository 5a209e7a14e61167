// Which devices a staged release reaches, and the rollout file the publisher writes.
#include <gtest/gtest.h>

#include <string>

#include "zelua/update/UpdateLists.h"

namespace {

using zelua::update::ParseRollout;
using zelua::update::Rollout;
using zelua::update::RolloutBucket;

TEST(RolloutTest, ASharePicksThatShareOfDevicesAndEachReleasePicksItsOwn) {
    constexpr int kDevices = 20000;
    for (int percent : {1, 10, 30, 50, 90}) {
        // The percentage is only the threshold, not an input to the bucket, so raising a share
        // from 10 to 30 keeps every device already let in.
        int in = 0;
        for (int d = 0; d < kDevices; ++d)
            in += RolloutBucket("android-" + std::to_string(d), "1.0.2") < percent;
        // One point of tolerance is 200 devices of the 20000: a 30% share passes with 5800 to 6200
        // of them in.
        EXPECT_NEAR(100.0 * in / kDevices, percent, 1.0) << percent << "%";
    }
    // Another release draws anew: of the devices in the first 30% of 1.0.2, about 30% are in 1.0.3's.
    int inBoth = 0, inFirst = 0;
    for (int d = 0; d < kDevices; ++d) {
        const std::string id = "android-" + std::to_string(d);
        // Only devices inside the first share count, which makes the ratio below conditional. Were
        // the version ignored in the bucket, it would come out at 100 instead of about 30.
        if (RolloutBucket(id, "1.0.2") >= 30) continue;
        ++inFirst;
        inBoth += RolloutBucket(id, "1.0.3") < 30;
    }
    EXPECT_NEAR(100.0 * inBoth / inFirst, 30, 2.0);
}

TEST(RolloutTest, TheFileReadsBackAndAnythingElseIsNoRollout) {
    const Rollout written{"1.0.2", 30, "releases/1.0.2/"};
    const auto read = ParseRollout(zelua::update::RolloutText(written));
    // Stops the test here when nothing was parsed, since the lines below dereference the result.
    ASSERT_TRUE(read);
    EXPECT_EQ(read->version, "1.0.2");
    EXPECT_EQ(read->percent, 30);
    EXPECT_EQ(read->folder, "releases/1.0.2/");
    // In turn: empty, an error page, JSON that is no object, a missing folder, percentages just
    // outside 0 to 100, then wrongly typed fields.
    for (const char* bad : {"", "<html>404</html>", "[]", R"({"version": "1.0.2", "percent": 30})",
                            R"({"version": "1.0.2", "percent": 101, "folder": "r/"})",
                            R"({"version": "1.0.2", "percent": -1, "folder": "r/"})",
                            R"({"version": "1.0.2", "percent": "30", "folder": "r/"})",
                            R"({"version": 102, "percent": 30, "folder": "r/"})"})
        EXPECT_FALSE(ParseRollout(bad)) << bad;
}

}  // namespace
