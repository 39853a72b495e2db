#pragma once
// Reading the files the game keeps or is given (settings, input scripts), and quoting
// untrusted text in messages.
//
// A data file is a regular file: a directory, FIFO, socket or device at the path is refused
// without blocking on it (a FIFO with no writer would hang the game, /dev/zero would never
// end). Reads are bounded in size.
#include <cstddef>
#include <string>

namespace engine {

enum class DataFileStatus {
  Ok,       // `text` holds the whole file
  Missing,  // nothing at the path
  TooLarge, // a regular file over the size bound; `error` says so
  Error,    // something is there but cannot be read as a data file; `error` says why
};

// Reads the whole of `path` into `text`. `error` is one clause without the path, for example
// "it is a directory", "it is not a regular file", "Permission denied"; for TooLarge "it is
// larger than 16777216 bytes".
DataFileStatus ReadDataFile(const std::string& path, size_t maxBytes, std::string& text, std::string& error);

// `text` in double quotes, cut to at most `maxChars` bytes (at a UTF-8 character boundary)
// with "..." when longer, control characters shown as '?'. For echoing file content and
// arguments in one-line messages without copying megabytes into the log.
std::string QuoteForMessage(const std::string& text, size_t maxChars = 200);

}  // namespace engine
