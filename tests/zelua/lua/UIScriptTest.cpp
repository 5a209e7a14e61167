// Scripts use the UI components, the tween helpers and the tweening engine.
#include "ScriptFixture.h"
#include "support/UIScene.h"
#include "vanto/tween/Tweeno.h"
#include "vanto/ui/Controls.h"
#include "vanto/ui/EventSystem.h"
#include "zelua/ui/TweenoToolExporter.h"

namespace {

using zelua_test::ScriptTest;
using zelua::ui::TweenoToolExporter;

// Tweeno is reached through static calls, so running tweens and changed defaults would carry over
// from one test to the next. SetUp clears both before a test starts and TearDown clears the tweens
// again.
class UIScriptTest : public ScriptTest {
  protected:
    void SetUp() override {
        ScriptTest::SetUp();
        vanto::Tweeno::Clear();
        vanto::Tweeno::ResetDefaults();
    }
    void TearDown() override {
        // Tweens hold script functions as getters, setters and callbacks, so they go before the
        // base fixture tears down its own part.
        vanto::Tweeno::Clear();
        ScriptTest::TearDown();
    }
};

TEST_F(UIScriptTest, AScriptColourSetterDrivenThroughUITweeno) {
    // The setter appends each colour it receives, so the table is a history that the checks below
    // can read. Only globals such as colours and tween can be seen from the later Run and Eval
    // chunks; C stays local to this one.
    Run("colours = {}\n"
        "local C = VantoEngine.Color\n"
        "tween = TweenoTool.UITweeno.To(C.New(1, 0, 0, 1), function(c) colours[#colours + 1] = c end,"
        "  C.New(0, 0, 1, 0), 0.5)\n"
        "tween:SetEase(VantoEngine.Tweening.Ease.Linear):SetId('fade')");
    Frames(8);  // about a quarter of a second
    // Red falls from 1 to 0 while blue rises from 0 to 1, so under a linear ease their sum stays
    // 1. The limit of 0.99 leaves room for rounding, and the range 0.2 to 0.8 for the frames not
    // landing exactly on the middle.
    EXPECT_EQ(
        Eval("local c = colours[#colours] return tostring(c.r > 0.2 and c.r < 0.8 and c.r + c.b > 0.99)"),
        "true");
    // Paused by id from the script, nothing moves; played again, it ends on the target colour.
    EXPECT_EQ(Eval("return TweenoTool.UITweeno.Pause('fade')"), "1");
    // Every setter call lengthens the table, so an unchanged length after ten frames proves that
    // the paused tween did not write at all.
    Run("n = #colours");
    Frames(10);
    EXPECT_EQ(Eval("return #colours == n"), "true");
    EXPECT_EQ(Eval("return TweenoTool.UITweeno.Play('fade')"), "1");
    // Twenty frames are longer than the remaining half of the 0.5 seconds, so the tween reaches
    // its end.
    Frames(20);
    // The first recorded colour is exactly the start value, and the last is exactly the target,
    // with no rounding left over.
    EXPECT_EQ(Eval("return colours[1] == VantoEngine.Color.New(1, 0, 0, 1)"), "true");
    EXPECT_EQ(Eval("return colours[#colours] == VantoEngine.Color.New(0, 0, 1, 0)"), "true");
    EXPECT_EQ(Eval("return tween:IsActive()"), "false");  // completed and killed

    // A delayed call from the script, killed through the helper before it fires.
    Run("fired = 0; d = TweenoTool.UITweeno.DelayedCall(0.2, function() fired = fired + 1 end, 0)"
        " d:SetId(7); TweenoTool.UITweeno.KillTween(d, false)");
    // Fifteen frames go well past the delay of 0.2 seconds, so a call that had survived the kill
    // would have counted by now.
    Frames(15);
    EXPECT_EQ(Eval("return fired"), "0");
}

TEST_F(UIScriptTest, TweeningEngineFromScriptsWithScriptGettersAndSequences) {
    // Two timelines run side by side. The number x goes from 2 to 6 in 0.5 seconds and back in the
    // second loop. The sequence waits 0.1 seconds, notes 'cb', then takes n from 0 to 5 between
    // 0.1 and 0.3 seconds.
    Run("x = 2; order = {}\n"
        "local T = VantoEngine.Tweening\n"
        "local t = T.Tweeno.To(function() return x end, function(v) x = v end, 6, 0.5)\n"
        "t:SetEase(T.Ease.Linear):SetLoops(2, T.LoopType.Yoyo):OnComplete(function() order[#order + 1] = "
        "'done' end)\n"
        "s = T.Tweeno.Sequence()\n"
        "s:AppendInterval(0.1):AppendCallback(function() order[#order + 1] = 'cb' end)\n"
        "s:Append(T.Tweeno.ToInt(function() return 0 end, function(v) n = v end, 5, 0.2))");
    Frames(16);  // half a second: the number is at the far end of its first loop
    // x moves 4 units in 0.5 seconds, or 8 a second, so a tolerance of 0.3 forgives landing almost
    // 0.04 seconds to either side of the turn.
    EXPECT_EQ(Eval("return math.abs(x - 6) < 0.3"), "true");
    // The integer tween passes whole numbers, so the result prints without a decimal point.
    EXPECT_EQ(Eval("return n"), "5");
    Frames(16);
    // x began as the integer 2; the result 2.0 shows that the setter receives a float.
    EXPECT_EQ(Eval("return x"), "2.0");  // back again: yoyo
    // 'done' appears once although there are two loops, so OnComplete belongs to the whole tween
    // and not to each loop.
    EXPECT_EQ(Eval("return table.concat(order, ',')"), "cb,done");
    EXPECT_EQ(Eval("return VantoEngine.Tweening.Tweeno.TotalActiveTweens()"), "0");
    // The two dots join both enum values as text, so one string checks the pair. They have to be
    // integers, because a float would bring a decimal point into the result.
    EXPECT_EQ(Eval("return VantoEngine.Tweening.Ease.OutBack .. VantoEngine.Tweening.UpdateType.Manual"),
              "273");
    // Step 1 of 4 under a linear ease is 1 / 4 = 0.25.
    EXPECT_EQ(
        Eval("return VantoEngine.Tweening.SteppedEase.Evaluate(VantoEngine.Tweening.Ease.Linear, 1, 4)"),
        "0.25");
}

TEST_F(UIScriptTest, TheTwentyEightScriptCallbackTypesInTheirOrder) {
    std::vector<std::string> values = {"System.Double",       "System.Int32",           "System.Single",
                                       "System.UInt32",       "System.Int64",           "System.UInt64",
                                       "System.String",       "VantoEngine.Vector2",    "VantoEngine.Vector3",
                                       "VantoEngine.Vector4", "VantoEngine.Quaternion", "VantoEngine.Color",
                                       "VantoEngine.Rect",    "VantoEngine.RectOffset"};
    std::string expected;
    // The family is the outer loop, so the 14 getter types come first and the 14 setter types
    // follow in the same value order. Inserting a value type therefore shifts the index of every
    // setter.
    for (const char* family : {"VantoEngine.Tweening.TweenGetter", "VantoEngine.Tweening.TweenSetter"})
        for (const auto& v : values)
            expected += std::string(expected.empty() ? "" : ";") + family + "<" + v + ">";
    EXPECT_EQ(Eval("local out = {} for i, t in ipairs(TweenoToolExporter.ScriptCallbackTypes) do"
                   " out[i] = t.FullName end return table.concat(out, ';')"),
              expected);
    // Two separate reads of one entry must give values that compare equal, or a script could not
    // match a type taken from the list.
    EXPECT_EQ(
        Eval("return TweenoToolExporter.ScriptCallbackTypes[1] == TweenoToolExporter.ScriptCallbackTypes[1]"),
        "true");
    EXPECT_EQ(Eval("return #TweenoToolExporter.ScriptCallbackTypeNames"), "28");
    // Lua counts from 1 and C++ from 0, so 26 and 25 name the same entry. In the order above it is
    // 14 getters plus 12, the setter for VantoEngine.Color.
    EXPECT_EQ(Eval("return TweenoToolExporter.ScriptCallbackTypeNames[26]"),
              TweenoToolExporter::ScriptCallbackTypes()[25]);
}

TEST_F(UIScriptTest, InputLimiterBuiltAndDrivenFromAScript) {
    // The character limit is set before the limiter starts, since the limiter copies it at that
    // point.
    Run("go = VantoEngine.GameObject.New('Input')\n"
        "field = go:AddComponent(VantoEngine.UI.InputField)\n"
        "field.characterLimit = 10\n"
        "check = go:AddComponent(App.UI.CheckInputFieldLength)\n"
        "seen = {}; field.onValueChanged:AddListener(function(t) seen[#seen + 1] = t end)");
    Frames(1);  // the limiter starts and takes the field's limit
    EXPECT_EQ(Eval("return check.nCharacterLimit"), "10");
    EXPECT_EQ(Eval("return check.input == field"), "true");
    Run("field.text = '一二三四五六'");
    // With a limit of 10, five of the six characters remain: each counts as two, so the sixth
    // would bring the total to 12.
    EXPECT_EQ(Eval("return field.text"), "一二三四五");
    // A character that would cross the limit of 10 is dropped whole. GB: four wide characters make
    // 8, a and b make 10, and c no longer fits. Unicode: nine accented letters make 9 and the wide
    // character would add 2. UTF8: nine letters make 9 and the two-byte accented letter would give
    // 11.
    struct Case {
        const char* type;
        const char* text;
        const char* expected;
    } cases[] = {{"GB", "一二三四abc", "一二三四ab"},
                 {"ASCII", "???????????", "?????"},
                 {"Unicode", "ééééééééé中", "ééééééééé"},
                 {"UTF8", "abcdefghié", "abcdefghi"}};
    // The text is set without a change notification, so no listener can shorten it before
    // GetSplitName reads it from the field.
    for (const Case& c : cases)
        EXPECT_EQ(Eval(std::string("field:SetTextWithoutNotify('") + c.text +
                       "')"
                       " return check:GetSplitName(App.UI.SplitType." +
                       c.type + ")"),
                  c.expected)
            << c.type;
    // A number that matches no split type yields an empty string, neither an error nor the uncut
    // text.
    EXPECT_EQ(Eval("return check:GetSplitName(7)"), "");
    EXPECT_EQ(Eval("return go:GetComponent(App.UI.CheckInputFieldLength) == check"), "true");
}

TEST_F(UIScriptTest, PointerEventsRelayedToScriptHandlers) {
    // The event system is static as well, so a press or hover from an earlier test must be
    // forgotten first.
    vanto::ui::EventSystem::Reset();
    vanto::GameObject* canvas = zelua_test::MakeCanvas(200, 200);
    // The target sits in the middle of the 200 by 200 canvas and covers 75 to 125 on both axes.
    // The Image gives the pointer something to hit.
    zelua_test::MakeChild(canvas, "Target", {50, 50})->AddComponent<vanto::ui::Image>();
    Run("got = {}\n"
        "local l = EventTriggerSystem.EventTriggerListener.Get(VantoEngine.GameObject.Find('Target'))\n"
        "l.onClick = function(go) got[#got + 1] = 'click ' .. go.name end\n"
        "l.onDown = function(go) got[#got + 1] = 'down' end");
    Frames(1);
    // One scripted click makes a full press, so the down handler is called before the click
    // handler.
    Run("VantoEngine.EventSystems.EventSystem.Click(VantoEngine.Vector2.New(100, 100))");
    EXPECT_EQ(Eval("return table.concat(got, ',')"), "down,click Target");
    Run("VantoEngine.EventSystems.EventSystem.Click(VantoEngine.Vector2.New(10, 10))");  // outside it
    EXPECT_EQ(Eval("return #got"), "2");
}

// A click handler that fails must not leave the pointer pressed: the error is reported, each later
// press is a new press, and a press elsewhere does not replay the failing handler.
TEST_F(UIScriptTest, AFailingClickHandlerEndsItsPressAndIsNotReplayed) {
    vanto::ui::EventSystem::Reset();
    vanto::GameObject* canvas = zelua_test::MakeCanvas(200, 200);
    // The x values are offsets from the canvas centre at 100, so Broken covers 25 to 75 and Fine
    // 125 to 175. The presses at 50 and 150 below hit their middles.
    for (auto [name, x] : {std::pair{"Broken", -50.0f}, std::pair{"Fine", 50.0f}}) {
        vanto::GameObject* go = zelua_test::MakeChild(canvas, name, {50, 50}, {x, 0});
        go->AddComponent<vanto::ui::Image>();
        go->AddComponent<vanto::ui::Button>();
    }
    // press returns four words: whether the pointer calls came back without an error, whether the
    // pointer is still held, and the run count of each button. The broken handler counts before it
    // raises its error, so failed runs are included.
    Run("runs = {Broken = 0, Fine = 0}\n"
        "local UI = VantoEngine.UI\n"
        "local ES = VantoEngine.EventSystems.EventSystem\n"
        "local broken = VantoEngine.GameObject.Find('Broken'):GetComponent(UI.Button)\n"
        "local fine = VantoEngine.GameObject.Find('Fine'):GetComponent(UI.Button)\n"
        "broken.onClick:AddListener(function() runs.Broken = runs.Broken + 1; error('price missing') end)\n"
        "fine.onClick:AddListener(function() runs.Fine = runs.Fine + 1 end)\n"
        "local V = VantoEngine.Vector2.New\n"
        "function press(x, how)\n"
        "  local ok = pcall(function()\n"
        "    if how == 'click' then ES.Click(V(x, 100)) else ES.PointerDown(V(x, 100)); ES.PointerUp(V(x, 100)) end\n"
        "  end)\n"
        "  return tostring(ok) .. ' ' .. tostring(ES.pointerPressed) .. ' ' .. runs.Broken .. ' ' .. runs.Fine\n"
        "end");
    Frames(1);
    // Three presses on the failing button, by mouse (down, up) and by a scripted click.
    EXPECT_EQ(Eval("return press(50, 'mouse')"), "true false 1 0");
    EXPECT_EQ(Eval("return press(50, 'mouse')"), "true false 2 0");
    EXPECT_EQ(Eval("return press(50, 'click')"), "true false 3 0");
    // A scripted click on the other button runs only that one.
    EXPECT_EQ(Eval("return press(150, 'click')"), "true false 3 1");
    // Three failing presses leave exactly three logged exceptions, so none was swallowed and the
    // press on the other button added none.
    EXPECT_EQ(log_->Count("price missing", vanto::LogType::Exception), 3);
}

TEST_F(UIScriptTest, PhysicsOverlapQueriesFilterByLayerMask) {
    // The boxes are 2 units wide, so A covers x from -1 to 1 and B from 0.5 to 2.5; the point at
    // 0.8 lies in both. names sorts its result so that the checks do not depend on the order in
    // which the query returns colliders.
    Run("local function box(name, layer, x)\n"
        "  local go = VantoEngine.GameObject.New(name); go.layer = layer\n"
        "  go.transform.localPosition = VantoEngine.Vector3.New(x, 0, 0)\n"
        "  local c = go:AddComponent(VantoEngine.BoxCollider2D); c.size = VantoEngine.Vector2.New(2, 2)\n"
        "  return go\n"
        "end\n"
        "a = box('A', 3, 0); b = box('B', 5, 1.5)\n"
        "P = VantoEngine.Physics2D; p = VantoEngine.Vector2.New(0.8, 0)\n"
        "function names(list) local t = {} for i, c in ipairs(list) do t[i] = c.gameObject.name end"
        "  table.sort(t) return table.concat(t, ',') end");
    EXPECT_EQ(Eval("return names(P.OverlapCircleAll(p, 0.1))"), "A,B");
    // GetMask takes a table of layer numbers. Only B is on layer 5, so A is filtered out although
    // the circle touches it.
    EXPECT_EQ(Eval("return names(P.OverlapCircleAll(p, 0.1, VantoEngine.LayerMask.GetMask({5})))"), "B");
    // This circle lies inside A alone, and the mask excludes layer 3, so the query for a single
    // collider gives nil.
    EXPECT_EQ(Eval("return P.OverlapCircle(VantoEngine.Vector2.New(-0.9, 0), 0.05, 1 << 5)"), "nil");
    // Lua shifts before it combines bits, so the mask is 8 | 32 = 40, which contains the bit of
    // layer 3.
    EXPECT_EQ(Eval("return VantoEngine.LayerMask.Contains(1 << 3 | 1 << 5, 3)"), "true");
    // Asking for the base type Collider2D finds the BoxCollider2D. Disabling the collider is
    // enough to take it out of the queries; its object stays active.
    Run("b:GetComponent(VantoEngine.Collider2D).enabled = false");
    EXPECT_EQ(Eval("return names(P.OverlapCircleAll(p, 0.1))"), "A");
}

}  // namespace
