// One frame of a busy screen: 700 element cells, each an image with a label, at 1920 x 1080 headless.

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

#include "platform/compositor.h"
#include "platform/grid_layout.h"
#include "platform/ui_node.h"

namespace {

using namespace valence::platform;

constexpr int kCells = 700;
constexpr std::array<const char*, 10> kSymbols = {"H", "He", "Li", "Be", "B", "C", "N", "O", "F", "Ne"};
constexpr std::array<Color, 5> kColours = {{{0.99f, 0.82f, 0.55f, 1},
                                            {0.62f, 0.84f, 0.96f, 1},
                                            {0.80f, 0.93f, 0.62f, 1},
                                            {0.96f, 0.70f, 0.76f, 1},
                                            {0.85f, 0.78f, 0.96f, 1}}};

struct Scene {
  std::unique_ptr<UiNode> root = std::make_unique<UiNode>("Root");
  std::array<TextLabel*, kCells> labels{};
  UiNode* grid = nullptr;
  Compositor compositor{1920, 1080};

  Scene() {
    root->AddCanvasScaler();
    root->AddCanvas();
    grid = &root->CreateChild("Grid");
    grid->Stretch();
    GridLayout& layout = grid->AddGridLayout();
    layout.columns = 35;
    layout.cellSize = {50, 50};
    layout.spacing = {4.5f, 3};
    layout.padding = {12, 12, 0, 0};
    for (int i = 0; i < kCells; ++i) {
      UiNode& cell = grid->CreateChild("Cell_" + std::to_string(i));
      cell.AddImage(i % 7 == 0 ? "cell_thick" : "cell_thin").color = kColours[static_cast<std::size_t>(i) % kColours.size()];
      TextLabel& label = cell.AddLabel();
      label.text = std::string("<size=60%>") + std::to_string(i + 1) + "</size>\n" + kSymbols[static_cast<std::size_t>(i) % kSymbols.size()];
      label.fontSize = 20;
      labels[static_cast<std::size_t>(i)] = &label;
    }
    compositor.Draw(*root);
  }
};

void BM_UnchangedFrame(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.compositor.Draw(*scene.root);
  state.counters["textRenders"] = static_cast<double>(scene.compositor.TextRenderCount());
}
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FiftyLabelsChanging(benchmark::State& state) {
  Scene scene;
  std::size_t next = 0;
  int counter = 0;
  for (auto _ : state) {
    for (int i = 0; i < 50; ++i) {
      scene.labels[next]->text = std::to_string(++counter);
      next = (next + 1) % kCells;
    }
    scene.compositor.Draw(*scene.root);
  }
}
BENCHMARK(BM_FiftyLabelsChanging)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The whole table zooming: every cell changes its pixel size every frame.
void BM_ScaleAnimation(benchmark::State& state) {
  Scene scene;
  float scale = 1;
  for (auto _ : state) {
    scale = scale >= 1.5f ? 1 : scale + 0.01f;
    scene.grid->localScale = {scale, scale, 1};
    scene.compositor.Draw(*scene.root);
  }
}
BENCHMARK(BM_ScaleAnimation)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
