#pragma once
// Confetti on the screen when the laid line is down: paper pieces fall in from above the top
// edge, swaying and flipping, and fade out before the middle of the screen, so they never
// reach the results card below. Drawn under the panels, so the banner's text stays on top.
// Runs on real time and removes itself when the last piece is gone.
#include <cstdint>
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/ref.h"

namespace engine::ui {
class RectTransform;
class Image;
}  // namespace engine::ui

class ScreenConfetti : public engine::Component {
 public:
  static constexpr int kPieces = 130;
  // Every piece is gone by then (seconds).
  static constexpr float kSeconds = 2.6f;
  // How far down the screen a piece goes, as a share of its height from the top.
  static constexpr float kLowest = 0.5f;
  // The sorting order of its canvas: under the panels' (0).
  static constexpr int kSortingOrder = -1;

  uint32_t seed = 1;

  void Awake() override;
  void Update() override;
  float elapsed() const { return elapsed_; }

 private:
  struct Piece {
    engine::Ref<engine::ui::RectTransform> rect;
    engine::Ref<engine::ui::Image> image;
    float x, top, speed, sway, swayRate, flipRate, phase;
  };
  void Place(Piece& piece) const;
  std::vector<Piece> pieces_;
  float elapsed_ = 0;
};
