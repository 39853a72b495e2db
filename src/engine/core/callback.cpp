#include "engine/core/callback.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

void ReportGuardedException(const std::string& where, const char* message) noexcept {
  try {
    Log::Error("Exception in " + where + " (frame " + std::to_string(Time::frameCount()) +
               "): " + (message ? message : "a thrown value that is not a std::exception"));
  } catch (...) {  // a failing log sink must not take the frame down
  }
}

}  // namespace engine
