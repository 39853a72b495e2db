#include "game/option_effects.h"

#include "engine/runtime/colour_vision.h"
#include "engine/runtime/scene.h"
#include "engine/scene/renderers.h"
#include "gameplay/camera_brain.h"
#include "gameplay/doors.h"
#include "shell/player_options.h"
#include "shell/vortan_level_manager.h"

void SwitchedHaptics::MediumImpact() {
  if (player_options::Vibration()) inner_->MediumImpact();
}
void SwitchedHaptics::Failure() {
  if (player_options::Vibration()) inner_->Failure();
}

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
  if (level == level_.get()) return;
  level_ = engine::Ref<engine::GameObject>(level);
  markers_.clear();
  shake_ = {};
  if (!level) return;
  for (DoorBase* door : level->GetComponentsInChildren<DoorBase>(true)) {
    const Assist a = AssistFor(static_cast<int>(door->doorsType));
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
    m.shape = make("AssistShape", a.shape, label->size * 1.5f, label->size * 1.6f);
    m.name = make("AssistName", a.name, -label->size * 1.1f, label->size * 0.7f);
    markers_.push_back(m);
  }
}

void OptionEffects::LateUpdate() {
  FollowLevel();
  // The shake is found once the level's camera brain is up.
  if (!shake_ && CameraBrain::Instance && CameraBrain::Instance->cameraShake) {
    shake_ = CameraBrain::Instance->cameraShake;
    shakeAmount_ = shake_->shakeAmount;
  }
  if (CameraShake* shake = shake_.get()) shake->shakeAmount = player_options::ReducedMotion() ? 0 : shakeAmount_;
  const bool assist = player_options::ColourAssist();
  for (Marker& m : markers_) {
    engine::TextLabel* gate = m.gateLabel.get();
    for (engine::TextLabel* t : {m.shape.get(), m.name.get()}) {
      if (!t) continue;
      t->gameObject().SetActive(assist && gate);
      if (gate) t->color.a = gate->color.a;  // fades out with the gate once passed
    }
  }
}
