#pragma once
// Says once, over every screen, that progress will not be kept, when the platform cannot
// keep the game's data (a browser without working storage): a banner near the bottom for a
// few seconds of real time, then it fades. The text is the game's own, so the Localiser
// puts it in the player's language; the same words go to the page's screen reader.
#include <functional>
#include <string>

#include "engine/runtime/component.h"
#include "engine/runtime/ref.h"
#include "engine/ui/graphic.h"

class StorageNotice : public engine::Component {
 public:
  static constexpr const char* kText = "Progress will not be kept: this browser does not let the game save its data.";
  float seconds = 8;   // on screen, real time
  float fadeSeconds = 0.4f;
  // Whether the data will be lost (the platform's answer; tests stand in for it). Asked
  // every frame until it says yes.
  std::function<bool()> lost;

  void Awake() override;
  void Update() override;

  // Shown now (fading counts).
  bool showing() const;
  // What it said (in the language it was shown in), empty until it has.
  const std::string& said() const { return said_; }

 private:
  engine::Ref<engine::GameObject> banner_;
  engine::Ref<engine::ui::Image> back_;
  engine::Ref<engine::ui::Text> text_;
  float shownFor_ = -1;  // real seconds since it came up; -1 before
  std::string said_;
};
