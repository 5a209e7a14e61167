/*
 * Exercises network loading end to end: the fixture runs a loopback HTTP server whose handlers
 * count requests, and the tests call the loader, pump engine frames until a callback fires, then
 * check the result, the cached file and the count. Comparing that count before and after a load
 * tells a download from a cache hit. Callbacks arrive while frames run, so a test has to wait for
 * one before reading what it delivered.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "support/AudioFixtures.h"
#include "support/EngineFixture.h"
#include "support/HttpServer.h"
#include "vanto/assets/AssetBundle.h"
#include "vanto/assets/Texture.h"
#include "vanto/assets/TextureReceiver.h"
#include "vanto/audio/AudioClip.h"
#include "zelua/config/PathTools.h"
#include "zelua/net/LoadUtils.h"

namespace {

using App::UI::LoadUtils;
using App::UI::ResType;
using zelua::net::HttpBodyHandler;

class WebUtilsTest : public zelua_test::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        vanto::PixelImage img{2, 2, std::vector<uint8_t>(16, 255)};
        png_ = vanto::EncodePng(img);
        auto ogg = zelua_test::EncodeOggVorbis(4410, 1, 44100);
        // Builds a route handler. Body is captured by value, so the handler keeps its own bytes
        // after SetUp's locals are gone; type can stay a pointer because string literals are
        // passed.
        auto serve = [this](std::string body, const char* type) {
            return [this, body, type](const httplib::Request&, httplib::Response& res) {
                ++hits_;
                res.set_content(body, type);
            };
        };
        auto& s = server_.server();
        s.Get("/img/hero.png", serve(std::string(png_.begin(), png_.end()), "image/png"));
        s.Get("/sfx/voice.ogg", serve(std::string(ogg.begin(), ogg.end()), "audio/ogg"));
        // Ogg bytes are served under an .mp3 path on purpose, so that the address alone decides
        // which decoder gets them.
        s.Get("/sfx/voice.mp3", serve(std::string(ogg.begin(), ogg.end()), "audio/mpeg"));
        s.Get("/conf/notice", [this](const httplib::Request&, httplib::Response& res) {
            ++hits_;
            // The body carries the request number, counted before it is written: the first
            // download reads "notice v1" and the second "notice v2". A stale cached copy can thus
            // be told from a new download.
            res.set_content("notice v" + std::to_string(hits_.load()), "text/plain");
        });
        s.Get("/missing.png", [this](const httplib::Request&, httplib::Response& res) {
            ++hits_;
            res.status = 404;
            res.set_content("no such picture", "text/plain");
        });
        server_.Start();
    }
    void TearDown() override {
        server_.Stop();
        RuntimeTest::TearDown();
    }
    // Turns the asynchronous loader into a blocking call. The separate called flag is needed
    // because a failed load also reports through the callback, with a null object; waiting on
    // result alone would not tell that from no answer yet.
    std::shared_ptr<vanto::Object> Fetch(const std::string& path, ResType type, std::optional<std::string> version) {
        std::shared_ptr<vanto::Object> result;
        bool called = false;
        LoadUtils::GetNetResource(server_.url(path), type, version, [&](std::shared_ptr<vanto::Object> o) {
            called = true;
            result = std::move(o);
        });
        EXPECT_TRUE(FramesUntil([&] { return called; })) << path;
        return result;
    }

    zelua_test::LoopbackServer server_;
    std::vector<uint8_t> png_;
    // Atomic because httplib runs the handlers on its own threads while the test body reads the
    // count.
    std::atomic<int> hits_{0};
};

TEST_F(WebUtilsTest, TypedDownloadsAreCachedPerVersion) {
    auto sprite = std::dynamic_pointer_cast<vanto::Sprite>(Fetch("/img/hero.png", ResType::Sprite, "3"));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->pivot(), (vanto::Vector2{0.5f, 0.5f}));
    EXPECT_EQ(sprite->texture()->width(), 2);
    std::string cached = App::UI::PathTools::GetSavePath(server_.url("/img/hero.png"), "3");
    // The cache path is built from the extension, the version and the file name: png, 3 and
    // hero.png.
    EXPECT_EQ(cached, persistentDir_ + "/WebCache/png/3/hero.png");
    EXPECT_EQ(zelua_test::ReadFile(cached), std::string(png_.begin(), png_.end()));
    EXPECT_EQ(hits_, 1);

    // Same address and version: served from the copy, nothing downloaded or written.
    auto mtime = std::filesystem::last_write_time(cached);
    // A different resource type is requested here, yet the copy saved for the sprite serves it:
    // the cache holds the raw PNG, not the decoded object.
    auto texture = std::dynamic_pointer_cast<vanto::Texture2D>(Fetch("/img/hero.png", ResType::Texture2D, "3"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(hits_, 1);
    EXPECT_EQ(log_->Count("已经本地缓存" + cached), 1);
    EXPECT_EQ(std::filesystem::last_write_time(cached), mtime);

    // Another version is another copy.
    Fetch("/img/hero.png", ResType::Sprite, "4");
    EXPECT_EQ(hits_, 2);
    EXPECT_TRUE(std::filesystem::exists(persistentDir_ + "/WebCache/png/4/hero.png"));
}

TEST_F(WebUtilsTest, SoundsDecodeAsOggOnlyForOggAddresses) {
    auto ogg = std::dynamic_pointer_cast<vanto::AudioClip>(Fetch("/sfx/voice.ogg", ResType::AudioClip, std::nullopt));
    ASSERT_NE(ogg, nullptr);
    EXPECT_EQ(ogg->frequency(), 44100);
    // The same bytes under an .mp3 address go to the MPEG decoder, which refuses them.
    EXPECT_EQ(Fetch("/sfx/voice.mp3", ResType::AudioClip, std::nullopt), nullptr);
}

TEST_F(WebUtilsTest, ErrorBodiesReachTheCallbackButAreNotCached) {
    std::string body;
    bool called = false;
    LoadUtils::GetNetWorkData(server_.url("/missing.png"), ResType::Texture2D, std::nullopt,
                              [&](HttpBodyHandler* h) {
                                  called = true;
                                  body = h->text();
                              });
    ASSERT_TRUE(FramesUntil([&] { return called; }));
    // The body of the 404 answer is still handed over, so a caller can't take a callback as proof
    // of success.
    EXPECT_EQ(body, "no such picture");
    EXPECT_FALSE(std::filesystem::exists(App::UI::PathTools::GetSavePath(server_.url("/missing.png"), std::nullopt)));
}

TEST_F(WebUtilsTest, TextFilesUseTheCacheUnlessDownloadIsForced) {
    // Waits on the final action rather than on the text callback. That action must fire for cached
    // loads as well, or the second call would run out of frames.
    auto load = [&](bool force) {
        std::string text;
        bool wrote = false;
        LoadUtils::LoadFile(server_.url("/conf/notice"), ".txt", force, [&](const std::string& t) { text = t; },
                            nullptr, [&] { wrote = true; });
        EXPECT_TRUE(FramesUntil([&] { return wrote; }));
        return text;
    };
    EXPECT_EQ(load(false), "notice v1");
    EXPECT_EQ(load(false), "notice v1");  // the cached copy
    EXPECT_EQ(hits_, 1);
    EXPECT_EQ(load(true), "notice v2");   // forced: downloads and overwrites the copy
    EXPECT_EQ(load(false), "notice v2");
    EXPECT_EQ(hits_, 2);
}

// Both the text callback and the end action add to ends, so a zero proves that neither ran.
TEST_F(WebUtilsTest, ConnectionErrorsCallOnlyTheErrorAction) {
    int ends = 0, errors = 0;
    LoadUtils::LoadFileMustCallBack("http://127.0.0.1:1/x", ".txt", true, [&](const std::string&) { ++ends; }, nullptr,
                                    [&] { ++ends; }, [&] { ++errors; });
    ASSERT_TRUE(FramesUntil([&] { return errors > 0; }));
    // Extra frames give a late end action or a repeated error the chance to show up before the
    // counts are checked.
    Frames(3);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(log_->Count("  url:http://127.0.0.1:1/x", vanto::LogType::Error), 1);

    LoadUtils::GetNetResource("", ResType::Sprite, std::nullopt, [&](auto) { ++ends; });
    // Checked without running a frame, so an empty address has to be reported during the call
    // itself.
    EXPECT_EQ(log_->Count("ERROR;qxgame;Log=WebUtils error: url is null!"), 1);
}

TEST_F(WebUtilsTest, InitSpritePivotsAtTheGivenPoint) {
    auto request = vanto::TextureReceiver::GetTexture(server_.url("/img/hero.png"));
    request->SendWebRequest();
    ASSERT_TRUE(FramesUntil([&] { return request->IsDone(); }));
    // The second argument sets the pivot on both axes: 0 gives the corner {0, 0}, where the typed
    // sprite download above gives {0.5, 0.5}.
    auto corner = LoadUtils::InitSprite(*request, 0);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->pivot(), (vanto::Vector2{0, 0}));
    EXPECT_EQ(corner->rect(), (vanto::Rect{0, 0, 2, 2}));
}

}  // namespace
