/*
 * Applies the player's options to the level in play on every late frame: the camera shake's
 * amount, the assist marks on the colour gates and by the score, and, in a separate wrapper, the
 * haptics. FollowLevel rebuilds the gate markers and the colour palette when the level object
 * changes, and FollowStack looks the stack's colour up in that palette, so it runs second. Marks
 * are created whether or not assist is on and are then shown or hidden, so a switch flipped during
 * a level shows on the next pass.
 */
#include "game/option_effects.h"

#include <cmath>

#include "engine/runtime/colour_vision.h"
#include "engine/runtime/scene.h"
#include "engine/scene/renderers.h"
#include "gameplay/camera_brain.h"
#include "gameplay/doors.h"
#include "gameplay/player_base.h"
#include "gameplay/prefab_holder.h"
#include "shell/player_options.h"
#include "shell/vortan_level_manager.h"

// The option is read at the moment of the call, so the switch needs no restart. The wrapped object
// must not be null.
void SwitchedHaptics::MediumImpact() {
  if (player_options::Vibration()) inner_->MediumImpact();
}
void SwitchedHaptics::Failure() {
  if (player_options::Vibration()) inner_->Failure();
}
void SwitchedHaptics::Gate() {
  if (player_options::Vibration()) inner_->Gate();
}
void SwitchedHaptics::ToppleBurst() {
  if (player_options::Vibration()) inner_->ToppleBurst();
}

// A type with no mark, such as the -1 that FollowStack passes for no colour, reaches the last
// return. Both pointers are valid there too, so callers read the shape's first character without a
// null check.
OptionEffects::Assist OptionEffects::AssistFor(int doorsType) {
  // Shapes that differ in outline, not only in colour.
  switch (static_cast<DoorsType>(doorsType)) {
    case DoorsType::Yellow: return {"●", "Yellow"};
    case DoorsType::Orange: return {"▲", "Orange"};
    case DoorsType::Green: return {"■", "Green"};
    case DoorsType::Blue: return {"◆", "Blue"};
    case DoorsType::Purple: return {"★", "Purple"};
    case DoorsType::Pink: return {"♥", "Pink"};
    case DoorsType::Add:
    case DoorsType::Subtract:
    case DoorsType::Multiply:
    case DoorsType::Divide: break;
  }
  return {"", ""};
}

// A white door has no contrast with white and the most with black, so its ink is black. A tie goes
// to black as well.
engine::Color OptionEffects::InkFor(engine::Color door) {
  const engine::Color black{0, 0, 0, 1}, white = engine::Color::White();
  return engine::colour::ContrastRatio(black, door) >= engine::colour::ContrastRatio(white, door) ? black : white;
}

engine::Color OptionEffects::DoorColour(const DoorBase& d) {
  switch (d.doorsType) {
    case DoorsType::Yellow: return d.yellowColor;
    case DoorsType::Orange: return d.orangeColor;
    case DoorsType::Green: return d.greenColor;
    case DoorsType::Blue: return d.blueColor;
    case DoorsType::Purple: return d.purpleColor;
    case DoorsType::Pink: return d.pinkColor;
    case DoorsType::Add:
    case DoorsType::Subtract:
    case DoorsType::Multiply:
    case DoorsType::Divide: return engine::Color::White();
  }
  return engine::Color::White();
}

void OptionEffects::FollowLevel() {
  auto levels = VortanLevelManager::Instance();
  engine::GameObject* level = levels ? levels->currentLevelObject.get() : nullptr;
  // Compared by object, so the work below runs once for each level object and not every frame.
  if (level == level_.get()) return;
  level_ = engine::Ref<engine::GameObject>(level);
  markers_.clear();
  palette_.clear();
  // Dropped so that LateUpdate looks the shake up again for the new level.
  shake_ = {};
  if (!level) return;
  for (DoorBase* door : level->GetComponentsInChildren<DoorBase>(true)) {
    const Assist a = AssistFor(static_cast<int>(door->doorsType));
    // Comes before the label check: a gate without a label gets no marker, but its colour can
    // still be named over the stack.
    if (*a.shape) palette_.emplace_back(DoorColour(*door), static_cast<int>(door->doorsType));
    engine::TextLabel* label = door->text.get();
    if (!*a.shape || !label) continue;
    // The marks sit on the door's face: written in the ink that reads on its colour.
    const engine::Color ink = InkFor(DoorColour(*door));
    Marker m;
    m.gateLabel = engine::Ref<engine::TextLabel>(label);
    auto make = [&](const char* name, const char* text, float y, float size) {
      engine::GameObject& go = scene().CreateGameObject(name, &label->transform());
      go.transform().SetLocalPosition({0, y, 0});
      auto& t = go.AddComponent<engine::TextLabel>();
      t.text = text;
      t.size = size;
      t.faceCamera = label->faceCamera;
      t.color = ink;
      return engine::Ref<engine::TextLabel>(&t);
    };
    // Offsets and sizes follow the gate's label. With a label size of 2 the shape sits 3 above it
    // at size 3.2, and the name 2.2 below it at size 1.4.
    m.shape = make("AssistShape", a.shape, label->size * 1.5f, label->size * 1.6f);
    m.name = make("AssistName", a.name, -label->size * 1.1f, label->size * 0.7f);
    markers_.push_back(m);
  }
}

int OptionEffects::StackColourType() const {
  auto holder = PrefabHolder::Instance();
  if (!holder) return -1;
  const engine::Color c = holder->activeColor;
  for (const auto& [colour, type] : palette_)
    if (std::abs(colour.r - c.r) + std::abs(colour.g - c.g) + std::abs(colour.b - c.b) < 0.01f) return type;
  return -1;
}

void OptionEffects::FollowStack(bool assist) {
  auto player = PlayerBase::Instance();
  engine::TextLabel* score = player ? player->scoreText.get() : nullptr;
  // The marks are children of the score label, so another label needs new ones. Setting the type
  // back to -1 makes their texts be written again.
  if (score != score_.get()) {
    score_ = engine::Ref<engine::TextLabel>(score);
    stackShape_ = stackName_ = {};
    stackType_ = -1;
    if (!score) return;
    // Beside the score, which rides over the top of the stack: the shape to its left, the
    // name under it on the stack's top. White on the world text's dark outline.
    auto make = [&](const char* name, engine::Vec3 at, float size, engine::TextAlign align) {
      engine::GameObject& go = scene().CreateGameObject(name, &score->transform());
      go.transform().SetLocalPosition(at);
      auto& t = go.AddComponent<engine::TextLabel>();
      t.size = size;
      t.align = align;
      t.faceCamera = score->faceCamera;
      go.SetActive(false);
      return engine::Ref<engine::TextLabel>(&t);
    };
    stackShape_ = make("StackAssistShape", {-score->size * 1.05f, 0, 0}, score->size * 0.8f, engine::TextAlign::Center);
    stackName_ = make("StackAssistName", {0, -score->size * 0.92f, 0}, score->size * 0.42f, engine::TextAlign::Center);
  }
  // With assist off or no score label the type is -1, which hides both marks below.
  const int type = assist && score ? StackColourType() : -1;
  const Assist a = AssistFor(type);
  for (engine::TextLabel* t : {stackShape_.get(), stackName_.get()}) {
    if (!t) continue;
    t->gameObject().SetActive(type >= 0);
    if (type < 0) continue;
    // Written once a colour: the Localiser puts the player's language on the name after.
    if (type != stackType_) t->text = t == stackShape_.get() ? a.shape : a.name;
    t->color = engine::Color(1, 1, 1, score->color.a);
  }
  // Also stored when it is -1, so marks that were hidden get their texts written anew when they
  // next show.
  stackType_ = type;
}

void OptionEffects::LateUpdate() {
  // Has to come first: it clears the shake, markers and palette that the steps below use.
  FollowLevel();
  // The shake is found once the level's camera brain is up.
  if (!shake_ && CameraBrain::Instance && CameraBrain::Instance->cameraShake) {
    shake_ = CameraBrain::Instance->cameraShake;
    shakeAmount_ = shake_->shakeAmount;
  }
  // Set on every pass, so turning reduced motion off brings the kept amount back on the next one.
  if (CameraShake* shake = shake_.get()) shake->shakeAmount = player_options::ReducedMotion() ? 0 : shakeAmount_;
  const bool assist = player_options::ColourAssist();
  FollowStack(assist);
  for (Marker& m : markers_) {
    engine::TextLabel* gate = m.gateLabel.get();
    for (engine::TextLabel* t : {m.shape.get(), m.name.get()}) {
      if (!t) continue;
      // A marker whose gate label is gone is hidden even with assist on.
      t->gameObject().SetActive(assist && gate);
      if (gate) t->color.a = gate->color.a;  // fades out with the gate once passed
    }
  }
}
