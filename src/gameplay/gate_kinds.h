#pragma once
// Every kind of door in one table: what it is called, how its label reads, what it does to
// the stack, whether it helps and whether it recolours. The door itself, the level loader and
// its checks, the bot's course model, the plotter and the run presenter all read this table,
// so a new kind is a DoorsType value, its row here and (for a new action) the PlayerBase
// step its row names.
#include <array>
#include <string>

#include "engine/runtime/math.h"
#include "gameplay/doors.h"

class PlayerBase;

struct GateKind {
  DoorsType type;
  const char* name;   // as level files, logs and the validator spell it ("Add", "Pink")
  const char* label;  // an arithmetic door: the sign before its count ("÷"); a colour door: its whole label ("Pınk")
  const char* plain;  // the sign or name in plain ASCII, for terminal tables ("/")
  bool colour;        // recolours the stack and takes no count
  bool helps;         // never leaves the stack smaller
  // The stack after the door, for the models that plan ahead (the bot, the level checks).
  // Counts as a loaded level has them (0 or more, a Divide at least 1); a colour door keeps the stack.
  int (*apply)(int stack, int count);
  // What the runner does as it takes an arithmetic door (nullptr for a colour door).
  void (PlayerBase::*take)(int count);
  // A colour door's look: its entry in DoorBase::materials and its colour field (-1 and nullptr otherwise).
  int material;
  engine::Color DoorBase::*tint;
};

inline constexpr int kDoorsTypeCount = 10;

// The rows, in DoorsType order.
const std::array<GateKind, kDoorsTypeCount>& GateKinds();
// The row of `type`, or nullptr for a value with no row (a door of such a value does nothing).
const GateKind* FindGateKind(DoorsType type);
// The row of `type`; throws std::out_of_range for a value with no row.
const GateKind& GateKindOf(DoorsType type);
// The door's label for a count ("+5", "÷2", "Pınk").
std::string GateLabel(DoorsType type, int count);
