// Engine types and the host's type helpers, from scripts.
#include "ScriptFixture.h"
#include "vanto/core/Application.h"
#include "vanto/ui/Controls.h"
#include "zelua/lua/Messenger.h"

namespace {

using zelua_test::ScriptTest;
using zelua::lua::Messenger;

// Values set by the script are read back through the C++ classes, and the directories and frame
// number known to the fixture are read through the script, so both directions of the bindings are
// covered.
TEST_F(ScriptTest, ApplicationTimeAndPreferences) {
    EXPECT_EQ(Eval("return VantoEngine.Application.writablePath"), persistentDir_);
    EXPECT_EQ(Eval("return VantoEngine.Application.packagedPath"), streamingDir_);
    Frames(3);
    EXPECT_EQ(Eval("return VantoEngine.Time.frameCount"), std::to_string(frame()));
    Run("VantoEngine.Time.timeScale = 0.5; VantoEngine.Application.targetFrameRate = 45");
    // 0.5 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ(vanto::Time::timeScale(), 0.5);
    EXPECT_EQ(vanto::Application::targetFrameRate(), 45);
    Run("VantoEngine.StoredPreferences.SetInt('n', 4); VantoEngine.StoredPreferences.SetString('s', 'x')");
    // Key s holds a string, so GetInt ignores it and returns the given default: 4, x and -1 join
    // to "4x-1".
    EXPECT_EQ(Eval("return VantoEngine.StoredPreferences.GetInt('n') .. VantoEngine.StoredPreferences.GetString('s') .. "
                   "VantoEngine.StoredPreferences.GetInt('s', -1)"),
              "4x-1");
    Run("VantoEngine.Debug.LogWarning('from script')");
    EXPECT_EQ(log_->Count("from script", vanto::LogType::Warning), 1);
    Run("VantoEngine.Application.Quit()");
    // Quit only records the request, which is why the test can go on to read the flag.
    EXPECT_TRUE(vanto::Application::quitRequested());
}

// Builds a small scene from the script, clicks its button from C++ and ends with an event whose
// owner is gone. The globals made in the first Run are used throughout.
TEST_F(ScriptTest, SceneObjectsComponentsAndButtonClicks) {
    // onClick is a named function because RemoveListener must later be given the same function
    // value; a second, identical closure would be a different value in Lua.
    Run("root = VantoEngine.GameObject.New('root')\n"
        "child = VantoEngine.GameObject.New('child')\n"
        "child.transform:SetParent(root.transform)\n"
        "btn = child:AddComponent(VantoEngine.UI.Button)\n"
        "clicks = 0\n"
        "function onClick() clicks = clicks + 1 end\n"
        "btn.onClick:AddListener(onClick)");
    // Find reaches the object by a different route than the child global, yet the two compare
    // equal, so scripts can use == to test for the same engine object.
    EXPECT_EQ(Eval("return VantoEngine.GameObject.Find('root/child') == child"), "true");
    EXPECT_EQ(Eval("return root.transform:Find('child').gameObject.name"), "child");
    // Look-up by a base class finds the button; an absent kind is nil.
    EXPECT_EQ(Eval("return child:GetComponent(VantoEngine.UI.Selectable) == btn"), "true");
    EXPECT_EQ(Eval("return child:GetComponent(VantoEngine.UI.Slider)"), "nil");
    // The button sits on child, so a hit from root shows that the search goes down the hierarchy.
    EXPECT_EQ(Eval("return root:GetComponentInChildren(VantoEngine.UI.Button) == btn"), "true");
    // Eval returns the text of a script error instead of ending the test, so the message can be
    // searched. Transform is refused as an added component.
    EXPECT_NE(Eval("return child:AddComponent(VantoEngine.Transform)").find("cannot be added as a component"),
              std::string::npos);

    auto* button = vanto::GameObject::Find("root/child")->GetComponent<vanto::ui::Button>();
    ASSERT_NE(button, nullptr);
    button->Click();
    button->Click();
    EXPECT_EQ(Eval("return clicks"), "2");
    // The first call finds the listener and removes it, the second has nothing left to remove,
    // which joins to "truefalse".
    EXPECT_EQ(Eval("return tostring(btn.onClick:RemoveListener(onClick)) .. "
                   "tostring(btn.onClick:RemoveListener(onClick))"),
              "truefalse");
    // A click after the removal must leave the count at 2.
    button->Click();
    EXPECT_EQ(Eval("return clicks"), "2");

    // CompareTag on a component tests the tag of its game object: btn matches Untagged first, then
    // follows the change made through child.tag.
    EXPECT_EQ(Eval("local a = btn:CompareTag('Untagged'); child.tag = 'Hero'; "
                   "return tostring(a) .. tostring(btn:CompareTag('Hero')) .. tostring(btn:CompareTag('Untagged'))"),
              "truetruefalse");

    // The event held past the control's destruction is an error, not a dangling event.
    Run("ev = btn.onClick");
    // Destruction takes effect at once, without waiting for the frame's end. The raw button
    // pointer must not be used from here on.
    vanto::Object::DestroyImmediate(button->gameObject());
    EXPECT_NE(Eval("ev:AddListener(onClick)").find("the event's object is destroyed"), std::string::npos);
}

// Each row gives a call and the full type name it must produce. The rows accept Action with 0, 1,
// 2 or 4 parameters and refuse 3 and 5, and accept Callback with 0 or 3 and refuse 4.
TEST_F(ScriptTest, GenericTypesFollowTheParameterCountRules) {
    struct Case {
        // Lua text appended to "return ZeluaHelper.", so it has to start with a function name.
        const char* call;
        const char* want;  // type name, or "error"
    } cases[] = {
        {"MakeGenericActionType({})", "System.Action"},
        {"MakeGenericActionType({System.Int32})", "System.Action<System.Int32>"},
        {"MakeGenericActionType({System.Int32, System.String})", "System.Action<System.Int32,System.String>"},
        {"MakeGenericActionType({System.Int32, System.String, System.Single})", "error"},
        {"MakeGenericActionType({System.Int32, System.String, System.Single, System.Boolean})",
         "System.Action<System.Int32,System.String,System.Single,System.Boolean>"},
        {"MakeGenericActionType({System.Int32, System.Int32, System.Int32, System.Int32, System.Int32})",
         "error"},
        {"MakeGenericCallbackType({})", "Callback"},
        {"MakeGenericCallbackType({VantoEngine.GameObject, System.Int32, System.String})",
         "Callback<VantoEngine.GameObject,System.Int32,System.String>"},
        {"MakeGenericCallbackType({System.Int32, System.Int32, System.Int32, System.Int32})", "error"},
        {"MakeGenericListType(System.String)", "System.Collections.Generic.List<System.String>"},
        {"MakeGenericDictionaryType(System.String, VantoEngine.GameObject)",
         "System.Collections.Generic.Dictionary<System.String,VantoEngine.GameObject>"},
    };
    for (auto& c : cases) {
        std::string got = Eval(std::string("return ZeluaHelper.") + c.call + ".FullName");
        // For a refused call, got holds the error text. Only the word arity is looked for, so the
        // rest of the message may change freely.
        if (std::string(c.want) == "error")
            EXPECT_NE(got.find("arity"), std::string::npos) << c.call << " -> " << got;
        else
            EXPECT_EQ(got, c.want) << c.call;
    }
    // Indexes run from 1 to 3 and numbers start at zero: length 3, then 0 and 0, joined to "300".
    EXPECT_EQ(Eval("local a = ZeluaHelper.CreateArrayInstance(System.Int32, 3); return #a .. a[1] .. a[3]"),
              "300");
    // Length 4 followed by the stored 9 gives "49".
    EXPECT_EQ(Eval("local b = ZeluaHelper.CreateArrayInstance(System.Byte, 4); b[2] = 9; return #b .. b[2]"),
              "49");
    // Unlike the numeric arrays above, a fresh string array of two answers 0 to #, so a script
    // cannot learn the requested size that way.
    EXPECT_EQ(Eval("return #ZeluaHelper.CreateArrayInstance(System.String, 2)"), "0");
    // An empty list has length 0, so writing at #l + 1 appends at index 1.
    EXPECT_EQ(Eval("local l = ZeluaHelper.CreateListInstance(System.Int32); l[#l + 1] = 5; return #l"), "1");
}

// Covers adding a component only when it is absent, and telling a destroyed engine object from a
// live one. The second half depends on when each kind of destruction takes effect.
TEST_F(ScriptTest, AddMissingComponentAndIsNull) {
    Run("go = VantoEngine.GameObject.New('host')\n"
        "a = ZeluaHelper.AddMissingComponent(go, VantoEngine.UI.Slider)\n"
        "b = ZeluaHelper.AddMissingComponent(go, VantoEngine.UI.Slider)\n"
        "live = VantoEngine.GameObject.New('live'):AddComponent(VantoEngine.UI.Image)");
    // The and passes the count on only if a equals b, otherwise the result is "false". One "1"
    // therefore proves both that the component was reused and that no second one exists.
    EXPECT_EQ(Eval("return a == b and #go:GetComponents(VantoEngine.UI.Slider)"), "1");
    // Only nil is null here: a plain empty table is not, and neither is a live component.
    EXPECT_EQ(Eval("return tostring(VantoEngineObjectExtention.IsNull(nil)) .. "
                   "tostring(VantoEngineObjectExtention.IsNull({}))"
                   " .. tostring(VantoEngineObjectExtention.IsNull(a))"),
              "truefalsefalse");
    // Destroyed during this frame: its deferred destruction runs at the frame's end.
    Run("VantoEngine.Object.Destroy(go)");
    EXPECT_EQ(Eval("return VantoEngineObjectExtention.IsNull(a)"), "false");
    Frames(1);
    // After the frame a is still a non-nil value in Lua although its object is gone, so scripts
    // must ask IsNull and not compare with nil. The unrelated live object is unaffected.
    EXPECT_EQ(Eval("return tostring(VantoEngineObjectExtention.IsNull(a)) .. tostring(a ~= nil) .. "
                   "tostring(VantoEngineObjectExtention.IsNull(live))"),
              "truetruefalse");
    // The immediate form needs no frame to pass before IsNull answers true.
    Run("VantoEngine.Object.DestroyImmediate(live.gameObject)");
    EXPECT_EQ(Eval("return VantoEngineObjectExtention.IsNull(live)"), "true");
}

// Delegates are made from a target, a method name and a parameter list. One is invoked directly
// from the script, the other is reached by a broadcast from C++.
TEST_F(ScriptTest, DelegatesBoundToNamedMethods) {
    // A static method by class table, an instance method on the object itself.
    Run("say = ZeluaHelper.CreateActionDelegate(VantoEngine.Debug, 'LogWarning', {System.String})\n"
        "say:DynamicInvoke('bound static')\n"
        "go = VantoEngine.GameObject.New('b'); btn = go:AddComponent(VantoEngine.UI.Button); n = 0\n"
        "btn.onClick:AddListener(function() n = n + 1 end)\n"
        "click = ZeluaHelper.CreateCallbackDelegate(btn, 'Click', {})\n"
        "ZeluaMessenger.AddListener('Press', click)");
    EXPECT_EQ(log_->Count("bound static", vanto::LogType::Warning), 1);
    EXPECT_EQ(Eval("return tostring(say.Type)"), "System.Action<System.String>");
    Messenger::Broadcast("Press");
    Messenger::Broadcast("Press");
    // Each broadcast invokes the delegate, which calls Click on the button, whose listener adds
    // one to n: two broadcasts give 2.
    EXPECT_EQ(Eval("return n"), "2");
    // An unknown method name is refused when the delegate is created, not later when it is
    // invoked.
    EXPECT_NE(Eval("ZeluaHelper.CreateActionDelegate(VantoEngine.Debug, 'NoSuch', {})")
                  .find("no static method 'NoSuch'"),
              std::string::npos);
    // The event table belongs to Messenger and not to the fixture, so the Press listener tied to
    // this test's button would otherwise still be there for later tests.
    Messenger::eventTable().clear();
}

}  // namespace
