/*
 * Holds the social SDK in use and implements its local and recording versions. Both report
 * completion through the caller's callback: the local one inside Initialize, the recording one in
 * Complete, which Initialize may call itself.
 */
#include "platform/social_sdk.h"

#include "engine/runtime/statics.h"

namespace platform {

namespace {
std::shared_ptr<SocialSdk>& Slot() {
  static std::shared_ptr<SocialSdk> current = std::make_shared<LocalSocialSdk>();
  return current;
}
const bool kReset = engine::OnResetStatics([] { Slot() = std::make_shared<LocalSocialSdk>(); });
}  // namespace

SocialSdk& SocialSdk::Current() {
  (void)kReset;
  return *Slot();
}

void SocialSdk::Install(std::shared_ptr<SocialSdk> sdk) {
  Slot() = sdk ? std::move(sdk) : std::make_shared<LocalSocialSdk>();
}

void LocalSocialSdk::Initialize(std::function<void()> onInitialized) {
  initialized_ = true;
  // Runs after the flag is set, because a callback may ask IsInitialized() and activate the app
  // only on true.
  if (onInitialized) onInitialized();
}

bool RecordingSocialSdk::IsInitialized() const {
  calls.push_back("IsInitialized");
  return initialized;
}

void RecordingSocialSdk::Initialize(std::function<void()> onInitialized) {
  calls.push_back("Initialize");
  ++initializeCalls;
  // Stored before Complete() runs, since Complete takes the callback from here.
  pending_ = std::move(onInitialized);
  if (completeImmediately) Complete();
}

void RecordingSocialSdk::ActivateApp() {
  calls.push_back("ActivateApp");
  ++activations;
}

void RecordingSocialSdk::Complete() {
  calls.push_back("Complete");
  if (initializeSucceeds) initialized = true;
  // Moved out first: the callback may start another initialisation.
  auto callback = std::move(pending_);
  // A moved-from std::function has an unspecified value; clearing it keeps a second Complete()
  // from running the callback again.
  pending_ = nullptr;
  if (callback) callback();
}

}  // namespace platform
