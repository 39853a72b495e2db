#pragma once
// What happened on the run, for the sounds and the effects that answer it. Raised after
// the stack changed, so a listener reads the new count; nothing in the rules listens.
#include <string>

#include "engine/runtime/math.h"
#include "engine/runtime/owned_event.h"

class DoorBase;
class PlayerBase;
class PlayerStackController;
class RunPresenter;

namespace gameplay {

// Each event is raised by the one class that makes it happen (the first type argument).
struct FeedbackEvents {
  // A gate panel was taken: the panel, its label ("+20", "x2", "Green"...).
  static engine::OwnedEvent<DoorBase, DoorBase&, const std::string&> On_GateTaken;
  // An obstacle knocked dominoes off: how many left the stack, where the hit was.
  static engine::OwnedEvent<PlayerBase, int, engine::Vec3> On_ObstacleHit;
  // A domino was laid at this world position.
  static engine::OwnedEvent<PlayerStackController, engine::Vec3> On_DominoLaid;
  // One more domino of the laid line has fallen: how many are down, of how many.
  static engine::OwnedEvent<RunPresenter, int, int> On_DominoToppled;
  // The completed screen's results card came out: the stars earned.
  static engine::OwnedEvent<RunPresenter, int> On_ResultShown;
  // One star of the completed screen lit (0, 1, 2).
  static engine::OwnedEvent<RunPresenter, int> On_StarLit;
};

}  // namespace gameplay
