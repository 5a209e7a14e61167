/*
 * Exercises Result and Status with a factory that returns a move-only pointer or fails with a
 * reason. A success carries its value and an empty reason; a failure carries a reason and throws
 * when its value is taken.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "vanto/base/Result.h"

namespace {

vanto::Result<std::unique_ptr<int>> Open(bool ok) {
    if (!ok) return vanto::Fail("the file is missing");
    return std::make_unique<int>(7);
}

TEST(ResultTest, AValueOrAReasonAndNeverBoth) {
    auto good = Open(true);
    ASSERT_TRUE(good.ok());
    EXPECT_TRUE(good.reason().empty());
    EXPECT_EQ(**good, 7);
    std::unique_ptr<int> taken = std::move(good).value();  // move-only values leave intact
    EXPECT_EQ(*taken, 7);

    auto bad = Open(false);
    EXPECT_FALSE(bad);
    EXPECT_EQ(bad.reason(), "the file is missing");
    // Using a failure's value names the failure instead of reading an empty slot.
    try {
        (void)bad.value();
        FAIL() << "no throw";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("the file is missing"), std::string::npos) << e.what();
    }
    // An empty reason is replaced by a general text, so a failed Result still has something to
    // report.
    EXPECT_EQ(vanto::Result<int>(vanto::Fail("")).reason(), "unknown error");

    vanto::Status done;
    EXPECT_TRUE(done.ok());
    vanto::Status failed = vanto::Fail("disk full");
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.reason(), "disk full");
}

}  // namespace
