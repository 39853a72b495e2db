#pragma once
// The dominoes that may still tip and ask to be frozen: listening to the finish, not the
// first laid one, no freeze asked for yet. Ticked as one subscriber of the gameplay and
// level-completed frame events, so a frame costs the dominoes still to fall, not every domino
// of the level (thousands, most of them standing still until the finish tap, or frozen
// after it).
#include <vector>

#include "engine/core/ref.h"

class Domino;

namespace gameplay {

class DominoWatch {
 public:
  // Each watched domino's per-tick test, in the order they joined; those done leave.
  void Tick();
  size_t size() const { return dominoes_.size(); }

 private:
  friend class ::Domino;
  void Add(Domino& d);
  std::vector<engine::Ref<Domino>> dominoes_;
};

}  // namespace gameplay
