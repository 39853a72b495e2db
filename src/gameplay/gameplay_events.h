#pragma once
// The gameplay state's per-level start and per-tick events, which gameplay components join at
// their creation and leave at their destruction. The state's Instance may be empty (a scene
// without a game manager) or gone first (the game manager torn down first): then there is
// nothing to join or leave.
#include "shell/game_states.h"

namespace gameplay {

//   gameplay::SubscribeGameStart<&Domino::GameStart>(this);
template <auto Handler, class C>
void SubscribeGameStart(C* target) {
  SubscribeToState<Handler>(GamePlayState::Instance, &GamePlayState::Gameplay_OnEntered, target);
}
template <auto Handler, class C>
void UnsubscribeGameStart(C* target) {
  UnsubscribeFromState<Handler>(GamePlayState::Instance, &GamePlayState::Gameplay_OnEntered, target);
}
template <auto Handler, class C>
void SubscribeGameUpdate(C* target) {
  SubscribeToState<Handler>(GamePlayState::Instance, &GamePlayState::Gameplay_OnExecuted, target);
}
template <auto Handler, class C>
void UnsubscribeGameUpdate(C* target) {
  UnsubscribeFromState<Handler>(GamePlayState::Instance, &GamePlayState::Gameplay_OnExecuted, target);
}
// The level-completed state's per-frame event.
template <auto Handler, class C>
void SubscribeSuccessUpdate(C* target) {
  SubscribeToState<Handler>(LevelSuccessState::Instance, &LevelSuccessState::LevelSuccessState_OnExecuted, target);
}
template <auto Handler, class C>
void UnsubscribeSuccessUpdate(C* target) {
  UnsubscribeFromState<Handler>(LevelSuccessState::Instance, &LevelSuccessState::LevelSuccessState_OnExecuted, target);
}

// What a level's first gameplay entry resets is reset once per component: the game manager
// enters gameplay again on a resume (twice) and after a level restart, and a pause must
// change nothing in a run. Returns true on the first call only.
class FirstEntry {
 public:
  bool operator()() {
    if (done_) return false;
    done_ = true;
    return true;
  }
  bool done() const { return done_; }

 private:
  bool done_ = false;
};

}  // namespace gameplay
