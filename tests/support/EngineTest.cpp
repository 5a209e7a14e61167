/*
 * Builds the engine after the base fixture's set-up and destroys it before the base tear-down.
 */
#include "support/EngineTest.h"

namespace zelua_test {

void EngineTest::SetUp() {
    AppDirsTest::SetUp();
    engine_ = std::make_unique<vanto::Engine>();
}

void EngineTest::TearDown() {
    engine_.reset();
    AppDirsTest::TearDown();
}

}  // namespace zelua_test
