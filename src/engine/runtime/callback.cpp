#include "engine/runtime/callback.h"

#include "engine/runtime/log.h"
#include "engine/runtime/time.h"

namespace engine {

void ReportGuardedException(const std::string& where, const char* message) noexcept {
  try {
    Log::Error("Exception in " + where + " (frame " + std::to_string(Time::frameCount()) +
               "): " + (message ? message : "a thrown value that is not a std::exception"));
  } catch (...) {  // a failing log sink must not take the frame down
  }
}

}  // namespace engine
