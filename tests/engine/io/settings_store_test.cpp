/*
 * Exercises the settings stores, in memory and in a file, and the directory the file lives in.
 * Most file tests write through one store and open another on the same path, because a store loads
 * its file when constructed, then check both the values and the captured log. A plain file store
 * has written by the time a set returns; one that writes behind needs Flush or its end before the
 * file is looked at. Corrupt files are moved aside, while unreadable ones are left where they are.
 * The current store and the directory override are global, and ResetEngineStatics drops them.
 */
#include "engine/io/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>

#include "engine/runtime/log.h"
#include "engine/runtime/statics.h"
#include "engine/io/data_directory.h"
#include "engine/io/temp_dir.h"

using engine::FileSettingsStore;
using engine::LogLevel;
using engine::MemorySettingsStore;
using engine::ScopedLogCapture;

namespace {

// Counts leftovers such as ".tmp" or ".corrupt" files, not looking into subdirectories. The size
// test comes first because the subtraction would wrap around for a name shorter than the suffix.
int CountFilesEndingWith(const std::string& dir, const std::string& suffix) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string f = e.path().filename().string();
    n += f.size() >= suffix.size() && f.compare(f.size() - suffix.size(), suffix.size(), suffix) == 0;
  }
  return n;
}

}  // namespace

TEST(SettingsStoreTest, KindsReadAcrossIntAndFloat) {
  // 2^31 is the first float past the int range; the float below it and -2^31 are ints.
  const float edge = 2147483648.0f, below = std::nextafter(edge, 0.0f), low = -edge;
  // The same writes go to both stores, so one table of expectations holds them to the same rules.
  auto fill = [&](engine::SettingsStore& s) {
    s.SetInt("i", 7);
    s.SetFloat("whole", 3.0f);
    s.SetFloat("half", 0.5f);
    s.SetFloat("huge", 3e9f);
    s.SetFloat("edge", edge);
    s.SetFloat("below", below);
    s.SetFloat("low", low);
    // The next float past -2^31, which is -2147483904 and so just outside the int range.
    s.SetFloat("under", std::nextafter(low, -1e10f));
    s.SetFloat("inf", std::numeric_limits<float>::infinity());
    s.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  };
  // The reads pass -1 as the default and nothing stored is -1, so an asInt of -1 means the key
  // cannot be read as an int.
  struct Case {
    const char* key;
    int asInt;
    float asFloat;
  } cases[] = {
      {"i", 7, 7.0f},                               // an int widens to float
      {"whole", 3, 3.0f},                           // a whole float reads as int
      {"half", -1, 0.5f},                           // a fraction does not truncate into an int
      {"huge", -1, 3e9f},                           // beyond int range
      {"edge", -1, edge},                           // 2^31: the default, not a wrapped int
      {"below", 2147483520, below},                 // the largest float an int holds
      {"low", std::numeric_limits<int>::min(), low},  // -2^31 is an int
      {"under", -1, std::nextafter(low, -1e10f)},   // the float below it is not
      {"inf", -1, std::numeric_limits<float>::infinity()},
      {"missing", -1, -1.0f},                       // absent: the defaults
  };
  TempDir dir;
  const std::string path = dir / "settings.json";
  MemorySettingsStore memory;
  fill(memory);
  {
    // This store ends before the file is opened again, so the second pass depends on the file
    // alone.
    FileSettingsStore written(path);
    fill(written);
  }
  FileSettingsStore reopened(path);
  for (const engine::SettingsStore* s : {static_cast<const engine::SettingsStore*>(&memory),
                                         static_cast<const engine::SettingsStore*>(&reopened)}) {
    SCOPED_TRACE(s == &memory ? "in memory" : "read back from the file");
    for (const Case& c : cases) {
      EXPECT_EQ(s->GetInt(c.key, -1), c.asInt) << c.key;
      EXPECT_EQ(s->GetFloat(c.key, -1.0f), c.asFloat) << c.key;
    }
    // Kept out of the table because NaN is unequal to itself and EXPECT_EQ would fail on a correct
    // value.
    EXPECT_EQ(s->GetInt("nan", -1), -1);
    EXPECT_TRUE(std::isnan(s->GetFloat("nan", 0)));
  }

  MemorySettingsStore& s = memory;
  s.SetInt("half", 2);  // a set of the other kind replaces the key
  EXPECT_EQ(s.GetInt("half", -1), 2);
  s.DeleteKey("i");
  EXPECT_FALSE(s.HasKey("i"));
  // With no default given, a missing key reads as 0.
  EXPECT_EQ(s.GetInt("i"), 0);
  s.DeleteAll();
  EXPECT_FALSE(s.HasKey("whole"));
}

TEST(SettingsStoreTest, FileKeepsExactValuesAndKindsAcrossReopen) {
  TempDir dir;
  const std::string path = dir / "settings.json";
  // Picked for edges: 0.1f has no exact binary form, 1e-40f is subnormal, 16777216 is 2^24, past
  // which floats skip integers, and the last is the exact value of the float nearest one third.
  const float floats[] = {0.1f, 1.0f, 0.5f, -2.75f, 1e-40f, std::numeric_limits<float>::max(),
                          16777216.0f, 0.3333333432674407958984375f};
  {
    ScopedLogCapture log;
    FileSettingsStore s(path);
    EXPECT_FALSE(s.HasKey("level"));
    EXPECT_TRUE(log->entries.empty()) << "a missing file is an empty store, not an error";
    s.SetInt("level", 3);
    s.SetInt("min", std::numeric_limits<int>::min());
    s.SetInt("max", std::numeric_limits<int>::max());
    for (size_t i = 0; i < std::size(floats); ++i) s.SetFloat("f" + std::to_string(i), floats[i]);
    // JSON has no number for NaN or infinity, so these two show that the file carries them in some
    // other form and still gives them back.
    s.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    s.SetFloat("inf", -std::numeric_limits<float>::infinity());
    s.SetInt("gone", 1);
    s.DeleteKey("gone");
    EXPECT_TRUE(s.lastWriteOk());
  }
  ScopedLogCapture log;
  FileSettingsStore s(path);
  // The message is evaluated only when the expectation fails, that is when there is an entry, so
  // front() is not called on an empty list.
  EXPECT_TRUE(log->entries.empty()) << log->Texts().front();
  EXPECT_EQ(s.GetInt("level"), 3);
  EXPECT_EQ(s.GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(s.GetInt("max"), std::numeric_limits<int>::max());
  for (size_t i = 0; i < std::size(floats); ++i) EXPECT_EQ(s.GetFloat("f" + std::to_string(i)), floats[i]) << i;
  EXPECT_EQ(s.GetInt("f2", -1), -1) << "0.5 must come back as a float, not an int";
  EXPECT_TRUE(std::isnan(s.GetFloat("nan")));
  EXPECT_EQ(s.GetFloat("inf"), -std::numeric_limits<float>::infinity());
  EXPECT_FALSE(s.HasKey("gone"));

  s.DeleteAll();
  // The temporary store reads the file while s is still open, so the deletion must already be on
  // disk.
  EXPECT_FALSE(FileSettingsStore(path).HasKey("level"));
  EXPECT_EQ(CountFilesEndingWith(dir.path, ".tmp"), 0);
}

// Every float comes back bit for bit through the file, and every key as it was, whatever
// it holds (the writer takes shortcuts for plain keys and short float texts).
TEST(SettingsStoreTest, AnyFloatAndAnyKeyComeBackExactly) {
  TempDir dir;
  const std::string path = dir / "settings.json";
  // A fixed seed gives the same 20,000 floats on each run, so a failing index can be looked at
  // again.
  std::mt19937 random(7);
  std::vector<float> floats;
  while (floats.size() < 20000) {
    // Random bit patterns reach all exponents, from subnormals to the largest values, where a
    // uniform range would give mostly large numbers. Patterns for NaN and infinity are skipped;
    // other tests cover them.
    const uint32_t bits = random();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    if (std::isfinite(f)) floats.push_back(f);
  }
  // Quotes, backslashes and line breaks must be escaped in JSON. The accented letter is two UTF-8
  // bytes, and 0x7f is a control character that JSON allows unescaped.
  const std::string keys[] = {"plain", "with \"quotes\"", "back\\slash", "line\nbreak", "caf\xc3\xa9", "\x7f"};
  {
    FileSettingsStore s(path);
    // Nothing here calls Flush: the end of the scope is what puts the values on disk.
    s.StartWritingBehind();  // one write for them all
    for (size_t i = 0; i < floats.size(); ++i) s.SetFloat("f" + std::to_string(i), floats[i]);
    for (size_t i = 0; i < std::size(keys); ++i) s.SetInt(keys[i], static_cast<int>(i));
  }
  ScopedLogCapture log;
  FileSettingsStore s(path);
  EXPECT_TRUE(log->entries.empty()) << log->Texts().front();
  for (size_t i = 0; i < floats.size(); ++i) {
    // Checked before the value, since a lost key would read as the default 0 and pass for a stored
    // zero.
    ASSERT_TRUE(s.HasKey("f" + std::to_string(i))) << i;
    ASSERT_EQ(s.GetFloat("f" + std::to_string(i)), floats[i]) << i;
  }
  for (size_t i = 0; i < std::size(keys); ++i) EXPECT_EQ(s.GetInt(keys[i], -1), static_cast<int>(i)) << keys[i];
}

TEST(SettingsStoreTest, CorruptFileIsReportedOnceMovedAsideAndStoreStartsEmpty) {
  // The contents are std::string because one case begins with a NUL byte, where a C string would
  // end. Depth counts the object too: 64 arrays inside it make 65 levels, one more than the store
  // reads.
  struct Case {
    const char* name;
    std::string contents;
  } cases[] = {
      {"torn", "{\n  \"level\": 3,\n  \"audioMas"},
      {"empty", ""},
      {"not an object", "[1, 2, 3]"},
      {"binary", std::string("\0\xff\xfe garbage", 12)},
      {"trailing junk", "{\"level\": 3} }"},
      {"nested 70,000 deep", std::string(70000, '[') + std::string(70000, ']')},
      {"a value nested 70,000 deep", "{\"level\": 3, \"x\": " + std::string(70000, '[') + std::string(70000, ']') + "}"},
      {"65 levels deep", "{\"level\": 3, \"x\": " + std::string(64, '[') + std::string(64, ']') + "}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir / "settings.json";
    WriteText(path, c.contents);
    {
      ScopedLogCapture log;
      FileSettingsStore s(path);
      // An ASSERT, as the lines below index the first entry.
      ASSERT_EQ(log->entries.size(), 1u);
      EXPECT_EQ(log->entries[0].level, LogLevel::Error);
      EXPECT_NE(log->entries[0].text.find(path), std::string::npos) << log->entries[0].text;
      EXPECT_LT(log->entries[0].text.size(), 300u) << "a message never carries the file's content";
      EXPECT_FALSE(s.HasKey("level"));
      EXPECT_EQ(ReadText(path + ".corrupt"), c.contents) << "the bad file is kept, byte for byte";
      EXPECT_FALSE(std::filesystem::exists(path));
      // The bad file has been moved away, so this set creates a new one, which the reopen below
      // must read without a message.
      s.SetInt("level", 2);
    }
    ScopedLogCapture log;
    EXPECT_EQ(FileSettingsStore(path).GetInt("level"), 2);
    EXPECT_TRUE(log->entries.empty());
  }
}

TEST(SettingsStoreTest, SecondCorruptFileDoesNotOverwriteTheFirst) {
  TempDir dir;
  const std::string path = dir / "settings.json";
  // The plain ".corrupt" name is already taken, so the store has to move on to a numbered one,
  // which starts at 2.
  WriteText(path + ".corrupt", "first");
  WriteText(path, "second");
  ScopedLogCapture log;
  FileSettingsStore s(path);
  EXPECT_EQ(ReadText(path + ".corrupt"), "first");
  EXPECT_EQ(ReadText(dir / "settings.json.2.corrupt"), "second");
  EXPECT_TRUE(log->Contains("settings.json.2.corrupt"));
}

TEST(SettingsStoreTest, TheThousandthCorruptFileOverwritesNoEarlierOne) {
  TempDir dir;
  const std::string path = dir / "settings.json";
  WriteText(path + ".corrupt", "1");
  // With the unnumbered file this makes 999 earlier copies. Each holds its own number, so an
  // overwritten one would show, and the next free name is 1000.
  for (int n = 2; n < 1000; ++n) WriteText(dir / ("settings.json." + std::to_string(n) + ".corrupt"), std::to_string(n));
  WriteText(path, "the thousandth");
  ScopedLogCapture log;
  FileSettingsStore s(path);
  EXPECT_EQ(ReadText(dir / "settings.json.999.corrupt"), "999");
  EXPECT_EQ(ReadText(dir / "settings.json.1000.corrupt"), "the thousandth");
}

TEST(SettingsStoreTest, NonNumericValueIsReportedIgnoredAndKeptInTheFile) {
  TempDir dir;
  const std::string path = dir / "settings.json";
  // The whole is valid JSON, so only single entries are refused: a string, 1e300 beyond float,
  // 9999999999 beyond int and an array. The integer out of range is not offered as a float either.
  WriteText(path, R"({"level": 3, "name": "bob", "volume": 0.25, "huge": 1e300, "big": 9999999999, "list": [1]})");
  {
    ScopedLogCapture log;
    FileSettingsStore s(path);
    EXPECT_EQ(s.GetInt("level"), 3);
    EXPECT_EQ(s.GetFloat("volume"), 0.25f);
    // Each refused key needs an error of its own giving both the file's path and the key in
    // quotes, so the search runs over all entries.
    for (const char* key : {"name", "huge", "big", "list"}) {
      EXPECT_FALSE(s.HasKey(key)) << key;
      bool named = false;
      for (const auto& e : log->entries)
        named |= e.level == LogLevel::Error && e.text.find(path) != std::string::npos &&
                 e.text.find(std::string("\"") + key + "\"") != std::string::npos;
      EXPECT_TRUE(named) << key;
    }
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt"));
    // This set rewrites the file, so the checks below show that entries the store could not use
    // are carried over.
    s.SetInt("level", 4);
    s.SetInt("list", 1);  // writing a key replaces what could not be read
  }
  auto doc = nlohmann::json::parse(ReadText(path));
  EXPECT_EQ(doc["level"], 4);
  EXPECT_EQ(doc["name"], "bob");
  EXPECT_EQ(doc["big"], 9999999999LL);
  EXPECT_EQ(doc["list"], 1);
}

TEST(SettingsStoreTest, NestingUpTo64LevelsIsReadAndKept) {
  TempDir dir;
  const std::string path = dir / "settings.json";
  // 63 arrays and the object around them make 64 levels, the deepest still read; the corrupt cases
  // above go one further.
  const std::string deep = std::string(63, '[') + "1" + std::string(63, ']');  // 64 with the object
  WriteText(path, "{\"level\": 3, \"deep\": " + deep + "}");
  {
    ScopedLogCapture log;
    FileSettingsStore s(path);
    EXPECT_EQ(s.GetInt("level"), 3);
    EXPECT_EQ(log->Texts(LogLevel::Error).size(), 1u) << "the array is reported as not a number";
    // Forces a rewrite, so the array has to survive being saved and not just being loaded.
    s.SetInt("level", 4);
  }
  // Searched as text, so the brackets must come back without white space between them.
  EXPECT_NE(ReadText(path).find(deep), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(path + ".corrupt"));
}

TEST(SettingsStoreTest, HugeValueIsQuotedShortAndNotRewrittenButKeptInACopy) {
  TempDir dir;
  const std::string path = dir / "settings.json";
  // One value of 10 MiB beside two small entries, so that keeping or dropping can be told apart
  // for each.
  const std::string original = "{\"level\": 3, \"name\": \"" + std::string(10 << 20, 'x') + "\", \"small\": [1]}";
  WriteText(path, original);
  {
    ScopedLogCapture log;
    FileSettingsStore s(path);
    EXPECT_EQ(s.GetInt("level"), 3);
    // Only the start of a message is printed on failure, or a fault here could put megabytes into
    // the test output.
    for (const auto& e : log->entries) EXPECT_LT(e.text.size(), 400u) << e.text.substr(0, 400);
    EXPECT_TRUE(log->Contains("\"name\" holds the string \"xxx"));
    EXPECT_TRUE(log->Contains("...\""));
    EXPECT_TRUE(log->Contains("too large to keep"));
    // The rewrite leaves the huge value out. The original must by then be saved as ".corrupt", or
    // the value would be lost.
    s.SetInt("level", 5);
  }
  const std::string rewritten = ReadText(path);
  EXPECT_LT(rewritten.size(), 1000u);
  EXPECT_EQ(nlohmann::json::parse(rewritten)["small"], nlohmann::json::array({1})) << "small entries stay";
  EXPECT_EQ(ReadText(path + ".corrupt"), original) << "the file as it was, byte for byte";
  ScopedLogCapture log;
  EXPECT_EQ(FileSettingsStore(path).GetInt("level"), 5);
  // The huge entry has gone from the file, which leaves the array as the only thing to complain
  // about.
  EXPECT_EQ(log->Texts(LogLevel::Error).size(), 1u) << "only the small array is reported again";
}

// Something at the path that cannot be read is never replaced: the run keeps its changes in
// memory. Run as root, permissions do not stop a read, so the mode-000 case drops to an
// unprivileged user in a child process.
TEST(SettingsStoreTest, UnreadableFileIsNeverReplaced) {
  // Shared by the cases below: opens a store on a path it cannot read and tries to write. The
  // caller's unchanged then tells whether the thing at the path is still there. A failed ASSERT
  // leaves only this lambda, not the test.
  auto check = [](const std::string& path, const std::function<bool()>& unchanged) {
    ScopedLogCapture log;
    FileSettingsStore s(path);
    EXPECT_TRUE(s.readOnly());
    ASSERT_EQ(log->entries.size(), 1u);
    EXPECT_TRUE(log->Contains("cannot be read")) << log->Texts().front();
    EXPECT_TRUE(log->Contains("changes are kept for this run only")) << log->Texts().front();
    s.SetInt("level", 7);
    s.SetFloat("audioMasterVolume", 0.5f);
    // The store stays usable: the new value reads back although lastWriteOk is false.
    EXPECT_EQ(s.GetInt("level"), 7);
    EXPECT_FALSE(s.lastWriteOk());
    EXPECT_EQ(log->entries.size(), 1u) << "said once, not on every write";
    EXPECT_TRUE(unchanged());
  };
  {
    SCOPED_TRACE("a directory at the path");
    TempDir dir;
    std::filesystem::create_directory(dir / "settings.json");
    check(dir / "settings.json", [&] { return std::filesystem::is_directory(dir / "settings.json"); });
  }
  {
    SCOPED_TRACE("a FIFO with no writer");
    TempDir dir;
    // A plain blocking open of a FIFO for reading would wait for a writer that never comes, so
    // this case also shows that opening the store does not hang.
    ASSERT_EQ(mkfifo((dir / "settings.json").c_str(), 0644), 0);
    check(dir / "settings.json", [&] { return std::filesystem::is_fifo(dir / "settings.json"); });
  }
  {
    SCOPED_TRACE("mode 000, read by another user");
    TempDir dir;
    const std::string path = dir / "settings.json";
    const std::string saved = "{\"level\": 9, \"audioMasterVolume\": 0.25}";
    WriteText(path, saved);
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    ASSERT_EQ(chmod(dir.path.c_str(), 0777), 0);  // the other user could rename over the file
    // Giving up root cannot be taken back, so it happens in a child and the test process keeps its
    // rights.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The group has to change first, since without root the process may no longer change it. An
      // ordinary user skips this, as mode 000 already stops the owner. Exit code 10 means the
      // switch failed.
      if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
      engine::Log::ClearSinks();
      FileSettingsStore s(path);
      s.SetInt("level", 1);
      // _exit runs no destructors or exit handlers, so the child does not clean up or print for
      // the objects fork copied from the parent. Code 11 means the store was not read-only.
      _exit(s.readOnly() ? 0 : 11);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // The exit code means something only after a normal exit, so a child ended by a signal stops
    // the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Made readable again so the check works when the tests do not run as root.
    chmod(path.c_str(), 0644);
    EXPECT_EQ(ReadText(path), saved);
    EXPECT_EQ(CountFilesEndingWith(dir.path, ".tmp"), 0);
  }
}

TEST(SettingsStoreTest, UnwritableFileIsReportedOnceAndValuesStayInMemory) {
  TempDir dir;
  const std::string sub = dir / "gone";
  std::filesystem::create_directory(sub);
  // Opened while the directory exists, so loading finds just a missing file. The directory then
  // goes, which makes the writes fail and not the load.
  FileSettingsStore s(sub + "/settings.json");
  std::filesystem::remove(sub);
  ScopedLogCapture log;
  // Two failing writes, of which only the first may log an error.
  s.SetInt("level", 5);
  s.SetFloat("volume", 0.5f);
  EXPECT_FALSE(s.lastWriteOk());
  EXPECT_EQ(log->Texts(LogLevel::Error).size(), 1u);
  EXPECT_EQ(s.GetInt("level"), 5);
}

// A writer process is killed with SIGKILL at random moments; every reopen must see a whole
// file holding either the last acknowledged state or the one being written. scripts/stress
// runs it with TOPPLE_STORE_KILLS trials.
TEST(SettingsStoreTest, WriterKilledAtRandomMomentsLeavesOldOrNewValue) {
  TempDir dir;
  const std::string path = dir / "settings.json";
  // The seed fixes the delays, but how far the child gets in each still depends on scheduling.
  std::mt19937 rng(20240611);
  // The last counter value a child reported as written. It carries over from trial to trial
  // because each child continues from the stored counter.
  int acknowledged = 0;
  const char* trialsText = std::getenv("TOPPLE_STORE_KILLS");
  // Unset or empty gives 80 trials. Text that is not a number gives 0, and the test then fails at
  // the end because nothing was acknowledged.
  const int trials = trialsText && *trialsText ? std::atoi(trialsText) : 80;
  for (int trial = 0; trial < trials; ++trial) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // With no read end left in the child, its write fails once the parent is gone, so the
      // endless loop cannot outlive the test.
      close(fds[0]);
      engine::Log::ClearSinks();
      FileSettingsStore s(path);
      int i = s.GetInt("counter");
      // A kill between the two writes leaves "half" one step behind; bring it level first.
      if (s.GetFloat("half") != static_cast<float>(i) + 0.5f) s.SetFloat("half", static_cast<float>(i) + 0.5f);
      for (;;) {
        ++i;
        s.SetInt("counter", i);
        s.SetFloat("half", static_cast<float>(i) + 0.5f);
        // Sent only after both sets have returned, so a number in the pipe means both values were
        // written. So small a pipe write is atomic, and a kill cannot leave part of an int.
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
      }
    }
    // The parent must close its own write end, or the read loop below would never see the end of
    // the pipe and would block.
    close(fds[1]);
    // Up to 15 ms, so some kills can come before the child's first write and others after many.
    usleep(std::uniform_int_distribution<int>(0, 15000)(rng));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // Read after the child is dead, so the pipe holds all it managed to send. The last value wins;
    // with none, the figure from the trial before stands.
    for (int v; read(fds[0], &v, sizeof v) == sizeof v;) acknowledged = v;
    close(fds[0]);

    ScopedLogCapture log;
    FileSettingsStore s(path);
    ASSERT_TRUE(log->entries.empty()) << "trial " << trial << ": " << log->Texts().front();
    const int counter = s.GetInt("counter");
    // After acknowledging 41 the file may hold 41, or 42 if the kill came after the counter was
    // written but before it was reported.
    ASSERT_TRUE(counter == acknowledged || counter == acknowledged + 1)
        << "trial " << trial << ": read " << counter << " after acknowledging " << acknowledged;
    if (counter > 0) {
      // The counter is written before half, so with a counter of 42 half is 42.5, or 41.5 when the
      // kill fell between the two writes.
      const float half = s.GetFloat("half");
      ASSERT_TRUE(half == counter + 0.5f || half == counter - 0.5f) << "trial " << trial << ": " << half;
    }
    // The file may be one ahead of the last report, and the next child starts from the file, so
    // the bound has to start there too.
    acknowledged = counter;
  }
  std::printf("store kills: %d trials, %d acknowledged writes, no torn or lost file\n", trials, acknowledged);
  EXPECT_GT(acknowledged, 0) << "no trial got a single write through";
  EXPECT_EQ(CountFilesEndingWith(dir.path, ".tmp"), 0) << "temporary files of killed writers are cleaned up";
  EXPECT_EQ(CountFilesEndingWith(dir.path, ".corrupt"), 0);
}

TEST(SettingsStoreTest, CurrentStoreDefaultsToMemoryAndResets) {
  engine::Settings::Current().SetInt("level", 9);
  EXPECT_EQ(engine::Settings::Current().GetInt("level"), 9);
  auto mine = std::make_shared<MemorySettingsStore>();
  engine::Settings::SetCurrent(mine);
  // Compares addresses: the store passed in is the one used, not a copy of it.
  EXPECT_EQ(&engine::Settings::Current(), mine.get());
  engine::ResetEngineStatics();
  EXPECT_NE(&engine::Settings::Current(), mine.get());
  // The 9 set at the top must be gone too, so the reset gives an empty default store and not the
  // earlier one.
  EXPECT_FALSE(engine::Settings::Current().HasKey("level"));
}

TEST(DataDirectoryTest, ResolvesOverrideThenXdgThenHome) {
  // The rows run in order and the last must stay last: the check after the loop needs both its
  // override and its XDG_DATA_HOME.
  struct Case {
    const char* xdg;  // null: unset
    const char* override;
    const char* expected;
  } cases[] = {
      {"/x/data", nullptr, "/x/data/topple"},
      {"relative/data", nullptr, "/home/p/.local/share/topple"},  // relative XDG paths are ignored
      {"", nullptr, "/home/p/.local/share/topple"},
      {nullptr, nullptr, "/home/p/.local/share/topple"},
      {"/x/data", "/mine", "/mine"},
  };
  setenv("HOME", "/home/p", 1);
  for (const Case& c : cases) {
    if (c.xdg) setenv("XDG_DATA_HOME", c.xdg, 1);
    else unsetenv("XDG_DATA_HOME");
    engine::DataDirectory::SetOverride(c.override ? c.override : "");
    EXPECT_EQ(engine::DataDirectory::Path(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
  engine::ResetEngineStatics();
  // XDG_DATA_HOME is still /x/data from the last row, so without the override the path comes from
  // there and not from HOME.
  EXPECT_EQ(engine::DataDirectory::Path(), "/x/data/topple") << "the reset drops the override";
}

TEST(DataDirectoryTest, EnsureCreatesNestedDirectoriesAndReportsFailure) {
  TempDir dir;
  // None of the three levels exists yet, so creating only the last one would fail.
  engine::DataDirectory::SetOverride(dir / "a/b/topple");
  EXPECT_TRUE(engine::DataDirectory::Ensure());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/topple"));
  WriteText(dir / "file", "x");
  // A regular file already has this name, so no directory can be made there, and the error has to
  // say which path it was.
  engine::DataDirectory::SetOverride(dir / "file");
  std::string error;
  EXPECT_FALSE(engine::DataDirectory::Ensure(&error));
  EXPECT_NE(error.find(dir / "file"), std::string::npos) << error;
}

TEST(DataDirectoryTest, StoreInDataDirectoryCreatesTheDirectory) {
  TempDir dir;
  engine::DataDirectory::SetOverride(dir / "new");
  auto store = FileSettingsStore::InDataDirectory();
  store->SetInt("level", 2);
  EXPECT_EQ(store->path(), dir / "new/settings.json");
  // A second store reads the file while the first is still open, which shows that the value
  // reached the disk in the new directory.
  EXPECT_EQ(FileSettingsStore(dir / "new/settings.json").GetInt("level"), 2);
}

// A settings file that is a link (kept in a synced folder, say) stays a link; its target is
// what each write updates.
TEST(SettingsStoreTest, ALinkedSettingsFileUpdatesItsTarget) {
  TempDir dir;
  WriteText(dir / "real.json", "{\"level\": 3}\n");
  std::filesystem::create_symlink(dir / "real.json", dir / "settings.json");
  FileSettingsStore s(dir / "settings.json");
  EXPECT_EQ(s.GetInt("level"), 3);
  // Renaming a new file onto the link's path would replace the link, so the write has to go to the
  // file it points at.
  s.SetInt("level", 4);
  EXPECT_TRUE(s.lastWriteOk());
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "settings.json"));
  // Read through the real name, so a value that went anywhere but the target would be noticed.
  EXPECT_EQ(FileSettingsStore(dir / "real.json").GetInt("level"), 4);
}

// Written behind, a change is in memory at once and on disk after Flush or the store's end;
// several changes go in one write, and the merge with another game's writes still holds.
TEST(SettingsStoreWriteBehindTest, ChangesReachTheFileByFlushOrTheStoresEnd) {
  TempDir dir;
  const std::string path = dir / "settings.json";
  // Puts the key on disk beforehand, so the delete below has to reach the file and not just
  // memory.
  FileSettingsStore(path).SetInt("gone", 7);
  {
    FileSettingsStore s(path);
    s.StartWritingBehind();
    s.SetInt("level", 3);
    s.SetFloat("volume", 0.25f);
    s.DeleteKey("gone");
    // Read before Flush, so the answer must come from memory.
    EXPECT_EQ(s.GetInt("level"), 3);
    s.Flush();
    // Asked after Flush, because until then the write may not have taken place.
    EXPECT_TRUE(s.lastWriteOk());
    FileSettingsStore reread(path);
    EXPECT_EQ(reread.GetInt("level"), 3);
    EXPECT_EQ(reread.GetFloat("volume"), 0.25f);
    EXPECT_FALSE(reread.HasKey("gone"));
    s.SetInt("stars", 2);  // left for the destructor
  }
  FileSettingsStore reread(path);
  EXPECT_EQ(reread.GetInt("stars"), 2);
  EXPECT_EQ(reread.GetInt("level"), 3);
  EXPECT_EQ(CountFilesEndingWith(dir.path, ".tmp"), 0);
}

TEST(SettingsStoreWriteBehindTest, KeepsAnotherGamesKeysUnlessEveryKeyWent) {
  TempDir dir;
  const std::string path = dir / "settings.json";
  // Both are opened before either writes, so neither has loaded the other's keys. Only merging
  // with the file at each write can keep them.
  FileSettingsStore mine(path), theirs(path);
  mine.StartWritingBehind();
  mine.SetInt("mine", 1);
  mine.Flush();
  theirs.SetInt("theirs", 2);
  // Changes made while a write is under way all go in the next one.
  for (int i = 0; i < 200; ++i) mine.SetInt("mine" + std::to_string(i), i);
  mine.Flush();
  {
    FileSettingsStore reread(path);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(reread.GetInt("mine" + std::to_string(i), -1), i) << i;
    EXPECT_EQ(reread.GetInt("theirs"), 2);
  }
  theirs.SetInt("theirs", 4);
  // Deleting everything also removes keys this store did not set. The set that follows goes into
  // the same flush and must survive it, so the order of the two counts.
  mine.DeleteAll();
  mine.SetInt("after", 5);
  mine.Flush();
  FileSettingsStore reread(path);
  EXPECT_EQ(reread.GetInt("after"), 5);
  EXPECT_FALSE(reread.HasKey("theirs"));
  EXPECT_FALSE(reread.HasKey("mine0"));
}

TEST(SettingsStoreWriteBehindTest, AWriteErrorIsLoggedOnceOnTheGamesThread) {
  TempDir dir;
  const std::string sub = dir / "gone";
  std::filesystem::create_directory(sub);
  FileSettingsStore s(sub + "/settings.json");
  s.StartWritingBehind();
  std::filesystem::remove(sub);
  ScopedLogCapture log;
  s.SetInt("level", 5);
  // Flush waits for the failed write, so lastWriteOk can be checked right after it.
  s.Flush();
  EXPECT_FALSE(s.lastWriteOk());
  s.SetFloat("volume", 0.5f);
  // A second failing write, which must add no further error to the log.
  s.Flush();
  EXPECT_EQ(log->Texts(LogLevel::Error).size(), 1u);
  EXPECT_EQ(s.GetInt("level"), 5);
}
