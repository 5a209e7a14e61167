// The cost of layout in a frame: a 1080x2400 screen with a list of 100 labelled rows gliding in a
// scroll view (so every frame has a change), stacked by a vertical layout with its content sized to
// fit, against the same rows placed by hand. Both run whole engine frames (update, late update,
// canvases' mesh rebuild); the ratio printed at the end is the layout's share.
//   vanto_layout_bench [benchmark flags]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "RatioReporter.h"
#include "vanto/core/Application.h"
#include "vanto/core/Engine.h"
#include "vanto/ui/Graphic.h"
#include "vanto/ui/Layout.h"
#include "vanto/ui/ScrollRect.h"

namespace {

using namespace vanto;
using namespace vanto::ui;

constexpr int kRows = 100;

GameObject* Node(GameObject* parent, const std::string& name, Vector2 size, Vector2 at = {}) {
    GameObject* go = GameObject::CreateUI(name);
    go->transform()->SetParent(parent->transform());
    go->rectTransform()->set_sizeDelta(size);
    go->rectTransform()->set_anchoredPosition(at);
    return go;
}

struct ListScene {
    std::unique_ptr<Engine> engine;
    ScrollRect* scroll = nullptr;

    explicit ListScene(bool laidOut) {
        auto dir = std::filesystem::temp_directory_path() / "vanto-layout-bench";
        Application::set_writablePath((dir / "persistent").string());
        Application::set_packagedPath((dir / "streaming").string());
        engine = std::make_unique<Engine>();
        Screen::SetResolution(1080, 2400);
        GameObject* root = GameObject::CreateUI("Canvas");
        root->AddComponent<Canvas>();
        GameObject* view = Node(root, "View", {900, 1600});
        view->AddComponent<Image>();
        scroll = view->AddComponent<ScrollRect>();
        scroll->set_horizontal(false);
        scroll->set_movementType(ScrollRect::MovementType::Unrestricted);
        scroll->set_decelerationRate(1);  // glides on at one speed
        GameObject* content = Node(view, "Content", {900, kRows * 120.0f});
        RectTransform* c = content->rectTransform();
        c->set_anchorMin({0.5f, 1});
        c->set_anchorMax({0.5f, 1});
        c->set_pivot({0.5f, 1});
        scroll->set_content(c);
        if (laidOut) {
            auto* list = content->AddComponent<VerticalLayout>();
            list->SetPadding(20, 20, 10, 10);
            list->set_spacing(20);
            list->set_expandChildHeight(false);
            content->AddComponent<SizeFitter>()->set_heightFit(SizeFitter::Fit::Preferred);
        }
        for (int i = 0; i < kRows; ++i) {
            GameObject* row = Node(content, "Row" + std::to_string(i), {860, 100}, {0, -60.0f - 120.0f * i});
            row->rectTransform()->set_anchorMin({0.5f, 1});
            row->rectTransform()->set_anchorMax({0.5f, 1});
            row->AddComponent<Image>();
            if (laidOut) row->AddComponent<LayoutSize>()->set_preferredHeight(100);
            GameObject* label = Node(row, "Text", {800, 100});
            auto* text = label->AddComponent<Text>();
            text->set_text("Row " + std::to_string(i));
            text->set_fontSize(44);
        }
        engine->Step(2);
        scroll->set_velocity({0, 300});
    }
};

void Frames(benchmark::State& state, bool laidOut) {
    ListScene scene(laidOut);
    for (auto _ : state) scene.engine->Step(1);
    state.counters["velocity"] = scene.scroll->velocity().y;  // still gliding: every frame had a change
}

void BM_FrameListPlacedByHand(benchmark::State& state) {
    Frames(state, false);
}
void BM_FrameListLaidOut(benchmark::State& state) {
    Frames(state, true);
}
BENCHMARK(BM_FrameListPlacedByHand)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FrameListLaidOut)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    zbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double byHand = reporter.times["BM_FrameListPlacedByHand/real_time"],
                 laidOut = reporter.times["BM_FrameListLaidOut/real_time"];
    if (byHand > 0 && laidOut > 0)
        std::printf("a frame of a gliding %d-row list: laid out %.1f us, placed by hand %.1f us: %.2fx\n", kRows,
                    laidOut, byHand, laidOut / byHand);
    benchmark::Shutdown();
    return 0;
}
