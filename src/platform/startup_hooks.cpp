#include "platform/startup_hooks.h"

#include "engine/core/ref.h"
#include "platform/analytics_sdk.h"
#include "platform/social_sdk.h"

void Vemo_Initialize::Awake() {
  platform::SocialSdk& sdk = platform::SocialSdk::Current();
  if (sdk.IsInitialized()) {
    sdk.ActivateApp();
    return;
  }
  // The SDK may answer after this component is gone; then there is nobody to answer to.
  engine::Ref<Vemo_Initialize> self(this);
  sdk.Initialize([self] {
    if (self) self.get()->InitCallback();
  });
}

void Vemo_Initialize::InitCallback() {
  platform::SocialSdk& sdk = platform::SocialSdk::Current();
  if (sdk.IsInitialized()) sdk.ActivateApp();
}

void Quillo_Initialize::Start() { platform::AnalyticsSdk::Current().Initialize(); }
