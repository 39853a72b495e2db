/*
 * Each late frame decides whether a screen over the main menu covers the scene, and freezes or
 * frees the motion behind it. Hold stops the runner's animator and switches off the start lights,
 * and Release gives back what Hold remembered. The holding_ flag pairs the two, so a Release
 * without a hold does nothing.
 */
#include "game/menu_stillness.h"

#include "engine/runtime/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/player_animator_controller.h"
#include "ui/family_style.h"
#include "ui/start_lights.h"

namespace {

// The anchors must stretch over the whole parent; offsets are not looked at.
bool Covers(engine::GameObject& screen) {
  if (!screen.activeInHierarchy()) return false;
  const auto* rect = screen.GetComponent<engine::ui::RectTransform>();
  const auto* backdrop = screen.GetComponent<engine::ui::Image>();
  return rect && backdrop && backdrop->enabled() && backdrop->color.a >= MenuStillness::kCoveringAlpha &&
         rect->anchorMin == engine::Vec2(0, 0) && rect->anchorMax == engine::Vec2(1, 1);
}

}  // namespace

bool MenuStillness::SceneCovered() {
  engine::GameObject* menu = family_style::MainMenu();
  if (!menu || !menu->activeInHierarchy()) return false;
  for (engine::Transform* child : menu->transform().children())
    if (Covers(child->gameObject())) return true;
  return false;
}

void MenuStillness::LateUpdate() {
  if (!SceneCovered()) return Release();
  // The runner's own animator: the controller takes it up only once a run starts.
  auto controller = PlayerAnimatorController::Instance();
  engine::Animator* animator = controller ? controller->gameObject().GetComponent<engine::Animator>() : nullptr;
  // Holding the same animator again would record the zero speed as the one to give back. With no
  // animator both sides are null, which also counts as unchanged.
  if (holding_ && animator == held_.get()) return;
  Release();  // a level swapped under the screen brings its own runner
  Hold(animator);
}

void MenuStillness::OnDestroy() { Release(); }

void MenuStillness::Hold(engine::Animator* animator) {
  holding_ = true;
  if (animator) {
    held_ = engine::Ref<engine::Animator>(animator);
    heldSpeed_ = animator->speed;
    animator->speed = 0;
  }
  for (StartLights* lights : scene().FindObjectsOfType<StartLights>()) {
    if (!lights->enabled()) continue;
    lights->SetEnabled(false);
    lights_.emplace_back(lights);
  }
}

void MenuStillness::Release() {
  if (!holding_) return;
  holding_ = false;
  // The animator may have gone with its level, hence the null check.
  if (engine::Animator* animator = held_.get()) animator->speed = heldSpeed_;
  held_ = {};
  for (const engine::Ref<StartLights>& lights : lights_)
    if (StartLights* l = lights.get()) l->SetEnabled(true);
  lights_.clear();
}
