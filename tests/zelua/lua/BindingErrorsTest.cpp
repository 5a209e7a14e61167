// What a script sees when a bound call refuses its arguments: a Lua error with the binding's reason,
// located at the script's call, that pcall catches.
#include "ScriptFixture.h"

namespace {

using zelua_test::ScriptTest;

// The call is a Lua expression, as it is placed after "return"; the reason is a part of the
// expected message, not all of it.
struct Refusal {
    const char* call;
    const char* reason;
};

TEST_F(ScriptTest, RefusedCallsRaiseTheirReasonInTheScript) {
    // Globals, because each row runs in a chunk of its own and refers to V, go or img.
    Run("V = VantoEngine\n"
        "go = V.GameObject.New('host', V.RectTransform)\n"
        "img = go:AddComponent(V.UI.Image)");
    // The sample count row passes three samples for two channels, which makes one and a half
    // frames and so is refused.
    const Refusal refusals[] = {
        {"V.Object.Instantiate(nil)", "The Object you want to instantiate is null."},
        {"V.Sprite.Create(nil)", "Sprite.Create: no texture"},
        {"go:AddComponent(System.Int32)", "System.Int32 is not a component type"},
        {"go:AddComponent(nil)", "type expected, got nil"},
        {"go:AddComponent(V.Transform)", "cannot be added as a component"},
        {"V.AudioClip.Create('a', 9, 44100, {})", "channels must be 1 to 8"},
        {"V.AudioClip.Create('a', 1, 999, {})", "frequency must be 1000 to 192000 samples a second"},
        {"V.AudioClip.Create('a', 2, 44100, {0, 0, 0})", "the sample count is not a whole number of frames"},
        {"V.Tweening.Tweeno.To(nil, function() end, 1, 1)", "Tweeno.To needs a getter and a setter"},
        {"TweenoTool.UITweeno.To(V.Color(1, 1, 1, 1), nil, V.Color(0, 0, 0, 0), 1)", "UITweeno.To needs a setter"},
        {"img.gameObject:AddComponent(V.UI.Button).onClick:AddListener(nil)", "listener expected, got nil"},
        {"App.UI.LoadUtils.SetChildImage(nil, 'u', 'n')", "the image is null"},
        {"App.UI.LoadUtils.InitSprite(nil, 1)", "the download handler is null"},
        {"V.GameObject.New('s', V.RectTransform):AddComponent(App.UI.VHScrollRect):OnDrag(nil)", "eventData expected, got nil"},
    };
    for (const auto& r : refusals) {
        // Adds the Lua call to any failure message, as the rows share the same checks.
        SCOPED_TRACE(r.call);
        // The inner function lets pcall catch errors raised while the arguments are evaluated as
        // well as by the call. A call that is accepted gives 'no error', which contains none of
        // the reasons, so the row fails.
        std::string got = Eval("local ok, e = pcall(function() return " + std::string(r.call) +
                               " end); if ok then return 'no error' end; return e");
        EXPECT_NE(got.find(r.reason), std::string::npos) << got;
        // Located at the script's call, like Lua's own errors.
        EXPECT_EQ(got.rfind("[string", 0), 0u) << got;
    }
}

}  // namespace
