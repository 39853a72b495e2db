/*
 * Keeps the shared haptics object in one slot, which Current reads and both Install and the
 * statics reset overwrite. The preprocessor picks how LocalHaptics plays.
 */
#include "platform/haptics.h"

#include "engine/runtime/log.h"
#include "engine/runtime/statics.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace platform {

namespace {
std::shared_ptr<Haptics>& Slot() {
  static std::shared_ptr<Haptics> current = std::make_shared<LocalHaptics>();
  return current;
}
const bool kReset = engine::OnResetStatics([] { Slot() = std::make_shared<LocalHaptics>(); });
}  // namespace

Haptics& Haptics::Current() {
  (void)kReset;
  return *Slot();
}

// Call Current() again after this: the slot gives up its share of the old object, which may be
// destroyed with it.
void Haptics::Install(std::shared_ptr<Haptics> haptics) {
  Slot() = haptics ? std::move(haptics) : std::make_shared<LocalHaptics>();
}

#if defined(__EMSCRIPTEN__)
// The page may refuse (no motor, no user gesture yet, an iframe): vibrate then does nothing.
void LocalHaptics::MediumImpact() {
  // Tested first because a browser without the Vibration API has no such function, and calling it
  // would throw.
  EM_ASM({ if (navigator.vibrate) navigator.vibrate(40); });
}
void LocalHaptics::Failure() {
  // The list alternates buzz and pause: 80 ms on, 60 off, 160 on, 300 in all.
  EM_ASM({ if (navigator.vibrate) navigator.vibrate([ 80, 60, 160 ]); });
}
void LocalHaptics::Gate() {
  EM_ASM({ if (navigator.vibrate) navigator.vibrate(15); });
}
void LocalHaptics::ToppleBurst() {
  EM_ASM({ if (navigator.vibrate) navigator.vibrate(25); });
}
#else
void LocalHaptics::MediumImpact() { engine::Log::Debug("Haptics: medium impact"); }
void LocalHaptics::Failure() { engine::Log::Debug("Haptics: failure"); }
void LocalHaptics::Gate() { engine::Log::Debug("Haptics: gate"); }
void LocalHaptics::ToppleBurst() { engine::Log::Debug("Haptics: topple burst"); }
#endif

}  // namespace platform
