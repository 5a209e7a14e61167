// Scripts drive the bundle manager, compare manifests and answer the notice dialog.
#include "ScriptFixture.h"
#include "support/NoticeDialog.h"
#include "vanto/assets/AssetBundle.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/ui/Controls.h"
#include "vanto/ui/Graphic.h"
#include "vanto/ui/UIModule.h"
#include "zelua/assets/AssetsFixture.h"
#include "zelua/assets/Manifest.h"
#include "zelua/update/NoticeTip.h"

using zelua::update::NoticeTip;

namespace {

using BundleScriptTest = zelua_test::ScriptFixture<zelua_test::AssetsTest>;
using zelua_test::ScriptTest;

TEST_F(BundleScriptTest, ScriptMapsLoadsAndReadsATextAssetFromABuiltBundle) {
    StageFixture("OnlineVomu");
    ASSERT_TRUE(InitializeManager());
    std::optional<std::string> bundle, asset;
    // The bundle and asset names come from the C++ mapping, so the script's answers are compared
    // with it rather than with fixed names.
    ASSERT_TRUE(mgr()->MapAssetPath("UI/Common/words.txt", bundle, asset));

    // Out parameters come back after the result.
    EXPECT_EQ(Eval("local ok, ab, name = "
                   "AssetBundles.AssetBundleManager.Instance:MapAssetPath('UI/Common/words.txt')"
                   " return tostring(ok) .. '|' .. ab .. '|' .. name"),
              "true|" + *bundle + "|" + *asset);
    // A path that is not mapped gives false and nil rather than a script error.
    EXPECT_EQ(Eval("local ok, ab, name = AssetBundles.AssetBundleManager.Instance:MapAssetPath('No/Such.txt')"
                   " return tostring(ok) .. '|' .. tostring(ab)"),
              "false|nil");

    // Both are globals because the later Run and Eval calls use them again; a local would end with
    // its chunk.
    Run("mgr = AssetBundles.AssetBundleManager.Instance; loader = mgr:LoadAssetAsync('UI/Common/words.txt')");
    // The bundle is a packaged file: the first poll reads it, with no frame in between.
    EXPECT_EQ(mgr()->IsAssetBundleLoaded(*bundle), false);
    EXPECT_EQ(Eval("return loader.isDone"), "true");
    EXPECT_EQ(Eval("return loader.progress"), "1.0");
    EXPECT_EQ(Eval("return loader.asset.text"), "common words\n");
    EXPECT_EQ(Eval("return loader.asset.type == VantoEngine.AssetType.Text"), "true");
    EXPECT_EQ(Eval("return mgr:IsAssetBundleLoaded('" + *bundle + "')"), "true");
    // The fourth argument of find makes it a plain search, as the dot in "words.txt" would
    // otherwise match any character. It looks for a part of the name, so a stored name with a path
    // in front still counts.
    EXPECT_EQ(Eval("for _, n in ipairs(mgr:GetAssetBundleCache('" + *bundle +
                   "'):GetAllAssetNames()) do if n:find('words.txt', 1, true) then return true end end"),
              "true");
    // The cache answers while the loader holds the asset, and forgets it once nobody does.
    EXPECT_EQ(Eval("return mgr:GetAssetCache('UI/Common/words.txt').text"), "common words\n");
    // Dispose gives up the loader's hold, and clearing the global and collecting drops the
    // script's own references; the asset must be unused before the next call may remove it.
    Run("loader:Dispose(); loader = nil; collectgarbage()");
    Run("mgr:ClearUnusedAssetCache()");
    EXPECT_EQ(Eval("return mgr:IsAssetLoaded('UI/Common/words.txt')"), "false");
    EXPECT_TRUE(log_->Contains("移除了assets:UI/Common/words.txt"));

    // A bundle loader polled from the script, and the residency switch.
    Run("bl = mgr:LoadAssetBundleAsync('" + *bundle + "')");
    // Asks isDone again and again until it is true, since this test does not assume that the
    // bundle is ready at the first poll.
    ASSERT_TRUE(Until([&] { return Eval("return bl.isDone") == "true"; }));
    EXPECT_EQ(Eval("return bl.assetbundleName"), *bundle);
    Run("mgr:SetAssetBundleResident(bl.assetbundleName, true)");
    EXPECT_TRUE(mgr()->IsAssetBundleResident(*bundle));
    Run("bl:Dispose()");
}

TEST_F(BundleScriptTest, HotUpdateCheckWithHotUpdateOffAnswersTheScriptAtOnce) {
    StageFixture("CloseHotUpdate");
    ASSERT_TRUE(InitializeManager());
    Run("calls = {}; started = AssetBundles.AssetBundleManager.Instance:CheckNeedHotUpdate("
        "function(ok, need) calls[#calls + 1] = tostring(ok) .. ',' .. tostring(need) end)");
    // The callback has already run when this is read, with no frame stepped: started is false, ok
    // is true and need is false.
    EXPECT_EQ(Eval("return tostring(started) .. ':' .. table.concat(calls, ';')"), "false:true,false");
    // Further frames must not bring a second call.
    Frames(3);
    EXPECT_EQ(Eval("return #calls"), "1");
}

class ManifestScriptTest : public ScriptTest {
  protected:
    // Builds a real manifest in memory: the rows go into a manifest asset, the asset into a
    // bundle, and the bundle is loaded back the way a built one would be. Row order is kept, which
    // the CompareTo test relies on.
    static std::shared_ptr<AssetBundles::Manifest> Loaded(
        const std::vector<std::pair<std::string, int>>& rows) {
        vanto::ManifestWriter writer;
        for (const auto& [name, hash] : rows) {
            vanto::Hash128 h;
            // The number fills every byte of the hash, so 9 reads back as "09" sixteen times. Only
            // its low eight bits are kept, so rows meant to differ need different values from 0 to
            // 255.
            h.bytes.fill(static_cast<uint8_t>(hash));
            writer.Add(name, h, {});
        }
        vanto::BundleWriter bundle;
        bundle.Add(vanto::kManifestAssetName, vanto::AssetType::Manifest, writer.ToBytes());
        auto m = std::make_shared<AssetBundles::Manifest>();
        m->LoadFromAssetbundle(vanto::AssetBundle::LoadFromMemory(bundle.ToBytes()).value_or(nullptr));
        return m;
    }
    void SetGlobal(const char* name, const std::shared_ptr<AssetBundles::Manifest>& m) {
        // Leaves one value on the Lua stack, which lua_setglobal then pops, so the stack ends
        // level.
        vanto::script::Push(lua->L(), m);
        lua_setglobal(lua->L(), name);
    }
};

TEST_F(ManifestScriptTest, CompareToListsNewAndChangedBundlesInTheOthersOrder) {
    // The trailing underscore is needed because "local" is a reserved word in Lua.
    SetGlobal("local_", Loaded({{"a", 1}, {"b", 2}, {"c", 3}}));
    SetGlobal("remote", Loaded({{"d", 4}, {"c", 3}, {"b", 9}, {"a", 1}}));
    // Walking the remote rows: d is missing locally, c has the same hash, b changed from 2 to 9,
    // and a is the same. That leaves "d,b", in the remote's order.
    EXPECT_EQ(Eval("return table.concat(local_:CompareTo(remote), ',')"), "d,b");
    EXPECT_EQ(Eval("return #remote:CompareTo(remote)"), "0");
    // Against an empty manifest every bundle counts as new.
    EXPECT_EQ(Eval("return table.concat(AssetBundles.Manifest.New():CompareTo(local_), ',')"), "a,b,c");
    EXPECT_EQ(Eval("return remote.Length"), "4");
    EXPECT_EQ(Eval("return remote:GetAssetBundleHash('b')"), "09090909090909090909090909090909");
    EXPECT_EQ(Eval("return AssetBundles.Manifest.assetName"), vanto::kManifestAssetName);
}

const char* const kDialog = zelua_test::kNoticeDialogTemplate;

TEST_F(ScriptTest, NoticeTipPromptFromScriptRunsTheScriptCallbackOfTheClickedButton) {
    // Clears what an earlier test may have left in the class, such as the last click, which is
    // expected to be -1 below.
    NoticeTip::ResetClass();
    vanto::ui::RegisterUIComponents();
    auto tpl = vanto::GameObjectTemplate::Parse("Prefabs/CommonView/NoticeTip.prefab", kDialog).value_or(nullptr);
    ASSERT_TRUE(tpl);
    vanto::GameObject* dialog = tpl->Instantiate(nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    // The dialog is handed over before the script shows it, so the prompt fills in this object's
    // texts and buttons.
    NoticeTip::Instance()->set_UIGameObject(dialog);

    Run("tip = NoticeTip.Instance; picked = {}"
        " tip:ShowTwoButtonTip('Title', 'Body', 'Go', 'Quit',"
        "   function() picked[#picked + 1] = 'go' end, function() picked[#picked + 1] = 'quit' end)");
    EXPECT_EQ(Eval("return tip.IsShowing"), "true");
    EXPECT_EQ(Eval("return NoticeTip.LastClickIndex"), "-1");
    EXPECT_EQ(Eval("return tip.isDone"), "false");
    EXPECT_EQ(Eval("return tip.UIGameObject.name"), "NoticeTip");
    EXPECT_EQ(
        dialog->transform()->Find("_Root/_Text_Title")->gameObject()->GetComponent<vanto::ui::Text>()->text(),
        "Title");

    // The click goes through the button component itself, so the whole path from button to script
    // callback is covered. The second button has index 1, counted from zero, and runs only the
    // 'quit' function.
    ASSERT_TRUE(dialog->transform()
                    ->Find("_Root/_GroupButton/_Button_Select2")
                    ->gameObject()
                    ->GetComponent<vanto::ui::Button>()
                    ->Click());
    EXPECT_EQ(Eval("return table.concat(picked, ',')"), "quit");
    EXPECT_EQ(Eval("return NoticeTip.LastClickIndex"), "1");
    EXPECT_EQ(Eval("return tip.isDone"), "true");
    // Completion shows in isDone alone; progress stays at 0.0 even after the click.
    EXPECT_EQ(Eval("return tip.progress"), "0.0");
    // Read-only to scripts.
    EXPECT_EQ(Eval("NoticeTip.LastClickIndex = 0").rfind("error: ", 0), 0u);
    // Read again from C++ to show that the refused assignment left the value alone.
    EXPECT_EQ(NoticeTip::LastClickIndex(), 1);
    Run("tip:HideTip()");
    EXPECT_EQ(Eval("return tip.IsShowing"), "false");
}

}  // namespace
