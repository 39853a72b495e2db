// Frames per second of a 720x1280 frame showing N dominoes on a track (with a UI panel on
// top), drawn the instanced way beside the same frame drawn one draw call per object. As in
// the game, every domino casts a blob shadow, the camera asks for a depth texture (which
// nothing reads), and the track is two ribbons (track and kerb) 5,000 units long, sampled
// every 2 units on straights and densely on its bends, most of it out of view.
// Needs a display: run it under `xvfb-run -a` for Mesa's software renderer (for the two-core
// figure: `LP_NUM_THREADS=2 taskset -c 0,1 xvfb-run -a ...`). msaa:-1 is the renderer's
// automatic choice (none on a software rasteriser). Counters:
// fps and draw calls of each way, and the ratio of their frame times (per-object /
// instanced); the ceilings of the same window measured just before (bench/ceiling.h), and
// fill_ratio = fps / fill_fps. The draw calls of the instanced way should not grow with N.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "ceiling.h"
#include "engine/runtime/engine.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/scene/camera.h"
#include "engine/scene/renderers.h"
#include "engine/ui/ui.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace engine;
constexpr int kW = 720, kH = 1280;

void BuildScene(Scene& scene, int dominoes) {
  scene.Load([&](Scene& s) {
    GameObject& cam = s.CreateGameObject("Camera");
    Vec3 eye{0, 24, -14};
    cam.transform().SetPosition(eye);
    cam.transform().SetRotation(LookRotation(Vec3(0, 0, 22) - eye));
    auto& camera = cam.AddComponent<Camera>();
    camera.farClipPlane = 300;
    camera.depthTextureMode = DepthTextureMode::Depth;
    s.CreateGameObject("Light").AddComponent<DirectionalLight>();
    auto& ground = s.CreateGameObject("Ground").AddComponent<MeshRenderer>();
    ground.mesh = MeshKind::Plane;
    ground.size = {200, 1, 200};
    // Straight for 100 units, then a bend of radius 30 every 300 units, swinging left and right.
    std::vector<Vec3> line;
    Vec3 p{0, 0, -5}, dir{0, 0, 1};
    while (line.size() < 20000 && p.z < 5000) {
      const float along = p.z + 5;
      const bool bend = std::fmod(along, 300.0f) > 100 && std::fmod(along, 300.0f) < 100 + 30 * 0.6f;
      const float step = bend ? 0.5f : 2.0f;
      if (bend) {
        const float turn = (static_cast<int>(along / 300) % 2 ? 1.0f : -1.0f) * step / 30;
        dir = glm::normalize(Vec3{dir.x * std::cos(turn) - dir.z * std::sin(turn), 0, dir.x * std::sin(turn) + dir.z * std::cos(turn)});
      }
      line.push_back(p);
      p += dir * step;
    }
    for (float width : {21.2f, 20.0f}) {
      auto& track = s.CreateGameObject("Track").AddComponent<MeshRenderer>();
      track.mesh = MeshKind::Ribbon;
      track.ribbonWidth = width;
      const float lift = width > 21 ? 0.01f : 0.02f;
      for (const Vec3& v : line) track.ribbonPoints.push_back(v + Vec3{0, lift, 0});
    }
    // A grid of standing dominoes filling the visible part of the track.
    const int cols = std::max(1, static_cast<int>(std::sqrt(dominoes / 2.5)));
    const int rows = (dominoes + cols - 1) / cols;
    for (int i = 0; i < dominoes; ++i) {
      int c = i % cols, r = i / cols;
      GameObject& d = s.CreateGameObject("Domino");
      d.transform().SetPosition({(static_cast<float>(c) / cols - 0.5f) * 18, 1, 2 + 40.0f * static_cast<float>(r) / rows});
      auto& mr = d.AddComponent<MeshRenderer>();
      mr.size = {0.5f, 1, 0.12f};
      mr.blobShadow = true;
      mr.material().color = Color::Lerp({1, 0.3f, 0.3f}, {0.3f, 0.5f, 1}, static_cast<float>(i % 17) / 16);
    }
    GameObject& canvas = s.CreateGameObject("Canvas");
    canvas.AddComponent<ui::Canvas>();
    GameObject& panel = s.CreateGameObject("Panel", &canvas.transform());
    panel.AddComponent<ui::RectTransform>().Place({0.5f, 1}, {0, -60}, {900, 220});
    auto& img = panel.AddComponent<ui::Image>();
    img.shape = ui::ImageShape::RoundedRectangle;
    GameObject& title = s.CreateGameObject("Title", &panel.transform());
    title.AddComponent<ui::Text>().text = "Level 1";
    auto& t = title.GetComponent<ui::Text>()->color;
    t = {0.1f, 0.1f, 0.2f, 1};
  });
}

double Frame(Scene& scene, render::Renderer& renderer, render::Window& window) {
  const auto t0 = Clock::now();
  scene.Step(1.0f / 60.0f);
  renderer.RenderToWindow(scene, kW, kH, 0, 0, kW, kH);
  window.SwapBuffers();
  glFinish();  // the software renderer works asynchronously; count the whole frame
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_RenderDominoes(benchmark::State& state) {
  const int dominoes = static_cast<int>(state.range(0));
  const int samples = static_cast<int>(state.range(1));
  ResetEngineStatics();
  Log::ClearSinks();
  Screen::SetSize(kW, kH);
  render::WindowOptions wo;
  wo.width = kW;
  wo.height = kH;
  wo.visible = false;
  wo.vsync = false;
  Log::ResetSinks();
  auto window = render::Window::Open(wo);
  Log::ClearSinks();
  if (!window) {
    Log::ResetSinks();
    state.SkipWithError("no display (run under xvfb-run -a)");
    return;
  }
  const bench_gl::Ceilings ceilings = bench_gl::MeasureCeilings(kW, kH, [&] { window->SwapBuffers(); });
  {
    render::RenderSettings rs;
    rs.samples = samples;
    render::Renderer renderer(rs);
    Scene scene;
    BuildScene(scene, dominoes);
    for (int i = 0; i < 3; ++i) Frame(scene, renderer, *window);  // warm caches and glyphs
    double instancedS = 0, perObjectS = 0;
    int instancedCalls = 0, perObjectCalls = 0, culled = 0;
    for (auto _ : state) {
      renderer.settings().instancing = true;
      instancedS += Frame(scene, renderer, *window);
      instancedCalls = renderer.stats().drawCalls;
      culled = renderer.stats().culled;
      renderer.settings().instancing = false;
      perObjectS += Frame(scene, renderer, *window);
      perObjectCalls = renderer.stats().drawCalls;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["fps"] = n / instancedS;
    state.counters["draw_calls"] = instancedCalls;
    state.counters["fps_per_object_peer"] = n / perObjectS;
    state.counters["draw_calls_peer"] = perObjectCalls;
    state.counters["ratio"] = perObjectS / instancedS;
    state.counters["culled"] = culled;
    state.counters["clear_fps"] = ceilings.clearFps;
    state.counters["fill_fps"] = ceilings.fillFps;
    state.counters["fill_ratio"] = n / instancedS / ceilings.fillFps;
    state.counters["depth_texture_made"] = renderer.depthTexture() != 0;  // read only after the frames
  }
  window.reset();
  Log::ResetSinks();
}
BENCHMARK(BM_RenderDominoes)
    ->ArgNames({"dominoes", "msaa"})
    ->Args({100, -1})
    ->Args({1000, -1})
    ->Args({3000, -1})
    ->Args({1000, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
