#include "gameplay/screen_confetti.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/runtime/game_object.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/time.h"
#include "engine/runtime/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace {
const engine::Color kColours[] = {{1, 0.33f, 0.4f, 1},  {1, 0.84f, 0.18f, 1}, {0.3f, 0.78f, 1, 1},
                                  {0.5f, 1, 0.45f, 1},  {0.85f, 0.5f, 1, 1},  {1, 0.6f, 0.2f, 1}};
}  // namespace

void ScreenConfetti::Awake() {
  gameObject().AddComponent<engine::ui::Canvas>().sortingOrder = kSortingOrder;
  std::mt19937 random(seed);
  auto pick = [&random](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  for (int i = 0; i < kPieces; ++i) {
    engine::GameObject& go = scene().CreateGameObject("ConfettiPiece", &transform());
    auto& rect = go.AddComponent<engine::ui::RectTransform>();
    rect.sizeDelta = {pick(22, 32), pick(34, 50)};
    auto& image = go.AddComponent<engine::ui::Image>();
    image.color = kColours[i % std::size(kColours)];
    image.raycastTarget = false;
    // Spread over the width, staggered above the top edge so they keep coming for a while;
    // each falls fast enough to be gone by kSeconds.
    const float top = -pick(0.02f, 0.45f);
    const float speed = (kLowest - top) / pick(1.4f, kSeconds - 0.1f);
    pieces_.push_back({engine::Ref<engine::ui::RectTransform>(&rect), engine::Ref<engine::ui::Image>(&image),
                       pick(0.03f, 0.97f), top, speed, pick(0.01f, 0.035f), pick(2.0f, 5.0f), pick(5.0f, 11.0f),
                       pick(0.0f, 6.28f)});
    Place(pieces_.back());
  }
}

void ScreenConfetti::Place(Piece& p) const {
  if (!p.rect || !p.image) return;
  const float t = elapsed_;
  const float top = p.top + p.speed * t;
  const float x = p.x + p.sway * std::sin(p.swayRate * t + p.phase);
  p.rect->anchorMin = p.rect->anchorMax = {x, 1 - top};
  // Turning over: the piece narrows and widens as it flips.
  const float flip = std::abs(std::cos(p.flipRate * t + p.phase));
  p.rect->transform().SetLocalScale({std::max(0.15f, flip), 1, 1});
  // Fades in the last stretch before kLowest, and is not drawn past it.
  p.image->color.a = std::clamp((kLowest - top) / 0.08f, 0.0f, 1.0f);
}

void ScreenConfetti::Update() {
  elapsed_ += engine::Time::unscaledDeltaTime();
  for (Piece& p : pieces_) Place(p);
  if (elapsed_ >= kSeconds) scene().Destroy(&gameObject());
}
