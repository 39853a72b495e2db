// The gate table: one row per DoorsType, and each row's parts agree with each other.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "gameplay/gate_kinds.h"

namespace {

TEST(GateKindsTest, EveryKindHasOneConsistentRow) {
  std::set<std::string> names;
  std::set<int> materials;  // each colour its own look; entry 1 of DoorBase::materials is unused
  for (int i = 0; i < kDoorsTypeCount; ++i) {
    const GateKind& kind = GateKindOf(static_cast<DoorsType>(i));
    SCOPED_TRACE(kind.name);
    EXPECT_EQ(static_cast<int>(kind.type), i);
    EXPECT_TRUE(names.insert(kind.name).second) << "two kinds share a name";
    EXPECT_EQ(kind.colour, kind.take == nullptr);
    EXPECT_EQ(kind.colour, kind.tint != nullptr);
    EXPECT_EQ(kind.colour, kind.material >= 0);
    if (kind.colour) {
      EXPECT_NE(kind.material, 1);
      EXPECT_TRUE(materials.insert(kind.material).second) << "two colours share a look";
    }
    // A kind that helps never shrinks the stack; one that does not, shrinks some stack.
    bool shrinks = false;
    for (int stack : {0, 1, 7, 40})
      for (int count : {1, 2, 5}) {
        const int after = kind.apply(stack, count);
        EXPECT_GE(after, 0);
        shrinks |= after < stack;
      }
    EXPECT_EQ(kind.helps, !shrinks);
    const std::string label = GateLabel(kind.type, 3);
    EXPECT_EQ(label, kind.colour ? std::string(kind.label) : kind.label + std::string("3"));
  }
  EXPECT_THROW(GateKindOf(static_cast<DoorsType>(kDoorsTypeCount)), std::out_of_range);
}

struct ApplyCase {
  DoorsType type;
  int stack, count, after;
};

TEST(GateKindsTest, ArithmeticAtItsEdges) {
  const ApplyCase cases[] = {
      {DoorsType::Add, 3, 5, 8},       {DoorsType::Subtract, 3, 5, 0}, {DoorsType::Subtract, 9, 4, 5},
      {DoorsType::Multiply, 3, 4, 12}, {DoorsType::Multiply, 3, 0, 3}, {DoorsType::Divide, 7, 2, 3},
      {DoorsType::Divide, 7, 1, 7},    {DoorsType::Divide, 7, 0, 7},   {DoorsType::Pink, 7, 0, 7},
  };
  for (const ApplyCase& c : cases)
    EXPECT_EQ(GateKindOf(c.type).apply(c.stack, c.count), c.after)
        << GateKindOf(c.type).name << " " << c.count << " on " << c.stack;
}

}  // namespace
