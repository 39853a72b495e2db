#pragma once
// Gates across the track: arithmetic gates change the stack by their count, colour gates
// recolour it. Two clearing components fade a gate group out after the character passed,
// and DoorMov swings a gate sideways. All react only to the "Player" collider.
#include <string>
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/math.h"
#include "engine/runtime/ref.h"
#include "engine/scene/material.h"
#include "engine/tween/ease.h"
#include "gameplay/gameplay_events.h"

namespace engine {
class TextLabel;
class MeshRenderer;
class Collider;
}  // namespace engine

enum class DoorsType : int { Add = 0, Subtract = 1, Multiply = 2, Divide = 3, Yellow = 4, Orange = 5, Green = 6, Blue = 7, Purple = 8, Pink = 9 };

class DoorBase : public engine::Component {
 public:
  // What the gate does.
  DoorsType doorsType = DoorsType::Add;
  // Operand of an arithmetic gate.
  int count = 0;
  // The gate's label.
  engine::Ref<engine::TextLabel> text;
  // Looks of the colour gates (index 1 unused; a colour gate needs 7 entries).
  std::vector<engine::Material> materials;
  engine::Color orangeColor;
  engine::Color yellowColor;
  engine::Color greenColor;
  engine::Color blueColor;
  engine::Color purpleColor;
  engine::Color pinkColor;

  // The label text for a type and count ("+5", "÷2", "Pınk", "" for an unknown type).
  static std::string LabelFor(DoorsType type, int count);
  // Sets the label and, for colour gates, the material of the renderer on this object.
  void SyncText();

  void OnEnable() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void ColorAnimation(engine::Color valueColor);
};

class DoorDestroy : public engine::Component {
 public:
  // Fades every child panel and its label out over 0.5 s.
  void DoorClear();
  void OnTriggerEnter(engine::Collider& other) override;
};

class DoorDestroyColor : public engine::Component {
 public:
  // The panels (at least two).
  std::vector<engine::Ref<engine::MeshRenderer>> doorMaterials;
  std::vector<engine::Ref<engine::TextLabel>> textMaterials;

  // Fades the panels and labels out over 0.5 s.
  void DoorClear();
  void OnTriggerEnter(engine::Collider& other) override;
};

class DoorMov : public engine::Component {
 public:
  engine::tween::Ease ease = engine::tween::kDefaultEase;
  // Target local X.
  float xStartValue = 0;
  // Duration of one leg, seconds (not a speed).
  float speed = 1;

  void Awake() override;
  void OnDestroy() override;

 private:
  void GameStart();
  gameplay::FirstEntry firstEntry_;
};
