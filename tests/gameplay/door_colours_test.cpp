// The door colours stay told apart: every pair, to full colour vision and as each of the three
// dichromacies sees them.
#include <gtest/gtest.h>

#include "engine/runtime/colour_vision.h"
#include "gameplay/templates/gameplay_templates.h"

namespace gt = gameplay::templates;
namespace ec = engine::colour;

TEST(DoorColours, AnyTwoAreFarApartForEveryVision) {
  const gt::Palette& p = gt::DefaultPalette();
  const struct {
    const char* name;
    engine::Color color;
  } doors[] = {{"Yellow", p.yellow}, {"Orange", p.orange}, {"Green", p.green},
               {"Blue", p.blue},     {"Purple", p.purple}, {"Pink", p.pink}};
  for (ec::Vision v : ec::kAllVisions) {
    const float least = v == ec::Vision::Normal ? gt::kColoursApart : gt::kColoursApartDichromat;
    for (size_t i = 0; i < std::size(doors); ++i)
      for (size_t j = i + 1; j < std::size(doors); ++j)
        EXPECT_GE(ec::Difference(doors[i].color, doors[j].color, v), least)
            << doors[i].name << " and " << doors[j].name << " with " << ec::ToString(v);
  }
}
