/*
 * Checks the reading of typed values from a zlib-compressed file and the unpacking of a cached zip
 * archive into a folder. Small helpers build the input bytes, and the tests write them below the
 * fixture's root_ folder. ReadBytes is static and keeps one current stream, so a file must be
 * opened first and its values read in the order they were written. Decompress takes the URL of a
 * download and finds the archive at the path that PathTools gives for it.
 */
#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <filesystem>

#include "support/EngineFixture.h"
#include "zelua/config/PathTools.h"
#include "zelua/net/LoadUtils.h"
#include "zelua/net/ReadBytes.h"

namespace {

using zelua_test::ReadFile;
using zelua_test::WriteFile;
using zelua::net::ReadBytes;

std::string Zlib(const std::string& raw) {
    // compressBound gives the worst-case size for the buffer. compress then overwrites size with
    // the length it really used, and the resize cuts the string to that.
    uLongf size = compressBound(raw.size());
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size());
    out.resize(size);
    return out;
}

std::string Le32(int32_t v) {
    // The bytes are taken from an unsigned copy, lowest first, so -2 becomes FE FF FF FF.
    uint32_t u = static_cast<uint32_t>(v);
    return std::string{char(u & 0xFF), char(u >> 8 & 0xFF), char(u >> 16 & 0xFF), char(u >> 24 & 0xFF)};
}

class ReadBytesTest : public zelua_test::EngineTest {};

TEST_F(ReadBytesTest, ReadsLittleEndianValuesFromAZlibStream) {
    // The explicit lengths 3 and 6 are needed because the literals contain zero bytes. A string is
    // stored as a byte count followed by UTF-16LE text: 6 bytes for three characters here, which
    // ReadString hands back as UTF-8.
    std::string raw = Le32(-2) + Le32(300) + std::string("\x01\x02\x00", 3) + Le32(0) + Le32(6) +
                      std::string("h\0i\0\x2d\x4e", 6);  // "hi" and U+4E2D
    std::string path = root_ / "data.bytes";
    WriteFile(path, Zlib(raw));
    ReadBytes::OpenBytePath(path);
    EXPECT_EQ(ReadBytes::ReadNumber(), -2);
    EXPECT_EQ(ReadBytes::ReadNumber(), 300);
    EXPECT_TRUE(ReadBytes::ReadBool());
    EXPECT_FALSE(ReadBytes::ReadBool());  // 2 is not true
    EXPECT_FALSE(ReadBytes::ReadBool());
    EXPECT_EQ(ReadBytes::ReadString(), "");
    EXPECT_EQ(ReadBytes::ReadString(), "hi\xe4\xb8\xad");
    EXPECT_THROW(ReadBytes::ReadNumber(), std::runtime_error);

    // Opening another file replaces the first.
    std::string second = root_ / "second.bytes";
    WriteFile(second, Zlib(Le32(7)));
    ReadBytes::OpenBytePath(second);
    EXPECT_EQ(ReadBytes::ReadNumber(), 7);
    EXPECT_THROW(ReadBytes::OpenBytePath(root_ / "missing.bytes"), std::runtime_error);
    EXPECT_THROW(ReadBytes::ReadBool(), std::runtime_error);
}

void MakeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (auto& [name, content] : entries) {
        // A trailing slash marks a folder entry. back() needs a name that isn't empty.
        if (name.back() == '/') {
            zip_dir_add(z, name.c_str(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        // libzip reads the buffer only at zip_close, and the last argument of zip_source_buffer
        // makes it release the buffer with free. So each entry needs its own malloc copy; the
        // extra byte avoids a zero-size allocation for empty content.
        char* copy = static_cast<char*>(malloc(content.size() + 1));
        memcpy(copy, content.data(), content.size());
        zip_source_t* src = zip_source_buffer(z, copy, content.size(), 1);
        zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    }
    zip_close(z);
}

TEST_F(ReadBytesTest, DecompressUnpacksTheCachedArchiveInsideItsFolder) {
    const std::string url = "http://cdn.example.com/files/pack.zip";
    EXPECT_FALSE(App::UI::LoadUtils::Decompress(url, root_ / "out"));  // nothing cached yet

    std::string cached = App::UI::PathTools::GetSavePath(url, std::nullopt);
    // The leading pack/ has the archive's own name and is dropped, so pack/a.txt lands at
    // out/a.txt and must replace the old file there. Two entries climb upwards with .. and must
    // leave no file in root_, yet the call as a whole still returns true.
    MakeZip(cached, {{"pack/", ""},
                     {"pack/a.txt", "A"},
                     {"pack/sub/b.txt", "B"},
                     {"other/pack/c.txt", "C"},
                     {"../evil.txt", "E"},
                     {"pack/../../evil2.txt", "E"}});
    std::string out = root_ / "out";
    WriteFile(out + "/a.txt", "old");
    EXPECT_TRUE(App::UI::LoadUtils::Decompress(url, out));
    EXPECT_EQ(ReadFile(out + "/a.txt"), "A");
    EXPECT_EQ(ReadFile(out + "/sub/b.txt"), "B");
    // The archive's own folder is dropped only at the start of a path.
    EXPECT_EQ(ReadFile(out + "/other/pack/c.txt"), "C");
    EXPECT_FALSE(std::filesystem::exists(root_ / "evil.txt"));
    EXPECT_FALSE(std::filesystem::exists(root_ / "evil2.txt"));
    EXPECT_EQ(log_->Count("ERROR;qxgame;Log=pack"), 1);
}

}  // namespace
