#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/scene/renderers.h"
#include "engine/tween/tweens.h"

using namespace engine;
using namespace engine::tween;

namespace {

// Frames of 0.25 s: every time below is an exact binary fraction.
constexpr float kDt = 0.25f;

// Owns one scene at a time. Tests that loop over cases call SetUp again in their body to get a
// fresh one, which leaves every Transform reference from the earlier scene dangling.
class TweenTest : public testing::Test {
 protected:
  // The old scene goes first, so nothing in it outlives the statics it ran with, and the new one
  // is built after the reset. On the first call the pointer is empty and the release does nothing.
  void SetUp() override {
    scene.reset();
    ResetEngineStatics();
    scene = std::make_unique<Scene>();
  }
  // Without this the scene would live until the fixture's destructor, after the statics had been
  // reset.
  void TearDown() override {
    scene.reset();
    ResetEngineStatics();
  }
  // The scene owns the object; the reference is good until that object or the scene goes away.
  Transform& Make(const std::string& name = "t") { return scene->CreateGameObject(name).transform(); }
  void Frames(int n) { scene->RunFrames(n, kDt); }
  int Active() { return SystemOf(*scene).ActiveCount(); }

  std::unique_ptr<Scene> scene;
};

TEST_F(TweenTest, MovesLinearlyOverItsDurationAndCompletesOnce) {
  Transform& t = Make();
  int completes = 0, updates = 0;
  DOMove(t, {4, 0, 0}, 1).SetEase(Ease::Linear).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completes; });
  // Four frames cover the 1 s at one unit each; the fifth shows that the value stays put
  // afterwards.
  const float expected[] = {1, 2, 3, 4, 4};
  for (float x : expected) {
    Frames(1);
    EXPECT_FLOAT_EQ(t.position().x, x);
  }
  EXPECT_EQ(completes, 1);
  // The completing frame still reports an update, and the frame after it does not.
  EXPECT_EQ(updates, 4);
  EXPECT_EQ(Active(), 0);
}

TEST_F(TweenTest, CountsScaledGameTimeAndStartsOnTheFrameAfterItsCreation) {
  struct Case {
    float timeScale;
    int frames;
    float x;
  };
  // At scale 2 one frame counts as 0.5 s, half the duration, so x is 2. At scale 0 eight frames
  // add nothing.
  for (const Case& c : {Case{1, 2, 2}, Case{0, 8, 0}, Case{2, 1, 2}, Case{2, 2, 4}}) {
    SetUp();
    Transform& t = Make();
    Time::SetTimeScale(c.timeScale);
    DOLocalMoveX(t, 4, 1).SetEase(Ease::Linear);
    Frames(c.frames);
    EXPECT_FLOAT_EQ(t.localPosition().x, c.x) << "time scale " << c.timeScale << ", " << c.frames << " frames";
  }

  // Created inside a frame (a component's Update): that frame's time does not count, so a
  // 0.5 s interval completes on the first frame whose game time is 0.5 s later.
  SetUp();
  // Starts its sequence from inside a frame, once: -1 marks "not started", as 0 is a valid start
  // time. doneAt has no initial value and must be set before the interval ends.
  struct Starter : Component {
    double* doneAt;
    double startedAt = -1;
    void Update() override {
      if (startedAt >= 0) return;
      startedAt = Time::time();
      Sequence::Create(*this).AppendInterval(0.5f).OnComplete([this] { *doneAt = Time::time() - startedAt; });
    }
  };
  // Stays at -1 if the callback never fires, which fails the check. Counting the creating frame
  // would give 0.25 instead of 0.5.
  double elapsed = -1;
  scene->CreateGameObject("s").AddComponent<Starter>().doneAt = &elapsed;
  Frames(4);
  EXPECT_DOUBLE_EQ(elapsed, 0.5);
}

TEST_F(TweenTest, LoopsRestartAndYoyo) {
  struct Case {
    int loops;
    LoopType type;
    std::vector<float> xs;  // after each frame
    int completes;
  };
  // A loop of 0.5 s is two frames of two units. A finite yoyo with two loops rests at its start,
  // 0, while three restarts rest at 4 because no further loop replaces the end. OnComplete fires
  // once after all loops, and not at all for an endless tween.
  const std::vector<Case> cases = {
      {-1, LoopType::Yoyo, {2, 4, 2, 0, 2, 4, 2, 0, 2}, 0},
      {-1, LoopType::Restart, {2, 0, 2, 0, 2}, 0},  // 4 at the end of each loop is shown as the next loop's 0
      {2, LoopType::Yoyo, {2, 4, 2, 0, 0}, 1},
      {3, LoopType::Restart, {2, 0, 2, 0, 2, 4, 4}, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    Transform& t = Make();
    int completes = 0;
    DOLocalMoveX(t, 4, 0.5f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] { ++completes; });
    for (size_t i = 0; i < c.xs.size(); ++i) {
      Frames(1);
      EXPECT_FLOAT_EQ(t.localPosition().x, c.xs[i]) << "loops " << c.loops << ", frame " << i;
    }
    EXPECT_EQ(completes, c.completes) << "loops " << c.loops;
  }
}

TEST_F(TweenTest, EndlessYoyoStaysInPhaseOverALongRun) {
  Transform& t = Make();
  DOLocalMoveX(t, 4, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  // Out and back takes four frames, so 28,800 frames are 7,200 whole cycles and the extra one must
  // show 2. Error building up over the run would appear as a shift here.
  Frames(4 * 3600 * 2 + 1);  // two hours of game time, then one more quarter second
  EXPECT_FLOAT_EQ(t.localPosition().x, 2);
  Frames(1);
  EXPECT_FLOAT_EQ(t.localPosition().x, 4);
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
  Transform& a = Make("a");
  Transform& b = Make("b");
  int completes = 0;
  Tween ta = DOMove(a, {4, 0, 0}, 2).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
  DOMove(b, {4, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
  // 1.25 s is 5/8 of a's 2 s, hence 2.5, and is past the end of b's 1 s. The eight frames after
  // the kill would have finished a had it still been running.
  Frames(5);
  ta.Kill();
  Frames(8);
  EXPECT_EQ(completes, 1);  // b completed on its own; a was killed before its end
  EXPECT_FLOAT_EQ(a.position().x, 2.5f);
  EXPECT_FALSE(ta.IsActive());

  SetUp();
  Transform& d = Make("d");
  Transform& e = Make("e");
  completes = 0;
  Tween td = DOMove(d, {4, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
  Tween te = DOLocalMoveX(e, 4, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  Frames(1);
  td.Kill(false);
  EXPECT_FLOAT_EQ(d.position().x, 1);  // stays where it was
  EXPECT_EQ(completes, 0);
  Frames(5);
  te.Kill(true);  // 1.5 s in: the backward leg; its end is the start value
  EXPECT_FLOAT_EQ(e.localPosition().x, 0);
  Frames(2);
  EXPECT_FLOAT_EQ(d.position().x, 1);
  EXPECT_FLOAT_EQ(e.localPosition().x, 0);

  // A paused tween counts no time.
  Tween tp = DOLocalMoveY(e, 4, 1).SetEase(Ease::Linear);
  Frames(1);
  tp.Pause();
  // Unpaused, these three frames would have brought y to 4. Elapsed() later reads 0.5 s, the two
  // playing frames.
  Frames(3);
  EXPECT_FALSE(tp.IsPlaying());
  EXPECT_FLOAT_EQ(e.localPosition().y, 1);
  tp.Play();
  Frames(1);
  EXPECT_FLOAT_EQ(e.localPosition().y, 2);
  EXPECT_FLOAT_EQ(tp.Elapsed(), 0.5f);

  Tween tf = DOMove(d, {8, 0, 0}, 1).OnComplete([&] { ++completes; });
  tf.Kill(true);  // never started: it still reads its start and lands on the end
  EXPECT_FLOAT_EQ(d.position().x, 8);
  EXPECT_EQ(completes, 1);
  tf.Kill(true);  // killing again does nothing
  // Setters on a dead handle must still return something that can be chained, and must not revive
  // the tween.
  tf.SetEase(Ease::InBack).SetLoops(3);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(tf);
  EXPECT_FALSE(td);
}

TEST_F(TweenTest, SequenceAppendJoinAndIntervalTiming) {
  // Scale up for 1 s; an interval of 1 s; a 4 s scale down joined to the interval (it starts
  // with it): 5 s in all.
  Transform& t = Make();
  std::vector<float> seen;
  int completes = 0;
  Sequence s = Sequence::Create(t);
  // The joined shrink was built while the scale was 1 but starts from 2, since it reads its start
  // when its turn comes. It then loses 1/16 per frame for 16 frames.
  s.Append(DOScale(t, 2, 1).SetEase(Ease::Linear))
      .AppendInterval(1)
      .Join(DOScale(t, 1, 4).SetEase(Ease::Linear))
      .OnUpdate([&] { seen.push_back(t.localScale().x); })
      .OnComplete([&] { ++completes; });
  EXPECT_FLOAT_EQ(s.Duration(), 5);
  // Four frames more than the 20 needed, so the size check also catches updates after completion.
  Frames(24);
  const std::vector<float> want = {1.25f, 1.5f, 1.75f, 2,                            // up
                                   1.9375f, 1.875f, 1.8125f, 1.75f,                  // down from 2 ...
                                   1.6875f, 1.625f, 1.5625f, 1.5f, 1.4375f, 1.375f,  //
                                   1.3125f, 1.25f, 1.1875f, 1.125f, 1.0625f, 1};     // ... to 1
  ASSERT_EQ(seen.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_FLOAT_EQ(seen[i], want[i]) << "frame " << i;
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(Active(), 0);
}

TEST_F(TweenTest, SequenceOfMovesLoopsFromItsRealStart) {
  // Two moves, each from where the previous one ended; a restarting loop returns to the
  // position the sequence started from, not to the second move's start.
  Transform& t = Make();
  t.SetLocalPosition({0, 0, 0});
  Sequence s = Sequence::Create(t);
  s.Append(DOLocalMove(t, {4, 0, 0}, 1).SetEase(Ease::Linear))
      .Append(DOLocalMove(t, {4, 4, 0}, 1).SetEase(Ease::Linear))
      .SetLoops(-1);
  // Each move takes four frames. The eighth frame falls on the loop boundary and shows the next
  // loop's start, so {4, 4, 0} does not appear.
  const std::vector<Vec3> want = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {4, 1, 0}, {4, 2, 0},
                                  {4, 3, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0},
                                  {4, 1, 0}};
  for (size_t i = 0; i < want.size(); ++i) {
    Frames(1);
    EXPECT_EQ(t.localPosition(), want[i]) << "frame " << i;
  }

  // Back and forth: the return leg plays the moves backwards, in reverse order.
  SetUp();
  Transform& u = Make();
  Sequence::Create(u)
      .Append(DOLocalMove(u, {4, 0, 0}, 1).SetEase(Ease::Linear))
      .Append(DOLocalMove(u, {4, 4, 0}, 1).SetEase(Ease::Linear))
      .SetLoops(-1, LoopType::Yoyo);
  // Steps of 0.5 s give two per move: the turn comes at the fourth entry and the start is reached
  // again at the eighth.
  const std::vector<Vec3> yoyo = {{2, 0, 0}, {4, 0, 0}, {4, 2, 0}, {4, 4, 0}, {4, 2, 0},
                                  {4, 0, 0}, {2, 0, 0}, {0, 0, 0}, {2, 0, 0}};
  for (size_t i = 0; i < yoyo.size(); ++i) {
    scene->Step(0.5f);
    EXPECT_EQ(u.localPosition(), yoyo[i]) << "yoyo frame " << i;
  }
}

TEST_F(TweenTest, SequenceCallbacksNestingAndKill) {
  Transform& t = Make();
  std::vector<std::string> log;
  Sequence inner = Sequence::Create(t);
  inner.Append(DOLocalMoveX(t, 2, 0.5f).SetEase(Ease::Linear)).AppendCallback([&] { log.push_back("inner"); });
  // Timeline: "start" at 0, a wait until 0.5 s, the inner move from 0.5 s to 1 s, then the inner
  // callback followed by "end" at 1 s. The third frame is halfway through the move, so x is 1.
  Sequence outer = Sequence::Create(t);
  outer.InsertCallback(0, [&] { log.push_back("start"); })
      .AppendInterval(0.5f)
      .Append(inner)
      .AppendCallback([&] { log.push_back("end"); })
      .OnComplete([&] { log.push_back("complete"); });
  Frames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"start"}));
  EXPECT_FLOAT_EQ(t.localPosition().x, 0);
  Frames(1);
  EXPECT_FLOAT_EQ(t.localPosition().x, 1);
  inner.Kill(true);  // a nested sequence is driven by its parent: killing it alone does nothing
  // Killing with completion also runs the callbacks not yet reached, in timeline order, with the
  // outer OnComplete last.
  outer.Kill(true);
  EXPECT_FLOAT_EQ(t.localPosition().x, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "inner", "end", "complete"}));
  EXPECT_FALSE(inner.IsActive());
  EXPECT_EQ(Active(), 0);

  // Items cannot be added once the sequence runs.
  ScopedLogCapture capture;
  Sequence late = Sequence::Create(t);
  late.AppendInterval(1);
  Frames(1);
  // Refused with a log message, so the duration stays at 1.
  late.AppendInterval(1);
  EXPECT_FLOAT_EQ(late.Duration(), 1);
  EXPECT_TRUE(capture->Contains("before the sequence starts"));

  // Sequences cannot end up inside each other.
  Sequence a = Sequence::Create(t), b = Sequence::Create(t);
  a.AppendInterval(1);
  // From here a belongs to b. The next two calls would close a cycle and nest a in itself; b's
  // unchanged duration shows that they add nothing.
  b.Append(a);
  a.Append(b);
  a.Append(a);
  EXPECT_FLOAT_EQ(b.Duration(), 1);
  Frames(8);
  EXPECT_FALSE(b.IsActive());
}

TEST_F(TweenTest, DestroyedTargetDropsTweensAndSequencesSilently) {
  GameObject& a = scene->CreateGameObject("a");
  GameObject& b = scene->CreateGameObject("b");
  auto& label = a.AddComponent<TextLabel>();
  int calls = 0;
  Tween move = DOMove(a.transform(), {4, 0, 0}, 1).OnComplete([&] { ++calls; });
  DOFade(label, 0, 1).OnUpdate([&] { ++calls; });
  // The last argument ties the tween to the label. The setter holds a reference to it, so it must
  // not run once the label's object is destroyed.
  Float(0, 1, 1, [&label](float v) { label.size = v; }, &label);
  // The sequence also drives b, which lives on; it goes with a.
  Sequence s = Sequence::Create(b);
  // One destroyed target drops the whole sequence, including the move on b, which is why b's
  // position is compared below.
  s.Append(DOMove(b.transform(), {0, 4, 0}, 1)).Join(DOScale(a.transform(), 3, 1)).OnComplete([&] { ++calls; });
  Frames(1);
  scene->Destroy(&a);  // takes effect at the end of the next frame
  Frames(1);
  // Taken after the frame in which the destruction takes effect, since the fade may count updates
  // until then.
  const int before = calls;
  const Vec3 bAt = b.transform().position();
  Frames(6);
  EXPECT_EQ(calls, before);
  EXPECT_EQ(b.transform().position(), bAt);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(Active(), 0);
  move.Kill(true);  // harmless on a dropped tween
}

// Callbacks tied to an owner: a completion runs with its owner while it lives and not after
// (the tween plays on without it); a delay runs once on time and goes with its owner.
TEST_F(TweenTest, OwnerTiedCompletionsAndDelaysGoWithTheirOwner) {
  GameObject& kept = scene->CreateGameObject("kept");
  GameObject& gone = scene->CreateGameObject("gone");
  Transform& t = Make("moved");
  std::vector<std::string> ran;
  auto note = [&](const char* what) { return [&ran, what](GameObject& o) { ran.push_back(what + o.name()); }; };
  DOMoveX(t, 4, 1).OnComplete(kept, note("complete "));
  Tween orphan = DOMoveY(t, 4, 1).OnComplete(gone, note("complete "));
  Delay(kept, 0.5f, note("delay "));
  Sequence goneDelay = Delay(gone, 1.5f, note("delay "));
  EXPECT_TRUE(goneDelay.IsActive());
  scene->Destroy(&gone);  // takes effect at the end of the next frame
  Frames(2);
  EXPECT_FALSE(goneDelay.IsActive()) << "dropped with its owner, before its time";
  EXPECT_EQ(ran, std::vector<std::string>{"delay kept"});
  Frames(6);
  EXPECT_EQ(ran, (std::vector<std::string>{"delay kept", "complete kept"}));
  EXPECT_FLOAT_EQ(t.position().y, 4);
  EXPECT_FALSE(orphan.IsActive());
  EXPECT_EQ(Active(), 0);
}

TEST_F(TweenTest, HandlesOutliveTheirScene) {
  Tween t;
  Sequence s;
  {
    Scene other;
    Transform& x = other.CreateGameObject("x").transform();
    t = DOMove(x, {1, 1, 1}, 1);
    s = Sequence::Create(other).AppendInterval(1);
    EXPECT_TRUE(t.IsActive());
  }
  EXPECT_FALSE(t.IsActive());
  t.Kill(true);
  // Appending a dead tween to a dead sequence and chaining on must do nothing, with both handles
  // having lost their scene.
  s.Append(t).SetLoops(2).Kill();
  EXPECT_EQ(t.Duration(), 0);
}

TEST_F(TweenTest, RotationsTakeTheShortestWay) {
  struct Case {
    Vec3 from, to, half;  // Euler degrees; half: expected at the midpoint
    bool local;
  };
  const std::vector<Case> cases = {
      {{0, 350, 0}, {0, 10, 0}, {0, 0, 0}, false},
      {{0, 10, 0}, {0, 350, 0}, {0, 0, 0}, true},
      {{0, 0, -45}, {0, 0, 45}, {0, 0, 0}, true},
      {{0, 0, 0}, {90, 0, 0}, {45, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SetUp();
    Transform& t = Make();
    t.SetEulerAngles(c.from);
    if (c.local)
      DOLocalRotate(t, c.to, 1).SetEase(Ease::Linear);
    else
      DORotate(t, c.to, 1).SetEase(Ease::Linear);
    scene->Step(0.5f);
    const Quat want = EulerToQuat(c.half);
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(t.rotation(), want)), 1, 1e-6) << "to " << c.to.x << "," << c.to.y << "," << c.to.z;
    scene->Step(0.5f);
    EXPECT_NEAR(std::abs(glm::dot(t.rotation(), EulerToQuat(c.to))), 1, 1e-6);
  }
  // Euler angles interpolated angle by angle: 720 degrees spin twice.
  Transform& s = Make();
  DOLocalEulerAngles(s, {0, 0, 720}, 1).SetEase(Ease::Linear);
  scene->Step(0.5f);
  EXPECT_NEAR(std::abs(glm::dot(s.localRotation(), EulerToQuat({0, 0, 360}))), 1, 1e-6);
  // At 0.625 s the angle is 450 degrees, which looks like 90. The check at 360 alone would also
  // pass for an object that had not turned at all.
  scene->Step(0.125f);
  EXPECT_NEAR(std::abs(glm::dot(s.localRotation(), EulerToQuat({0, 0, 90}))), 1, 1e-6);
}

TEST_F(TweenTest, AxesColoursAndNumbers) {
  GameObject& go = scene->CreateGameObject("go");
  Transform& parent = Make("parent");
  parent.SetPosition({10, 0, 0});
  go.transform().SetParent(&parent, false);
  go.transform().SetLocalPosition({1, 2, 3});
  auto& renderer = go.AddComponent<MeshRenderer>();
  renderer.material().color = Color(1, 0, 0, 1);
  auto& label = go.AddComponent<TextLabel>();
  label.color = Color(1, 1, 1, 1);
  float number = 0;
  float direct = 2;
  // World y goes from 2 to -5 while local x goes from 1 to 3 on the same transform. Each tween
  // must write its own axis alone, or one would undo the other; z staying at 3 checks the same.
  DOMoveY(go.transform(), -5, 1).SetEase(Ease::Linear);
  DOLocalMoveX(go.transform(), 3, 1).SetEase(Ease::Linear);
  DOFade(renderer, 0, 1).SetEase(Ease::Linear);
  DOColor(label, Color(0, 0, 0, 0), 1).SetEase(Ease::Linear);
  Float(10, 20, 1, [&](float v) { number = v; }).SetEase(Ease::Linear);
  // Writes through the raw pointer, with the renderer as the object the tween belongs to, so the
  // float must outlive the tween.
  To(&direct, renderer, 4, 1).SetEase(Ease::Linear);
  scene->Step(0.5f);
  EXPECT_FLOAT_EQ(go.transform().position().y, -1.5f);
  EXPECT_FLOAT_EQ(go.transform().localPosition().x, 2);
  EXPECT_FLOAT_EQ(go.transform().localPosition().z, 3);
  EXPECT_EQ(renderer.material().color, Color(1, 0, 0, 0.5f));
  EXPECT_EQ(label.color, Color(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_FLOAT_EQ(number, 15);
  EXPECT_FLOAT_EQ(direct, 3);
  scene->Step(0.5f);
  EXPECT_FLOAT_EQ(go.transform().position().y, -5);
  EXPECT_EQ(renderer.material().color.a, 0);
  EXPECT_EQ(label.color, Color(0, 0, 0, 0));
  EXPECT_FLOAT_EQ(number, 20);

  // The default ease is OutQuad; a delay holds the start.
  Transform& d = Make("d");
  DOLocalMoveX(d, 4, 1).SetDelay(0.5f);
  scene->Step(0.5f);
  EXPECT_FLOAT_EQ(d.localPosition().x, 0);
  scene->Step(0.5f);
  EXPECT_FLOAT_EQ(d.localPosition().x, 3);  // OutQuad(0.5) = 0.75

  // Applies to tweens created without an ease of their own. A quarter of the way gives 1 when
  // linear, where OutQuad would give 1.75.
  SetDefaultEase(Ease::Linear);
  Transform& l = Make("l");
  DOLocalMoveX(l, 4, 1);
  scene->Step(0.25f);
  EXPECT_FLOAT_EQ(l.localPosition().x, 1);
  ResetEngineStatics();
  EXPECT_EQ(DefaultEase(), Ease::OutQuad);
}

TEST_F(TweenTest, KillTweensOfAnObjectOrAComponent) {
  GameObject& a = scene->CreateGameObject("a");
  GameObject& b = scene->CreateGameObject("b");
  auto& ra = a.AddComponent<MeshRenderer>();
  DOMove(a.transform(), {1, 0, 0}, 1);
  DOFade(ra, 0, 1);
  // Created on b but scaling a, so it counts as a tween of a as well.
  Sequence::Create(b).Append(DOScale(a.transform(), 2, 1));
  DOMove(b.transform(), {1, 0, 0}, 1);
  // Naming a component takes the fade alone and leaves the move on the same object's transform.
  EXPECT_EQ(KillTweensOf(ra), 1);
  EXPECT_EQ(KillTweensOf(a, true), 2);  // the move and the sequence that scales a
  EXPECT_EQ(a.transform().localScale(), Vec3(2));
  // The survivor is b's own move.
  EXPECT_EQ(Active(), 1);
  EXPECT_EQ(KillTweensOf(a), 0);
}

TEST_F(TweenTest, CallbacksMayCreateAndKillTweensWhileTweensAdvance) {
  Transform& t = Make();
  std::vector<Tween> made;
  Tween self;
  int updates = 0;
  // Adds 50 tweens in each of three updates while the system is advancing, then kills the tween
  // whose setter is running. Left alone, it would update for 40 frames.
  self = Float(0, 1, 10, [&](float) {
           ++updates;
           for (int i = 0; i < 50; ++i) made.push_back(DOMoveX(t, float(i), 0.25f));
           if (updates == 3) self.Kill();
         })
             .SetEase(Ease::Linear);
  Tween chain = DOMoveZ(t, 1, 0.25f);
  // The callback replaces the handle of the tween that is just completing, and the second tween
  // kills itself from its own completion. z ends at 2 and nothing stays active.
  chain.OnComplete([&] { chain = DOMoveZ(t, 2, 0.25f).OnComplete([&] { chain.Kill(true); }); });
  Frames(6);
  EXPECT_EQ(updates, 3);
  EXPECT_FALSE(self.IsActive());
  EXPECT_FLOAT_EQ(t.position().z, 2);
  EXPECT_EQ(Active(), 0);
}

}  // namespace
