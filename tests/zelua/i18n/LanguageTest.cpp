/*
 * Exercises the language table: JSON text is loaded into a static map of rows, and a lookup by id
 * returns the text that fits the current language. InitJson fills LanguageManager::tJson, GetData
 * hands out a whole row, and LanguageData::Get chooses among a row's texts by reading
 * LanguagePlayerPrefs::Language. The map and the language are both static and outlive a test, so
 * the fixture resets them before and after each one.
 */
#include <gtest/gtest.h>

#include "zelua/i18n/LanguageManager.h"

using namespace LanguageUtil;

namespace {

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        LanguageManager::tJson.clear();
        LanguagePlayerPrefs::Language = LanguageType::CN;
    }
    void TearDown() override { SetUp(); }
    LanguageManager& mgr() { return *LanguageManager::instance(); }
};

// Row 8 mixes types on purpose: its string id "8" must be found as the number 8, 12 must read as
// "12" and true as "True".
const char* kFile = R"({"tData":[
  {"id":7,"text1":["A","B"],"text2":[],"text3":["C"],"text4":[]},
  {"id":"8","text1":[12,true],"text2":[null,"x"],"text3":[],"text4":["R"]}
]})";

TEST_F(LanguageTest, TextsFollowTheCurrentLanguage) {
    mgr().InitJson(kFile);
    struct Case {
        LanguageType lang;
        int id;
        std::string text;
    };
    // CN answers with the first element of text1, EN of text3 and RUSSIAN of text4, so id 7 gives
    // "A" in CN and "C" in EN. An empty array, a leading null, an unknown id, Default and an
    // out-of-range language value each give "".
    std::vector<Case> cases = {
        {LanguageType::CN, 7, "A"},      {LanguageType::EN, 7, "C"},       {LanguageType::TCN, 7, ""},
        {LanguageType::RUSSIAN, 7, ""},  {LanguageType::Default, 7, ""},   {static_cast<LanguageType>(9), 7, ""},
        {LanguageType::CN, 8, "12"},     {LanguageType::TCN, 8, ""},       {LanguageType::RUSSIAN, 8, "R"},
        {LanguageType::CN, 99, ""},      {LanguageType::EN, 99, ""},
    };
    for (auto& c : cases) {
        LanguagePlayerPrefs::Language = c.lang;
        EXPECT_EQ(LanguageData::Get(c.id), c.text) << c.id << " in " << static_cast<int>(c.lang);
    }
    const LanguageInfo* row = LanguageManager::GetData(8);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->tListText1, (std::vector<std::string>{"12", "True"}));
    EXPECT_EQ(row->tListText2, (std::vector<std::string>{"", "x"}));  // null reads as ""
    EXPECT_EQ(LanguageManager::GetData(99), nullptr);
}

TEST_F(LanguageTest, BrokenFilesKeepWhatLoadedBeforeTheFault) {
    mgr().InitJson(kFile);
    // Unparsable text or no "tData": nothing changes.
    mgr().InitJson("{ broken");
    mgr().InitJson(R"({"rows":[]})");
    EXPECT_NE(LanguageManager::GetData(7), nullptr);

    // A duplicate id in the third row keeps the first two rows; the second file replaces the first.
    mgr().InitJson(R"({"tData":[
      {"id":1,"text1":["one"],"text2":[],"text3":[],"text4":[]},
      {"id":2,"text1":["two"],"text2":[],"text3":[],"text4":[]},
      {"id":1,"text1":["dup"],"text2":[],"text3":[],"text4":[]},
      {"id":3,"text1":["three"],"text2":[],"text3":[],"text4":[]}]})");
    EXPECT_EQ(LanguageManager::tJson.size(), 2u);
    EXPECT_EQ(LanguageData::Get(1), "one");
    // Id 7 came from kFile; its absence shows that a load replaces the map rather than merging
    // into it.
    EXPECT_EQ(LanguageManager::GetData(7), nullptr);

    // A row missing one of its four arrays ends the load there.
    mgr().InitJson(R"({"tData":[
      {"id":5,"text1":["five"],"text2":[],"text3":[],"text4":[]},
      {"id":6,"text1":["six"],"text2":[],"text3":[]},
      {"id":7,"text1":["seven"],"text2":[],"text3":[],"text4":[]}]})");
    // Row 6 lacks text4, so the load stops with row 5 in the map; row 7 is complete but is not
    // reached.
    EXPECT_EQ(LanguageManager::tJson.size(), 1u);
    EXPECT_EQ(LanguageData::Get(5), "five");
}

TEST_F(LanguageTest, RowsFromJsonArrays) {
    // The array form is positional: the id first, then text1 to text4. Here the fifth slot is
    // absent, which is allowed.
    LanguageInfo info = LanguageInfo::FromJsonArrayText(R"([4, ["a","b"], [], ["c"]])");
    EXPECT_EQ(info.id, 4);
    EXPECT_EQ(info.text1, "a");
    EXPECT_EQ(info.tListText1.size(), 2u);
    EXPECT_EQ(info.text3, "c");
    EXPECT_EQ(info.text4, "");  // missing slot
    EXPECT_TRUE(info.tListText4.empty());
    EXPECT_THROW(LanguageInfo::FromJsonArrayText("{}"), std::invalid_argument);
    // The first slot must read as an id, which "x" does not.
    EXPECT_THROW(LanguageInfo::FromJsonArrayText(R"(["x"])"), std::invalid_argument);
}

}  // namespace
