#pragma once
// What the player's options change in play, kept out of the rules: reduced motion takes the
// camera shake's radius to nothing (the shake still runs, unseen), colour-blind assist puts a
// distinct shape and the colour's name over every colour gate and, once a colour gate has
// recoloured the stack, the same shape and name by the score over the stack, and the vibration switch
// silences the haptics. One per scene; it follows the current level.
#include <memory>
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "platform/haptics.h"

namespace engine {
class TextLabel;
}
class CameraShake;
class DoorBase;

class OptionEffects : public engine::Component {
 public:
  void LateUpdate() override;

  // The shape and the name shown for a colour gate under colour-blind assist ("▲", "Orange").
  struct Assist {
    const char* shape;
    const char* name;
  };
  static Assist AssistFor(int doorsType);
  // The colour a colour door's assist marks are written in: black or white, whichever stands
  // out more from the door's own colour (at least 4.5:1 for every door colour).
  static engine::Color InkFor(engine::Color door);
  // A colour door's own colour (its recolour target), or white for an arithmetic door.
  static engine::Color DoorColour(const DoorBase& door);
  // The colour gate type whose colour the stack carries now, or -1 (its starting colour, or
  // a colour no gate of this level gives).
  int StackColourType() const;

 private:
  void FollowLevel();
  void FollowStack(bool assist);
  struct Marker {
    engine::Ref<engine::TextLabel> gateLabel;  // the gate's own label, whose fade the marker follows
    engine::Ref<engine::TextLabel> shape, name;
  };
  engine::Ref<engine::GameObject> level_;
  engine::Ref<CameraShake> shake_;
  float shakeAmount_ = 0;  // the radius the level was authored with
  std::vector<Marker> markers_;
  // The level's colour gates' colours, and their types.
  std::vector<std::pair<engine::Color, int>> palette_;
  // The stack's marks, beside the score label they follow.
  engine::Ref<engine::TextLabel> score_, stackShape_, stackName_;
  int stackType_ = -1;  // the colour they show, -1 none
};

// Haptics that play only while the player's vibration switch is on.
class SwitchedHaptics : public platform::Haptics {
 public:
  explicit SwitchedHaptics(std::shared_ptr<platform::Haptics> inner) : inner_(std::move(inner)) {}
  void MediumImpact() override;
  void Failure() override;
  void Gate() override;
  void ToppleBurst() override;

 private:
  std::shared_ptr<platform::Haptics> inner_;
};
