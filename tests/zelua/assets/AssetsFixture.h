#pragma once
// A runtime with bundles built by zelua-pack from tests/fixtures/pack-basic and staged as the packaged
// resources, and the bundle manager's process-wide state reset.
#include <memory>
#include <string>

#include "pack/Pack.h"
#include "support/EngineFixture.h"
#include "zelua/assets/AssetBundleManager.h"

namespace zelua_test {

inline constexpr std::uint8_t kFixtureKey = 0x5a;

class AssetsTest : public RuntimeTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Builds and stages the fixture for `channel` and sets the client's server type to match.
    zelua::pack::BuildResult StageFixture(const std::string& channel);
    // Starts Initialize on the manager and steps until it is done; false when it did not finish.
    bool InitializeManager();
    AssetBundles::AssetBundleManager* mgr() { return AssetBundles::AssetBundleManager::Instance(); }
    // Steps one frame at a time (with a short sleep for the transfer thread) until `done`.
    bool Until(const std::function<bool()>& done) { return FramesUntil(done, 10); }

    std::string fixtureDir_;
    zelua::pack::BuildResult built_;
};

}  // namespace zelua_test
