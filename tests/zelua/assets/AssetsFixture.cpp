/*
 * Gives each test a runtime whose packaged resources are bundles built from the pack-basic
 * fixture. SetUp must run first, since it supplies the fixture path, the cipher key and the name
 * suffix that StageFixture and the manager depend on. InitializeManager then drives the manager
 * over whatever was staged.
 */
#include "AssetsFixture.h"

#include "vanto/android/Activity.h"
#include "zelua/assets/AssetsReset.h"
#include "zelua/channel/ChannelManager.h"
#include "zelua/config/BuildSettings.h"
#include "zelua/config/ChannelType.h"
#include "zelua/config/GameConfig.h"
#include "zelua/config/URLSetting.h"

using zelua::config::URLSetting;

namespace zelua_test {

using NSGameConfig::GameConfig;

void AssetsTest::SetUp() {
    RuntimeTest::SetUp();
    fixtureDir_ = std::string(ZELUA_FIXTURES_DIR) + "/pack-basic";
    ResetAssetsState();
    zelua::config::BuildSettings settings;
    settings.set_CipherKeyByte(kFixtureKey);
    settings.set_NameSuffix(NSGameConfig::ServerType::nOnlineEnglish, "_e1n2g3l4h");
    zelua::config::BuildSettings::SetCurrent(settings);
}

void AssetsTest::TearDown() {
    RuntimeTest::TearDown();
    // The process-wide configuration, URL settings and build settings go back to their defaults
    // here, so a later test does not inherit this one's key or server type.
    GameConfig::Reset();
    URLSetting::Reset();
    zelua::config::BuildSettings::SetCurrent({});
    vanto::android::AndroidPlayer::set_currentActivity(nullptr);
}

zelua::pack::BuildResult AssetsTest::StageFixture(const std::string& channel) {
    const std::string build = root_ / ("build-" + channel);
    built_ =
        zelua::pack::Build({fixtureDir_ + "/AssetsPackage", build, channel, fixtureDir_ + "/rules.json", {}});
    zelua::pack::Stage({build, streamingDir_, channel, "1.0.0", "1.0.0", {}, {}, {}, {}});
    // The channel has to be a name that Parse knows, because its result is dereferenced without a
    // check.
    auto type = GameChannel::ChannelTypes::InfoOf(*GameChannel::ChannelTypes::Parse(channel)).serverType;
    if (type) GameConfig::m_eServerType = *type;
    return built_;
}

bool AssetsTest::InitializeManager() {
    AssetBundles::AssetBundleManager* m = mgr();
    m->StartCoroutine(m->Initialize());
    return Until([&] { return m->IsInitialized; });
}

}  // namespace zelua_test
