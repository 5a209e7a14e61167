/*
 * Checks file, path and byte helpers by running them on real files in a temporary folder and
 * comparing what is left on disk with what is expected. A typical test builds a small tree with
 * WriteFile, calls one helper, then looks at the result through ReadFile or std::filesystem rather
 * than relying on the returned flag alone. The FileOps fixture pairs that folder with a captured
 * log, so a test can also state whether a call was silent. PathToolsTest points the process-wide
 * application paths at its folder and has to put them back afterwards. Pure text and pattern
 * helpers run from tables without a fixture.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "vanto/core/Application.h"
#include "vanto/core/Log.h"
#include "zelua/config/DataUtils.h"
#include "zelua/config/GameUtility.h"
#include "zelua/config/PathTools.h"

using zelua::config::DataUtils;
using zelua::config::GameUtility;

namespace {

namespace fs = std::filesystem;
using zelua_test::ReadFile;
using zelua_test::TempDir;
using zelua_test::WriteFile;

// Looks only at the owner's write bit, not at whether the current user could open the file, so the
// answer is the same when the tests run as root.
bool OwnerWritable(const std::string& p) {
    return (fs::status(p).permissions() & fs::perms::owner_write) != fs::perms::none;
}

// Clears the three write bits and keeps the others. On POSIX systems this hinders opening the file
// for writing, but not deleting or replacing it, which depends on the folder's permissions.
void MakeReadOnly(const std::string& p) {
    fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

// Lists direct entries by bare name. The sort is needed because directory_iterator promises no
// order, and hidden entries are included, so a leftover temporary file would show up.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// GoogleTest builds a new fixture object for each TEST_F, so tests share neither folder nor
// captured log. The folder is constructed before the capture and destroyed after it.
class FileOps : public ::testing::Test {
  protected:
    TempDir dir_;
    vanto::LogCapture log_;
};

TEST_F(FileOps, WritesCreateFoldersAndReplaceReadOnlyFilesWhole) {
    const std::string text = dir_ / "a/b/c/version.bytes";
    ASSERT_TRUE(GameUtility::SafeWriteAllText(text, "1.0.0"));
    EXPECT_EQ(ReadFile(text), "1.0.0");

    MakeReadOnly(text);
    // Guards the setup: if the file were still writable, the next write would prove nothing about
    // read-only files.
    ASSERT_FALSE(OwnerWritable(text));
    ASSERT_TRUE(GameUtility::SafeWriteAllText(text, "1.0.1"));
    EXPECT_EQ(ReadFile(text), "1.0.1");
    // The replaced file comes back writable; the old read-only state is not carried over to the
    // new content.
    EXPECT_TRUE(OwnerWritable(text));

    const std::string bytes = dir_ / "bin/data.bin";
    // Zeros at both ends would be lost by code that treats the data as a C string, and 0xFF is not
    // valid UTF-8, so a detour through text would alter it.
    const std::vector<std::uint8_t> payload{0, 1, 2, 0xFF, 0};
    ASSERT_TRUE(GameUtility::SafeWriteAllBytes(bytes, payload));
    EXPECT_EQ(GameUtility::SafeReadAllBytes(bytes), payload);

    const std::string lines = dir_ / "lines.txt";
    ASSERT_TRUE(GameUtility::SafeWriteAllLines(lines, {"x", "", "y"}));
    // Each line is followed by a newline, the last one too. Reading back gives three lines, not
    // four, because the final newline ends "y" instead of opening an empty line.
    EXPECT_EQ(ReadFile(lines), "x\n\ny\n");
    EXPECT_EQ(GameUtility::SafeReadAllLines(lines), (std::vector<std::string>{"x", "", "y"}));

    // The replacement goes through a temporary file that must not be left behind.
    EXPECT_EQ(Names(dir_ / "a/b/c"), std::vector<std::string>{"version.bytes"});
    EXPECT_EQ(Names(dir_.path()), (std::vector<std::string>{"a", "bin", "lines.txt"}));
    EXPECT_TRUE(log_.Texts().empty());
}

TEST_F(FileOps, ReadsHonourByteOrderMarksAndLineBreaks) {
    WriteFile(dir_ / "utf8bom.txt", "\xEF\xBB\xBFhello\r\nworld\rlast");
    // The length is passed explicitly because the bytes contain zeros, at which a plain literal
    // would be cut. After the mark FF FE, the pair AC 20 is read low byte first as U+20AC, which
    // is E2 82 AC in UTF-8.
    WriteFile(dir_ / "utf16le.txt", std::string("\xFF\xFEh\0i\0\xAC\x20", 8));
    WriteFile(dir_ / "utf16be.txt", std::string("\xFE\xFF\0h\0i", 6));
    // 0xFF cannot occur in UTF-8. It is expected to become the replacement character U+FFFD, bytes
    // EF BF BD, with the text around it kept.
    WriteFile(dir_ / "invalid.txt", "a\xFFz");
    // Reading as text drops the mark but keeps the line breaks untouched. Reading as lines treats
    // \r\n as one break and a lone \r as another, so no empty line appears between "hello" and
    // "world".
    EXPECT_EQ(GameUtility::SafeReadAllText(dir_ / "utf8bom.txt"), "hello\r\nworld\rlast");
    EXPECT_EQ(GameUtility::SafeReadAllLines(dir_ / "utf8bom.txt"),
              (std::vector<std::string>{"hello", "world", "last"}));
    EXPECT_EQ(GameUtility::SafeReadAllText(dir_ / "utf16le.txt"), "hi\xE2\x82\xAC");
    EXPECT_EQ(GameUtility::SafeReadAllText(dir_ / "utf16be.txt"), "hi");
    EXPECT_EQ(GameUtility::SafeReadAllText(dir_ / "invalid.txt"), "a\xEF\xBF\xBDz");
}

TEST_F(FileOps, ReadsOfEmptyOrAbsentPathsAreNullWithoutLogging) {
    fs::create_directories(dir_ / "folder");
    // An empty path, a missing file and a folder all give null. Null is distinct from the empty
    // text that an existing empty file returns further down.
    for (const std::string& p : {std::string(), dir_ / "absent.txt", dir_ / "folder"}) {
        EXPECT_FALSE(GameUtility::SafeReadAllText(p).has_value()) << p;
        EXPECT_FALSE(GameUtility::SafeReadAllBytes(p).has_value()) << p;
        EXPECT_FALSE(GameUtility::SafeReadAllLines(p).has_value()) << p;
    }
    // Writing to an empty path fails quietly too, unlike a write that fails on a real path, which
    // is logged as an error.
    EXPECT_FALSE(GameUtility::SafeWriteAllText("", "x"));
    EXPECT_TRUE(log_.Texts().empty());

    WriteFile(dir_ / "ro.txt", "");
    MakeReadOnly(dir_ / "ro.txt");
    // Reading has a side effect here: the file was read-only before the call and has its owner
    // write bit set afterwards.
    EXPECT_EQ(GameUtility::SafeReadAllText(dir_ / "ro.txt"), "");
    EXPECT_TRUE(OwnerWritable(dir_ / "ro.txt"));
}

TEST_F(FileOps, FailuresAreLoggedWithTheirFixedMessage) {
    WriteFile(dir_ / "plain", "not a folder");
    fs::create_directories(dir_ / "full/inner");
    WriteFile(dir_ / "src.txt", "s");
    // "plain" is a regular file, so no folder can be created below it. That makes these cases fail
    // for any user, root included, which removed permissions would not.
    const std::string underFile = dir_ / "plain/sub/x.txt";
    // The expected message stops where the error detail begins, since that part depends on the
    // system.
    struct Case {
        const char* what;
        std::function<bool()> run;
        std::string message;
    };
    // The texts are compared letter by letter, so "formFile" and the rename message's "with err: "
    // in place of "with err = " count. The folder "full" has an entry inside, which keeps a file
    // from being renamed over it.
    const std::vector<Case> cases = {
        {"write text", [&] { return GameUtility::SafeWriteAllText(underFile, "t"); },
         "SafeWriteAllText failed! path = " + underFile + " with err = "},
        {"write bytes",
         [&] { return GameUtility::SafeWriteAllBytes(underFile, std::vector<std::uint8_t>{1}); },
         "SafeWriteAllBytes failed! path = " + underFile + " with err = "},
        {"write lines", [&] { return GameUtility::SafeWriteAllLines(underFile, {"l"}); },
         "SafeWriteAllLines failed! path = " + underFile + " with err = "},
        {"clear dir", [&] { return GameUtility::SafeClearDir(dir_ / "plain/sub"); },
         "SafeClearDir failed! path = " + (dir_ / "plain/sub") + " with err = "},
        {"rename onto a folder", [&] { return GameUtility::SafeRenameFile(dir_ / "src.txt", dir_ / "full"); },
         "SafeRenameFile failed! path = " + (dir_ / "src.txt") + " with err: "},
        {"copy", [&] { return GameUtility::SafeCopyFile(dir_ / "src.txt", underFile); },
         "SafeCopyFile failed! formFile = " + (dir_ / "src.txt") + ", toFile = " + underFile +
             ", with err = "},
    };
    for (const auto& c : cases) {
        // Clearing before each run makes the counts below belong to one case: exactly one error
        // with the expected text, and no other entry of any type.
        log_.Clear();
        EXPECT_FALSE(c.run()) << c.what;
        EXPECT_EQ(log_.Count("ERROR;qxgame;Log=" + c.message, vanto::LogType::Error), 1) << c.what;
        EXPECT_EQ(log_.Texts().size(), 1u) << c.what;
    }
    // The source took part in a failed rename and a failed copy and must have survived both.
    EXPECT_EQ(ReadFile(dir_ / "src.txt"), "s");
}

TEST_F(FileOps, ClearAndDeleteFolders) {
    const std::string tree = dir_ / "tree";
    WriteFile(tree + "/a.txt", "a");
    WriteFile(tree + "/sub/deeper/b.txt", "b");
    // The read-only file sits two levels down, so the recursion has to cope with it, not just the
    // top level.
    MakeReadOnly(tree + "/sub/deeper/b.txt");
    // Clearing empties the folder but keeps the folder itself, while SafeDeleteDir below removes
    // both.
    ASSERT_TRUE(GameUtility::SafeClearDir(tree));
    EXPECT_TRUE(fs::is_directory(tree));
    EXPECT_TRUE(fs::is_empty(tree));

    // Clearing a folder that does not exist creates it with its parents, so on success the caller
    // has an empty folder either way. An empty path counts as success for clearing and deleting.
    EXPECT_TRUE(GameUtility::SafeClearDir(dir_ / "new/clear"));
    EXPECT_TRUE(fs::is_directory(dir_ / "new/clear"));
    EXPECT_TRUE(GameUtility::SafeClearDir(""));

    EXPECT_TRUE(GameUtility::SafeDeleteDir(""));
    EXPECT_TRUE(GameUtility::SafeDeleteDir(dir_ / "absent"));
    // "new" still contains "clear", so this also shows that a folder need not be empty to be
    // deleted.
    EXPECT_TRUE(GameUtility::SafeDeleteDir(dir_ / "new"));
    EXPECT_FALSE(fs::exists(dir_ / "new"));
    EXPECT_TRUE(log_.Texts().empty());
}

TEST_F(FileOps, DeletingAFolderLeavesTheTargetsOfLinksAlone) {
    WriteFile(dir_ / "outside/keep.txt", "keep");
    WriteFile(dir_ / "tree/own.txt", "x");
    // One link leads to a folder and one to a file, and both reach keep.txt. Deleting the tree
    // must remove the links without following them.
    fs::create_directory_symlink(dir_ / "outside", dir_ / "tree/linked");
    fs::create_symlink(dir_ / "outside/keep.txt", dir_ / "tree/file-link");
    // fs::permissions follows links by default, so a deletion that lifted the read-only state
    // through a link would change this file. The last check would notice that even if the content
    // survived.
    MakeReadOnly(dir_ / "outside/keep.txt");
    ASSERT_TRUE(GameUtility::SafeDeleteDir(dir_ / "tree"));
    EXPECT_FALSE(fs::exists(dir_ / "tree"));
    EXPECT_EQ(ReadFile(dir_ / "outside/keep.txt"), "keep");
    EXPECT_FALSE(OwnerWritable(dir_ / "outside/keep.txt"));
}

TEST_F(FileOps, DeleteRenameAndCopyFiles) {
    EXPECT_TRUE(GameUtility::SafeDeleteFile(""));
    // A missing path is judged differently by each operation: deleting it succeeds, renaming it
    // succeeds without effect, and copying it fails. None of these is logged.
    EXPECT_TRUE(GameUtility::SafeDeleteFile(dir_ / "absent"));
    WriteFile(dir_ / "ro.txt", "r");
    MakeReadOnly(dir_ / "ro.txt");
    EXPECT_TRUE(GameUtility::SafeDeleteFile(dir_ / "ro.txt"));
    EXPECT_FALSE(fs::exists(dir_ / "ro.txt"));

    WriteFile(dir_ / "dest.txt", "old");
    EXPECT_FALSE(GameUtility::SafeRenameFile("", dir_ / "dest.txt"));
    // The destination must still hold "old" after this success, so it may not be removed before
    // the source is known to exist.
    EXPECT_TRUE(GameUtility::SafeRenameFile(dir_ / "absent", dir_ / "dest.txt"));
    EXPECT_EQ(ReadFile(dir_ / "dest.txt"), "old");
    WriteFile(dir_ / "src.txt", "new");
    MakeReadOnly(dir_ / "dest.txt");
    EXPECT_TRUE(GameUtility::SafeRenameFile(dir_ / "src.txt", dir_ / "dest.txt"));
    EXPECT_EQ(ReadFile(dir_ / "dest.txt"), "new");
    EXPECT_FALSE(fs::exists(dir_ / "src.txt"));

    EXPECT_FALSE(GameUtility::SafeCopyFile("", dir_ / "c.txt"));
    EXPECT_FALSE(GameUtility::SafeCopyFile(dir_ / "absent", dir_ / "c.txt"));
    EXPECT_FALSE(fs::exists(dir_ / "c.txt"));
    // The copy is tried both over a stale read-only file and into a folder that does not exist
    // yet.
    WriteFile(dir_ / "copy/to/c.txt", "stale");
    MakeReadOnly(dir_ / "copy/to/c.txt");
    EXPECT_TRUE(GameUtility::SafeCopyFile(dir_ / "dest.txt", dir_ / "copy/to/c.txt"));
    EXPECT_EQ(ReadFile(dir_ / "copy/to/c.txt"), "new");
    EXPECT_TRUE(GameUtility::SafeCopyFile(dir_ / "dest.txt", dir_ / "copy/fresh/d.txt"));
    EXPECT_EQ(ReadFile(dir_ / "copy/fresh/d.txt"), "new");
    EXPECT_EQ(ReadFile(dir_ / "dest.txt"), "new");
    EXPECT_TRUE(log_.Texts().empty());
}

// A process id that no process has now: a child that has already been reaped.
pid_t DeadPid() {
    // _exit ends the child without running exit handlers or flushing buffers it inherited from the
    // test process.
    const pid_t child = fork();
    if (child == 0) _exit(0);
    // Until it is reaped, an ended child still occupies its id. Afterwards the system may hand the
    // id out again, so the result is meant for prompt use.
    waitpid(child, nullptr, 0);
    return child;
}

TEST_F(FileOps, TemporaryFilesOfWritersNoLongerRunningAreRemovedOthersKept) {
    const std::string dead = std::to_string(DeadPid());
    const std::string self = std::to_string(getpid());
    struct Case {
        std::string name;
        bool removed;
    };
    // A removable name is a file name, then ".tmp-", a process id, "-" and a number, with nothing
    // after it. The rows marked false break one part each, belong to the running process or have
    // no such ending.
    const Case cases[] = {
        {"res_version.bytes.tmp-" + dead + "-0", true},
        {"ui/common.assetbundle.tmp-" + dead + "-17", true},  // in a sub-folder
        {"AssetBundles.tmp-" + self + "-3", false},           // a write of this process, under way
        {"notes.tmp-abc-1", false},                           // not our pattern
        {"a.tmp-" + dead, false},
        {"x.tmp-" + dead + "-1.bak", false},
        {".tmp-" + dead + "-1", false},
        {"plain.assetbundle", false},
    };
    for (const Case& c : cases) WriteFile(dir_ / ("tree/" + c.name), "x");
    // A file of this process id older than this process: left by an earlier one that had the same id.
    const std::string reused = dir_ / ("tree/app_version.bytes.tmp-" + self + "-9");
    WriteFile(reused, "x");
    // The process id alone would mark this file as being in use. An age of one year puts it before
    // the start of this process, whereas the fresh file with the same id in the table is kept.
    fs::last_write_time(reused, fs::file_time_type::clock::now() - std::chrono::hours(24 * 365));
    // Linked folders are not entered.
    WriteFile(dir_ / ("outside/f.tmp-" + dead + "-1"), "x");
    fs::create_directory_symlink(dir_ / "outside", dir_ / "tree/linked");

    // Three are the two rows with the dead id plus the aged file. The matching file behind the
    // link is neither counted nor removed.
    EXPECT_EQ(GameUtility::RemoveAbandonedTempFiles(dir_ / "tree"), 3);
    for (const Case& c : cases) EXPECT_EQ(fs::exists(dir_ / ("tree/" + c.name)), !c.removed) << c.name;
    EXPECT_FALSE(fs::exists(reused));
    EXPECT_TRUE(fs::exists(dir_ / ("outside/f.tmp-" + dead + "-1")));
    EXPECT_EQ(GameUtility::RemoveAbandonedTempFiles(dir_ / "absent"), 0);
}

TEST_F(FileOps, ListingFilesAndFolders) {
    const std::string root = dir_ / "scripts";
    for (const char* f :
         {"main.lua", "abc", "a.LUA", "sub/util.lua", "sub/readme.txt", "sub/deep/axc", "sub/deep/noext"})
        WriteFile(root + "/" + f, "");
    // Makes paths relative to root and sorts them, so the expectations depend on neither the
    // temporary folder nor the listing order. It dereferences the optional unchecked, so it suits
    // only calls that must yield a list.
    auto rel = [&](const std::optional<std::vector<std::string>>& files) {
        std::vector<std::string> out;
        for (const auto& f : *files) out.push_back(fs::relative(f, root).string());
        std::sort(out.begin(), out.end());
        return out;
    };
    using V = std::vector<std::string>;
    // The pattern is matched against the file name at any depth and is case-sensitive, so "a.LUA"
    // is left out.
    EXPECT_EQ(rel(GameUtility::GetSpecifyFilesInFolder(root, "*.lua")), (V{"main.lua", "sub/util.lua"}));
    EXPECT_EQ(rel(GameUtility::GetSpecifyFilesInFolder(root, "a?c")), (V{"abc", "sub/deep/axc"}));
    EXPECT_EQ(rel(GameUtility::GetSpecifyFilesInFolder(root, "*")).size(), 7u);
    // The extension list ignores case, so "a.LUA" is included here. The last argument inverts the
    // choice: with true, files having a listed extension are dropped, and "" stands for files
    // without one, which leaves only readme.txt.
    EXPECT_EQ(rel(GameUtility::GetSpecifyFilesInFolder(root, V{".lua"}, false)),
              (V{"a.LUA", "main.lua", "sub/util.lua"}));
    EXPECT_EQ(rel(GameUtility::GetSpecifyFilesInFolder(root, V{".lua", ""}, true)), (V{"sub/readme.txt"}));
    EXPECT_EQ(rel(GameUtility::GetAllFilesInFolder(root)).size(), 7u);
    EXPECT_FALSE(GameUtility::GetSpecifyFilesInFolder("", "*").has_value());
    EXPECT_FALSE(GameUtility::GetAllFilesInFolder("").has_value());
    // The result holds nested folders but not root itself.
    auto dirs = GameUtility::GetAllDirsInFolder(root);
    EXPECT_EQ(rel(dirs), (V{"sub", "sub/deep"}));
}

TEST(Wildcard, Matches) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    // A star takes any run of characters, even none, and a question mark exactly one character
    // rather than one byte, as "日本.txt" shows. "*.*" also accepts a name without a dot. For "abcb"
    // the star has to reach past the first "b", so matching must be able to retry.
    const Case cases[] = {
        {"a.lua", "*.lua", true},
        {"a.lua.bak", "*.lua", false},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"abbc", "a?c", false},
        {"", "*", true},
        {"x", "", false},
        {"noext", "*.*", true},
        {"a.b", "*.*", true},
        {"aXbXc", "a*b*c", true},
        {"abcb", "a*b", true},
        {"abca", "a*b", false},
        {"日本.txt", "??.txt", true},
        {"Main.lua", "main.lua", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameUtility::WildcardMatch(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST_F(FileOps, SmallPathHelpers) {
    WriteFile(dir_ / "has/file.txt", "");
    EXPECT_TRUE(GameUtility::IsHasFile(dir_ / "has/file.txt"));
    EXPECT_FALSE(GameUtility::IsHasFile(dir_ / "has/other.txt"));
    EXPECT_FALSE(GameUtility::IsHasFile(dir_ / "nofolder/file.txt"));
    EXPECT_FALSE(GameUtility::IsHasFile(""));

    // This helper creates the folders above the last path component, whereas
    // CheckDirAndCreateWhenNeeded takes the whole path as a folder.
    GameUtility::CheckFileAndCreateDirWhenNeeded(dir_ / "made/for/file.txt");
    EXPECT_TRUE(fs::is_directory(dir_ / "made/for"));
    EXPECT_FALSE(fs::exists(dir_ / "made/for/file.txt"));
    GameUtility::CheckDirAndCreateWhenNeeded(dir_ / "made/dir");
    EXPECT_TRUE(fs::is_directory(dir_ / "made/dir"));
    GameUtility::CheckFileAndCreateDirWhenNeeded("");
    EXPECT_EQ(log_.Count("DateTime.Now ;trw;Log= 空文件", vanto::LogType::Log), 1);

    EXPECT_EQ(GameUtility::FormatToVantoPath("a\\b\\c/d"), "a/b/c/d");
    EXPECT_EQ(GameUtility::FormatToSysFilePath("a/b\\c"), "a\\b\\c");
    // The extension comes back in lower case with its dot. A dot in a folder name is not mistaken
    // for one, so "dir.v2/noext" gives an empty text.
    EXPECT_EQ(GameUtility::GetFileExtension("dir.v2/Pic.PNG"), ".png");
    EXPECT_EQ(GameUtility::GetFileExtension("dir.v2/noext"), "");

    vanto::Application::set_dataPath("/game/Data");
    // Backslashes are normalised before the data path is compared, then "/game/Data" is exchanged
    // for "Assets". A path outside the data path gives null.
    EXPECT_EQ(GameUtility::FullPathToAssetPath("\\game\\Data\\AssetsPackage\\x.prefab"),
              "Assets/AssetsPackage/x.prefab");
    EXPECT_FALSE(GameUtility::FullPathToAssetPath("/other/Data/x").has_value());
    vanto::Application::Reset();
}

// The application paths outlive a test, so they are reset on both sides. TearDown runs before dir_
// is destroyed, so the paths never point at a folder whose owner is gone.
class PathToolsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        vanto::Application::Reset();
        vanto::Application::set_writablePath(dir_.str());
        vanto::Application::set_packagedPath(dir_ / "packaged");
    }
    void TearDown() override { vanto::Application::Reset(); }
    TempDir dir_;
};

TEST_F(PathToolsTest, SavePathsByKindAndVersion) {
    using App::UI::PathTools;
    const std::string root = dir_.str() + "/WebCache";
    EXPECT_EQ(PathTools::persistentPath(), root);
    // The save path is root, kind, version and file name, and an empty version drops its level.
    // Asking for the path also creates the folder, as the next check shows.
    EXPECT_EQ(PathTools::GetSavePath("http://cdn.example.com/icons/hero.png", "3"), root + "/png/3/hero.png");
    EXPECT_TRUE(fs::is_directory(root + "/png/3"));
    EXPECT_EQ(PathTools::GetSavePath("http://cdn.example.com/icons/hero.png", ""), root + "/png/hero.png");
    // ".bin" is not a recognised kind, so the kind is empty: no folder level is added and the name
    // ends in a bare dot.
    EXPECT_EQ(PathTools::GetSavePath("http://cdn.example.com/data/table.bin", std::nullopt),
              root + "/table.");
    EXPECT_EQ(PathTools::GetLoadPath("http://x.example.com/a/b.mp3"), "file:///" + root + "/mp3/b.mp3");
    EXPECT_EQ(PathTools::GetDownPath("/p/q"), "file:///p/q");
    EXPECT_THROW(PathTools::GetFileName("no-dot-here"), std::invalid_argument);
    EXPECT_THROW(PathTools::GetSavePath("no-dot-here", std::nullopt), std::invalid_argument);

    WriteFile(root + "/png/3/hero.png", "img");
    WriteFile(root + "/zip/old.zip", "z");
    // A kind clears only its own folder, version folders included. An empty kind means the whole
    // cache root.
    EXPECT_TRUE(PathTools::SafeClearDir("png"));
    EXPECT_TRUE(fs::is_empty(root + "/png"));
    EXPECT_TRUE(fs::exists(root + "/zip/old.zip"));
    EXPECT_TRUE(PathTools::SafeClearDir(""));
    EXPECT_TRUE(fs::is_empty(root));
}

TEST(PathTools, SuffixAndFileName) {
    using App::UI::PathTools;
    // The kind is searched for in the whole address, not read from its end: "/png/x.zip" counts as
    // png. When several kinds occur the position does not decide, since "jsonlist.txt" gives txt
    // although "json" comes first.
    const std::pair<const char*, const char*> suffixes[] = {
        {"http://a.example.com/x.png", "png"},
        {"http://a.example.com/x.zip", "zip"},
        {"http://a.example.com/png/x.zip", "png"},
        {"http://a.example.com/x.jpg.bak", "jpg"},
        {"http://a.example.com/x.bin", ""},
        {"http://a.example.com/jsonlist.txt", "txt"},
        {"http://a.example.com/data.json?v=2", "json"},
    };
    for (auto [url, kind] : suffixes) EXPECT_EQ(PathTools::GetSuffix(url), kind) << url;
    EXPECT_EQ(PathTools::GetFileName("http://a.example.com/dir/file.png"), "file");
    // The name is the piece before the last dot, starting after the nearest slash or dot, hence
    // "tar".
    EXPECT_EQ(PathTools::GetFileName("file.tar.gz"), "tar");
    EXPECT_EQ(PathTools::dataPath(), "jar:file://" + vanto::Application::dataPath() + "!/assets/");
}

TEST_F(PathToolsTest, AssetOutPathByPlatformCode) {
    using App::UI::PathTools;
    const std::string cache = dir_ / "packaged/Cache";
    EXPECT_EQ(PathTools::StreamPath(), cache);
    // Codes 5 and 13 share one folder, and a code without a folder gives an empty text, not the
    // cache root.
    EXPECT_EQ(PathTools::GetAssetOutPath(5), cache + "/Android/");
    EXPECT_EQ(PathTools::GetAssetOutPath(13), cache + "/Android/");
    EXPECT_EQ(PathTools::GetAssetOutPath(9), cache + "/IOS/");
    EXPECT_EQ(PathTools::GetAssetOutPath(2), "");
}

TEST(DataUtils, QueryStringFirstOccurrenceWins) {
    using Table = std::map<std::string, std::string>;
    // The later a=3 is ignored, and "c" is dropped because it has no equals sign.
    EXPECT_EQ(DataUtils::HttpGetInfo("a=1&b=2&a=3&c"), (Table{{"a", "1"}, {"b", "2"}}));
    // The value ends at a second equals sign, so "w" is lost. An empty key and an empty value are
    // both kept, while the empty piece between the two ampersands is skipped.
    EXPECT_EQ(DataUtils::HttpGetInfo("k=v=w&=e&&x="), (Table{{"k", "v"}, {"", "e"}, {"x", ""}}));
    EXPECT_FALSE(DataUtils::HttpGetInfo("").has_value());
}

TEST(DataUtils, BytesAndText) {
    const std::string text = " \t版本 1.0\r\n\xE3\x80\x80";  // ends in an ideographic space
    const auto bytes = DataUtils::StringToBytes(text);
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(DataUtils::StringToUTFBytes(text), bytes);
    // Decoding trims white space at both ends, including the three-byte ideographic space, but
    // keeps the inner blank. Text to bytes and back is therefore not an exact round trip.
    EXPECT_EQ(DataUtils::BytesToString(bytes), "版本 1.0");

    std::vector<std::uint8_t> to{0, 0, 0, 0, 0};
    const std::vector<std::uint8_t> from{1, 2, 3, 4};
    // Two bytes are taken from index 2 of the source, 3 and 4, and land at index 1 of the target.
    DataUtils::CopyBytes(to, 1, from, 2, 2);
    EXPECT_EQ(to, (std::vector<std::uint8_t>{0, 3, 4, 0, 0}));
    // 4 + 2 exceeds the five bytes of the target, 3 + 2 exceeds the four of the source, and a
    // negative offset is refused too. The final comparison shows that no byte is written before
    // the ranges are checked.
    EXPECT_THROW(DataUtils::CopyBytes(to, 4, from, 0, 2), std::out_of_range);
    EXPECT_THROW(DataUtils::CopyBytes(to, 0, from, 3, 2), std::out_of_range);
    EXPECT_THROW(DataUtils::CopyBytes(to, -1, from, 0, 1), std::out_of_range);
    EXPECT_EQ(to, (std::vector<std::uint8_t>{0, 3, 4, 0, 0}));
}

}  // namespace
