/*
 * Steps a small scene without a window and turns what its components counted into a text summary.
 * RunHeadlessDemo owns the one DemoStats, and the components share it by reference, so it has to
 * outlive the scene. Pointer input drives the runner, which places dominoes from a template and
 * raises onLaid for the director; the director also changes the global time scale, which is put
 * back at the end.
 */
#include "game/headless_demo.h"

#include <cstdio>

#include "engine/runtime/engine.h"
#include "engine/io/data_directory.h"
#include "engine/io/scripted_input.h"
#include "engine/io/settings_store.h"
#include "framework/startup.h"

namespace topple {

namespace {

constexpr float kSpeed = 20;        // units a second while held
constexpr float kLayEvery = 5;      // units between dominoes
constexpr float kLayBehind = 3;     // units behind the runner
constexpr float kToppleAfter = 3;   // seconds of game time a domino stands

class DemoDomino : public engine::Component {
 public:
  explicit DemoDomino(DemoStats& stats) : stats_(stats) {}
  void Start() override {
    Invoke([this] { scene().Destroy(&gameObject()); }, kToppleAfter);
  }
  void OnDestroy() override { ++stats_.toppled; }

 private:
  DemoStats& stats_;
};

class DemoRunner : public engine::Component {
 public:
  DemoRunner(DemoStats& stats, engine::Template domino) : stats_(stats), domino_(std::move(domino)) {}
  // Raised with the domino's number each time one is laid.
  engine::Multicast<int> onLaid;

  void Update() override {
    // Both edges are counted before the held test below, which would otherwise skip a release on a
    // frame where the button is already up.
    if (engine::Input::GetMouseButtonDown()) ++stats_.taps;
    if (engine::Input::GetMouseButtonUp()) ++stats_.releases;
    if (!engine::Input::GetMouseButton()) return;
    ++stats_.heldFrames;
    const float step = kSpeed * engine::Time::deltaTime();
    transform().Translate(engine::Vec3(0, 0, step));
    stats_.distance += step;
    untilLay_ -= step;
    // The overshoot carries over: with 0.2 left and a step of 0.33 the count goes to -0.13 and
    // restarts at 4.87, so the average spacing stays 5. It is a loop because one long frame can
    // use up several intervals.
    while (untilLay_ <= 0) {
      untilLay_ += kLayEvery;
      const engine::Vec3 at = transform().position() - transform().forward() * kLayBehind;
      scene().Instantiate(domino_, at, transform().rotation());
      if (onLaid) onLaid(++stats_.laid);
    }
  }

 private:
  DemoStats& stats_;
  engine::Template domino_;
  // Starts full, so the first domino comes after 5 units of walking, and keeps its value while the
  // pointer is up.
  float untilLay_ = kLayEvery;
};

class DemoSpinner : public engine::Component {
 public:
  explicit DemoSpinner(DemoStats& stats) : stats_(stats) {}
  void FixedUpdate() override {
    transform().Rotate(engine::Vec3(0, 90 * engine::Time::deltaTime(), 0));
    ++stats_.fixedSteps;
  }

 private:
  DemoStats& stats_;
};

// Logs once a second of game time and doubles the time scale after the third line.
class DemoDirector : public engine::Component {
 public:
  DemoDirector(DemoStats& stats, DemoRunner& runner) : stats_(stats), runner_(&runner) {}
  void Start() override {
    runner_->onLaid.Add<&DemoDirector::OnLaid>(this);
    StartRoutine([this](int step) {
      // Step 0 comes before any second has passed, so it only sets up the first wait.
      if (step > 0) {
        ++stats_.timedLogs;
        engine::Log::Info("demo: <b>" + engine::text::Int(step) + " s</b> of game time, " +
                          engine::text::Int(stats_.laid) + " laid, runner at z=" +
                          engine::text::Float(runner_->transform().position().z));
      }
      // From here a game second takes half a real one: 600 frames of 1/60 s come to about 3 + 7 *
      // 2 = 17 s of game time.
      if (step == 3) {
        engine::Time::SetTimeScale(2);
        engine::Log::Info("demo: time scale 2");
      }
      return engine::Wait::Seconds(1);
    });
  }

 private:
  void OnLaid(int n) {
    if (n == 1) engine::Log::Info("demo: first domino laid");
  }
  DemoStats& stats_;
  engine::Ref<DemoRunner> runner_;
};

std::vector<engine::ScriptedPointerEvent> DefaultScript(uint64_t frames) {
  using A = engine::PointerEvent::Action;
  std::vector<engine::ScriptedPointerEvent> s{{10, A::Down, 0.5f, 0.7f}};
  // For 600 frames the release falls on 570. At 40 it would share frame 10 with the press, and
  // below 30 the unsigned subtraction would wrap, so short runs end with the pointer held.
  if (frames > 40) s.push_back({frames - 30, A::Up, 0.5f, 0.7f});
  return s;
}

}  // namespace

DemoStats RunHeadlessDemo(uint64_t frames) {
  DemoStats stats;
  engine::SettingsStore& settings = engine::Settings::Current();
  stats.demoRun = settings.GetInt("demoRuns") + 1;
  settings.SetInt("demoRuns", stats.demoRun);
  if (!engine::Input::source) engine::ScriptedInput::Play(DefaultScript(frames));

  // The clocks are global and may already have run, so the totals are differences from here.
  const double gameStart = engine::Time::time(), realStart = engine::Time::unscaledTime();
  {
    engine::Scene scene;
    KelvoStandardUtils::NeloFramework::BeforeFirstSceneLoad();  // the framework boots first
    engine::Template domino("Domino", [&stats](engine::GameObject& root) {
      root.AddComponent<DemoDomino>(stats);
    });
    scene.Load([&](engine::Scene& s) {
      auto& runner = s.CreateGameObject("Runner").AddComponent<DemoRunner>(stats, domino);
      s.CreateGameObject("Spinner").AddComponent<DemoSpinner>(stats);
      s.CreateGameObject("Director").AddComponent<DemoDirector>(stats, runner);
    });
    for (uint64_t i = 0; i < frames; ++i) scene.Step(1.0f / 60.0f);
    stats.standing = static_cast<int>(scene.FindObjectsOfType<DemoDomino>().size());
    stats.frames = frames;
    stats.gameSeconds = engine::Time::time() - gameStart;
    stats.realSeconds = engine::Time::unscaledTime() - realStart;
    // The scene goes here; toppled counts only what the frame loop destroyed.
    const int toppled = stats.toppled;
    // Unloading destroys the standing dominoes, and their OnDestroy raises the same counter: with
    // 40 toppled and 12 standing it would read 52, and the saved copy puts back 40. Done by hand
    // so that those calls come before the copy is restored; `standing` has to be read earlier
    // still.
    scene.UnloadAll();
    stats.toppled = toppled;
  }
  // The director may have left the scale at 2, which would speed up whatever runs next in the
  // process.
  engine::Time::SetTimeScale(1);
  return stats;
}

std::string Summary(const DemoStats& s) {
  using engine::text::Float;
  using engine::text::Int;
  char secs[64];
  std::snprintf(secs, sizeof secs, "%.2f s real, %.2f s game time", s.realSeconds, s.gameSeconds);
  return "headless demo: " + Int(static_cast<long long>(s.frames)) + " frames, " + secs + ", " +
         Int(static_cast<long long>(s.fixedSteps)) + " fixed steps\n" +
         "runner: " + Int(s.taps) + " press, " + Int(s.releases) + " release, held " +
         Int(static_cast<long long>(s.heldFrames)) + " frames, walked " + Float(s.distance) + " units\n" +
         "dominoes: " + Int(s.laid) + " laid, " + Int(s.toppled) + " toppled, " + Int(s.standing) + " standing\n" +
         "routine: " + Int(s.timedLogs) + " timed log lines\n" +
         "settings: demo run " + Int(s.demoRun) + " in " + engine::DataDirectory::Path() + "\n";
}

}  // namespace topple
