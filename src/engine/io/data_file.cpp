/*
 * Reads a whole regular file into memory under a size limit, and prepares text for quoting in
 * messages. The reader separates a missing file from other failures, so callers can treat absence
 * as normal.
 */
#include "engine/io/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

DataFileStatus ReadDataFile(const std::string& path, size_t maxBytes, std::string& text, std::string& error) {
  text.clear();
  // O_NONBLOCK: opening a FIFO with no writer must not hang; it is refused below anyway.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // A missing file leaves error untouched; only the other failures describe themselves there.
    if (errno == ENOENT) return DataFileStatus::Missing;
    error = std::strerror(errno);
    return DataFileStatus::Error;
  }
  // Shared exit once the file is open: it closes the descriptor and drops partial text. Callers'
  // strerror(errno) arguments are evaluated before close can change errno.
  auto fail = [&](const std::string& why, DataFileStatus status = DataFileStatus::Error) {
    error = why;
    ::close(fd);
    text.clear();
    return status;
  };
  const std::string tooLarge = "it is larger than " + std::to_string(maxBytes) + " bytes";
  struct stat st {};
  // Checks the opened descriptor rather than the path, so the file examined is the one read.
  if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return fail("it is a directory");
  if (!S_ISREG(st.st_mode)) return fail("it is not a regular file");
  if (static_cast<unsigned long long>(st.st_size) > maxBytes)
    return fail(tooLarge, DataFileStatus::TooLarge);
  text.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // A signal interrupted the read before any data arrived, so it is simply retried.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(std::strerror(errno));
    if (n == 0) break;
    // The file may grow while it is read.
    if (text.size() + static_cast<size_t>(n) > maxBytes) return fail(tooLarge, DataFileStatus::TooLarge);
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return DataFileStatus::Ok;
}

std::string QuoteForMessage(const std::string& text, size_t maxChars) {
  size_t cut = text.size();
  if (cut > maxChars) {
    // The limit counts bytes, not characters. With a limit of 1, the two-byte "é" backs up to 0
    // and leaves only the dots.
    cut = maxChars;
    // Back up to the start of a UTF-8 sequence so the cut leaves valid text.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  }
  std::string out = "\"";
  for (size_t i = 0; i < cut; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Control bytes become '?' so that quoted text cannot break the message's line; UTF-8 bytes
    // from 0x80 up pass through.
    out += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
  }
  if (cut < text.size()) out += "...";
  out += "\"";
  return out;
}

}  // namespace engine
