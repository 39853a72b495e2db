#pragma once
// Keeps a tall stack drawn within a height: above `maxHeight` the stack's object is squeezed
// along its up axis, so the pile (and the follow camera, which rises with its top) stops
// growing while the count on the label goes on. The dominoes keep their places in the
// stack's own space.
#include <cstddef>

#include "engine/runtime/component.h"

class PlayerStackController;

class StackCompression : public engine::Component {
 public:
  // Height of the drawn stack, in the stack's units, beyond which it is squeezed.
  float maxHeight = 4.5f;

  void LateUpdate() override;
  // The squeeze for a stack of `height` units: 1 up to maxHeight, then maxHeight / height,
  // in steps of a tenth, so a domino laid or added changes nothing most of the time.
  float SqueezeFor(float height) const;

 private:
  float squeeze_ = 1;
};
