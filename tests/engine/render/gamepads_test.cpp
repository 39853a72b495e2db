// Several pads as one: a button is held while any pad holds it, a pad pulled out lets its
// buttons go; and every button has its place in GLFW's gamepad state.
#include "engine/render/gamepads.h"

#include <gtest/gtest.h>

#include <set>

using engine::PadButton;
using engine::PadEvent;
using engine::render::PadButtons;
using engine::render::PadMerge;

namespace {
PadButtons Holding(std::initializer_list<PadButton> buttons) {
  PadButtons held{};
  for (PadButton b : buttons) held[static_cast<size_t>(b)] = true;
  return held;
}

std::string Text(const std::vector<PadEvent>& events) {
  std::string s;
  for (const PadEvent& e : events) s += std::to_string(static_cast<int>(e.button)) + (e.down ? "+ " : "- ");
  return s;
}
}  // namespace

TEST(PadMerge, AButtonIsHeldWhileAnyPadHoldsItAndAPadPulledOutLetsGo) {
  using B = PadButton;
  const struct {
    std::vector<PadButtons> pads;
    std::vector<PadEvent> expected;
  } steps[] = {
      {{Holding({}), Holding({})}, {}},
      {{Holding({B::A}), Holding({})}, {{B::A, true}}},
      {{Holding({B::A}), Holding({B::A})}, {}},                        // the second pad joins in
      {{Holding({}), Holding({B::A})}, {}},                            // the first lets go
      {{Holding({}), Holding({B::A, B::RightTrigger})}, {{B::RightTrigger, true}}},
      {{Holding({B::X})}, {{B::A, false}, {B::RightTrigger, false}, {B::X, true}}},  // pad 2 pulled out
      {{Holding({B::X}), Holding({}), Holding({B::Start})}, {{B::Start, true}}},      // a third plugged in
      {{}, {{B::X, false}, {B::Start, false}}},                                       // none left
  };
  PadMerge merge;
  for (size_t i = 0; i < std::size(steps); ++i)
    EXPECT_EQ(Text(merge.Update(steps[i].pads)), Text(steps[i].expected)) << "step " << i;
}

TEST(PadMerge, EveryButtonHasOneSlotInGlfwsState) {
  std::set<PadButton> buttons;
  std::set<int> buttonIndices, axisIndices;
  for (size_t i = 0; i < engine::render::kGlfwPadSlotCount; ++i) {
    const auto& slot = engine::render::kGlfwPadSlots[i];
    buttons.insert(slot.button);
    (slot.axis ? axisIndices : buttonIndices).insert(slot.index);
    EXPECT_EQ(slot.axis, slot.button == PadButton::LeftTrigger || slot.button == PadButton::RightTrigger)
        << static_cast<int>(slot.button);
  }
  EXPECT_EQ(buttons.size(), std::size(engine::kAllPadButtons));
  EXPECT_EQ(buttonIndices.size() + axisIndices.size(), std::size(engine::kAllPadButtons)) << "no two share a slot";
}
