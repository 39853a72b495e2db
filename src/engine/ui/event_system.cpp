/*
 * Finds the UI under the pointer and turns presses and releases into button clicks. Raycasts walk
 * the canvases in draw order and reverse the result, and the button that handles a hit is then
 * searched upwards from the topmost one. Process updates the gesture state at most once a frame,
 * and the gesture queries call it first, so their answer does not depend on who asks first. A
 * click is only noted there and delivered later by OnAdvance.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <exception>

#include "engine/runtime/callback.h"
#include "engine/runtime/input.h"
#include "engine/runtime/log.h"
#include "engine/runtime/time.h"
#include "engine/runtime/transform.h"
#include "engine/ui/button.h"
#include "walk.h"

namespace engine::ui {

std::vector<RaycastResult> RaycastAll(Scene& scene, Vec2 screenPos) {
  std::vector<RaycastResult> hits;
  int drawIndex = 0;
  for (Canvas* canvas : detail::RootCanvases(scene)) {
    detail::WalkCanvas(*canvas, [&](GameObject& go, const Rect& rect, Vec2, const Rect* clip) {
      for (Graphic* g : go.GetComponents<Graphic>()) {
        if (!g->enabled()) continue;
        // Counted before the raycastTarget test, so graphics the pointer ignores still take a
        // number and the indices of the hits can have gaps.
        int index = drawIndex++;
        if (!g->raycastTarget) continue;
        // Masked away parts are not there for the pointer either. Cheap rectangle rejects
        // before the graphic's own test (which may recompute layout).
        if (clip && !clip->Contains(screenPos)) continue;
        if (!rect.Contains(screenPos) || !g->HitTest(screenPos)) continue;
        hits.push_back({Ref<GameObject>(go), g, canvas, screenPos, index});
      }
      return true;
    });
  }
  std::reverse(hits.begin(), hits.end());
  return hits;
}

std::vector<RaycastResult> RaycastAll(Vec2 screenPos) {
  Scene* s = Scene::Current();
  return s ? RaycastAll(*s, screenPos) : std::vector<RaycastResult>{};
}

namespace {

// The button that handles a hit: the nearest active, enabled Button on the hit object or
// its parents. It may be non-interactable: it still takes the hit (and so blocks).
Button* HandlerOf(const RaycastResult& hit) {
  GameObject* go = hit.gameObject.get();
  for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
    for (Button* b : t->gameObject().GetComponents<Button>())
      if (b->isActiveAndEnabled()) return b;
  return nullptr;
}

// Only the topmost hit counts: if it has no button above it, the result is null even when a button
// lies underneath.
Button* HandlerAt(Scene& scene, Vec2 pos) {
  auto hits = RaycastAll(scene, pos);
  return hits.empty() ? nullptr : HandlerOf(hits.front());
}

// A press that lands on a button is the button's, not the game's.
bool PressLandsOnButton(Vec2 pos) {
  Scene* s = Scene::Current();
  return s && HandlerAt(*s, pos) != nullptr;
}

}  // namespace

// The hook is a plain function that looks up the current scene on each call, so it keeps no
// pointer to this system.
EventSystem::EventSystem(Scene& scene) : scene_(scene) { Input::pressCapture = &PressLandsOnButton; }

EventSystem* EventSystem::current() {
  Scene* s = Scene::Current();
  return s ? &s->System<EventSystem>() : nullptr;
}

void EventSystem::Process() {
  const uint64_t frame = Time::frameCount();
  // processedFrame_ starts at the largest uint64_t, so frame 0 is not mistaken for one already
  // handled.
  if (processedFrame_ == frame) return;
  processedFrame_ = frame;

  const bool down = Input::PointerPressed();
  const bool up = Input::PointerReleased();
  const bool held = Input::PointerHeld();
  const Vec2 pos = Input::mousePosition();

  if (down) {
    // A new press can arrive while an older one is still recorded; its button must not stay drawn
    // as pressed.
    if (Button* old = pressed_.get()) old->pressed_ = false;
    auto hits = RaycastAll(scene_, pos);
    // Decided only on pointer down, and by any hit, button or not. A drag that starts on the game
    // and moves over the UI stays the game's.
    gestureOnUI_ = !hits.empty();
    Button* b = hits.empty() ? nullptr : HandlerOf(hits.front());
    pressed_ = (b && b->interactable) ? b : nullptr;
  }
  // The release frame still counts as live, so gameplay checking on that frame sees the pointer as
  // consumed.
  gestureLive_ = down || held || up;
  if (!gestureLive_) gestureOnUI_ = false;

  Button* b = pressed_.get();
  if (!b) return;
  // A button switched off during the press loses the gesture for good: no click follows, even if
  // it is enabled again before the release.
  if (!b->interactable || !b->isActiveAndEnabled()) {
    b->pressed_ = false;
    pressed_ = nullptr;
    return;
  }
  const bool over = HandlerAt(scene_, pos) == b;
  // A pointer no longer held ends the press even if no release was reported. Down and up within
  // one frame also arrive here and click.
  if (up || !held) {
    b->pressed_ = false;
    pressed_ = nullptr;
    if (over) pendingClick_ = b;
  } else {
    // Sliding off only drops the pressed look; pressed_ is kept, so sliding back restores it.
    b->pressed_ = over;
  }
}

void EventSystem::OnAdvance(float) {
  Process();
  Button* b = pendingClick_.get();
  // Cleared before the callback runs, so one release gives one click.
  pendingClick_ = nullptr;
  if (!b) return;
  GuardedCall([b] { b->Click(); }, [b] { return b->Describe("onClick"); });
}

bool EventSystem::IsPointerOverUI() { return !RaycastPointer().empty(); }

bool EventSystem::PointerConsumedThisFrame() {
  Process();
  return gestureLive_ && gestureOnUI_;
}

Button* EventSystem::pressedButton() {
  Process();
  return pressed_.get();
}

std::vector<RaycastResult> EventSystem::RaycastPointer() { return RaycastAll(scene_, Input::mousePosition()); }

bool IsPointerOverUI() {
  EventSystem* es = EventSystem::current();
  return es && es->IsPointerOverUI();
}

bool PointerConsumedThisFrame() {
  EventSystem* es = EventSystem::current();
  return es && es->PointerConsumedThisFrame();
}

}  // namespace engine::ui
