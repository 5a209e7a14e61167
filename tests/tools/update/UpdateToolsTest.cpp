/*
 * Tests the pack tool, the file server and the desktop activity against real files, child
 * processes and loopback sockets. The publish tests build the sample game into a temporary
 * directory, publish it through the executable or the library call, and read the resulting tree
 * back. Several of them publish repeatedly into one tree, so the order of the publishes and their
 * rising resource versions matter. The server tests then fetch such files over HTTP, once from the
 * project's own server and once from nginx. The activity tests call methods by name, as Java calls
 * are made, and collect the answers that come back as engine messages.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "pack/Pack.h"
#include "player/DesktopActivity.h"
#include "serve/Serve.h"
#include "support/Files.h"
#include "support/HttpServer.h"
#include "support/Process.h"
#include "support/RuntimeTest.h"
#include "support/TempDir.h"
#include "vanto/android/Activity.h"
#include "vanto/base/Text.h"
#include "vanto/core/Application.h"
#include "vanto/web/WebRequest.h"
#include "zelua/config/BuildSettings.h"
#include "zelua/update/ManifestSignature.h"

namespace {

namespace fs = std::filesystem;
using namespace zelua_test;

// The sample game built as plain bundles (the OnlineWeChatVomu server type does not scramble).
class PublishTest : public ::testing::Test {
  protected:
    // Builds afresh for each test, so a test may publish or damage what it likes. The server
    // directory is merely named here and not created, which lets a test check that a refused
    // publish did not create it.
    void SetUp() override {
        build_ = dir_ / "build";
        root_ = dir_ / "server";
        zelua::pack::Build({std::string(ZELUA_SAMPLES_DIR) + "/game/AssetsPackage", build_, "OnlineWeChatVomu",
                            std::string(ZELUA_SAMPLES_DIR) + "/game/rules.json", {}});
    }
    zelua_test::TempDir dir_;
    std::string build_, root_;
};

TEST_F(PublishTest, WritesTheTreeTheUrlListAndASignatureTheClientAccepts) {
    const std::string key = dir_ / "key.pem";
    auto keygen = RunProcess(ZELUA_PACK_PATH, {"keygen", key});
    ASSERT_EQ(keygen.exitCode, 0) << keygen.err;
    // One line for the settings; the public key also lands beside the private one.
    const std::string publicKey = vanto::text::Trim(ReadFile(dir_ / "key.pub"));
    // The output is compared as a whole: it is a JSON member that can be pasted into the settings.
    // The key file's content is trimmed first, because a line break at its end is not part of the
    // key.
    EXPECT_EQ(keygen.out, "\"manifestVerificationKey\": \"" + publicKey + "\"\n");
    // The private key must be readable and writable by its owner and by nobody else. The mask
    // leaves just the permission bits for the comparison.
    EXPECT_EQ(fs::status(key).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(RunProcess(ZELUA_PACK_PATH, {"keygen", key}).exitCode, 1);  // never overwrites a key
    // Three bytes are enough for a package here, because the test checks that it is copied and
    // linked, not what it contains.
    WriteFile(dir_ / "game.apk", "apk");
    auto r = RunProcess(ZELUA_PACK_PATH, {"publish", build_, root_, "--channel", "OnlineVomu", "--app-version", "1.1.0",
                                          "--res-version", "1.0.3", "--base-url", "http://cdn.example/game",
                                          "--apk", dir_ / "game.apk", "--notice-version", "2.0.0", "--notice-url",
                                          "http://cdn.example/notice.txt", "--sign-key", key});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* f : {"AssetBundles", "assetbundls_size.bytes", "AssetBundles.sig"})
        EXPECT_TRUE(fs::exists(root_ + "/AssetBundles/" + f)) << f;
    // Walks the build and not the published tree, so a bundle that was left out of the publish is
    // noticed.
    for (const auto& e : fs::recursive_directory_iterator(build_)) {
        const fs::path rel = fs::relative(e.path(), build_);
        // Compressed copies lie in their own folder inside the build. They are skipped as entries,
        // since they are published under the name of the bundle they belong to and not under their
        // own folder.
        if (e.path().extension() != ".assetbundle" || *rel.begin() == zelua::pack::kCompressedFolder) continue;
        // What travels: the compressed form where the build made one, the bundle as built otherwise.
        const fs::path packed = fs::path(build_) / zelua::pack::kCompressedFolder / rel;
        EXPECT_EQ(ReadFile(root_ + "/AssetBundles/" + rel.string()), ReadFile(fs::exists(packed) ? packed : e.path()));
    }
    EXPECT_EQ(ReadFile(root_ + "/AssetBundles/res_version.bytes"), "1.0.3");
    EXPECT_EQ(ReadFile(root_ + "/AssetBundles/app_version.bytes"), "1.1.0");
    EXPECT_EQ(ReadFile(root_ + "/game.apk"), "apk");
    const auto list = nlohmann::json::parse(ReadFile(root_ + "/NewCorvix/GameUpdateConf.json"));
    // The channel name is part of the key, and the base URL given without a closing slash still
    // yields exactly one slash before the folder.
    EXPECT_EQ(list["res_url_OnlineVomu_Android"], "http://cdn.example/game/AssetBundles/");
    EXPECT_EQ(list["res_url_OnlineVomu_Android_WhiteList"], "http://cdn.example/game/AssetBundles/");
    EXPECT_EQ(list["apk_url_OnlineVomu_Android"], "http://cdn.example/game/game.apk");
    EXPECT_EQ(list["new_Apk_version"], "1.1.0");
    EXPECT_EQ(list["res_version"], "1.0.3");
    EXPECT_EQ(list["notice_version"], "2.0.0");
    EXPECT_EQ(list["notice_url"], "http://cdn.example/notice.txt");

    // The signature covers the manifest's exact bytes, so the file as published is what gets
    // verified here, not a parsed form of it.
    const std::string manifest = ReadFile(root_ + "/AssetBundles/AssetBundles");
    const std::vector<std::uint8_t> bytes(manifest.begin(), manifest.end());
    const std::string sig = ReadFile(root_ + "/AssetBundles/AssetBundles.sig");
    EXPECT_TRUE(AssetBundles::ManifestSignature::Verify(bytes, sig, publicKey));
    std::vector<std::uint8_t> tampered = bytes;
    // One flipped bit in the last byte must be enough to break the signature. The size stays the
    // same, so a check of the length alone would not notice.
    tampered.back() ^= 1;
    EXPECT_FALSE(AssetBundles::ManifestSignature::Verify(tampered, sig, publicKey));
    EXPECT_FALSE(AssetBundles::ManifestSignature::Verify(bytes, "", publicKey));
    EXPECT_FALSE(AssetBundles::ManifestSignature::Verify(bytes, sig, "AAAA"));

    // A second channel published into the same tree keeps the first one's keys; unsigned, the stale
    // signature goes.
    r = RunProcess(ZELUA_PACK_PATH, {"publish", build_, root_, "--channel", "Online", "--app-version", "1.1.0",
                                     "--res-version", "1.0.4", "--base-url", "http://cdn.example/game/"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto both = nlohmann::json::parse(ReadFile(root_ + "/NewCorvix/GameUpdateConf.json"));
    EXPECT_EQ(both["res_url_OnlineVomu_Android"], "http://cdn.example/game/AssetBundles/");
    EXPECT_EQ(both["res_url_Online_Android"], "http://cdn.example/game/AssetBundles/");
    // The resource version has no channel in its key, so the second publish replaces it for the
    // whole list, although the first channel's URLs stay as they were.
    EXPECT_EQ(both["res_version"], "1.0.4");
    EXPECT_FALSE(fs::exists(root_ + "/AssetBundles/AssetBundles.sig"));
}

// Exit code 1 means that a value was understood but refused, and 2 that the command line itself is
// incomplete.
TEST_F(PublishTest, RefusesBadInput) {
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    // In order: an unknown channel, an app version with two parts where three are needed, no base
    // URL (the one case with code 2), a build directory that does not exist, and a signing key
    // file that does not exist.
    const Case cases[] = {
        {{"publish", build_, root_, "--channel", "Nope", "--app-version", "1.0.0", "--res-version", "1.0.0",
          "--base-url", "http://x/"}, 1},
        {{"publish", build_, root_, "--channel", "Online", "--app-version", "1.0", "--res-version", "1.0.0",
          "--base-url", "http://x/"}, 1},
        {{"publish", build_, root_, "--channel", "Online", "--app-version", "1.0.0", "--res-version", "1.0.0"}, 2},
        {{"publish", dir_ / "missing", root_, "--channel", "Online", "--app-version", "1.0.0", "--res-version",
          "1.0.0", "--base-url", "http://x/"}, 1},
        {{"publish", build_, root_, "--channel", "Online", "--app-version", "1.0.0", "--res-version", "1.0.0",
          "--base-url", "http://x/", "--sign-key", dir_ / "none.pem"}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(RunProcess(ZELUA_PACK_PATH, c.args).exitCode, c.code) << c.args[3];
}

// The safe road is the easy one: keygen writes the key into the settings, and a publish for settings
// with a verification key signs with a configured key or refuses.
TEST_F(PublishTest, KeygenWritesTheSettingsAndPublishSignsWithTheConfiguredKey) {
    // Works on a copy because keygen writes into the settings file, and the sample is shared with
    // other tests.
    const std::string settings = dir_ / "zelua_settings.json";
    fs::copy_file(std::string(ZELUA_SAMPLES_DIR) + "/settings/zelua_settings.json", settings);
    const std::string key = dir_ / "sign.pem", other = dir_ / "other.pem";
    auto keygen = RunProcess(ZELUA_PACK_PATH, {"keygen", key, "--settings", settings});
    ASSERT_EQ(keygen.exitCode, 0) << keygen.err;
    const std::string publicKey = vanto::text::Trim(ReadFile(dir_ / "sign.pub"));
    // Reads the settings back through the loader the program uses, which shows that the file is
    // still valid after the key was written into it.
    EXPECT_EQ(zelua::config::BuildSettings::LoadFile(settings)->ManifestVerificationKey(), publicKey);
    // A second valid pair, made without touching the settings. It serves below as a key that can
    // sign but does not belong to these settings.
    ASSERT_EQ(RunProcess(ZELUA_PACK_PATH, {"keygen", other}).exitCode, 0);
    // Another key never replaces the one in the settings.
    EXPECT_EQ(RunProcess(ZELUA_PACK_PATH, {"keygen", dir_ / "third.pem", "--settings", settings}).exitCode, 1);
    EXPECT_EQ(zelua::config::BuildSettings::LoadFile(settings)->ManifestVerificationKey(), publicKey);

    int published = 0;  // each publish needs a newer resource version
    auto publish = [&](std::vector<std::string> extra, const char* envKey) {
        // The number rises for refused publishes too. The six cases below therefore use 1.0.1 to
        // 1.0.6, and a refusal can never be caused by a version that was already used.
        const std::string version = "1.0." + std::to_string(++published);
        std::vector<std::string> args = {"publish", build_, root_, "--channel", "Online", "--app-version", "1.0.0",
                                         "--res-version", version, "--base-url", "http://x/"};
        args.insert(args.end(), extra.begin(), extra.end());
        // The child process inherits the variable. It is removed right after the run, because
        // otherwise the next case would find a key it is not meant to have.
        if (envKey) setenv("ZELUA_SIGN_KEY", envKey, 1);
        auto r = RunProcess(ZELUA_PACK_PATH, args);
        unsetenv("ZELUA_SIGN_KEY");
        return r;
    };
    // Looks for the signature file first, so that an unsigned tree counts as "not valid" without
    // an attempt to read a missing file. The check uses the public key from the settings, so a
    // signature by the other key fails it as well.
    auto signatureValid = [&] {
        const std::string manifest = ReadFile(root_ + "/AssetBundles/AssetBundles");
        return fs::exists(root_ + "/AssetBundles/AssetBundles.sig") &&
               AssetBundles::ManifestSignature::Verify(std::vector<std::uint8_t>(manifest.begin(), manifest.end()),
                                                       ReadFile(root_ + "/AssetBundles/AssetBundles.sig"), publicKey);
    };
    struct Case {
        const char* name;
        std::vector<std::string> extra;
        const char* envKey;
        int exitCode;
        const char* message;
        bool signedAfter;
    };
    // The order carries meaning. The three refusals come first, while no tree exists yet. The two
    // signed publishes follow, and the unsigned one comes last, so that it has to remove the
    // signature they left behind.
    const Case cases[] = {
        {"no key for signed settings", {"--settings", settings}, nullptr, 1, "must be signed", false},
        {"the wrong key", {"--settings", settings, "--sign-key", other}, nullptr, 1, "does not match", false},
        {"the wrong key from the environment", {"--settings", settings}, other.c_str(), 1, "does not match", false},
        {"the key from the environment", {"--settings", settings}, key.c_str(), 0, "", true},
        {"the key given", {"--settings", settings, "--sign-key", key}, nullptr, 0, "", true},
        {"unsigned without settings", {}, nullptr, 0, "the manifest is not signed", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = publish(c.extra, c.envKey);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Checked after successful publishes alone, since after a refusal there may be no manifest
        // to verify.
        if (c.exitCode == 0) EXPECT_EQ(signatureValid(), c.signedAfter);
        // A refused publish writes nothing.
        if (c.exitCode != 0 && !fs::exists(root_ + "/AssetBundles/AssetBundles")) EXPECT_FALSE(fs::exists(root_));
    }
}

// A request that got no response gives status -1 and an empty body. The nginx test relies on the
// empty body to tell that the server is not listening yet.
std::string Get(int port, const std::string& path, int* status = nullptr) {
    httplib::Client client("127.0.0.1", port);
    auto res = client.Get(path);
    if (status) *status = res ? res->status : -1;
    return res ? res->body : std::string();
}

TEST(ServeTest, ServesTheTreeAndAnswersTheWhitelistQueryLoggingEachRequest) {
    zelua_test::TempDir dir;
    WriteFile(dir / "root/AssetBundles/res_version.bytes", "1.0.1");
    // The list holds a comment line and an id with blanks around it. The query for device-b below
    // succeeds only if the blanks are not taken as part of the id.
    WriteFile(dir / "white.txt", "# testers\ndevice-a\n  device-b  \n");
    std::vector<std::string> lines;
    // The log callback runs on the server's worker threads while the test thread sends requests,
    // so the list of lines needs a lock.
    std::mutex m;
    // Port 0 leaves the choice of a free port to the system; the real number is asked from the
    // server once it has started.
    zelua::serve::Server server({dir / "root", 0, dir / "white.txt", [&](const std::string& l) {
                                     std::lock_guard<std::mutex> lock(m);
                                     lines.push_back(l);
                                 }});
    server.Start();
    EXPECT_EQ(Get(server.port(), "/AssetBundles/res_version.bytes"), "1.0.1");
    EXPECT_EQ(Get(server.port(), "/user/hotupdate?sDeviceId=device-b"), R"({"nCanHotupdate":"1"})");
    EXPECT_EQ(Get(server.port(), "/user/hotupdate?sDeviceId=device-c"), R"({"nCanHotupdate":"0"})");
    int status = 0;
    // The whitelist lies one level above the served root, so this path would reach it if the
    // server followed the dots. Which error comes back is left open; it just must not be a
    // success.
    Get(server.port(), "/../white.txt", &status);
    EXPECT_NE(status, 200);
    Get(server.port(), "/missing", &status);
    EXPECT_EQ(status, 404);
    // The server is stopped before the lines are examined, so that requests still being logged are
    // finished by then.
    server.Stop();
    std::lock_guard<std::mutex> lock(m);
    // Each request is logged by the worker that answered it, once its answer is out, so a later request
    // may be logged first.
    EXPECT_THAT(lines, ::testing::IsSupersetOf({"GET /AssetBundles/res_version.bytes 200 5",
                                                "GET /user/hotupdate?sDeviceId=device-b 200 21",
                                                "GET /user/hotupdate?sDeviceId=device-c 200 21",
                                                "GET /missing 404 0"}));
}

// The published tree needs nothing but static files: nginx serves it as zelua-serve does.
TEST_F(PublishTest, AnyStaticServerServesThePublishedTree) {
    const char* nginx = "/usr/sbin/nginx";
    // The test needs a program from outside the project, so a machine without it reports a skip
    // and not a failure.
    if (!fs::exists(nginx)) GTEST_SKIP() << "nginx is not installed";
    // The full release 1.0.1 goes first. The staged 1.0.2 is then laid beside it, and the checks
    // at the end confirm that the main list still names 1.0.1.
    zelua::pack::Publish({build_, root_, "Online", "1.0.0", "1.0.1", "http://127.0.0.1/", {}, {}, {}, {}});
    // A release staged for a share of the devices is files too.
    zelua::pack::PublishOptions staged{build_, root_, "Online", "1.0.0", "1.0.2", "http://127.0.0.1/", {}, {}, {}, {}};
    staged.rollout = 30;
    zelua::pack::Publish(staged);
    // A free loopback port: bind one, let it go, give it to nginx.
    int port = 0;
    {
        // The address is zeroed, so the port asked for is 0 and the system picks one. getsockname
        // then tells which, and ntohs turns it from network order into the number for the
        // configuration.
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        close(fd);
    }
    const std::string conf = dir_ / "nginx.conf";
    // This directory has to exist before nginx starts, because its pid file, logs and temporary
    // files are placed there.
    fs::create_directories(dir_ / "nginx");
    // With the daemon and the master process turned off, nginx stays a single process, the very
    // one forked below, so its pid is enough to stop it. The temporary paths are set because the
    // built-in ones may not be writable for an ordinary user.
    WriteFile(conf, "daemon off;\nmaster_process off;\nworker_processes 1;\npid " + (dir_ / "nginx/pid") +
                        ";\nerror_log " + (dir_ / "nginx/error.log") + ";\nevents {}\nhttp {\n  access_log " +
                        (dir_ / "nginx/access.log") + ";\n  client_body_temp_path " + (dir_ / "nginx") +
                        ";\n  proxy_temp_path " + (dir_ / "nginx") + ";\n  fastcgi_temp_path " + (dir_ / "nginx") +
                        ";\n  uwsgi_temp_path " + (dir_ / "nginx") + ";\n  scgi_temp_path " + (dir_ / "nginx") +
                        ";\n  server {\n    listen 127.0.0.1:" + std::to_string(port) + ";\n    root " + root_ +
                        ";\n    gzip_static on;\n  }\n}\n");
    const pid_t pid = fork();
    // The child becomes nginx. If that fails it must leave through _exit: a normal exit would run
    // the test program's cleanup a second time in the copied process.
    if (pid == 0) {
        execl(nginx, "nginx", "-c", conf.c_str(), "-p", (dir_ / "nginx").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string served;
    // nginx needs a moment before it listens. The first non-empty answer ends the wait, and 200
    // attempts with 20 ms between them limit the sleeping to four seconds.
    for (int i = 0; i < 200 && served.empty(); ++i) {
        served = Get(port, "/AssetBundles/AssetBundles");
        if (served.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string list = Get(port, "/NewCorvix/GameUpdateConf.json");
    // The query string plays no part in finding a static file. It is there because a client may
    // add one to get past caches, and the tree must work with it.
    const std::string rollout = Get(port, "/AssetBundles/release_rollout.json?v1234");
    const std::string stagedManifest = Get(port, "/AssetBundles/releases/1.0.2/AssetBundles?v1234");
    // Told to, it sends the compressed copies to a client that takes gzip, as zelua-serve does.
    httplib::Client client("127.0.0.1", port);
    // With decoding switched off, the body stays as it was sent and can be compared with the .gz
    // file byte for byte.
    client.set_decompress(false);
    auto compressed = client.Get("/AssetBundles/assetbundls_size.bytes?v1", {{"Accept-Encoding", "gzip"}});
    // nginx is stopped and waited for before any result is checked. A failed assertion returns
    // from the test at once and would otherwise leave the process running.
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    EXPECT_EQ(served, ReadFile(root_ + "/AssetBundles/AssetBundles"));
    EXPECT_EQ(nlohmann::json::parse(list)["res_url_Online_Android"], "http://127.0.0.1/AssetBundles/");
    EXPECT_EQ(nlohmann::json::parse(list)["res_version"], "1.0.1") << "older clients keep the full release";
    EXPECT_EQ(nlohmann::json::parse(rollout)["folder"], "releases/1.0.2/") << rollout;
    // The staged release lies in its own folder, and its manifest is the build's manifest
    // unchanged.
    EXPECT_EQ(stagedManifest, ReadFile(build_ + "/AssetBundles"));
    ASSERT_TRUE(compressed);
    EXPECT_EQ(compressed->get_header_value("Content-Encoding"), "gzip");
    EXPECT_EQ(compressed->body, ReadFile(root_ + "/AssetBundles/assetbundls_size.bytes.gz"));
}

// Serves a package from a loopback server and records the messages the activity sends, as pairs of
// method name and text in order of arrival.
class DesktopActivityTest : public zelua_test::RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // The route is set up before the server starts, so no request can arrive ahead of it.
        server_.server().Get("/game.apk", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(200000, 'p'), "application/octet-stream");
        });
        server_.Start();
        struct Listener : vanto::Behaviour {
            std::vector<std::pair<std::string, std::string>>* got;
            void Awake() override {}
        };
        // The activity's messages are addressed to a game object by name, so this name must be the
        // one it sends to.
        auto* go = vanto::GameObject::Create("AndroidSDKListener");
        auto* l = go->AddComponent<Listener>();
        // The loop variable is captured by value. It points at a string literal, which outlives
        // the loop, so each handler records its own method name when it is called later.
        for (const char* m : {"DownloadGameCallback", "DownloadGameProgressValueChangeCallback", "InstallApkCallback"})
            l->RegisterMessage(m, [this, m](const std::string& t) { messages_.emplace_back(m, t); });
    }
    using Args = std::vector<vanto::android::JavaValue>;
    zelua_test::LoopbackServer server_;
    zelua::player::DesktopActivity activity_;
    std::vector<std::pair<std::string, std::string>> messages_;
};

TEST_F(DesktopActivityTest, DownloadsThePackageWithProgressInstallsAndQuitsOrRestarts) {
    using vanto::android::JavaType;
    const Args download{server_.url("/game.apk"), std::string("/zeluaframework_Online_1.1.0.apk")};
    activity_.Call("DownloadGame", download, JavaType::Void);
    // The call returns before the download is done, so frames are run until the final callback is
    // the latest message.
    ASSERT_TRUE(FramesUntil([&] { return !messages_.empty() && messages_.back().first == "DownloadGameCallback"; }));
    EXPECT_EQ(messages_.back().second, "0");
    // The callback is the last message, so the one before it must be the final progress report.
    // Reaching 100 only after the callback, or not at all, would fail here.
    EXPECT_EQ(messages_[messages_.size() - 2], std::make_pair(std::string("DownloadGameProgressValueChangeCallback"),
                                                              std::string("100")));
    // The save name starts with a slash but is taken as relative to the persistent data directory,
    // not to the root of the file system.
    EXPECT_EQ(ReadFile(persistentDir_ + "/zeluaframework_Online_1.1.0.apk"), std::string(200000, 'p'));

    // A save name that would leave the data directory is refused as a failed download.
    messages_.clear();
    // The path goes down one level and up three, which would end two levels above the data
    // directory.
    activity_.Call("DownloadGame", Args{server_.url("/game.apk"), std::string("/x/../../../evil.apk")}, JavaType::Void);
    Frames(2);
    // The refusal sends one message in total: there is no progress report, so the failure comes in
    // place of a download and not after one.
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], std::make_pair(std::string("DownloadGameCallback"), std::string("1")));
    EXPECT_FALSE(fs::exists(root_ / "evil.apk"));

    messages_.clear();
    activity_.Call("InstallApk", {}, JavaType::Void);
    Frames(1);
    EXPECT_EQ(messages_, (std::vector<std::pair<std::string, std::string>>{{"InstallApkCallback", "0"}}));
    // A method that this activity does not offer throws as a missing Java method would, and so
    // gives the caller the chance to handle its absence.
    EXPECT_THROW(activity_.Call("TapTapUpdateGame", {}, JavaType::Void), vanto::android::JavaException);

    // Asked before the call too, so that the true value below is known to come from RestartApp.
    EXPECT_FALSE(activity_.restartRequested());
    activity_.Call("RestartApp", {}, JavaType::Void);
    EXPECT_TRUE(activity_.restartRequested());
    // A restart is a normal quit with exit code 0 plus a separate flag, and whoever runs the
    // activity has to ask for that flag to tell the two apart.
    EXPECT_TRUE(vanto::Application::quitRequested());
    EXPECT_EQ(vanto::Application::exitCode(), 0);
}

// The device queries a phone answers on every run get desktop answers instead of a missing method.
TEST_F(DesktopActivityTest, AnswersTheDeviceQueriesWithDesktopValues) {
    using vanto::android::JavaType;
    using vanto::android::JavaValue;
    // The requested result type is listed with each method because it is part of the question: the
    // same name asked with another type counts as a different method, as the end of this test
    // shows.
    const std::vector<std::tuple<std::string, JavaType, JavaValue>> cases = {
        {"IsNotchSupportVersion", JavaType::Bool, false},
        {"IsNotch_Old", JavaType::Bool, false},
        {"IsNotch_AndroidP", JavaType::Bool, false},
        {"GetNotchSize", JavaType::IntArray, std::vector<std::int32_t>{0, 0}},
        {"GetNotchSize_Old", JavaType::IntArray, std::vector<std::int32_t>{0, 0}},
        {"GetAndroidPHeight", JavaType::Int, std::int32_t{0}},
        {"getBrand", JavaType::String, std::string("desktop")},
        {"GetMonitorBatteryState", JavaType::IntArray, std::vector<std::int32_t>{100}},
    };
    for (const auto& [method, type, expected] : cases) {
        JavaValue answer;
        // Wrapped so that a missing method is reported under its name and does not end the test as
        // an unexplained exception.
        ASSERT_NO_THROW(answer = activity_.Call(method, {}, type)) << method;
        EXPECT_EQ(answer, expected) << method;
    }
    // The clipboard keeps what was set, so a text written through one call must come back through
    // the other.
    activity_.Call("setClipBoardString", Args{std::string("copied text")}, JavaType::Void);
    EXPECT_EQ(activity_.Call("getClipBoardString", {}, JavaType::String), JavaValue(std::string("copied text")));
    EXPECT_EQ(activity_.Call("CheckAppInstallByUrl", Args{std::string("taptap://x")}, JavaType::Int),
              JavaValue(std::int32_t{0}));
    // A query asked with the wrong result type, or one no desktop can answer, is still missing.
    EXPECT_THROW(activity_.Call("GetNotchSize", {}, JavaType::String), vanto::android::JavaException);
    // No value is made up for this query; the caller gets the same exception as for an unknown
    // method.
    EXPECT_THROW(activity_.Call("GetDeviceOaid", {}, JavaType::String), vanto::android::JavaException);
}

}  // namespace
