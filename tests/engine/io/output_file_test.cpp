/*
 * Checks that text written to a path ends up whole or leaves what was there, using real files,
 * links, FIFOs and devices in a temporary directory. A table of paths drives one parameterised
 * test that goes through Open, Write and Commit, then compares the directory's names before and
 * after. Separate tests cover a FIFO with a reader, writes that fail part way and an output
 * dropped before Commit. WriteOutputFile is the one-call form and reports its outcome with the
 * same OutputOpen values.
 */
#include "engine/io/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "engine/io/temp_dir.h"

namespace fs = std::filesystem;
using engine::OutputOpen;

namespace {

std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// One row of the table. A null prepare means DIR/old is all the row needs; a null after means the
// general checks on names are enough.
struct Case {
  const char* name;
  std::function<void(const TempDir&)> prepare;  // DIR/old holds "old" before it
  const char* path;                               // under DIR
  OutputOpen opened;
  // Compared with Commit's result only when opened is Ok. False also turns on the check that
  // DIR/old still holds "old".
  bool committed;
  std::function<void(const TempDir&)> after;  // what is there afterwards
};

void IsNew(const std::string& file) { EXPECT_EQ(ReadText(file), "new"); }

const Case kCases[] = {
    {"a new file", nullptr, "out", OutputOpen::Ok, true, [](const TempDir& d) { IsNew(d / "out"); }},
    {"a file replaced keeps its permissions", [](const TempDir& d) { chmod((d / "old").c_str(), 0600); }, "old",
     OutputOpen::Ok, true,
     [](const TempDir& d) {
       IsNew(d / "old");
       // The mask keeps all mode bits, so 0600 has to match exactly; a replacement made with wider
       // default permissions fails here.
       EXPECT_EQ(fs::status(d / "old").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
     }},
    {"through a link its target", [](const TempDir& d) { fs::create_symlink(d / "old", d / "link"); }, "link",
     OutputOpen::Ok, true,
     [](const TempDir& d) {
       // A rename onto the link's own path would turn it into a regular file and leave the target
       // with its old text, so both are checked.
       EXPECT_TRUE(fs::is_symlink(d / "link"));
       IsNew(d / "old");
     }},
    {"through a dangling link its new target", [](const TempDir& d) { fs::create_symlink(d / "made", d / "link"); },
     "link", OutputOpen::Ok, true,
     [](const TempDir& d) {
       EXPECT_TRUE(fs::is_symlink(d / "link"));
       IsNew(d / "made");
     }},
    {"a file named like a temporary one is left alone", [](const TempDir& d) { WriteText(d / "out.tmp", "input"); },
     "out", OutputOpen::Ok, true,
     [](const TempDir& d) {
       IsNew(d / "out");
       EXPECT_EQ(ReadText(d / "out.tmp"), "input");
     }},
    {"a FIFO nothing reads is refused", [](const TempDir& d) { mkfifo((d / "fifo").c_str(), 0644); }, "fifo",
     OutputOpen::Refused, false, [](const TempDir& d) { EXPECT_TRUE(fs::is_fifo(d / "fifo")); }},
    {"a directory is refused", [](const TempDir& d) { fs::create_directory(d / "dir"); }, "dir", OutputOpen::Refused,
     false, [](const TempDir& d) { EXPECT_TRUE(fs::is_empty(d / "dir")); }},
    {"a missing folder fails", nullptr, "missing/out", OutputOpen::Failed, false, nullptr},
    {"a link to a device writes the device",
     [](const TempDir& d) { fs::create_symlink(TestDevice(d / "null", 3), d / "link"); }, "link", OutputOpen::Ok, true,
     [](const TempDir& d) {
       EXPECT_TRUE(fs::is_symlink(d / "link"));
       // read_symlink gives the stored target, so this looks at the node itself: it must still be
       // a device, not a regular file put in its place.
       EXPECT_TRUE(fs::is_character_file(fs::read_symlink(d / "link")));
     }},
};

struct OutputFileTest : testing::TestWithParam<Case> {};

}  // namespace

TEST_P(OutputFileTest, WritesWhatItMayAndLeavesTheRestAsItWas) {
  const Case& c = GetParam();
  TempDir dir;
  WriteText(dir / "old", "old");
  if (c.prepare) c.prepare(dir);
  // Taken after prepare, so the links, FIFOs and folders a row makes count as already there.
  const std::set<std::string> before = Names(dir.path);
  {
    // The inner scope destroys the output before the directory is listed again, so whatever its
    // destructor does shows in the names.
    engine::OutputFile out;
    std::string error;
    ASSERT_EQ(out.Open(dir / c.path, "report", error), c.opened) << error;
    if (c.opened == OutputOpen::Ok) {
      EXPECT_TRUE(out.Write("new"));
      EXPECT_EQ(out.Commit(), c.committed) << out.error();
    } else {
      // rfind from position 0 can match only at the start, so 0 means the message begins with this
      // prefix. The reason after the colon is left open.
      EXPECT_EQ(error.rfind("cannot write report \"" + dir / c.path + "\": ", 0), 0u) << error;
    }
  }
  // Nothing that was there is gone, and no temporary file is left.
  const std::set<std::string> after = Names(dir.path);
  for (const std::string& n : before) EXPECT_TRUE(after.count(n)) << n << " is gone";
  // The only new names allowed are the row's own path and "made", the dangling link's target.
  for (const std::string& n : after)
    EXPECT_TRUE(before.count(n) || n == c.path || n == "made") << n << " is left";
  if (c.after) c.after(dir);
  if (!c.committed && fs::exists(dir / "old")) {
    EXPECT_EQ(ReadText(dir / "old"), "old");
  }
}

// Test names may hold only letters, digits and underscores, so "a new file" becomes "a_new_file".
// Two rows must not end up with the same name.
INSTANTIATE_TEST_SUITE_P(Paths, OutputFileTest, testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

// A FIFO something reads is written in place, as the reader sees it.
TEST(OutputFileInPlaceTest, AFifoWithAReaderGetsTheTextAndStaysAFifo) {
  TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // With O_NONBLOCK this open returns without waiting for a writer. It has to come before the
  // write, since a FIFO nothing reads is refused.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string error;
  EXPECT_EQ(engine::WriteOutputFile(fifo, "log file", "through", error), OutputOpen::Ok) << error;
  // Zero-filled and longer than the 7 bytes expected, so the text read is terminated for the
  // string comparison.
  char buf[16] = {};
  EXPECT_EQ(::read(reader, buf, sizeof buf), 7);
  EXPECT_STREQ(buf, "through");
  ::close(reader);
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(Names(dir.path), std::set<std::string>{"fifo"});
}

// Every write is checked: a device that takes nothing, and a file cut off part way, fail,
// and the file being replaced stays as it was with no partial copy beside it.
TEST(OutputFileFailureTest, AFailedWriteKeepsTheOldFileAndRemovesThePartialOne) {
  TempDir dir;
  std::string error;
  const std::string full = TestDevice(dir / "full", 7);
  EXPECT_EQ(engine::WriteOutputFile(full, "report", "x", error), OutputOpen::Failed);
  EXPECT_EQ(error, "cannot write report \"" + full + "\": No space left on device");
  EXPECT_TRUE(fs::is_character_file(full));
  // Removed so that the last check on names finds nothing but "old".
  fs::remove(dir / "full");

  WriteText(dir / "old", "old");
  // 1 MiB, sixteen times the 64 KiB limit set below, so the write starts well and then stops.
  const std::string big(1 << 20, 'x');
  // The file size limit stands in for a full disk: the write stops part way (EFBIG).
  rlimit was{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
  // Going past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write return an error instead.
  void (*hadSignal)(int) = signal(SIGXFSZ, SIG_IGN);
  rlimit small = was;
  // Only the soft limit is lowered. The hard one stays, so an ordinary user can raise it back
  // afterwards.
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and judged only after the limit and the signal handler are restored, so a
  // failed expectation cannot leave them in force for later tests.
  const OutputOpen result = engine::WriteOutputFile(dir / "old", "report", big, error);
  setrlimit(RLIMIT_FSIZE, &was);
  signal(SIGXFSZ, hadSignal);
  EXPECT_EQ(result, OutputOpen::Failed);
  EXPECT_NE(error.find("File too large"), std::string::npos) << error;
  EXPECT_EQ(ReadText(dir / "old"), "old");
  EXPECT_EQ(Names(dir.path), std::set<std::string>{"old"});
}

TEST(OutputFileFailureTest, AnAbandonedOutputReplacesNothing) {
  TempDir dir;
  WriteText(dir / "old", "old");
  {
    // Leaving this scope without Commit must discard "half": the old text stays and no temporary
    // file remains.
    engine::OutputFile out;
    std::string error;
    ASSERT_EQ(out.Open(dir / "old", "log file", error), OutputOpen::Ok);
    out.Write("half");
  }  // never committed
  EXPECT_EQ(ReadText(dir / "old"), "old");
  EXPECT_EQ(Names(dir.path), std::set<std::string>{"old"});
}
