#pragma once
// The one way the game writes a file: an output the player names (a log, a record, a report,
// a screenshot, a plot) or a file it keeps (settings).
//
// A regular file, or nothing at the path, is written to a temporary file of its own in the
// same folder ("<name>.<pid>-<n>.tmp", created exclusively, so nothing else is ever touched)
// and renamed over the file when complete: a failed or interrupted write leaves the old file
// as it was. Through a symbolic link the link's target is the file written and the link
// stays. A path that exists and is not a regular file (a device such as /dev/null, a FIFO
// with a reader, a terminal) is written in place, never replaced, and a path naming one of
// the process's descriptors (/dev/stdout, /dev/fd/N) is written through that descriptor. A directory, and a FIFO or socket nothing reads, are
// refused (writing would fail or block). Every write and the close are checked; on failure
// the temporary file is removed.
#include <cstddef>
#include <string>

namespace engine {

enum class OutputOpen {
  Ok,
  Refused,  // the path is not something the game may write (a directory, a FIFO with no reader)
  Failed,   // it could be, but cannot now (a missing folder, no permission, a full disk)
};

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  // abandons an output not committed

  // Opens `path` for writing; `what` names it in messages ("log file", "report"). On failure
  // `error` is one line: "cannot write <what> \"<path>\": <why>".
  OutputOpen Open(const std::string& path, const std::string& what, std::string& error);
  bool isOpen() const { return fd_ >= 0; }
  // Appends; false after the first failure (error() says it).
  bool Write(const void* data, size_t size);
  bool Write(const std::string& text) { return Write(text.data(), text.size()); }
  // Completes the file: closes it (synced first when `durable`) and renames it into place
  // (the folder synced too when `durable`). False with error(); the temporary file is gone.
  bool Commit(bool durable = false);
  // Drops what was written (the temporary file is removed; nothing is replaced).
  void Abandon();
  // The first failure as one line naming the file; empty while all is well.
  const std::string& error() const { return error_; }
  // Whether the output is written in place (a device, a FIFO, a descriptor).
  bool inPlace() const { return inPlace_; }

 private:
  bool Fail(const std::string& why);
  int fd_ = -1;
  bool inPlace_ = false;
  std::string path_, what_, target_, temp_, error_;
};

// Writes `contents` as the whole of the output `path` (see OutputFile).
OutputOpen WriteOutputFile(const std::string& path, const std::string& what, const std::string& contents,
                           std::string& error, bool durable = false);

// Whether `path` could be opened as an output now, without creating or changing anything
// (a FIFO is opened and closed again to see that something reads it).
OutputOpen CheckOutputPath(const std::string& path, const std::string& what, std::string& error);

}  // namespace engine
