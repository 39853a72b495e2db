#include "platform/haptics.h"

#include "engine/runtime/log.h"
#include "engine/runtime/statics.h"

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

void Haptics::Install(std::shared_ptr<Haptics> haptics) {
  Slot() = haptics ? std::move(haptics) : std::make_shared<LocalHaptics>();
}

void LocalHaptics::MediumImpact() { engine::Log::Info("Haptics: medium impact"); }
void LocalHaptics::Failure() { engine::Log::Info("Haptics: failure"); }

}  // namespace platform
