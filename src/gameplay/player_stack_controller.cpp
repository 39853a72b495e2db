#include "gameplay/player_stack_controller.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/pool_manager.h"
#include "engine/runtime/log.h"
#include "engine/runtime/statics.h"
#include "engine/runtime/transform.h"
#include "engine/physics/physics.h"
#include "engine/scene/renderers.h"
#include "engine/tween/tweens.h"
#include "gameplay/constants.h"
#include "gameplay/domino.h"
#include "gameplay/domino_body.h"
#include "gameplay/extensions.h"
#include "gameplay/feedback_events.h"
#include "gameplay/player_move_controller.h"
#include "gameplay/prefab_holder.h"
#include "gameplay/stack_outcomes.h"
#include "platform/haptics.h"
#include "shell/vortan_level_manager.h"

using KelvoStandardUtils::Scripts::Core::PoolManager;
using engine::Ref;
using engine::Vec3;
namespace tw = engine::tween;

Ref<PlayerStackController> PlayerStackController::Instance;
namespace {
// The initialiser registers the reset callback during static initialisation; the bool exists only
// to hold its result.
const bool kStackReset = engine::OnResetStatics([] { PlayerStackController::Instance.reset(); });

void Paint(Domino& d, engine::Color c) {
  if (auto* r = d.gameObject().GetComponent<engine::MeshRenderer>()) r->material().color = c;
}

// A carried domino is kinematic and rides with the stack: it pushes nothing, and no trigger
// it passes cares about it (they look for the player). Kept in the physics world, each one
// would be moved, re-boxed and paired every step, so the stack's cost would grow with its
// height; out of the world it costs nothing until it is laid. Collider first, so that the
// body is not rebuilt on its way out; body first on the way back, so that the collider
// joins it rather than becoming a static volume.
void Carry(Domino& d, bool carried) {
  auto* collider = d.gameObject().GetComponent<engine::Collider>();
  if (carried) {
    if (collider) collider->SetEnabled(false);
    if (auto body = d.rigid) body->SetEnabled(false);
  } else {
    if (auto body = d.rigid) body->SetEnabled(true);
    if (collider) collider->SetEnabled(true);
  }
}
}  // namespace

void PlayerStackController::Awake() {
  (void)kStackReset;
  Instance = Ref<PlayerStackController>(this);
  gameplay::SubscribeGameStart<&PlayerStackController::GameStart>(this);
  // Gameplay ticks only: the few dominoes still falling when the level completes are left
  // to the physics, which puts each to sleep once it rests.
  gameplay::SubscribeGameUpdate<&PlayerStackController::GameUpdate>(this);
}

void PlayerStackController::OnDestroy() {
  gameplay::UnsubscribeGameStart<&PlayerStackController::GameStart>(this);
  gameplay::UnsubscribeGameUpdate<&PlayerStackController::GameUpdate>(this);
}

void PlayerStackController::GameUpdate() { toppleWatch.TickTipped(); }

void PlayerStackController::OnEnable() { DominoPool(DominoCount); }

void PlayerStackController::DominoPool(int poolCount) {
  auto holder = PrefabHolder::Instance();
  if (holder) holder->activeColor = holder->defaultColor;
  activeDominos = {};
  auto pool = PoolManager::Instance();
  if (!pool) {
    engine::Log::Error("PlayerStackController: no PoolManager in the scene; the stack stays empty");
    RefreshScore();
    return;
  }
  pool->PrePool<Domino>(dominoPrefab, DominoCount, &transform());
  poolCount = RoomFor(poolCount);
  for (int i = 0; i < poolCount; ++i) {
    Ref<Domino> d = pool->Instantiate<Domino>(dominoPrefab);
    if (!d) break;
    Carry(*d, true);
    if (i == 0)
      Extensions::TransformVerticalStart(d->transform(), transform());
    else
      Extensions::TransformVerticalOrder(d->transform(), *d, activeDominos[static_cast<size_t>(i - 1)]->transform());
    activeDominos.push_back(d);
  }
  RefreshScore();
  if (holder)
    for (auto& d : activeDominos) Paint(*d, holder->activeColor);
}

void PlayerStackController::GameStart() {
  // Once per level object: a resume re-enters gameplay, and the line laid before a pause
  // must still topple at the finish.
  if (!firstEntry_()) return;
  if (dominoPrefab) startScale = dominoPrefab.sample().transform().lossyScale();
  falseDominos = {};
  toppleWatch.Clear(&scene().System<engine::PhysicsWorld>());
}

void PlayerStackController::RefreshScore() {
  if (auto show = gameplay::stack_outcomes::showCount) show(static_cast<int>(activeDominos.size()));
}

void PlayerStackController::FailLevel() {
  if (auto fail = gameplay::stack_outcomes::failFinish) fail();
  if (auto levels = VortanLevelManager::Instance()) levels->Fail();
  platform::Haptics::Current().Failure();
}

void PlayerStackController::DominoAdd(int addValue) {
  auto pool = PoolManager::Instance();
  auto holder = PrefabHolder::Instance();
  if (!pool) return;
  addValue = RoomFor(addValue);
  for (int n = 0; n < addValue && !activeDominos.empty(); ++n) {
    Ref<Domino> top = activeDominos.back();
    Ref<Domino> d = pool->Instantiate<Domino>(dominoPrefab);
    if (!d || !top) return;
    Carry(*d, true);
    if (holder) Paint(*d, holder->activeColor);
    d->transform().SetParent(top->transform().parent(), true);
    Extensions::TransformVerticalOrder(d->transform(), *d, top->transform());
    activeDominos.push_back(d);
    RefreshScore();
  }
}

int PlayerStackController::RoomFor(int wanted) {
  // Clamped at 0 so that a stack at or over the limit never yields a negative room. With room for
  // 4 and 10 wanted, the result is 4 and the warning reports 6.
  const int room = std::max(0, gameplay::kMaxStackDominoes - static_cast<int>(activeDominos.size()));
  if (wanted <= room) return wanted;
  // A level the loader let through can still get here (a runner meeting a swinging door row
  // more often than the loader counts); the stack stays bounded, and a designer hears of it.
  if (!capWarned_)
    engine::Log::Warning("PlayerStackController: the stack is capped at " +
                         std::to_string(gameplay::kMaxStackDominoes) + " dominoes; " +
                         std::to_string(wanted - room) + " more were not added");
  capWarned_ = true;
  return room;
}

void PlayerStackController::DominoRemove(int removeValue) {
  auto pool = PoolManager::Instance();
  for (int n = 0; n < removeValue && !activeDominos.empty(); ++n) {
    // Copied before pop_back, which destroys the list's own reference.
    Ref<Domino> top = activeDominos.back();
    activeDominos.pop_back();
    if (pool && top) pool->Destroy<Domino>(top);
    RefreshScore();
  }
  // Tested after the loop, whatever was removed: taking 10 from a stack of 6 removes 6 and fails
  // the level, and so does removing 0 from a stack already empty.
  if (activeDominos.empty()) FailLevel();
}

void PlayerStackController::ConsumeDomino() {
  if (activeDominos.empty()) {
    FailLevel();
    return;
  }
  Ref<Domino> d = activeDominos.back();
  activeDominos.pop_back();
  if (!d) return;
  engine::Transform* lineParent = go ? go->transform().parent() : nullptr;
  d->transform().SetParent(lineParent, true);
  d->gameObject().SetTag(Constants::TAG_DOMİNO);
  Carry(*d, false);
  falseDominos.push_back(d);
  toppleWatch.Lay(*d);
  RefreshScore();

  const Vec3 newScale = gameplay::kDominoLaidScale;
  // A scale pulse may still be writing this domino's scale for up to 0.42 s; setting it
  // again after 0.5 s leaves the laid domino at its laid size.
  tw::Delay(*d, 0.5f, [newScale](Domino& laid) { laid.SetScale(newScale); });
  if (auto mover = PlayerMoveController::Instance()) {
    const engine::Transform& character = mover->transform();
    d->transform().SetPosition(character.position() - 3.0f * transform().forward());
    d->transform().SetRotation(engine::EulerToQuat({0, character.eulerAngles().y, 0}));
  }
  d->SetScale(newScale);
  auto& laid = gameplay::FeedbackEvents::On_DominoLaid;
  if (laid) laid.Invoke(d->transform().position());
}

void PlayerStackController::FinishDomino() {
  for (auto& d : activeDominos)
    if (d) d->gameObject().SetActive(false);
  for (auto& d : falseDominos) {
    if (d) d->HearFinish();
    if (!d || !d->rigid) continue;
    d->rigid->SetUseGravity(true);
    d->rigid->SetKinematic(false);
    toppleWatch.Watch(*d);
  }
  // With no laid domino there is nothing to push; the finish still completes.
  if (!falseDominos.empty() && falseDominos.back()) falseDominos.back()->PushDomino();
}

void PlayerStackController::CorDoScaleStack(std::vector<Ref<Domino>>& dominoBase) { ScaleAnimation(dominoBase, 0); }

namespace {
// The pulse reads its list at each step, so dominoes added meanwhile are reached too. The
// stack's own lists live as long as its routines; a caller's list may go first, so the pulse
// climbs a copy of it.
using DominoList = std::vector<Ref<Domino>>;
// Exactly one of `own` and `copy` is set. Each index gets its own routine: step 0 starts that
// domino's tween and waits 0.004 s, the next step starts the routine for i + 1. The climb thus
// overlaps the tweens: the domino at index 50 starts after at least 0.2 s, while the first is
// still shrinking.
void Pulse(PlayerStackController& self, const DominoList* own, std::shared_ptr<const DominoList> copy, int i) {
  self.StartRoutine([&self, own, copy, i](int step) {
    const DominoList& list = own ? *own : *copy;
    const int count = static_cast<int>(list.size());
    if (step == 0) {
      // Covers an empty list and one that shrank between two steps, before it is indexed.
      if (i >= count) return engine::Wait::Done();
      if (Ref<Domino> d = list[static_cast<size_t>(i)]) {
        engine::Transform& t = d->transform();
        // Grows to 1.5 times startScale by 0.02 s, then shrinks back from 0.02 s to 0.42 s. Insert
        // sets that start time itself, so the shrink is not delayed by the interval appended
        // before it.
        tw::Sequence::Create(t)
            .Append(tw::DOScale(t, self.startScale * 1.5f, 0.02f).SetEase(tw::Ease::OutQuad))
            .AppendInterval(0.02f)
            .Insert(0.02f, tw::DOScale(t, self.startScale, 0.4f).SetEase(tw::Ease::OutQuad));
      }
      return engine::Wait::Seconds(0.004f);
    }
    // The count is taken afresh in this step, so a domino added on top during the wait extends the
    // climb.
    if (i < count - 1) Pulse(self, own, copy, i + 1);
    return engine::Wait::Done();
  });
}
}  // namespace

void PlayerStackController::ScaleAnimation(std::vector<Ref<Domino>>& dominoBase, int i) {
  // Compared by address, not content: a copy of activeDominos counts as a caller's list, and
  // dominoes added to the stack later are not reached through it.
  if (&dominoBase == &activeDominos || &dominoBase == &falseDominos)
    Pulse(*this, &dominoBase, nullptr, i);
  else
    Pulse(*this, nullptr, std::make_shared<const DominoList>(dominoBase), i);
}
