/*
 * Chooses between three ways of writing an output and carries the chosen one through to its end.
 * Open takes a copy of a descriptor the process already holds, opens a non-regular file in place,
 * or creates a temporary file beside the final target. Write appends to whichever descriptor
 * resulted, and Commit closes it and, for a temporary file, renames it over the target. The first
 * failure stays in error_, blocks later writes and makes Commit discard the temporary file. Calls
 * run Open, Write as often as needed, then Commit; Abandon, which the destructor and a new Open
 * also run, drops what was not committed.
 */
#include "engine/io/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/runtime/text.h"

namespace engine {

namespace {

std::string Quoted(const std::string& s) { return "\"" + text::Printable(s) + "\""; }

// Works on the text alone: "a/b" gives "a", "/x" gives "/" and a bare "x" gives ".".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The descriptor a name stands for (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N),
// or -1. Such an output is written through a copy of that descriptor, sharing its place in
// the file: replacing or reopening what it points at would pull the file from under the
// shell's redirection or write over what the process printed.
int NamedDescriptor(const std::string& path) {
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (const std::string prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    if (path.rfind(prefix, 0) != 0) continue;
    const std::string n = path.substr(prefix.size());
    // Six digits at most keep atoi within int: "/dev/fd/12" gives 12, while "/dev/fd/" and
    // "/dev/fd/1x" give -1.
    if (n.empty() || n.size() > 6 || n.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::atoi(n.c_str());
  }
  return -1;
}
bool NamesADescriptor(const std::string& path) { return NamedDescriptor(path) >= 0; }

// Where a chain of symbolic links ends, for a link whose target does not exist yet.
std::string FollowLinks(std::string path) {
  // The limit ends a circle of links, which would otherwise be followed for ever.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return path;
    const std::string target(buf, static_cast<size_t>(n));
    // A relative target counts from the link's own folder: "/a/l" pointing to "b/f" leads to
    // "/a/b/f".
    path = target[0] == '/' ? target : FolderOf(path) + "/" + target;
  }
  return path;
}

// Opens a device, FIFO or descriptor path for writing in place. A FIFO with no reader fails
// with ENXIO instead of blocking.
int OpenInPlace(const std::string& path, int extraFlags) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | extraFlags);
  if (fd >= 0) {
    // Writes may wait for a slow reader once it is there; only the open must not.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }
  return fd;
}

// Shared by the whole process, so two outputs open on one target get different temporary names;
// the pid separates processes.
std::atomic<unsigned> gTempCounter{0};

}  // namespace

OutputFile::~OutputFile() { Abandon(); }

// Keeps only the first reason, and returns false so that callers can return the call itself.
bool OutputFile::Fail(const std::string& why) {
  if (error_.empty()) error_ = "cannot write " + what_ + " " + Quoted(path_) + ": " + why;
  return false;
}

OutputOpen OutputFile::Open(const std::string& path, const std::string& what, std::string& error) {
  Abandon();
  path_ = path;
  what_ = what;
  error_.clear();
  inPlace_ = false;
  auto refuse = [&](OutputOpen kind, const std::string& why) {
    Fail(why);
    error = error_;
    return kind;
  };
  if (path.empty()) return refuse(OutputOpen::Refused, "no file name");
  struct stat st {};
  // stat follows links, so a link to a missing target counts as not existing and goes to
  // FollowLinks below.
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return refuse(OutputOpen::Failed, std::strerror(errno));
  if (exists && S_ISDIR(st.st_mode)) return refuse(OutputOpen::Refused, "it is a directory");
  // Tested before the file type, because /dev/stdout redirected to a file looks like a regular
  // file to stat.
  if (const int held = NamedDescriptor(path); held >= 0 && exists) {
    // The copy lets Commit close its own descriptor and leave the original open; the minimum of 3
    // keeps it off the standard ones.
    fd_ = ::fcntl(held, F_DUPFD_CLOEXEC, 3);
    if (fd_ < 0) return refuse(OutputOpen::Failed, std::strerror(errno));
    inPlace_ = true;
    return OutputOpen::Ok;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    fd_ = OpenInPlace(path, 0);
    if (fd_ < 0)
      return refuse(errno == ENXIO ? OutputOpen::Refused : OutputOpen::Failed,
                    errno == ENXIO ? "nothing reads it (a FIFO or socket with no reader)" : std::strerror(errno));
    inPlace_ = true;
    return OutputOpen::Ok;
  }
  if (exists) {
    char real[PATH_MAX];
    // With the links resolved, the rename in Commit replaces the real file and not the link.
    target_ = ::realpath(path.c_str(), real) ? std::string(real) : path;
  } else {
    target_ = FollowLinks(path);
  }
  // For target "/s/log.txt", pid 812 and counter 3 the name is "/s/log.txt.812-3.tmp".
  const std::string stem = target_ + "." + std::to_string(::getpid()) + "-";
  for (;;) {
    temp_ = stem + std::to_string(gTempCounter++) + ".tmp";
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // Only a name already taken is worth another number; other errors would repeat.
    if (fd_ >= 0 || errno != EEXIST) break;
  }
  if (fd_ < 0) {
    // Cleared so that Abandon does not unlink a name this object never created.
    temp_.clear();
    return refuse(OutputOpen::Failed, errno == ENOENT ? "its folder does not exist" : std::strerror(errno));
  }
  // A replaced file keeps its permissions.
  if (exists) (void)::fchmod(fd_, st.st_mode & 07777);
  return OutputOpen::Ok;
}

bool OutputFile::Write(const void* data, size_t size) {
  if (fd_ < 0 || !error_.empty()) return false;
  const char* p = static_cast<const char*>(data);
  // write may accept only part: if 4 of 10 bytes go out, the next call sends the other 6 from p +
  // 4.
  for (size_t done = 0; done < size;) {
    const ssize_t n = ::write(fd_, p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as a failure too, since the loop would make no progress on it.
    if (n <= 0) return Fail(n < 0 ? std::strerror(errno) : "nothing was written");
    done += static_cast<size_t>(n);
  }
  return true;
}

bool OutputFile::Commit(bool durable) {
  if (fd_ < 0) return Fail("it is not open");
  // After a failed Write the descriptor must still be closed and the temporary file removed, so
  // this skips the rename and not the cleanup.
  bool ok = error_.empty();
  // The data must reach the disk before the rename, or the new name could survive a power cut
  // without its contents.
  if (ok && durable && !inPlace_ && ::fsync(fd_) != 0) ok = Fail(std::strerror(errno));
  if (::close(fd_) != 0 && ok) ok = Fail(std::strerror(errno));
  // Forgotten even when close fails, as the number may soon belong to another file that Abandon
  // would then close.
  fd_ = -1;
  if (inPlace_) return ok;
  if (ok && ::rename(temp_.c_str(), target_.c_str()) != 0) ok = Fail(std::strerror(errno));
  if (!ok) {
    ::unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  temp_.clear();
  if (durable) {
    // The rename lives in the folder; sync it so the new name survives a power cut.
    const int dir = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The file is already in place, so a folder that cannot be opened does not make Commit fail.
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
  return true;
}

// Harmless to repeat, and after Commit it finds nothing to drop. Bytes already written in place
// cannot be taken back.
void OutputFile::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

OutputOpen WriteOutputFile(const std::string& path, const std::string& what, const std::string& contents,
                           std::string& error, bool durable) {
  OutputFile out;
  const OutputOpen opened = out.Open(path, what, error);
  if (opened != OutputOpen::Ok) return opened;
  // When Write fails Commit is skipped, and the destructor of `out` removes the temporary file.
  if (!out.Write(contents) || !out.Commit(durable)) {
    error = out.error();
    return OutputOpen::Failed;
  }
  return OutputOpen::Ok;
}

OutputOpen CheckOutputPath(const std::string& path, const std::string& what, std::string& error) {
  auto problem = [&](OutputOpen kind, const std::string& why) {
    error = "cannot write " + what + " " + Quoted(path) + ": " + why;
    return kind;
  };
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return problem(OutputOpen::Failed, std::strerror(errno));
    struct stat folder {};
    // Open would create its temporary file where the links end, so that folder is the one to test.
    const std::string dir = FolderOf(FollowLinks(path));
    if (::stat(dir.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
      return problem(OutputOpen::Failed, "its folder does not exist");
    if (::access(dir.c_str(), W_OK) != 0) return problem(OutputOpen::Failed, std::strerror(errno));
    return OutputOpen::Ok;
  }
  if (S_ISDIR(st.st_mode)) return problem(OutputOpen::Refused, "it is a directory");
  if (S_ISREG(st.st_mode) && !NamesADescriptor(path)) {
    char real[PATH_MAX];
    const std::string dir = FolderOf(::realpath(path.c_str(), real) ? std::string(real) : path);
    // The folder needs write permission, not the file, because Open creates a file there and
    // Commit renames it: a read-only file in a writable folder passes.
    if (::access(dir.c_str(), W_OK) != 0) return problem(OutputOpen::Failed, std::strerror(errno));
    return OutputOpen::Ok;
  }
  if (NamesADescriptor(path)) return OutputOpen::Ok;  // written through the descriptor itself
  const int fd = OpenInPlace(path, 0);
  if (fd < 0)
    return problem(errno == ENXIO ? OutputOpen::Refused : OutputOpen::Failed,
                   errno == ENXIO ? "nothing reads it (a FIFO or socket with no reader)" : std::strerror(errno));
  ::close(fd);
  return OutputOpen::Ok;
}

}  // namespace engine
