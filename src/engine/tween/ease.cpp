/*
 * Keeps one shared default ease and maps eases to names and back; DefaultEase and SetDefaultEase
 * both go through the same function-local slot.
 */
#include "engine/tween/ease.h"

#include "engine/runtime/statics.h"

namespace engine::tween {

namespace {
// Indexed by the numeric value of Ease, so the order must match the enum: EaseName indexes it
// directly and ParseEase casts the matching index back.
constexpr const char* kNames[kEaseCount] = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InBack", "OutBack", "InOutBack",
    "InElastic", "OutElastic", "InOutElastic",
    "InBounce", "OutBounce", "InOutBounce",
};
Ease& DefaultSlot() {
  static Ease ease = kDefaultEase;
  static const bool registered = engine::OnResetStatics([] { ease = kDefaultEase; });
  (void)registered;
  return ease;
}
}  // namespace

Ease DefaultEase() { return DefaultSlot(); }
void SetDefaultEase(Ease e) { DefaultSlot() = e; }

const char* EaseName(Ease e) {
  const int i = static_cast<int>(e);
  return i >= 0 && i < kEaseCount ? kNames[i] : "Linear";
}

// Matching is exact and case-sensitive.
std::optional<Ease> ParseEase(const std::string& name) {
  for (int i = 0; i < kEaseCount; ++i)
    if (name == kNames[i]) return static_cast<Ease>(i);
  return std::nullopt;
}

}  // namespace engine::tween
