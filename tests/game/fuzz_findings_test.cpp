// Inputs the fuzz harnesses found (their seeds are in fuzz/corpus/ too), kept as tests.
#include <gtest/gtest.h>

#include "level/level_file.h"

TEST(FuzzFindings, LevelNumbersBeyondDoubleAreAnErrorNotACrash) {
  // nlohmann reports such numbers as out_of_range, not as a parse error: it once escaped the
  // loader and ended the game at every start.
  struct Case {
    const char* text;
    const char* pointer;
  } cases[] = {
      {"11111e7115", ""},
      {R"({"name": "Overflow", "startDominoes": 1e400, "path": {"points": [[0,0,0],[0,0,100]]}})", "/startDominoes"},
  };
  for (const Case& c : cases) {
    topple::LevelLoadResult r;
    ASSERT_NO_THROW(r = topple::ParseLevel(c.text, "fuzz.json")) << c.text;
    EXPECT_FALSE(r.level);
    EXPECT_EQ(r.pointer, c.pointer);
    EXPECT_EQ(r.error.rfind("fuzz.json: ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find("number overflow"), std::string::npos) << r.error;
  }
}
