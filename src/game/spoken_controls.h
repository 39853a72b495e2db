#pragma once
// The controls a tap can reach now, by name, for a screen reader: the focus's own list (the
// same buttons, in reading order) read a few times a second and handed to the page when it
// changes; a press on the page clicks the control it names, if a tap could still reach it.
#include <string>
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/ref.h"
#include "engine/ui/button.h"
#include "platform/screen_reader.h"

class SpokenControls : public engine::Component {
 public:
  void Update() override;
  // Reads the screen in front now.
  void Refresh();
  const std::vector<platform::SpokenControl>& controls() const { return controls_; }

  // What a screen reader calls `button`, in the player's language.
  static std::string NameOf(const engine::ui::Button& button);

 private:
  std::vector<platform::SpokenControl> controls_;
  std::vector<engine::Ref<engine::ui::Button>> buttons_;
  int frames_ = 0;
  bool shown_ = false;
};
