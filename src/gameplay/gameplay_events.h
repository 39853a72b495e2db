#pragma once
// Subscriptions of gameplay components to the gameplay state's events. The state's Instance
// may be empty (a scene without a game manager), and the state may go before the component
// (the game manager torn down first); both are handled by the shell's subscription list.
#include "shell/game_states.h"
#include "shell/subscriptions.h"

namespace gameplay {

class GameplaySubscriptions {
 public:
  template <class C>
  void Entered(C* target, void (C::*handler)()) {
    subs_.AddToState(GamePlayState::Instance, &GamePlayState::Gameplay_OnEntered, target, handler);
  }
  template <class C>
  void Executed(C* target, void (C::*handler)()) {
    subs_.AddToState(GamePlayState::Instance, &GamePlayState::Gameplay_OnExecuted, target, handler);
  }
  // The level-completed state's per-frame event.
  template <class C>
  void SuccessExecuted(C* target, void (C::*handler)()) {
    subs_.AddToState(LevelSuccessState::Instance, &LevelSuccessState::LevelSuccessState_OnExecuted, target, handler);
  }
  // Withdraws every subscription made through this list.
  void Clear() { subs_.RemoveAll(); }

 private:
  EventSubscriptions subs_;
};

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
