// The one translation unit that holds stb_vorbis (Debian's libstb-dev header), built into
// the engine so the desktop and the browser build decode Ogg clips the same way.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop
