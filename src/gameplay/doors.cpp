/*
 * Applies a gate's effect when a "Player" collider enters its trigger: arithmetic gates act on the
 * player's stack, colour gates tint the active dominoes. FindGateKind looks up the entry for
 * doorsType, and that entry decides both the gate's look and its effect. The two clearing
 * components start half-second fades on contact and queue the switch-off of the object, or of its
 * renderers and collider, for when the fades end. The swinging component stays still until the
 * game-start event.
 */
#include "gameplay/doors.h"

#include "core/async_service.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/log.h"
#include "engine/runtime/transform.h"
#include "engine/physics/physics.h"
#include "engine/scene/renderers.h"
#include "engine/tween/tweens.h"
#include "gameplay/constants.h"
#include "gameplay/domino.h"
#include "gameplay/feedback_events.h"
#include "gameplay/gate_kinds.h"
#include "gameplay/hazard_pace.h"
#include "gameplay/player_base.h"
#include "gameplay/player_stack_controller.h"
#include "gameplay/prefab_holder.h"

namespace tw = engine::tween;
using engine::Ref;
using KelvoStandardUtils::Scripts::Core::AsyncService;

namespace {
// Index into DoorBase::materials of each colour gate's look; -1 for an arithmetic gate.
int MaterialIndex(DoorsType type) {
  const GateKind* kind = FindGateKind(type);
  return kind ? kind->material : -1;
}

bool IsPlayer(engine::Collider& other) { return other.gameObject().CompareTag(Constants::TAG_PLAYER); }

// A deferred request on the scene's deferred-action service, tied to `owner`; without a
// service or an owner, nothing happens.
template <class T, class Fn>
void After(T* owner, float seconds, Fn action) {
  if (auto service = AsyncService::Instance())
    if (owner) service->WaitForSecond(*owner, seconds, std::move(action));
}
}  // namespace

std::string DoorBase::LabelFor(DoorsType type, int count) {
  return FindGateKind(type) ? GateLabel(type, count) : "";
}

void DoorBase::OnEnable() { SyncText(); }

// An arithmetic gate stops after the label, since its index is -1. A colour gate whose index lies
// past the end of materials logs an error and keeps the material it has, so the vector is never
// read out of range.
void DoorBase::SyncText() {
  if (auto label = text) label->text = LabelFor(doorsType, count);
  const int index = MaterialIndex(doorsType);
  if (index < 0) return;
  auto* renderer = gameObject().GetComponent<engine::MeshRenderer>();
  if (!renderer) return;
  if (index >= static_cast<int>(materials.size())) {
    engine::Log::Error("DoorBase '" + gameObject().name() + "': materials needs 7 entries for a colour gate, has " +
                       std::to_string(materials.size()));
    return;
  }
  renderer->material() = materials[static_cast<size_t>(index)];
}

// The effect runs before On_GateTaken is raised, so listeners see the changed stack. An unknown
// type changes nothing but still raises the event, with an empty label.
void DoorBase::OnTriggerEnter(engine::Collider& other) {
  if (!IsPlayer(other)) return;
  auto* player = other.gameObject().GetComponent<PlayerBase>();
  auto holder = PrefabHolder::Instance();
  auto recolour = [&](engine::Color c) {
    if (holder) holder->activeColor = c;
    ColorAnimation(c);
  };
  if (const GateKind* kind = FindGateKind(doorsType)) {
    if (kind->colour) {
      recolour(this->*kind->tint);
    } else if (player) {
      (player->*kind->take)(count);
    }
  }
  auto& taken = gameplay::FeedbackEvents::On_GateTaken;
  if (taken) taken.Invoke(*this, LabelFor(doorsType, count));
}

void DoorBase::ColorAnimation(engine::Color valueColor) {
  auto stack = PlayerStackController::Instance;
  if (!stack) return;
  auto& list = stack->activeDominos;
  // The index is tested before it is decremented, so three entries are visited as 2, 1, 0 and an
  // empty list ends at once instead of wrapping the unsigned index.
  for (size_t i = list.size(); i-- > 0;) {
    if (!list[i]) continue;
    if (auto* r = list[i]->gameObject().GetComponent<engine::MeshRenderer>()) r->material().color = valueColor;
  }
}

void DoorDestroy::DoorClear() {
  for (engine::Transform* child : transform().children()) {
    if (auto* renderer = child->gameObject().GetComponent<engine::MeshRenderer>()) tw::DOFade(*renderer, 0, 0.5f);
    if (child->childCount() == 0) continue;
    auto* label = child->GetChild(0)->gameObject().GetComponent<engine::TextLabel>();
    if (!label) continue;
    const engine::Color start = label->color;
    // The tween outlives this call, so it holds a Ref and checks it on each step in case the label
    // is destroyed meanwhile.
    Ref<engine::TextLabel> labelRef(label);
    tw::Float(start.a, 0, 0.5f, [labelRef, start](float a) {
      if (labelRef) labelRef->color = engine::Color(start.r, start.g, start.b, a);
    }, label);
  }
}

void DoorDestroy::OnTriggerEnter(engine::Collider& other) {
  if (!IsPlayer(other)) return;
  DoorClear();
  // Waits as long as the fades take; deactivating the object at once would hide the panels before
  // they had faded.
  After(&gameObject(), 0.5f, [](engine::GameObject& self) { self.SetActive(false); });
}

void DoorDestroyColor::DoorClear() {
  for (auto& r : doorMaterials)
    if (r) tw::DOFade(*r, 0, 0.5f);
  for (auto& l : textMaterials)
    if (l) tw::DOColor(*l, engine::Color(0, 0, 0, 0), 0.5f);
}

void DoorDestroyColor::OnTriggerEnter(engine::Collider& other) {
  if (!IsPlayer(other)) return;
  DoorClear();
  // A missing panel becomes an empty Ref, whose null pointer After ignores; the collider is still
  // switched off.
  Ref<engine::MeshRenderer> first = doorMaterials.size() > 0 ? doorMaterials[0] : Ref<engine::MeshRenderer>();
  Ref<engine::MeshRenderer> second = doorMaterials.size() > 1 ? doorMaterials[1] : Ref<engine::MeshRenderer>();
  if (doorMaterials.size() < 2)
    engine::Log::Error("DoorDestroyColor '" + gameObject().name() + "': doorMaterials needs two renderers");
  const auto disable = [](engine::Component& c) { c.SetEnabled(false); };
  After(first.get(), 0.5f, disable);
  After(second.get(), 0.5f, disable);
  After(gameObject().GetComponent<engine::Collider>(), 0.5f, disable);
}

void DoorMov::Awake() { gameplay::SubscribeGameStart<&DoorMov::GameStart>(this); }

void DoorMov::OnDestroy() { gameplay::UnsubscribeGameStart<&DoorMov::GameStart>(this); }

// The speed field is a duration, so a smaller pace lengthens each leg: 1 s at a pace of 0.5 takes
// 2 s.
void DoorMov::GameStart() {
  // One endless swing per level: a resume must not start another beside the running one.
  if (!firstEntry_()) return;
  // At the hazards' pace: the assist option slows a sliding row.
  tw::DOLocalMoveX(transform(), xStartValue, speed / gameplay::HazardPace()).SetEase(ease).SetLoops(-1, tw::LoopType::Yoyo);
}
