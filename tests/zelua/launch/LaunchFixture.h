/*
 * Gives launch tests a small game of Lua scripts, configuration and prefabs, written anew for each
 * test. SetUp writes the package, Stage packs it for a channel and lays out the result as the
 * packaged files, and Launch runs the scene until the log shows an end, so they go in that order.
 * A test may change package files before Stage or staged files after it. Results are read back
 * from the log, the Lua machine and the writable version copies.
 */
#pragma once
// A game packed and staged at test time, launched in virtual time.
#include <gtest/gtest.h>

#include <filesystem>

#include "pack/Pack.h"
#include "support/EngineFixture.h"
#include "vanto/script/Bind.h"
#include "vanto/script/LuaState.h"
#include "zelua/assets/AssetBundleManager.h"
#include "zelua/channel/ChannelManager.h"
#include "zelua/config/BuildSettings.h"
#include "zelua/config/GameConfig.h"
#include "zelua/config/URLSetting.h"
#include "zelua/crypto/CryptoPrefs.h"
#include "zelua/launch/GameLaunch.h"
#include "zelua/launch/LaunchScene.h"
#include "zelua/lua/ZeluaManager.h"

namespace zelua_test {

namespace fs = std::filesystem;
using NSGameConfig::GameConfig;

class LaunchTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        GameConfig::Reset();
        zelua::config::URLSetting::Reset();
        GameChannel::ChannelManager::Release();
        settingsFile_ = SourceDir() + "/samples/settings/zelua_settings.json";
        auto loaded = zelua::config::BuildSettings::LoadFile(settingsFile_);
        ASSERT_TRUE(loaded.ok()) << loaded.reason();
        auto settings = std::move(loaded).value();
        // The key and IV must be read here, because the next statement moves settings away.
        App::Crypto::CryptoPrefs::Configure(settings.CryptoPrefsKey(), settings.CryptoPrefsIV());
        zelua::config::BuildSettings::SetCurrent(std::move(settings));
        package_ = work_ / "AssetsPackage";
        WriteFile(package_ + "/Lua/App/Common/Main.lua",
                  "Frames = 0\nfunction Update(dt, udt) Frames = Frames + 1 end\n");
        // WasStarted turns true only once GameMain.Start has run, so loading the chunk alone does
        // not count as a start.
        WriteFile(package_ + "/Lua/App/GameMain.lua",
                  "GameMain = {}\nfunction GameMain.Start() GameMain.started = true end\n"
                  "function WasStarted() return GameMain.started == true end\n");
        WriteFile(package_ + "/Lua/Zelua/HotfixMain.lua",
                  "HotfixMain = {}\nfunction HotfixMain.Start() HotfixStarted = true end\n"
                  "function HotfixMain.Stop() end\nfunction WasHotfixed() return HotfixStarted == true end\n");
        WriteFile(package_ + "/Config/Language.json", R"({"tData":[]})");
        WriteFile(package_ + "/Prefabs/SceneLaunch/Launch.prefab",
                  R"({"name":"Launch","rect":{"anchorMin":[0,0],"anchorMax":[1,1]},"children":[{"name":"_Root"}]})");
        WriteFile(package_ + "/Prefabs/CommonView/NoticeTip.prefab", R"({"name":"NoticeTip","children":[{"name":"_Root"}]})");
    }
    void TearDown() override {
        RuntimeTest::TearDown();
        GameConfig::Reset();
        GameChannel::ChannelManager::Release();
    }

    // Packs the package for `channel` and lays out the packaged resources with those versions.
    void Stage(const std::string& channel, const std::string& appVersion, const std::string& resVersion) {
        zelua::pack::BuildOptions b;
        b.assetsDir = package_;
        b.outDir = work_ / ("build-" + channel);
        b.channel = channel;
        b.settingsFile = settingsFile_;
        zelua::pack::Build(b);
        zelua::pack::StageOptions s;
        s.buildDir = b.outDir;
        s.streamingDir = streamingDir_;
        s.channel = channel;
        s.appVersion = appVersion;
        s.resVersion = resVersion;
        s.settingsFile = settingsFile_;
        zelua::pack::Stage(s);
        GameConfig::Reset();  // the packer leaves the naming state as it found it; start like a fresh process
    }

    // Starts the launch scene and runs frames until the launch ends (or fails).
    void Launch(int frames = 120) {
        zelua::launch::InstallFrameworkServices();
        zelua::launch::RegisterLaunchScene(engine(), engine().activeSceneName());
        // An exception alone does not end the wait: at least one step mark must have been logged
        // too.
        FramesUntil([&] { return Tags().size() >= 1 && (Done() || Failed()); }, 20);
        Frames(3);
        (void)frames;
    }
    // A launch ends well in one of two ways: the game starts, or, with hot update on, the update
    // check takes over.
    bool Done() { return log_->Contains("trw;StartGame;3") || log_->Contains("Tag=StartCheckUpdate"); }
    bool Failed() { return log_->Count("", vanto::LogType::Exception) > 0; }

    // Returns the step names in log order. A line with trw;LogTakeTime;Tag=OnInit;Milliseconds=5
    // gives OnInit. The cut looks for the whole ;Milliseconds= marker because a name may hold
    // semicolons itself; without that marker substr clamps the count and the rest of the line is
    // taken.
    std::vector<std::string> Tags() {
        std::vector<std::string> tags;
        const std::string marker = "trw;LogTakeTime;Tag=";
        for (auto& t : log_->Texts()) {
            auto at = t.find(marker);
            if (at == std::string::npos) continue;
            auto end = t.find(";Milliseconds=", at);
            std::string tag = t.substr(at + marker.size(), end - at - marker.size());
            // The semicolon that ends the prefix matters: the launch's own
            // AssetBundleManager;Initialize lacks it and stays in the list.
            if (tag.rfind("AssetBundleManager;Initialize;", 0) == 0) continue;  // the manager's own marks
            tags.push_back(tag);
        }
        return tags;
    }
    // A function the Lua machine does not define gives false, the same as one that returns false.
    // The machine must exist, so this is for use after Launch.
    bool LuaTrue(const char* fn) {
        auto* lua = zelua::lua::ZeluaManager::Instance()->GetLuaEnv();
        auto f = vanto::script::GetFunction<bool()>(*lua, fn);
        return f && f();
    }
    std::string LogText() {
        std::string all;
        for (auto& t : log_->Texts()) all += t + "\n";
        return all;
    }
    std::string CopyOf(const char* file) { return ReadFile(persistentDir_ + "/AssetBundles/" + file); }

    zelua_test::TempDir work_;
    std::string package_;
    std::string settingsFile_;
};

}  // namespace zelua_test
