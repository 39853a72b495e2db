#pragma once
// The pointer over the UI: raycasts, presses, clicks, and whether the game behind the UI
// should see the pointer.
#include <vector>

#include "engine/runtime/game_object.h"
#include "engine/runtime/math.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/scene.h"

namespace engine::ui {

class Button;
class Canvas;
class Graphic;

// One UI element under a screen point.
struct RaycastResult {
  Ref<GameObject> gameObject;  // the object of the graphic that was hit
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  Vec2 screenPosition{0, 0};
  // Position in draw order over all canvases (higher is drawn later, on top).
  int drawIndex = 0;
};

// Every raycast-target graphic under `screenPos` (screen pixels, bottom-left origin),
// topmost first: canvases by descending sortingOrder (ties: later in scene order first),
// within a canvas later in hierarchy order first (later siblings and children draw on top).
std::vector<RaycastResult> RaycastAll(Scene& scene, Vec2 screenPos);
// Over the current scene (empty without one).
std::vector<RaycastResult> RaycastAll(Vec2 screenPos);

// The scene's UI event system (scene.System<EventSystem>(), created by the first Canvas).
// Each frame it turns the primary pointer into presses and clicks on the button under it:
// the handler of the topmost hit (the hit's object or its nearest parent with a Button)
// is pressed on pointer down; releasing over that same button clicks it. A hit with no
// button above it blocks the pointer from the buttons below.
// State updates lazily (once per frame, on the first query or at the frame's advance
// stage); onClick callbacks run at the advance stage, after Update, so they never run
// inside another component's query.
class EventSystem : public SceneSystem {
 public:
  // Also makes presses that land on a button captured (Input::pressCapture).
  explicit EventSystem(Scene& scene);

  // The current scene's event system, created on demand; nullptr without a scene.
  static EventSystem* current();

  // Some raycast-target UI element is under the pointer now.
  bool IsPointerOverUI();
  // The pointer's current gesture belongs to the UI: it went down over a UI element, and is
  // still held or was released this frame. Gameplay input checks this so a tap on a button
  // does not also reach the game behind it.
  bool PointerConsumedThisFrame();
  // The button the current gesture pressed (empty when none or released).
  Button* pressedButton();
  // Hits under the pointer's current position.
  std::vector<RaycastResult> RaycastPointer();

  // Brings the state up to this frame's input (idempotent within a frame).
  void Process();
  void OnAdvance(float deltaTime) override;

 private:
  Scene& scene_;
  uint64_t processedFrame_ = ~uint64_t{0};
  Ref<Button> pressed_;
  Ref<Button> pendingClick_;
  bool gestureOnUI_ = false;
  bool gestureLive_ = false;  // held or released this frame
};

// Shorthands over EventSystem::current() (false without a scene).
bool IsPointerOverUI();
bool PointerConsumedThisFrame();

}  // namespace engine::ui
