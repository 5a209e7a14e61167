// Object templates: building the tree with its rectangles, active flags and components.
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "vanto/assets/AssetBundle.h"
#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/assets/Sprite.h"

namespace {

using namespace vanto;

// Records what its factory set and what it saw in Awake.
class Probe : public Behaviour {
  public:
    std::string label;
    float weight = 0;
    std::shared_ptr<Sprite> sprite;
    // The marker tells an Awake that never ran from one that ran before the label was set, which
    // would leave an empty string.
    std::string labelAtAwake = "<no awake>";
    bool siblingFoundAtAwake = false;
    // Shared by every Probe and kept between tests, so SetUp has to clear it.
    static inline std::vector<std::string> awakeOrder;

  protected:
    // Copies the label as it stands at this moment, so a later check can tell whether the factory
    // had finished before Awake ran.
    void Awake() override {
        labelAtAwake = label;
        awakeOrder.push_back(gameObject()->name());
    }
};

// Each node covers one rule: rectangles given or left out, an inactive object, a component type
// nobody registered, a nested sprite reference, and a plain transform under a rectangle parent.
const char* kTemplate = R"({
  "name": "Dialog",
  "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0], "pivot": [0.5, 0.5]},
  "components": [{"type": "Probe", "label": "root", "weight": 2.5}],
  "children": [
    {"name": "_Root",
     "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [640, 360],
              "anchoredPosition": [10, -20], "pivot": [0, 1]},
     "children": [
       {"name": "_Text_Title", "components": [{"type": "Probe", "label": "title",
                                                "icon": {"$ref": "UI/Common/icon.png"}}]},
       {"name": "_PitchOn", "active": false, "components": [{"type": "Probe", "label": "hidden"}]},
       {"name": "Mystery", "components": [{"type": "NoSuchComponent"}]}
     ]},
    {"name": "World", "transform": {"position": [1, 2, 3], "scale": [2, 2, 2]}}
  ]
})";

// The component registry is global, so Probe is registered for each test and removed again before
// the engine fixture is torn down.
class TemplateTest : public zelua_test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Probe::awakeOrder.clear();
        ComponentRegistry::Register("Probe",
                                    [](GameObject& go, const TemplateFields& f, const TemplateContext& ctx) {
                                        // The component is attached before its fields are filled
                                        // in. This works only because Awake waits until the
                                        // factory has returned; otherwise labelAtAwake would be
                                        // empty.
                                        auto* p = go.AddComponent<Probe>();
                                        p->label = f.GetString("label");
                                        p->weight = f.GetFloat("weight");
                                        p->sprite = ctx.ResolveSprite(f, "icon");
                                    });
    }
    void TearDown() override {
        ComponentRegistry::Unregister("Probe");
        EngineTest::TearDown();
    }
};

TEST_F(TemplateTest, BuildsTheTreeWithRectanglesFlagsAndComponents) {
    auto tpl = GameObjectTemplate::Parse("Assets/AssetsPackage/UI/Dialog.prefab", kTemplate).value_or(nullptr);
    ASSERT_TRUE(tpl);
    // References are collected from the parsed text alone, before anything is instantiated, and
    // include those on nested children.
    EXPECT_EQ(tpl->References(), (std::vector<std::string>{"UI/Common/icon.png"}));

    auto icon = Sprite::Create(std::make_shared<Texture2D>("icon", PixelImage{1, 1, {1, 2, 3, 4}}));
    std::vector<std::string> asked;
    // The resolver records each path it is asked for and answers only sprite requests, so a
    // request with another asset type would leave the probe's sprite empty.
    GameObject* root =
        tpl->Instantiate(nullptr, [&](const std::string& path, AssetType type) -> std::shared_ptr<Asset> {
            asked.push_back(path);
            return type == AssetType::Sprite ? icon : nullptr;
        });
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name(), "Dialog");
    EXPECT_TRUE(root->activeSelf());
    ASSERT_TRUE(root->rectTransform());
    EXPECT_EQ(root->rectTransform()->anchorMax(), (Vector2{1, 1}));

    // Paths given to Find start below the object itself, so the root's own name, Dialog, does not
    // appear in them.
    Transform* inner = root->transform()->Find("_Root");
    ASSERT_TRUE(inner && inner->isRect());
    // The cast is valid only because the assertion above has confirmed isRect().
    auto* rt = static_cast<RectTransform*>(inner);
    EXPECT_EQ(rt->sizeDelta(), (Vector2{640, 360}));
    EXPECT_EQ(rt->anchoredPosition(), (Vector2{10, -20}));
    EXPECT_EQ(rt->pivot(), (Vector2{0, 1}));

    // A child without its own layout takes a rectangle under a rectangle parent.
    Transform* title = root->transform()->Find("_Root/_Text_Title");
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->isRect());
    auto* probe = title->gameObject()->GetComponent<Probe>();
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->sprite, icon);
    // Only the title has an icon field. The root and hidden probes run the same factory, yet cause
    // no request for a path.
    EXPECT_EQ(asked, (std::vector<std::string>{"UI/Common/icon.png"}));

    // Awake ran once the fields were set, in tree order, and not on the inactive object.
    EXPECT_EQ(root->GetComponent<Probe>()->labelAtAwake, "root");
    EXPECT_FLOAT_EQ(root->GetComponent<Probe>()->weight, 2.5f);
    EXPECT_EQ(probe->labelAtAwake, "title");
    Transform* hidden = root->transform()->Find("_Root/_PitchOn");
    ASSERT_TRUE(hidden);
    EXPECT_FALSE(hidden->gameObject()->activeSelf());
    // The component exists on the inactive object and can be found; only its Awake has not run.
    EXPECT_EQ(hidden->gameObject()->GetComponent<Probe>()->labelAtAwake, "<no awake>");
    EXPECT_EQ(Probe::awakeOrder, (std::vector<std::string>{"Dialog", "_Text_Title"}));

    // The unknown type was skipped with a warning; the object is still there.
    EXPECT_TRUE(root->transform()->Find("_Root/Mystery"));
    EXPECT_EQ(log_->Count("unknown component type NoSuchComponent on Mystery", LogType::Warning), 1);

    Transform* world = root->transform()->Find("World");
    ASSERT_TRUE(world);
    // An explicit "transform" block wins over the rule that children of a rectangle get one, so
    // World keeps a plain transform with a 3D position and scale.
    EXPECT_FALSE(world->isRect());
    EXPECT_EQ(world->localPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(world->localScale(), (Vector3{2, 2, 2}));
}

TEST_F(TemplateTest, InstancesAreIndependentAndGoUnderTheParent) {
    auto tpl = GameObjectTemplate::Parse("t", R"({"name": "Item", "active": false, "rect": {}})").value_or(nullptr);
    ASSERT_TRUE(tpl);
    GameObject* holder = GameObject::CreateUI("Holder");
    // Instantiating twice from one template must give two separate objects, both attached to the
    // given parent.
    GameObject* a = tpl->Instantiate(holder->transform());
    GameObject* b = tpl->Instantiate(holder->transform());
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(holder->transform()->childCount(), 2);
    EXPECT_EQ(a->transform()->parent(), holder->transform());
    EXPECT_FALSE(a->activeSelf());  // the root's own flag

    // A destroyed template builds nothing.
    Object::DestroyImmediate(tpl.get());
    // The shared pointer still owns the template's memory after DestroyImmediate, so the call is
    // valid and returns null.
    EXPECT_FALSE(tpl->Instantiate());
}

TEST_F(TemplateTest, MalformedTemplatesAreRefused) {
    const char* cases[] = {
        "",
        "[]",
        "{",
        R"({"name": 3})",
        R"({"active": "yes"})",
        R"({"components": [{"label": "no type"}]})",
        R"({"children": [{"name": "a", "children": [7]}]})",
        R"({"rect": [0, 0]})",
    };
    // Parsing and canonicalizing must refuse the same texts. The cases include wrong value types,
    // a component without a type, and a bad child two levels down, so checking has to reach the
    // whole tree.
    for (const char* text : cases) {
        auto parsed = GameObjectTemplate::Parse("t", text);
        EXPECT_FALSE(parsed) << text;
        EXPECT_FALSE(parsed.reason().empty()) << text;
        EXPECT_FALSE(GameObjectTemplate::Canonicalize(text)) << text;
    }
}

TEST_F(TemplateTest, CanonicalFormIsStableAndLoadsFromABundle) {
    // Canonicalize returns the bytes that go into a bundle. The source text is spread over many
    // lines, while the result holds no newline.
    auto a = GameObjectTemplate::Canonicalize(kTemplate);
    ASSERT_TRUE(a);
    std::string compact(a->begin(), a->end());
    EXPECT_EQ(compact.find('\n'), std::string::npos);
    auto again = GameObjectTemplate::Canonicalize(compact);
    ASSERT_TRUE(again);
    // Running the canonical text through again must change nothing, so equal templates keep giving
    // equal bundle bytes.
    EXPECT_EQ(*again, *a);  // a fixed point

    BundleWriter w;
    w.Add("Assets/AssetsPackage/UI/Dialog.prefab", AssetType::Template, *a);
    auto bundle = AssetBundle::LoadFromMemory(w.ToBytes()).value_or(nullptr);
    ASSERT_TRUE(bundle);
    auto tpl =
        bundle->LoadAsset<GameObjectTemplate>("Assets/AssetsPackage/UI/Dialog.prefab", AssetType::Template);
    ASSERT_TRUE(tpl);
    // Instantiate without a resolver falls back on the default one, which is static and outlives a
    // single test. Clearing it makes the icon reference certain to stay unresolved.
    GameObjectTemplate::SetDefaultResolver(nullptr);
    GameObject* root = tpl->Instantiate();
    ASSERT_TRUE(root);
    // An unresolved reference does not stop the build: the object that holds it is still created
    // in its place.
    EXPECT_TRUE(root->transform()->Find("_Root/_Text_Title"));
    // No resolver: the reference is a warning and the field stays empty.
    EXPECT_EQ(log_->Count("no resolver for UI/Common/icon.png", LogType::Warning), 1);
}

}  // namespace
