/*
 * Forwards storage calls to hooks on the page's Module object in the browser, and elsewhere does
 * nothing.
 */
#include "engine/io/persistent_storage.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace engine {

void FlushPersistentStorage() {
#if defined(__EMSCRIPTEN__)
  EM_ASM({
    if (Module.toppleFlushStorage) Module.toppleFlushStorage();
  });
#endif
}

bool PersistentStorageLost() {
#if defined(__EMSCRIPTEN__)
  return EM_ASM_INT({ return Module.toppleStorage === 'memory' ? 1 : 0; }) != 0;
#else
  return false;
#endif
}

void AnnounceStorageNotice(const std::string& text) {
#if defined(__EMSCRIPTEN__)
  // $0 arrives as an address in the program's memory, hence the conversion to a JavaScript string.
  EM_ASM({ if (Module.onStorageNotice) Module.onStorageNotice(UTF8ToString($0)); }, text.c_str());
#else
  (void)text;
#endif
}

}  // namespace engine
