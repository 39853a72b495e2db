#pragma once
// How many dominoes of the laid line lie tipped, kept without looking at the whole line each
// tick: a domino's tilt changes only when its body moves, so only dominoes that may be
// moving are looked at (just laid, just switched to the physics, or woken); one whose body
// rests (asleep, frozen, kinematic) is left alone until it wakes. A line of thousands then
// costs in proportion to the part of it the wave is passing through.
#include <cstdint>
#include <vector>

#include "engine/runtime/ref.h"

namespace engine {
class PhysicsWorld;
}
class Domino;

class ToppleWatch {
 public:
  ToppleWatch() { Clear(nullptr); }
  // A new line, its steps counted by `world` (may be null: every look is then fresh).
  void Clear(const engine::PhysicsWorld* world);
  // `d` joins the line (it must not be in it yet) and is looked at once.
  void Lay(Domino& d);
  // `d` may move from now on; nothing for a domino of another line.
  void Watch(Domino& d);
  // The line's dominoes lying tipped (Domino::TippedNow), as of the last physics step.
  int Toppled();
  // Gives each tipped domino its tick (Domino::GameUpdate, which freezes it in time) until
  // it no longer needs one.
  void TickTipped();
  // Dominoes looked at each step (for tests and diagnostics).
  size_t watching() const { return watched_.size(); }

 private:
  void Look();
  bool Resting(const Domino& d) const;
  uint64_t Steps() const;

  const engine::PhysicsWorld* world_ = nullptr;
  uint32_t line_ = 0;
  std::vector<engine::Ref<Domino>> watched_;
  std::vector<engine::Ref<Domino>> tipped_;  // tipped, their freeze not yet asked for
  int toppled_ = 0;
  uint64_t lookedAt_ = UINT64_MAX;
};
