#pragma once
// The follow camera rig during the run: it rises and looks further ahead as the carried
// stack grows, so the top of the stack stays below the middle of the view and the track
// ahead stays readable; laid dominoes close to the lens fade out. Once the finish takes the
// rig (re-parents it under an anchor) it only fades, and at the tap it gives the line its
// full colour back.
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/math.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/transform.h"

class Domino;
class PlayerStackController;

class FollowFraming : public engine::Component {
 public:
  // The rig's pose for a short stack, in the character's frame; scene data.
  engine::Vec3 restAt{0, 24, -10};
  engine::Vec3 restLooksAt{0, 0, 13};
  // Stack height (units above the character) up to which the rest pose holds.
  float restHeight = 10;
  // Laid dominoes nearer the lens than this fade (to `nearAlpha` at `nearDistance`).
  float fadeDistance = 30;
  float nearDistance = 20;
  float nearAlpha = 0.25f;

  void Start() override;
  void LateUpdate() override;
  // Alpha of a laid domino `distance` units from the lens.
  float AlphaAt(float distance) const;

 private:
  void RestoreLine();
  void FadeNearLens(PlayerStackController& stack);
  engine::Ref<engine::Transform> follows_;
  std::vector<engine::Ref<Domino>> faded_;  // laid dominoes drawn see-through now
  float extra_ = 0;  // smoothed stack height above restHeight
  bool done_ = false;
};
