#include "engine/core/input.h"

#include "engine/core/time.h"

namespace engine {

void Input::BeginFrame() {
  // A capture lasts through its release frame, so the game never sees that release either.
  if (!held_) captured_ = false;
  pressed_ = released_ = false;
  if (source) source(Time::frameCount());
  auto events = std::move(queue_);
  queue_.clear();
  for (const PointerEvent& e : events) {
    position_ = e.position;
    if (e.action == PointerEvent::Action::Down && !held_) {
      held_ = true;
      pressed_ = true;
      captured_ = pressCapture && pressCapture(position_);
    } else if (e.action == PointerEvent::Action::Up && held_) {
      held_ = false;
      released_ = true;
    }
    if (recorder) recorder(Time::frameCount(), e);
  }
}

void Input::Reset() {
  held_ = pressed_ = released_ = captured_ = false;
  position_ = {0, 0};
  queue_.clear();
  recorder = nullptr;
  source = nullptr;
}

}  // namespace engine
