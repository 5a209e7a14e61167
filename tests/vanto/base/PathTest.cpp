/*
 * Checks path handling that works on text alone, with "/" in the results. Joining and cleaning
 * come first, then joining that refuses to leave a base directory, then splitting a path into
 * name, directory, extension and stem.
 */
#include <gtest/gtest.h>

#include "vanto/base/Path.h"

using namespace vanto::path;
using namespace std::string_literals;

TEST(Paths, CombineAndNormalize) {
    EXPECT_EQ(Combine("a", "b"), "a/b");
    EXPECT_EQ(Combine("a/", "b"), "a/b");
    EXPECT_EQ(Combine("/data", "/etc/passwd"), "/data/etc/passwd");  // a rooted part keeps the base
    EXPECT_EQ(Combine("", "b"), "b");
    EXPECT_EQ(Combine("a", ""), "a");

    EXPECT_EQ(Normalize("a//b/./c/"), "a/b/c");
    EXPECT_EQ(Normalize("/a/../.."), "/");
    // A relative path keeps a leading ".." because nothing before it can be dropped, whereas at
    // the root it vanishes.
    EXPECT_EQ(Normalize("../a/../b"), "../b");
    EXPECT_EQ(Normalize("a/.."), ".");
    EXPECT_EQ(Normalize("/"), "/");
}

TEST(Paths, JoinConfinedStaysInsideBase) {
    struct Case {
        std::string rel;
        std::optional<std::string> out;
    };
    // A path may go up as long as it never climbs above the base: "a/../b" returns to it and is
    // fine, "a/../../x" goes one further and is refused. Backslashes count as separators. The s
    // suffix keeps the text behind the embedded zero, which would otherwise end the string at "a".
    const Case cases[] = {
        {"x/y.txt", "/base/x/y.txt"}, {"a/../b", "/base/b"},          {"./a//b/", "/base/a/b"},
        {"a\\b", "/base/a/b"},        {"...", "/base/..."},           {"", "/base"},
        {"..", std::nullopt},         {"../x", std::nullopt},         {"a/../../x", std::nullopt},
        {"..\\x", std::nullopt},      {"/etc/passwd", std::nullopt},  {"\\etc", std::nullopt},
        {"C:/x", std::nullopt},       {"a\0/../../x"s, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(JoinConfined("/base", c.rel), c.out) << "[" << c.rel << "]";
}

TEST(Paths, NameParts) {
    struct Case {
        const char* p;
        const char* name;
        const char* dir;
        const char* ext;
        const char* stem;
    };
    // The last dot starts the extension, so ".bashrc" is all extension and has an empty stem,
    // while a final dot gives no extension.
    const Case cases[] = {
        {"a/b/c.txt", "c.txt", "a/b", ".txt", "c"},
        {"c.txt", "c.txt", "", ".txt", "c"},
        {"/c.txt", "c.txt", "/", ".txt", "c"},
        {"a//b.tar.gz", "b.tar.gz", "a", ".gz", "b.tar"},
        {"a.b/c", "c", "a.b", "", "c"},
        {"a/b/", "", "a/b", "", ""},
        {"dir\\file.png", "file.png", "dir", ".png", "file"},
        {"file.", "file.", "", "", "file"},
        {".bashrc", ".bashrc", "", ".bashrc", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetFileName(c.p), c.name) << c.p;
        EXPECT_EQ(GetDirectoryName(c.p), c.dir) << c.p;
        EXPECT_EQ(GetExtension(c.p), c.ext) << c.p;
        EXPECT_EQ(GetFileNameWithoutExtension(c.p), c.stem) << c.p;
    }
    EXPECT_EQ(GetDirectoryName("/"), "");
}
