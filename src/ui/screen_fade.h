#pragma once
// A short fade between the menu, play and result screens: when the game moves from one of
// them to another, a veil over everything clears within 0.25 s of real time (a lighter one
// onto the result screens, so the finish stays in view). Pause and resume are the same
// screen as play and do not fade; reduced motion skips every fade.
#include "engine/runtime/component.h"
#include "engine/runtime/ref.h"
#include "engine/ui/graphic.h"

class ScreenFade : public engine::Component {
 public:
  float duration = 0.25f;       // seconds of real time
  float toPlay = 0.85f;         // the veil's opacity as a screen change begins
  float toResult = 0.45f;       // onto the completed and failed screens

  void Awake() override;
  void Update() override;

  // The veil's opacity now (0: clear).
  float opacity() const;

 private:
  enum class Screen { None, Menu, Play, Result };
  void Enter(Screen screen);
  void MenuEntered() { Enter(Screen::Menu); }
  void PlayEntered() { Enter(Screen::Play); }
  void ResultEntered() { Enter(Screen::Result); }
  Screen screen_ = Screen::None;
  float from_ = 0, elapsed_ = 0;
  engine::Ref<engine::ui::Image> veil_;
};
