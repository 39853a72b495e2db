/*
 * Connects a component to its game object and scene: hooks, listing and routines are all handed to
 * the scene, while the component keeps its own flags. Nearly everything here goes through
 * gameObject_ unchecked, so it must be set first.
 */
#include "engine/runtime/component.h"

#include "engine/runtime/game_object.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/text.h"

namespace engine {

Transform& Component::transform() const { return gameObject_->transform(); }

Component::~Component() {
  // Freed while live without its OnDisable (never on the engine's own paths): out of its
  // kind's list all the same, so the list cannot dangle.
  if (listedSlot_ >= 0 && gameObject_) gameObject_->scene().Unlist(*this);
}
Scene& Component::scene() const { return gameObject_->scene(); }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  // Set before any hook runs, so a hook that reads the flag sees the new state.
  enabled_ = on;
  Scene& s = scene();
  if (on) {
    if (gameObject_->activeInHierarchy() && s.constructionDepth_ == 0) {
      if (!awoken_) {
        // Marked before the call, so switching the component off and on inside Awake cannot run
        // Awake again.
        awoken_ = true;
        s.CallHook(*this, &Component::Awake, "Awake");
      }
      s.EnableComponent(*this);
    }
  } else {
    // Reached even if the object is inactive, so the scene may get a component it never enabled.
    s.DisableComponent(*this);
  }
}

RoutineId Component::StartRoutine(std::unique_ptr<Routine> routine) { return scene().StartRoutine(*this, std::move(routine)); }

RoutineId Component::StartRoutine(StepFunction steps) {
  return StartRoutine(std::make_unique<StepRoutine>(std::move(steps)));
}

void Component::StopRoutine(RoutineId id) { scene().StopRoutine(id); }

void Component::StopAllRoutines() { scene().StopRoutinesOf(*this); }

RoutineId Component::Invoke(std::function<void()> fn, float seconds) {
  // Step 0 only waits; the next step runs fn and ends the routine. Passing the returned id to
  // StopRoutine before then cancels the call.
  return StartRoutine([fn = std::move(fn), seconds](int step) {
    if (step == 0) return Wait::Seconds(seconds);
    fn();
    return Wait::Done();
  });
}

std::string Component::TypeName() const { return text::ShortName(typeid(*this)); }

std::string Component::Describe(const char* hook) const {
  return TypeName() + "." + hook + " on '" + gameObject_->name() + "'";
}

}  // namespace engine
