#pragma once
// The hold hint in the words of the way the player runs: "Hold to run", or with hold-free
// running the option's own words, "Tap to run and stop". Follows the option at once.
#include <string>

#include "engine/runtime/component.h"
#include "engine/runtime/ref.h"
#include "engine/ui/graphic.h"

class RunHint : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> text;
  std::string held, holdFree;  // the two wordings, in the family's case

  void Start() override { Follow(); }
  void LateUpdate() override { Follow(); }

 private:
  void Follow();
  int shown_ = -1;  // the mode last written: 0 held, 1 hold-free
};
