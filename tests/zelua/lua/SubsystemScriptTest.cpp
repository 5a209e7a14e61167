// Scripts reach each landed subsystem through its bindings with the results the framework gives C++.
#include "ScriptFixture.h"
#include "vanto/prefs/StoredPreferences.h"
#include "zelua/channel/ChannelManager.h"
#include "zelua/config/GameConfig.h"
#include "zelua/crypto/CryptoPrefs.h"
#include "zelua/i18n/LanguageManager.h"

namespace {

using zelua_test::ScriptTest;

// Drives launch settings, path and file helpers, encrypted preferences, the channel manager,
// device helpers and language tables from Lua, and compares the results as text. Where it matters,
// the C++ side reads what a script wrote, or calls a function the script installed, to show that
// both work on the same objects. Much of that state is static and would leak into the next test,
// so the fixture resets it each time.
class SubsystemScriptTest : public ScriptTest {
  protected:
    // The channel manager may hold Lua functions as callbacks, so it is released while the Lua
    // machine still exists; the base call destroys that machine and therefore comes last. The
    // language goes back to CN because the language test ends on TCN.
    void TearDown() override {
        GameChannel::ChannelManager::Release();
        NSGameConfig::GameConfig::Reset();
        LanguageUtil::LanguageManager::tJson.clear();
        LanguageUtil::LanguagePlayerPrefs::Language = LanguageUtil::LanguageType::CN;
        vanto::StoredPreferences::DeleteAll();
        ScriptTest::TearDown();
    }
};

TEST_F(SubsystemScriptTest, LaunchConfigurationAndFiles) {
    // The hot-update switch follows the server type that scripts can set as a named integer.
    EXPECT_EQ(Eval("return NSGameConfig.GameConfig.m_bHotUpdate"), "true");
    // Only the server type is assigned. The hot-update switch and sCryptoKEY are read afterwards
    // and have followed it: true becomes false, and the key text becomes CloseHotUpdate.
    Run("NSGameConfig.GameConfig.m_eServerType = NSGameConfig.ServerType.CloseHotUpdate");
    EXPECT_EQ(NSGameConfig::GameConfig::m_eServerType, NSGameConfig::ServerType::CloseHotUpdate);
    EXPECT_EQ(Eval("return NSGameConfig.GameConfig.m_bHotUpdate"), "false");
    EXPECT_EQ(Eval("return NSGameConfig.GameConfig.sCryptoKEY"), "CloseHotUpdate");
    EXPECT_EQ(Eval("return NSGameConfig.ServerType.nOnlineVomu"), "400");

    struct Case {
        const char* url;
        const char* suffix;
    } cases[] = {{"http://h/a/b.png", "png"},
                 {"http://h/x.zip?v=png", "png"},
                 {"http://h/readme", ""},
                 {"http://h/data.json", "json"}};
    // A URL without a suffix gives empty text and no error. The streamed URL names the failing
    // row.
    for (auto& c : cases)
        EXPECT_EQ(Eval(std::string("return App.UI.PathTools.GetSuffix('") + c.url + "')"), c.suffix) << c.url;
    EXPECT_EQ(Eval("return App.UI.PathTools.GetFileName('http://h/dir/pic.png')"), "pic");
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // result begins with the error prefix. Unlike GetSuffix, GetFileName raises an error when the
    // name has no dot.
    EXPECT_NE(Eval("return App.UI.PathTools.GetFileName('nodot')").rfind("error: ", 0), std::string::npos);

    // Files: a missing file reads as nil, a written one reads back; byte arrays cross both ways.
    std::string file = persistentDir_ + "/notes/a.txt";
    // Each Eval runs its own chunk, so the path is kept in a global for the calls below.
    Run("path = '" + file + "'");
    EXPECT_EQ(Eval("return GameUtility.SafeReadAllText(path)"), "nil");
    EXPECT_EQ(Eval("return GameUtility.SafeWriteAllText(path, 'hello')"), "true");
    EXPECT_EQ(Eval("return GameUtility.SafeReadAllText(path)"), "hello");
    EXPECT_EQ(Eval("return GameUtility.SafeReadAllBytes(path):ToLuaString()"), "hello");
    // The extension keeps its dot and is lowered in case, while GetSuffix above returns it without
    // the dot.
    EXPECT_EQ(Eval("return GameUtility.GetFileExtension('A/B.PNG')"), ".png");

    Run("GameLaunch.LogTakeTime('ScriptStep')");
    // The match stops at the equals sign because the elapsed time varies.
    EXPECT_TRUE(log_->Contains("trw;LogTakeTime;Tag=ScriptStep;Milliseconds="));
}

TEST_F(SubsystemScriptTest, CryptoPrefsRoundTripFromScripts) {
    // Configured before the first write, so that everything below is written and read under the
    // same settings.
    App::Crypto::CryptoPrefs::Configure("Zx7Qp2Lm9Rt4Vw8Ka1Bc3De5Fg6Hj0Nk", "MDLvPcS7Lhv6ZTFgE7GzHw==");
    Run("local P = App.Crypto.CryptoPrefs\n"
        "P.SetString('name', 'Ann'); P.SetInt('level', 12); P.SetFloat('speed', 1.5)");
    EXPECT_EQ(Eval("return App.Crypto.CryptoPrefs.GetString('name', '')"), "Ann");
    EXPECT_EQ(Eval("return App.Crypto.CryptoPrefs.GetInt('level', 0)"), "12");
    // 1.5 is exact in binary, so a trip through a 32-bit float cannot change the printed text.
    EXPECT_EQ(Eval("return App.Crypto.CryptoPrefs.GetFloat('speed', 0)"), "1.5");
    EXPECT_EQ(Eval("return App.Crypto.CryptoPrefs.GetString('absent', 'dflt')"), "dflt");
    // Stored under the hashed name, as cipher text, in the engine's preferences.
    EXPECT_EQ(Eval("local P = App.Crypto.CryptoPrefs\n"
                   "local raw = VantoEngine.StoredPreferences.GetString(P.GetHash('name'))\n"
                   "return tostring(VantoEngine.StoredPreferences.HasKey('name')) .. ',' .. tostring(raw ~= 'Ann' "
                   "and #raw > 0)"
                   " .. ',' .. P.Decrypt(raw)"),
              "false,true,Ann");
}

TEST_F(SubsystemScriptTest, ChannelManagerInstanceSlotsAndErrors) {
    Run("mgr = GameChannel.ChannelManager.instance\n"
        "mgr:Init('CloseHotUpdate')\n"
        "mgr.resVersion = '1.0.7'");
    // The version was set through mgr and is read through a newly fetched instance, so both must
    // refer to one object.
    EXPECT_EQ(Eval("return mgr.channelName .. '|' .. GameChannel.ChannelManager.instance.resVersion"),
              "CloseHotUpdate|1.0.7");
    EXPECT_EQ(Eval("return mgr.channel:ToString()"), "GameChannel.CloseHotUpdateChannel");
    EXPECT_EQ(Eval("return mgr == GameChannel.ChannelManager.instance"), "true");
    EXPECT_EQ(Eval("return GameChannel.ChannelType.OnlineVomu"), "5");
    EXPECT_EQ(GameChannel::ChannelManager::instance()->resVersion(), "1.0.7");

    // Callback slots take Lua functions; the SDK's answers reach them.
    Run("got = {}\n"
        "mgr:SetLoginCallBack(function(m) got[#got + 1] = 'ok:' .. m end, function(e) got[#got + 1] = "
        "'fail:' .. e end)\n"
        "mgr.onLBSdkDownFullResCB = function(v) got[#got + 1] = 'res:' .. v end");
    auto* mgr = GameChannel::ChannelManager::instance();
    // Called directly here in place of an SDK. Success goes to the first function given to
    // SetLoginCallBack and failure to the second; the third slot was filled by plain assignment.
    mgr->OnLoginSuccess("u1");
    mgr->OnLoginFail("E7");
    mgr->onLBSdkDownFullResCB(42);
    EXPECT_EQ(Eval("return table.concat(got, ',')"), "ok:u1,fail:E7,res:42");

    // A name that is no channel is an error the script can catch.
    EXPECT_NE(Eval("local ok, e = pcall(function() mgr:Init('NoSuchChannel') end); return tostring(ok) .. e")
                  .find("false"),
              std::string::npos);
    // The call gives 0 rather than an error, with a table mixing text, a number and a boolean as
    // its argument list.
    EXPECT_EQ(Eval("return GameChannel.AndroidSDKHelper.FuncCallByInt('anything', {'a', 1, true})"), "0");
}

TEST_F(SubsystemScriptTest, DeviceHelpers) {
    EXPECT_EQ(Eval("return App.UI.DeviceUtil.GetMD5Hash('abc')"), "900150983cd24fb0d6963f7d28e17f72");
    // The accented letter takes more than one byte in UTF-8, so the round trip must keep bytes and
    // not just ASCII.
    EXPECT_EQ(Eval("return App.UI.DeviceUtil.Base64ToString(App.UI.DeviceUtil.GetBase64Str('héllo'))"),
              "héllo");
    // Form-style escaping: a space becomes a plus sign, not %20.
    EXPECT_EQ(Eval("return App.UI.DeviceUtil.EscapeURL('a b&c')"), "a+b%26c");
    EXPECT_EQ(Eval("return App.UI.DeviceUtil.IsValidIP('10.0.0.1') and not App.UI.DeviceUtil.IsValidIP('x')"),
              "true");
    // Malformed Base64 raises a script error and does not return partial text.
    EXPECT_NE(Eval("return App.UI.DeviceUtil.Base64ToString('***')").rfind("error: ", 0), std::string::npos);
    EXPECT_EQ(Eval("return App.UI.NotchScreenTool.GetNotchSize(false)"), "0");  // no Android side
}

TEST_F(SubsystemScriptTest, LanguageTablesFromScripts) {
    // Row 7 has a numeric id and row 8 a text one; both are found by number below.
    Run(R"(LanguageUtil.LanguageManager.instance:InitJson([[{"tData":[
          {"id":7,"text1":["A","B"],"text2":[],"text3":["C"],"text4":[]},
          {"id":"8","text1":["x"],"text2":["y"],"text3":[],"text4":["z"]}]}]]))");
    // Under CN the text is the first entry of text1; EN below reads text3 and TCN reads text2.
    EXPECT_EQ(Eval("return LanguageUtil.LanguageData.Get(7)"), "A");
    Run("LanguageUtil.LanguagePlayerPrefs.Language = LanguageUtil.LanguageType.EN");
    EXPECT_EQ(Eval("return LanguageUtil.LanguageData.Get(7)"), "C");
    Run("LanguageUtil.LanguagePlayerPrefs.Language = LanguageUtil.LanguageType.TCN");
    // Row 7 has an empty text2 and gives empty text, with no fallback to text1; row 8 gives y.
    EXPECT_EQ(
        Eval("return '[' .. LanguageUtil.LanguageData.Get(7) .. ']' .. LanguageUtil.LanguageData.Get(8)"),
        "[]y");
    EXPECT_EQ(Eval("return '[' .. LanguageUtil.LanguageData.Get(99) .. ']'"), "[]");
    // The row keeps its whole list, not just the first entry: two items, and Lua's index 2 is B.
    EXPECT_EQ(
        Eval("local r = LanguageUtil.LanguageManager.GetData(7); return #r.tListText1 .. r.tListText1[2]"),
        "2B");
    // For an unknown id GetData returns nil, where Get above returns empty text.
    EXPECT_EQ(Eval("return LanguageUtil.LanguageManager.GetData(5)"), "nil");

    // Rows built by scripts: from a Lua table (entry 1 is the text) and from a JSON array row.
    EXPECT_EQ(
        Eval("local r = LanguageUtil.LanguageInfo({ id = 3, text1 = { 'one', 'uno' }, text3 = {} })\n"
             "return r.id .. r.text1 .. #r.tListText1 .. '[' .. r.text2 .. r.text3 .. ']' .. #r.tListText2"),
        "3one2[]0");
    // An array row is read by position: the id, then text1, then text2. The row stops there, so
    // text4 is empty.
    EXPECT_EQ(Eval("local r = LanguageUtil.LanguageInfo.New('[4, [\"p\", \"q\"], [\"r\"]]')\n"
                   "return r.id .. r.text1 .. r.text2 .. '[' .. r.text4 .. ']'"),
              "4pr[]");
    // Missing texts read as empty, but a missing id is an error that names the field.
    EXPECT_NE(Eval("return LanguageUtil.LanguageInfo({ text1 = {} })").find("field 'id'"), std::string::npos);
}

}  // namespace
