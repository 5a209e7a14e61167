/*
 * Checks how two dotted version texts are compared and which texts count as a version. The result
 * names the first component in which the target is newer, and 0 means that no update is needed.
 * LogCapture separates the two kinds of bad input: too few parts stay silent, while a part that is
 * not a number leaves one error line.
 */
#include <gtest/gtest.h>

#include <string>

#include "vanto/core/Log.h"
#include "zelua/config/BuildUtils.h"

using zelua::config::BuildUtils;

namespace {

// The expected result is 3, 2 or 1 for a newer first, second or third component. With mustUpdate,
// a target that is older also gives 1.
struct VersionCase {
    const char* source;
    const char* target;
    bool mustUpdate;
    int expected;
};

TEST(CheckIsNewVersion, ComparesComponentByComponent) {
    // Parts compare as numbers, so 1.9.0 to 1.10.0 gives 2 and 1.02.3 equals 1.2.3. From 1.2.3 to
    // 1.2.2 the result is 0, or 1 with mustUpdate. A fourth part is not looked at, even if it is a
    // letter, and spaces and signs around a number are accepted.
    const VersionCase cases[] = {
        {"1.2.3", "1.2.3", true, 0},   {"1.2.3", "1.2.3", false, 0},   {"1.2.3", "2.0.0", false, 3},
        {"1.2.3", "1.3.0", false, 2},  {"1.2.3", "1.2.4", false, 1},   {"1.2.3", "1.2.2", false, 0},
        {"1.2.3", "1.2.2", true, 1},   {"2.0.0", "1.9.9", true, 1},    {"2.0.0", "1.9.9", false, 0},
        {"1.2.3", "2.0.0", true, 3},   {"1.2.3", "1.1.9", true, 1},    {"1.2.3.7", "1.2.3.9", false, 0},
        {"1.02.3", "1.2.3", false, 0}, {"1.9.0", "1.10.0", false, 2},  {" 1.+2.3", "1.2.4 ", false, 1},
        {"-1.0.0", "0.0.0", false, 3}, {"1.2.3.x", "1.2.3", false, 0},
    };
    vanto::LogCapture log;
    for (const auto& c : cases)
        EXPECT_EQ(BuildUtils::CheckIsNewVersion(c.source, c.target, c.mustUpdate), c.expected)
            << c.source << " -> " << c.target << (c.mustUpdate ? " (must update)" : "");
    EXPECT_EQ(log.Count("parse version error"), 0);
}

TEST(CheckIsNewVersion, FewerThanThreePartsGivesZeroSilently) {
    vanto::LogCapture log;
    // Too few parts on either side is enough, and mustUpdate does not change the 0.
    for (auto [s, t] : {std::pair{"1.2", "1.3.0"}, {"1.3.0", "2"}, {"", "1.0.0"}})
        EXPECT_EQ(BuildUtils::CheckIsNewVersion(s, t, true), 0) << s << " -> " << t;
    EXPECT_TRUE(log.Texts().empty());
}

TEST(CheckIsNewVersion, UnparsableComponentIsLoggedOnceAndGivesZero) {
    // A bad part overrides the comparison: 1..3 to 2.0.0 would give 3 by its first component, but
    // the empty second part makes it 0.
    const VersionCase cases[] = {
        {"1.2.a", "1.2.3", false, 0},
        {"1.2.3", "9.9.", true, 0},              // empty part
        {"1.2.3", "1.2.99999999999", false, 0},  // overflow
        {"1..3", "2.0.0", false, 0},
    };
    for (const auto& c : cases) {
        vanto::LogCapture log;
        EXPECT_EQ(BuildUtils::CheckIsNewVersion(c.source, c.target, c.mustUpdate), 0) << c.source;
        const std::string head = std::string("parse version error. clientversion: ") + c.source +
                                 " serverversion: " + c.target + "\n ";
        EXPECT_EQ(log.Count(head, vanto::LogType::Error), 1) << c.source << " -> " << c.target;
        EXPECT_EQ(log.Texts().size(), 1u);
        EXPECT_EQ(log.Count("\n   at BuildUtils.CheckIsNewVersion"), 1);
    }
    // A new capture, so that indexes 0 and 1 belong to these two calls. They differ in the reason
    // given: wrong format for a letter, out of range for a number beyond 32 bits.
    vanto::LogCapture log;
    BuildUtils::CheckIsNewVersion("1.2.a", "1.2.3", false);
    BuildUtils::CheckIsNewVersion("1.2.3", "1.2.99999999999", false);
    ASSERT_EQ(log.Texts().size(), 2u);
    EXPECT_EQ(log.Texts()[0],
              "ERROR;qxgame;Log=parse version error. clientversion: 1.2.a serverversion: 1.2.3\n"
              " Input string was not in a correct format.\n   at BuildUtils.CheckIsNewVersion");
    EXPECT_NE(log.Texts()[1].find("\n Value was either too large or too small for an Int32.\n"),
              std::string::npos);
}

}  // namespace

// A text is a version when its first three parts can be read, by the same rules as above, so
// 1.2.3.x passes and 1.2 does not.
TEST(IsVersion, ReadsAsCheckIsNewVersionReads) {
    const std::pair<const char*, bool> cases[] = {
        {"1.0.0", true},  {" 1.02.3 ", true}, {"1.2.3.x", true}, {"-1.+2.3", true}, {"abc", false},
        {"1.2", false},   {"", false},        {"1..3", false},   {"1.2.a", false},  {"1.2.99999999999", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(BuildUtils::IsVersion(text), expected) << text;
}
