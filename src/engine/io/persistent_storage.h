#pragma once
// Where the platform keeps files between runs, beyond the process's own writes.
// Desktop: the file system is durable once a file is synced, so there is nothing to do.
// Browser: the data directory lives in IndexedDB through emscripten's IDBFS (mounted and
// loaded by web_platform.js before main runs); a flush copies it there, asynchronously,
// and a flush asked for while one runs is done again after it.
#include <string>

namespace engine {

void FlushPersistentStorage();
// True once the platform has said the data directory will not outlive this run (a browser
// without IndexedDB, or one whose storage failed: web_platform.js keeps it in memory then).
// Always false on the desktop.
bool PersistentStorageLost();
// The words the game told the player about it, for the page's screen reader (the browser
// reads them out politely); nothing elsewhere.
void AnnounceStorageNotice(const std::string& text);

}  // namespace engine
