// Compressed copies beside published files: which request gets "<name>.gz" and which the file itself.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>

#include "serve/Serve.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class ServeGzipTest : public ::testing::Test {
  protected:
    void SetUp() override {
        zelua_test::WriteFile(dir_ / "root/AssetBundles/list.bytes", "plain body");
        zelua_test::WriteFile(dir_ / "root/AssetBundles/list.bytes.gz", "gzip body");
        server_ = std::make_unique<zelua::serve::Server>(zelua::serve::ServeOptions{dir_ / "root", 0, {}, {}});
        server_->Start();
    }
    void TearDown() override { server_->Stop(); }

    httplib::Result Fetch(const httplib::Headers& headers) {
        httplib::Client client("127.0.0.1", server_->port());
        client.set_decompress(false);  // the bytes as sent
        return client.Get("/AssetBundles/list.bytes?v12", headers);
    }

    zelua_test::TempDir dir_;
    std::unique_ptr<zelua::serve::Server> server_;
};

TEST_F(ServeGzipTest, AClientThatTakesGzipGetsTheCompressedCopyAndOthersTheFile) {
    struct Case {
        const char* acceptEncoding;  // nullptr: no such header
        bool gzip;
    } cases[] = {
        {nullptr, false},
        {"gzip", true},
        {"deflate, gzip, br, zstd", true},  // what libcurl sends
        {"GZIP;q=0.5", true},
        {"*", true},
        {"gzip;q=0", false},
        {"gzip;q=0.000, *", false},
        {"br, deflate", false},
        {"identity", false},
    };
    for (const Case& c : cases) {
        httplib::Headers headers;
        if (c.acceptEncoding) headers.emplace("Accept-Encoding", c.acceptEncoding);
        auto res = Fetch(headers);
        const std::string what = c.acceptEncoding ? c.acceptEncoding : "(none)";
        ASSERT_TRUE(res) << what;
        EXPECT_EQ(res->status, 200) << what;
        EXPECT_EQ(res->body, c.gzip ? "gzip body" : "plain body") << what;
        EXPECT_EQ(res->get_header_value("Content-Encoding"), c.gzip ? "gzip" : "") << what;
        // Caches must keep both answers apart.
        EXPECT_EQ(res->get_header_value("Vary"), "Accept-Encoding") << what;
        EXPECT_EQ(res->has_header("Accept-Ranges"), !c.gzip) << what;
    }
}

TEST_F(ServeGzipTest, ARangeOrACopyOlderThanTheFileIsAnsweredFromTheFile) {
    auto res = Fetch({{"Accept-Encoding", "gzip"}, {"Range", "bytes=6-9"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 206);
    EXPECT_EQ(res->body, "body");
    EXPECT_FALSE(res->has_header("Content-Encoding"));

    // The file republished without its copy being rewritten: the copy is of another version.
    const fs::path file = dir_ / "root/AssetBundles/list.bytes";
    fs::last_write_time(file, fs::last_write_time(file.string() + ".gz") + std::chrono::seconds(5));
    res = Fetch({{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "plain body");
    EXPECT_FALSE(res->has_header("Content-Encoding"));
}

}  // namespace
