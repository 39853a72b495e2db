/*
 * Keeps one constant row per door kind and answers lookups by DoorsType. Planning models call a
 * row's apply for the resulting stack size, while the runner calls its take to change the real
 * stack, so the two must agree for each arithmetic kind. FindGateKind indexes the table by the
 * enum's value; GateKindOf and GateLabel build on it and throw for a value without a row.
 */
#include "gameplay/gate_kinds.h"

#include <algorithm>
#include <stdexcept>

#include "gameplay/player_base.h"

namespace {

int Keep(int stack, int) { return stack; }
int Add(int stack, int count) { return stack + std::max(0, count); }
// A negative count is treated as 0 and the result stops at 0: a stack of 7 less 10 gives 0, not
// -3.
int Subtract(int stack, int count) { return std::max(0, stack - std::max(0, count)); }
int Multiply(int stack, int count) { return count > 1 ? stack * count : stack; }
// Integer division drops the remainder, so 17 by 5 leaves 3; a count below 1 keeps the stack,
// which also avoids dividing by zero.
int Divide(int stack, int count) { return count >= 1 ? stack / count : stack; }

constexpr GateKind Arithmetic(DoorsType type, const char* name, const char* label, const char* plain, bool helps,
                              int (*apply)(int, int), void (PlayerBase::*take)(int)) {
  return {type, name, label, plain, false, helps, apply, take, -1, nullptr};
}
// The name doubles as the plain text, so terminal tables stay ASCII even where the label is not.
constexpr GateKind Colour(DoorsType type, const char* name, const char* label, int material,
                          engine::Color DoorBase::*tint) {
  return {type, name, label, name, true, true, &Keep, nullptr, material, tint};
}

// Row order must match the enum's values, because lookups use the value as the index.
const std::array<GateKind, kDoorsTypeCount> kKinds{{
    Arithmetic(DoorsType::Add, "Add", "+", "+", true, &Add, &PlayerBase::AddScore),
    Arithmetic(DoorsType::Subtract, "Subtract", "-", "-", false, &Subtract, &PlayerBase::SubstractScore),
    Arithmetic(DoorsType::Multiply, "Multiply", "x", "x", true, &Multiply, &PlayerBase::MultiplyScore),
    Arithmetic(DoorsType::Divide, "Divide", "÷", "/", false, &Divide, &PlayerBase::DivideScore),
    Colour(DoorsType::Yellow, "Yellow", "Yellow", 3, &DoorBase::yellowColor),
    Colour(DoorsType::Orange, "Orange", "Orange", 2, &DoorBase::orangeColor),
    Colour(DoorsType::Green, "Green", "Green", 4, &DoorBase::greenColor),
    Colour(DoorsType::Blue, "Blue", "Blue", 0, &DoorBase::blueColor),
    Colour(DoorsType::Purple, "Purple", "Purple", 5, &DoorBase::purpleColor),
    Colour(DoorsType::Pink, "Pink", "Pınk", 6, &DoorBase::pinkColor),
}};

// A new DoorsType value stops the build here until it has its row above (and the count).
[[maybe_unused]] constexpr bool HasRow(DoorsType type) {
  switch (type) {
    case DoorsType::Add:
    case DoorsType::Subtract:
    case DoorsType::Multiply:
    case DoorsType::Divide:
    case DoorsType::Yellow:
    case DoorsType::Orange:
    case DoorsType::Green:
    case DoorsType::Blue:
    case DoorsType::Purple:
    case DoorsType::Pink: return true;
  }
  return false;
}

}  // namespace

const std::array<GateKind, kDoorsTypeCount>& GateKinds() { return kKinds; }

const GateKind* FindGateKind(DoorsType type) {
  const int i = static_cast<int>(type);
  // The range test must come before the index; the type comparison then turns a row in the wrong
  // place into nullptr instead of another door's data.
  if (i < 0 || i >= kDoorsTypeCount || kKinds[static_cast<size_t>(i)].type != type) return nullptr;
  return &kKinds[static_cast<size_t>(i)];
}

const GateKind& GateKindOf(DoorsType type) {
  if (const GateKind* kind = FindGateKind(type)) return *kind;
  throw std::out_of_range("no gate kind " + std::to_string(static_cast<int>(type)));
}

std::string GateLabel(DoorsType type, int count) {
  const GateKind& kind = GateKindOf(type);
  return kind.colour ? std::string(kind.label) : kind.label + std::to_string(count);
}
