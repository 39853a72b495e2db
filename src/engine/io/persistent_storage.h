#pragma once
// Where the platform keeps files between runs, beyond the process's own writes.
// Desktop: the file system is durable once a file is synced, so there is nothing to do.
// Browser: the data directory lives in IndexedDB through emscripten's IDBFS (mounted and
// loaded by web_platform.js before main runs); a flush copies it there, asynchronously,
// and a flush asked for while one runs is done again after it.
namespace engine {

void FlushPersistentStorage();

}  // namespace engine
