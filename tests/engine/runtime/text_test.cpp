/*
 * Checks the engine's text helpers, console log, markup and random numbers against literal strings
 * and ranges. Most tests compare what a function returns, while the console test points the
 * process's stderr at a temporary file and reads that back. Stderr, the console level and the
 * random seed outlast a single test, so the console test puts the first two back and the random
 * test seeds before it draws.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/runtime/engine.h"
#include "engine/runtime/markup.h"

namespace outer::inner {
struct Thing {};
}  // namespace outer::inner

using namespace engine;

TEST(TextForms, FloatsBoolsNamesColours) {
  EXPECT_EQ(text::Float(1.0f), "1");
  EXPECT_EQ(text::Float(0.5f), "0.5");
  EXPECT_EQ(text::Float(0.1f), "0.1");
  EXPECT_EQ(text::Float(-2.25), "-2.25");
  EXPECT_EQ(text::Bool(true), "True");
  EXPECT_EQ(text::Bool(false), "False");
  EXPECT_EQ(text::QualifiedName<outer::inner::Thing>(), "outer.inner.Thing");
  EXPECT_EQ(text::ShortName<outer::inner::Thing>(), "Thing");
  EXPECT_EQ(Color(1, 0, 0.5f, 1).ToString(), "RGBA(1.000, 0.000, 0.500, 1.000)");
}

TEST(TextForms, PrintableEscapesWhatCouldForgeALineOrATerminalCode) {
  // The zero-byte case passes its length, 9, because a string built from the bare literal would
  // end at the first zero. The \x9b literal is split before "31m" because a hex escape takes in
  // every hex digit that follows.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"First Steps.json", "First Steps.json"},
      {"a\nerror: forged", "a\\nerror: forged"},
      {"back\rover", "back\\rover"},
      {"\x1b[2J\x1b]0;title\x07", "\\e[2J\\e]0;title\\x07"},
      {std::string("nul\0tab\t\x7f", 9), "nul\\x00tab\\t\\x7f"},
      {"\xc2\x9b" "31m \xc2\x85", "\\u009b31m \\u0085"},           // C1 controls (CSI, NEL)
      {"caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x8e\xb2", "caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x8e\xb2"},  // kept
      {"\xff\xc3(\xe2\x9c \xed\xa0\x80", "\\xff\\xc3(\\xe2\\x9c \\xed\\xa0\\x80"},  // not UTF-8
      {"\xc0\xaf", "\\xc0\\xaf"},                                    // an overlong form
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text::Printable(c.in), c.out) << c.out;
    // This holds only if a backslash itself passes through unescaped: a line break becomes a
    // backslash and an n, and the second pass must leave both alone.
    EXPECT_EQ(text::Printable(text::Printable(c.in)), c.out) << "escaping twice changes nothing";
  }
  EXPECT_EQ(text::Printable("two\nlines\r\x1b[0m", true), "two\nlines\\r\\e[0m");
}

// The console's log lines: the entries from the console level up; a message's own line
// breaks stay, what came with a name cannot send terminal codes or return over the line.
TEST(TextForms, TheConsoleLogShowsItsLevelsUpWithControlCharactersEscaped) {
  const std::string file = testing::TempDir() + "/console_" + std::to_string(getpid());
  std::fflush(stderr);
  // Keeps the real stderr open under a second descriptor, so it can be restored after dup2
  // replaces descriptor 2.
  const int saved = dup(2);
  std::FILE* out = std::fopen(file.c_str(), "w");
  ASSERT_NE(out, nullptr);
  dup2(fileno(out), 2);
  Log::ResetSinks();
  Log::Error("level \"a\x1b]0;x\x07\rb\" cannot be read");
  Log::Warning("two\nlines");
  // What the console level lets through (Info by default).
  Log::Info("info at Info");
  Log::Debug("debug at Info");
  Log::SetConsoleLevel(LogLevel::Warning);
  Log::Info("info at Warning");
  Log::Warning("warning at Warning");
  Log::SetConsoleLevel(LogLevel::Debug);
  Log::Debug("debug at Debug");
  Log::SetConsoleLevel(LogLevel::Info);
  // Flushed while descriptor 2 is still the file, so buffered text cannot land on the real stderr.
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::fclose(out);
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  std::remove(file.c_str());
  // Two entries are absent because they lay below the level in force: the debug one at Info and
  // the info one at Warning.
  EXPECT_EQ(text.str(),
            "error: level \"a\\e]0;x\\x07\\rb\" cannot be read\nwarning: two\nlines\ninfo at Info\n"
            "warning: warning at Warning\ndebug at Debug\n");
  EXPECT_STREQ(ToString(LogLevel::Debug), "debug");
}

TEST(TextForms, MarkupStrippedOrRendered) {
  const std::string s = "<b>Kelvo SDK:</b>\n <color=#ff00ffff>Input Log: </color> x";
  EXPECT_EQ(markup::Strip(s), "Kelvo SDK:\n Input Log:  x");
  const std::string ansi = markup::ToAnsi(s);
  EXPECT_NE(ansi.find("\033[1m"), std::string::npos);
  // The colour's alpha digits are left out of the terminal code: ff00ff gives 255;0;255.
  EXPECT_NE(ansi.find("\033[38;2;255;0;255m"), std::string::npos);
  EXPECT_EQ(markup::Strip("a < b <unknown> c"), "a < b <unknown> c");
}

TEST(Random, SeededAndInRange) {
  Random::Seed(7);
  std::vector<int> first;
  for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 3));
  Random::Seed(7);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 3), first[static_cast<size_t>(i)]);
  for (int i = 0; i < 200; ++i) {
    int v = Random::Range(-2, 2);
    EXPECT_GE(v, -2);
    EXPECT_LT(v, 2);
    EXPECT_LE(glm::length(Random::InsideUnitSphere()), 1.0f);
    float f = Random::Value();
    EXPECT_GE(f, 0.0f);
    EXPECT_LE(f, 1.0f);
  }
  // The upper bound is otherwise exclusive, so Range(-2, 2) gives -2 to 1, but an empty range
  // returns its bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
}
