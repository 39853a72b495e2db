#include "core/utils.h"

#include <gtest/gtest.h>

#include <list>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime/random.h"

namespace {

using KelvoStandardUtils::Scripts::Core::Utils;

TEST(UtilsRandom, Cases) {
  const std::vector<int> empty;
  EXPECT_EQ(Utils::Random(empty), 0);
  EXPECT_EQ(Utils::Random(std::vector<std::string>{}), "");
  EXPECT_EQ(Utils::Random(std::vector<std::string>{"only"}), "only");
  EXPECT_THROW(Utils::Random(static_cast<const std::vector<int>*>(nullptr)), std::invalid_argument);

  // A sequence that cannot be indexed is drawn from a copy in its own order: the same seed
  // gives the same element as the equivalent list.
  const std::list<int> linked{5, 6, 7, 8};
  const std::vector<int> listed{5, 6, 7, 8};
  std::set<int> drawn;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    engine::Random::Seed(seed);
    const int a = Utils::Random(linked);
    engine::Random::Seed(seed);
    EXPECT_EQ(a, Utils::Random(listed));
    drawn.insert(a);
  }
  EXPECT_EQ(drawn, (std::set<int>{5, 6, 7, 8}));  // every index is reachable
}

}  // namespace
