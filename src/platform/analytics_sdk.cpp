/*
 * Keeps the analytics implementation in a function-local static, built on first use, so
 * initialisation order does not matter; Install and a statics reset replace the pointer that
 * Current dereferences.
 */
#include "platform/analytics_sdk.h"

#include "engine/runtime/statics.h"

namespace platform {

namespace {
std::shared_ptr<AnalyticsSdk>& Slot() {
  static std::shared_ptr<AnalyticsSdk> current = std::make_shared<LocalAnalyticsSdk>();
  return current;
}
const bool kReset = engine::OnResetStatics([] { Slot() = std::make_shared<LocalAnalyticsSdk>(); });
}  // namespace

AnalyticsSdk& AnalyticsSdk::Current() {
  (void)kReset;
  return *Slot();
}

void AnalyticsSdk::Install(std::shared_ptr<AnalyticsSdk> sdk) {
  Slot() = sdk ? std::move(sdk) : std::make_shared<LocalAnalyticsSdk>();
}

}  // namespace platform
