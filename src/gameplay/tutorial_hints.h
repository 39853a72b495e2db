#pragma once
// The in-run hints of a tutorial level ("Let go to wait" before its first obstacle, "Time it"
// before its first sliding row): signs over the track, shown while the level in play is a
// Tutorial one that was never completed, and hidden for good once it has been.
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"

// How far short of its piece a hint stands, and how high over the track.
inline constexpr float kHintAhead = 12;
inline constexpr float kHintHeight = 10;

class TutorialHints : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> signs;  // the level's hint labels; scene data

  void Awake() override;
  // Whether the hints are up (the level in play is a tutorial one never completed).
  bool shown() const { return shown_; }

 private:
  void GameStart();
  bool shown_ = false;
};
