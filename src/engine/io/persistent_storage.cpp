/*
 * Runs the page's flush hook in browser builds if set; elsewhere does nothing.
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

}  // namespace engine
