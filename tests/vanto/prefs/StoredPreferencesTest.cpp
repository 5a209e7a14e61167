/*
 * Tests PrefsStore, which keeps typed entries in memory and writes them as JSON on Save, and the
 * static StoredPreferences facade, which works on the current store or, without one, on memory of
 * its own. Each test gets a fresh temporary folder, where the file is written, damaged or blocked
 * and then read back through a new store. Failures are expected to show up as a Status reason and
 * a logged warning, and a damaged file has to be moved aside, not lost.
 */
#include "vanto/prefs/StoredPreferences.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "vanto/core/LogCapture.h"

namespace fs = std::filesystem;
using vanto::LogCapture;
using vanto::LogType;
using vanto::StoredPreferences;
using vanto::PrefsStore;
using vanto::Status;

namespace {

class PrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "vanto-prefs-XXXXXX").string();
        // mkdtemp creates the folder and replaces the trailing X characters in place, so it needs
        // a writable buffer and `tmpl` holds the real name afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        path_ = (dir_ / std::string(PrefsStore::kDefaultFileName)).string();
    }
    void TearDown() override {
        // The current store is shared by the whole process; clearing it keeps one test from
        // reaching into the next.
        PrefsStore::SetCurrent(nullptr);
        fs::remove_all(dir_);
    }

    void WriteFile(const std::string& path, const std::string& text) {
        // Binary mode keeps the bytes exactly as given, which the comparisons of damaged files
        // depend on.
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> DirEntries() const {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        // A directory iterator has no specified order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
    std::string path_;
};

TEST_F(PrefsTest, RoundTripsThroughTheFileKeepingTypes) {
    const float inf = std::numeric_limits<float>::infinity();
    {
        PrefsStore store(path_);
        store.SetString("name", "语言 \"quoted\"\n\\");
        store.SetString("empty", "");
        store.SetInt("min", std::numeric_limits<int32_t>::min());
        store.SetInt("max", std::numeric_limits<int32_t>::max());
        store.SetFloat("tenth", 0.1f);
        store.SetFloat("one", 1.0f);
        // JSON has no literal for infinity or NaN, so these two check that the store has its own
        // way to write them.
        store.SetFloat("inf", -inf);
        store.SetFloat("nan", std::nanf(""));
        ASSERT_TRUE(store.Save());
    }
    // The first store is gone by now, so what this one returns can only come from the file.
    PrefsStore store(path_);
    EXPECT_EQ(store.GetString("name"), "语言 \"quoted\"\n\\");
    EXPECT_TRUE(store.HasKey("empty"));
    EXPECT_EQ(store.GetString("empty", "d"), "");
    EXPECT_EQ(store.GetInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store.GetInt("max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store.GetFloat("tenth"), 0.1f);
    EXPECT_EQ(store.GetFloat("one", 9), 1.0f);  // still a float, not an int
    // A whole-numbered float must not come back as an int, so the default is returned.
    EXPECT_EQ(store.GetInt("one", 9), 9);
    EXPECT_EQ(store.GetFloat("inf"), -inf);
    EXPECT_TRUE(std::isnan(store.GetFloat("nan")));
    EXPECT_EQ(store.Keys().size(), 8u);
}

TEST_F(PrefsTest, GettersOfAnotherTypeGiveTheirDefault) {
    PrefsStore store("");
    store.SetString("s", "12");
    store.SetInt("i", 12);
    store.SetFloat("f", 1.5f);
    // Nothing is converted, not even the text "12" to 12 or an int to a float: an entry of another
    // type is treated like a missing one.
    EXPECT_EQ(store.GetInt("s", -1), -1);
    EXPECT_EQ(store.GetFloat("s", -1), -1);
    EXPECT_EQ(store.GetString("i", "d"), "d");
    EXPECT_EQ(store.GetFloat("i", -1), -1);
    EXPECT_EQ(store.GetString("f", "d"), "d");
    EXPECT_EQ(store.GetInt("f", -1), -1);
    EXPECT_EQ(store.GetInt("absent", 7), 7);

    store.SetInt("s", 3);  // a set with another type replaces the entry
    EXPECT_EQ(store.GetInt("s", -1), 3);
    EXPECT_EQ(store.GetString("s", "d"), "d");

    store.DeleteKey("s");
    EXPECT_FALSE(store.HasKey("s"));
    store.DeleteAll();
    EXPECT_TRUE(store.Keys().empty());
}

TEST_F(PrefsTest, SaveReplacesTheFileAndLeavesNoTemporaryFile) {
    PrefsStore store(path_);
    store.SetInt("n", 1);
    ASSERT_TRUE(store.Save());
    store.SetInt("n", 2);
    // Deleting a missing key is no error and does not disturb the Save that follows.
    store.DeleteKey("absent");
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(DirEntries(), std::vector<std::string>{"prefs.json"});
    EXPECT_EQ(PrefsStore(path_).GetInt("n"), 2);
}

TEST_F(PrefsTest, FailedSaveReportsAndLeavesNoTemporaryFile) {
    // Built before anything is put in the way at its path, so loading finds no file and only the
    // Save fails.
    PrefsStore store(path_);
    store.SetInt("n", 1);
    fs::create_directories(dir_ / "prefs.json" / "inside");  // the rename cannot replace this
    WriteFile((dir_ / "file").string(), "x");
    PrefsStore noFolder((dir_ / "file" / "prefs.json").string());  // no temporary file can be made
    noFolder.SetInt("n", 1);

    // The capture starts after the setup, so the counts below cover just the two Save calls.
    LogCapture log;
    Status replaced = store.Save();
    Status created = noFolder.Save();
    EXPECT_FALSE(replaced);
    EXPECT_FALSE(created);
    // The caller gets what the warning says.
    EXPECT_THAT(replaced.reason(), ::testing::StartsWith("rename: "));
    EXPECT_THAT(created.reason(), ::testing::StartsWith("cannot create a temporary file: "));
    EXPECT_EQ(log.Count("not saved (" + replaced.reason() + ")", LogType::Warning), 1);
    EXPECT_EQ(log.Count("not saved (" + created.reason() + ")", LogType::Warning), 1);
    // Together with the two checks above, this rules out a second warning for either failure.
    EXPECT_EQ(log.Count("not saved", LogType::Warning), 2);
    EXPECT_TRUE(fs::is_directory(dir_ / "prefs.json" / "inside"));
    EXPECT_EQ(DirEntries(), (std::vector<std::string>{"file", "prefs.json"}));
}

TEST_F(PrefsTest, MissingFileGivesEmptyPreferencesSilently) {
    LogCapture log;
    PrefsStore store(path_);
    EXPECT_TRUE(store.Keys().empty());
    EXPECT_TRUE(log.Lines().empty());
    // Opening a store does not create the file.
    EXPECT_TRUE(DirEntries().empty());
}

TEST_F(PrefsTest, DamagedFileGivesDefaultsOneWarningAndIsKeptAside) {
    // The warning names the file and why it was refused (the JSON library's own words where it refused).
    const struct {
        // The file's exact bytes. The last row is built with an explicit length because it
        // contains a zero byte, at which a plain C string would end.
        std::string text;
        // A fragment that the warning must contain, not its full text.
        std::string why;
    } damaged[] = {
        {"", "parse_error"},
        {"{\"version\":1,\"entries\":{\"a\":{\"type\":\"int\",\"value\":1}", "parse_error"},  // torn
        {"[1,2]", "not a preferences file of this version"},
        {"{\"version\":2,\"entries\":{}}", "not a preferences file of this version"},
        {"{\"version\":1}", "entries"},
        {"{\"version\":1,\"entries\":{\"a\":{\"type\":\"bool\",\"value\":true}}}", "unknown entry type 'bool'"},
        {"{\"version\":1,\"entries\":{\"a\":{\"type\":\"int\",\"value\":4294967296}}}", "int value out of range"},
        {"{\"version\":1,\"entries\":{\"a\":{\"type\":\"int\",\"value\":\"1\"}}}", "bad int value"},
        {"{\"version\":1,\"entries\":{\"a\":{\"type\":\"string\",\"value\":1}}}", "type_error"},
        {"{\"version\":1,\"entries\":{\"a\":{\"type\":\"float\",\"value\":null}}}", "bad float value"},
        {std::string("\xff\xfe\x00garbage", 10), "parse_error"},
    };
    for (const auto& [text, why] : damaged) {
        SCOPED_TRACE(text);
        // The folder is emptied for each row; otherwise the ".corrupt" file of the row before
        // would still hold that name and the next one would be numbered.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        WriteFile(path_, text);

        LogCapture log;
        PrefsStore store(path_);
        EXPECT_TRUE(store.Keys().empty());
        EXPECT_EQ(store.GetInt("a", 5), 5);
        auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].type, LogType::Warning);
        EXPECT_NE(lines[0].text.find(path_), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find(why), std::string::npos) << lines[0].text;

        // The damaged file is moved, not copied, which leaves the path free for the Save below.
        EXPECT_FALSE(fs::exists(path_));
        EXPECT_EQ(ReadFile(path_ + ".corrupt"), text);
        store.SetInt("a", 6);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(PrefsStore(path_).GetInt("a"), 6);
        // Checked again because saving new preferences must not touch the kept file.
        EXPECT_EQ(ReadFile(path_ + ".corrupt"), text);
    }
}

TEST_F(PrefsTest, AnEarlierDamagedFileIsNotOverwritten) {
    WriteFile(path_, "first");
    // The constructor already loads the file and moves it aside, so the object itself is not used
    // further.
    PrefsStore first(path_);
    WriteFile(path_, "second");
    PrefsStore second(path_);
    EXPECT_EQ(ReadFile(path_ + ".corrupt"), "first");
    EXPECT_EQ(ReadFile(path_ + ".corrupt.1"), "second");
}

TEST_F(PrefsTest, FacadeUsesTheCurrentStoreOrMemory) {
    // The facade's memory lasts as long as the process, so it is cleared here and again at the
    // end.
    StoredPreferences::DeleteAll();
    StoredPreferences::SetString("k", "memory");
    StoredPreferences::Save();  // nothing to write to
    EXPECT_EQ(StoredPreferences::GetString("k"), "memory");

    {
        PrefsStore store(path_);
        // Only a pointer is handed over. When the store's scope ends, its destruction has to take
        // it out of use as the current one.
        PrefsStore::SetCurrent(&store);
        // A current store hides the facade's memory; the entries are not merged.
        EXPECT_FALSE(StoredPreferences::HasKey("k"));
        StoredPreferences::SetInt("n", 4);
        StoredPreferences::SetFloat("f", 2.5f);
        StoredPreferences::Save();
        EXPECT_EQ(PrefsStore(path_).GetFloat("f"), 2.5f);
        EXPECT_EQ(store.GetInt("n"), 4);
    }
    // The store is gone, so the facade is back on its memory.
    EXPECT_EQ(PrefsStore::Current(), nullptr);
    EXPECT_EQ(StoredPreferences::GetString("k"), "memory");
    // "n" was set in the store and is not carried over into the memory.
    EXPECT_EQ(StoredPreferences::GetInt("n", -1), -1);
    StoredPreferences::DeleteAll();
}

}  // namespace
