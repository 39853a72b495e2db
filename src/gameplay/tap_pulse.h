#pragma once
// Makes a screen prompt pulse (grow and shrink about its centre) while it is shown; under
// reduced motion it stands still.
#include "engine/runtime/component.h"

class TapPulse : public engine::Component {
 public:
  // Largest scale of the pulse and the time of one grow or shrink, in real seconds.
  float peak = 1.15f;
  float seconds = 0.45f;

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  float phase_ = 0;
};
