#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <memory>

#include "engine/runtime/engine.h"
#include "engine/render/app.h"
#include "engine/render/font.h"
#include "engine/render/gl.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/ribbon_ground.h"
#include "engine/render/window.h"
#include "engine/scene/camera.h"
#include "engine/scene/particles.h"
#include "engine/scene/renderers.h"
#include "engine/ui/ui.h"
#include "gl_display.h"

using namespace engine;
using namespace engine::render;

namespace {

// ---------------------------------------------------------------------------------------
// Headless: text, geometry, view fitting, command line, particles.

TEST(RenderText, DecodesUtf8IncludingTurkishAndMathLetters) {
  struct Case {
    const char* in;
    std::u32string out;
  } cases[] = {
      {"a÷b", U"a\u00F7b"},
      {"İı", U"\u0130\u0131"},
      {"\xE2\x82\xAC", U"\u20AC"},        // three bytes
      {"\xF0\x9F\x98\x80", U"\U0001F600"},  // four bytes
      {"a\xFF" "b", U"a\uFFFDb"},          // invalid lead byte
      {"\xC3", U"\uFFFD"},                // truncated at the end
      {"\xC3" "a", U"\uFFFDa"},           // truncated before an ASCII byte, which survives
      {"\xC0\xAF", U"\uFFFD"},            // overlong encoding of '/'
      {"\xED\xA0\x80", U"\uFFFD"},        // a UTF-16 surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.in;
}

TEST(RenderText, DejaVuHasTheGameGlyphsAndLaysOutLines) {
  Font font;
  ASSERT_TRUE(font.Load()) << "fonts-dejavu-core missing";
  for (char32_t cp : {U'\u00F7', U'\u0131', U'\u0130', U'\u00D7'}) EXPECT_TRUE(font.HasGlyph(cp)) << int(cp);

  TextLayout one = font.Layout("÷2");
  EXPECT_EQ(one.lines, 1);
  EXPECT_EQ(one.quads.size(), 2u);
  EXPECT_GT(one.width, 0.5f);

  // '\n' breaks; wrapping breaks at spaces only where the line would overflow.
  TextLayout two = font.Layout("ab\ncd");
  EXPECT_EQ(two.lines, 2);
  float word = font.MeasureLine("hello");
  EXPECT_EQ(font.Layout("hello hello hello", HAlign::Left, word * 2.5f).lines, 2);
  EXPECT_EQ(font.Layout("hello hello hello", HAlign::Left, 0).lines, 1);
  // A single word wider than the box breaks inside the word rather than overflowing.
  TextLayout narrow = font.Layout("wwwwwwww", HAlign::Left, font.MeasureLine("www"));
  EXPECT_GE(narrow.lines, 3);
  for (const GlyphQuad& q : narrow.quads) EXPECT_LE(q.x1, font.MeasureLine("www") + 0.2f);

  // Centred lines share a centre.
  TextLayout centred = font.Layout("i\nwwww", HAlign::Center);
  ASSERT_EQ(centred.quads.size(), 5u);
  float mid0 = (centred.quads[0].x0 + centred.quads[0].x1) / 2;
  float mid1 = (centred.quads[1].x0 + centred.quads[4].x1) / 2;
  EXPECT_NEAR(mid0, mid1, 0.1f);
}

TEST(RenderText, GlyphsAreBakedWhenFirstLaidOutAndTheirRowsReported) {
  auto atlas = std::make_shared<GlyphAtlas>();
  Font font;
  ASSERT_TRUE(font.Load(Font::kDefaultPath, atlas));
  int y0 = -1, y1 = -1;
  atlas->TakeDirtyRows(y0, y1);  // a new atlas is sent whole once
  EXPECT_EQ(y0, 0);
  EXPECT_EQ(y1, GlyphAtlas::kSize);
  const uint64_t loaded = atlas->version;
  EXPECT_EQ(loaded, 1u);  // nothing baked at load
  atlas->TakeDirtyRows(y0, y1);
  EXPECT_GE(y0, y1);
  const TextLayout first = font.Layout("AB");
  EXPECT_EQ(atlas->version, loaded + 2);
  atlas->TakeDirtyRows(y0, y1);
  ASSERT_LT(y0, y1);
  // The rows hold the glyphs' texels: every quad lies inside them.
  for (const GlyphQuad& q : first.quads) {
    EXPECT_GE(q.v0 * GlyphAtlas::kSize, y0 - 1e-3f);
    EXPECT_LE(q.v1 * GlyphAtlas::kSize, y1 + 1e-3f);
  }
  font.Layout("BA");  // nothing new
  EXPECT_EQ(atlas->version, loaded + 2);
  atlas->TakeDirtyRows(y0, y1);
  EXPECT_GE(y0, y1);
}

TEST(RenderText, MissingFontReportsTheFileAndDrawsNothing) {
  ScopedLogCapture log;
  Font font;
  EXPECT_FALSE(font.Load("/nonexistent/NoSuchFont.ttf"));
  EXPECT_TRUE(log->Contains("/nonexistent/NoSuchFont.ttf"));
  EXPECT_TRUE(font.Layout("12").quads.empty());
  EXPECT_EQ(font.MeasureLine("12"), 0);

  // A file that is not a font is refused the same way.
  std::string junk = std::filesystem::temp_directory_path() / "topple_not_a_font.ttf";
  FILE* f = std::fopen(junk.c_str(), "wb");
  std::fputs("not a font", f);
  std::fclose(f);
  EXPECT_FALSE(font.Load(junk));
  EXPECT_TRUE(log->Contains("topple_not_a_font.ttf"));
  std::remove(junk.c_str());
}

// A bend of radius 20 climbing from y 0 to 2 then a straight, sampled every 0.4 units.
std::vector<Vec3> BendAndStraight() {
  std::vector<Vec3> pts;
  for (int i = 0; i <= 80; ++i) {
    const float a = static_cast<float>(i) / 80 * 1.6f;
    pts.push_back({20 - 20 * std::cos(a), 2.0f * static_cast<float>(i) / 80, 20 * std::sin(a)});
  }
  for (int i = 1; i <= 50; ++i) pts.push_back(pts[80] + Vec3{0.4f * static_cast<float>(i), 0, 0});
  return pts;
}

TEST(RenderMesh, BuiltinMeshesFaceOutwardAndStayInTheirUnitBounds) {
  struct Case {
    const char* name;
    MeshData mesh;
    Vec3 half;
  } cases[] = {
      {"box", MakeBox(), {0.5f, 0.5f, 0.5f}},
      {"rounded", MakeRoundedBox({2, 1, 0.5f}, 0.1f), {1, 0.5f, 0.25f}},
      {"cylinder", MakeCylinder(), {0.5f, 1, 0.5f}},
      {"capsule", MakeCapsule(), {0.5f, 1, 0.5f}},
      {"sphere", MakeSphere(), {0.5f, 0.5f, 0.5f}},
      {"plane", MakePlane(), {0.5f, 0, 0.5f}},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.mesh.indices.empty()) << c.name;
    ASSERT_EQ(c.mesh.indices.size() % 3, 0u) << c.name;
    for (const Vertex& v : c.mesh.vertices)
      for (int k = 0; k < 3; ++k) EXPECT_LE(std::abs(v.position[k]), c.half[k] + 1e-4f) << c.name;
    // Every non-degenerate triangle's winding agrees with its vertex normals.
    for (size_t i = 0; i < c.mesh.indices.size(); i += 3) {
      const Vertex &a = c.mesh.vertices[c.mesh.indices[i]], &b = c.mesh.vertices[c.mesh.indices[i + 1]],
                   &d = c.mesh.vertices[c.mesh.indices[i + 2]];
      Vec3 n = glm::cross(b.position - a.position, d.position - a.position);
      if (glm::length(n) < 1e-7f) continue;
      EXPECT_GT(glm::dot(n, a.normal + b.normal + d.normal), 0) << c.name << " triangle " << i / 3;
    }
  }
}

TEST(RenderMesh, ARibbonInRunsHasTheSameTrianglesEachRunInsideItsSphere) {
  const std::vector<Vec3> line = BendAndStraight();
  for (float thickness : {0.0f, 0.3f}) {
    SCOPED_TRACE(thickness);
    const MeshData whole = MakeRibbon(line, 6, thickness);
    std::vector<MeshChunk> chunks;
    const MeshData runs = MakeRibbon(line, 6, thickness, &chunks, 16);
    ASSERT_EQ(runs.vertices.size(), whole.vertices.size());
    // 130 segments: a top quad each, and with walls two wall quads each and the two end caps.
    EXPECT_EQ(whole.indices.size(), thickness > 0 ? 130u * 3 * 6 + 2 * 6 : 130u * 6);
    auto triangles = [](const MeshData& m) {
      std::vector<std::array<uint32_t, 3>> t;
      for (size_t i = 0; i < m.indices.size(); i += 3) t.push_back({m.indices[i], m.indices[i + 1], m.indices[i + 2]});
      std::sort(t.begin(), t.end());
      return t;
    };
    EXPECT_EQ(triangles(runs), triangles(whole));
    // 130 segments in runs of 16: 9 runs, back to back over the whole index list.
    ASSERT_EQ(chunks.size(), 9u);
    uint32_t next = 0;
    for (const MeshChunk& c : chunks) {
      EXPECT_EQ(c.first, next);
      next += c.count;
      for (uint32_t k = c.first; k < c.first + c.count; ++k)
        EXPECT_LE(glm::length(runs.vertices[runs.indices[k]].position - c.centre), c.radius + 1e-3f);
      EXPECT_LT(c.radius, 12.0f);  // a run is a short piece of the track
    }
    EXPECT_EQ(next, runs.indices.size());
  }
}

TEST(RenderMesh, RibbonFollowsItsPointsAtItsWidth) {
  std::vector<Vec3> pts = {{0, 0, 0}, {0, 0, 5}, {0, 0, 5}, {5, 1, 10}};  // with a repeated point
  MeshData strip = MakeRibbon(pts, 4, 0);
  ASSERT_FALSE(strip.indices.empty());
  for (const Vertex& v : strip.vertices) {
    EXPECT_NEAR(v.normal.y, 1, 1e-5f);
    EXPECT_FALSE(std::isnan(v.position.x));
  }
  // First cross-section: 2 either side of the start, across the path.
  EXPECT_NEAR(strip.vertices[0].position.x, -2, 1e-4f);
  EXPECT_NEAR(strip.vertices[1].position.x, 2, 1e-4f);
  // A slab adds walls hanging below the strip.
  MeshData slab = MakeRibbon(pts, 4, 0.5f);
  float lowest = 0;
  for (const Vertex& v : slab.vertices) lowest = std::min(lowest, v.position.y);
  EXPECT_NEAR(lowest, -0.5f, 1e-4f);
  EXPECT_TRUE(MakeRibbon({{1, 0, 1}}, 4, 0).indices.empty());
}

TEST(RenderGround, RibbonHeightMatchesTheNearestOfEverySegment) {
  const std::vector<Vec3> pts = BendAndStraight();
  const float half = 3;
  RibbonGround ground;
  ground.Build(pts, half);
  EXPECT_EQ(ground.segmentCount(), pts.size() - 1);
  EXPECT_FLOAT_EQ(ground.lowest(), 0);
  int on = 0, off = 0;
  for (float x = -10; x <= 45; x += 0.37f)
    for (float z = -6; z <= 30; z += 0.41f) {
      // The plain search over every segment.
      float best = 1e30f, want = 0;
      for (size_t i = 0; i + 1 < pts.size(); ++i) {
        Vec2 a{pts[i].x, pts[i].z}, ab = Vec2{pts[i + 1].x, pts[i + 1].z} - a;
        float t = std::clamp(glm::dot(Vec2{x, z} - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        float d = glm::length(Vec2{x, z} - (a + ab * t));
        if (d < best) {
          best = d;
          want = glm::mix(pts[i].y, pts[i + 1].y, t);
        }
      }
      float got = -1;
      const bool found = ground.HeightAt(x, z, got);
      ASSERT_EQ(found, best <= half) << x << ", " << z;
      if (found) {
        ASSERT_FLOAT_EQ(got, want) << x << ", " << z;
        ++on;
      } else {
        ++off;
      }
    }
  EXPECT_GT(on, 500);
  EXPECT_GT(off, 500);
}

TEST(RenderGround, DegenerateLinesFindNothingAndNeverFail) {
  RibbonGround g;
  float y = 7;
  g.Build({}, 2);
  EXPECT_FALSE(g.HeightAt(0, 0, y));
  g.Build({{0, 1, 0}}, 2);
  EXPECT_FALSE(g.HeightAt(0, 0, y));
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  g.Build({{0, 1, 0}, {nan, 0, 0}, {0, 1, 4}, {inf, 0, 1e30f}}, 2);
  EXPECT_EQ(g.segmentCount(), 1u);
  EXPECT_TRUE(g.HeightAt(0.5f, 2, y));
  EXPECT_FLOAT_EQ(y, 1);
  EXPECT_FALSE(g.HeightAt(nan, 2, y));
  EXPECT_FALSE(g.HeightAt(1e30f, -1e30f, y));
  g.Build({{-1e30f, 0, 0}, {1e30f, 0, 0}}, 2);  // too long to index: no ground, no crash
  EXPECT_FALSE(g.HeightAt(0, 0, y));
}

TEST(RenderWindow, FitAspectLetterboxesToNineBySixteen) {
  struct Case {
    int w, h;
    ViewRect want;
  } cases[] = {
      {540, 960, {0, 0, 540, 960}},
      {1080, 960, {270, 0, 540, 960}},   // too wide: bars left and right
      {540, 1200, {0, 120, 540, 960}},   // too tall: bars top and bottom
      {1080, 1920, {0, 0, 1080, 1920}},  // HiDPI framebuffer of a 540x960 window
      {0, 0, {0, 0, 0, 0}},              // minimised
  };
  for (const Case& c : cases) {
    ViewRect v = FitAspect(c.w, c.h);
    EXPECT_EQ(v.x, c.want.x) << c.w << "x" << c.h;
    EXPECT_EQ(v.y, c.want.y) << c.w << "x" << c.h;
    EXPECT_EQ(v.width, c.want.width) << c.w << "x" << c.h;
    EXPECT_EQ(v.height, c.want.height) << c.w << "x" << c.h;
  }
}

TEST(RenderApp, ParsesScreenshotAndFrameArguments) {
  RunOptions o;
  const char* good[] = {"topple", "--level", "3", "--screenshot", "out.png", "--frames", "12"};
  std::string err;
  ASSERT_TRUE(ParseRunArgs(7, good, o, &err)) << err;
  EXPECT_EQ(o.screenshotPath, "out.png");
  EXPECT_EQ(o.frames, 12);
  const std::vector<std::vector<const char*>> bad = {
      {"topple", "--frames", "abc"}, {"topple", "--frames", "0"}, {"topple", "--frames", "5x"},
      {"topple", "--frames"},        {"topple", "--screenshot"},
  };
  for (const auto& args : bad) {
    RunOptions b;
    EXPECT_FALSE(ParseRunArgs(static_cast<int>(args.size()), args.data(), b, &err)) << args.back();
    EXPECT_FALSE(err.empty());
  }
}

TEST(RenderApp, StatsLineReportsMeanRateAndTheSlowestPercent) {
  struct Case {
    std::vector<double> frames;
    long long drawCalls;
    const char* want;
  } cases[] = {
      {{}, 0, "frames: 0, mean fps: 0.0, worst 1% frame: 0.0 ms, draw calls: 0"},
      {{0.02, 0.01}, 30, "frames: 2, mean fps: 66.7, worst 1% frame: 20.0 ms, draw calls: 15"},
  };
  for (const Case& c : cases) {
    RunStats s;
    s.frameSeconds = c.frames;
    s.drawCalls = c.drawCalls;
    EXPECT_EQ(s.Line(), c.want);
  }
  // 200 frames: the slowest two are the worst 1%, whatever their order.
  RunStats s;
  s.frameSeconds.assign(200, 0.010);
  s.frameSeconds[17] = 0.040;
  s.frameSeconds[150] = 0.030;
  s.frameSeconds[3] = 0.020;
  EXPECT_NE(s.Line().find("worst 1% frame: 35.0 ms"), std::string::npos) << s.Line();
}

TEST(RenderApp, WithoutDisplayRunsHeadlessAndRefusesToFakeAScreenshot) {
  // Pretend there is no display for this process only.
  std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  ResetEngineStatics();
  ScopedLogCapture log;
  {
    Scene scene;
    RunOptions o;
    o.frames = 5;
    // The start's steps run, in order, before the first frame.
    std::vector<std::string> ran;
    o.startSteps = {[&] { ran.push_back("a@" + std::to_string(Time::frameCount())); },
                    [&] { ran.push_back("b@" + std::to_string(Time::frameCount())); }};
    EXPECT_EQ(RunWindowed(scene, o), 0);
    EXPECT_EQ(Time::frameCount(), 5u);
    EXPECT_EQ(ran, (std::vector<std::string>{"a@0", "b@0"}));
    EXPECT_TRUE(log->Contains("no display: running headless"));
  }
  {
    Scene scene;
    RunOptions o;
    o.frames = 2;
    std::string path = std::filesystem::temp_directory_path() / "topple_headless_shot.png";
    std::remove(path.c_str());
    o.screenshotPath = path;
    EXPECT_NE(RunWindowed(scene, o), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(log->Contains("not written"));
  }
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  ResetEngineStatics();
}

class RenderParticles : public ::testing::Test {
 protected:
  void TearDown() override { ResetEngineStatics(); }
};

TEST_F(RenderParticles, BurstFallsFadesAndDies) {
  Scene scene;
  GameObject& go = scene.CreateGameObject("Burst");
  go.transform().SetPosition({0, 10, 0});
  auto& ps = go.AddComponent<ParticleSystem>();
  ps.burstCount = 30;
  ps.lifetime = 0.5f;
  ps.gravity = 20;
  EXPECT_FALSE(ps.isPlaying());
  ps.Play();
  ASSERT_EQ(ps.particles().size(), 30u);
  for (const auto& p : ps.particles()) EXPECT_EQ(p.position, Vec3(0, 10, 0));
  scene.RunFrames(6);  // 0.1 s
  ASSERT_TRUE(ps.isPlaying());
  for (const auto& p : ps.particles()) {
    EXPECT_GT(p.age, 0);
    EXPECT_LT(p.velocity.y, ps.startSpeed);
  }
  scene.RunFrames(30);  // past every lifetime
  EXPECT_FALSE(ps.isPlaying());

  // Paused time freezes the burst; Stop clears it.
  ps.Play();
  Time::SetTimeScale(0);
  scene.RunFrames(60);
  EXPECT_EQ(ps.particles().size(), 30u);
  ps.Stop();
  EXPECT_FALSE(ps.isPlaying());
}

TEST_F(RenderParticles, PlayOnAwakeAndCameraMainSkipsDisabledCameras) {
  Scene scene;
  scene.Load([](Scene& s) {
    s.CreateGameObject("Off").AddComponent<Camera>().SetEnabled(false);
    s.CreateGameObject("On").AddComponent<Camera>();
    auto& ps = s.CreateGameObject("P").AddComponent<ParticleSystem>();
    ps.playOnAwake = true;
  });
  ASSERT_NE(Camera::main(), nullptr);
  EXPECT_EQ(Camera::main()->gameObject().name(), "On");
  EXPECT_TRUE(scene.FindObjectOfType<ParticleSystem>()->isPlaying());
}

// ---------------------------------------------------------------------------------------
// With a GL context (a display, or Xvfb).

constexpr int kW = 90, kH = 160;
const Color kSky{0.2f, 0.4f, 0.6f, 1};

struct Px {
  int r, g, b;
};

class RenderGl : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!render_test::EnsureDisplay()) GTEST_SKIP() << "no display and no xvfb-run";
    WindowOptions w;
    w.visible = false;
    w.width = kW;
    w.height = kH;
    window_ = Window::Open(w);
    if (!window_) GTEST_SKIP() << "no OpenGL 3.3 context";
    RenderSettings rs;
    rs.samples = 0;  // exact pixels
    rs.fogStart = rs.fogEnd = 1e6f;
    renderer_ = std::make_unique<Renderer>(rs);
    ASSERT_TRUE(renderer_->ok());
    Screen::SetSize(kW, kH);
  }
  void TearDown() override {
    renderer_.reset();
    window_.reset();
    ResetEngineStatics();
  }

  // A camera at the origin looking along +z; flat light so colours come out predictable.
  void AddCameraAndFlatLight(Scene& s) {
    auto& cam = s.CreateGameObject("Camera").AddComponent<Camera>();
    cam.backgroundColor = kSky;
    cam.fieldOfView = 60;
    auto& light = s.CreateGameObject("Light").AddComponent<DirectionalLight>();
    light.intensity = 0;
    light.ambient = {1, 1, 1, 1};
  }
  MeshRenderer& Box(Scene& s, Vec3 pos, Vec3 size, Color c) {
    GameObject& go = s.CreateGameObject("Box");
    go.transform().SetPosition(pos);
    auto& r = go.AddComponent<MeshRenderer>();
    r.size = size;
    r.material().color = c;
    return r;
  }
  void Draw(Scene& s) {
    s.RunFrames(1);
    renderer_->Render(s, kW, kH);
    ASSERT_TRUE(renderer_->ReadPixels(pixels_, w_, h_));
  }
  // Pixel at x from the left, y from the bottom.
  Px At(int x, int y) const {
    size_t i = (static_cast<size_t>(h_ - 1 - y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
  }

  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  std::vector<uint8_t> pixels_;
  int w_ = 0, h_ = 0;
};

::testing::AssertionResult Is(Px p, Color c, int tol = 6) {
  if (std::abs(p.r - int(c.r * 255 + 0.5f)) <= tol && std::abs(p.g - int(c.g * 255 + 0.5f)) <= tol &&
      std::abs(p.b - int(c.b * 255 + 0.5f)) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << p.r << ", " << p.g << ", " << p.b << ") is not " << c.ToString();
}

TEST_F(RenderGl, ColouredBoxesLandWhereTheCameraSeesThem) {
  Scene s;
  AddCameraAndFlatLight(s);
  // Facing the camera, a face's normal has y = 0: the hemisphere term gives 0.8 of the colour.
  Box(s, {-1.5f, 0, 10}, {2, 2, 1}, {1, 0, 0});
  Box(s, {1.5f, 0, 10}, {2, 2, 1}, {0, 0, 1});
  auto& hidden = Box(s, {0, 3, 10}, {2, 2, 1}, {0, 1, 0});
  hidden.SetEnabled(false);  // renderers switch off one by one
  Box(s, {0, 0, -10}, {2, 2, 1}, {1, 1, 0});  // behind the camera
  Draw(s);
  EXPECT_EQ(w_, kW);
  EXPECT_EQ(h_, kH);
  // x grows to the right on screen (left-handed world, x right).
  EXPECT_TRUE(Is(At(kW / 2 - 12, kH / 2), {0.8f, 0, 0}));
  EXPECT_TRUE(Is(At(kW / 2 + 12, kH / 2), {0, 0, 0.8f}));
  EXPECT_TRUE(Is(At(kW / 2, kH / 2 + 30), kSky));  // where the disabled box would be
  EXPECT_TRUE(Is(At(2, kH - 3), kSky));
  EXPECT_EQ(renderer_->stats().culled, 1);  // the one behind
}

TEST_F(RenderGl, ThousandsOfBoxesShareOneDrawCallUnlessInstancingIsOff) {
  Scene s;
  AddCameraAndFlatLight(s);
  for (int i = 0; i < 2000; ++i)
    Box(s, {(i % 40) * 0.3f - 6, (i / 40) * 0.3f - 7, 30}, {0.2f, 0.2f, 0.2f}, {i % 2 ? 1.0f : 0.0f, 0.5f, 0});
  Draw(s);
  EXPECT_EQ(renderer_->stats().instances, 2000);
  EXPECT_EQ(renderer_->stats().drawCalls, 1);
  renderer_->settings().instancing = false;
  renderer_->Render(s, kW, kH);
  EXPECT_EQ(renderer_->stats().drawCalls, 2000);
}

TEST_F(RenderGl, TransparentObjectsBlendBackToFront) {
  Scene s;
  AddCameraAndFlatLight(s);
  Box(s, {0, 0, 20}, {4, 4, 0.1f}, {1, 0, 0, 0.5f});   // far
  Box(s, {0, 0, 10}, {2, 2, 0.1f}, {0, 1, 0, 0.5f});   // near, created second
  Box(s, {0, 0, 15}, {1, 1, 0.1f}, {1, 1, 1, 1});       // opaque between them: hidden behind green only
  // Created far-to-near the other way round too, so creation order cannot pass the test.
  Box(s, {0, -3.5f, 10}, {2, 2, 0.1f}, {0, 1, 0, 0.5f});
  Box(s, {0, -7, 20}, {4, 4, 0.1f}, {1, 0, 0, 0.5f});
  Draw(s);
  // Centre: opaque white (0.8) under the near green half.
  EXPECT_TRUE(Is(At(kW / 2, kH / 2), {0.4f, 0.4f + 0.4f, 0.4f}));
  // Beside the white square, inside both panes: green over red over sky.
  Color redOverSky{0.4f * 1 + 0.5f * kSky.r, 0.5f * kSky.g, 0.5f * kSky.b};
  Color want{0.5f * redOverSky.r, 0.4f + 0.5f * redOverSky.g, 0.5f * redOverSky.b};
  EXPECT_TRUE(Is(At(kW / 2 + 8, kH / 2 + 8), want, 8));
  EXPECT_TRUE(Is(At(kW / 2 + 8, kH / 2 - 48), want, 8));
}

TEST_F(RenderGl, WorldLabelDrawsItsGlyphsInItsColour) {
  Scene s;
  AddCameraAndFlatLight(s);
  GameObject& go = s.CreateGameObject("Label");
  go.transform().SetPosition({0, 0, 10});
  auto& label = go.AddComponent<TextLabel>();
  label.text = "İ÷ı";
  label.size = 3;
  label.color = {1, 1, 0, 1};
  Draw(s);
  int yellow = 0, far = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      Px p = At(x, y);
      if (p.r > 200 && p.g > 200 && p.b < 80) {
        ++yellow;
        if (std::abs(y - kH / 2) > 40) ++far;
      }
    }
  EXPECT_GT(yellow, 40);
  EXPECT_EQ(far, 0);
  // Fully transparent text draws nothing.
  label.color.a = 0;
  renderer_->Render(s, kW, kH);
  renderer_->ReadPixels(pixels_, w_, h_);
  EXPECT_TRUE(Is(At(kW / 2, kH / 2), kSky));
}

// A light label over a light scene keeps a solid dark outline round its glyphs.
TEST_F(RenderGl, AWorldLabelIsOutlinedInDarkOverALightScene) {
  Scene s;
  AddCameraAndFlatLight(s);
  Box(s, {0, 0, 20}, {40, 40, 1}, Color::White());
  GameObject& go = s.CreateGameObject("Label");
  go.transform().SetPosition({0, 0, 10});
  auto& label = go.AddComponent<TextLabel>();
  label.text = "+10";
  label.size = 3;
  label.color = Color::White();
  Draw(s);
  int light = 0, dark = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const Px p = At(x, y);
      light += p.r > 230 && p.g > 230 && p.b > 230;
      dark += p.r < 40 && p.g < 40 && p.b < 40;
    }
  EXPECT_GT(light, 100) << "the scene and the glyphs";
  EXPECT_GT(dark, 40) << "the outline";
}

TEST_F(RenderGl, UiPanelsDrawInHierarchyOrderWhileActive) {
  Scene s;
  AddCameraAndFlatLight(s);
  GameObject& canvas = s.CreateGameObject("Canvas");
  auto& c = canvas.AddComponent<ui::Canvas>();
  c.referenceResolution = {kW, kH};
  GameObject& panel = s.CreateGameObject("Panel", &canvas.transform());
  panel.AddComponent<ui::RectTransform>().Place({0, 0}, {10, 10}, {40, 40});
  panel.AddComponent<ui::Image>().color = {1, 0, 0, 1};
  GameObject& child = s.CreateGameObject("Child", &panel.transform());
  child.AddComponent<ui::RectTransform>().Place({0, 0}, {0, 0}, {20, 20});
  child.AddComponent<ui::Image>().color = {0, 1, 0, 1};
  Draw(s);
  EXPECT_TRUE(Is(At(15, 15), {0, 1, 0}));   // child over parent
  EXPECT_TRUE(Is(At(40, 40), {1, 0, 0}));   // parent
  EXPECT_TRUE(Is(At(70, 100), kSky));       // outside
  panel.SetActive(false);
  Draw(s);
  EXPECT_TRUE(Is(At(15, 15), kSky));
  EXPECT_TRUE(Is(At(40, 40), kSky));
}

TEST_F(RenderGl, ScreenshotIsAPngOfTheFrameAndNotBlank) {
  Scene s;
  AddCameraAndFlatLight(s);
  Box(s, {0, 0, 10}, {2, 2, 1}, {1, 0.5f, 0});
  GameObject& canvas = s.CreateGameObject("Canvas");
  canvas.AddComponent<ui::Canvas>();
  GameObject& t = s.CreateGameObject("Title", &canvas.transform());
  t.AddComponent<ui::RectTransform>().Place({0.5f, 1}, {0, -20}, {1000, 300});
  auto& text = t.AddComponent<ui::Text>();
  text.text = "Topple";
  text.fontSize = 200;
  Draw(s);
  std::string path = std::filesystem::temp_directory_path() / ("topple_shot_" + std::to_string(getpid()) + ".png");
  ASSERT_TRUE(renderer_->SaveScreenshot(path));
  std::vector<unsigned char> png;
  int w = 0, h = 0;
  ASSERT_TRUE(render_test::ReadPng(path, png, w, h));
  std::remove(path.c_str());
  EXPECT_EQ(w, kW);
  EXPECT_EQ(h, kH);
  // Top row first in the file: the sky at the top, the orange box in the middle, white text.
  auto png_at = [&](int x, int yFromTop) {
    size_t i = (static_cast<size_t>(yFromTop) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
    return Px{png[i], png[i + 1], png[i + 2]};
  };
  EXPECT_TRUE(Is(png_at(kW / 2, kH / 2), {0.8f, 0.4f, 0}));
  int white = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < kW; ++x) {
      Px p = png_at(x, y);
      white += p.r > 230 && p.g > 230 && p.b > 230;
    }
  EXPECT_GT(white, 20);
}

TEST_F(RenderGl, DepthTextureOnlyWhenTheCameraAsksForIt) {
  Scene s;
  AddCameraAndFlatLight(s);
  Box(s, {0, 0, 10}, {2, 2, 1}, {1, 1, 1});
  Draw(s);
  EXPECT_EQ(renderer_->depthTexture(), 0u);
  Camera::main()->depthTextureMode = DepthTextureMode::Depth;
  renderer_->Render(s, kW, kH);
  EXPECT_NE(renderer_->depthTexture(), 0u);
}

TEST_F(RenderGl, WindowFramesGoOffscreenForTheDepthTextureOnlyOnceItIsRead) {
  Scene s;
  AddCameraAndFlatLight(s);
  Box(s, {0, 0, 10}, {2, 2, 1}, {1, 1, 1});
  s.RunFrames(1);
  Camera::main()->depthTextureMode = DepthTextureMode::Depth;
  renderer_->RenderToWindow(s, kW, kH, 0, 0, kW, kH);
  // Nobody has read it yet, so the frame went straight to the window without one.
  EXPECT_EQ(renderer_->depthTexture(), 0u);
  renderer_->RenderToWindow(s, kW, kH, 0, 0, kW, kH);
  EXPECT_NE(renderer_->depthTexture(), 0u);
  ASSERT_TRUE(renderer_->ReadPixels(pixels_, w_, h_));
  EXPECT_TRUE(Is(At(kW / 2, kH / 2), {0.8f, 0.8f, 0.8f}));
}

// Below 1, the scene is drawn small and stretched (its edges come out soft) while the UI is
// drawn over it at full size (its edges stay hard); the picture read back is the window's.
TEST_F(RenderGl, ARenderScaleDrawsTheSceneSmallAndTheUiSharpAtFullSize) {
  Scene s;
  AddCameraAndFlatLight(s);
  Box(s, {0, 0, 10}, {2, 2, 1}, {1, 1, 1});
  GameObject& canvas = s.CreateGameObject("Canvas");
  canvas.AddComponent<ui::Canvas>().referenceResolution = {kW, kH};
  GameObject& panel = s.CreateGameObject("Panel", &canvas.transform());
  panel.AddComponent<ui::RectTransform>().Place({0, 0}, {10, 10}, {40, 40});
  panel.AddComponent<ui::Image>().color = {1, 0, 0, 1};
  s.RunFrames(1);
  // Pixels along the middle row that are neither the box's nor the sky's.
  auto softEdge = [&] {
    int blended = 0;
    for (int x = 0; x < kW; ++x) blended += !Is(At(x, kH / 2), {0.8f, 0.8f, 0.8f}) && !Is(At(x, kH / 2), kSky);
    return blended;
  };
  for (float scale : {1.0f, 0.3f}) {
    SCOPED_TRACE(scale);
    renderer_->settings().renderScale = scale;
    renderer_->RenderToWindow(s, kW, kH, 0, 0, kW, kH);
    ASSERT_TRUE(renderer_->ReadPixels(pixels_, w_, h_));
    EXPECT_EQ(w_, kW);
    EXPECT_EQ(h_, kH);
    EXPECT_TRUE(Is(At(kW / 2, kH / 2), {0.8f, 0.8f, 0.8f}));  // the box
    EXPECT_TRUE(Is(At(kW - 3, kH - 3), kSky));
    // The panel covers x and y from 10 to 50: hard edges at any scale.
    EXPECT_TRUE(Is(At(11, 11), {1, 0, 0}));
    EXPECT_TRUE(Is(At(48, 48), {1, 0, 0}));
    EXPECT_TRUE(Is(At(8, 30), kSky));
    EXPECT_TRUE(Is(At(52, 30), kSky));
    if (scale < 1) EXPECT_GE(softEdge(), 4) << "the box's edges are stretched";
    else EXPECT_LE(softEdge(), 2);
  }
  const uint64_t small = renderer_->Prepare(s, kW, kH);
  renderer_->settings().renderScale = 1;
  EXPECT_NE(renderer_->Prepare(s, kW, kH), small) << "a new scale is a new frame";
}

TEST_F(RenderGl, BlobShadowLandsOnARaisedCurvedTrack) {
  Scene s;
  auto& cam = s.CreateGameObject("Camera").AddComponent<Camera>();
  cam.backgroundColor = kSky;
  std::vector<Vec3> line = BendAndStraight();
  for (Vec3& p : line) p.y = 1;  // raised, and level (a flat disc sinks into a slope)
  const Vec3 at = line[40];     // halfway round the bend
  cam.transform().SetPosition(at + Vec3{0, 14, 0});
  cam.transform().SetEulerAngles({90, 0, 0});  // straight down, +z up the screen
  auto& light = s.CreateGameObject("Light").AddComponent<DirectionalLight>();
  light.intensity = 0;
  light.ambient = {1, 1, 1, 1};
  // A grass plane under a raised track along a bend: a shadow that missed the track
  // would fall on the grass, under the track, and not show.
  auto& grass = s.CreateGameObject("Grass").AddComponent<MeshRenderer>();
  grass.mesh = MeshKind::Plane;
  grass.size = {200, 1, 200};
  grass.material().color = {0, 0.6f, 0};
  auto& track = s.CreateGameObject("Track").AddComponent<MeshRenderer>();
  track.mesh = MeshKind::Ribbon;
  track.ribbonWidth = 6;
  track.ribbonThickness = 0;
  track.ribbonPoints = line;
  track.material().color = {0.8f, 0.8f, 0.8f};
  // A thin wall standing on the track: its round shadow (radius 2) shows in front of and
  // behind it.
  Box(s, at + Vec3{0, 0.5f, 0}, {3, 1, 0.2f}, {1, 0, 0}).blobShadow = true;
  // Far out of view, another caster: neither it nor its shadow is drawn.
  Box(s, {500, 0.5f, 500}, {3, 1, 0.2f}, {1, 0, 0}).blobShadow = true;
  Draw(s);
  EXPECT_TRUE(Is(At(kW / 2, kH / 2), {1, 0, 0}, 10));  // the wall
  const Px plain = At(kW / 2, kH / 2 + 25);               // 2.5 units up the screen
  EXPECT_TRUE(Is(plain, {0.8f, 0.8f, 0.8f}, 10));
  for (int dy : {-5, 5}) {
    const Px shaded = At(kW / 2, kH / 2 + dy);  // 0.5 units in front and behind
    EXPECT_LT(shaded.r, plain.r - 60) << dy;
    EXPECT_NEAR(shaded.r, shaded.g, 8) << dy;  // grey: the track darkened, not the wall
  }
  EXPECT_EQ(renderer_->stats().culled, 1);
}

// A renderer built a piece a call (the browser's start) draws what one built at once
// draws, and one dropped halfway leaves nothing behind that fails.
TEST_F(RenderGl, ABuildInStepsDrawsTheSameFrame) {
  Scene s;
  AddCameraAndFlatLight(s);
  Box(s, {-1.5f, 0, 10}, {2, 2, 1}, {1, 0, 0});
  auto& label = s.CreateGameObject("Label").AddComponent<TextLabel>();
  label.text = "H";
  label.size = 2;
  label.color = {0, 0, 1, 1};
  label.transform().SetPosition({1.5f, 0, 10});
  Draw(s);
  const std::vector<uint8_t> atOnce = pixels_;
  RenderSettings rs;
  rs.samples = 0;
  rs.fogStart = rs.fogEnd = 1e6f;
  ScopedLogCapture log;
  {
    Renderer halfway(rs, true);
    EXPECT_FALSE(halfway.BuildStep());  // the programs sent, not yet checked
  }
  renderer_ = std::make_unique<Renderer>(rs, true);
  int calls = 1;
  while (!renderer_->BuildStep()) ++calls;
  EXPECT_GE(calls, 4 + 2 * 95 / 12) << "programs sent, checked, meshes, fonts, ASCII glyphs: a piece a call";
  EXPECT_TRUE(renderer_->ok());
  EXPECT_TRUE(renderer_->BuildStep()) << "built stays built";
  Draw(s);
  EXPECT_EQ(pixels_, atOnce);
  EXPECT_TRUE(Is(At(kW / 2 - 12, kH / 2), {0.8f, 0, 0}));
  int blue = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = kW / 2; x < kW; ++x) blue += At(x, y).b > 200 && At(x, y).r < 60;
  EXPECT_GT(blue, 20) << "the label's glyph";
  EXPECT_TRUE(log->Texts(LogLevel::Error).empty());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderGl, ShadersAlsoCompileAsGlslEs300) {
  if (!epoxy_has_gl_extension("GL_ARB_ES3_compatibility")) GTEST_SKIP() << "driver cannot compile GLSL ES here";
  int n = 0;
  const gl::ShaderSource* src = gl::BuiltinShaders(&n);
  ScopedLogCapture log;
  for (int i = 0; i < n; ++i) {
    GLuint p = gl::CompileProgram(src[i].name, src[i].vertex, src[i].fragment, gl::Dialect::Es300);
    EXPECT_NE(p, 0u) << src[i].name;
    if (p) glDeleteProgram(p);
  }
  EXPECT_TRUE(log->Texts(LogLevel::Error).empty());
}

TEST_F(RenderGl, WideWindowLetterboxesAndMapsThePointerIntoTheView) {
  WindowOptions w;
  w.visible = false;
  w.width = 200;  // wider than 9:16 at this height: bars left and right
  w.height = 160;
  window_.reset();
  window_ = Window::Open(w);
  ASSERT_TRUE(window_);
  window_->PollEvents();
  renderer_ = std::make_unique<Renderer>(renderer_->settings());
  ViewRect v = window_->view();
  ASSERT_EQ(window_->framebufferWidth(), 200);
  EXPECT_EQ(v.width, 90);
  EXPECT_EQ(v.height, 160);
  EXPECT_EQ(v.x, 55);
  EXPECT_EQ(Screen::width(), 90);
  EXPECT_EQ(Screen::height(), 160);

  Scene s;
  AddCameraAndFlatLight(s);
  s.RunFrames(1);
  renderer_->RenderToWindow(s, 200, 160, v.x, v.y, v.width, v.height);
  auto backBuffer = [](int x, int y) {
    unsigned char px[4] = {0, 0, 0, 0};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return Px{px[0], px[1], px[2]};
  };
  EXPECT_TRUE(Is(backBuffer(10, 80), {0, 0, 0}));    // left bar
  EXPECT_TRUE(Is(backBuffer(190, 80), {0, 0, 0}));   // right bar
  EXPECT_TRUE(Is(backBuffer(100, 80), kSky));        // the view
  // The screenshot is the view alone.
  ASSERT_TRUE(renderer_->ReadPixels(pixels_, w_, h_));
  EXPECT_EQ(w_, 90);
  EXPECT_TRUE(Is(At(0, 0), kSky));

  // Cursor coordinates: window pixels from the top-left; view pixels from the bottom-left.
  Vec2 p = window_->ToViewPixels(100, 40);
  EXPECT_FLOAT_EQ(p.x, 45);
  EXPECT_FLOAT_EQ(p.y, 120);
}

}  // namespace

namespace {

// The whole windowed loop: frames on the fixed capture step, drawn straight into the
// window, the last one written as a PNG of the 9:16 view.
TEST(RenderGlApp, RunWindowedCapturesTheLastFrame) {
  if (!render_test::EnsureDisplay()) GTEST_SKIP() << "no display and no xvfb-run";
  ResetEngineStatics();
  std::string path = std::filesystem::temp_directory_path() / ("topple_run_" + std::to_string(getpid()) + ".png");
  {
    Scene scene;
    RunOptions o;
    // The scene is built by a start step: the frames see it from the first.
    o.startSteps = {[&scene] {
      scene.Load([](Scene& s) {
        s.CreateGameObject("Camera").AddComponent<Camera>().backgroundColor = kSky;
        GameObject& canvas = s.CreateGameObject("Canvas");
        canvas.AddComponent<ui::Canvas>();  // 1080x1920 reference
        GameObject& corner = s.CreateGameObject("Corner", &canvas.transform());
        corner.AddComponent<ui::RectTransform>().Place({1, 1}, {0, 0}, {216, 192});  // top right, 20% x 10%
        corner.AddComponent<ui::Image>().color = {1, 0, 1, 1};
      });
    }};
    o.window.visible = false;
    o.frames = 3;
    o.screenshotPath = path;
    ASSERT_EQ(RunWindowed(scene, o), 0);
    EXPECT_EQ(Time::frameCount(), 3u);
    EXPECT_NEAR(Time::time(), 3.0 / 60.0, 1e-4);
  }
  std::vector<unsigned char> png;
  int w = 0, h = 0;
  ASSERT_TRUE(render_test::ReadPng(path, png, w, h));
  std::remove(path.c_str());
  EXPECT_EQ(w * 16, h * 9);
  auto at = [&](float fx, float fyFromTop) {
    size_t i = (static_cast<size_t>(fyFromTop * static_cast<float>(h)) * static_cast<size_t>(w) +
                static_cast<size_t>(fx * static_cast<float>(w))) * 4;
    return Px{png[i], png[i + 1], png[i + 2]};
  };
  EXPECT_TRUE(Is(at(0.9f, 0.05f), {1, 0, 1}));  // inside the corner panel
  EXPECT_TRUE(Is(at(0.7f, 0.05f), kSky));
  EXPECT_TRUE(Is(at(0.9f, 0.15f), kSky));
  ResetEngineStatics();
}

}  // namespace
