#pragma once
// Moves its object along an authored path by `speed`, on every engine frame, whatever the
// game state; the player's controller switches the speed between 20 and 0.
#include "engine/runtime/component.h"
#include "engine/runtime/ref.h"
#include "engine/path/path_creator.h"

class PathWalker : public engine::Component {
 public:
  // The path to walk; scene data; may be empty (then the walker does nothing).
  engine::Ref<engine::PathCreator> path;
  // What distances beyond the path's ends mean; scene data.
  engine::EndOfPathInstruction endOfPathInstruction = engine::EndOfPathInstruction::Stop;
  // Units per second; scene data may override it.
  float speed = 5;
  // Current distance from the path's start, units along the path.
  float distanceTravelled = 0;

  void Start() override;
  void Update() override;
  // Re-reads the distance after the path changed.
  void OnPathChanged();
};
