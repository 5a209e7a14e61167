#pragma once
// A test with its own writable and packaged directories (a fresh process state) and the engine log
// captured; the engine and runtime fixtures build on it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/TempDir.h"
#include "vanto/core/Log.h"

namespace zelua_test {

class AppDirsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TempDir root_;
    std::string persistentDir_;
    std::string streamingDir_;
    std::unique_ptr<vanto::LogCapture> log_;
};

}  // namespace zelua_test
