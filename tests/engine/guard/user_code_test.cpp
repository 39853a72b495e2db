// Every place where the engine runs code it did not write, each made to throw once: the error
// is logged with the frame number, the rest of the frame (LateUpdate, end-of-frame
// destruction) still runs, and the next frame runs normally.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/runtime/engine.h"
#include "engine/physics/physics.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;  // one frame of this length runs exactly one fixed step

enum class Thrown { Std, Other };

// User code that fails on its first call only.
struct Failure {
  Thrown kind;
  int calls = 0;
  void operator()() {
    if (calls++ > 0) return;
    if (kind == Thrown::Std) throw std::runtime_error("boom");
    throw 42;
  }
};

struct Hooks : Component {
  std::function<void()> update, trigger;
  void Update() override {
    if (update) update();
  }
  void OnTriggerEnter(Collider&) override {
    if (trigger) trigger();
  }
};

// Sees the frame go on: counts late ticks and destroys one marked object every frame.
struct Probe : Component {
  int lates = 0;
  Ref<GameObject> doomed;
  void Update() override { scene().Destroy(doomed.get()); }
  void LateUpdate() override { ++lates; }
};

struct Place {
  const char* name;
  // Arranges for user code to call `fail` during the next frame; may step frames itself.
  std::function<void(Scene&, Hooks&, Failure&)> arrange;
  // Runs right before that frame (pointer events for it).
  std::function<void()> beforeFrame;
};

ui::Button& MakeButton(Scene& scene, Failure& fail) {
  GameObject& canvas = scene.CreateGameObject("Canvas");
  canvas.AddComponent<ui::Canvas>();
  GameObject& go = scene.CreateGameObject("Button", &canvas.transform());
  go.AddComponent<ui::RectTransform>().Place({0.5f, 0.5f}, {0, 0}, {400, 400});
  go.AddComponent<ui::Image>();
  auto& b = go.AddComponent<ui::Button>();
  b.onClick.AddListener([&fail] { fail(); });
  return b;
}

const Vec2 kScreenCentre{540, 960};

const Place kPlaces[] = {
    {"Update hook", [](Scene&, Hooks& h, Failure& f) { h.update = [&f] { f(); }; }, {}},
    {"routine step",
     [](Scene&, Hooks& h, Failure& f) {
       h.StartRoutine([&f](int step) {
         if (step == 0) return Wait::NextFrame();
         f();
         return Wait::Done();
       });
     },
     {}},
    {"routine condition",
     [](Scene&, Hooks& h, Failure& f) {
       h.StartRoutine([&f](int step) {
         if (step == 0) return Wait::Until([&f] {
           f();
           return false;
         });
         return Wait::Done();
       });
     },
     {}},
    {"delayed call", [](Scene&, Hooks& h, Failure& f) { h.Invoke([&f] { f(); }, 0); }, {}},
    {"tween OnUpdate",
     [](Scene&, Hooks& h, Failure& f) { tween::DOMove(h.transform(), Vec3(1), 1).OnUpdate([&f] { f(); }); },
     {}},
    {"tween OnComplete",
     [](Scene&, Hooks& h, Failure& f) { tween::DOMove(h.transform(), Vec3(1), 0.01f).OnComplete([&f] { f(); }); },
     {}},
    {"tween setter", [](Scene&, Hooks& h, Failure& f) { tween::Float(0, 1, 1, [&f](float) { f(); }, &h); }, {}},
    {"tween getter",
     [](Scene&, Hooks& h, Failure& f) {
       tween::To([&f] { f(); return 0.0f; }, [](float) {}, 1, 1, &h);
     },
     {}},
    {"sequence callback",
     [](Scene&, Hooks& h, Failure& f) {
       tween::Sequence::Create(h).AppendInterval(0.01f).AppendCallback([&f] { f(); });
     },
     {}},
    {"trigger handler",
     [](Scene& s, Hooks& h, Failure& f) {
       h.gameObject().AddComponent<BoxCollider>().SetTrigger(true);
       h.trigger = [&f] { f(); };
       GameObject& mover = s.CreateGameObject("Mover");
       mover.AddComponent<BoxCollider>();
       mover.AddComponent<Rigidbody>().SetKinematic(true);
     },
     {}},
    {"UI click handler",
     [](Scene& s, Hooks&, Failure& f) {
       MakeButton(s, f);
       Input::Push({PointerEvent::Action::Down, kScreenCentre});
       s.Step(kStep);
     },
     [] { Input::Push({PointerEvent::Action::Up, kScreenCentre}); }},
};

struct Case {
  const Place* place;
  Thrown thrown;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.place->name << (c.thrown == Thrown::Std ? ", std::exception" : ", int");
}

std::string CaseName(const testing::TestParamInfo<Case>& info) {
  std::string n;
  for (const char* c = info.param.place->name; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) n += *c;
  return n + (info.param.thrown == Thrown::Std ? "_std" : "_int");
}

std::vector<Case> AllCases() {
  std::vector<Case> out;
  for (const Place& p : kPlaces)
    for (Thrown t : {Thrown::Std, Thrown::Other}) out.push_back({&p, t});
  return out;
}

class UserCodeTest : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    ResetEngineStatics();
    Screen::SetSize(1080, 1920);
  }
  void TearDown() override { ResetEngineStatics(); }
};

}  // namespace

TEST_P(UserCodeTest, AnExceptionIsLoggedAndTheFrameGoesOn) {
  const Case& c = GetParam();
  ScopedLogCapture log;
  Scene scene;
  Failure fail{c.thrown};
  Hooks& hooks = scene.CreateGameObject("Host").AddComponent<Hooks>();
  Probe& probe = scene.CreateGameObject("Probe").AddComponent<Probe>();
  c.place->arrange(scene, hooks, fail);
  ASSERT_EQ(fail.calls, 0) << "the user code ran before the frame";
  probe.doomed = &scene.CreateGameObject("Doomed");
  const int lates = probe.lates;
  if (c.place->beforeFrame) c.place->beforeFrame();

  scene.Step(kStep);
  ASSERT_EQ(fail.calls, 1) << "the user code did not run in the frame";
  const std::string frame = "(frame " + std::to_string(Time::frameCount()) + "): ";
  const auto errors = log->Texts(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("Exception in ", 0), 0u) << errors[0];
  EXPECT_NE(errors[0].find(frame + (c.thrown == Thrown::Std ? "boom" : "a thrown value that is not a std::exception")),
            std::string::npos)
      << errors[0];
  EXPECT_EQ(probe.lates, lates + 1);  // LateUpdate ran after the failure
  EXPECT_FALSE(probe.doomed);         // and so did the end-of-frame destruction

  // The next frame is a normal one, and so is a fresh tween in it.
  Vec3 moved{0};
  GameObject& again = scene.CreateGameObject("Again");
  tween::DOMove(again.transform(), Vec3(2), 0.03f).OnComplete([&] { moved = again.transform().position(); });
  probe.doomed = &scene.CreateGameObject("Doomed2");
  scene.RunFrames(3, kStep);
  EXPECT_EQ(probe.lates, lates + 4);
  EXPECT_FALSE(probe.doomed);
  EXPECT_EQ(moved, Vec3(2));
  EXPECT_EQ(log->Texts(LogLevel::Error).size(), 1u);
  EXPECT_EQ(tween::SystemOf(scene).ActiveCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Places, UserCodeTest, testing::ValuesIn(AllCases()), CaseName);
