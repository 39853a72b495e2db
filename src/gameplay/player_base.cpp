/*
 * Turns gate arithmetic and obstacle contacts into additions to and removals from the stack
 * controller's dominoes. The stack's active list is the source of truth: the score and its label
 * are recounted from it, through a hook installed during static initialisation. A trigger contact
 * that finds the stack empty fails the level.
 */
#include "gameplay/player_base.h"

#include <cmath>

#include "engine/runtime/game_object.h"
#include "engine/runtime/log.h"
#include "engine/physics/physics.h"
#include "engine/scene/particles.h"
#include "engine/scene/renderers.h"
#include "gameplay/camera_brain.h"
#include "gameplay/constants.h"
#include "gameplay/feedback_events.h"
#include "gameplay/player_stack_controller.h"
#include "gameplay/prefab_holder.h"
#include "gameplay/stack_outcomes.h"
#include "platform/haptics.h"
#include "shell/vortan_level_manager.h"

namespace {
// The stack shows its count through the runner in play.
const bool kShowsStackCount = [] {
  // The player is looked up on each call, so the hook can be installed before one exists and
  // outlive it.
  gameplay::stack_outcomes::showCount = [](int count) {
    if (auto player = PlayerBase::Instance()) player->CurrentScore(count);
  };
  return true;
}();
}  // namespace

void PlayerBase::Awake() { gameplay::SubscribeGameStart<&PlayerBase::GameStart>(this); }

void PlayerBase::OnDestroy() { gameplay::UnsubscribeGameStart<&PlayerBase::GameStart>(this); }

void PlayerBase::GameStart() { CurrentScore(0); }

int PlayerBase::ActiveDominoCount() const {
  auto stack = PlayerStackController::Instance;
  return stack ? static_cast<int>(stack->activeDominos.size()) : 0;
}

// The argument is ignored, so the 0 passed by GameStart recounts the stack and does not clear the
// score.
void PlayerBase::CurrentScore(int /*value*/) {
  const int count = ActiveDominoCount();
  if (auto label = scoreText) label->text = std::to_string(count);
  currentScore = count;
}

void PlayerBase::DominoScale() {
  if (auto stack = PlayerStackController::Instance) stack->ScaleAnimation(stack->activeDominos, 0);
}

void PlayerBase::AddScore(int score) {
  // Runs before the add, so the list handed to the animation is the one from before the new
  // dominoes.
  DominoScale();
  if (auto stack = PlayerStackController::Instance) stack->DominoAdd(score);
}

void PlayerBase::SubstractScore(int score) {
  if (auto stack = PlayerStackController::Instance) stack->DominoRemove(score);
}

// Only the difference is added: a score of 12 with coeff 3 adds 24 and makes 36.
void PlayerBase::MultiplyScore(int coeff) {
  DominoScale();
  // 32-bit arithmetic, wrapping as the integer kind does rather than overflowing undefined.
  const int add = static_cast<int>((static_cast<unsigned>(coeff) - 1u) * static_cast<unsigned>(currentScore));
  if (auto stack = PlayerStackController::Instance) stack->DominoAdd(add);
}

void PlayerBase::DivideScore(int coeff) {
  // Dividing by 0 has no meaningful result; the gate then leaves the stack as it is.
  if (coeff == 0) return;
  // The removal is what the quotient leaves over: 17 dominoes with coeff 5 keep 3, so 14 go.
  const int n = ActiveDominoCount();
  const int q = static_cast<int>(std::floor(static_cast<float>(n / coeff)));
  if (auto stack = PlayerStackController::Instance) stack->DominoRemove(n - q);
}

void PlayerBase::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& obj = other.gameObject();
  if (obj.CompareTag(Constants::TAG_OBSTACLE)) {
    // Clearing the tag first makes each obstacle count once; a later contact with the same object
    // skips this branch.
    obj.SetTag(Constants::TAG_UNTAGGED);
    const int before = ActiveDominoCount();
    SubstractScore(10);
    // Measured from the list instead of assumed to be 10, so listeners get the number that really
    // left the stack.
    const int knocked = before - ActiveDominoCount();
    if (CameraBrain::Instance) CameraBrain::Instance->ShakeCamera();
    auto particle = hitObstacleParticle;
    if (particle) particle->Stop();
    engine::Color color;
    if (auto holder = PrefabHolder::Instance()) color = holder->activeColor;
    if (particle)
      if (auto* system = particle->gameObject().GetComponentInChildren<engine::ParticleSystem>(true))
        system->material().color = color;
    engine::Log::Info(color.ToString());
    platform::Haptics::Current().MediumImpact();
    if (particle) particle->Play();
    auto& hit = gameplay::FeedbackEvents::On_ObstacleHit;
    if (hit) hit.Invoke(knocked, transform().position());
  }
  // Checked on every trigger contact, not just obstacles, and after any removal above; a missing
  // stack controller also counts as 0.
  if (ActiveDominoCount() <= 0)
    if (auto levels = VortanLevelManager::Instance()) levels->Fail();
}
