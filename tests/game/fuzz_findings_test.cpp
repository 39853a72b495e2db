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

TEST(FuzzFindings, AnErrorQuotingBytesThatAreNotTextIsStillFileFieldAndReason) {
  // A syntax error quotes the file's last bytes; printed escaped, they once made the error
  // differ from its parts.
  const std::string text = std::string(R"({"name": "x", "gates": [1, 15 })") + "\n  \xff\x1b[2J";
  const topple::LevelLoadResult r = topple::ParseLevel(text, "fuzz.json");
  ASSERT_FALSE(r.level);
  EXPECT_EQ(r.error, "fuzz.json: " + (r.pointer.empty() ? "" : r.pointer + ": ") + r.reason);
  EXPECT_EQ(r.error.find('\x1b'), std::string::npos) << r.error;
  EXPECT_EQ(r.error.find('\xff'), std::string::npos) << r.error;
}
