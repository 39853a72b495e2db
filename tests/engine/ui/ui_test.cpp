/*
 * Checks the UI layer from layout to clicks by building small canvases in a real scene and
 * comparing the results with pixel values worked out by hand. Pointer events are queued and take
 * effect when the scene steps, so the click tests read button state, counters and consumption
 * after a step. Layout, raycast and draw list tests query the scene directly, without waiting for
 * a frame. The tests share a canvas at half the reference resolution, which is why sizes given in
 * canvas units come out halved in pixels. Screen, input and event system are static state, reset
 * around the fixture's tests.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "engine/runtime/engine.h"
#include "engine/ui/ui.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Gives each test its own scene with one canvas, since gtest builds a new fixture object per test.
// Centre is the middle of the 540x960 screen, where a box anchored at {0.5, 0.5} with no offset
// lands.
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears what an earlier test left in the statics before the screen size is set and the canvas
    // is created. TearDown does the same, so nothing leaks into the next test.
    ResetEngineStatics();
    Screen::SetSize(540, 960);  // half the reference: one canvas unit is half a pixel
    canvasGo = &scene.CreateGameObject("Canvas");
    canvas = &canvasGo->AddComponent<Canvas>();
  }
  void TearDown() override { ResetEngineStatics(); }

  // A child laid out by anchors, with a solid image.
  GameObject& Box(const std::string& name, GameObject& parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    // Created last under its parent, so it is drawn over, and hit before, siblings made earlier.
    // Tests rely on this call order for stacking.
    GameObject& go = scene.CreateGameObject(name, &parent.transform());
    go.AddComponent<RectTransform>().Place(anchor, pos, size);
    go.AddComponent<Image>();
    return go;
  }
  // Centres the button on its parent and counts its clicks through a pointer, so the counter must
  // outlive any click. The count is a persistent callback, which runs before callbacks added with
  // AddListener.
  Button& ButtonAt(const std::string& name, GameObject& parent, Vec2 pos, Vec2 size, int* clicks) {
    GameObject& go = Box(name, parent, {0.5f, 0.5f}, pos, size);
    Button& b = go.AddComponent<Button>();
    b.onClick.AddPersistent(name, [clicks] { ++*clicks; });
    return b;
  }
  // Queues the event, then runs one frame to apply it. On return the pointer is still down, so the
  // caller can look at the held state.
  void Press(Vec2 p) {
    Input::Push({PointerEvent::Action::Down, p});
    scene.Step(1.0f / 60);
  }
  // Moves to p before lifting, both in the same frame, so a test can release somewhere other than
  // where it pressed without an extra frame.
  void Release(Vec2 p) {
    Input::Push({PointerEvent::Action::Move, p});
    Input::Push({PointerEvent::Action::Up, p});
    scene.Step(1.0f / 60);
  }
  void Tap(Vec2 p) {
    Press(p);
    Release(p);
  }
  // Keeps the order of the hits, topmost first, so a comparison checks stacking as well as
  // membership.
  static std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h.gameObject->name());
    return out;
  }

  Scene scene;
  GameObject* canvasGo = nullptr;
  Canvas* canvas = nullptr;
  const Vec2 centre{270, 480};
};

// The scale blends the width ratio and the height ratio against 1080x1920: match 0 takes the
// width, 1 the height. For 2160x1920 the ratios are 2 and 1, and match 0.5 gives their geometric
// mean, the square root of 2, not 1.5.
TEST_F(UiTest, CanvasScalesTheReferenceResolutionToTheScreen) {
  struct Case {
    int w, h;
    float match;
    float scale;
  } cases[] = {
      {1080, 1920, 0.5f, 1},      {540, 960, 0.5f, 0.5f},  {720, 1280, 0.5f, 2.0f / 3},
      {2160, 1920, 0.0f, 2},      {2160, 1920, 1.0f, 1},   {2160, 1920, 0.5f, 1.41421356f},
      {1080, 960, 0.5f, 0.70711f},
  };
  for (const Case& c : cases) {
    Screen::SetSize(c.w, c.h);
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
    // The canvas size is the screen divided by the scale, so multiplying back must give the window
    // in pixels even when its shape differs from the reference.
    Vec2 size = canvas->size();
    EXPECT_NEAR(size.x * c.scale, c.w, 1e-2f);
    EXPECT_NEAR(size.y * c.scale, c.h, 1e-2f);
  }
  // In this mode the screen size and match left over from the last case no longer matter, and the
  // constant is used as it stands.
  canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
  canvas->constantScaleFactor = 2;
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
}

// The size is the anchor span plus sizeDelta, and the pivot sits at the anchor plus the offset.
// For the top-right case the pivot lands at (540 - 10, 960 - 20) = (530, 940), and taking off
// 100x50 pixels gives a minimum of (430, 890). When stretched, a delta of -40 leaves 1080 - 40 =
// 1040 units, or 520 pixels.
TEST_F(UiTest, AnchoredRectanglesLayOutInsideTheirParents) {
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    Rect expected;  // pixels at 540x960 (scale 0.5)
  } cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {{220, 455}, {100, 50}}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-20, -40}, {200, 100}, {{430, 890}, {100, 50}}},
      {"bottom-left, offset", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 100}, {{5, 10}, {50, 50}}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -80}, {{10, 20}, {520, 920}}},
      {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200}, {{0, 860}, {540, 100}}},
  };
  GameObject& go = scene.CreateGameObject("Rect", &canvasGo->transform());
  auto& rt = go.AddComponent<RectTransform>();
  // One transform is reused, so every layout field is written in each round and nothing carries
  // over from the case before.
  for (const Case& c : cases) {
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.pos;
    rt.sizeDelta = c.size;
    Rect r = rt.screenRect();
    EXPECT_NEAR(r.min.x, c.expected.min.x, 1e-3f) << c.what;
    EXPECT_NEAR(r.min.y, c.expected.min.y, 1e-3f) << c.what;
    EXPECT_NEAR(r.size.x, c.expected.size.x, 1e-3f) << c.what;
    EXPECT_NEAR(r.size.y, c.expected.size.y, 1e-3f) << c.what;
  }

  // Nested: a child pinned to its parent's top-left; an object without a RectTransform
  // fills its parent; the transform's scale shrinks about the pivot.
  rt.Place({0.5f, 0.5f}, {0, 0}, {400, 400});  // pixels (170,380)-(370,580)
  GameObject& filler = scene.CreateGameObject("Filler", &go.transform());
  GameObject& child = Box("Child", filler, {0, 1}, {0, 0}, {100, 100});
  // With the pivot at its own top-left corner, the child hangs down from the parent's corner at
  // (170, 580), so its 50 pixels reach down to y 530.
  child.GetComponent<RectTransform>()->pivot = {0, 1};
  EXPECT_EQ(RectTransform::ScreenRectOf(filler), (Rect{{170, 380}, {200, 200}}));
  EXPECT_EQ(child.GetComponent<RectTransform>()->screenRect(), (Rect{{170, 530}, {50, 50}}));
  // Halving about the centre (270, 480) moves the parent's top-left corner to (220, 530). The
  // child keeps that corner and shrinks to 25 pixels, which puts its minimum at y 505.
  go.transform().SetLocalScale({0.5f, 0.5f, 1});
  EXPECT_EQ(rt.screenRect(), (Rect{{220, 430}, {100, 100}}));
  EXPECT_EQ(child.GetComponent<RectTransform>()->screenRect(), (Rect{{220, 505}, {25, 25}}));
  EXPECT_NEAR(child.GetComponent<RectTransform>()->rectSize().x, 100, 1e-3f) << "own units, before scale";

  // A letterboxing window moves the whole canvas.
  Canvas::SetViewport({{100, 0}, {540, 960}});
  EXPECT_EQ(rt.screenRect(), (Rect{{320, 430}, {100, 100}}));
  EXPECT_EQ(canvas->ScreenToCanvas({100 + 270, 480}), Vec2(540, 960));
}

TEST_F(UiTest, RaycastReturnsTopmostFirstWithEachHitsObjectAndLayer) {
  GameObject& back = Box("Background", *canvasGo, {0.5f, 0.5f}, {0, 0}, {1080, 1920});
  GameObject& menu = scene.CreateGameObject("Menu", &canvasGo->transform());
  menu.SetLayer("Main Menu");
  GameObject& play = Box("Play", menu, {0.5f, 0.5f}, {0, 0}, {300, 120});
  play.SetLayer("Main Menu");
  GameObject& label = scene.CreateGameObject("Label", &play.transform());
  label.AddComponent<Text>().text = "PLAY";  // not a raycast target by default
  GameObject& badge = Box("Badge", play, {1, 1}, {0, 0}, {60, 60});

  EXPECT_EQ(Names(RaycastAll(centre)), (std::vector<std::string>{"Play", "Background"}));
  auto hits = RaycastAll(centre);
  // The hit reports the layer of the object itself, so a caller can filter by layer. The
  // background was never given this layer and must not match.
  EXPECT_EQ(hits[0].gameObject->layer(), NameToLayer("Main Menu"));
  EXPECT_NE(hits[1].gameObject->layer(), NameToLayer("Main Menu"));
  EXPECT_GT(hits[0].drawIndex, hits[1].drawIndex);
  // The badge hangs over the play button's top-right corner: children draw over parents.
  Rect br = badge.GetComponent<Image>()->screenRect();
  EXPECT_EQ(Names(RaycastAll(br.center())), (std::vector<std::string>{"Badge", "Play", "Background"}));
  EXPECT_EQ(Names(RaycastAll({5, 5})), (std::vector<std::string>{"Background"}));
  EXPECT_TRUE(RaycastAll({-1, 5}).empty());  // off the canvas

  // Inactive objects (and everything under them) and disabled graphics are not hit.
  menu.SetActive(false);
  EXPECT_EQ(Names(RaycastAll(centre)), (std::vector<std::string>{"Background"}));
  menu.SetActive(true);
  // Disabling a graphic is narrower than deactivating its object: Play drops out, but its child
  // Badge is still hit.
  play.GetComponent<Image>()->SetEnabled(false);
  EXPECT_EQ(Names(RaycastAll(br.center())), (std::vector<std::string>{"Badge", "Background"}));
  play.GetComponent<Image>()->SetEnabled(true);
  // The background stays active and enabled, and only leaves the raycast.
  back.GetComponent<Image>()->raycastTarget = false;
  EXPECT_EQ(Names(RaycastAll(centre)), (std::vector<std::string>{"Play"}));

  // A later canvas with a lower sorting order sits below.
  GameObject& overlayGo = scene.CreateGameObject("Overlay");
  overlayGo.AddComponent<Canvas>().sortingOrder = -1;
  Box("Under", overlayGo, {0.5f, 0.5f}, {0, 0}, {1080, 1920});
  EXPECT_EQ(Names(RaycastAll(centre)), (std::vector<std::string>{"Play", "Under"}));
  // Sorting order decides before hierarchy order does, so changing it from -1 to 1 flips the whole
  // overlay above the first canvas without recreating anything.
  overlayGo.GetComponent<Canvas>()->sortingOrder = 1;
  EXPECT_EQ(Names(RaycastAll(centre)), (std::vector<std::string>{"Under", "Play"}));
}

TEST_F(UiTest, CircleImagesAreHitOnTheirDiscOnly) {
  GameObject& round = Box("Round", *canvasGo, {0.5f, 0.5f}, {0, 0}, {200, 200});
  round.GetComponent<Image>()->shape = ImageShape::Circle;
  Rect r = round.GetComponent<Image>()->screenRect();
  EXPECT_EQ(RaycastAll(r.center()).size(), 1u);
  // The circle is 100 pixels across, so its radius is 50. This point lies 48 pixels from the
  // centre on both axes, about 68 away, so it is inside the rectangle but outside the disc.
  EXPECT_TRUE(RaycastAll(r.min + Vec2(2, 2)).empty());
}

TEST_F(UiTest, ClickNeedsPressAndReleaseOnTheSameButton) {
  int clicks = 0, other = 0;
  Button& play = ButtonAt("Play", *canvasGo, {0, 0}, {300, 120}, &clicks);
  ButtonAt("Other", *canvasGo, {0, 400}, {300, 120}, &other);
  const Vec2 on = play.gameObject().GetComponent<Image>()->screenRect().center();
  // The other button is 400 canvas units higher, which is 200 pixels at this scale.
  const Vec2 onOther = on + Vec2(0, 200);
  const Vec2 off{10, 10};

  Press(on);
  EXPECT_TRUE(play.isPressed());
  EXPECT_EQ(clicks, 0) << "a press alone is not a click";
  Release(on);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(play.isPressed());

  // Three gestures that must not click: pressed on and released off, pressed off and released on,
  // and pressed on one button but released on another. The last must not count for either button.
  Press(on);
  Release(off);
  Press(off);
  Release(on);
  Press(on);
  Release(onOther);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(other, 0);

  // Sliding off and back on before release still clicks; the pressed look follows.
  Press(on);
  // A move without a release keeps the gesture alive. The button loses its pressed look but is
  // still remembered as the one pressed, which is why the release below counts.
  Input::Push({PointerEvent::Action::Move, off});
  scene.Step(1.0f / 60);
  EXPECT_FALSE(play.isPressed());
  Release(on);
  EXPECT_EQ(clicks, 2);

  // A press and release inside one frame is a tap.
  Input::Push({PointerEvent::Action::Down, on});
  Input::Push({PointerEvent::Action::Up, on});
  scene.Step(1.0f / 60);
  EXPECT_EQ(clicks, 3);

  // A button that is not interactable and one whose object is inactive both ignore the tap, and
  // each works again once restored, as the final count of 4 shows.
  play.interactable = false;
  Tap(on);
  EXPECT_EQ(clicks, 3);
  play.interactable = true;
  play.gameObject().SetActive(false);
  Tap(on);
  EXPECT_EQ(clicks, 3);
  play.gameObject().SetActive(true);
  Tap(on);
  EXPECT_EQ(clicks, 4);
}

TEST_F(UiTest, AClickDoesNotReachWhatIsBehindIt) {
  int under = 0, top = 0;
  Button& lower = ButtonAt("Lower", *canvasGo, {0, 0}, {300, 120}, &under);
  const Vec2 on = lower.gameObject().GetComponent<Image>()->screenRect().center();
  // The cover is a later sibling, so it lies over the button. It has no button of its own, and the
  // tap must stop there instead of falling through.
  GameObject& cover = Box("Cover", *canvasGo, {0.5f, 0.5f}, {0, 0}, {400, 400});
  Tap(on);
  EXPECT_EQ(under, 0) << "a graphic drawn over a button blocks it";

  // A button on top takes the click alone.
  Button& upper = cover.AddComponent<Button>();
  upper.onClick.AddPersistent("Upper", [&] { ++top; });
  Tap(on);
  EXPECT_EQ(top, 1);
  EXPECT_EQ(under, 0);

  // Gameplay sees the gesture as consumed from press to release, and only then.
  auto* es = EventSystem::current();
  // The test creates no event system itself, and the pointer is dereferenced below, so a null one
  // has to end the test here.
  ASSERT_NE(es, nullptr);
  Press(on);
  EXPECT_TRUE(PointerConsumedThisFrame());
  EXPECT_TRUE(IsPointerOverUI());
  // No new event arrives in this frame. Consumption has to last through the hold, or gameplay
  // would see the held pointer as its own.
  scene.Step(1.0f / 60);  // held
  EXPECT_TRUE(es->PointerConsumedThisFrame());
  Release({5, 5});  // released off the UI: still the UI's gesture
  EXPECT_TRUE(es->PointerConsumedThisFrame());
  // The release frame still counts as consumed, and the flag drops in the frame after it.
  scene.Step(1.0f / 60);
  EXPECT_FALSE(es->PointerConsumedThisFrame());

  Press({5, 5});
  EXPECT_FALSE(es->PointerConsumedThisFrame());
  EXPECT_FALSE(es->IsPointerOverUI());
  Release({5, 5});

  // A disabled button still shields the game.
  upper.interactable = false;
  // The press is consumed although no click follows, so turning a button off does not let taps on
  // it through to gameplay.
  Press(on);
  EXPECT_TRUE(es->PointerConsumedThisFrame());
  Release(on);
  EXPECT_EQ(top, 1);
}

// Consumption depends on what the press hits as a raycast target, not on what is drawn there. A
// press the UI does not take must show up in the mouse button queries, and one it takes must be
// hidden from them.
TEST_F(UiTest, APressOnAGraphicThatTakesNoClicksIsTheGames) {
  // A button whose label and badge hang out past its own rectangle, and a score label on
  // its own: a press on any of them (outside the button) runs the game, as a press on the
  // bare screen does; one on the button itself is the button's.
  int clicks = 0;
  Button& pause = ButtonAt("Pause", *canvasGo, {0, 0}, {200, 200}, &clicks);
  GameObject& label = scene.CreateGameObject("Label", &pause.transform());
  // 800 units are 400 pixels, so the label spans x 70 to 470 while the button spans only 220 to
  // 320. Without its own rectangle the label would just fill the button.
  label.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {0, 0}, {800, 100});
  label.AddComponent<Text>().text = "PAUSE";
  GameObject& badge = Box("Badge", pause.gameObject(), {0.5f, 0.5f}, {0, -300}, {100, 100});
  // An image is a raycast target until told otherwise, unlike text, so the badge has to opt out.
  badge.GetComponent<Image>()->raycastTarget = false;
  GameObject& score = scene.CreateGameObject("Score", &canvasGo->transform());
  score.AddComponent<RectTransform>().Place({0.5f, 1}, {0, -100}, {600, 120});
  score.AddComponent<Text>().text = "120";
  struct Case {
    const char* name;
    Vec2 at;
    bool games;
  };
  const Rect button = pause.gameObject().GetComponent<Image>()->screenRect();
  const Case cases[] = {
      {"the button", button.center(), false},
      {"its label, past the button", label.GetComponent<Text>()->screenRect().min + Vec2(5, 5), true},
      {"its badge", badge.GetComponent<Image>()->screenRect().center(), true},
      {"the score", score.GetComponent<Text>()->screenRect().center(), true},
      {"the bare screen", {5, 5}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Guards the table: a point meant for the game must lie outside the button, or the case would
    // prove nothing.
    ASSERT_FALSE(button.Contains(c.at) && c.games);
    Press(c.at);
    EXPECT_EQ(Input::GetMouseButtonDown(0), c.games);
    EXPECT_EQ(Input::GetMouseButton(0), c.games);
    EXPECT_EQ(PointerConsumedThisFrame(), !c.games);
    Release(c.at);
    EXPECT_EQ(Input::GetMouseButtonUp(0), c.games);
  }
  // Only the first case tapped the button, so presses on its label or badge were not passed up to
  // it as their parent.
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ClickCallbacksRunAfterUpdateAndExceptionsAreLogged) {
  struct Probe : Component {
    // Starts without a value, so it must be set before the first step calls Update.
    std::vector<std::string>* log;
    void Update() override { log->push_back("update"); }
  };
  std::vector<std::string> order;
  GameObject& probe = scene.CreateGameObject("Probe");
  probe.AddComponent<Probe>().log = &order;
  int clicks = 0;
  Button& b = ButtonAt("B", *canvasGo, {0, 0}, {300, 120}, &clicks);
  // The listeners run in the order added, after the persistent counter. The throw ends that run,
  // so the third is not reached, while the counter has already gone up.
  b.onClick.AddListener([&] { order.push_back("click"); });
  b.onClick.AddListener([] { throw std::runtime_error("boom"); });
  b.onClick.AddListener([&] { order.push_back("never"); });
  const Vec2 on = b.gameObject().GetComponent<Image>()->screenRect().center();
  Press(on);
  // The press ran a frame and logged an update, so the list is emptied to leave only the release
  // frame.
  order.clear();
  ScopedLogCapture log;
  Release(on);
  EXPECT_EQ(order, (std::vector<std::string>{"update", "click"}));
  EXPECT_TRUE(log->Contains("Exception in Button.onClick on 'B' (frame "));
  EXPECT_TRUE(log->Contains("): boom"));
  EXPECT_EQ(clicks, 1);
  Tap(on);  // the event system keeps working
  EXPECT_EQ(clicks, 2);
}

// Uses no fixture, so it resets the statics itself. The listener is added first but runs last,
// since persistent callbacks go before listeners whatever the order of registration.
TEST(SceneEventTest, BoundCallbacksRunInOrderBeforeListeners) {
  ResetEngineStatics();
  Scene scene;
  std::vector<std::string> calls;
  SceneEvent ev;
  EXPECT_TRUE(ev.empty());
  // Invoking an event with no callbacks must do nothing.
  ev.Invoke();
  GameObject& target = scene.CreateGameObject("Target");
  ev.AddListener([&] { calls.push_back("listener"); });
  ev.AddPersistent("A", [&] { calls.push_back("A"); });
  ev.AddPersistent(target, "B", [&] { calls.push_back("B"); });
  // A listener added while the event runs waits for the next call.
  bool added = false;
  // Adds to the event from inside its own Invoke, which must not disturb the run in progress. The
  // flag limits this to one extra listener.
  ev.AddPersistent("C", [&] {
    calls.push_back("C");
    if (!added) ev.AddListener([&] { calls.push_back("late"); });
    added = true;
  });
  ev.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "C", "listener"}));
  // Counts persistent callbacks only, leaving out both listeners. Labels are indexed from 0, so 1
  // is the second.
  EXPECT_EQ(ev.GetPersistentEventCount(), 3);
  EXPECT_EQ(ev.GetPersistentLabel(1), "B");

  // A bound target that is gone is skipped; clearing listeners keeps the bindings.
  scene.Destroy(&target);
  // Runs a frame after Destroy so that the target is gone before the event is invoked again.
  scene.Step(1.0f / 60);
  ev.RemoveAllListeners();
  calls.clear();
  ev.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "C"}));
  // The returned id removes just this one listener, and the persistent callbacks stay.
  auto id = ev.AddListener([&] { calls.push_back("x"); });
  ev.RemoveListener(id);
  calls.clear();
  ev.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "C"}));
}

// The list goes parent first, then its children, before the next sibling. That fixes the indexes
// used below: 0 is the panel, 1 the button and 2 its label.
TEST_F(UiTest, DrawListFollowsHierarchyAndShowsThePressedLook) {
  GameObject& panel = Box("Panel", *canvasGo, {0.5f, 0.5f}, {0, 0}, {800, 800});
  int clicks = 0;
  Button& b = ButtonAt("Button", panel, {0, 0}, {300, 120}, &clicks);
  b.gameObject().GetComponent<Image>()->color = Color(0, 0, 1, 1);
  GameObject& label = scene.CreateGameObject("Label", &b.transform());
  label.AddComponent<Text>().text = "GO";
  GameObject& hidden = Box("Hidden", panel, {0.5f, 0.5f}, {0, 0}, {10, 10});
  hidden.SetActive(false);
  Box("Last", *canvasGo, {0, 0}, {0, 0}, {10, 10});

  auto names = [&] {
    std::vector<std::string> out;
    for (auto& i : BuildDrawList(scene)) out.push_back(i.graphic->gameObject().name());
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"Panel", "Button", "Label", "Last"}));
  panel.SetActive(false);
  EXPECT_EQ(names(), (std::vector<std::string>{"Last"}));
  panel.SetActive(true);

  // Taken before the press, because the pressed scale changes what screenRect returns.
  const Rect normal = b.gameObject().GetComponent<Image>()->screenRect();
  Press(normal.center());
  auto items = BuildDrawList(scene);
  // Refers into items, so it must not be used once items is assigned again after the release.
  const DrawItem& face = items[1];
  EXPECT_TRUE(face.image);
  EXPECT_FLOAT_EQ(face.color.b, b.pressedColor.b);
  EXPECT_NEAR(face.rect.size.x, normal.size.x * b.pressedScale, 1e-3f);
  // The button shrinks about its centred pivot, so the width changes but the centre stays. The
  // label has no rectangle of its own and fills the button, which gives it the same width.
  EXPECT_NEAR(face.rect.center().x, normal.center().x, 1e-3f);
  EXPECT_NEAR(items[2].rect.size.x, normal.size.x * b.pressedScale, 1e-3f) << "children shrink with the button";
  EXPECT_TRUE(items[2].text);
  EXPECT_EQ(items[2].color, Color::White()) << "only the target graphic is tinted";
  Release(normal.center());
  items = BuildDrawList(scene);
  EXPECT_EQ(items[1].rect, normal);
  EXPECT_EQ(items[1].color, Color(0, 0, 1, 1));
}

TEST_F(UiTest, ImageTrianglesStayInsideTheirRectangle) {
  // The rectangle is 200x100 pixels. Being wider than it is high, it shows up a quarter turn that
  // fails to fit: anything 200 wide would stick out above and below.
  GameObject& go = Box("Image", *canvasGo, {0.5f, 0.5f}, {0, 0}, {400, 200});
  Image& img = *go.GetComponent<Image>();
  const Rect r = img.screenRect();
  struct Case {
    ImageShape shape;
    Icon icon;
  };
  std::vector<Case> cases = {{ImageShape::Rectangle, Icon::None}, {ImageShape::RoundedRectangle, Icon::None},
                             {ImageShape::Circle, Icon::None}};
  // Walks the icons by their numeric values from Play to Close, so an icon placed between them in
  // the enum is covered without touching the test.
  for (int i = static_cast<int>(Icon::Play); i <= static_cast<int>(Icon::Close); ++i)
    cases.push_back({ImageShape::Rectangle, static_cast<Icon>(i)});
  for (const Case& c : cases) {
    img.shape = c.shape;
    img.icon = c.icon;
    img.iconRotation = 90;
    std::vector<UiVertex> v;
    AppendTriangles(BuildDrawList(scene).front(), v);
    SCOPED_TRACE(ToString(c.icon));
    ASSERT_FALSE(v.empty());
    // Vertices form separate triangles, three each, so a remainder means an incomplete one.
    EXPECT_EQ(v.size() % 3, 0u);
    for (auto& p : v) {
      EXPECT_GE(p.position.x, r.min.x - 0.01f);
      EXPECT_LE(p.position.x, r.max().x + 0.01f);
      EXPECT_GE(p.position.y, r.min.y - 0.01f);
      EXPECT_LE(p.position.y, r.max().y + 0.01f);
    }
  }
  // Half filled: the bar covers the left half only; a clear image adds nothing.
  img.icon = Icon::None;
  img.shape = ImageShape::Rectangle;
  img.fillAmount = 0.5f;
  std::vector<UiVertex> v;
  AppendTriangles(BuildDrawList(scene).front(), v);
  // Starts at the left edge, so if no vertices were produced the comparison with the centre would
  // fail instead of passing unnoticed.
  float maxX = r.min.x;
  for (auto& p : v) maxX = std::max(maxX, p.position.x);
  EXPECT_NEAR(maxX, r.center().x, 1e-3f);
  img.color.a = 0;
  // Drops the half bar's vertices, as the check for an empty list would otherwise see them.
  v.clear();
  AppendTriangles(BuildDrawList(scene).front(), v);
  EXPECT_TRUE(v.empty());
}

}  // namespace

// Two masks overlapping side by side, a button card under both reaching past each: the card
// is hit and clicked only where both masks leave it, and its draw item carries that clip.
TEST_F(UiTest, MasksClipHitsClicksAndDrawingOfWhatIsUnderThem) {
  // One canvas unit is half a pixel: Outer covers x 170..370, Inner 270..470 (y 380..580).
  GameObject& outer = scene.CreateGameObject("Outer", &canvasGo->transform());
  outer.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {0, 0}, {400, 400});
  // Keeps the mask's own image out of the hits, so an empty result means that neither Frame nor
  // Card was reached.
  outer.AddComponent<Image>().raycastTarget = false;
  RectMask& outerMask = outer.AddComponent<RectMask>();
  Box("Frame", outer, {0.5f, 0.5f}, {0, 0}, {1000, 1000});  // behind the card
  GameObject& inner = scene.CreateGameObject("Inner", &outer.transform());
  inner.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {200, 0}, {400, 400});
  inner.AddComponent<RectMask>();
  int clicks = 0;
  // The card is 500 pixels square around (370, 480), so it reaches well past both masks and the
  // clipping alone decides where it can be hit.
  ButtonAt("Card", inner, {0, 0}, {1000, 1000}, &clicks);

  struct Case {
    const char* where;
    Vec2 point;
    bool outerOn;
    const char* top;  // topmost hit, "" for none
  } cases[] = {
      {"inside both masks", {300, 480}, true, "Card"},
      {"inside the outer mask only", {200, 480}, true, "Frame"},
      {"inside the inner mask only", {420, 480}, true, ""},
      {"on the card, outside both", {300, 300}, true, ""},
      {"on the bottom edge, which counts as inside", {300, 380}, true, "Card"},
      {"on the top edge, which does not", {300, 580}, true, ""},
      {"inside the inner mask with the outer one off", {420, 480}, false, "Card"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    outerMask.SetEnabled(c.outerOn);
    auto hits = RaycastAll(c.point);
    EXPECT_EQ(hits.empty() ? "" : hits.front().gameObject->name(), c.top);
    // Reset per case, so the count shows this tap alone.
    clicks = 0;
    Tap(c.point);
    EXPECT_EQ(clicks, std::string(c.top) == "Card" ? 1 : 0);
  }

  // The last case switched the outer mask off, and the clip expected below needs both.
  outerMask.SetEnabled(true);
  // Returns a copy, because the draw list it searches is a temporary.
  auto itemOf = [&](const char* name) -> std::optional<DrawItem> {
    for (const DrawItem& i : BuildDrawList(scene))
      if (i.graphic->gameObject().name() == name) return i;
    return std::nullopt;
  };
  const auto card = itemOf("Card");
  ASSERT_TRUE(card);
  EXPECT_TRUE(card->clipped);
  // The overlap of x 170..370 with 270..470 is 270..370, and both masks share y 380..580.
  EXPECT_EQ(card->clip, (Rect{{270, 380}, {100, 200}}));
  const auto self = itemOf("Outer");
  ASSERT_TRUE(self);
  EXPECT_FALSE(self->clipped) << "a mask does not clip its own graphic";
  // Masks that do not meet leave nothing of the card to draw or hit.
  inner.GetComponent<RectTransform>()->anchoredPosition = {600, 0};
  EXPECT_FALSE(itemOf("Card"));
  const Vec2 cardCentre = inner.GetComponent<RectTransform>()->screenRect().center();
  for (const RaycastResult& h : RaycastAll(cardCentre)) EXPECT_NE(h.gameObject->name(), "Card");
}
