// The canvases' per-frame pass: an unchanged frame visits no graphic, and every kind of change still
// reaches the graphics it moves in the next frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/EngineFixture.h"
#include "support/UIScene.h"
#include "vanto/ui/Graphic.h"

namespace {

using namespace vanto;
using namespace vanto::ui;

// A graphic that counts how often the pass asks whether its mesh is out of date: the last question of
// the rebuild check, reached for every active graphic the pass looks at and finds clean.
struct ProbeGraphic : Graphic {
    static inline int asked = 0;

  protected:
    bool MeshOutdated() const override {
        ++asked;
        return false;
    }
};

class CanvasPassTest : public zelua_test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        canvas_ = zelua_test::MakeCanvas(200, 100);
        // A panel stretched over the canvas with a stretched child, and a row of fixed-size probes.
        panel_ = Stretched(canvas_, "Panel");
        inner_ = Stretched(panel_, "Inner")->AddComponent<ProbeGraphic>();
        for (int i = 0; i < 20; ++i)
            fixed_.push_back(zelua_test::MakeChild(panel_, "P" + std::to_string(i), {5, 5}, {i * 6.0f - 60, 0})
                                 ->AddComponent<ProbeGraphic>());
        Frames(3);
        ProbeGraphic::asked = 0;
    }

    static GameObject* Stretched(GameObject* parent, const std::string& name) {
        GameObject* go = zelua_test::MakeChild(parent, name, {0, 0});
        go->rectTransform()->set_anchorMin({0, 0});
        go->rectTransform()->set_anchorMax({1, 1});
        return go;
    }

    GameObject* canvas_ = nullptr;
    GameObject* panel_ = nullptr;
    ProbeGraphic* inner_ = nullptr;
    std::vector<ProbeGraphic*> fixed_;
};

TEST_F(CanvasPassTest, UnchangedFramesVisitNoGraphic) {
    Frames(20);
    EXPECT_EQ(ProbeGraphic::asked, 0);
    EXPECT_EQ(inner_->rebuildCount(), 1);
    for (ProbeGraphic* g : fixed_) EXPECT_EQ(g->rebuildCount(), 1);
}

TEST_F(CanvasPassTest, EachChangeRebuildsWhatItMovesAndTheFramesAfterItAreQuietAgain) {
    struct Case {
        std::string kind;
        std::function<void()> change;
        std::vector<ProbeGraphic*> rebuilt;
    };
    const std::vector<Case> cases = {
        {"colour of one graphic", [&] { fixed_[3]->set_color({1, 0, 0, 1}); }, {fixed_[3]}},
        {"size of the parent", [&] { panel_->rectTransform()->set_anchorMax({0.5f, 1}); }, {inner_}},
        {"screen size alone", [] { Screen::SetResolution(260, 100); }, {inner_}},
        {"canvas scale", [&] { canvas_->GetComponent<Canvas>()->set_scaleFactor(2); }, {inner_, fixed_[0], fixed_[19]}},
        {"graphic enabled again", [&] {
             fixed_[7]->set_enabled(false);
             fixed_[7]->set_enabled(true);
         }, {fixed_[7]}},
    };
    for (const Case& c : cases) {
        std::vector<int> before;
        for (ProbeGraphic* g : c.rebuilt) before.push_back(g->rebuildCount());
        const int untouched = fixed_[12]->rebuildCount();
        c.change();
        Frames(1);
        for (size_t i = 0; i < c.rebuilt.size(); ++i)
            EXPECT_EQ(c.rebuilt[i]->rebuildCount(), before[i] + 1) << c.kind << ", graphic " << i;
        if (c.kind != "canvas scale") EXPECT_EQ(fixed_[12]->rebuildCount(), untouched) << c.kind;
        Frames(2);
        ProbeGraphic::asked = 0;
        Frames(10);
        EXPECT_EQ(ProbeGraphic::asked, 0) << "frames after " << c.kind;
    }
}

}  // namespace
