// SPDX-License-Identifier: GPL-3.0-or-later
// Frames of busy screens at 1920 x 1080 headless: 700 element cells, each an image with a label; tilted
// falling squares; a label re-fitting its size; and the whole game's screens (the title at two screen
// sizes, the first entry to past results in Arabic).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <cstdint>
#include <unistd.h>

#include "app/automation_driver.h"
#include "app/command_line.h"
#include "app/front_end.h"
#include "app/game_app.h"
#include "platform/draw/compositor.h"
#include "platform/scene/grid_layout.h"
#include "platform/screen/headless_screen.h"
#include "platform/core/heap_tuning.h"
#include "platform/scene/ui_node.h"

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

// Tilted squares, each a sprite with a symbol and a number, falling a little every frame as the title's do.
void BM_RotatedCellsFalling(benchmark::State& state) {
  auto root = std::make_unique<UiNode>("Root");
  root->AddCanvasScaler();
  root->AddCanvas();
  std::vector<UiNode*> squares;
  for (int i = 0; i < 48; ++i) {
    UiNode& square = root->CreateChild("Square_" + std::to_string(i));
    square.SetSize({144, 144});
    square.SetLocalPosition({-1060.0f + 265.0f * static_cast<float>(i % 9), 700.0f - 233.0f * static_cast<float>(i / 9), 0});
    square.localEulerAngles.z = static_cast<float>((i * 7) % 17 - 8);
    square.AddImage("cell_thin").color = kColours[static_cast<std::size_t>(i) % kColours.size()];
    UiNode& symbol = square.CreateChild("Symbol");
    symbol.SetSize({124, 80});
    TextLabel& text = symbol.AddLabel();
    text.text = kSymbols[static_cast<std::size_t>(i) % kSymbols.size()];
    text.fontSize = 56;
    UiNode& number = square.CreateChild("Number");
    number.SetSize({56, 34});
    number.SetLocalPosition({-42, 50, 0});
    number.AddLabel().text = std::to_string(i + 1);
    squares.push_back(&square);
  }
  Compositor compositor(1920, 1080);
  for (auto _ : state) {
    for (UiNode* square : squares) {
      Vector3 p = square->LocalPosition();
      p.y = p.y < -700 ? 700 : p.y - 50.0f / 60;
      square->SetLocalPosition(p);
    }
    compositor.Draw(*root);
  }
}
BENCHMARK(BM_RotatedCellsFalling)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// An auto-sized caption whose text changes every frame, so its size is searched afresh each time.
void BM_LabelRefitting(benchmark::State& state) {
  auto root = std::make_unique<UiNode>("Root");
  root->AddCanvasScaler();
  root->AddCanvas();
  UiNode& caption = root->CreateChild("Caption");
  caption.SetSize({420, 90});
  TextLabel& label = caption.AddLabel();
  label.autoSize = true;
  label.fontSizeMin = 10;
  label.fontSizeMax = 60;
  label.wrap = true;
  constexpr std::array<const char*, 6> kTexts = {"Rutherfordium", "Praseodym", "Darmstadtium", "Wolfram",
                                                 "Unbekannte Elemente", "Molybdän und Technetium"};
  Compositor compositor(1920, 1080);
  std::size_t next = 0;
  int round = 0;
  for (auto _ : state) {
    // A new number each time keeps every text new to the caches, as a changing score is.
    label.text = std::string(kTexts[next]) + " " + std::to_string(++round);
    next = (next + 1) % kTexts.size();
    compositor.Draw(*root);
  }
}
BENCHMARK(BM_LabelRefitting)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The whole game, headless, driven through the automation protocol.
struct Game {
  std::string prefs;
  std::unique_ptr<valence::app::GameApp> app;
  std::unique_ptr<HeadlessScreen> screen;
  std::unique_ptr<valence::app::FrontEnd> frontEnd;
  std::unique_ptr<valence::app::AutomationDriver> driver;

  Game(const std::string& language, int width, int height) {
    static int games = 0;
    prefs = (std::filesystem::temp_directory_path() /
             ("valence_bench_" + std::to_string(getpid()) + "_" + std::to_string(++games) + ".sqlite"))
                .string();
    valence::app::ParseResult parsed = valence::app::ParseCommandLine(
        {"--headless", "--driver", "--seed", "7", "--lang", language, "--prefs", prefs, "--screen",
         std::to_string(width) + "x" + std::to_string(height)});
    std::string error;
    app = valence::app::GameApp::Create(parsed.options, &error);
    if (!app) throw std::runtime_error(error);
    app->Log().SetEchoToStderr(false);
    screen = std::make_unique<HeadlessScreen>(width, height);
    frontEnd = std::make_unique<valence::app::FrontEnd>(*app, *screen);
    driver = std::make_unique<valence::app::AutomationDriver>(*app, 1.0f / 60, nullptr);
    Run(R"({"cmd":"advance","seconds":3})");
  }
  ~Game() {
    driver.reset();
    frontEnd.reset();
    app.reset();
    std::remove(prefs.c_str());
  }
  void Run(const std::string& line) {
    bool quit = false;
    const std::string answer = driver->Handle(line, &quit);
    if (answer.find("\"ok\":true") == std::string::npos) throw std::runtime_error(line + " -> " + answer);
  }
  void Tap(const std::string& name) {
    Run(R"({"cmd":"tap","name":")" + name + R"("})");
    for (int i = 0; i < 600 && (i < 2 || !app->Game().canClickButtons); ++i) Step();
  }
  void Step() {
    app->Frame(1.0f / 60);
    frontEnd->DrawFrame();
  }
};

// The title with its falling squares at the phone-like 2340 x 1080 and at 1920 x 1080.
void BM_TitleScreen(benchmark::State& state) {
  Game game("English", static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) game.Step();
}
BENCHMARK(BM_TitleScreen)->Args({1920, 1080})->Args({2340, 1080})->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The floor under any whole frame: clearing 1920x1080 pixels and copying them out, as the window does.
void BM_ClearAndCopyFloor(benchmark::State& state) {
  valence::platform::Compositor frame(1920, 1080);
  UiNode root("Root");
  root.AddCanvasScaler();
  root.AddCanvas();
  const std::size_t bytes = static_cast<std::size_t>(frame.Stride()) * static_cast<std::size_t>(frame.Height());
  std::vector<std::uint8_t> window(bytes);
  for (auto _ : state) {
    frame.SetBackground({0.94f, 0.95f, 0.96f, 1});  // the whole frame again
    frame.Draw(root);
    std::copy(frame.Pixels(), frame.Pixels() + bytes, window.begin());
    benchmark::DoNotOptimize(window.data());
  }
}
BENCHMARK(BM_ClearAndCopyFloor)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Share of each frame painted again, and of pixels that really change, on the title and the menus the
// falling squares move behind (not a timing: counters only, one iteration).
void BM_RepaintedShare(benchmark::State& state) {
  Game game("English", 1920, 1080);
  const valence::platform::Compositor& frame = game.frontEnd->Compositor();
  const std::size_t bytes = static_cast<std::size_t>(frame.Stride()) * static_cast<std::size_t>(frame.Height());
  std::vector<std::uint8_t> last(frame.Pixels(), frame.Pixels() + bytes);
  double painted = 0, changed = 0, frames = 0;
  const auto measure = [&](int count) {
    for (int i = 0; i < count; ++i) {
      game.Step();
      for (const valence::platform::PixelBox& b : frame.DamagedBoxes()) painted += static_cast<double>(b.width) * b.height;
      const auto* words = reinterpret_cast<const std::uint32_t*>(frame.Pixels());
      const auto* was = reinterpret_cast<const std::uint32_t*>(last.data());
      for (std::size_t k = 0; k < bytes / 4; ++k) changed += words[k] != was[k] ? 1 : 0;
      std::copy(frame.Pixels(), frame.Pixels() + bytes, last.begin());
      ++frames;
    }
  };
  double titlePainted = 0, titleFrames = 0;
  for (auto _ : state) {
    measure(120);
    titlePainted = painted;
    titleFrames = frames;
    for (const char* button : {"m1_Start_Button", "m2_Next_Button", "m2_Select_Button", "m3_Select_Button"}) {
      game.Tap(button);
      measure(120);
    }
  }
  const double frameArea = static_cast<double>(frame.Width()) * frame.Height();
  state.counters["repaintedPct"] = 100 * painted / (frameArea * frames);
  state.counters["changedPct"] = 100 * changed / (frameArea * frames);
  state.counters["titleRepaintedPct"] = 100 * titlePainted / (frameArea * titleFrames);
}
BENCHMARK(BM_RepaintedShare)->Unit(benchmark::kMillisecond)->Iterations(1);

// The first frames of past results in Arabic, reached from the format menu: the worst frame of a player's
// first visit (one iteration is a whole fresh game, the timed part the entry's first second).
void BM_FirstEntryToPastResultsArabic(benchmark::State& state) {
  double worstMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      Game game("Arabic", 1920, 1080);
      game.Tap("m1_Start_Button");
      state.ResumeTiming();
      game.Run(R"({"cmd":"tap","name":"pastResultsButton"})");
      for (int i = 0; i < 60; ++i) {
        const auto start = std::chrono::steady_clock::now();
        game.Step();
        worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      }
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.counters["worstFrameMs"] = worstMs;
}
BENCHMARK(BM_FirstEntryToPastResultsArabic)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  valence::platform::ReturnLargeBlocksOnFree();  // as the game does
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
