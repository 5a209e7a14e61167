// Scripts build a UI by code, from a template and by copying: the three look and behave the same.
#include "ScriptFixture.h"
#include "support/UIScene.h"
#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/render/UIRenderer.h"
#include "vanto/ui/EventSystem.h"

namespace {

using zelua_test::PixelAt;
using zelua_test::Rgba;
using zelua_test::ScriptTest;

// A dialog over the whole screen: a button with a label, and a list of three coloured rows in a
// masked, vertically scrolling viewport (only the first row shows at first).
const char* kDialogTemplate = R"({
  "name": "Dialog", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "components": [{"type": "Image", "color": [0.2, 0.2, 0.2, 1]}],
  "children": [
    {"name": "OK", "rect": {"sizeDelta": [60, 30], "anchoredPosition": [0, -60]},
     "components": [{"type": "Image", "color": [0, 0.6, 0, 1]}, {"type": "Button"}],
     "children": [
       {"name": "Label", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        "components": [{"type": "Text", "text": "OK", "fontSize": 16, "alignment": "MiddleCenter"}]}]},
    {"name": "List", "rect": {"sizeDelta": [100, 60], "anchoredPosition": [0, 30]},
     "components": [{"type": "Image"}, {"type": "Mask", "showMaskGraphic": false},
                    {"type": "ScrollRect", "content": "Content", "horizontal": false,
                     "movementType": "Unrestricted"}],
     "children": [
       {"name": "Content", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                    "sizeDelta": [0, 180]},
        "children": [
          {"name": "Row1", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                    "sizeDelta": [0, 60], "anchoredPosition": [0, 0]},
           "components": [{"type": "Image", "color": [1, 0, 0, 1]}]},
          {"name": "Row2", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                    "sizeDelta": [0, 60], "anchoredPosition": [0, -60]},
           "components": [{"type": "Image", "color": [0, 0, 1, 1]}]},
          {"name": "Row3", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                    "sizeDelta": [0, 60], "anchoredPosition": [0, -120]},
           "components": [{"type": "Image", "color": [1, 1, 0, 1]}]}]}]}]
})";

// The same dialog, made by a script the way a game builds a screen by code.
const char* kBuildDialog = R"(
local V = VantoEngine
local function ui(name, parent, ...)
  local go = V.GameObject.New(name, V.RectTransform, ...)
  go.transform:SetParent(parent)
  return go
end
local function stretch(rt)
  rt.anchorMin = V.Vector2.New(0, 0); rt.anchorMax = V.Vector2.New(1, 1); rt.sizeDelta = V.Vector2.New(0, 0)
end
local function topRow(rt, height, y)
  rt.anchorMin = V.Vector2.New(0, 1); rt.anchorMax = V.Vector2.New(1, 1); rt.pivot = V.Vector2.New(0.5, 1)
  rt.sizeDelta = V.Vector2.New(0, height); rt.anchoredPosition = V.Vector2.New(0, y)
end
function BuildDialog(parent)
  local dialog = ui('Dialog', parent, V.UI.Image)
  stretch(dialog.transform)
  dialog:GetComponent(V.UI.Image).color = V.Color.New(0.2, 0.2, 0.2, 1)

  local ok = ui('OK', dialog.transform, V.UI.Image, V.UI.Button)
  ok.transform.sizeDelta = V.Vector2.New(60, 30)
  ok.transform.anchoredPosition = V.Vector2.New(0, -60)
  ok:GetComponent(V.UI.Image).color = V.Color.New(0, 0.6, 0, 1)
  local label = ui('Label', ok.transform, V.UI.Text):GetComponent(V.UI.Text)
  stretch(label.rectTransform)
  label.text = 'OK'; label.fontSize = 16; label.alignment = V.TextAnchor.MiddleCenter

  -- The list is made in another order (content first, viewport parts added later) on purpose.
  local list = V.GameObject.New('List')
  list.transform:SetParent(dialog.transform)
  local content = ui('Content', list.transform)
  topRow(content.transform, 180, 0)
  local colours = {V.Color.New(1, 0, 0, 1), V.Color.New(0, 0, 1, 1), V.Color.New(1, 1, 0, 1)}
  for i = 3, 1, -1 do
    local row = ui('Row' .. i, content.transform, V.UI.Image)
    topRow(row.transform, 60, -60 * (i - 1))
    row:GetComponent(V.UI.Image).color = colours[i]
    row.transform:SetAsFirstSibling()
  end
  local rt = list:AddComponent(V.RectTransform)  -- the plain transform becomes a rectangle in place
  rt.sizeDelta = V.Vector2.New(100, 60)
  rt.anchoredPosition = V.Vector2.New(0, 30)
  list:AddComponent(V.UI.Image)
  list:AddComponent(V.UI.Mask).showMaskGraphic = false
  local scroll = list:AddComponent(V.UI.ScrollRect)
  scroll.content = rt:Find('Content')
  scroll.horizontal = false
  scroll.movementType = V.UI.ScrollRect.MovementType.Unrestricted
  return dialog
end
-- A click counter on the dialog's button; the count is kept by the dialog's name.
clicks = {}
function CountClicks(dialog, key)
  clicks[key] = 0
  dialog.transform:Find('OK'):GetComponent(VantoEngine.UI.Button).onClick:AddListener(function()
    clicks[key] = clicks[key] + 1
  end)
end
)";

class UIBuildScriptTest : public ScriptTest {
  protected:
    void SetUp() override {
        ScriptTest::SetUp();
        vanto::ui::EventSystem::Reset();
        vanto::Screen::SetResolution(200, 200);
        Run("root = VantoEngine.GameObject.New('UIRoot', VantoEngine.RectTransform, VantoEngine.Canvas)");
        Run(kBuildDialog);
        auto parsed = vanto::GameObjectTemplate::Parse("Dialog.prefab", kDialogTemplate);
        ASSERT_TRUE(parsed) << parsed.reason();
        dialogTemplate_ = *parsed;
        vanto::script::Push(lua->L(), std::shared_ptr<vanto::Asset>(dialogTemplate_));
        lua_setglobal(lua->L(), "dialogTemplate");
    }
    vanto::PixelImage Render() {
        vanto::ui::Canvas::ForceUpdateCanvases();
        return vanto::render::UIRenderer::RenderFrame(200, 200);
    }
    // Only one dialog at a time is visible: the others are switched off.
    void Show(const std::string& dialog) {
        Run("for _, d in ipairs(dialogs) do d:SetActive(d == " + dialog + ") end");
        Frames(1);
    }
    std::shared_ptr<vanto::GameObjectTemplate> dialogTemplate_;
};

TEST_F(UIBuildScriptTest, ByCodeFromATemplateAndCopiedTheScreenIsTheSame) {
    Run("byCode = BuildDialog(root.transform)\n"
        "fromTemplate = VantoEngine.Object.Instantiate(dialogTemplate, root.transform)\n"
        "copied = VantoEngine.Object.Instantiate(byCode, root.transform)\n"
        "dialogs = {byCode, fromTemplate, copied}");
    EXPECT_EQ(Eval("return fromTemplate.name .. ' ' .. copied.name .. ' ' .. copied.transform.parent.name"),
              "Dialog Dialog UIRoot");
    // The same parts in the same order: dialog, button, list, three rows.
    EXPECT_EQ(Eval("local names = {}\n"
                   "for _, d in ipairs(dialogs) do\n"
                   "  local parts = {}\n"
                   "  for _, g in ipairs(d:GetComponentsInChildren(VantoEngine.UI.Graphic)) do\n"
                   "    parts[#parts + 1] = g.gameObject.name\n"
                   "  end\n"
                   "  names[#names + 1] = table.concat(parts, ',')\n"
                   "end\n"
                   "return table.concat(names, ' | ')"),
              "Dialog,OK,Label,List,Row1,Row2,Row3 | Dialog,OK,Label,List,Row1,Row2,Row3 | "
              "Dialog,OK,Label,List,Row1,Row2,Row3");
    Show("byCode");
    auto code = Render();
    // What the screen shows: background, button, the first row; the second row is masked away.
    EXPECT_EQ(PixelAt(code, 10, 190), (Rgba{51, 51, 51, 255}));
    EXPECT_EQ(PixelAt(code, 73, 28), (Rgba{0, 153, 0, 255}));
    EXPECT_EQ(PixelAt(code, 100, 130), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(code, 100, 90), (Rgba{51, 51, 51, 255}));
    int labelPixels = 0;  // the label draws over the button
    for (int x = 70; x < 130; ++x)
        for (int y = 25; y < 55; ++y) labelPixels += PixelAt(code, x, y) != (Rgba{0, 153, 0, 255});
    EXPECT_GT(labelPixels, 20);
    for (const char* other : {"fromTemplate", "copied"}) {
        Show(other);
        EXPECT_TRUE(Render().rgba == code.rgba) << other;
    }

    // Clicks reach each dialog's own button, through its label.
    Run("CountClicks(byCode, 'code'); CountClicks(fromTemplate, 'template'); CountClicks(copied, 'copy')");
    for (const char* other : {"byCode", "fromTemplate", "copied"}) {
        Show(other);
        Run("VantoEngine.EventSystems.EventSystem.Click(VantoEngine.Vector2.New(100, 40))");
    }
    EXPECT_EQ(Eval("return clicks.code .. clicks.template .. clicks.copy"), "111");

    // A drag scrolls each list by its own content (the copy's scroll view moves the copy's rows):
    // the second row comes into the viewport, still clipped by the mask. The content follows the
    // pointer from where the drag began, past the drag threshold of 10.
    std::vector<uint8_t> scrolled;
    for (const char* d : {"byCode", "fromTemplate", "copied"}) {
        Show(d);
        Run("VantoEngine.EventSystems.EventSystem.Drag(VantoEngine.Vector2.New(100, 110),"
            " VantoEngine.Vector2.New(100, 140), 3)");
        EXPECT_EQ(Eval("return " + std::string(d) + ".transform:Find('List/Content').anchoredPosition.y"), "20.0")
            << d;
        auto frame = Render();
        EXPECT_EQ(PixelAt(frame, 100, 110), (Rgba{0, 0, 255, 255})) << d;
        EXPECT_EQ(PixelAt(frame, 100, 95), (Rgba{51, 51, 51, 255})) << d;
        if (scrolled.empty())
            scrolled = frame.rgba;
        else
            EXPECT_TRUE(frame.rgba == scrolled) << d;
    }
    // The copy's drag left the original's rows where its own drag put them.
    EXPECT_EQ(Eval("return byCode.transform:Find('List/Content').anchoredPosition.y"), "20.0");
}

TEST_F(UIBuildScriptTest, ARectangleAddedInPlaceKeepsTheObjectsPlace) {
    Run("local V = VantoEngine\n"
        "parent = V.GameObject.New('Parent', V.RectTransform)\n"
        "a = V.GameObject.New('A'); a.transform:SetParent(parent.transform)\n"
        "b = V.GameObject.New('B'); b.transform:SetParent(parent.transform)\n"
        "c = V.GameObject.New('C', V.RectTransform); c.transform:SetParent(parent.transform)\n"
        "kid = V.GameObject.New('Kid'); kid.transform:SetParent(b.transform)\n"
        "b.transform.localPosition = V.Vector3.New(5, 6, 7); b.transform.localScale = V.Vector3.New(2, 2, 1)\n"
        "old = b.transform\n"
        "rt = b:AddComponent(V.RectTransform)");
    EXPECT_EQ(Eval("return tostring(b.transform == rt) .. ' ' .. rt:GetSiblingIndex() .. ' ' .. rt.parent.name"
                   " .. ' ' .. rt.childCount .. ' ' .. tostring(kid.transform.parent == rt)"),
              "true 1 Parent 1 true");
    EXPECT_EQ(Eval("return rt.localPosition == VantoEngine.Vector3.New(5, 6, 7) and "
                   "rt.localScale == VantoEngine.Vector3.New(2, 2, 1)"),
              "true");
    EXPECT_NE(Eval("return old.name").find("is destroyed"), std::string::npos);
    EXPECT_EQ(Eval("return b:AddComponent(VantoEngine.RectTransform) == rt"), "true");  // the one it has
    EXPECT_EQ(Eval("return parent.transform:Find('B/Kid') == kid.transform"), "true");
    // Sized along one axis against its anchors (stretched across a 200 wide parent here).
    EXPECT_EQ(Eval("local V = VantoEngine\n"
                   "parent.transform.sizeDelta = V.Vector2.New(200, 100)\n"
                   "rt.anchorMin = V.Vector2.New(0, 0.5); rt.anchorMax = V.Vector2.New(1, 0.5)\n"
                   "rt:SetSizeWithCurrentAnchors(V.RectTransform.Axis.Horizontal, 150)\n"
                   "return rt.sizeDelta.x .. ' ' .. rt.rect.width"),
              "-50.0 150.0");

    // Sibling order from scripts.
    Run("c.transform:SetSiblingIndex(0)");
    EXPECT_EQ(Eval("local t = parent.transform return t:GetChild(0).name .. t:GetChild(1).name .. t:GetChild(2).name"),
              "CAB");
    Run("c.transform:SetSiblingIndex(99)");
    EXPECT_EQ(Eval("return c.transform:GetSiblingIndex()"), "2");

    // A second transform is refused, and so is a type that is no component, before anything is made.
    EXPECT_NE(Eval("a:AddComponent(VantoEngine.Transform)").find("one transform"), std::string::npos);
    std::string bad = Eval("return VantoEngine.GameObject.New('Bad', VantoEngine.RectTransform, VantoEngine.Vector3)");
    EXPECT_NE(bad.find("cannot be added as a component"), std::string::npos) << bad;
    EXPECT_EQ(Eval("return VantoEngine.GameObject.Find('Bad')"), "nil");
}

// Components that work on a rectangle turn a plain transform into one when added, keeping its place,
// as adding RectTransform does; others leave the transform alone.
TEST_F(UIBuildScriptTest, AComponentThatNeedsARectangleMakesOne) {
    Run("local V = VantoEngine\n"
        "holder = V.GameObject.New('Holder', V.RectTransform)\n"
        "function addTo(typeName)\n"
        "  local t = _G\n"
        "  for part in typeName:gmatch('[^.]+') do t = t[part] end\n"
        "  local go = V.GameObject.New('Plain'); go.transform:SetParent(holder.transform)\n"
        "  go.transform.localPosition = V.Vector3.New(3, 4, 0)\n"
        "  local c = go:AddComponent(t)\n"
        "  local rt = go:GetComponent(V.RectTransform)\n"
        "  return tostring(rt ~= nil and go.transform == rt) .. ' ' .. tostring(c ~= nil) .. ' ' ..\n"
        "    go.transform.parent.name .. ' ' .. go.transform.localPosition.x\n"
        "end");
    for (const char* type : {"VantoEngine.UI.Image", "VantoEngine.UI.Text", "App.UI.UIEmojiText", "VantoEngine.UI.Mask",
                             "VantoEngine.UI.ScrollRect", "App.UI.VHScrollRect", "UIPolygon", "MaskImage",
                             "VantoEngine.Canvas", "VantoEngine.UI.VerticalLayout", "VantoEngine.UI.HorizontalLayout",
                             "VantoEngine.UI.GridLayout", "VantoEngine.UI.LayoutSize", "VantoEngine.UI.SizeFitter"})
        EXPECT_EQ(Eval(std::string("return addTo('") + type + "')"), "true true Holder 3.0") << type;
    EXPECT_EQ(Eval("return addTo('VantoEngine.UI.Button')"), "false true Holder 3.0");
    // Made with its components at once, too.
    EXPECT_EQ(Eval("local go = VantoEngine.GameObject.New('Label', VantoEngine.UI.Text)\n"
                   "return go.transform == go:GetComponent(VantoEngine.RectTransform)"),
              "true");
}

TEST_F(UIBuildScriptTest, SiblingOrderDecidesWhatIsDrawnOnTop) {
    Run("local V = VantoEngine\n"
        "local function square(name, colour)\n"
        "  local go = V.GameObject.New(name, V.RectTransform, V.UI.Image)\n"
        "  go.transform:SetParent(root.transform); go.transform.sizeDelta = V.Vector2.New(50, 50)\n"
        "  go:GetComponent(V.UI.Image).color = colour\n"
        "  return go\n"
        "end\n"
        "red = square('Red', V.Color.New(1, 0, 0, 1)); blue = square('Blue', V.Color.New(0, 0, 1, 1))");
    EXPECT_EQ(PixelAt(Render(), 100, 100), (Rgba{0, 0, 255, 255}));  // the later sibling is on top
    Run("blue.transform:SetAsFirstSibling()");
    EXPECT_EQ(PixelAt(Render(), 100, 100), (Rgba{255, 0, 0, 255}));
    // ...and takes the click.
    EXPECT_EQ(Eval("return VantoEngine.EventSystems.EventSystem.RaycastAll(VantoEngine.Vector2.New(100, 100))[1].name"),
              "Red");
}

TEST_F(UIBuildScriptTest, InstantiateCopiesSettingsAndRedirectsReferencesIntoTheCopy) {
    Run("local V = VantoEngine\n"
        "field = V.GameObject.New('Field', V.RectTransform, V.UI.Image, V.UI.InputField)\n"
        "field.transform:SetParent(root.transform)\n"
        "field.transform.position = V.Vector3.New(40, 50, 0)\n"
        "label = V.GameObject.New('Label', V.RectTransform, V.UI.Text); label.transform:SetParent(field.transform)\n"
        "input = field:GetComponent(V.UI.InputField)\n"
        "input.textComponent = label:GetComponent(V.UI.Text); input.characterLimit = 4; input.text = 'abcdef'\n"
        "input.interactable = false\n"
        "field:GetComponent(V.UI.Image).enabled = false\n"
        "field:SetActive(false)\n"
        "other = V.GameObject.New('Other', V.RectTransform); other.transform.localPosition = V.Vector3.New(7, 0, 0)\n"
        "copy = V.Object.Instantiate(input, other.transform, true)");
    // The component asked for comes back: the copy's own input field, pointing at the copy's label.
    EXPECT_EQ(Eval("return copy.gameObject.name .. ' ' .. tostring(copy == input) .. ' ' .. copy.text .. ' '"
                   " .. copy.characterLimit .. ' ' .. tostring(copy.interactable)"),
              "Field false abcd 4 false");
    EXPECT_EQ(Eval("return copy.textComponent == copy.transform:Find('Label'):GetComponent(VantoEngine.UI.Text)"),
              "true");
    EXPECT_EQ(Eval("return copy.textComponent.text"), "abcd");
    EXPECT_EQ(Eval("return tostring(copy.gameObject.activeSelf) .. ' ' .. "
                   "tostring(copy:GetComponent(VantoEngine.UI.Image).enabled)"),
              "false false");
    // World position kept under the new parent; without the flag the local values are kept.
    EXPECT_EQ(Eval("return copy.transform.position == field.transform.position"), "true");
    EXPECT_EQ(Eval("return VantoEngine.Object.Instantiate(field, other.transform).transform.localPosition"
                   " == field.transform.localPosition"),
              "true");
    // A copied component that references something outside the copy keeps the original.
    Run("slider = VantoEngine.GameObject.New('Slider', VantoEngine.RectTransform, VantoEngine.UI.Slider)\n"
        "fill = VantoEngine.GameObject.New('Fill', VantoEngine.RectTransform)\n"
        "s = slider:GetComponent(VantoEngine.UI.Slider); s.fillRect = fill.transform; s.maxValue = 10; s.value = 4\n"
        "s2 = VantoEngine.Object.Instantiate(s)");
    EXPECT_EQ(Eval("return tostring(s2.fillRect == fill.transform) .. ' ' .. s2.value .. ' ' .. s2.maxValue"),
              "true 4.0 10.0");
    EXPECT_NE(Eval("return VantoEngine.Object.Instantiate(nil)").find("you want to instantiate is null"),
              std::string::npos);
    // A copy made into the original itself holds one copy of what the original held before.
    EXPECT_EQ(Eval("local inner = VantoEngine.Object.Instantiate(field, field.transform)\n"
                   "return field.transform.childCount .. ' ' .. inner.transform.childCount"),
              "2 1");
}

// The framework's own UI components come along in a copy with their settings; a kind that cannot be
// copied is left out with a warning and the rest of the copy is whole.
TEST_F(UIBuildScriptTest, FrameworkComponentsAreCopiedWithTheirSettings) {
    struct Case {
        const char* type;
        const char* set;    // on `c`, the original component
        const char* check;  // on `k`, the copy's
    } cases[] = {
        {"CircleOutline", "c.circleCount = 3; c.effectDistance = VantoEngine.Vector2.New(2, 4)",
         "k.circleCount == 3 and k.effectDistance == VantoEngine.Vector2.New(2, 4)"},
        {"UIPolygon", "c.sides = 6; c.color = VantoEngine.Color.New(1, 0, 0, 1)",
         "k.sides == 6 and k.color == VantoEngine.Color.New(1, 0, 0, 1)"},
        {"App.UI.VHScrollRect", "c.isVertical = true; c.horizontal = false", "k.isVertical and not k.horizontal"},
        {"App.UI.ScrollPage", "c:Init(7, 0.5)", "k.smooting == 7 and k.sensitivity == 0.5"},
        {"MaskImage", "c.color = VantoEngine.Color.New(0, 0, 1, 1)", "k.color == VantoEngine.Color.New(0, 0, 1, 1)"},
        {"App.UI.UIShake", "c.nShakeX = 0.5", "k.nShakeX == 0.5"},
        {"MaskHole", "c.enabled = false", "not k.enabled"},
        {"Nail", "c.m_Radius = 0.25", "k.m_Radius == 0.25"},
        {"VantoEngine.BoxCollider2D", "c.size = VantoEngine.Vector2.New(3, 4); c.isTrigger = true",
         "k.size == VantoEngine.Vector2.New(3, 4) and k.isTrigger"},
        {"VantoEngine.Rigidbody2D", "c.gravityScale = 0.5", "k.gravityScale == 0.5"},
        {"App.UI.UIEmojiText", "c.text = 'see <a href=shop>shop</a>'; c.fontSize = 20",
         "k.text == 'see <a href=shop>shop</a>' and k.fontSize == 20"},
    };
    for (const Case& c : cases) {
        std::string type = c.type;
        EXPECT_EQ(Eval("local go = VantoEngine.GameObject.New('Thing', VantoEngine.RectTransform, VantoEngine.UI.Image)\n"
                       "go.transform:SetParent(root.transform)\n"
                       "local c = go:AddComponent(" + type + ")\n" + c.set + "\n"
                       "local copy = VantoEngine.Object.Instantiate(go, root.transform)\n"
                       "local k = copy:GetComponent(" + type + ")\n"
                       "return k ~= nil and k ~= c and (" + c.check + ")"),
                  "true")
            << type;
    }
    EXPECT_EQ(log_->Count("cannot be copied"), 0);
    // An SDK receiver is no part of a screen; its copy is left out.
    EXPECT_EQ(Eval("local go = VantoEngine.GameObject.New('Store', VantoEngine.RectTransform, VantoEngine.UI.Image)\n"
                   "go:AddComponent(IOSIAPExample)\n"
                   "local copy = VantoEngine.Object.Instantiate(go)\n"
                   "return tostring(copy:GetComponent(IOSIAPExample)) .. ' ' .. "
                   "tostring(copy:GetComponent(VantoEngine.UI.Image) ~= nil)"),
              "nil true");
    EXPECT_EQ(log_->Count("IOSIAPExample on Store cannot be copied; the copy has none", vanto::LogType::Warning), 1);
}

}  // namespace
